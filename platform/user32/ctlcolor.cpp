// Colours and frames the controls take from their surroundings.
#include "controls.h"

#include <layer/gdi_surface.h>

HBRUSH SendControlColor(HWND hwnd, HDC hdc, UINT msg)
{
    HWND hParent = GetParent(hwnd);
    LRESULT r = hParent ? SendMessageA(hParent, msg, (WPARAM)hdc, (LPARAM)hwnd) : 0;
    // A parent that declines leaves the colours to the default procedure.
    if (!r)
        r = DefWindowProcA(hwnd, msg, (WPARAM)hdc, (LPARAM)hwnd);
    return (HBRUSH)r;
}

namespace {

// A bordered control in a dialog shows the sunken 3-D edge, as the dialog
// manager gives its controls; elsewhere the border is a flat line.
bool HasDialogEdge(const Wnd* pWnd)
{
    return (pWnd->dwStyle & WS_BORDER) && !(pWnd->dwExStyle & WS_EX_CLIENTEDGE) && IsDialogWindow(pWnd->pParent);
}

}  // namespace

int FrameInsetInClient(HWND hwnd)
{
    Wnd* pWnd = WndFromHandleQuiet(hwnd);
    return pWnd && pWnd->pParent && HasDialogEdge(pWnd) ? STYLE_EDGE - 1 : 0;
}

namespace {

void DrawFrame(HDC hdc, const RECT& rc, bool fEdge)
{
    if (fEdge)
        StyleDrawSunkenEdge(hdc, &rc);
    else
        FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
}

// Whether the surface already shows the frame outside the client area, so
// that a paint of the client alone touches nothing else, as on Windows.
bool FrameIntact(const Surface& surface, int xWindow, int yWindow, const RECT& rcWindow, const RECT& rcClient,
                 bool fEdge)
{
    int cx = rcWindow.right, cy = rcWindow.bottom;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pvBits = nullptr;
    HBITMAP hbm = CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pvBits, NULL, 0);
    if (!hbm)
        return false;
    CountOwnGdiObject(+1);
    HDC hdc = CreateCompatibleDC(NULL);
    bool fIntact = hdc != NULL;
    if (hdc) {
        HGDIOBJ hOld = SelectObject(hdc, hbm);
        DrawFrame(hdc, rcWindow, fEdge);
        GdiFlush();
        const DWORD* pExpected = (const DWORD*)pvBits;
        const DWORD* pSurface = (const DWORD*)surface.pvBits;
        for (int y = 0; y < cy && fIntact; y++)
            for (int x = 0; x < cx; x++) {
                POINT pt = {x, y};
                int xs = xWindow + x, ys = yWindow + y;
                if (PtInRect(&rcClient, pt) || xs < 0 || ys < 0 || xs >= surface.cx || ys >= surface.cy)
                    continue;
                if ((pSurface[(size_t)ys * surface.cx + xs] & 0xFFFFFF) != (pExpected[(size_t)y * cx + x] & 0xFFFFFF)) {
                    fIntact = false;
                    break;
                }
            }
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
    }
    DeleteObject(hbm);
    CountOwnGdiObject(-1);
    return fIntact;
}

}  // namespace

// USER draws no frames of its own, so a control paints its frame itself, on
// the surface around its client area.
void DrawControlFrame(HWND hwnd)
{
    Wnd* pWnd = WndFromHandleQuiet(hwnd);
    if (!pWnd || !pWnd->pParent || !(pWnd->dwStyle & WS_VISIBLE))
        return;
    bool fEdge = (pWnd->dwExStyle & WS_EX_CLIENTEDGE) || HasDialogEdge(pWnd);
    if (!fEdge && !(pWnd->dwStyle & WS_BORDER))
        return;
    Wnd* pTop = TopLevelOf(pWnd);
    if (!pTop->surface.hbm)
        return;
    POINT ptClient = ClientOriginInSurface(pWnd);
    POINT ptInParent = ClientOriginInParent(pWnd);
    int xWindow = ptClient.x - (ptInParent.x - pWnd->rcWindow.left);
    int yWindow = ptClient.y - (ptInParent.y - pWnd->rcWindow.top);
    RECT rc = {0, 0, pWnd->rcWindow.right - pWnd->rcWindow.left, pWnd->rcWindow.bottom - pWnd->rcWindow.top};
    RECT rcClient = ClientRectOf(pWnd);
    OffsetRect(&rcClient, ptInParent.x - pWnd->rcWindow.left, ptInParent.y - pWnd->rcWindow.top);
    if (!pTop->surface.pvBits || FrameIntact(pTop->surface, xWindow, yWindow, rc, rcClient, fEdge))
        return;
    RECT rcClip = rc;
    OffsetRect(&rcClip, xWindow, yWindow);
    // Only inside the parent's client area, as any child shows.
    RECT rcParent = ClientRectOf(pWnd->pParent);
    POINT ptParent = ClientOriginInSurface(pWnd->pParent);
    OffsetRect(&rcParent, ptParent.x, ptParent.y);
    if (!IntersectRect(&rcClip, &rcClip, &rcParent))
        return;
    HDC hdc = LayerCreateSurfaceDC(pTop->surface.hbm, xWindow, yWindow, &rcClip);
    if (!hdc)
        return;
    UnionRect(&pTop->surface.rcDirty, &pTop->surface.rcDirty, &rcClip);
    DrawFrame(hdc, rc, fEdge);
    DeleteDC(hdc);
}
