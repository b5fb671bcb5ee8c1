// The program's start on the headless display: it opens the dialog as
// WinMain does and, once the first frame is presented, says so and ends.
// The start benchmark runs it afresh each time, so font discovery and every
// first-use cost count.
#include <windows.h>

#include <commctrl.h>
#include <layer/user_display.h>
#include <null_display.h>
#include <shell/Quorvina5.h>

#include <stdio.h>

namespace {

void OnIdle(void*)
{
    HWND hDlg = GetActiveWindow();
    if (!hDlg || LayerNullWindowCount() == 0 || LayerNullPresentCount(LayerNullWindowAt(0)) == 0)
        return;
    puts("presented");
    fflush(stdout);
    EndDialog(hDlg, IDOK);
}

} // namespace

int main()
{
    LayerUseDisplay("null");
    LayerSetIdleProc(OnIdle, nullptr);
    InitCommonControls();
    DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_QUORVINA5), NULL, DialogProc, 0);
    return 0;
}
