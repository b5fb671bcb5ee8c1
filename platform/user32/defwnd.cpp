// The default window procedure.
#include "internal.h"
#include "style/style.h"

static LRESULT DefaultControlColor(HDC hdc, UINT msg)
{
    bool fEdit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    int iBack = fEdit ? COLOR_WINDOW : COLOR_3DFACE;
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(iBack));
    return (LRESULT)GetSysColorBrush(iBack);
}

namespace {

void FillBand(HDC hdc, const RECT& rcOuter, const RECT& rcInner, int iColor)
{
    HBRUSH hbr = GetSysColorBrush(iColor);
    RECT rcs[4] = {{rcOuter.left, rcOuter.top, rcOuter.right, rcInner.top},
                   {rcOuter.left, rcInner.bottom, rcOuter.right, rcOuter.bottom},
                   {rcOuter.left, rcInner.top, rcInner.left, rcInner.bottom},
                   {rcInner.right, rcInner.top, rcOuter.right, rcInner.bottom}};
    for (const RECT& rc : rcs)
        if (rc.right > rc.left && rc.bottom > rc.top)
            FillRect(hdc, &rc, hbr);
}

// A child's frame, from the outside in: a dialog frame's raised edge on the
// face colour (with the caption bar's room) or a border line, then the
// sunken edge of WS_EX_CLIENTEDGE around the client area. A top-level
// window's frame is drawn by the display.
void PaintFrame(Wnd* pWnd)
{
    if (!pWnd->pParent || EqualRect(&pWnd->rcWindow, &pWnd->rcClient))
        return;
    HDC hdc = GetWindowDC(pWnd->hwnd);
    if (!hdc)
        return;
    RECT rc = {0, 0, pWnd->rcWindow.right - pWnd->rcWindow.left, pWnd->rcWindow.bottom - pWnd->rcWindow.top};
    RECT rcClient = pWnd->rcClient;
    OffsetRect(&rcClient, -pWnd->rcWindow.left, -pWnd->rcWindow.top);
    RECT rcEdge = rcClient;
    if (pWnd->dwExStyle & WS_EX_CLIENTEDGE)
        InflateRect(&rcEdge, STYLE_EDGE, STYLE_EDGE);
    DWORD dwStyle = pWnd->dwStyle;
    bool fDialogFrame = (dwStyle & (WS_DLGFRAME | WS_THICKFRAME)) || (pWnd->dwExStyle & WS_EX_DLGMODALFRAME);
    if (fDialogFrame) {
        FillBand(hdc, rc, rcEdge, COLOR_3DFACE);
        StyleDrawRaisedEdge(hdc, &rc);
    } else if (dwStyle & WS_BORDER) {
        FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    if (pWnd->dwExStyle & WS_EX_CLIENTEDGE)
        StyleDrawSunkenEdge(hdc, &rcEdge);
    ReleaseDC(pWnd->hwnd, hdc);
}

LRESULT HitTest(Wnd* pWnd, POINT pt)
{
    RECT rcWindow;
    GetWindowRect(pWnd->hwnd, &rcWindow);
    if (!PtInRect(&rcWindow, pt))
        return HTNOWHERE;
    ScreenToClient(pWnd->hwnd, &pt);
    RECT rcClient = ClientRectOf(pWnd);
    if (PtInRect(&rcClient, pt))
        return HTCLIENT;
    bool fCaption = (pWnd->dwStyle & WS_CAPTION) == WS_CAPTION;
    if (fCaption && pt.y < 0 && pt.y >= -GetSystemMetrics(SM_CYCAPTION) && pt.x >= 0 && pt.x < rcClient.right)
        return HTCAPTION;
    return HTBORDER;
}

}  // namespace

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
    case WM_NCCALCSIZE:
        if (!lParam)
            return 0;
        if (wParam) {
            NCCALCSIZE_PARAMS* pParams = (NCCALCSIZE_PARAMS*)lParam;
            pParams->rgrc[0] = FrameInterior(pWnd, pParams->rgrc[0]);
        } else {
            *(RECT*)lParam = FrameInterior(pWnd, *(const RECT*)lParam);
        }
        return 0;
    case WM_NCPAINT:
        PaintFrame(pWnd);
        return 0;
    case WM_NCHITTEST:
        return HitTest(pWnd, POINT{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)});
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
