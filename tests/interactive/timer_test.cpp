// Timers: WM_TIMER once due, never piled up, gone with KillTimer or the window.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT_PTR> s_procCalls;

void CALLBACK TimerProc(HWND, UINT msg, UINT_PTR id, DWORD)
{
    if (msg == WM_TIMER)
        s_procCalls.push_back(id);
}

HWND CreatePlainWindow()
{
    return CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
}

// Takes every message now due and returns the timers among them.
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

TEST(Timers, ComeOnceDueAndDoNotPileUp)
{
    HWND hwnd = CreatePlainWindow();
    ASSERT_NE(0u, SetTimer(hwnd, 7, 20, NULL));
    EXPECT_TRUE(TakeTimers().empty());
    Sleep(70);  // several periods: still one message
    std::vector<MSG> v = TakeTimers();
    ASSERT_EQ(1u, v.size());
    EXPECT_EQ(hwnd, v[0].hwnd);
    EXPECT_EQ((WPARAM)7, v[0].wParam);
    EXPECT_TRUE(TakeTimers().empty());
    EXPECT_TRUE(KillTimer(hwnd, 7));
    Sleep(30);
    EXPECT_TRUE(TakeTimers().empty());
    EXPECT_FALSE(KillTimer(hwnd, 7));
    DestroyWindow(hwnd);
}

TEST(Timers, SettingAgainRestartsAndDestroyingTheWindowEndsThem)
{
    HWND hwnd = CreatePlainWindow();
    SetTimer(hwnd, 1, 15, NULL);
    Sleep(25);
    SetTimer(hwnd, 1, 1000, NULL);
    EXPECT_TRUE(TakeTimers().empty());
    SetTimer(hwnd, 2, 10, NULL);
    DestroyWindow(hwnd);
    Sleep(20);
    EXPECT_TRUE(TakeTimers().empty());
    EXPECT_EQ(0u, SetTimer(hwnd, 3, 10, NULL));
}

TEST(Timers, AProcedureIsCalledByDispatchAndThreadTimersGetTheirOwnIds)
{
    s_procCalls.clear();
    UINT_PTR idA = SetTimer(NULL, 0, 10, TimerProc);
    UINT_PTR idB = SetTimer(NULL, 0, 10, TimerProc);
    ASSERT_NE(0u, idA);
    ASSERT_NE(0u, idB);
    EXPECT_NE(idA, idB);
    Sleep(20);
    TakeTimers();
    EXPECT_EQ(2u, s_procCalls.size());
    EXPECT_TRUE(KillTimer(NULL, idA));
    EXPECT_TRUE(KillTimer(NULL, idB));
}

}  // namespace
