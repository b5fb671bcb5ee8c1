// Update regions and painting. An update region is kept as its bounding
// rectangle; every DC draws into the top-level window's surface.
#include "internal.h"

#include <layer/gdi_surface.h>

#include <set>

namespace {

// Holds each DC made here for a window or the screen until it is released. ReleaseWindowDC deletes
// only handles found in this set, so a foreign DC or a second release has no effect.
std::set<HDC>& WindowDCs()
{
    static std::set<HDC> s_dcs;
    return s_dcs;
}

HBITMAP s_hbmScreen = NULL;

// Success adds one to the count of USER's own GDI objects, so code that deletes the bitmap must
// take it off again, as FreeSurface does.
HBITMAP CreateSurfaceBitmap(int cx, int cy, void** ppvBits)
{
    BITMAPINFO bmi;
    memset(&bmi, 0, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;  // top-down, as displays present it
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    HBITMAP hbm = CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, ppvBits, NULL, 0);
    if (hbm)
        CountOwnGdiObject(+1);
    return hbm;
}

// The result is in surface coordinates. With a client origin of (10,20) on the surface, a
// prcClient of {0,0,40,40} becomes {10,20,50,60} before the ancestors cut it. It is empty when
// nothing of the window can show.
RECT SurfaceClip(Wnd* pWnd, const RECT* prcClient)
{
    RECT rc = ClientRectOf(pWnd);
    if (prcClient)
        IntersectRect(&rc, &rc, prcClient);
    POINT pt = ClientOriginInSurface(pWnd);
    OffsetRect(&rc, pt.x, pt.y);
    // A child shows only inside its ancestors' client areas.
    for (Wnd* p = pWnd->pParent; p; p = p->pParent) {
        RECT rcAncestor = ClientRectOf(p);
        POINT ptA = ClientOriginInSurface(p);
        OffsetRect(&rcAncestor, ptA.x, ptA.y);
        IntersectRect(&rc, &rc, &rcAncestor);
    }
    return rc;
}

HDC CreateWindowDC(Wnd* pWnd, const RECT* prcClient)
{
    Wnd* pTop = TopLevelOf(pWnd);
    if (!pTop->surface.hbm)
        return NULL;
    RECT rcClip = SurfaceClip(pWnd, prcClient);
    // Drawing itself is not tracked, so the whole clip counts as drawn as soon as the DC is handed
    // out.
    UnionRect(&pTop->surface.rcDirty, &pTop->surface.rcDirty, &rcClip);
    POINT pt = ClientOriginInSurface(pWnd);
    HDC hdc = LayerCreateSurfaceDC(pTop->surface.hbm, pt.x, pt.y, &rcClip);
    if (hdc)
        WindowDCs().insert(hdc);
    return hdc;
}

// A DC for the whole window, frame included, with the origin at its top
// left corner. A top-level window's frame is the display's, so only its
// client area shows.
HDC CreateFrameDC(Wnd* pWnd)
{
    Wnd* pTop = TopLevelOf(pWnd);
    if (!pTop->surface.hbm)
        return NULL;
    POINT ptClient = ClientOriginInSurface(pWnd);
    // Steps back from the client origin by the thickness of the frame. If the client area starts 2
    // pixels inside the window and at x = 50 on the surface, the origin is x = 48. For a top-level
    // window it falls outside the surface, at negative coordinates.
    POINT pt = {ptClient.x - (pWnd->rcClient.left - pWnd->rcWindow.left),
                ptClient.y - (pWnd->rcClient.top - pWnd->rcWindow.top)};
    RECT rcClip = {0, 0, pTop->surface.cx, pTop->surface.cy};
    if (pWnd->pParent) {
        // The clip starts from the parent's client area, not the window's own, because the frame
        // lies outside the window's own client area.
        rcClip = SurfaceClip(pWnd->pParent, NULL);
        RECT rcWindow = {pt.x, pt.y, pt.x + (pWnd->rcWindow.right - pWnd->rcWindow.left),
                         pt.y + (pWnd->rcWindow.bottom - pWnd->rcWindow.top)};
        IntersectRect(&rcClip, &rcClip, &rcWindow);
    }
    UnionRect(&pTop->surface.rcDirty, &pTop->surface.rcDirty, &rcClip);
    HDC hdc = LayerCreateSurfaceDC(pTop->surface.hbm, pt.x, pt.y, &rcClip);
    if (hdc)
        WindowDCs().insert(hdc);
    return hdc;
}

void ReleaseWindowDC(HDC hdc)
{
    if (WindowDCs().erase(hdc))
        DeleteDC(hdc);
}

bool Covers(const RECT& rcCut, const RECT& rc)
{
    return rcCut.left <= rc.left && rcCut.top <= rc.top && rcCut.right >= rc.right && rcCut.bottom >= rc.bottom;
}

// Takes prc, or everything when it is NULL, out of the update region. From {0,0,100,100},
// validating {0,0,100,30} leaves {0,30,100,100}, while {20,20,40,40} changes nothing: the rest
// would not be a rectangle, and painting too much is better than losing an area still due.
void Validate(Wnd* pWnd, const RECT* prc)
{
    if (!pWnd->fUpdate)
        return;
    RECT rc = pWnd->rcUpdate;
    if (prc) {
        // Only a cut that leaves a rectangle can be kept exactly.
        RECT rcCut;
        if (!IntersectRect(&rcCut, &rc, prc))
            return;
        if (Covers(rcCut, rc)) {
            SetRectEmpty(&rc);
        } else if (rcCut.left == rc.left && rcCut.right == rc.right) {
            // A full-width band that touches neither the top nor the bottom would leave two
            // pieces, so the region then stays whole.
            if (rcCut.top == rc.top)
                rc.top = rcCut.bottom;
            else if (rcCut.bottom == rc.bottom)
                rc.bottom = rcCut.top;
        } else if (rcCut.top == rc.top && rcCut.bottom == rc.bottom) {
            if (rcCut.left == rc.left)
                rc.left = rcCut.right;
            else if (rcCut.right == rc.right)
                rc.right = rcCut.left;
        }
    } else {
        SetRectEmpty(&rc);
    }
    pWnd->rcUpdate = rc;
    // The erase flag goes with the region; left set, it would make a later invalidation erase
    // without having asked for it.
    if (IsRectEmpty(&rc)) {
        pWnd->fUpdate = false;
        pWnd->fErase = false;
    }
}

// RDW_ALLCHILDREN wins if both flags are given. With neither, the style decides: a parent without
// WS_CLIPCHILDREN draws over its children, so they must be repainted after it.
bool ChildrenFollow(Wnd* pWnd, UINT flags)
{
    if (flags & RDW_ALLCHILDREN)
        return true;
    if (flags & RDW_NOCHILDREN)
        return false;
    return !(pWnd->dwStyle & WS_CLIPCHILDREN);
}

void SendNcPaint(Wnd* pWnd)
{
    if (!pWnd->fNcUpdate)
        return;
    // Cleared before the send, so that a frame invalidated again by the handler stays due, and
    // cleared even for a hidden window. The loop in FindWindowToPaint relies on this to move on.
    pWnd->fNcUpdate = false;
    if (IsWindowVisible(pWnd->hwnd))
        SendTo(pWnd, WM_NCPAINT, 1, 0);
}

// Sends the frame and background messages ahead of WM_PAINT. The update region stays, so WM_PAINT
// is still due, but with fErase cleared BeginPaint does not erase a second time.
void EraseNow(Wnd* pWnd)
{
    SendNcPaint(pWnd);
    if (!pWnd->fUpdate || !pWnd->fErase)
        return;
    pWnd->fErase = false;
    RECT rc = pWnd->rcUpdate;
    HDC hdc = CreateWindowDC(pWnd, &rc);
    if (!hdc)
        return;
    SendTo(pWnd, WM_ERASEBKGND, (WPARAM)hdc, 0);
    ReleaseWindowDC(hdc);
}

}  // namespace

void ResizeSurface(Wnd* pWnd)
{
    RECT rcClient = ClientRectOf(pWnd);
    // A client area can be empty but a DIB section cannot, so each side is at least 1.
    int cx = rcClient.right > 0 ? rcClient.right : 1;
    int cy = rcClient.bottom > 0 ? rcClient.bottom : 1;
    Surface& s = pWnd->surface;
    if (s.hbm && s.cx == cx && s.cy == cy)
        return;
    void* pvBits = nullptr;
    HBITMAP hbmNew = CreateSurfaceBitmap(cx, cy, &pvBits);
    // The old surface is still in place here, so a failed allocation leaves the window with its
    // former pixels and size.
    if (!hbmNew)
        return;
    if (s.hbm) {
        // Keep what was shown; the uncovered part is invalidated by the caller.
        HDC hdcFrom = LayerCreateSurfaceDC(s.hbm, 0, 0, NULL);
        HDC hdcTo = LayerCreateSurfaceDC(hbmNew, 0, 0, NULL);
        // Copies at the old size. Going from 200x100 to 150x120, the columns past 150 are cut off
        // by the new bitmap and rows 100 to 119 get nothing.
        if (hdcFrom && hdcTo)
            BitBlt(hdcTo, 0, 0, s.cx, s.cy, hdcFrom, 0, 0, SRCCOPY);
        if (hdcFrom)
            DeleteDC(hdcFrom);
        if (hdcTo)
            DeleteDC(hdcTo);
        // This resets the whole Surface, so it must come after the copy and before the new values
        // are stored.
        FreeSurface(pWnd);
    }
    s.hbm = hbmNew;
    s.pvBits = pvBits;
    s.cx = cx;
    s.cy = cy;
    s.rcDirty = RECT{0, 0, cx, cy};
}

void FreeSurface(Wnd* pWnd)
{
    if (pWnd->surface.hbm) {
        DeleteObject(pWnd->surface.hbm);
        CountOwnGdiObject(-1);
    }
    // Resetting the handle to NULL makes a repeated call harmless: nothing is deleted or counted
    // twice.
    pWnd->surface = Surface();
}

void InvalidateWindow(Wnd* pWnd, const RECT* prc, bool fErase, bool fChildren)
{
    if (!IsWindowVisible(pWnd->hwnd))
        return;
    RECT rc = ClientRectOf(pWnd);
    if (prc && !IntersectRect(&rc, &rc, prc))
        return;
    if (IsRectEmpty(&rc))
        return;
    // rcUpdate is meaningful only while fUpdate is set. The union is a bounding box: {0,0,10,10}
    // and {90,90,100,100} give {0,0,100,100}.
    if (pWnd->fUpdate)
        UnionRect(&pWnd->rcUpdate, &pWnd->rcUpdate, &rc);
    else
        pWnd->rcUpdate = rc;
    pWnd->fUpdate = true;
    // Erasing anywhere erases the whole region.
    pWnd->fErase = pWnd->fErase || fErase;
    if (!fChildren)
        return;
    for (Wnd* pChild : pWnd->children) {
        RECT rcChild;
        if (!(pChild->dwStyle & WS_VISIBLE) || !IntersectRect(&rcChild, &pChild->rcWindow, &rc))
            continue;
        // The parent's paint covers the part of the child's frame it reaches.
        RECT rcInClient;
        // True when the invalid part of the child is not wholly inside its client area, so some of
        // its frame is touched.
        if (!IntersectRect(&rcInClient, &rcChild, &pChild->rcClient) || !EqualRect(&rcInClient, &rcChild))
            InvalidateFrame(pChild);
        POINT pt = ClientOriginInParent(pChild);
        // Moves the rectangle from this window's client coordinates to the child's: with the
        // child's client origin at (20,30), {20,30,60,50} becomes {0,0,40,20}. A part that lies
        // only on the frame is dropped by the clipping in the recursive call.
        OffsetRect(&rcChild, -pt.x, -pt.y);
        InvalidateWindow(pChild, &rcChild, fErase, !(pChild->dwStyle & WS_CLIPCHILDREN));
    }
}

void InvalidateFrame(Wnd* pWnd)
{
    // Equal window and client rectangles mean there is no frame to paint.
    if (IsWindowVisible(pWnd->hwnd) && !EqualRect(&pWnd->rcWindow, &pWnd->rcClient))
        pWnd->fNcUpdate = true;
}

bool HasVisibleUpdate(Wnd* pWnd)
{
    return pWnd->fUpdate && IsWindowVisible(pWnd->hwnd);
}

namespace {

// Searches depth first, a window before its children and those in list order, for a client area or
// a frame that is due.
Wnd* FindUpdate(Wnd* pRoot)
{
    if (HasVisibleUpdate(pRoot) || (pRoot->fNcUpdate && IsWindowVisible(pRoot->hwnd)))
        return pRoot;
    for (Wnd* pChild : pRoot->children)
        if (Wnd* p = FindUpdate(pChild))
            return p;
    return nullptr;
}

}  // namespace

// A window whose frame alone awaits painting gets its WM_NCPAINT here, so
// that WM_PAINT is due only for client areas. Parents come before their
// children, whose frames they may cover.
Wnd* FindWindowToPaint(Wnd* pRoot)
{
    BusyScope busy;
    HWND hwndRoot = pRoot->hwnd;
    // A WM_NCPAINT handler may destroy windows or change the tree, so each round tests the saved
    // handle and searches again from the root. The open scope keeps pRoot's memory valid
    // meanwhile.
    while (Wnd* p = IsWindow(hwndRoot) ? FindUpdate(pRoot) : nullptr) {
        if (HasVisibleUpdate(p))
            return p;
        SendNcPaint(p);
    }
    return nullptr;
}

void PaintTree(Wnd* pWnd)
{
    BusyScope busy;
    SendNcPaint(pWnd);
    // The frame's handler may have destroyed the window; the scope above keeps the object readable
    // so that fDead can be tested.
    if (!pWnd->fDead && HasVisibleUpdate(pWnd))
        SendTo(pWnd, WM_PAINT, 0, 0);
    if (pWnd->fDead)
        return;
    // Handlers can add, remove or destroy children during the walk, so it runs over copied handles
    // and looks each one up again before use.
    std::vector<HWND> children;
    for (Wnd* pChild : pWnd->children)
        children.push_back(pChild->hwnd);
    for (HWND hwnd : children)
        if (Wnd* pChild = WndFromHandleQuiet(hwnd))
            PaintTree(pChild);
}

BOOL WINAPI InvalidateRect(HWND hWnd, CONST RECT* lpRect, BOOL bErase)
{
    return RedrawWindow(hWnd, lpRect, NULL, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

BOOL WINAPI ValidateRect(HWND hWnd, CONST RECT* lpRect)
{
    return RedrawWindow(hWnd, lpRect, NULL, RDW_VALIDATE | RDW_NOCHILDREN);
}

// Whether a rectangle in client coordinates (NULL: the whole window) takes
// in some of the frame.
static bool ReachesFrame(Wnd* pWnd, const RECT* prc)
{
    // With a 100x50 client area, {0,0,100,50} stays inside it, while {-2,0,10,10} sticks out and
    // so reaches the frame.
    RECT rcClient = ClientRectOf(pWnd), rc;
    return !prc || !IntersectRect(&rc, prc, &rcClient) || !EqualRect(&rc, prc);
}

// Marking comes first and painting last, so one call can invalidate and repaint at once.
// RDW_UPDATENOW takes precedence over RDW_ERASENOW, since painting covers the erasing too.
static void Redraw(Wnd* pWnd, const RECT* prc, UINT flags)
{
    bool fChildren = ChildrenFollow(pWnd, flags);
    if (flags & RDW_INVALIDATE) {
        if ((flags & RDW_FRAME) && ReachesFrame(pWnd, prc))
            InvalidateFrame(pWnd);
        InvalidateWindow(pWnd, prc, (flags & RDW_ERASE) != 0, fChildren);
    }
    if (flags & RDW_VALIDATE) {
        Validate(pWnd, prc);
        if (flags & RDW_NOERASE)
            pWnd->fErase = false;
        if ((flags & RDW_NOFRAME) && ReachesFrame(pWnd, prc))
            pWnd->fNcUpdate = false;
    }
    if (flags & RDW_UPDATENOW) {
        if (fChildren) {
            PaintTree(pWnd);
        } else {
            SendNcPaint(pWnd);
            if (!pWnd->fDead && HasVisibleUpdate(pWnd))
                SendTo(pWnd, WM_PAINT, 0, 0);
        }
    } else if (flags & RDW_ERASENOW) {
        EraseNow(pWnd);
    }
}

BOOL WINAPI RedrawWindow(HWND hWnd, CONST RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    RECT rcRgn;
    // A region stands in for lprcUpdate by its bounding box. GetRgnBox returns 0 on failure, and
    // the caller's rectangle is then used.
    if (hrgnUpdate && GetRgnBox(hrgnUpdate, &rcRgn) != 0)
        lprcUpdate = &rcRgn;
    // Handlers run by Redraw may destroy windows; the scope keeps the objects in the list of
    // top-level windows allocated until the loop is over.
    BusyScope busy;
    if (!hWnd) {
        for (Wnd* pTop : TopLevelWindows())
            Redraw(pTop, lprcUpdate, flags);
        return TRUE;
    }
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    Redraw(pWnd, lprcUpdate, flags);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    // Read before EraseNow, whose handlers may change the region: the caller gets the state as it
    // was on entry.
    bool fUpdate = pWnd->fUpdate;
    if (lpRect) {
        if (fUpdate)
            *lpRect = pWnd->rcUpdate;
        else
            SetRectEmpty(lpRect);
    }
    if (bErase && fUpdate)
        EraseNow(pWnd);
    return fUpdate;
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    PaintTree(pWnd);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd || !lpPaint)
        return NULL;
    memset(lpPaint, 0, sizeof(*lpPaint));
    // Comes before the region is read, because the frame's handler may invalidate more or destroy
    // the window.
    SendNcPaint(pWnd);
    if (!IsWindow(hWnd))
        return NULL;
    RECT rc = {0, 0, 0, 0};
    if (pWnd->fUpdate)
        rc = pWnd->rcUpdate;
    bool fErase = pWnd->fUpdate && pWnd->fErase;
    // Emptied before WM_ERASEBKGND is sent, so what that handler invalidates stays due for another
    // WM_PAINT. This is also what stops WM_PAINT from being generated again, even if no DC can be
    // made below.
    pWnd->fUpdate = false;
    pWnd->fErase = false;
    SetRectEmpty(&pWnd->rcUpdate);
    // A fresh DC each time: nothing a previous paint selected or set survives.
    HDC hdc = CreateWindowDC(pWnd, &rc);
    if (!hdc)
        return NULL;
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = rc;
    // Whatever the erase handler sets (colours from WM_CTLCOLORDLG...) is
    // undone, so the paint starts from the default state.
    if (fErase) {
        int iSaved = SaveDC(hdc);
        // A handler that returns 0 has not erased, and fErase then tells the painting code to do
        // it.
        lpPaint->fErase = SendTo(pWnd, WM_ERASEBKGND, (WPARAM)hdc, 0) == 0;
        if (iSaved)
            RestoreDC(hdc, iSaved);
    }
    return hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, CONST PAINTSTRUCT* lpPaint)
{
    (void)hWnd;
    if (!lpPaint)
        return FALSE;
    // Only the DC is left to let go of; BeginPaint has already validated the region.
    ReleaseWindowDC(lpPaint->hdc);
    return TRUE;
}

HDC WINAPI GetDC(HWND hWnd)
{
    if (!hWnd) {
        // The screen DC is a reference for formats only; nothing reads back
        // what is drawn into it.
        void* pvBits;
        // Made on first use and kept, so all screen DCs share this one pixel.
        if (!s_hbmScreen)
            s_hbmScreen = CreateSurfaceBitmap(1, 1, &pvBits);
        if (!s_hbmScreen)
            return NULL;
        HDC hdc = LayerCreateSurfaceDC(s_hbmScreen, 0, 0, NULL);
        if (hdc)
            WindowDCs().insert(hdc);
        return hdc;
    }
    Wnd* pWnd = WndFromHandle(hWnd);
    return pWnd ? CreateWindowDC(pWnd, NULL) : NULL;
}

HDC WINAPI GetWindowDC(HWND hWnd)
{
    if (!hWnd)
        return GetDC(NULL);
    Wnd* pWnd = WndFromHandle(hWnd);
    return pWnd ? CreateFrameDC(pWnd) : NULL;
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC)
{
    (void)hWnd;
    // Tested here because ReleaseWindowDC does not report whether it knew the handle.
    if (!WindowDCs().count(hDC))
        return 0;
    ReleaseWindowDC(hDC);
    return 1;
}

// Copies the pixels already on the surface and sends no messages, so an update still pending does
// not appear in the copy.
BOOL WINAPI PrintWindow(HWND hwnd, HDC hdcBlt, UINT nFlags)
{
    Wnd* pWnd = WndFromHandle(hwnd);
    if (!pWnd || !hdcBlt)
        return FALSE;
    Wnd* pTop = TopLevelOf(pWnd);
    if (!pTop->surface.hbm)
        return FALSE;
    RECT rcSrc = ClientRectOf(pWnd);
    POINT ptSrc = ClientOriginInSurface(pWnd);
    POINT ptDst = {0, 0};
    if (!(nFlags & PW_CLIENTONLY)) {
        // A child's frame is on the surface with it; a top-level window's is
        // the display's, so its client area goes where it sits in the frame.
        POINT ptInFrame = {pWnd->rcClient.left - pWnd->rcWindow.left, pWnd->rcClient.top - pWnd->rcWindow.top};
        if (pWnd->pParent) {
            rcSrc = RECT{0, 0, pWnd->rcWindow.right - pWnd->rcWindow.left, pWnd->rcWindow.bottom - pWnd->rcWindow.top};
            // Moves the source from the client origin to the corner of the frame: (50,60) with a
            // frame 2 pixels thick becomes (48,58).
            ptSrc.x -= ptInFrame.x;
            ptSrc.y -= ptInFrame.y;
        } else {
            // With a client area 4 pixels in and 23 down, the copy lands at (4,23), and the
            // frame's strip in hdcBlt is left untouched.
            ptDst = ptInFrame;
        }
    }
    HDC hdcSrc = LayerCreateSurfaceDC(pTop->surface.hbm, 0, 0, NULL);
    if (!hdcSrc)
        return FALSE;
    BOOL f = BitBlt(hdcBlt, ptDst.x, ptDst.y, rcSrc.right, rcSrc.bottom, hdcSrc, ptSrc.x, ptSrc.y, SRCCOPY);
    // This DC was never entered in WindowDCs, so it is deleted directly.
    DeleteDC(hdcSrc);
    return f;
}
