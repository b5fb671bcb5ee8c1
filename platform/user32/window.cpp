// Window objects: handles, creation and destruction, the tree, styles,
// window longs, text and geometry.
#include "internal.h"

#include <algorithm>
#include <map>

namespace {

// Handles are never reused, so a destroyed window's handle stays invalid.
// The tables live to the very end of the process: windows a program leaves
// open are still reachable then.
std::map<ULONG_PTR, Wnd*>& Handles()
{
    static std::map<ULONG_PTR, Wnd*>* s_pHandles = new std::map<ULONG_PTR, Wnd*>;
    return *s_pHandles;
}
ULONG_PTR s_nextHandle = 0x00010020;
std::vector<Wnd*>& s_topLevel = *new std::vector<Wnd*>;   // z-order, first on top
std::vector<Wnd*>& s_graveyard = *new std::vector<Wnd*>;  // destroyed, freed once no message is in flight
// Depth of nested BusyScopes. While it is above zero, a Wnd pointer stays readable even after its
// window is destroyed.
int s_cBusy = 0;

// Returns the list itself, not a copy, so Link and Unlink change the real order through it. It
// depends on pParent, which must not change while the window is linked.
std::vector<Wnd*>& SiblingsOf(Wnd* pWnd)
{
    return pWnd->pParent ? pWnd->pParent->children : s_topLevel;
}

void Unlink(Wnd* pWnd)
{
    std::vector<Wnd*>& siblings = SiblingsOf(pWnd);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), pWnd), siblings.end());
}

}  // namespace

BusyScope::BusyScope()
{
    s_cBusy++;
}

// Only the outermost scope frees the dead windows; a nested call returning must not delete what
// its callers still use.
BusyScope::~BusyScope()
{
    if (--s_cBusy == 0)
        CollectGarbage();
}

void CollectGarbage()
{
    if (s_cBusy > 0)
        return;
    std::vector<Wnd*> dead;
    // The list is emptied before the deletes, so anything added meanwhile lands in a fresh list
    // and not in the one being walked.
    dead.swap(s_graveyard);
    for (Wnd* p : dead)
        delete p;
}

// Leaves the last error alone, for lookups where a missing window is an ordinary answer. A null
// handle finds nothing, as handles start above zero.
Wnd* WndFromHandleQuiet(HWND hwnd)
{
    auto it = Handles().find((ULONG_PTR)hwnd);
    return it == Handles().end() ? nullptr : it->second;
}

Wnd* WndFromHandle(HWND hwnd)
{
    Wnd* p = WndFromHandleQuiet(hwnd);
    if (!p)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return p;
}

// Follows parents, not owners. Null gives null, which NewWnd and SetLong rely on when there is no
// owner.
Wnd* TopLevelOf(Wnd* pWnd)
{
    while (pWnd && pWnd->pParent)
        pWnd = pWnd->pParent;
    return pWnd;
}

// A window counts as its own descendant here, unlike in IsChild; a null pWnd gives false.
bool IsDescendant(Wnd* pAncestor, Wnd* pWnd)
{
    for (; pWnd; pWnd = pWnd->pParent)
        if (pWnd == pAncestor)
            return true;
    return false;
}

RECT ClientRectOf(const Wnd* pWnd)
{
    return RECT{0, 0, pWnd->rcClient.right - pWnd->rcClient.left, pWnd->rcClient.bottom - pWnd->rcClient.top};
}

POINT ClientOriginInParent(const Wnd* pWnd)
{
    return POINT{pWnd->rcClient.left, pWnd->rcClient.top};
}

// Growing an empty rectangle yields the frame's thickness, with left and top negative. With
// WS_CAPTION alone it is {-3, -26, 3, 3}, so a 640 x 480 window at the origin has the interior {3,
// 26, 637, 477}. A window smaller than its frame gets an empty interior, not an inverted one.
RECT FrameInterior(const Wnd* pWnd, const RECT& rcWindow)
{
    RECT rcFrame = {0, 0, 0, 0};
    AdjustWindowRectEx(&rcFrame, pWnd->dwStyle, FALSE, pWnd->dwExStyle);
    RECT rc = {rcWindow.left - rcFrame.left, rcWindow.top - rcFrame.top, rcWindow.right - rcFrame.right,
               rcWindow.bottom - rcFrame.bottom};
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    return rc;
}

// Asks the window where its client area lies in its window rectangle: at
// creation with the rectangle alone, later with the old rectangles and the
// move too. The answer is kept inside the window rectangle.
static void CalcClientRect(Wnd* pWnd, const RECT* prcOldWindow, WINDOWPOS* pPos)
{
    RECT rc = pWnd->rcWindow;
    if (!prcOldWindow) {
        SendTo(pWnd, WM_NCCALCSIZE, FALSE, (LPARAM)&rc);
    } else {
        NCCALCSIZE_PARAMS params;
        // On the way in the first rectangle is the new window rectangle; on return the handler has
        // replaced it with the client area. All are in the parent's client coordinates, or the
        // screen's for a top-level window.
        params.rgrc[0] = pWnd->rcWindow;
        params.rgrc[1] = *prcOldWindow;
        params.rgrc[2] = pWnd->rcClient;
        params.lppos = pPos;
        SendTo(pWnd, WM_NCCALCSIZE, TRUE, (LPARAM)&params);
        rc = params.rgrc[0];
    }
    const RECT& rcWindow = pWnd->rcWindow;
    // Left and top are settled first because right and bottom are then held between them and the
    // window's far edge; the result can be empty but never inverted.
    rc.left = std::min(std::max(rc.left, rcWindow.left), rcWindow.right);
    rc.top = std::min(std::max(rc.top, rcWindow.top), rcWindow.bottom);
    rc.right = std::min(std::max(rc.right, rc.left), rcWindow.right);
    rc.bottom = std::min(std::max(rc.bottom, rc.top), rcWindow.bottom);
    pWnd->rcClient = rc;
}

// Adds up client origins from the window to just below its top-level window, whose own origin is
// left out. A top-level window therefore gives (0, 0), and a child at (10, 20) inside a child at
// (5, 5), both without frames, gives (15, 25).
POINT ClientOriginInSurface(const Wnd* pWnd)
{
    POINT pt = {0, 0};
    for (; pWnd && pWnd->pParent; pWnd = pWnd->pParent) {
        POINT ptOrigin = ClientOriginInParent(pWnd);
        pt.x += ptOrigin.x;
        pt.y += ptOrigin.y;
    }
    return pt;
}

// The top-level window's client origin is in screen coordinates, so adding it turns the surface
// position into a screen position.
static POINT ClientOriginOnScreen(const Wnd* pWnd)
{
    POINT pt = ClientOriginInSurface(pWnd);
    POINT ptTop = ClientOriginInParent(TopLevelOf(const_cast<Wnd*>(pWnd)));
    return POINT{pt.x + ptTop.x, pt.y + ptTop.y};
}

// A copy, so callers can destroy windows while walking it. The pointers in it stay readable only
// as long as a BusyScope is open.
std::vector<Wnd*> TopLevelWindows()
{
    return s_topLevel;
}

// A new window object of the class, not yet reachable by its handle. Every
// top-level window clips its siblings, and an overlapped one has a caption.
static Wnd* NewWnd(const WndClass* pClass, DWORD dwExStyle, DWORD dwStyle, Wnd* pParent, HMENU hMenu,
                   HINSTANCE hInstance)
{
    Wnd* pWnd = new Wnd;
    pWnd->hwnd = (HWND)s_nextHandle;
    s_nextHandle += 4;
    pWnd->pClass = pClass;
    pWnd->lpfnWndProc = pClass->lpfnWndProc;
    pWnd->hInstance = hInstance;
    pWnd->dwExStyle = dwExStyle;
    // The class's extra bytes start as zero; a negative count is taken as none.
    pWnd->extra.assign((size_t)std::max(pClass->cbWndExtra, 0), 0);
    // A child's hMenu argument carries its control identifier. Any other window gets an owner
    // instead of a parent, and the owner is the top-level window around the one given, even if
    // that was a child.
    if (dwStyle & WS_CHILD) {
        pWnd->pParent = pParent;
        pWnd->id = (UINT_PTR)hMenu;
        pWnd->dwStyle = dwStyle;
    } else {
        pWnd->pOwner = TopLevelOf(pParent);
        pWnd->dwStyle = dwStyle | WS_CLIPSIBLINGS | (dwStyle & WS_POPUP ? 0 : WS_CAPTION);
    }
    return pWnd;
}

// CW_USEDEFAULT puts a top-level window at the origin at 640 x 480, and a
// child at its parent's origin with no size.
static RECT InitialRect(bool fChild, int X, int Y, int nWidth, int nHeight)
{
    // A default X makes Y count for nothing, and a default width does the same to the height.
    if (X == CW_USEDEFAULT)
        X = Y = 0;
    if (nWidth == CW_USEDEFAULT) {
        nWidth = fChild ? 0 : 640;
        nHeight = fChild ? 0 : 480;
    }
    return RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
}

// Makes the window reachable: its handle, its place among its siblings, and
// a top-level window's surface.
static void Link(Wnd* pWnd, const RECT& rcWindow)
{
    pWnd->rcWindow = rcWindow;
    // A first client area worked out from the styles, so that handlers of WM_NCCREATE already find
    // a sensible one; CalcClientRect replaces it later.
    pWnd->rcClient = FrameInterior(pWnd, rcWindow);
    // Must come before the first message: SendCreation checks IsWindow after each one, and
    // handlers may use the handle.
    Handles()[(ULONG_PTR)pWnd->hwnd] = pWnd;
    SiblingsOf(pWnd).push_back(pWnd);
    if (!pWnd->pParent)
        ResizeSurface(pWnd);
}

// WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE; a window that refuses or dies
// on the way is destroyed.
static bool SendCreation(Wnd* pWnd, CREATESTRUCTA* pcs)
{
    // Each message can run code that destroys the window, so IsWindow is asked again after each.
    // The Wnd itself remains readable through the caller's BusyScope.
    HWND hwnd = pWnd->hwnd;
    bool fCreated = SendTo(pWnd, WM_NCCREATE, 0, (LPARAM)pcs) && IsWindow(hwnd);
    if (fCreated) {
        CalcClientRect(pWnd, NULL, NULL);
        // The answer to WM_NCCALCSIZE may have changed the client size since Link sized the
        // surface.
        if (!pWnd->pParent && IsWindow(hwnd))
            ResizeSurface(pWnd);
        // WM_CREATE refuses with -1, whereas WM_NCCREATE refuses with 0.
        fCreated = IsWindow(hwnd) && SendTo(pWnd, WM_CREATE, 0, (LPARAM)pcs) != -1 && IsWindow(hwnd);
    }
    if (!fCreated) {
        // If a handler already destroyed the window this finds no handle and does nothing more.
        // The last error is set afterwards, so that the cleanup cannot replace it.
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return fCreated;
}

// Tells the new window its size and place, and shows it if it asked to be.
static void ShowCreated(Wnd* pWnd, bool fVisible)
{
    RECT rcClient = ClientRectOf(pWnd);
    SendTo(pWnd, WM_SIZE, 0, MAKELPARAM(rcClient.right, rcClient.bottom));
    POINT ptClient = ClientOriginInParent(pWnd);
    SendTo(pWnd, WM_MOVE, 0, MAKELPARAM(ptClient.x, ptClient.y));
    if (!fVisible || !IsWindow(pWnd->hwnd))
        return;
    // A child gets its visible bit and a repaint directly, without WM_SHOWWINDOW; a top-level
    // window goes through ShowWindow for its display and activation.
    if (pWnd->pParent) {
        pWnd->dwStyle |= WS_VISIBLE;
        InvalidateFrame(pWnd);
        InvalidateWindow(pWnd, NULL, true, true);
    } else {
        ShowWindow(pWnd->hwnd, SW_SHOW);
    }
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    // Must precede the lookup, so that the built-in classes are found by the very first window
    // created.
    RegisterSystemClasses();
    const WndClass* pClass = FindClass(lpClassName);
    if (!pClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return NULL;
    }
    Wnd* pParent = NULL;
    if (hWndParent && !(pParent = WndFromHandle(hWndParent)))
        return NULL;
    bool fChild = (dwStyle & WS_CHILD) != 0;
    if (fChild && !pParent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return NULL;
    }
    // Without the desktop the process was started for there is nowhere to put it.
    if (!fChild && !CanHaveTopLevelWindow()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return NULL;
    }
    // Held until return, so pWnd can be read even when a handler destroys the window during
    // creation.
    BusyScope busy;
    Wnd* pWnd = NewWnd(pClass, dwExStyle, dwStyle, pParent, hMenu, hInstance);
    RECT rcWindow = InitialRect(fChild, X, Y, nWidth, nHeight);
    // Shown only once it exists, as Windows does.
    bool fVisible = (pWnd->dwStyle & WS_VISIBLE) != 0;
    // ShowWindow does nothing for a window already marked visible, so leaving the bit set would
    // skip its WM_SHOWWINDOW, display and focus steps.
    pWnd->dwStyle &= ~WS_VISIBLE;
    Link(pWnd, rcWindow);

    CREATESTRUCTA cs;
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    // Handlers get the resolved numbers, not CW_USEDEFAULT: a default overlapped window reports
    // 640 x 480 at (0, 0).
    cs.cy = rcWindow.bottom - rcWindow.top;
    cs.cx = rcWindow.right - rcWindow.left;
    cs.y = rcWindow.top;
    cs.x = rcWindow.left;
    // The requested visibility is put back for the handlers to see, though the window itself does
    // not have it yet.
    cs.style = (LONG)(pWnd->dwStyle | (fVisible ? WS_VISIBLE : 0));
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;
    HWND hwnd = pWnd->hwnd;
    if (!SendCreation(pWnd, &cs))
        return NULL;
    ShowCreated(pWnd, fVisible);
    // WM_SIZE, WM_MOVE or showing the window may have ended it, in which case the caller must not
    // get a dead handle.
    return IsWindow(hwnd) ? hwnd : NULL;
}

// Every module lets go of what it keeps of a window that is gone.
static void ForgetDestroyedWindow(Wnd* pWnd)
{
    KillTimersOf(pWnd->hwnd);
    CaretWindowDestroyed(pWnd->hwnd);
    ClipboardWindowDestroyed(pWnd->hwnd);
    ForgetDisplayWindow(pWnd);
    FreeSurface(pWnd);
    FreeDialogInfo(pWnd);
}

// WM_DESTROY goes from the parent down and WM_NCDESTROY from the children up, so a parent's last
// message arrives when its children are gone. The handle works throughout both.
static void DestroyTree(Wnd* pWnd)
{
    pWnd->fDestroying = true;
    SendTo(pWnd, WM_DESTROY, 0, 0);
    // Each child unlinks itself from pWnd->children as it goes, which would upset a walk over the
    // list itself.
    std::vector<Wnd*> children = pWnd->children;
    for (Wnd* pChild : children)
        if (!pChild->fDestroying)
            DestroyTree(pChild);
    SendTo(pWnd, WM_NCDESTROY, 0, 0);
    // From here IsWindow is false. The order matters: Unlink still needs pParent, and the Wnd
    // waits in the graveyard because callers up the stack may hold it.
    Handles().erase((ULONG_PTR)pWnd->hwnd);
    Unlink(pWnd);
    ForgetDestroyedWindow(pWnd);
    pWnd->fDead = true;
    s_graveyard.push_back(pWnd);
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    // A destruction already under way counts as success, which ends the recursion when a handler
    // of WM_DESTROY calls this again.
    if (pWnd->fDestroying)
        return TRUE;
    BusyScope busy;
    // Handlers of the messages below may try to destroy it again.
    pWnd->fDestroying = true;
    // Owned windows (a dropped list, say) go before their owner.
    for (Wnd* pOwned : TopLevelWindows())
        if (pOwned->pOwner == pWnd && !pOwned->fDestroying)
            DestroyWindow(pOwned->hwnd);
    // The parent must repaint the uncovered area. This is done while the window is still linked
    // and its rectangle known; rcWindow is already in the parent's client coordinates.
    if (pWnd->dwStyle & WS_VISIBLE) {
        if (pWnd->pParent) {
            RECT rc = pWnd->rcWindow;
            InvalidateWindow(pWnd->pParent, &rc, true, true);
        }
        pWnd->dwStyle &= ~WS_VISIBLE;
    }
    // Done before WM_DESTROY, so input is no longer aimed at the window while it is taken apart.
    ForgetFocusAndCapture(pWnd);
    DestroyTree(pWnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd)
{
    return WndFromHandleQuiet(hWnd) != nullptr;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd)
{
    Wnd* pParent = WndFromHandleQuiet(hWndParent);
    Wnd* pWnd = WndFromHandleQuiet(hWnd);
    if (!pParent || !pWnd)
        return FALSE;
    // Starts at the parent, so a window is not its own child, and ignores owners, so a dialog is
    // not a child of its owner.
    for (Wnd* p = pWnd->pParent; p; p = p->pParent)
        if (p == pParent)
            return TRUE;
    return FALSE;
}

HWND WINAPI GetParent(HWND hWnd)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return NULL;
    if (pWnd->pParent)
        return pWnd->pParent->hwnd;
    // An owner is reported only for popups; an owned overlapped window gives NULL here, and
    // GW_OWNER is the way to ask for it.
    return (pWnd->dwStyle & WS_POPUP) && pWnd->pOwner ? pWnd->pOwner->hwnd : NULL;
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return NULL;
    // Siblings are a parent's children or all top-level windows, in creation order, so "next"
    // means created later. The ends of the list give NULL without an error.
    std::vector<Wnd*>& siblings = SiblingsOf(pWnd);
    auto it = std::find(siblings.begin(), siblings.end(), pWnd);
    switch (uCmd) {
    case GW_HWNDFIRST:
        return siblings.empty() ? NULL : siblings.front()->hwnd;
    case GW_HWNDLAST:
        return siblings.empty() ? NULL : siblings.back()->hwnd;
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? NULL : (*(it + 1))->hwnd;
    case GW_HWNDPREV:
        return (it == siblings.begin() || it == siblings.end()) ? NULL : (*(it - 1))->hwnd;
    case GW_OWNER:
        return pWnd->pOwner ? pWnd->pOwner->hwnd : NULL;
    case GW_CHILD:
        return pWnd->children.empty() ? NULL : pWnd->children.front()->hwnd;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return NULL;
}

int WINAPI GetDlgCtrlID(HWND hWnd)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    return pWnd && pWnd->pParent ? (int)pWnd->id : 0;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd || !lpClassName || nMaxCount <= 0)
        return 0;
    // The count includes the terminator: "Button" into 4 bytes gives "But" and the result 3.
    lstrcpynA(lpClassName, pWnd->pClass->strName.c_str(), nMaxCount);
    return lstrlenA(lpClassName);
}

// Checks that all cb bytes fit. With 8 extra bytes, index 4 is good for a 4-byte value but not for
// an 8-byte one, as 12 > 8. Negative indexes that matched no named field end here too.
static bool ExtraRange(Wnd* pWnd, int nIndex, size_t cb)
{
    if (nIndex < 0 || (size_t)nIndex + cb > pWnd->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

// Serves both the 32-bit and the pointer-sized calls; cb matters only for the extra bytes, since
// named fields are returned whole and narrowed by the caller. A zero may be a stored value or a
// failure.
static LONG_PTR GetLong(HWND hWnd, int nIndex, size_t cb)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return 0;
    switch (nIndex) {
    case GWL_STYLE:
        return (LONG)pWnd->dwStyle;
    case GWL_EXSTYLE:
        return (LONG)pWnd->dwExStyle;
    case GWLP_WNDPROC:
        return (LONG_PTR)pWnd->lpfnWndProc;
    case GWLP_HINSTANCE:
        return (LONG_PTR)pWnd->hInstance;
    case GWLP_ID:
        return (LONG_PTR)pWnd->id;
    case GWLP_USERDATA:
        return pWnd->lUserData;
    case GWLP_HWNDPARENT: {
        Wnd* p = pWnd->pParent ? pWnd->pParent : pWnd->pOwner;
        return p ? (LONG_PTR)p->hwnd : 0;
    }
    }
    if (!ExtraRange(pWnd, nIndex, cb))
        return 0;
    if (cb == sizeof(LONG)) {
        LONG l;
        // Copied bytewise because a class may keep a value at any offset, aligned or not.
        memcpy(&l, &pWnd->extra[(size_t)nIndex], sizeof(l));
        return l;
    }
    LONG_PTR lp;
    memcpy(&lp, &pWnd->extra[(size_t)nIndex], sizeof(lp));
    return lp;
}

static LONG_PTR SetLong(HWND hWnd, int nIndex, LONG_PTR lNew, size_t cb)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return 0;
    // Read through GetLong first, so the old value is in the same form and width as a get would
    // return. For a bad index both calls fail and nothing is written.
    LONG_PTR lOld = GetLong(hWnd, nIndex, cb);
    switch (nIndex) {
    case GWL_STYLE:
        // Only stores the bits: no message is sent, nothing is redrawn and the client area stays.
        // A caller that changes the frame follows up with SetWindowPos and SWP_FRAMECHANGED.
        pWnd->dwStyle = (DWORD)lNew;
        return lOld;
    case GWL_EXSTYLE:
        pWnd->dwExStyle = (DWORD)lNew;
        return lOld;
    case GWLP_WNDPROC:
        // A window must have a procedure to receive its messages, so null is refused and the old
        // one stays.
        if (!lNew) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        pWnd->lpfnWndProc = (WNDPROC)lNew;
        return lOld;
    case GWLP_HINSTANCE:
        pWnd->hInstance = (HINSTANCE)lNew;
        return lOld;
    case GWLP_ID:
        pWnd->id = (UINT_PTR)lNew;
        return lOld;
    case GWLP_USERDATA:
        pWnd->lUserData = lNew;
        return lOld;
    // Sets the owner of a top-level window, rounded up to a top-level window as at creation; null
    // clears it. A child keeps its parent.
    case GWLP_HWNDPARENT:
        if (!pWnd->pParent)
            pWnd->pOwner = TopLevelOf(WndFromHandleQuiet((HWND)lNew));
        return lOld;
    }
    if (!ExtraRange(pWnd, nIndex, cb))
        return 0;
    if (cb == sizeof(LONG)) {
        LONG l = (LONG)lNew;
        memcpy(&pWnd->extra[(size_t)nIndex], &l, sizeof(l));
    } else {
        memcpy(&pWnd->extra[(size_t)nIndex], &lNew, sizeof(lNew));
    }
    return lOld;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex)
{
    // Narrowed to 32 bits, so on 64-bit builds pointer values such as the window procedure need
    // the Ptr variant.
    return (LONG)GetLong(hWnd, nIndex, sizeof(LONG));
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong)
{
    return (LONG)SetLong(hWnd, nIndex, dwNewLong, sizeof(LONG));
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex)
{
    return GetLong(hWnd, nIndex, sizeof(LONG_PTR));
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    return SetLong(hWnd, nIndex, dwNewLong, sizeof(LONG_PTR));
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0 || !WndFromHandle(hWnd))
        return 0;
    // Leaves a valid empty string if the handler writes nothing.
    lpString[0] = '\0';
    return (int)SendMessageA(hWnd, WM_GETTEXT, (WPARAM)nMaxCount, (LPARAM)lpString);
}

int WINAPI GetWindowTextLengthA(HWND hWnd)
{
    return WndFromHandle(hWnd) ? (int)SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0) : 0;
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString)
{
    if (!WndFromHandle(hWnd))
        return FALSE;
    return SendMessageA(hWnd, WM_SETTEXT, 0, (LPARAM)lpString) != 0;
}

// cchMax includes the terminator: "hello" with 4 copies "hel" and returns 3. Zero is turned away
// first because subtracting 1 from it would wrap to a huge size.
LRESULT CopyTextOut(const std::string& str, WPARAM cchMax, LPARAM lParam)
{
    char* psz = (char*)lParam;
    if (!psz || cchMax == 0)
        return 0;
    size_t cch = std::min(str.size(), (size_t)cchMax - 1);
    memcpy(psz, str.data(), cch);
    psz[cch] = '\0';
    return (LRESULT)cch;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd || !lpRect)
        return FALSE;
    *lpRect = ClientRectOf(pWnd);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd || !lpRect)
        return FALSE;
    *lpRect = pWnd->rcWindow;
    // A child's rectangle is kept relative to its parent's client area; a top-level window's is
    // already in screen coordinates.
    if (pWnd->pParent) {
        POINT pt = ClientOriginOnScreen(pWnd->pParent);
        OffsetRect(lpRect, pt.x, pt.y);
    }
    return TRUE;
}

static bool SameSize(const RECT& a, const RECT& b)
{
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// Gives the window its new rectangle, asks it for its client area again,
// redraws what changed and tells it of a new size or place.
static void Reposition(Wnd* pWnd, const RECT& rcNew, UINT uFlags)
{
    // The old rectangles are saved first: they go into WM_NCCALCSIZE and decide below which
    // messages are due. The caller must hold a BusyScope, because pWnd is used after messages that
    // may destroy it.
    HWND hwnd = pWnd->hwnd;
    RECT rcOld = pWnd->rcWindow, rcOldClient = pWnd->rcClient;
    bool fRedraw = !(uFlags & SWP_NOREDRAW) && (pWnd->dwStyle & WS_VISIBLE);
    if (fRedraw && pWnd->pParent && !EqualRect(&rcOld, &rcNew))
        InvalidateWindow(pWnd->pParent, &rcOld, true, true);
    // Set only after the parent was told to repaint the old place, and before CalcClientRect,
    // which reads it as the new window rectangle.
    pWnd->rcWindow = rcNew;
    WINDOWPOS pos = {hwnd, NULL, rcNew.left, rcNew.top, rcNew.right - rcNew.left, rcNew.bottom - rcNew.top, uFlags};
    CalcClientRect(pWnd, &rcOld, &pos);
    if (!IsWindow(hwnd))
        return;
    if (!pWnd->pParent)
        ResizeSurface(pWnd);
    if (fRedraw) {
        InvalidateFrame(pWnd);
        InvalidateWindow(pWnd, NULL, true, true);
    }
    // The client size is compared too: a frame change can alter it while the outer size stays the
    // same.
    if (!SameSize(rcOld, rcNew) || !SameSize(rcOldClient, pWnd->rcClient)) {
        RECT rcClient = ClientRectOf(pWnd);
        SendTo(pWnd, WM_SIZE, 0, MAKELPARAM(rcClient.right, rcClient.bottom));
    }
    // Likewise a new frame can shift the client origin without moving the window, and WM_MOVE
    // reports the client origin.
    bool fMoved = rcOld.left != rcNew.left || rcOld.top != rcNew.top || rcOldClient.left != pWnd->rcClient.left ||
                  rcOldClient.top != pWnd->rcClient.top;
    if (fMoved && IsWindow(hwnd)) {
        POINT pt = ClientOriginInParent(pWnd);
        SendTo(pWnd, WM_MOVE, 0, MAKELPARAM(pt.x, pt.y));
    }
    if (fMoved && IsWindow(hwnd) && !pWnd->pParent)
        CloseDropListsOf(pWnd);
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    (void)hWndInsertAfter;  // z-order changes are not supported; siblings keep creation order
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    BusyScope busy;
    RECT rcOld = pWnd->rcWindow;
    RECT rcNew = rcOld;
    // Moves before sizing, because the new right and bottom are measured from the moved corner:
    // {10, 10, 110, 60} moved to (30, 20) with size 50 x 40 becomes {30, 20, 80, 60}.
    if (!(uFlags & SWP_NOMOVE))
        OffsetRect(&rcNew, X - rcOld.left, Y - rcOld.top);
    if (!(uFlags & SWP_NOSIZE)) {
        rcNew.right = rcNew.left + std::max(cx, 0);
        rcNew.bottom = rcNew.top + std::max(cy, 0);
    }
    // With SWP_FRAMECHANGED the client area is asked for again even when the rectangle is the
    // same.
    bool fChanged = !EqualRect(&rcOld, &rcNew) || (uFlags & SWP_FRAMECHANGED);
    if (fChanged)
        Reposition(pWnd, rcNew, uFlags);
    if (fChanged && IsWindow(hWnd) && !pWnd->pParent)
        SyncDisplayWindow(pWnd);
    // Showing comes after the move, so the window appears at its new place; if both flags are
    // given, showing wins.
    if (IsWindow(hWnd) && (uFlags & SWP_SHOWWINDOW))
        ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (IsWindow(hWnd) && (uFlags & SWP_HIDEWINDOW))
        ShowWindow(hWnd, SW_HIDE);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    return SetWindowPos(hWnd, NULL, X, Y, nWidth, nHeight,
                        SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    BusyScope busy;
    bool fWasVisible = (pWnd->dwStyle & WS_VISIBLE) != 0;
    bool fShow = nCmdShow != SW_HIDE;
    if (fShow == fWasVisible)
        return fWasVisible;
    // Sent while the visible bit still has its old value, and the handler may destroy the window,
    // hence the check after it.
    SendTo(pWnd, WM_SHOWWINDOW, fShow, 0);
    if (!IsWindow(hWnd))
        return fWasVisible;
    if (fShow) {
        // The bit is set before the display and the invalidation calls, so they act on a visible
        // window.
        pWnd->dwStyle |= WS_VISIBLE;
        if (!pWnd->pParent)
            SyncDisplayWindow(pWnd);
        InvalidateFrame(pWnd);
        InvalidateWindow(pWnd, NULL, true, true);
        // Showing a top-level window activates it, which brings the focus in.
        bool fActivate = !pWnd->pParent && nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE;
        Wnd* pFocus = WndFromHandleQuiet(FocusHandle());
        // Focus already inside the window stays where it is, for instance on a control chosen by a
        // WM_SHOWWINDOW handler.
        if (fActivate && !IsDescendant(pWnd, pFocus))
            SetFocus(hWnd);
    } else {
        pWnd->dwStyle &= ~WS_VISIBLE;
        if (!pWnd->pParent)
            SyncDisplayWindow(pWnd);
        // A hidden child uncovers part of its parent, which must repaint; a hidden top-level
        // window gives up the focus if it or a descendant held it.
        if (pWnd->pParent) {
            RECT rc = pWnd->rcWindow;
            InvalidateWindow(pWnd->pParent, &rc, true, true);
        } else if (IsDescendant(pWnd, WndFromHandleQuiet(FocusHandle()))) {
            SetFocus(NULL);
        }
    }
    return fWasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hWnd)
{
    Wnd* pWnd = WndFromHandleQuiet(hWnd);
    if (!pWnd)
        return FALSE;
    // A single hidden ancestor hides the window, whatever its own bit says. Owners do not count.
    for (; pWnd; pWnd = pWnd->pParent)
        if (!(pWnd->dwStyle & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

// Returns whether the window was disabled before. WM_ENABLE is sent only on a real change, so
// repeated calls are silent.
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    BusyScope busy;
    bool fWasDisabled = (pWnd->dwStyle & WS_DISABLED) != 0;
    if (bEnable && fWasDisabled) {
        pWnd->dwStyle &= ~WS_DISABLED;
        SendTo(pWnd, WM_ENABLE, TRUE, 0);
    } else if (!bEnable && !fWasDisabled) {
        // The bit is set before the focus is dropped, so code run by that change already sees a
        // disabled window.
        pWnd->dwStyle |= WS_DISABLED;
        // The focus does not move elsewhere: it becomes NULL.
        ForgetFocusAndCapture(pWnd);
        if (IsWindow(hWnd))
            SendTo(pWnd, WM_ENABLE, FALSE, 0);
    }
    return fWasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd)
{
    Wnd* pWnd = WndFromHandleQuiet(hWnd);
    // Looks at the window's own bit alone; a disabled parent does not count.
    return pWnd && !(pWnd->dwStyle & WS_DISABLED);
}

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    // A null window stands for the screen, whose origin is (0, 0). From a client area at (100, 50)
    // to the screen, each point moves by (100, 50).
    POINT ptFrom = {0, 0}, ptTo = {0, 0};
    if (hWndFrom) {
        Wnd* p = WndFromHandle(hWndFrom);
        if (!p)
            return 0;
        ptFrom = ClientOriginOnScreen(p);
    }
    if (hWndTo) {
        Wnd* p = WndFromHandle(hWndTo);
        if (!p)
            return 0;
        ptTo = ClientOriginOnScreen(p);
    }
    int dx = ptFrom.x - ptTo.x, dy = ptFrom.y - ptTo.y;
    for (UINT i = 0; lpPoints && i < cPoints; i++) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // Two windows with the same origin give a result of 0, just like a failure; the cleared last
    // error lets the caller tell them apart.
    SetLastError(0);
    // The horizontal shift is in the low word and the vertical one in the high word, each cut to
    // 16 bits; the points themselves moved by the full amounts.
    return MAKELONG((WORD)(SHORT)dx, (WORD)(SHORT)dy);
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    Wnd* p = WndFromHandle(hWnd);
    if (!p || !lpPoint)
        return FALSE;
    POINT pt = ClientOriginOnScreen(p);
    lpPoint->x += pt.x;
    lpPoint->y += pt.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    Wnd* p = WndFromHandle(hWnd);
    if (!p || !lpPoint)
        return FALSE;
    POINT pt = ClientOriginOnScreen(p);
    lpPoint->x -= pt.x;
    lpPoint->y -= pt.y;
    return TRUE;
}

// Hidden and disabled children count too, as documented.
HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point)
{
    Wnd* pParent = WndFromHandle(hWndParent);
    if (!pParent)
        return NULL;
    RECT rcClient = ClientRectOf(pParent);
    if (!PtInRect(&rcClient, Point))
        return NULL;
    // Looks at direct children only. Where children overlap, the one created first wins, as it is
    // first in z-order.
    for (Wnd* pChild : pParent->children)
        if (PtInRect(&pChild->rcWindow, Point))
            return pChild->hwnd;
    return hWndParent;
}

// Turns a client rectangle into the window rectangle around it; FrameInterior is the reverse and
// depends on these numbers. With WS_CAPTION and WS_THICKFRAME, {0, 0, 100, 50} becomes {-4, -27,
// 104, 54}: 4 on each side and 23 more on top.
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
        return FALSE;
    int cBorder = 0;
    // The first match sets the border, so styles do not add up; a thick frame gives 4 in either
    // branch. The client edge is then added on top of it.
    if ((dwExStyle & WS_EX_DLGMODALFRAME) || (dwStyle & WS_DLGFRAME))
        cBorder = (dwStyle & WS_THICKFRAME) ? 4 : GetSystemMetrics(SM_CXDLGFRAME);
    else if (dwStyle & WS_THICKFRAME)
        cBorder = 4;
    else if (dwStyle & WS_BORDER)
        cBorder = GetSystemMetrics(SM_CXBORDER);
    if (dwExStyle & WS_EX_CLIENTEDGE)
        cBorder += GetSystemMetrics(SM_CXEDGE);
    InflateRect(lpRect, cBorder, cBorder);
    // WS_CAPTION is two bits, one of them WS_BORDER, so both must be set; a plain test would give
    // every bordered window a caption.
    if ((dwStyle & WS_CAPTION) == WS_CAPTION)
        lpRect->top -= GetSystemMetrics(SM_CYCAPTION);
    if (bMenu)
        lpRect->top -= 20;
    return TRUE;
}
