// The process entry: records the command line and hands WinMain the part
// after the program name, as Windows does. A program's windows appear on
// the desktop through SDL, opened only once a window is shown.
#include "internal.h"

#include <layer/user_display.h>

int main(int argc, char** argv)
{
    LPSTR pszArgs = LayerSetCommandLine(argc, argv);
    LayerUseDisplay("sdl");
    return WinMain(GetModuleHandleA(NULL), NULL, pszArgs, SW_SHOWDEFAULT);
}
