// USER over the headless display, through the Win32 API: the screen's size
// is the display's, and the desktop's moves of a window reach its
// rectangles and its procedure.
#include <windows.h>

#include <layer/display.h>
#include <layer/user_display.h>
#include <null_display.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class OnNullDisplay : public ::testing::Test {
protected:
    void SetUp() override { LayerUseDisplay("null"); }
    void TearDown() override
    {
        LayerDisplayClose();
        LayerUseDisplay(nullptr);
    }
};

// Every DC's device is the screen USER measures: a screen DC's and a
// memory DC's size in pixels, their size in millimetres at 96 pixels an
// inch, and the extents of a fixed mapping mode, which go by both.
void ExpectDeviceIsTheScreen(int cx, int cy)
{
    HDC hdcScreen = GetDC(NULL);
    ASSERT_NE(hdcScreen, nullptr);
    HDC hdcMem = CreateCompatibleDC(NULL);
    ASSERT_NE(hdcMem, nullptr);
    for (HDC hdc : {hdcScreen, hdcMem}) {
        const char* pszDc = hdc == hdcScreen ? "screen DC" : "memory DC";
        EXPECT_EQ(cx, GetDeviceCaps(hdc, HORZRES)) << pszDc << " on " << cx << "x" << cy;
        EXPECT_EQ(cy, GetDeviceCaps(hdc, VERTRES)) << pszDc << " on " << cx << "x" << cy;
        EXPECT_EQ(MulDiv(cx, 254, 960), GetDeviceCaps(hdc, HORZSIZE)) << pszDc << " on " << cx << "x" << cy;
        EXPECT_EQ(MulDiv(cy, 254, 960), GetDeviceCaps(hdc, VERTSIZE)) << pszDc << " on " << cx << "x" << cy;
    }
    SetMapMode(hdcMem, MM_LOMETRIC);
    SIZE szWnd = {}, szVp = {};
    GetWindowExtEx(hdcMem, &szWnd);
    GetViewportExtEx(hdcMem, &szVp);
    EXPECT_EQ(GetDeviceCaps(hdcMem, HORZSIZE) * 10, szWnd.cx) << cx << "x" << cy;
    EXPECT_EQ(GetDeviceCaps(hdcMem, VERTSIZE) * 10, szWnd.cy) << cx << "x" << cy;
    EXPECT_EQ(cx, szVp.cx) << cx << "x" << cy;
    EXPECT_EQ(-cy, szVp.cy) << cx << "x" << cy;
    DeleteDC(hdcMem);
    ReleaseDC(NULL, hdcScreen);
}

TEST_F(OnNullDisplay, TheScreenMetricsAreTheDisplaysSize)
{
    struct {
        int cx, cy;
    } cases[] = {{LAYER_NULL_SCREEN_CX, LAYER_NULL_SCREEN_CY}, {800, 600}, {2560, 1440}, {1024, 768}};
    for (auto c : cases) {
        LayerNullSetScreenSize(c.cx, c.cy);
        EXPECT_EQ(c.cx, GetSystemMetrics(SM_CXSCREEN)) << c.cx << "x" << c.cy;
        EXPECT_EQ(c.cy, GetSystemMetrics(SM_CYSCREEN)) << c.cx << "x" << c.cy;
        SIZE size = {};
        ASSERT_NE(nullptr, LayerDisplayCurrent()) << "asking opened the display";
        LayerDisplayCurrent()->getScreenSize(&size);
        EXPECT_EQ(size.cx, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(size.cy, GetSystemMetrics(SM_CYSCREEN));
        ExpectDeviceIsTheScreen(c.cx, c.cy);
    }
}

std::vector<POINT> s_moves;

LRESULT CALLBACK RecordMoves(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MOVE)
        s_moves.push_back(POINT{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LayerDisplayWindow* DisplayWindowOf(HWND hwnd)
{
    for (int i = 0; i < LayerNullWindowCount(); i++) {
        LayerNullWindowInfo info;
        if (LayerNullGetWindowInfo(LayerNullWindowAt(i), &info) && info.pvUser == (void*)hwnd)
            return LayerNullWindowAt(i);
    }
    return nullptr;
}

void TakeMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// The user dragged the window on the desktop: its rectangles follow, and its
// procedure hears WM_MOVE with the new client origin, as on Windows. A move
// to where it already is tells it nothing.
TEST_F(OnNullDisplay, AMoveOnTheDesktopMovesTheWindow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordMoves;
    wc.lpszClassName = "QvMoveTest";
    ASSERT_TRUE(RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    HWND hwnd = CreateWindowExA(0, "QvMoveTest", "Moved", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100, 80, 300, 200, NULL,
                                NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, hwnd);
    TakeMessages();
    LayerDisplayWindow* pDisplay = DisplayWindowOf(hwnd);
    ASSERT_NE(nullptr, pDisplay);
    RECT rcBefore, rcClient;
    GetWindowRect(hwnd, &rcBefore);
    GetClientRect(hwnd, &rcClient);
    POINT ptClient = {0, 0};
    ClientToScreen(hwnd, &ptClient);
    s_moves.clear();

    LayerDisplayEvent e = {};
    e.type = LAYER_EVENT_MOVE;
    e.window = pDisplay;
    e.x = ptClient.x + 250;
    e.y = ptClient.y - 70;
    ASSERT_TRUE(LayerNullInjectEvent(&e));
    TakeMessages();
    RECT rc;
    GetWindowRect(hwnd, &rc);
    EXPECT_EQ(rcBefore.left + 250, rc.left);
    EXPECT_EQ(rcBefore.top - 70, rc.top);
    EXPECT_EQ(rcBefore.right - rcBefore.left, rc.right - rc.left);
    EXPECT_EQ(rcBefore.bottom - rcBefore.top, rc.bottom - rc.top);
    POINT pt = {0, 0};
    ClientToScreen(hwnd, &pt);
    EXPECT_EQ(e.x, pt.x);
    EXPECT_EQ(e.y, pt.y);
    ASSERT_EQ(1u, s_moves.size());
    EXPECT_EQ(e.x, s_moves[0].x);
    EXPECT_EQ(e.y, s_moves[0].y);
    LayerNullWindowInfo info;
    ASSERT_TRUE(LayerNullGetWindowInfo(DisplayWindowOf(hwnd), &info));
    EXPECT_EQ(e.x, info.pos.x);
    EXPECT_EQ(e.y, info.pos.y);

    ASSERT_TRUE(LayerNullInjectEvent(&e));
    TakeMessages();
    EXPECT_EQ(1u, s_moves.size());
    DestroyWindow(hwnd);
}

// A window larger than any surface the layer can draw shows without a
// frame, and the display stays usable for the next one.
TEST_F(OnNullDisplay, AWindowTooLargeToHoldShowsWithoutAFrame)
{
    struct {
        int cx, cy;
    } cases[] = {{60000, 60000}, {0x10000000, 2}, {2, 0x10000000}};
    for (auto c : cases) {
        HWND hwnd = CreateWindowExA(0, "Static", "huge", WS_POPUP, 0, 0, c.cx, c.cy, NULL, NULL, NULL, NULL);
        ASSERT_NE((HWND)NULL, hwnd) << c.cx << "x" << c.cy;
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_EQ(nullptr, DisplayWindowOf(hwnd)) << c.cx << "x" << c.cy;
        EXPECT_TRUE(DestroyWindow(hwnd));
    }
    HWND hwnd = CreateWindowExA(0, "Static", "usual", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, hwnd);
    UpdateWindow(hwnd);
    LayerDisplayWindow* pDisplay = DisplayWindowOf(hwnd);
    ASSERT_NE(nullptr, pDisplay);
    EXPECT_NE(nullptr, LayerNullFrame(pDisplay));
    DestroyWindow(hwnd);
}

// Without a display to measure (none chosen, or the one chosen cannot be
// opened), the headless driver's size, for USER and GDI alike.
TEST(WithoutDisplay, TheScreenIsTheHeadlessDriversSize)
{
    for (const char* pszDriver : {(const char*)nullptr, "nosuch"}) {
        LayerUseDisplay(pszDriver);
        EXPECT_EQ(LAYER_NULL_SCREEN_CX, GetSystemMetrics(SM_CXSCREEN)) << (pszDriver ? pszDriver : "none");
        EXPECT_EQ(LAYER_NULL_SCREEN_CY, GetSystemMetrics(SM_CYSCREEN)) << (pszDriver ? pszDriver : "none");
        ExpectDeviceIsTheScreen(LAYER_NULL_SCREEN_CX, LAYER_NULL_SCREEN_CY);
        EXPECT_EQ(nullptr, LayerDisplayCurrent());
        EXPECT_EQ(pszDriver != nullptr, LayerDisplayFailure() != nullptr);
    }
    LayerUseDisplay(nullptr);
}

}  // namespace
