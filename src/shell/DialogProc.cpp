/*
 * Routes initialisation, command and paint messages to the panel and scene handlers; other
 * messages return 0, which leaves them to default dialog handling.
 */
#include "Quorvina5.h"

#include "../panel/Panel.h"
#include "../scene/Scene.h"

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return OnInitDialog(hwnd, (HWND)wParam, lParam);
    case WM_COMMAND:
        OnCommand(hwnd, LOWORD(wParam), (HWND)lParam, HIWORD(wParam));
        return 0;
    case WM_PAINT:
        OnPaint(hwnd);
        return 0;
    }
    return 0;
}
