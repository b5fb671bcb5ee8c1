// Timers: WM_TIMER once due, never piled up, gone with KillTimer or the window.
// The checks hold however late a loaded machine runs the test: they compare
// the time each WM_TIMER was made with ticks read around the calls, and never
// assume that the test itself ran within a period.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// GetTickCount advances in steps of the system timer, 10 to 16 ms on Windows.
const LONG c_msTickStep = 16;
const UINT c_msPeriod = 50;
// The longest a test polls for timers that must come.
const LONG c_msPatience = 10000;

std::vector<UINT_PTR> s_procCalls;

void CALLBACK TimerProc(HWND, UINT msg, UINT_PTR id, DWORD)
{
    if (msg == WM_TIMER)
        s_procCalls.push_back(id);
}

LONG TicksSince(DWORD dwThen, DWORD dwNow)
{
    return (LONG)(dwNow - dwThen);
}

// A window, and with it its timers, gone on every path out of a test.
struct PlainWindow {
    HWND hwnd = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    PlainWindow() = default;
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
    ~PlainWindow()
    {
        if (hwnd != NULL && IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
};

// A thread timer killed on every path out of a test.
struct ThreadTimer {
    UINT_PTR id;
    explicit ThreadTimer(UINT uElapse) : id(SetTimer(NULL, 0, uElapse, TimerProc)) {}
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;
    ~ThreadTimer()
    {
        if (id != 0)
            KillTimer(NULL, id);
    }
    BOOL Kill()
    {
        BOOL f = KillTimer(NULL, id);
        id = 0;
        return f;
    }
};

// Takes every message now due, dispatching each, and returns the timers among them.
std::vector<MSG> TakeTimers()
{
    std::vector<MSG> v;
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_TIMER)
            v.push_back(msg);
        DispatchMessageA(&msg);
    }
    return v;
}

// Lets at least ms pass after dwFrom without taking any message.
void LetTicksPass(DWORD dwFrom, LONG ms)
{
    while (TicksSince(dwFrom, GetTickCount()) < ms)
        Sleep(1);
}

TEST(Timers, ComeOnceDueAndDoNotPileUp)
{
    PlainWindow w;
    ASSERT_NE((HWND)NULL, w.hwnd);
    DWORD dwSet = GetTickCount();
    ASSERT_NE(0u, SetTimer(w.hwnd, 7, c_msPeriod, NULL));
    std::vector<MSG> v = TakeTimers();
    // Several periods untaken, then one WM_TIMER; another only a period
    // after it, so a take can hold more only as it lasts periods itself.
    LetTicksPass(v.empty() ? dwSet : v.back().time, 4 * c_msPeriod);
    DWORD dwTake = GetTickCount();
    std::vector<MSG> vLate = TakeTimers();
    LONG msTake = TicksSince(dwTake, GetTickCount());
    ASSERT_FALSE(vLate.empty()) << "no WM_TIMER four periods after the last";
    EXPECT_LE((LONG)vLate.size(), 1 + msTake / ((LONG)c_msPeriod - c_msTickStep))
        << "piled up: taken within " << msTake << " ms";
    v.insert(v.end(), vLate.begin(), vLate.end());
    DWORD dwPrev = dwSet;
    for (const MSG& m : v) {
        EXPECT_EQ(w.hwnd, m.hwnd);
        EXPECT_EQ((WPARAM)7, m.wParam);
        EXPECT_GE(TicksSince(dwPrev, m.time), (LONG)c_msPeriod - c_msTickStep)
            << "a WM_TIMER " << TicksSince(dwPrev, m.time) << " ms after " << (&m == &v[0] ? "SetTimer" : "the last");
        dwPrev = m.time;
    }

    EXPECT_TRUE(KillTimer(w.hwnd, 7));
    DWORD dwKilled = GetTickCount();
    LetTicksPass(dwKilled, 2 * c_msPeriod);
    for (const MSG& m : TakeTimers())
        EXPECT_GE(TicksSince(m.time, dwKilled), 0) << "a WM_TIMER made after KillTimer";
    EXPECT_FALSE(KillTimer(w.hwnd, 7));
}

TEST(Timers, SettingAgainRestartsAndDestroyingTheWindowEndsThem)
{
    PlainWindow w;
    ASSERT_NE((HWND)NULL, w.hwnd);
    ASSERT_NE(0u, SetTimer(w.hwnd, 1, 15, NULL));
    LetTicksPass(GetTickCount(), 25);
    // Due and untaken; set again, it is due a whole new period later.
    DWORD dwReset = GetTickCount();
    ASSERT_NE(0u, SetTimer(w.hwnd, 1, 1000, NULL));
    for (const MSG& m : TakeTimers())
        EXPECT_GE(TicksSince(dwReset, m.time), 1000 - c_msTickStep) << "the first period ran on";

    ASSERT_NE(0u, SetTimer(w.hwnd, 2, 10, NULL));
    HWND hwndGone = w.hwnd;
    ASSERT_TRUE(DestroyWindow(w.hwnd));
    LetTicksPass(GetTickCount(), 20);
    EXPECT_TRUE(TakeTimers().empty());
    EXPECT_EQ(0u, SetTimer(hwndGone, 3, 10, NULL));
}

TEST(Timers, AProcedureIsCalledByDispatchAndThreadTimersGetTheirOwnIds)
{
    s_procCalls.clear();
    ThreadTimer a(10), b(10);
    ASSERT_NE(0u, a.id);
    ASSERT_NE(0u, b.id);
    EXPECT_NE(a.id, b.id);
    std::vector<MSG> v;
    bool fSeenA = false, fSeenB = false;
    DWORD dwStart = GetTickCount();
    while (!(fSeenA && fSeenB) && TicksSince(dwStart, GetTickCount()) < c_msPatience) {
        Sleep(1);
        for (const MSG& m : TakeTimers()) {
            v.push_back(m);
            fSeenA = fSeenA || m.wParam == a.id;
            fSeenB = fSeenB || m.wParam == b.id;
        }
    }
    EXPECT_TRUE(fSeenA && fSeenB) << "both timers not due within " << c_msPatience << " ms";
    // Each WM_TIMER dispatched called the procedure once, with its own id.
    ASSERT_EQ(v.size(), s_procCalls.size());
    for (size_t i = 0; i < v.size(); i++) {
        EXPECT_EQ((HWND)NULL, v[i].hwnd);
        EXPECT_EQ((LPARAM)TimerProc, v[i].lParam);
        EXPECT_EQ(v[i].wParam, s_procCalls[i]);
    }
    EXPECT_TRUE(a.Kill());
    EXPECT_TRUE(b.Kill());
}

}  // namespace
