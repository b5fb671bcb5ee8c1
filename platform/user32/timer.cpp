// Timers. WM_TIMER is not queued: it is made up when a timer is due and the
// queue holds nothing else, so a slow handler never piles them up.
#include "internal.h"

#include <vector>

namespace {

// One running timer, identified by the pair of hwnd and id. A null hwnd marks a thread timer, and
// dwDue is the tick count at which it next fires.
struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT uElapse;
    TIMERPROC lpfn;
    DWORD dwDue;
};

std::vector<Timer>& Timers()
{
    static std::vector<Timer> s_timers;
    return s_timers;
}

UINT_PTR s_nextThreadTimer = 1;

// Tick differences as signed, so the tick count may wrap.
LONG TicksUntil(DWORD dwDue, DWORD dwNow)
{
    // The subtraction is modulo 2^32: due at 5 with the clock at 0xFFFFFFF0 gives 21 ms to go, and
    // a negative result means overdue.
    return (LONG)(dwDue - dwNow);
}

void DropTimersOfDeadWindows()
{
    std::vector<Timer>& timers = Timers();
    // Runs backwards so that an erase shifts only entries already looked at.
    for (size_t i = timers.size(); i-- > 0;)
        if (timers[i].hwnd && !IsWindow(timers[i].hwnd))
            timers.erase(timers.begin() + (long)i);
}

}  // namespace

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    if (hWnd && !WndFromHandle(hWnd))
        return 0;
    if (uElapse < USER_TIMER_MINIMUM)
        uElapse = USER_TIMER_MINIMUM;
    // The upper limit keeps an interval within a positive LONG, which TicksUntil needs to tell
    // future from past.
    if (uElapse > USER_TIMER_MAXIMUM)
        uElapse = USER_TIMER_MAXIMUM;
    std::vector<Timer>& timers = Timers();
    // A thread timer gets an identifier of its own unless it names one it holds.
    if (!hWnd) {
        bool fKnown = false;
        for (const Timer& t : timers)
            fKnown = fKnown || (!t.hwnd && t.id == nIDEvent);
        if (!fKnown)
            nIDEvent = s_nextThreadTimer++;
    }
    DWORD dwDue = GetTickCount() + uElapse;
    // Setting a timer that exists restarts it in place, with its new interval and callback, so the
    // pair of hwnd and id stays unique.
    for (Timer& t : timers) {
        if (t.hwnd == hWnd && t.id == nIDEvent) {
            t.uElapse = uElapse;
            t.lpfn = lpTimerFunc;
            t.dwDue = dwDue;
            return hWnd ? 1 : nIDEvent;
        }
    }
    timers.push_back(Timer{hWnd, nIDEvent, uElapse, lpTimerFunc, dwDue});
    // A window's timer may have the identifier 0, so success is reported as 1; a thread timer's
    // caller needs the identifier itself for KillTimer.
    return hWnd ? 1 : nIDEvent;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    std::vector<Timer>& timers = Timers();
    for (size_t i = 0; i < timers.size(); i++) {
        if (timers[i].hwnd == hWnd && timers[i].id == uIDEvent) {
            timers.erase(timers.begin() + (long)i);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

void KillTimersOf(HWND hwnd)
{
    std::vector<Timer>& timers = Timers();
    for (size_t i = timers.size(); i-- > 0;)
        if (timers[i].hwnd == hwnd)
            timers.erase(timers.begin() + (long)i);
}

// Fills *lpMsg for the first due timer in list order, not the most overdue one, and leaves it
// untouched when it returns false.
bool TakeDueTimer(LPMSG lpMsg, HWND hWnd)
{
    DropTimersOfDeadWindows();
    DWORD dwNow = GetTickCount();
    Wnd* pFilter = hWnd ? WndFromHandleQuiet(hWnd) : nullptr;
    for (Timer& t : Timers()) {
        if (TicksUntil(t.dwDue, dwNow) > 0)
            continue;
        // A thread timer has no window, so it fails this test whenever a filter window is in
        // force.
        if (pFilter && !IsDescendant(pFilter, WndFromHandleQuiet(t.hwnd)))
            continue;
        // Counted from now, not from the old due time: a 100 ms timer noticed 250 ms late gives
        // one message, and the next 100 ms later.
        t.dwDue = dwNow + t.uElapse;
        memset(lpMsg, 0, sizeof(*lpMsg));
        lpMsg->hwnd = t.hwnd;
        lpMsg->message = WM_TIMER;
        lpMsg->wParam = t.id;
        lpMsg->lParam = (LPARAM)t.lpfn;
        lpMsg->time = dwNow;
        return true;
    }
    return false;
}

// Returns -1 when there are no timers and 0 when one is already due, so a caller must tell the two
// apart.
int MillisecondsToNextTimer()
{
    DropTimersOfDeadWindows();
    DWORD dwNow = GetTickCount();
    LONG nMin = -1;
    for (const Timer& t : Timers()) {
        LONG n = TicksUntil(t.dwDue, dwNow);
        if (n < 0)
            n = 0;
        if (nMin < 0 || n < nMin)
            nMin = n;
    }
    return (int)nMin;
}
