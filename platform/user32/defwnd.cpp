// The default window procedure.
#include "internal.h"
#include "style/style.h"

// Answers the messages a window procedure leaves to the system: one switch unpacks wParam and
// lParam and passes most of its cases to small handlers that work on the window's Wnd record.
// Three messages share the frame: WM_NCCALCSIZE reserves it, WM_NCPAINT draws between rcWindow and
// rcClient, and WM_NCHITTEST names its parts. Closing runs as a chain of sent messages, from
// Alt+F4 through WM_SYSCOMMAND and WM_CLOSE to DestroyWindow, so a window procedure can step in at
// each link. A message without a case returns 0.
static LRESULT DefaultControlColor(HDC hdc, UINT msg)
{
    bool fEdit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    int iBack = fEdit ? COLOR_WINDOW : COLOR_3DFACE;
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(iBack));
    // The brush has the same colour as the text background set above, so text cells blend into the
    // filled area.
    return (LRESULT)GetSysColorBrush(iBack);
}

namespace {

// Top and bottom strips run the full width and the sides fill only the height between, so no pixel
// is painted twice. Outer 0,0,100,50 with inner 3,20,97,47 gives side strips 0,20,3,47 and
// 97,20,100,47.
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
    // A window DC has its origin at the window's corner, so both rectangles move there: a window
    // at 40,30 with its client area at 43,52 gives a client corner of 3,22.
    RECT rc = {0, 0, pWnd->rcWindow.right - pWnd->rcWindow.left, pWnd->rcWindow.bottom - pWnd->rcWindow.top};
    RECT rcClient = pWnd->rcClient;
    OffsetRect(&rcClient, -pWnd->rcWindow.left, -pWnd->rcWindow.top);
    RECT rcEdge = rcClient;
    if (pWnd->dwExStyle & WS_EX_CLIENTEDGE)
        InflateRect(&rcEdge, STYLE_EDGE, STYLE_EDGE);
    DWORD dwStyle = pWnd->dwStyle;
    bool fDialogFrame = (dwStyle & (WS_DLGFRAME | WS_THICKFRAME)) || (pWnd->dwExStyle & WS_EX_DLGMODALFRAME);
    // WS_CAPTION contains both WS_BORDER and WS_DLGFRAME, so a captioned child takes this branch
    // and gets no border line. The fill comes first, or it would cover the raised edge.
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
    // The caption lies above the client origin, so its y is negative: a height of 19 accepts -19
    // to -1.
    if (fCaption && pt.y < 0 && pt.y >= -GetSystemMetrics(SM_CYCAPTION) && pt.x >= 0 && pt.x < rcClient.right)
        return HTCAPTION;
    return HTBORDER;
}

LRESULT OnNcCreate(Wnd* pWnd, const CREATESTRUCTA* pcs)
{
    // The name may be an integer resource ID instead of a pointer, which must not be read as a
    // string.
    if (pcs && pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName))
        pWnd->strText = pcs->lpszName;
    return TRUE;
}

LRESULT OnNcCalcSize(Wnd* pWnd, BOOL fParams, LPARAM lParam)
{
    if (!lParam)
        return 0;
    // Both forms are rewritten in place, from the window's rectangle to its client area.
    RECT* prc = fParams ? &((NCCALCSIZE_PARAMS*)lParam)->rgrc[0] : (RECT*)lParam;
    *prc = FrameInterior(pWnd, *prc);
    return 0;
}

LRESULT OnSetText(Wnd* pWnd, const char* psz)
{
    pWnd->strText = psz ? psz : "";
    if (!pWnd->pParent && pWnd->pDisplay)
        SyncDisplayWindow(pWnd);
    return TRUE;
}

LRESULT OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    // The pair validates the update region; without it WM_PAINT would keep coming.
    if (BeginPaint(hwnd, &ps))
        EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnEraseBkgnd(Wnd* pWnd, HDC hdc)
{
    HBRUSH hbr = pWnd->pClass->hbrBackground;
    if (!hbr)
        return 0;
    RECT rc = ClientRectOf(pWnd);
    FillRect(hdc, &rc, hbr);
    return 1;
}

// Alt+F4 closes the top-level window.
LRESULT OnSysKeyDown(Wnd* pWnd, WPARAM vk)
{
    if (vk == VK_F4)
        SendMessageA(TopLevelOf(pWnd)->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

// The parent may choose for its children; a window shows its class cursor
// only over its own client area.
LRESULT OnSetCursor(Wnd* pWnd, HWND hwndUnder, LPARAM lParam)
{
    // hwndUnder goes up unchanged, so an ancestor using this default fails the test below and
    // doesn't impose its own class cursor.
    if (pWnd->pParent && SendTo(pWnd->pParent, WM_SETCURSOR, (WPARAM)hwndUnder, lParam))
        return TRUE;
    if (LOWORD(lParam) == HTCLIENT && hwndUnder == pWnd->hwnd && pWnd->pClass->hCursor) {
        SetCursor(pWnd->pClass->hCursor);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return 0;
    switch (Msg) {
    case WM_NCCREATE:
        return OnNcCreate(pWnd, (const CREATESTRUCTA*)lParam);
    case WM_NCCALCSIZE:
        return OnNcCalcSize(pWnd, (BOOL)wParam, lParam);
    case WM_NCPAINT:
        PaintFrame(pWnd);
        return 0;
    case WM_NCHITTEST:
        // The casts keep the sign of screen positions left of or above the origin: 0xFFF6 is -10,
        // not 65526.
        return HitTest(pWnd, POINT{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)});
    case WM_SETTEXT:
        return OnSetText(pWnd, (const char*)lParam);
    case WM_GETTEXT:
        return CopyTextOut(pWnd->strText, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return (LRESULT)pWnd->strText.size();
    case WM_PAINT:
        return OnPaint(hWnd);
    case WM_ERASEBKGND:
        return OnEraseBkgnd(pWnd, (HDC)wParam);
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
        // The system uses the low four bits of the command itself, so 0xF063 still counts as
        // SC_CLOSE (0xF060).
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        return OnSysKeyDown(pWnd, wParam);
    case WM_SYSCHAR:
        MessageBeep(0);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return OnSetCursor(pWnd, (HWND)wParam, lParam);
    }
    return 0;
}
