// Display events become the messages a window gets: the mouse in the client
// coordinates of the window under it or of the capture, keys and characters
// at the focus, the modifier state of the moment in GetKeyState.
#include <windows.h>

#include <layer/display.h>
#include <layer/user_display.h>
#include <null_display.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One input message as the window procedure saw it. The three flags are read while the message is
// being handled, because GetKeyState answers for the message in hand and would say something else
// by the time a test checks its results.
struct Received {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool fShift;
    bool fControl;
    bool fAlt;
};

std::vector<Received> s_received;

// Keeps the recording to input, so paint, focus and activation messages cannot upset the exact
// counts and sequences the tests compare. The keyboard range runs from WM_KEYDOWN through the
// characters and the system keys to WM_SYSCHAR.
bool IsInput(UINT msg)
{
    return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) || (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) ||
           (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) || msg == WM_SYSCOMMAND || msg == WM_CLOSE;
}

// Serves all four windows of the fixture, so the recorded hwnd tells which of them a message
// reached. Messages still go on to DefWindowProcA, whose hit testing the border test relies on.
LRESULT CALLBACK RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (IsInput(msg))
        s_received.push_back(Received{hwnd, msg, wParam, lParam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                                      GetKeyState(VK_MENU) < 0});
    // DefWindowProcA would destroy the window on WM_CLOSE; swallowing it lets a test see the
    // message and still find the window there.
    if (msg == WM_CLOSE)
        return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class Routing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs for each test, but a window class stays registered for the life of the
        // process and a second registration under the same name fails.
        static bool s_fRegistered = false;
        if (!s_fRegistered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = RecordProc;
            wc.lpszClassName = "RoutingRecorder";
            // Without this style the second press of a double click arrives as another
            // WM_LBUTTONDOWN.
            wc.style = CS_DBLCLKS;
            ASSERT_NE(0, RegisterClassA(&wc));
            s_fRegistered = true;
        }
        LayerUseDisplay("null");
        s_received.clear();
        // A 300 x 200 client area with two children side by side, the second
        // holding a grandchild.
        RECT rc = {0, 0, 300, 200};
        // Grows the wanted client size to the outer size that CreateWindowExA takes. The left and
        // top of rc may turn negative, hence the width is right minus left.
        AdjustWindowRectEx(&rc, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, 0);
        m_hTop = CreateWindowExA(0, "RoutingRecorder", "Top", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 100,
                                 50, rc.right - rc.left, rc.bottom - rc.top, NULL, NULL, NULL, NULL);
        ASSERT_NE((HWND)NULL, m_hTop);
        // In the top window's client coordinates this child covers x 10 to 109 and y 20 to 69. The
        // right one starts at 150, 20, its border moves its client origin to 151, 21, and so the
        // inner one starts at 156, 26.
        m_hLeft = CreateWindowExA(0, "RoutingRecorder", "", WS_CHILD | WS_VISIBLE, 10, 20, 100, 50, m_hTop, (HMENU)1,
                                  NULL, NULL);
        m_hRight = CreateWindowExA(0, "RoutingRecorder", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 150, 20, 100, 100,
                                   m_hTop, (HMENU)2, NULL, NULL);
        m_hInner = CreateWindowExA(0, "RoutingRecorder", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, m_hRight, (HMENU)3,
                                   NULL, NULL);
        ASSERT_NE((HWND)NULL, m_hInner);
        // Uses up whatever creating the windows caused, so that a test starts from an empty
        // recording.
        Pump();
        s_received.clear();
    }
    void TearDown() override
    {
        DestroyWindow(m_hTop);
        LayerDisplayClose();
        LayerUseDisplay(nullptr);
    }

    // Null once the top-level window is gone; otherwise the first display window, which is the
    // only one the fixture makes.
    LayerDisplayWindow* Window() { return LayerNullWindowCount() > 0 ? LayerNullWindowAt(0) : nullptr; }
    void Inject(LayerDisplayEvent ev)
    {
        ev.window = Window();
        ASSERT_TRUE(LayerNullInjectEvent(&ev));
    }
    // The button is the one that changed, while keyState holds what is down after the change: a
    // left press passes MK_LBUTTON for both, its release passes 0 as keyState.
    void Mouse(LayerDisplayEventType type, int x, int y, UINT button = 0, UINT keyState = 0, UINT clicks = 1)
    {
        LayerDisplayEvent ev = {};
        ev.type = type;
        ev.x = x;
        ev.y = y;
        ev.button = button;
        ev.keyState = keyState;
        ev.clicks = clicks;
        Inject(ev);
    }
    void Key(LayerDisplayEventType type, UINT vk, UINT modifiers)
    {
        LayerDisplayEvent ev = {};
        ev.type = type;
        ev.vk = vk;
        ev.modifiers = modifiers;
        Inject(ev);
    }
    // Runs a message loop until the injected input is used up.
    void Pump()
    {
        MSG msg;
        // The loop ends when GetMessageA returns 0. Tests inject first and pump afterwards, and
        // some pump repeatedly, so that end must not be a lasting one.
        while (GetMessageA(&msg, NULL, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Copies the matches in order of arrival, so an index into the result is also the order in
    // which the messages came.
    std::vector<Received> Only(UINT msg)
    {
        std::vector<Received> v;
        for (const Received& r : s_received)
            if (r.msg == msg)
                v.push_back(r);
        return v;
    }

    HWND m_hTop = NULL, m_hLeft = NULL, m_hRight = NULL, m_hInner = NULL;
};

TEST_F(Routing, TheTopLevelWindowShowsAsOneDisplayWindowAtItsClientArea)
{
    LayerNullWindowInfo info;
    ASSERT_TRUE(LayerNullGetWindowInfo(Window(), &info));
    EXPECT_EQ(1, LayerNullWindowCount());
    EXPECT_EQ(300, info.cx);
    EXPECT_EQ(200, info.cy);
    // The display window sits at the client origin on the screen, not at the 100, 50 where the
    // frame was put.
    POINT pt = {0, 0};
    ClientToScreen(m_hTop, &pt);
    EXPECT_EQ(pt.x, info.pos.x);
    EXPECT_EQ(pt.y, info.pos.y);
    EXPECT_STREQ("Top", info.pszCaption);
    SetWindowTextA(m_hTop, "Renamed");
    ASSERT_TRUE(LayerNullGetWindowInfo(Window(), &info));
    EXPECT_STREQ("Renamed", info.pszCaption);
    ShowWindow(m_hTop, SW_HIDE);
    ASSERT_TRUE(LayerNullGetWindowInfo(Window(), &info));
    EXPECT_FALSE(info.fVisible);
}

TEST_F(Routing, AClickGoesToTheDeepestWindowUnderItInItsClientCoordinates)
{
    // The points 109, 69 and 110, 70 straddle the left child's corner: 10 + 100 and 20 + 50 are
    // already outside, as right and bottom edges are exclusive. For the inner child, 157 - 156
    // gives 1 and 28 - 26 gives 2.
    struct Case {
        int x, y;
        HWND* phwnd;
        int xClient, yClient;
    } rgCases[] = {
        {5, 5, &m_hTop, 5, 5},
        {15, 30, &m_hLeft, 5, 10},
        {109, 69, &m_hLeft, 99, 49},
        {110, 70, &m_hTop, 110, 70},
        // The right child has a one-pixel border around its client area.
        {151 + 10, 21 + 40, &m_hRight, 10, 40},
        {151 + 6, 21 + 7, &m_hInner, 1, 2},
    };
    for (const Case& c : rgCases) {
        s_received.clear();
        Mouse(LAYER_EVENT_BUTTONDOWN, c.x, c.y, MK_LBUTTON, MK_LBUTTON);
        Mouse(LAYER_EVENT_BUTTONUP, c.x, c.y, MK_LBUTTON, 0);
        Pump();
        std::vector<Received> down = Only(WM_LBUTTONDOWN), up = Only(WM_LBUTTONUP);
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ASSERT_EQ(1u, down.size());
        ASSERT_EQ(1u, up.size());
        EXPECT_EQ(*c.phwnd, down[0].hwnd);
        // The coordinates are packed as 16-bit halves; the cast to short keeps the sign of a
        // negative one.
        EXPECT_EQ(c.xClient, (short)LOWORD(down[0].lParam));
        EXPECT_EQ(c.yClient, (short)HIWORD(down[0].lParam));
        EXPECT_EQ((WPARAM)MK_LBUTTON, down[0].wParam);
        EXPECT_EQ(*c.phwnd, up[0].hwnd);
        EXPECT_EQ((WPARAM)0, up[0].wParam);
    }
}

// Over a child's border WM_NCHITTEST answers HTBORDER: the child gets the
// non-client messages, with the point on the screen.
TEST_F(Routing, AClickOnABorderIsANonClientClick)
{
    // Column 150 is the right child's border, as its client area starts only at 151.
    Mouse(LAYER_EVENT_BUTTONDOWN, 150, 60, MK_LBUTTON, MK_LBUTTON);
    Mouse(LAYER_EVENT_BUTTONUP, 150, 60, MK_LBUTTON, 0);
    Pump();
    EXPECT_TRUE(Only(WM_LBUTTONDOWN).empty());
    std::vector<Received> down = Only(WM_NCLBUTTONDOWN), up = Only(WM_NCLBUTTONUP);
    ASSERT_EQ(1u, down.size());
    ASSERT_EQ(1u, up.size());
    EXPECT_EQ(m_hRight, down[0].hwnd);
    EXPECT_EQ((WPARAM)HTBORDER, down[0].wParam);
    POINT pt = {150, 60};
    ClientToScreen(m_hTop, &pt);
    EXPECT_EQ(pt.x, (short)LOWORD(down[0].lParam));
    EXPECT_EQ(pt.y, (short)HIWORD(down[0].lParam));
    EXPECT_EQ(m_hRight, up[0].hwnd);
}

TEST_F(Routing, ADoubleClickIsOneOnlyForAClassThatAsksForIt)
{
    // One event with a click count of 2 and no earlier press: the count given by the display
    // decides, not the time between two presses.
    Mouse(LAYER_EVENT_BUTTONDOWN, 20, 30, MK_LBUTTON, MK_LBUTTON, 2);
    Pump();
    ASSERT_EQ(1u, Only(WM_LBUTTONDBLCLK).size());
    EXPECT_EQ(m_hLeft, Only(WM_LBUTTONDBLCLK)[0].hwnd);
}

TEST_F(Routing, TheCaptureGetsTheMouseEvenOutsideItAndADisabledChildLeavesItToItsParent)
{
    SetCapture(m_hLeft);
    // The point is far outside the left child, and its coordinates still count from that child's
    // origin: 200 - 10 is 190 and 150 - 20 is 130. Pumping comes before the release, so the move
    // is handled while the capture holds.
    Mouse(LAYER_EVENT_MOUSEMOVE, 200, 150);
    Pump();
    ReleaseCapture();
    std::vector<Received> moves = Only(WM_MOUSEMOVE);
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(m_hLeft, moves[0].hwnd);
    EXPECT_EQ(190, (short)LOWORD(moves[0].lParam));
    EXPECT_EQ(130, (short)HIWORD(moves[0].lParam));

    s_received.clear();
    EnableWindow(m_hLeft, FALSE);
    Mouse(LAYER_EVENT_BUTTONDOWN, 15, 30, MK_LBUTTON, MK_LBUTTON);
    Pump();
    ASSERT_EQ(1u, Only(WM_LBUTTONDOWN).size());
    EXPECT_EQ(m_hTop, Only(WM_LBUTTONDOWN)[0].hwnd);
}

TEST_F(Routing, KeysAndTextGoToTheFocusAltChordsAsSystemKeys)
{
    SetFocus(m_hInner);
    Key(LAYER_EVENT_KEYDOWN, 'A', 0);
    LayerDisplayEvent ev = {};
    ev.type = LAYER_EVENT_TEXT;
    // The second byte is negative where char is signed, and must arrive as 0xE9 without sign
    // extension. The count leaves out the terminator.
    strcpy(ev.text, "a\xe9");
    ev.cchText = 2;
    Inject(ev);
    Key(LAYER_EVENT_KEYUP, 'A', 0);
    Key(LAYER_EVENT_KEYDOWN, VK_MENU, LAYER_MOD_ALT);
    // No text event goes with this key, yet WM_SYSCHAR is expected: the character of an Alt chord
    // is made from the key itself. The Q below has no text event either and yields no character.
    Key(LAYER_EVENT_KEYDOWN, 'F', LAYER_MOD_ALT);
    Key(LAYER_EVENT_KEYUP, 'F', LAYER_MOD_ALT);
    Key(LAYER_EVENT_KEYUP, VK_MENU, 0);
    // Ctrl+Alt is AltGr: ordinary keys.
    Key(LAYER_EVENT_KEYDOWN, 'Q', LAYER_MOD_ALT | LAYER_MOD_CONTROL);
    Pump();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const Received& r : s_received) {
        EXPECT_EQ(m_hInner, r.hwnd);
        got.push_back({r.msg, r.wParam});
    }
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'},    {WM_CHAR, 'a'},    {WM_CHAR, 0xE9},    {WM_KEYUP, 'A'},        {WM_SYSKEYDOWN, VK_MENU},
        {WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, 'f'}, {WM_SYSKEYUP, 'F'}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, 'Q'},
    };
    EXPECT_EQ(expected, got);
    std::vector<Received> sys = Only(WM_SYSKEYDOWN);
    ASSERT_EQ(2u, sys.size());
    EXPECT_TRUE(sys[1].fAlt);
    EXPECT_NE(0, sys[1].lParam & (1 << 29));  // the Alt context bit
}

TEST_F(Routing, GetKeyStateFollowsTheModifiersOfEachEvent)
{
    SetFocus(m_hLeft);
    // No separate Shift or Ctrl key events: the modifier state of each key
    // event itself is what a handler sees.
    Key(LAYER_EVENT_KEYDOWN, VK_TAB, LAYER_MOD_SHIFT);
    Key(LAYER_EVENT_KEYDOWN, 'C', LAYER_MOD_CONTROL);
    Key(LAYER_EVENT_KEYDOWN, 'D', 0);
    // All three keys are waiting before the first is handled, so the modifier state has to change
    // with each message taken; a state set at injection would show the last event's for all of
    // them.
    Pump();
    std::vector<Received> downs = Only(WM_KEYDOWN);
    ASSERT_EQ(3u, downs.size());
    EXPECT_TRUE(downs[0].fShift);
    EXPECT_FALSE(downs[0].fControl);
    EXPECT_FALSE(downs[1].fShift);
    EXPECT_TRUE(downs[1].fControl);
    EXPECT_FALSE(downs[2].fShift || downs[2].fControl || downs[2].fAlt);
    // Ctrl+C made its control character.
    std::vector<Received> chars = Only(WM_CHAR);
    // Tab gives 9 and Ctrl+C gives 3, the letter's code 67 less 64. The plain D gives none, since
    // its character would have come from a text event.
    ASSERT_EQ(2u, chars.size());
    EXPECT_EQ((WPARAM)9, chars[0].wParam);
    EXPECT_EQ((WPARAM)3, chars[1].wParam);
}

TEST_F(Routing, WithoutAFocusKeysGoToTheActiveWindowAsSystemKeys)
{
    SetFocus(m_hLeft);
    // Taking the focus away leaves the top window active, and it gets the key as WM_SYSKEYDOWN
    // although Alt is not down.
    SetFocus(NULL);
    Key(LAYER_EVENT_KEYDOWN, 'B', 0);
    Pump();
    ASSERT_EQ(1u, Only(WM_SYSKEYDOWN).size());
    EXPECT_EQ(m_hTop, Only(WM_SYSKEYDOWN)[0].hwnd);
}

TEST_F(Routing, PeekMessageTakesInputFromTheDisplayAndPresentsWhenNothingIsLeft)
{
    Mouse(LAYER_EVENT_BUTTONDOWN, 15, 30, MK_LBUTTON, MK_LBUTTON);
    MSG msg;
    // Nothing was pumped before, so this call itself has to fetch the injected press.
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(m_hLeft, msg.hwnd);
    int cPresents = LayerNullPresentCount(Window());
    InvalidateRect(m_hLeft, NULL, TRUE);
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    // Exactly one present follows once the queue is drained, and its index is the old count
    // because indexes start at 0. It covers just the invalidated child, 10, 20 to 110, 70, in the
    // top window's client coordinates.
    ASSERT_EQ(cPresents + 1, LayerNullPresentCount(Window()));
    RECT rc;
    LayerNullPresentedRect(Window(), cPresents, &rc);
    EXPECT_EQ(10, rc.left);
    EXPECT_EQ(20, rc.top);
    EXPECT_EQ(110, rc.right);
    EXPECT_EQ(70, rc.bottom);
}

TEST_F(Routing, TheCloseBoxBecomesWmClose)
{
    LayerDisplayEvent ev = {};
    ev.type = LAYER_EVENT_CLOSE;
    Inject(ev);
    Pump();
    std::vector<Received> closes = Only(WM_CLOSE);
    ASSERT_EQ(1u, closes.size());
    EXPECT_EQ(m_hTop, closes[0].hwnd);
    EXPECT_TRUE(IsWindow(m_hTop));
}

TEST_F(Routing, DestroyingTheWindowTakesItsDisplayWindowAway)
{
    // TearDown destroys the same handle again, so DestroyWindow has to put up with one that is
    // already gone.
    DestroyWindow(m_hTop);
    EXPECT_EQ(0, LayerNullWindowCount());
}

}  // namespace
