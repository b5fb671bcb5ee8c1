// Events of the display become the input messages Windows posts: the mouse
// to the window under the pointer (or the capture), in its client
// coordinates; keys and typed characters to the focus.
#include "dialog.h"

#include <layer/display.h>

namespace {

bool Contains(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// The deepest visible window under pt (screen coordinates) below pWnd, and
// what WM_NCHITTEST says of the point there. Children painted later lie on
// top, so they are tried first; one that answers HTTRANSPARENT leaves the
// point to those below it, and a disabled child takes no mouse input and
// leaves it to its parent.
Wnd* WindowUnder(Wnd* pWnd, POINT pt, LRESULT* pHit)
{
    POINT ptClient = pt;
    ScreenToClient(pWnd->hwnd, &ptClient);
    for (auto it = pWnd->children.rbegin(); it != pWnd->children.rend(); ++it) {
        Wnd* pChild = *it;
        if (!(pChild->dwStyle & WS_VISIBLE) || !Contains(pChild->rcWindow, ptClient))
            continue;
        if (pChild->dwStyle & WS_DISABLED)
            break;
        LRESULT hit = SendTo(pChild, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        if (hit == HTTRANSPARENT)
            continue;
        if (hit != HTCLIENT) {
            *pHit = hit;
            return pChild;
        }
        return WindowUnder(pChild, pt, pHit);
    }
    *pHit = HTCLIENT;
    return pWnd;
}

LPARAM PointParam(int x, int y)
{
    return (LPARAM)(DWORD)MAKELONG((WORD)(SHORT)x, (WORD)(SHORT)y);
}

// Over the frame the message is the non-client one, which reports double
// clicks whatever the class.
UINT MouseMessage(const LayerDisplayEvent& ev, Wnd* pTarget, bool fClient)
{
    if (ev.type == LAYER_EVENT_MOUSEMOVE)
        return fClient ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    bool fDown = ev.type == LAYER_EVENT_BUTTONDOWN;
    bool fDouble = fDown && ev.clicks >= 2 && ev.clicks % 2 == 0 && (!fClient || (pTarget->pClass->style & CS_DBLCLKS));
    UINT msg;
    switch (ev.button) {
    case MK_RBUTTON:
        msg = fDown ? (fDouble ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        break;
    case MK_MBUTTON:
        msg = fDown ? (fDouble ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
        break;
    default:
        msg = fDown ? (fDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        break;
    }
    // WM_NCLBUTTONDOWN..WM_NCMBUTTONDBLCLK lie as far below their client
    // counterparts.
    return fClient ? msg : msg - (WM_LBUTTONDOWN - WM_NCLBUTTONDOWN);
}

void PostMouse(const LayerDisplayEvent& ev, Wnd* pTop)
{
    POINT ptTop = ClientOriginInParent(pTop);
    POINT ptScreen = {ev.x + ptTop.x, ev.y + ptTop.y};
    bool fAlt = GetKeyState(VK_MENU) < 0;
    if (ev.type == LAYER_EVENT_WHEEL) {
        // The wheel goes to the focus, with the point on the screen.
        HWND hwndFocus = GetFocus();
        HWND hwnd = hwndFocus ? hwndFocus : pTop->hwnd;
        WPARAM wParam = MAKEWPARAM((WORD)ev.keyState, (WORD)(SHORT)ev.wheelDelta);
        PostInputMessage(hwnd, WM_MOUSEWHEEL, wParam, PointParam(ptScreen.x, ptScreen.y), ev.keyState, fAlt, ptScreen);
        return;
    }
    LRESULT hit = HTCLIENT;
    Wnd* pTarget = WndFromHandleQuiet(GetCapture());
    if (!pTarget)
        pTarget = WindowUnder(pTop, ptScreen, &hit);
    bool fClient = hit == HTCLIENT;
    UINT msg = MouseMessage(ev, pTarget, fClient);
    // The pointer's shape is the choice of the window it is over.
    if (!GetCapture())
        SendTo(pTarget, WM_SETCURSOR, (WPARAM)pTarget->hwnd, MAKELPARAM((WORD)(SHORT)hit, msg));
    if (!fClient) {
        PostInputMessage(pTarget->hwnd, msg, (WPARAM)hit, PointParam(ptScreen.x, ptScreen.y), ev.keyState, fAlt,
                         ptScreen);
        return;
    }
    POINT ptOrigin = ClientOriginInSurface(pTarget);
    if (TopLevelOf(pTarget) != pTop) {
        // Captured by a window of another top-level window.
        POINT ptOther = ClientOriginInParent(TopLevelOf(pTarget));
        ptOrigin.x += ptOther.x - ptTop.x;
        ptOrigin.y += ptOther.y - ptTop.y;
    }
    LPARAM lParam = PointParam(ev.x - ptOrigin.x, ev.y - ptOrigin.y);
    PostInputMessage(pTarget->hwnd, msg, ev.keyState, lParam, ev.keyState, fAlt, ptScreen);
}

UINT MkStateOf(UINT modifiers)
{
    UINT mk = 0;
    if (modifiers & LAYER_MOD_SHIFT)
        mk |= MK_SHIFT;
    if (modifiers & LAYER_MOD_CONTROL)
        mk |= MK_CONTROL;
    if (GetKeyState(VK_LBUTTON) < 0)
        mk |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        mk |= MK_RBUTTON;
    return mk;
}

void PostKey(const LayerDisplayEvent& ev, Wnd* pTop)
{
    bool fAlt = (ev.modifiers & LAYER_MOD_ALT) != 0;
    bool fControl = (ev.modifiers & LAYER_MOD_CONTROL) != 0;
    bool fDown = ev.type == LAYER_EVENT_KEYDOWN;
    // Alt chords (not with Ctrl, which is AltGr), the Alt key itself and F10
    // are system keys; with no focus every key goes to the active window as one.
    HWND hwndFocus = GetFocus();
    bool fSystem = (fAlt && !fControl) || (ev.vk == VK_MENU && !fControl) || ev.vk == VK_F10 || !hwndFocus;
    HWND hwnd = hwndFocus ? hwndFocus : pTop->hwnd;
    UINT msg = fSystem ? (fDown ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (fDown ? WM_KEYDOWN : WM_KEYUP);
    // The Alt key's own release already has Alt up.
    bool fAltState = ev.vk == VK_MENU ? fDown : fAlt;
    POINT pt = {0, 0};
    PostInputMessage(hwnd, msg, ev.vk, LayerKeyEventLParam(&ev), MkStateOf(ev.modifiers), fAltState, pt);
}

void PostText(const LayerDisplayEvent& ev)
{
    HWND hwndFocus = GetFocus();
    if (!hwndFocus)
        return;
    POINT pt = {0, 0};
    for (int i = 0; i < ev.cchText && ev.text[i]; i++)
        PostInputMessage(hwndFocus, WM_CHAR, (BYTE)ev.text[i], 1, MkStateOf(ev.modifiers),
                         (ev.modifiers & LAYER_MOD_ALT) != 0, pt);
}

// The desktop moved its keyboard focus away: the focus leaves the window, to
// come back where it was.
void OnFocusOut(Wnd* pTop)
{
    Wnd* pFocus = WndFromHandleQuiet(GetFocus());
    if (!pFocus || TopLevelOf(pFocus) != pTop)
        return;
    if (IsDialogWindow(pTop) && pFocus != pTop)
        DialogInfoOf(pTop)->hwndFocusSave = pFocus->hwnd;
    SendTo(pTop, WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(NULL);
}

// A dialog gives the focus on to the control that had it.
void OnFocusIn(Wnd* pTop)
{
    Wnd* pFocus = WndFromHandleQuiet(GetFocus());
    if (pFocus && TopLevelOf(pFocus) == pTop)
        return;
    SendTo(pTop, WM_ACTIVATE, WA_ACTIVE, 0);
    if (IsWindow(pTop->hwnd) && !(pTop->dwStyle & WS_DISABLED))
        SetFocus(pTop->hwnd);
}

// The desktop moved the window (the user dragged it): USER's rectangles
// follow, with WM_MOVE, as after a move by the user on Windows.
void OnDesktopMove(Wnd* pTop, POINT ptClient)
{
    POINT ptNow = ClientOriginInParent(pTop);
    int dx = ptClient.x - ptNow.x, dy = ptClient.y - ptNow.y;
    if (dx || dy)
        SetWindowPos(pTop->hwnd, NULL, pTop->rcWindow.left + dx, pTop->rcWindow.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void PostDisplayEvent(const LayerDisplayEvent& ev)
{
    Wnd* pTop = WndFromHandleQuiet((HWND)ev.pvUser);
    if (!pTop || pTop->pParent || pTop->fDestroying)
        return;
    switch (ev.type) {
    case LAYER_EVENT_MOUSEMOVE:
    case LAYER_EVENT_BUTTONDOWN:
    case LAYER_EVENT_BUTTONUP:
    case LAYER_EVENT_WHEEL:
        PostMouse(ev, pTop);
        break;
    case LAYER_EVENT_KEYDOWN:
    case LAYER_EVENT_KEYUP:
        PostKey(ev, pTop);
        break;
    case LAYER_EVENT_TEXT:
        PostText(ev);
        break;
    case LAYER_EVENT_CLOSE:
        PostMessageA(pTop->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case LAYER_EVENT_FOCUSIN:
        OnFocusIn(pTop);
        break;
    case LAYER_EVENT_FOCUSOUT:
        OnFocusOut(pTop);
        break;
    case LAYER_EVENT_EXPOSE:
        pTop->surface.rcDirty = RECT{0, 0, pTop->surface.cx, pTop->surface.cy};
        break;
    case LAYER_EVENT_MOVE:
        OnDesktopMove(pTop, POINT{ev.x, ev.y});
        break;
    default:
        break;
    }
}
