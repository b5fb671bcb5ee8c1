// The process entry: records the command line and hands WinMain the part
// after the program name, as Windows does. A program's windows appear on
// the desktop through SDL, opened only once a window is made.
#include <windows.h>

#include <layer/command_line.h>
#include <layer/user_display.h>

#include <errno.h>
#include <stdio.h>

namespace {

// A program started for the desktop that could not reach it has failed,
// whatever WinMain made of its windows not being created: it says why in
// one line.
int ExitStatusOf(int nWinMain)
{
    const char* pszWhy = LayerDisplayFailure();
    if (!pszWhy)
        return nWinMain;
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, pszWhy);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    LPSTR pszArgs = LayerSetCommandLine(argc, argv);
    LayerUseDisplay("sdl");
    return ExitStatusOf(WinMain(GetModuleHandleA(NULL), NULL, pszArgs, SW_SHOWDEFAULT));
}
