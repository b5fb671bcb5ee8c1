// The "Static" class: a text or frame that takes no input. Text statics
// draw their text in the parent's static colours, '&' marking a mnemonic
// unless SS_NOPREFIX.
#include "controls.h"

namespace {

// Paints a static control and answers its window messages. StaticWndProc keeps the font handle in
// pControl, and Paint reads it back with the style bits and strText. Messages that change the look
// only invalidate the window, so the drawing itself waits for WM_PAINT.
const DWORD c_ssTypeMask = 0x1F;
const DWORD c_ssCenter = 0x01;
const DWORD c_ssRight = 0x02;
const DWORD c_ssNoPrefix = 0x80;

void Paint(HWND hwnd, Wnd* pWnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH hbr = SendControlColor(hwnd, hdc, WM_CTLCOLORSTATIC);
    if (hbr)
        FillRect(hdc, &rc, hbr);
    DWORD dwStyle = pWnd->dwStyle;
    DWORD type = dwStyle & c_ssTypeMask;
    // Type 0 is left-aligned text; other types outside these three get the background only.
    if (type == 0 || type == c_ssCenter || type == c_ssRight) {
        HGDIOBJ hOld = pWnd->pControl ? SelectObject(hdc, (HFONT)pWnd->pControl) : NULL;
        // Must follow SendControlColor, whose handler may set its own text colour on this DC.
        if (dwStyle & WS_DISABLED)
            SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        // Keeps the text from painting background boxes over the brush fill.
        int iMode = SetBkMode(hdc, TRANSPARENT);
        UINT format = (type == c_ssCenter  ? DT_CENTER
                       : type == c_ssRight ? DT_RIGHT
                                           : DT_LEFT) |
                      (dwStyle & c_ssNoPrefix ? DT_NOPREFIX : 0);
        DrawTextA(hdc, pWnd->strText.c_str(), -1, &rc, format);
        SetBkMode(hdc, iMode);
        if (hOld)
            SelectObject(hdc, hOld);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* pWnd = WndFromHandleQuiet(hwnd);
    switch (msg) {
    case WM_SETFONT:
        // Only the handle is stored; this code never deletes the font.
        if (pWnd)
            pWnd->pControl = (void*)wParam;
        if (LOWORD(lParam))
            InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_GETFONT:
        return pWnd ? (LRESULT)pWnd->pControl : 0;
    case WM_SETTEXT: {
        // The default handler runs first, so the repaint finds the new text.
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, NULL, TRUE);
        return r;
    }
    case WM_PAINT:
        if (pWnd) {
            Paint(hwnd, pWnd);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Claims the erase as done, since Paint fills the client area itself, which avoids
        // flicker.
        return 1;
    case WM_ENABLE:
        InvalidateRect(hwnd, NULL, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
