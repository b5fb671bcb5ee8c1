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

// The deepest visible child under pt (client coordinates of pWnd). Children
// painted later lie on top, so they are tried first; a disabled child takes
// no mouse input and leaves it to its parent.
Wnd* WindowUnder(Wnd* pWnd, POINT pt)
{
    for (auto it = pWnd->children.rbegin(); it != pWnd->children.rend(); ++it) {
        Wnd* pChild = *it;
        if (!(pChild->dwStyle & WS_VISIBLE) || !Contains(pChild->rcWindow, pt))
            continue;
        if (pChild->dwStyle & WS_DISABLED)
            return pWnd;
        POINT ptOrigin = ClientOriginInParent(pChild);
        POINT ptChild = {pt.x - ptOrigin.x, pt.y - ptOrigin.y};
        RECT rcClient = ClientRectOf(pChild);
        if (!Contains(rcClient, ptChild))
            return pChild;  // on its border: still the child's
        return WindowUnder(pChild, ptChild);
    }
    return pWnd;
}

LPARAM PointParam(int x, int y)
{
    return (LPARAM)(DWORD)MAKELONG((WORD)(SHORT)x, (WORD)(SHORT)y);
}

UINT MouseMessage(const LayerDisplayEvent& ev, Wnd* pTarget)
{
    bool fDown = ev.type == LAYER_EVENT_BUTTONDOWN;
    bool fDouble = fDown && ev.clicks >= 2 && ev.clicks % 2 == 0 && (pTarget->pClass->style & CS_DBLCLKS);
    switch (ev.button) {
    case MK_RBUTTON:
        return fDown ? (fDouble ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    case MK_MBUTTON:
        return fDown ? (fDouble ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    default:
        return fDown ? (fDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    }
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
    Wnd* pTarget = WndFromHandleQuiet(GetCapture());
    if (!pTarget)
        pTarget = WindowUnder(pTop, POINT{ev.x, ev.y});
    POINT ptOrigin = ClientOriginInSurface(pTarget);
    if (TopLevelOf(pTarget) != pTop) {
        // Captured by a window of another top-level window.
        POINT ptOther = ClientOriginInParent(TopLevelOf(pTarget));
        ptOrigin.x += ptOther.x - ptTop.x;
        ptOrigin.y += ptOther.y - ptTop.y;
    }
    LPARAM lParam = PointParam(ev.x - ptOrigin.x, ev.y - ptOrigin.y);
    UINT msg = ev.type == LAYER_EVENT_MOUSEMOVE ? (UINT)WM_MOUSEMOVE : MouseMessage(ev, pTarget);
    // The pointer's shape is the choice of the window it is over.
    if (!GetCapture())
        SendTo(pTarget, WM_SETCURSOR, (WPARAM)pTarget->hwnd, MAKELPARAM(HTCLIENT, msg));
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
    default:
        break;
    }
}
