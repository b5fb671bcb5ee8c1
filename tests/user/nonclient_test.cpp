// The non-client area: WM_NCCALCSIZE places the client area inside the frame,
// the geometry functions follow it, DefWindowProc paints the frame on
// WM_NCPAINT and answers WM_NCHITTEST, and a client area's painting never
// reaches the frame.
#include "window_capture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

const COLORREF c_crClient = RGB(10, 200, 30);

struct FrameLog {
    int cNcPaints = 0;
    int cPaints = 0;
    std::vector<NCCALCSIZE_PARAMS> calcs;  // the WM_NCCALCSIZE(TRUE) requests
    RECT rcInset = {0, 0, 0, 0};           // nonzero: the procedure's own frame
};
FrameLog s_log;

// Paints its client area in one colour as far as the DC lets it: the whole
// window rectangle and more.
LRESULT CALLBACK FramedWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCALCSIZE: {
        const RECT& d = s_log.rcInset;
        if (d.left == 0 && d.top == 0 && d.right == 0 && d.bottom == 0)
            break;
        RECT* prc = wParam ? &((NCCALCSIZE_PARAMS*)lParam)->rgrc[0] : (RECT*)lParam;
        if (wParam)
            s_log.calcs.push_back(*(NCCALCSIZE_PARAMS*)lParam);
        prc->left += d.left;
        prc->top += d.top;
        prc->right -= d.right;
        prc->bottom -= d.bottom;
        return 0;
    }
    case WM_NCPAINT:
        s_log.cNcPaints++;
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        s_log.cPaints++;
        HBRUSH hbr = CreateSolidBrush(c_crClient);
        RECT rc = {-50, -50, 500, 500};
        FillRect(hdc, &rc, hbr);
        DeleteObject(hbr);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* FramedClass()
{
    static bool s_fDone = false;
    if (!s_fDone) {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = FramedWndProc;
        wc.lpszClassName = "QvFramed";
        EXPECT_NE(0, RegisterClassA(&wc));
        s_fDone = true;
    }
    return "QvFramed";
}

class NonClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_log = FrameLog();
        m_hParent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
        ASSERT_NE((HWND)NULL, m_hParent);
    }
    void TearDown() override { DestroyWindow(m_hParent); }

    HWND Child(DWORD dwStyle, DWORD dwExStyle, int x = 20, int y = 10, int cx = 60, int cy = 30)
    {
        return CreateWindowExA(dwExStyle, FramedClass(), "", WS_CHILD | dwStyle, x, y, cx, cy, m_hParent, NULL, NULL,
                               NULL);
    }
    RECT ClientInParent(HWND hwnd)
    {
        RECT rc;
        GetClientRect(hwnd, &rc);
        MapWindowPoints(hwnd, m_hParent, (LPPOINT)&rc, 2);
        return rc;
    }

    HWND m_hParent = NULL;
};

}  // namespace

// DefWindowProc's frame: one pixel of WS_BORDER, two of WS_EX_CLIENTEDGE.
TEST_F(NonClient, TheFrameOfTheStylesSurroundsTheClientArea)
{
    const struct {
        DWORD dwStyle, dwExStyle;
        int d;
    } cases[] = {{0, 0, 0}, {WS_BORDER, 0, 1}, {0, WS_EX_CLIENTEDGE, 2}, {WS_BORDER, WS_EX_CLIENTEDGE, 3}};
    for (const auto& c : cases) {
        HWND hwnd = Child(c.dwStyle, c.dwExStyle);
        RECT rc = ClientInParent(hwnd);
        EXPECT_EQ(20 + c.d, rc.left) << c.d;
        EXPECT_EQ(10 + c.d, rc.top) << c.d;
        EXPECT_EQ(80 - c.d, rc.right) << c.d;
        EXPECT_EQ(40 - c.d, rc.bottom) << c.d;
        RECT rcWindow, rcParent;
        GetWindowRect(hwnd, &rcWindow);
        GetWindowRect(m_hParent, &rcParent);
        EXPECT_EQ(rcParent.left + 20, rcWindow.left) << c.d;
        POINT pt = {0, 0};
        ClientToScreen(hwnd, &pt);
        EXPECT_EQ(rcWindow.left + c.d, pt.x) << c.d;
        EXPECT_EQ(rcWindow.top + c.d, pt.y) << c.d;
        DestroyWindow(hwnd);
    }
}

// A procedure's own WM_NCCALCSIZE decides, at creation and at every resize.
TEST_F(NonClient, TheWindowProcedureSizesTheClientArea)
{
    s_log.rcInset = RECT{5, 3, 1, 7};
    HWND hwnd = Child(0, 0);
    RECT rc;
    GetClientRect(hwnd, &rc);
    EXPECT_EQ(54, rc.right);
    EXPECT_EQ(20, rc.bottom);
    EXPECT_EQ(25, ClientInParent(hwnd).left);
    EXPECT_EQ(13, ClientInParent(hwnd).top);

    SetWindowPos(hwnd, NULL, 30, 12, 80, 40, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(1u, s_log.calcs.size());
    const NCCALCSIZE_PARAMS& p = s_log.calcs[0];
    EXPECT_EQ(30, p.rgrc[0].left);  // the new window rectangle
    EXPECT_EQ(110, p.rgrc[0].right);
    EXPECT_EQ(20, p.rgrc[1].left);  // the old one
    EXPECT_EQ(25, p.rgrc[2].left);  // the old client area
    GetClientRect(hwnd, &rc);
    EXPECT_EQ(74, rc.right);
    EXPECT_EQ(30, rc.bottom);
    EXPECT_EQ(35, ClientInParent(hwnd).left);
    DestroyWindow(hwnd);
}

// The frame is painted once the window shows and again when the parent's
// paint covers it; a paint of the client alone leaves it be.
TEST_F(NonClient, TheFrameIsPaintedWhenItWasCovered)
{
    HWND hwnd = Child(WS_VISIBLE, WS_EX_CLIENTEDGE);
    ShowWindow(m_hParent, SW_SHOWNA);
    UpdateWindow(m_hParent);
    EXPECT_EQ(1, s_log.cNcPaints);
    EXPECT_EQ(1, s_log.cPaints);

    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(m_hParent);
    EXPECT_EQ(1, s_log.cNcPaints);
    EXPECT_EQ(2, s_log.cPaints);

    RECT rcOverFrame = {0, 0, 21, 11};  // the window's top left pixel
    InvalidateRect(m_hParent, &rcOverFrame, TRUE);
    UpdateWindow(m_hParent);
    EXPECT_EQ(2, s_log.cNcPaints);

    int cPaints = s_log.cPaints;
    RedrawWindow(hwnd, NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_EQ(3, s_log.cNcPaints);
    EXPECT_EQ(cPaints + 1, s_log.cPaints);
}

// DefWindowProc draws the sunken edge around the client area; the client's
// own paint, however wide, stays inside it.
TEST_F(NonClient, TheClientPaintStaysInsideTheFrame)
{
    Child(WS_VISIBLE, WS_EX_CLIENTEDGE);
    Child(WS_VISIBLE | WS_BORDER, 0, 100, 10);
    ShowWindow(m_hParent, SW_SHOWNA);
    UpdateWindow(m_hParent);
    WindowCapture cap(m_hParent);
    ASSERT_TRUE(cap.Ok());
    // The edge: 3DSHADOW and 3DDKSHADOW at the top left, 3DHIGHLIGHT and
    // 3DLIGHT at the bottom right.
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), cap.At(20, 10));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), cap.At(21, 11));
    EXPECT_EQ(GetSysColor(COLOR_3DHIGHLIGHT), cap.At(79, 39));
    EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), cap.At(78, 38));
    EXPECT_EQ(c_crClient, cap.At(22, 12));
    EXPECT_EQ(c_crClient, cap.At(77, 37));
    // The border line, and nothing of the client outside the window.
    EXPECT_EQ(GetSysColor(COLOR_WINDOWFRAME), cap.At(100, 10));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWFRAME), cap.At(159, 39));
    EXPECT_EQ(c_crClient, cap.At(101, 11));
    RECT rcOutside = {0, 0, 200, 10};
    EXPECT_EQ(0, cap.Count(rcOutside, c_crClient));
}

TEST_F(NonClient, HitTestingTellsTheClientAreaFromTheFrame)
{
    HWND hwnd = Child(WS_VISIBLE, WS_EX_CLIENTEDGE);
    RECT rcWindow;
    GetWindowRect(hwnd, &rcWindow);
    const struct {
        int dx, dy;
        LRESULT hit;
    } cases[] = {{0, 0, HTBORDER},   {1, 5, HTBORDER},   {2, 2, HTCLIENT},   {57, 27, HTCLIENT},
                 {58, 27, HTBORDER}, {59, 29, HTBORDER}, {60, 5, HTNOWHERE}, {-1, 5, HTNOWHERE}};
    for (const auto& c : cases) {
        LPARAM lParam = MAKELPARAM(rcWindow.left + c.dx, rcWindow.top + c.dy);
        EXPECT_EQ(c.hit, SendMessageA(hwnd, WM_NCHITTEST, 0, lParam)) << c.dx << "," << c.dy;
    }
}

namespace {

HWND s_hwndOther = NULL;

LRESULT CALLBACK DestroyingFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCPAINT) {
        DestroyWindow(s_hwndOther);
        DestroyWindow(GetParent(hwnd));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// The message loop paints frames as it finds them; a frame's handler may
// destroy windows the loop has yet to look at.
TEST(NonClientLoop, AFrameHandlerMayDestroyWindowsOfTheSearch)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = DestroyingFrameProc;
    wc.lpszClassName = "QvDestroyingFrame";
    RegisterClassA(&wc);
    HWND hFirst = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    HWND hSecond = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    HWND hChild = CreateWindowExA(0, "QvDestroyingFrame", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 5, 5, 20, 20, hFirst,
                                  NULL, NULL, NULL);
    s_hwndOther = hSecond;
    ShowWindow(hFirst, SW_SHOWNA);
    ShowWindow(hSecond, SW_SHOWNA);
    // Only the child's frame is left to paint.
    ValidateRect(hFirst, NULL);
    ValidateRect(hChild, NULL);
    MSG msg;
    for (int i = 0; i < 100 && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); i++)
        DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_FALSE(IsWindow(hSecond));
}
