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
        // The search sends WM_NCPAINT, whose handlers may destroy windows.
        BusyScope busy;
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

namespace {

// The character a key makes on Windows' keyboard layouts, where the
// desktop's text input carries none: Backspace 8, Tab 9, Enter 13, Escape
// 27; with Ctrl a letter gives 1..26, [ \ ] give 27..29, Backspace 0x7F,
// Enter 10 and Escape 27; with Alt the letter, digit or space itself.
// Ctrl with Alt is AltGr, whose characters come as text. -1 for none.
int KeyChar(UINT vk, bool fShift, bool fControl, bool fAlt)
{
    bool fLetter = vk >= 'A' && vk <= 'Z';
    if (fControl && fAlt)
        return -1;
    if (fAlt) {
        if (fLetter)
            return int(fShift ? vk : vk - 'A' + 'a');
        if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
            return int(vk);
        return -1;
    }
    if (fControl) {
        if (fLetter)
            return int(vk - 'A' + 1);
        switch (vk) {
        case 0xDB:
            return 27;  // [
        case 0xDC:
            return 28;  // backslash
        case 0xDD:
            return 29;  // ]
        case VK_BACK:
            return 0x7F;
        case VK_RETURN:
            return 10;
        case VK_ESCAPE:
            return 27;
        default:
            return -1;
        }
    }
    switch (vk) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        return -1;
    }
}

}  // namespace

// Printable characters come from the display driver as text; what is made
// here is what keys alone produce, as WM_SYSCHAR for a system key. Every key
// message counts as translated, whether it made a character or not.
BOOL WINAPI TranslateMessage(CONST MSG* lpMsg)
{
    if (!lpMsg)
        return FALSE;
    if (lpMsg->message == WM_KEYUP || lpMsg->message == WM_SYSKEYUP)
        return TRUE;
    if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)
        return FALSE;
    bool fSystem = lpMsg->message == WM_SYSKEYDOWN;
    int ch = KeyChar((UINT)lpMsg->wParam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                     fSystem || GetKeyState(VK_MENU) < 0);
    if (ch >= 0)
        PostCharacter(lpMsg, fSystem ? WM_SYSCHAR : WM_CHAR, (UINT)ch);
    return TRUE;
}

short WINAPI GetKeyState(int nVirtKey)
{
    BYTE b = s_keyState[nVirtKey & 0xFF];
    return (short)(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

BOOL WINAPI SetKeyboardState(LPBYTE lpKeyState)
{
    if (!lpKeyState) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    memcpy(s_keyState, lpKeyState, sizeof(s_keyState));
    return TRUE;
}

BOOL WINAPI MessageBeep(UINT uType)
{
    (void)uType;
    return TRUE;
}
