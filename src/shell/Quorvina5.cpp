// Quorvina5: one modal dialog that shows where GDI puts, turns, scales and
// aligns text under the settings its controls choose.
#include "Quorvina5.h"

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    (void)hPrevInstance;
    (void)lpCmdLine;
    (void)nCmdShow;
    InitCommonControls();
    DialogBoxParamA(hInstance, MAKEINTRESOURCEA(IDD_QUORVINA5), NULL, DialogProc, 0);
    return 0;
}
