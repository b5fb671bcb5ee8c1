// Sending, posting and retrieving messages. Posted messages wait in one
// queue (the layer runs one GUI thread); WM_QUIT, WM_PAINT and WM_TIMER are
// made up when the queue is empty, in that order, as on Windows. Waiting
// blocks on the display driver until input comes or the next timer is due.
#include "internal.h"

#include <layer/display.h>
#include <layer/user_display.h>

#include <deque>

namespace {

// An input message carries the modifier and button state of its moment.
struct QueuedMsg {
    MSG msg;
    bool fInput;
    UINT mkState;
    bool fAlt;
};

std::deque<QueuedMsg> s_queue;
bool s_fQuit = false;
int s_nQuitCode = 0;
BYTE s_keyState[256];
DWORD s_dwLastPos = 0;
LONG s_lLastTime = 0;
LAYERIDLEPROC s_pfnIdle = nullptr;
void* s_pvIdle = nullptr;

void SetKeyDown(int vk, bool fDown)
{
    BYTE& b = s_keyState[vk & 0xFF];
    if (fDown && !(b & 0x80))
        b ^= 0x01;
    b = fDown ? (BYTE)(b | 0x80) : (BYTE)(b & ~0x80);
}

void TakeInputState(const QueuedMsg& q)
{
    if (!q.fInput)
        return;
    SetKeyDown(VK_SHIFT, (q.mkState & MK_SHIFT) != 0);
    SetKeyDown(VK_CONTROL, (q.mkState & MK_CONTROL) != 0);
    SetKeyDown(VK_MENU, q.fAlt);
    SetKeyDown(VK_LBUTTON, (q.mkState & MK_LBUTTON) != 0);
    SetKeyDown(VK_RBUTTON, (q.mkState & MK_RBUTTON) != 0);
}

bool Matches(const MSG& msg, HWND hWnd, UINT wMin, UINT wMax)
{
    if (hWnd) {
        Wnd* pFilter = WndFromHandleQuiet(hWnd);
        Wnd* pWnd = WndFromHandleQuiet(msg.hwnd);
        if (!pFilter || !IsDescendant(pFilter, pWnd))
            return false;
    }
    if (wMin == 0 && wMax == 0)
        return true;
    return msg.message >= wMin && msg.message <= wMax;
}

// GetKeyState follows the key messages the thread has taken from its queue.
void TrackKeyState(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
        msg.message != WM_SYSKEYUP)
        return;
    BYTE& b = s_keyState[msg.wParam & 0xFF];
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        if (!(b & 0x80))
            b ^= 0x01;
        b |= 0x80;
    } else {
        b &= (BYTE)~0x80;
    }
}

bool TakeQueued(LPMSG lpMsg, HWND hWnd, UINT wMin, UINT wMax, bool fRemove)
{
    for (auto it = s_queue.begin(); it != s_queue.end(); ++it) {
        if (!Matches(it->msg, hWnd, wMin, wMax))
            continue;
        *lpMsg = it->msg;
        if (fRemove) {
            QueuedMsg q = *it;
            s_queue.erase(it);
            TakeInputState(q);
            // The key's own state follows after the modifiers of its moment.
            TrackKeyState(*lpMsg);
            s_dwLastPos = (DWORD)MAKELONG((WORD)(SHORT)lpMsg->pt.x, (WORD)(SHORT)lpMsg->pt.y);
            s_lLastTime = (LONG)lpMsg->time;
        }
        return true;
    }
    return false;
}

// Finds the next message without waiting; false when there is none. Input
// waiting at the display comes after posted messages and before WM_QUIT,
// WM_PAINT and WM_TIMER, one event at a time: its target (the focus, the
// window under the pointer) is the one of the moment it is taken, after
// everything before it was handled.
bool TakeMessage(LPMSG lpMsg, HWND hWnd, UINT wMin, UINT wMax, bool fRemove)
{
    if (TakeQueued(lpMsg, hWnd, wMin, wMax, fRemove))
        return true;
    if (const LayerDisplayDriver* pDriver = LayerDisplayCurrent()) {
        LayerDisplayEvent ev;
        while (pDriver->waitEvent(&ev, 0)) {
            PostDisplayEvent(ev);
            if (TakeQueued(lpMsg, hWnd, wMin, wMax, fRemove))
                return true;
        }
    }
    if (s_fQuit && (hWnd == NULL) && ((wMin == 0 && wMax == 0) || (wMin <= WM_QUIT && WM_QUIT <= wMax))) {
        memset(lpMsg, 0, sizeof(*lpMsg));
        lpMsg->message = WM_QUIT;
        lpMsg->wParam = (WPARAM)s_nQuitCode;
        lpMsg->time = GetTickCount();
        if (fRemove)
            s_fQuit = false;
        return true;
    }
    if ((wMin == 0 && wMax == 0) || (wMin <= WM_PAINT && WM_PAINT <= wMax)) {
        Wnd* pRoot = WndFromHandleQuiet(hWnd);
        Wnd* pPaint = nullptr;
        if (pRoot) {
            pPaint = FindWindowToPaint(pRoot);
        } else {
            for (Wnd* pTop : TopLevelWindows())
                if ((pPaint = FindWindowToPaint(pTop)) != nullptr)
                    break;
        }
        // WM_PAINT stays due until the window validates its update region.
        if (pPaint) {
            memset(lpMsg, 0, sizeof(*lpMsg));
            lpMsg->hwnd = pPaint->hwnd;
            lpMsg->message = WM_PAINT;
            lpMsg->time = GetTickCount();
            return true;
        }
    }
    if ((wMin == 0 && wMax == 0) || (wMin <= WM_TIMER && WM_TIMER <= wMax)) {
        if (fRemove ? TakeDueTimer(lpMsg, hWnd) : false)
            return true;
    }
    return false;
}

void Enqueue(const MSG& msg, bool fInput, UINT mkState, bool fAlt)
{
    s_queue.push_back(QueuedMsg{msg, fInput, mkState, fAlt});
}

// The character of a key comes next, before any input that followed the key.
void PostCharacter(const MSG* pKey, UINT message, UINT ch)
{
    MSG msg = *pKey;
    msg.message = message;
    msg.wParam = ch;
    s_queue.push_front(QueuedMsg{msg, false, 0, false});
}

}  // namespace

void LayerSetIdleProc(LAYERIDLEPROC pfnIdle, void* pvContext)
{
    s_pfnIdle = pfnIdle;
    s_pvIdle = pvContext;
}

void PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT mkState, bool fAlt, POINT ptScreen)
{
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = ptScreen;
    Enqueue(msg, true, mkState, fAlt);
}

WaitResult WaitForMessage(LPMSG lpMsg, HWND hWnd, UINT wMin, UINT wMax)
{
    for (;;) {
        if (TakeMessage(lpMsg, hWnd, wMin, wMax, true))
            return lpMsg->message == WM_QUIT ? WaitResult::Quit : WaitResult::Message;
        // Every paint of this round is done: show it before sleeping.
        PresentSurfaces();
        if (s_pfnIdle) {
            size_t cBefore = s_queue.size();
            s_pfnIdle(s_pvIdle);
            if (s_queue.size() != cBefore || s_fQuit)
                continue;
        }
        // Without a display no input can come, and a loop waiting only on
        // timers would never end: the wait ends instead.
        const LayerDisplayDriver* pDriver = HaveDisplay() ? LayerDisplayCurrent() : nullptr;
        if (!pDriver)
            return WaitResult::Exhausted;
        int msTimeout = MillisecondsToNextTimer();
        DWORD dwStart = GetTickCount();
        LayerDisplayEvent ev;
        if (pDriver->waitEvent(&ev, msTimeout)) {
            PostDisplayEvent(ev);
            continue;
        }
        // A driver that gives up before the time asked (the headless one,
        // once its events are used) has nothing more to give.
        if (msTimeout < 0 || (LONG)(GetTickCount() - dwStart) < msTimeout)
            return WaitResult::Exhausted;
    }
}

LRESULT SendTo(Wnd* pWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!pWnd || pWnd->fDead || !pWnd->lpfnWndProc)
        return 0;
    BusyScope busy;
    return pWnd->lpfnWndProc(pWnd->hwnd, msg, wParam, lParam);
}

void NotifyParent(HWND hwnd, UINT code)
{
    Wnd* pWnd = WndFromHandleQuiet(hwnd);
    if (!pWnd || !pWnd->pParent)
        return;
    SendTo(pWnd->pParent, WM_COMMAND, MAKEWPARAM((WORD)pWnd->id, (WORD)code), (LPARAM)hwnd);
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* pWnd = WndFromHandle(hWnd);
    return pWnd ? SendTo(pWnd, Msg, wParam, lParam) : 0;
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!lpPrevWndFunc)
        return 0;
    BusyScope busy;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd && !WndFromHandle(hWnd))
        return FALSE;
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = hWnd;
    msg.message = Msg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    Enqueue(msg, false, 0, false);
    return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode)
{
    s_fQuit = true;
    s_nQuitCode = nExitCode;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (TakeMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0))
        return TRUE;
    // A thread that finds nothing to do shows what it drew.
    PresentSurfaces();
    return FALSE;
}

// When no input can ever arrive (no display, or the headless one with
// nothing left to give), an empty queue reads as WM_QUIT instead of
// blocking forever: the caller's loop ends.
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd && !WndFromHandle(hWnd))
        return -1;
    if (WaitForMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax) == WaitResult::Exhausted) {
        memset(lpMsg, 0, sizeof(*lpMsg));
        lpMsg->message = WM_QUIT;
        lpMsg->time = GetTickCount();
    }
    return lpMsg->message != WM_QUIT;
}

DWORD WINAPI GetMessagePos(void)
{
    return s_dwLastPos;
}

LONG WINAPI GetMessageTime(void)
{
    return s_lLastTime;
}

LRESULT WINAPI DispatchMessageA(CONST MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        BusyScope busy;
        ((TIMERPROC)lpMsg->lParam)(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, (DWORD)GetTickCount());
        return 0;
    }
    Wnd* pWnd = WndFromHandle(lpMsg->hwnd);
    return pWnd ? SendTo(pWnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam) : 0;
}

// Printable characters come from the display driver as text; what is
// derived here is what keys alone produce: Backspace, Tab, Enter, Escape,
// Ctrl+letter, and Alt+letter as WM_SYSCHAR.
BOOL WINAPI TranslateMessage(CONST MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    UINT vk = (UINT)lpMsg->wParam;
    bool fShift = GetKeyState(VK_SHIFT) < 0;
    bool fControl = GetKeyState(VK_CONTROL) < 0;
    bool fLetter = vk >= 'A' && vk <= 'Z';
    bool fDigit = vk >= '0' && vk <= '9';
    if (lpMsg->message == WM_SYSKEYDOWN) {
        if (!fLetter && !fDigit)
            return FALSE;
        UINT ch = fLetter && !fShift ? vk - 'A' + 'a' : vk;
        PostCharacter(lpMsg, WM_SYSCHAR, ch);
        return TRUE;
    }
    UINT ch = 0;
    switch (vk) {
    case VK_BACK:
        ch = 8;
        break;
    case VK_TAB:
        ch = 9;
        break;
    case VK_RETURN:
        ch = 13;
        break;
    case VK_ESCAPE:
        ch = 27;
        break;
    default:
        // Ctrl with Alt is AltGr, which makes no control characters.
        if (fControl && fLetter && GetKeyState(VK_MENU) >= 0)
            ch = vk - 'A' + 1;
    }
    if (!ch)
        return FALSE;
    PostCharacter(lpMsg, WM_CHAR, ch);
    return TRUE;
}

short WINAPI GetKeyState(int nVirtKey)
{
    BYTE b = s_keyState[nVirtKey & 0xFF];
    return (short)(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

BOOL WINAPI MessageBeep(UINT uType)
{
    (void)uType;
    return TRUE;
}
