// The program's start on a display (the headless one, or the one named as
// the argument): it opens the dialog as WinMain does and, once the first
// frame is presented, says so and ends. The start benchmark runs it afresh
// each time, so font discovery and every first-use cost count.
#include <windows.h>

#include <commctrl.h>
#include <layer/user_display.h>
#include <shell/Quorvina5.h>

#include <stdio.h>

namespace {

// The loop is idle only once what was painted is presented.
void OnIdle(void*)
{
    HWND hDlg = GetActiveWindow();
    if (!hDlg || !IsWindowVisible(hDlg))
        return;
    puts("presented");
    fflush(stdout);
    EndDialog(hDlg, IDOK);
}

}  // namespace

int main(int argc, char** argv)
{
    LayerUseDisplay(argc > 1 ? argv[1] : "null");
    LayerSetIdleProc(OnIdle, nullptr);
    InitCommonControls();
    DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_QUORVINA5), NULL, DialogProc, 0);
    return 0;
}
