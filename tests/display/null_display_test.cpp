// The headless driver: frames, presented rectangles, injected input.
#include <layer/display.h>
#include <null_display.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the headless display driver through its function table and reads the outcome back through
// the LayerNull functions. Pixels go in by present and are read from LayerNullFrame; events go in
// by LayerNullInjectEvent and come out of waitEvent. The fixture opens "null" before its tests and
// closes it after each one, because the current driver is shared state and closing is what drops
// the windows a test leaves behind. Tests of opening, closing and the screen size manage the
// driver themselves.
class NullDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_driver = LayerDisplayOpen("null");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_driver
        // without checking it.
        ASSERT_NE(m_driver, nullptr) << LayerDisplayError();
    }
    void TearDown() override { LayerDisplayClose(); }

    LayerDisplayWindow* Create(int cx, int cy, void* pvUser = nullptr, int x = LAYER_WINDOW_DEFAULT_POS,
                               int y = LAYER_WINDOW_DEFAULT_POS)
    {
        // Zeroing leaves flags and owner empty, so Create makes ordinary windows; tests that need
        // a popup fill a description of their own.
        LayerDisplayWindowDesc desc = {};
        desc.cx = cx;
        desc.cy = cy;
        desc.x = x;
        desc.y = y;
        desc.pszCaption = "Caption";
        desc.pvUser = pvUser;
        return m_driver->createWindow(&desc);
    }

    // Usable from SetUp until TearDown closes the display; the tests do not free it.
    const LayerDisplayDriver* m_driver = nullptr;
};

// A surface whose every pixel is distinct, so a misplaced copy shows.
std::vector<DWORD> Pattern(int cx, int cy, DWORD base)
{
    std::vector<DWORD> px(size_t(cx) * size_t(cy));
    // The row goes above the low byte and the column into it: with base 0x01000000, pixel x = 3, y
    // = 2 is 0x01000203. Values stay distinct as long as cx is at most 256.
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            px[size_t(y) * size_t(cx) + size_t(x)] = base + DWORD(y * 256 + x);
    return px;
}

// RECT is a plain C struct without operator==, so the edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DisplayRegistry, UnknownDriverFailsNamingIt)
{
    EXPECT_EQ(LayerDisplayOpen("nosuch"), nullptr);
    // Only the driver's name has to appear in the message; the rest of the wording is free to
    // change.
    EXPECT_NE(std::string(LayerDisplayError()).find("nosuch"), std::string::npos);
    EXPECT_EQ(LayerDisplayCurrent(), nullptr);
    EXPECT_EQ(LayerDisplayOpen(nullptr), nullptr);
}

TEST(DisplayRegistry, OpenMakesCurrentAndCloseForgetsWindows)
{
    const LayerDisplayDriver* d = LayerDisplayOpen("null");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->name, "null");
    EXPECT_EQ(LayerDisplayCurrent(), d);
    EXPECT_STREQ(LayerDisplayError(), "");
    LayerDisplayWindowDesc desc = {};
    desc.cx = 10;
    desc.cy = 10;
    ASSERT_NE(d->createWindow(&desc), nullptr);
    EXPECT_EQ(LayerNullWindowCount(), 1);
    // The window is not destroyed first, so the count falling to 0 is the work of closing alone.
    LayerDisplayClose();
    EXPECT_EQ(LayerDisplayCurrent(), nullptr);
    EXPECT_EQ(LayerNullWindowCount(), 0);
}

TEST_F(NullDisplay, WindowsKeepTheirSizeAndStartHiddenAndBlack)
{
    struct {
        int cx, cy;
    } sizes[] = {{574, 539}, {1, 1}, {17, 300}, {0, 0}};
    for (auto s : sizes) {
        LayerDisplayWindow* w = Create(s.cx, s.cy);
        ASSERT_NE(w, nullptr);
        LayerNullWindowInfo info;
        ASSERT_TRUE(LayerNullGetWindowInfo(w, &info));
        EXPECT_EQ(info.cx, s.cx);
        EXPECT_EQ(info.cy, s.cy);
        EXPECT_FALSE(info.fVisible);
        EXPECT_STREQ(info.pszCaption, "Caption");
        const DWORD* frame = LayerNullFrame(w);
        // For the 0 x 0 window this loop does not run, so its frame pointer is not read.
        for (int i = 0; i < s.cx * s.cy; ++i)
            ASSERT_EQ(frame[i], 0u);
    }
    // Zero is an accepted size, a negative one is not.
    EXPECT_EQ(Create(-1, 5), nullptr);
}

TEST_F(NullDisplay, DefaultPositionCentresOnTheScreenAndExplicitOneIsKept)
{
    LayerDisplayWindow* centred = Create(574, 539);
    // A negative coordinate is a position like any other and must not be taken as a request for
    // the default.
    LayerDisplayWindow* placed = Create(100, 50, nullptr, -20, 30);
    POINT pt;
    ASSERT_TRUE(m_driver->getPosition(centred, &pt));
    EXPECT_EQ(pt.x, (LAYER_NULL_SCREEN_CX - 574) / 2);
    EXPECT_EQ(pt.y, (LAYER_NULL_SCREEN_CY - 539) / 2);
    ASSERT_TRUE(m_driver->getPosition(placed, &pt));
    EXPECT_EQ(pt.x, -20);
    EXPECT_EQ(pt.y, 30);
    m_driver->setPosition(placed, 5, 6);
    ASSERT_TRUE(m_driver->getPosition(placed, &pt));
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(pt.y, 6);
    SIZE screen;
    m_driver->getScreenSize(&screen);
    EXPECT_EQ(screen.cx, LAYER_NULL_SCREEN_CX);
    EXPECT_EQ(screen.cy, LAYER_NULL_SCREEN_CY);
}

// Tests give the driver the screen a case needs; windows are centred on it,
// and closing the driver brings the default back.
TEST(NullDisplayScreen, SizeIsSetForTestsKeptByOpeningAndResetByClosing)
{
    // Set before the driver is opened, because the size has to survive LayerDisplayOpen.
    LayerNullSetScreenSize(800, 600);
    const LayerDisplayDriver* d = LayerDisplayOpen("null");
    ASSERT_NE(d, nullptr);
    SIZE screen = {};
    d->getScreenSize(&screen);
    EXPECT_EQ(screen.cx, 800);
    EXPECT_EQ(screen.cy, 600);
    LayerDisplayWindowDesc desc = {};
    desc.cx = 200;
    desc.cy = 100;
    desc.x = desc.y = LAYER_WINDOW_DEFAULT_POS;
    LayerDisplayWindow* w = d->createWindow(&desc);
    POINT pt = {};
    ASSERT_TRUE(d->getPosition(w, &pt));
    // (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250: centring uses the size set above, not the
    // default.
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 250);
    struct {
        int cx, cy;
        LONG cxExpected, cyExpected;
    } cases[] = {{2560, 1440, 2560, 1440},
                 {0, 600, LAYER_NULL_SCREEN_CX, LAYER_NULL_SCREEN_CY},
                 {640, -1, LAYER_NULL_SCREEN_CX, LAYER_NULL_SCREEN_CY}};
    // One side of zero or less brings back the default for both: 0 x 600 does not keep its 600.
    for (auto c : cases) {
        LayerNullSetScreenSize(c.cx, c.cy);
        d->getScreenSize(&screen);
        EXPECT_EQ(screen.cx, c.cxExpected) << c.cx << "x" << c.cy;
        EXPECT_EQ(screen.cy, c.cyExpected) << c.cx << "x" << c.cy;
    }
    // The last case left the default size in force, so another size is set here; otherwise the
    // check after reopening could not show that closing resets it.
    LayerNullSetScreenSize(1024, 768);
    LayerDisplayClose();
    d = LayerDisplayOpen("null");
    ASSERT_NE(d, nullptr);
    d->getScreenSize(&screen);
    EXPECT_EQ(screen.cx, LAYER_NULL_SCREEN_CX);
    EXPECT_EQ(screen.cy, LAYER_NULL_SCREEN_CY);
    LayerDisplayClose();
}

// The desktop moves a window before it tells; it never moves a popup, which
// only the program places.
TEST_F(NullDisplay, AMoveEventMovesTheWindowAndNoPopupHasOne)
{
    int user = 0;
    LayerDisplayWindow* w = Create(200, 100, &user, 300, 400);
    LayerDisplayEvent e = {};
    e.type = LAYER_EVENT_MOVE;
    e.window = w;
    e.x = 120;
    e.y = -30;
    // Injecting the move shifts the window at once, so getPosition already gives the new place
    // while the event still waits in the queue.
    ASSERT_TRUE(LayerNullInjectEvent(&e));
    POINT pt = {};
    ASSERT_TRUE(m_driver->getPosition(w, &pt));
    EXPECT_EQ(pt.x, 120);
    EXPECT_EQ(pt.y, -30);
    LayerDisplayEvent got = {};
    ASSERT_TRUE(m_driver->waitEvent(&got, 0));
    EXPECT_EQ(got.type, LAYER_EVENT_MOVE);
    EXPECT_EQ(got.window, w);
    // The event was injected with a null pvUser; the driver fills in the value given when the
    // window was created.
    EXPECT_EQ(got.pvUser, &user);
    EXPECT_EQ(got.x, 120);
    EXPECT_EQ(got.y, -30);

    LayerDisplayWindowDesc desc = {};
    desc.cx = desc.cy = 10;
    desc.flags = LAYER_WINDOW_POPUP;
    desc.owner = w;
    LayerDisplayWindow* popup = m_driver->createWindow(&desc);
    e.window = popup;
    EXPECT_FALSE(LayerNullInjectEvent(&e));
    ASSERT_TRUE(m_driver->getPosition(popup, &pt));
    // The popup's offset is zero, so it sits on its owner's client origin, which the move put at
    // (120, -30).
    EXPECT_EQ(pt.x, 120);
    EXPECT_EQ(pt.y, -30);
    // The first move was taken by waitEvent and the refused one was not queued.
    EXPECT_EQ(LayerNullPendingEvents(), 0);
}

// A popup goes by its owner's client origin, and has no focus of its own.
TEST_F(NullDisplay, APopupIsPlacedFromItsOwnerAndTakesNoFocus)
{
    LayerDisplayWindow* owner = Create(200, 100, nullptr, 300, 400);
    ASSERT_NE(owner, nullptr);
    LayerDisplayWindowDesc desc = {};
    desc.cx = 50;
    desc.cy = 120;
    desc.x = 20;
    desc.y = 90;  // past the owner's bottom edge
    desc.flags = LAYER_WINDOW_POPUP;
    desc.owner = owner;
    LayerDisplayWindow* popup = m_driver->createWindow(&desc);
    ASSERT_NE(popup, nullptr);
    LayerNullWindowInfo info;
    ASSERT_TRUE(LayerNullGetWindowInfo(popup, &info));
    // The description's position is an offset, while info.pos is in screen coordinates: 300 + 20 =
    // 320 and 400 + 90 = 490.
    EXPECT_EQ(info.pos.x, 320);
    EXPECT_EQ(info.pos.y, 490);
    EXPECT_EQ(info.owner, owner);
    POINT pt;
    ASSERT_TRUE(m_driver->getPosition(popup, &pt));
    EXPECT_EQ(pt.x, 320);
    m_driver->setPosition(owner, 10, 10);
    // setPosition takes an offset for a popup too, counted from the owner's new origin: 10 - 5 = 5
    // and 10 + 100 = 110.
    m_driver->setPosition(popup, -5, 100);
    ASSERT_TRUE(LayerNullGetWindowInfo(popup, &info));
    EXPECT_EQ(info.pos.x, 5);
    EXPECT_EQ(info.pos.y, 110);

    for (LayerDisplayEventType type : {LAYER_EVENT_FOCUSIN, LAYER_EVENT_FOCUSOUT}) {
        LayerDisplayEvent e = {};
        e.type = type;
        e.window = popup;
        EXPECT_FALSE(LayerNullInjectEvent(&e));
        e.window = owner;
        EXPECT_TRUE(LayerNullInjectEvent(&e));
    }
    LayerDisplayEvent click = {};
    click.type = LAYER_EVENT_BUTTONDOWN;
    click.window = popup;
    EXPECT_TRUE(LayerNullInjectEvent(&click));
    // Two focus events for the owner and one click on the popup; a popup gets mouse input although
    // it refuses focus.
    EXPECT_EQ(LayerNullPendingEvents(), 3);

    // A popup without an owner is placed on the screen.
    desc.owner = nullptr;
    LayerDisplayWindow* lone = m_driver->createWindow(&desc);
    ASSERT_TRUE(LayerNullGetWindowInfo(lone, &info));
    EXPECT_EQ(info.pos.x, 20);
    EXPECT_EQ(info.pos.y, 90);
}

TEST_F(NullDisplay, ShowHideAndCaption)
{
    LayerDisplayWindow* w = Create(10, 10);
    LayerNullWindowInfo info;
    m_driver->showWindow(w, TRUE);
    LayerNullGetWindowInfo(w, &info);
    EXPECT_TRUE(info.fVisible);
    m_driver->setCaption(w, "Quorvina5");
    m_driver->showWindow(w, FALSE);
    // info holds the state as of the last call, so it is asked again after the hide. The caption
    // was set while the window was shown and must outlast hiding.
    LayerNullGetWindowInfo(w, &info);
    EXPECT_FALSE(info.fVisible);
    EXPECT_STREQ(info.pszCaption, "Quorvina5");
}

TEST_F(NullDisplay, PresentChangesOnlyTheRectangle)
{
    const int cx = 8, cy = 6;
    LayerDisplayWindow* w = Create(cx, cy);
    std::vector<DWORD> first = Pattern(cx, cy, 0x01000000);
    // The stride is in bytes, hence four per pixel, and a null rectangle presents the whole
    // surface, recorded below as {0, 0, 8, 6}.
    ASSERT_TRUE(m_driver->present(w, first.data(), cx * 4, cx, cy, nullptr));
    // The two patterns differ in the top byte at each pixel, so a frame value tells which present
    // wrote it.
    std::vector<DWORD> second = Pattern(cx, cy, 0x02000000);
    RECT rc = {2, 1, 5, 4};
    ASSERT_TRUE(m_driver->present(w, second.data(), cx * 4, cx, cy, &rc));
    const DWORD* frame = LayerNullFrame(w);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            // Right and bottom are exclusive: {2, 1, 5, 4} covers columns 2 to 4 and rows 1 to 3,
            // nine pixels in all.
            bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
            size_t i = size_t(y) * cx + size_t(x);
            EXPECT_EQ(frame[i], inside ? second[i] : first[i]) << x << "," << y;
        }
    ASSERT_EQ(LayerNullPresentCount(w), 2);
    RECT got;
    // Presents are indexed oldest first.
    ASSERT_TRUE(LayerNullPresentedRect(w, 0, &got));
    EXPECT_TRUE(SameRect(got, RECT{0, 0, cx, cy}));
    ASSERT_TRUE(LayerNullPresentedRect(w, 1, &got));
    EXPECT_TRUE(SameRect(got, rc));
    LayerNullForgetPresents(w);
    EXPECT_EQ(LayerNullPresentCount(w), 0);
}

TEST_F(NullDisplay, PresentHonoursStrideAndClipsToWindowAndSurface)
{
    LayerDisplayWindow* w = Create(4, 4);
    // A wider surface with padding at the end of each row.
    const int scx = 6, scy = 3, stride = 8 * 4;
    // Each row holds 8 DWORDs but only 6 pixels. The filler would show up in the frame if the copy
    // stepped by the width instead of the stride.
    std::vector<DWORD> surface(size_t(8) * scy, 0xDEADBEEF);
    for (int y = 0; y < scy; ++y)
        for (int x = 0; x < scx; ++x)
            surface[size_t(y) * 8 + size_t(x)] = DWORD(0x100 + y * 16 + x);
    RECT rc = {-3, 1, 10, 10};
    ASSERT_TRUE(m_driver->present(w, surface.data(), stride, scx, scy, &rc));
    RECT got;
    ASSERT_TRUE(LayerNullPresentedRect(w, 0, &got));
    // Each edge stops at the nearest limit: left -3 becomes 0, right 10 becomes the window's 4,
    // and bottom 10 becomes the surface's 3.
    EXPECT_TRUE(SameRect(got, RECT{0, 1, 4, 3}));
    const DWORD* frame = LayerNullFrame(w);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(frame[y * 4 + x], (y >= 1 && y < 3) ? DWORD(0x100 + y * 16 + x) : 0u) << x << "," << y;
    EXPECT_FALSE(m_driver->present(w, surface.data(), 4, scx, scy, nullptr));  // stride < width
    EXPECT_FALSE(m_driver->present(w, nullptr, stride, scx, scy, nullptr));
}

TEST_F(NullDisplay, RectangleOutsideTheWindowChangesNothing)
{
    LayerDisplayWindow* w = Create(4, 4);
    std::vector<DWORD> px(16, 7);
    RECT rc = {5, 5, 9, 9};
    ASSERT_TRUE(m_driver->present(w, px.data(), 16, 4, 4, &rc));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(LayerNullFrame(w)[i], 0u);
    RECT got;
    ASSERT_TRUE(LayerNullPresentedRect(w, 0, &got));
    // Presenting outside the window succeeds and is still recorded, as a rectangle of no width, so
    // the count of presents matches the calls.
    EXPECT_EQ(got.right - got.left, 0);
}

TEST_F(NullDisplay, InjectedEventsComeOutInOrderWithTheWindowsUserValue)
{
    int a = 0, b = 0;
    LayerDisplayWindow* wa = Create(10, 10, &a);
    LayerDisplayWindow* wb = Create(10, 10, &b);
    const LayerDisplayEventType types[] = {LAYER_EVENT_MOUSEMOVE, LAYER_EVENT_BUTTONDOWN, LAYER_EVENT_KEYDOWN,
                                           LAYER_EVENT_TEXT,      LAYER_EVENT_KEYUP,      LAYER_EVENT_CLOSE};
    int n = 0;
    for (LayerDisplayEventType t : types) {
        LayerDisplayEvent e = {};
        e.type = t;
        // The events alternate between two windows to show that one queue keeps the order across
        // both; x carries the sequence number.
        e.window = n % 2 ? wb : wa;
        e.x = n;
        std::strcpy(e.text, t == LAYER_EVENT_TEXT ? "x\xE9" : "");
        ASSERT_TRUE(LayerNullInjectEvent(&e));
        ++n;
    }
    EXPECT_EQ(LayerNullPendingEvents(), n);
    for (int i = 0; i < n; ++i) {
        LayerDisplayEvent e;
        ASSERT_TRUE(m_driver->waitEvent(&e, -1));
        EXPECT_EQ(e.type, types[i]);
        EXPECT_EQ(e.x, i);
        EXPECT_EQ(e.window, i % 2 ? wb : wa);
        EXPECT_EQ(e.pvUser, i % 2 ? static_cast<void*>(&b) : static_cast<void*>(&a));
        if (e.type == LAYER_EVENT_TEXT) {
            // The test did not set cchText when injecting, so the 2 is the driver's own count of
            // the text.
            EXPECT_EQ(e.cchText, 2);
            EXPECT_STREQ(e.text, "x\xE9");
        }
    }
}

TEST_F(NullDisplay, EmptyQueueReturnsAtOnceWhateverTheTimeout)
{
    Create(10, 10);
    LayerDisplayEvent e;
    // Nothing else can add an event during these calls, so truly waiting would hang the test at -1
    // and stall it at 100000.
    for (int timeout : {-1, 0, 500, 100000})
        EXPECT_FALSE(m_driver->waitEvent(&e, timeout));
}

TEST_F(NullDisplay, EventsOfADestroyedWindowAreDropped)
{
    LayerDisplayWindow* keep = Create(10, 10);
    LayerDisplayWindow* gone = Create(10, 10);
    LayerDisplayEvent e = {};
    e.type = LAYER_EVENT_EXPOSE;
    e.window = gone;
    ASSERT_TRUE(LayerNullInjectEvent(&e));
    e.window = keep;
    ASSERT_TRUE(LayerNullInjectEvent(&e));
    m_driver->destroyWindow(gone);
    EXPECT_EQ(LayerNullWindowCount(), 1);
    EXPECT_EQ(LayerNullWindowAt(0), keep);
    LayerDisplayEvent out;
    // The event for the destroyed window was queued first, so getting keep's event here shows the
    // other was removed.
    ASSERT_TRUE(m_driver->waitEvent(&out, 0));
    EXPECT_EQ(out.window, keep);
    EXPECT_FALSE(m_driver->waitEvent(&out, 0));
    // From here on gone is a stale handle, and the driver has to refuse it instead of using what
    // it pointed to.
    e.window = gone;
    EXPECT_FALSE(LayerNullInjectEvent(&e));
    EXPECT_EQ(LayerNullFrame(gone), nullptr);
}

TEST_F(NullDisplay, WakeComesOutAsAnEvent)
{
    m_driver->wake();
    LayerDisplayEvent e;
    ASSERT_TRUE(m_driver->waitEvent(&e, -1));
    EXPECT_EQ(e.type, LAYER_EVENT_WAKE);
    EXPECT_FALSE(m_driver->waitEvent(&e, -1));
}

TEST_F(NullDisplay, CaptureFollowsItsWindow)
{
    LayerDisplayWindow* w = Create(10, 10);
    m_driver->setCapture(w);
    EXPECT_EQ(LayerNullCapture(), w);
    // The capture is not released by hand; destroying the window has to clear it, or
    // LayerNullCapture would return a dangling pointer.
    m_driver->destroyWindow(w);
    EXPECT_EQ(LayerNullCapture(), nullptr);
}

TEST_F(NullDisplay, CursorShapeIsRemembered)
{
    // The arrow is the shape in force before any setCursor call.
    EXPECT_EQ(LayerNullCursor(), LAYER_CURSOR_ARROW);
    m_driver->setCursor(LAYER_CURSOR_IBEAM);
    EXPECT_EQ(LayerNullCursor(), LAYER_CURSOR_IBEAM);
    m_driver->setCursor(LAYER_CURSOR_ARROW);
    EXPECT_EQ(LayerNullCursor(), LAYER_CURSOR_ARROW);
}

TEST_F(NullDisplay, ClipboardRoundTripAndTruncation)
{
    char buf[8] = "junk";
    EXPECT_EQ(m_driver->getClipboardText(buf, sizeof buf), 0);
    ASSERT_TRUE(m_driver->setClipboardText("0.5 caf\xE9 long"));
    // The result is the full length, 13 characters without the terminator, whatever the buffer
    // holds. A caller can ask with no buffer first and then allocate one more than the result.
    EXPECT_EQ(m_driver->getClipboardText(nullptr, 0), 13);
    EXPECT_EQ(m_driver->getClipboardText(buf, sizeof buf), 13);
    // Eight bytes take seven characters and the terminator, so the text is cut just before \xE9.
    EXPECT_STREQ(buf, "0.5 caf");
}

TEST(KeyEventLParam, CarriesScanCodeAndFlagsAsWindowsDoes)
{
    struct Case {
        LayerDisplayEventType type;
        UINT scan;
        BOOL ext, repeat;
        UINT mods;
        // The low word is the repeat count 1 and the scan code sits in bits 16 to 23. Extended
        // sets bit 24, Alt bit 29, a repeat bit 30, and a key up both 30 and 31: extended 0x4B
        // gives 0x014B0001, and 0x1E going up gives 0xC01E0001.
        DWORD expected;
    } cases[] = {
        {LAYER_EVENT_KEYDOWN, 0x1E, FALSE, FALSE, 0, 0x001E0001},
        {LAYER_EVENT_KEYDOWN, 0x1E, FALSE, TRUE, 0, 0x401E0001},
        {LAYER_EVENT_KEYUP, 0x1E, FALSE, FALSE, 0, 0xC01E0001},
        {LAYER_EVENT_KEYDOWN, 0x4B, TRUE, FALSE, 0, 0x014B0001},
        {LAYER_EVENT_KEYDOWN, 0x2D, FALSE, FALSE, LAYER_MOD_ALT, 0x202D0001},
        {LAYER_EVENT_KEYDOWN, 0x2D, FALSE, FALSE, LAYER_MOD_SHIFT | LAYER_MOD_CONTROL, 0x002D0001},
    };
    for (const Case& c : cases) {
        LayerDisplayEvent e = {};
        e.type = c.type;
        e.scanCode = c.scan;
        e.extended = c.ext;
        e.repeat = c.repeat;
        e.modifiers = c.mods;
        // LPARAM is signed and can be 64 bits wide, and a key up sets bit 31, so only the low 32
        // bits are compared, as unsigned.
        EXPECT_EQ(DWORD(LayerKeyEventLParam(&e)), c.expected) << std::hex << c.expected;
    }
}

}  // namespace
