// Keyboard focus, the active window and mouse capture. All are kept as
// handles, so a destroyed window never lingers in them.
#include "internal.h"

#include <layer/display.h>

namespace {

HWND s_hwndFocus = NULL;
HWND s_hwndActive = NULL;
HWND s_hwndCapture = NULL;

// The display brings the desktop's mouse to the capture, even from outside
// every window of the program (a click that closes a dropped list).
void TellDisplayCapture()
{
    const LayerDisplayDriver* pDriver = LayerDisplayCurrent();
    if (!pDriver)
        return;
    Wnd* pCapture = WndFromHandleQuiet(s_hwndCapture);
    pDriver->setCapture(pCapture ? TopLevelOf(pCapture)->pDisplay : nullptr);
}

}  // namespace

HWND FocusHandle()
{
    if (s_hwndFocus && !IsWindow(s_hwndFocus))
        s_hwndFocus = NULL;
    return s_hwndFocus;
}

HWND WINAPI GetFocus(void)
{
    return FocusHandle();
}

HWND WINAPI GetActiveWindow(void)
{
    if (s_hwndActive && !IsWindow(s_hwndActive))
        s_hwndActive = NULL;
    return s_hwndActive;
}

HWND WINAPI SetFocus(HWND hWnd)
{
    HWND hwndOld = FocusHandle();
    if (!hWnd) {
        s_hwndFocus = NULL;
        if (hwndOld)
            SendMessageA(hwndOld, WM_KILLFOCUS, 0, 0);
        return hwndOld;
    }
    Wnd* pWnd = WndFromHandle(hWnd);
    if (!pWnd)
        return NULL;
    // A disabled window takes no input, so it takes no focus either.
    for (Wnd* p = pWnd; p; p = p->pParent)
        if (p->dwStyle & WS_DISABLED)
            return NULL;
    if (hWnd == hwndOld)
        return hwndOld;
    BusyScope busy;
    if (hwndOld)
        SendMessageA(hwndOld, WM_KILLFOCUS, (WPARAM)hWnd, 0);
    if (!IsWindow(hWnd))
        return hwndOld;
    s_hwndFocus = hWnd;
    s_hwndActive = TopLevelOf(pWnd)->hwnd;
    SendMessageA(hWnd, WM_SETFOCUS, (WPARAM)hwndOld, 0);
    return hwndOld;
}

void ForgetFocusAndCapture(Wnd* pWnd)
{
    HWND hwndFocus = FocusHandle();
    if (hwndFocus && IsDescendant(pWnd, WndFromHandleQuiet(hwndFocus))) {
        s_hwndFocus = NULL;
        SendMessageA(hwndFocus, WM_KILLFOCUS, 0, 0);
    }
    if (s_hwndCapture && IsDescendant(pWnd, WndFromHandleQuiet(s_hwndCapture))) {
        HWND hwndCapture = s_hwndCapture;
        s_hwndCapture = NULL;
        TellDisplayCapture();
        SendMessageA(hwndCapture, WM_CAPTURECHANGED, 0, 0);
    }
    if (pWnd->fDestroying && s_hwndActive == pWnd->hwnd)
        s_hwndActive = NULL;
}

HWND WINAPI SetCapture(HWND hWnd)
{
    HWND hwndOld = GetCapture();
    if (!WndFromHandle(hWnd) || hWnd == hwndOld)
        return hwndOld;
    s_hwndCapture = hWnd;
    TellDisplayCapture();
    if (hwndOld)
        SendMessageA(hwndOld, WM_CAPTURECHANGED, 0, (LPARAM)hWnd);
    return hwndOld;
}

HWND WINAPI GetCapture(void)
{
    if (s_hwndCapture && !IsWindow(s_hwndCapture))
        s_hwndCapture = NULL;
    return s_hwndCapture;
}

BOOL WINAPI ReleaseCapture(void)
{
    HWND hwndOld = GetCapture();
    s_hwndCapture = NULL;
    if (hwndOld) {
        TellDisplayCapture();
        SendMessageA(hwndOld, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}
