// The default window procedure.
#include "internal.h"

static LRESULT DefaultControlColor(HDC hdc, UINT msg)
{
    bool fEdit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    int iBack = fEdit ? COLOR_WINDOW : COLOR_3DFACE;
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(iBack));
    return (LRESULT)GetSysColorBrush(iBack);
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return 0;
    switch (Msg) {
    case WM_NCCREATE: {
        const CREATESTRUCTA* pcs = (const CREATESTRUCTA*)lParam;
        if (pcs && pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName))
            pWnd->strText = pcs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        pWnd->strText = lParam ? (const char*)lParam : "";
        if (!pWnd->pParent && pWnd->pDisplay)
            SyncDisplayWindow(pWnd);
        return TRUE;
    case WM_GETTEXT:
        return CopyTextOut(pWnd->strText, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return (LRESULT)pWnd->strText.size();
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hWnd, &ps))
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH hbr = pWnd->pClass->hbrBackground;
        if (!hbr)
            return 0;
        RECT rc;
        GetClientRect(hWnd, &rc);
        FillRect((HDC)wParam, &rc, hbr);
        return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return DefaultControlColor((HDC)wParam, Msg);
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4) {
            Wnd* pTop = TopLevelOf(pWnd);
            SendMessageA(pTop->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCHAR:
        MessageBeep(0);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        // The parent may choose for its children; a window shows its class
        // cursor only over its own client area.
        if (pWnd->pParent && SendTo(pWnd->pParent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (LOWORD(lParam) == HTCLIENT && (HWND)wParam == hWnd && pWnd->pClass->hCursor) {
            SetCursor(pWnd->pClass->hCursor);
            return TRUE;
        }
        return FALSE;
    }
    return 0;
}
