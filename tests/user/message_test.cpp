#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> s_received;

LRESULT CALLBACK ReceivingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_USER)
        s_received.push_back(msg);
    if (msg == WM_USER + 100)
        return (LRESULT)(wParam + lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND CreateReceiver()
{
    static bool s_fRegistered = false;
    if (!s_fRegistered) {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = ReceivingProc;
        wc.lpszClassName = "QvReceiver";
        RegisterClassA(&wc);
        s_fRegistered = true;
    }
    return CreateWindowExA(0, "QvReceiver", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
}

void Drain()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

}  // namespace

TEST(Messages, SendCallsTheProcedureAndReturnsItsResult)
{
    HWND hwnd = CreateReceiver();
    EXPECT_EQ(7, SendMessageA(hwnd, WM_USER + 100, 3, 4));
    DestroyWindow(hwnd);
}

TEST(Messages, PostedMessagesComeInOrderThenQuit)
{
    Drain();
    HWND hwnd = CreateReceiver();
    s_received.clear();
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    PostMessageA(hwnd, WM_USER + 2, 0, 0);
    EXPECT_TRUE(s_received.empty());  // nothing runs before it is taken

    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    EXPECT_EQ((UINT)WM_USER + 1, msg.message);
    EXPECT_TRUE(GetMessageA(&msg, NULL, 0, 0));
    DispatchMessageA(&msg);
    EXPECT_TRUE(GetMessageA(&msg, NULL, 0, 0));
    DispatchMessageA(&msg);
    EXPECT_EQ(std::vector<UINT>({WM_USER + 1, WM_USER + 2}), s_received);
    // WM_QUIT waits until the posted messages are taken.
    EXPECT_FALSE(GetMessageA(&msg, NULL, 0, 0));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
    EXPECT_EQ(3u, msg.wParam);
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
}

TEST(Messages, FiltersByRangeAndWindow)
{
    Drain();
    HWND hA = CreateReceiver();
    HWND hB = CreateReceiver();
    PostMessageA(hA, WM_USER + 1, 0, 0);
    PostMessageA(hB, WM_USER + 2, 0, 0);
    PostMessageA(hA, WM_USER + 3, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, hB, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER + 2, msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER + 3, msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER + 1, msg.message);
    DestroyWindow(hA);
    DestroyWindow(hB);
}

// Without a display nothing can arrive: an empty queue ends a loop at once.
TEST(Messages, GetMessageOnAnEmptyQueueReturnsFalseAtOnce)
{
    Drain();
    MSG msg;
    EXPECT_FALSE(GetMessageA(&msg, NULL, 0, 0));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
}

TEST(Messages, TranslateMakesCharactersOfControlKeysAndKeyStateFollowsTheQueue)
{
    Drain();
    HWND hwnd = CreateReceiver();
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = hwnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_BACK;
    EXPECT_TRUE(TranslateMessage(&msg));
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_CHAR, msg.message);
    EXPECT_EQ(8u, msg.wParam);

    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    PostMessageA(hwnd, WM_KEYDOWN, VK_SHIFT, 1);
    PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    PostMessageA(hwnd, WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
    PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    DestroyWindow(hwnd);
}

TEST(Messages, DestroyingAWindowInsideItsOwnMessageIsSafe)
{
    struct Local {
        static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
        {
            if (msg == WM_USER + 9) {
                DestroyWindow(hwnd);
                return IsWindow(hwnd) ? 1 : 2;
            }
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        }
    };
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = Local::Proc;
    wc.lpszClassName = "QvSelfDestroying";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "QvSelfDestroying", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    EXPECT_EQ(2, SendMessageA(hwnd, WM_USER + 9, 0, 0));
    EXPECT_FALSE(IsWindow(hwnd));
}
