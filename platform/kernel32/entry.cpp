// The process entry: builds the command line Windows would hand to WinMain
// (the arguments after the program name) and runs the program.
#include <windows.h>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return WinMain(GetModuleHandleA(NULL), NULL, GetCommandLineA(), SW_SHOWDEFAULT);
}
