// The process entry: records the command line and hands WinMain the part
// after the program name, as Windows does.
#include "internal.h"

int main(int argc, char** argv)
{
    LPSTR pszArgs = LayerSetCommandLine(argc, argv);
    return WinMain(GetModuleHandleA(NULL), NULL, pszArgs, SW_SHOWDEFAULT);
}
