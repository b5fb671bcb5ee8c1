// The "Static" class: a text or frame that takes no input.
#include "internal.h"

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* pWnd = WndFromHandleQuiet(hwnd);
    switch (msg) {
    case WM_SETFONT:
        if (pWnd)
            pWnd->pControl = (void*)wParam;
        if (LOWORD(lParam))
            InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_GETFONT:
        return pWnd ? (LRESULT)pWnd->pControl : 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, NULL, TRUE);
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
