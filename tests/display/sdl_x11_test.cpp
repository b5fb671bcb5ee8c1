// The desktop driver on a real X server (with_xvfb.sh starts one): window
// geometry, input typed and clicked through the X test extension, timeouts,
// wake-ups, the clipboard and presented pixels.
#include <windows.h>

#include <layer/display.h>
#include <null_display.h>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process_run.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The X tools, like any client, may find the server too busy to accept a
// connection for a moment: a failed command is tried again.
std::string Shell(const std::string& command)
{
    ProcessRun run;
    for (int attempt = 0; attempt < 3; ++attempt) {
        run = RunShell(command);
        if (run.nExit == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return run.strOut;
}

class SdlX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X server";
        m_driver = LayerDisplayOpen("sdl");
        ASSERT_NE(m_driver, nullptr) << LayerDisplayError();
    }
    void TearDown() override { LayerDisplayClose(); }

    // A shown, focused window; its X id comes from its unique caption.
    LayerDisplayWindow* Open(const char* caption, int cx, int cy, UINT flags = 0, int x = 40, int y = 30,
                             bool drain = true)
    {
        LayerDisplayWindowDesc desc = {};
        desc.cx = cx;
        desc.cy = cy;
        desc.x = x;
        desc.y = y;
        desc.flags = flags;
        desc.pszCaption = caption;
        desc.pvUser = &m_user;
        LayerDisplayWindow* w = m_driver->createWindow(&desc);
        if (!w)
            return nullptr;
        m_driver->showWindow(w, TRUE);
        m_xid = Shell(std::string("xdotool search --sync --name '^") + caption + "$' | head -1");
        while (!m_xid.empty() && (m_xid.back() == '\n' || m_xid.back() == '\r'))
            m_xid.pop_back();
        if (!(flags & LAYER_WINDOW_POPUP))
            Shell("xdotool windowfocus --sync " + m_xid);
        if (drain)
            Drain(300);
        return w;
    }

    // Discards what the window system sends while a window settles.
    void Drain(int ms)
    {
        LayerDisplayEvent e;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until)
            m_driver->waitEvent(&e, 20);
    }

    // What xwininfo says of window xid once it says all of rgstrWanted (or
    // after a generous time), handling what the window system sends meanwhile.
    std::string InfoWhen(const std::string& xid, std::initializer_list<const char*> rgstrWanted)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        LayerDisplayEvent e;
        for (;;) {
            std::string info = Shell("xwininfo -id " + xid);
            bool fAll = true;
            for (const char* psz : rgstrWanted)
                fAll = fAll && info.find(psz) != std::string::npos;
            if (fAll || std::chrono::steady_clock::now() >= until)
                return info;
            m_driver->waitEvent(&e, 20);
        }
    }

    // The next event of one of the given types, within a generous time.
    bool Next(std::initializer_list<LayerDisplayEventType> types, LayerDisplayEvent* pe)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            if (!m_driver->waitEvent(pe, 100))
                continue;
            for (LayerDisplayEventType t : types)
                if (pe->type == t)
                    return true;
        }
        return false;
    }

    const LayerDisplayDriver* m_driver = nullptr;
    std::string m_xid;
    int m_user = 0;
};

// The X server's screen, as another client sees it.
SIZE XScreenSize()
{
    SIZE size = {0, 0};
    if (Display* pDisplay = XOpenDisplay(NULL)) {
        size = SIZE{DisplayWidth(pDisplay, DefaultScreen(pDisplay)), DisplayHeight(pDisplay, DefaultScreen(pDisplay))};
        XCloseDisplay(pDisplay);
    }
    return size;
}

TEST_F(SdlX11, WindowHasTheExactClientSize)
{
    ASSERT_NE(Open("qv size test", 574, 539), nullptr);
    std::string info = Shell("xwininfo -id " + m_xid);
    EXPECT_NE(info.find("Width: 574"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 539"), std::string::npos) << info;
}

TEST_F(SdlX11, ShownWindowAsksToBePresentedAndKeepsItsPlace)
{
    LayerDisplayWindow* w = Open("qv expose test", 120, 80, 0, 40, 30, false);
    ASSERT_NE(w, nullptr);
    LayerDisplayEvent e;
    ASSERT_TRUE(Next({LAYER_EVENT_EXPOSE}, &e));
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.pvUser, &m_user);
    ASSERT_TRUE(Next({LAYER_EVENT_FOCUSIN}, &e)) << "focused by the X tool";
    EXPECT_EQ(e.window, w);
    POINT pt;
    ASSERT_TRUE(m_driver->getPosition(w, &pt));
    EXPECT_EQ(pt.x, 40);
    EXPECT_EQ(pt.y, 30);
}

// GetSystemMetrics and GetDeviceCaps of a screen DC and a memory DC.
void ExpectScreenIs(SIZE x, const char* pszWhen)
{
    EXPECT_EQ(x.cx, GetSystemMetrics(SM_CXSCREEN)) << pszWhen;
    EXPECT_EQ(x.cy, GetSystemMetrics(SM_CYSCREEN)) << pszWhen;
    HDC hdcScreen = GetDC(NULL);
    HDC hdcMem = CreateCompatibleDC(NULL);
    ASSERT_NE(hdcScreen, nullptr);
    ASSERT_NE(hdcMem, nullptr);
    for (HDC hdc : {hdcScreen, hdcMem}) {
        EXPECT_EQ(x.cx, GetDeviceCaps(hdc, HORZRES)) << pszWhen << (hdc == hdcMem ? ", memory DC" : ", screen DC");
        EXPECT_EQ(x.cy, GetDeviceCaps(hdc, VERTRES)) << pszWhen << (hdc == hdcMem ? ", memory DC" : ", screen DC");
    }
    DeleteDC(hdcMem);
    ReleaseDC(NULL, hdcScreen);
}

// The screen metrics and every DC's device size are the X screen's size,
// before any window and with one. with_xvfb.sh makes the screen other than
// the size assumed without a display, so a size taken from anywhere else
// shows.
TEST_F(SdlX11, TheScreenMetricsAreTheXScreensSize)
{
    SIZE x = XScreenSize();
    ASSERT_GT(x.cx, 0);
    ASSERT_NE(x.cx, LAYER_NULL_SCREEN_CX) << "the test needs a screen of another width than the headless one";
    ASSERT_NE(x.cy, LAYER_NULL_SCREEN_CY) << "the test needs a screen of another height than the headless one";
    ExpectScreenIs(x, "before any window");
    ASSERT_NE(Open("qv screen test", 120, 80), nullptr);
    SIZE screen = {};
    m_driver->getScreenSize(&screen);
    EXPECT_EQ(x.cx, screen.cx);
    EXPECT_EQ(x.cy, screen.cy);
    ExpectScreenIs(x, "with a window");
}

TEST_F(SdlX11, WindowOfNoSizeStillExistsAndCursorsChange)
{
    LayerDisplayWindowDesc desc = {};
    desc.x = desc.y = LAYER_WINDOW_DEFAULT_POS;
    LayerDisplayWindow* w = m_driver->createWindow(&desc);
    ASSERT_NE(w, nullptr);
    std::vector<DWORD> none(1, 0);
    EXPECT_TRUE(m_driver->present(w, none.data(), 0, 0, 0, nullptr));
    m_driver->destroyWindow(w);
    m_driver->setCursor(LAYER_CURSOR_IBEAM);
    m_driver->setCursor(LAYER_CURSOR_ARROW);
}

TEST_F(SdlX11, PopupHasNoFrameAndSitsAtItsScreenPoint)
{
    LayerDisplayWindow* w = Open("qv popup test", 80, 60, LAYER_WINDOW_POPUP, 100, 200);
    ASSERT_NE(w, nullptr);
    std::string info = Shell("xwininfo -id " + m_xid);
    EXPECT_NE(info.find("Absolute upper-left X:  100"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  200"), std::string::npos) << info;
    EXPECT_NE(info.find("Width: 80"), std::string::npos) << info;
    m_driver->setPosition(w, 120, 220);
    info = InfoWhen(m_xid, {"Absolute upper-left X:  120"});
    EXPECT_NE(info.find("Absolute upper-left X:  120"), std::string::npos) << info;
}

// Another client (a window manager, as the user drags) moves the window:
// the program hears where its client origin is now. Its own moves of a
// popup tell it nothing.
TEST_F(SdlX11, AMoveByTheDesktopComesAsAnEvent)
{
    LayerDisplayWindow* w = Open("qv move test", 120, 80, 0, 40, 30);
    ASSERT_NE(w, nullptr);
    Shell("xdotool windowmove --sync " + m_xid + " 300 200");
    LayerDisplayEvent e;
    ASSERT_TRUE(Next({LAYER_EVENT_MOVE}, &e));
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.pvUser, &m_user);
    EXPECT_EQ(e.x, 300);
    EXPECT_EQ(e.y, 200);
    POINT pt;
    ASSERT_TRUE(m_driver->getPosition(w, &pt));
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 200);

    LayerDisplayWindow* popup = Open("qv moved popup test", 40, 40, LAYER_WINDOW_POPUP, 10, 10);
    ASSERT_NE(popup, nullptr);
    m_driver->setPosition(popup, 50, 60);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
        if (m_driver->waitEvent(&e, 20)) {
            EXPECT_NE(e.type, LAYER_EVENT_MOVE) << "for the popup";
        }
}

// A dropped list: placed from its owner's client origin (past its edge), and
// shown without taking the keyboard focus from it.
TEST_F(SdlX11, APopupGoesByItsOwnerAndLeavesItTheFocus)
{
    LayerDisplayWindow* owner = Open("qv owner test", 200, 100, 0, 40, 30);
    ASSERT_NE(owner, nullptr);
    std::string ownerXid = m_xid;
    LayerDisplayWindowDesc desc = {};
    desc.cx = 60;
    desc.cy = 80;
    desc.x = 20;
    desc.y = 90;
    desc.flags = LAYER_WINDOW_POPUP;
    desc.owner = owner;
    desc.pszCaption = "qv owned popup test";
    desc.pvUser = &m_user;
    LayerDisplayWindow* popup = m_driver->createWindow(&desc);
    ASSERT_NE(popup, nullptr);
    m_driver->showWindow(popup, TRUE);
    std::string xid = Shell("xdotool search --sync --name '^qv owned popup test$' | head -1");
    std::string info = Shell("xwininfo -id " + xid);
    EXPECT_NE(info.find("Absolute upper-left X:  60"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  120"), std::string::npos) << info;
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    LayerDisplayEvent e;
    while (std::chrono::steady_clock::now() < until)
        if (m_driver->waitEvent(&e, 20)) {
            EXPECT_TRUE(e.type != LAYER_EVENT_FOCUSOUT && e.type != LAYER_EVENT_FOCUSIN) << e.type;
        }
    EXPECT_EQ(Shell("xdotool getwindowfocus"), ownerXid + "\n");
    m_driver->setPosition(popup, 0, 100);
    info = InfoWhen(xid, {"Absolute upper-left X:  40", "Absolute upper-left Y:  130"});
    EXPECT_NE(info.find("Absolute upper-left X:  40"), std::string::npos) << info;
    EXPECT_NE(info.find("Absolute upper-left Y:  130"), std::string::npos) << info;
    m_driver->showWindow(popup, FALSE);
    EXPECT_NE(InfoWhen(xid, {"Map State: IsUnMapped"}).find("Map State: IsUnMapped"), std::string::npos);
}

// While a window holds the capture, a click outside every window of the
// program comes to it (a dropped list closes on it); released, none comes.
TEST_F(SdlX11, TheCaptureBringsAClickOutsideEveryWindow)
{
    LayerDisplayWindow* w = Open("qv capture test", 200, 100, 0, 40, 30);
    ASSERT_NE(w, nullptr);
    m_driver->setCapture(w);
    Shell("xdotool mousemove 600 500 click 1");
    LayerDisplayEvent e;
    ASSERT_TRUE(Next({LAYER_EVENT_BUTTONDOWN}, &e));
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.x, 560);
    EXPECT_EQ(e.y, 470);
    ASSERT_TRUE(Next({LAYER_EVENT_BUTTONUP}, &e));
    m_driver->setCapture(nullptr);
    Drain(100);
    Shell("xdotool mousemove 610 510 click 1");
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
        if (m_driver->waitEvent(&e, 20)) {
            EXPECT_NE(e.type, LAYER_EVENT_BUTTONDOWN);
        }
}

TEST_F(SdlX11, KeysComeAsVirtualKeysAndText)
{
    LayerDisplayWindow* w = Open("qv key test", 200, 100);
    ASSERT_NE(w, nullptr);
    Shell("xdotool key --clearmodifiers a");
    LayerDisplayEvent e;
    ASSERT_TRUE(Next({LAYER_EVENT_KEYDOWN}, &e));
    EXPECT_EQ(e.vk, UINT('A'));
    EXPECT_EQ(e.scanCode, 0x1Eu);
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.pvUser, &m_user);
    ASSERT_TRUE(Next({LAYER_EVENT_TEXT}, &e));
    EXPECT_STREQ(e.text, "a");
    ASSERT_TRUE(Next({LAYER_EVENT_KEYUP}, &e));
    EXPECT_EQ(e.vk, UINT('A'));

    struct Case {
        const char* keysym;
        UINT vk;
    } keys[] = {{"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB}, {"BackSpace", VK_BACK},
                {"Delete", VK_DELETE}, {"Home", VK_HOME},     {"End", VK_END}, {"Left", VK_LEFT},
                {"Right", VK_RIGHT},   {"Down", VK_DOWN},     {"F4", VK_F4},   {"space", VK_SPACE}};
    for (const Case& k : keys) {
        Shell(std::string("xdotool key --clearmodifiers ") + k.keysym);
        ASSERT_TRUE(Next({LAYER_EVENT_KEYDOWN}, &e)) << k.keysym;
        EXPECT_EQ(e.vk, k.vk) << k.keysym;
        ASSERT_TRUE(Next({LAYER_EVENT_KEYUP}, &e)) << k.keysym;
        EXPECT_EQ(e.vk, k.vk) << k.keysym;
    }
}

TEST_F(SdlX11, ShiftAndAltChordsCarryModifiersAndAltMakesNoText)
{
    ASSERT_NE(Open("qv chord test", 200, 100), nullptr);
    Shell("xdotool key --clearmodifiers shift+b");
    LayerDisplayEvent e;
    ASSERT_TRUE(Next({LAYER_EVENT_KEYDOWN}, &e));
    EXPECT_EQ(e.vk, UINT(VK_SHIFT));
    ASSERT_TRUE(Next({LAYER_EVENT_KEYDOWN}, &e));
    EXPECT_EQ(e.vk, UINT('B'));
    EXPECT_TRUE(e.modifiers & LAYER_MOD_SHIFT);
    ASSERT_TRUE(Next({LAYER_EVENT_TEXT}, &e));
    EXPECT_STREQ(e.text, "B");
    Drain(200);

    Shell("xdotool key --clearmodifiers alt+x");
    ASSERT_TRUE(Next({LAYER_EVENT_KEYDOWN}, &e));
    EXPECT_EQ(e.vk, UINT(VK_MENU));
    ASSERT_TRUE(Next({LAYER_EVENT_KEYDOWN}, &e));
    EXPECT_EQ(e.vk, UINT('X'));
    EXPECT_TRUE(e.modifiers & LAYER_MOD_ALT);
    // Nothing typed until the keys are up again.
    for (;;) {
        ASSERT_TRUE(Next({LAYER_EVENT_TEXT, LAYER_EVENT_KEYUP}, &e));
        ASSERT_NE(e.type, LAYER_EVENT_TEXT) << e.text;
        if (e.vk == VK_MENU)
            break;
    }
}

// Gives 'é' a key of its own for the life of the object. Without one,
// xdotool maps a spare key to it only while it types it and maps it back at
// once, and a client that reads the key after that finds no symbol: under
// load the letter was lost.
class EacuteKey {
public:
    EacuteKey()
    {
        m_pDisplay = XOpenDisplay(NULL);
        if (!m_pDisplay)
            return;
        int kcMin = 0, kcMax = 0, cPerCode = 0;
        XDisplayKeycodes(m_pDisplay, &kcMin, &kcMax);
        KeySym* rgSyms = XGetKeyboardMapping(m_pDisplay, (KeyCode)kcMin, kcMax - kcMin + 1, &cPerCode);
        if (!rgSyms)
            return;
        // The highest key that has no symbol at all.
        for (int kc = kcMax; kc >= kcMin && m_kc == 0; kc--) {
            bool fEmpty = true;
            for (int i = 0; i < cPerCode; i++)
                fEmpty = fEmpty && rgSyms[(kc - kcMin) * cPerCode + i] == NoSymbol;
            if (fEmpty)
                m_kc = kc;
        }
        XFree(rgSyms);
        if (m_kc == 0)
            return;
        KeySym sym = XK_eacute;
        XChangeKeyboardMapping(m_pDisplay, m_kc, 1, &sym, 1);
        XSync(m_pDisplay, False);
    }
    ~EacuteKey()
    {
        if (m_kc != 0) {
            KeySym sym = NoSymbol;
            XChangeKeyboardMapping(m_pDisplay, m_kc, 1, &sym, 1);
            XSync(m_pDisplay, False);
        }
        if (m_pDisplay)
            XCloseDisplay(m_pDisplay);
    }
    bool Mapped() const { return m_kc != 0; }

private:
    Display* m_pDisplay = nullptr;
    int m_kc = 0;
};

TEST_F(SdlX11, TextOutsideAsciiArrivesInCodePage1252)
{
    EacuteKey eacute;
    ASSERT_TRUE(eacute.Mapped()) << "no spare key for the letter";
    ASSERT_NE(Open("qv text test", 200, 100), nullptr);
    Shell("xdotool type --delay 50 'caf\xC3\xA9' >/dev/null 2>&1 &");
    std::string typed;
    LayerDisplayEvent e;
    while (typed.size() < 4 && Next({LAYER_EVENT_TEXT}, &e))
        typed += e.text;
    EXPECT_EQ(typed, "caf\xE9");
}

TEST_F(SdlX11, MouseButtonsInClientCoordinatesWithKeyState)
{
    LayerDisplayWindow* w = Open("qv mouse test", 200, 100);
    ASSERT_NE(w, nullptr);
    Shell("xdotool mousemove --window " + m_xid + " 30 40 click 1");
    LayerDisplayEvent e;
    ASSERT_TRUE(Next({LAYER_EVENT_BUTTONDOWN}, &e));
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(e.y, 40);
    EXPECT_EQ(e.button, UINT(MK_LBUTTON));
    EXPECT_EQ(e.keyState, UINT(MK_LBUTTON));
    EXPECT_EQ(e.window, w);
    ASSERT_TRUE(Next({LAYER_EVENT_BUTTONUP}, &e));
    EXPECT_EQ(e.button, UINT(MK_LBUTTON));
    EXPECT_EQ(e.keyState, 0u);
    Shell("xdotool mousemove --window " + m_xid + " 60 70");
    ASSERT_TRUE(Next({LAYER_EVENT_MOUSEMOVE}, &e));
    for (;;) {
        if (e.x == 60 && e.y == 70)
            break;
        ASSERT_TRUE(Next({LAYER_EVENT_MOUSEMOVE}, &e));
    }
}

TEST_F(SdlX11, DoubleClickAndWheel)
{
    ASSERT_NE(Open("qv wheel test", 200, 100), nullptr);
    Shell("xdotool mousemove --window " + m_xid + " 50 50 click --repeat 2 --delay 50 1");
    LayerDisplayEvent e;
    ASSERT_TRUE(Next({LAYER_EVENT_BUTTONDOWN}, &e));
    EXPECT_EQ(e.clicks, 1u);
    ASSERT_TRUE(Next({LAYER_EVENT_BUTTONDOWN}, &e));
    EXPECT_EQ(e.clicks, 2u);
    Shell("xdotool click 4");
    ASSERT_TRUE(Next({LAYER_EVENT_WHEEL}, &e));
    EXPECT_EQ(e.wheelDelta, WHEEL_DELTA);
    EXPECT_EQ(e.x, 50);
    EXPECT_EQ(e.y, 50);
    Shell("xdotool click 5");
    ASSERT_TRUE(Next({LAYER_EVENT_WHEEL}, &e));
    EXPECT_EQ(e.wheelDelta, -WHEEL_DELTA);
}

TEST_F(SdlX11, TimeoutAndWake)
{
    ASSERT_NE(Open("qv wait test", 50, 50), nullptr);
    LayerDisplayEvent e;
    EXPECT_FALSE(m_driver->waitEvent(&e, 50));
    EXPECT_FALSE(m_driver->waitEvent(&e, 0));
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        m_driver->wake();
    });
    bool woke = false;
    while (m_driver->waitEvent(&e, -1))
        if (e.type == LAYER_EVENT_WAKE) {
            woke = true;
            break;
        }
    waker.join();
    EXPECT_TRUE(woke);
}

// USER reads a wait that ends empty before its time as the end of all
// input, and ends the program's loop. Traffic that makes no event of its
// own (here another client's property changes on the window) wakes the
// wait in the middle; an empty wait must still have lasted the whole time
// asked, by USER's clock.
TEST_F(SdlX11, AWaitThatEndsEmptyHasLastedItsWholeTime)
{
    ASSERT_NE(Open("qv wait length test", 50, 50), nullptr);
    Window xid = (Window)strtoul(m_xid.c_str(), nullptr, 10);
    ASSERT_NE(xid, 0u);
    std::atomic<bool> fStop{false};
    std::thread traffic([&] {
        Display* pDisplay = XOpenDisplay(NULL);
        if (!pDisplay)
            return;
        Atom atom = XInternAtom(pDisplay, "_QV_WAIT_TEST", False);
        for (long n = 0; !fStop; ++n) {
            XChangeProperty(pDisplay, xid, atom, XA_INTEGER, 32, PropModeReplace, (unsigned char*)&n, 1);
            XFlush(pDisplay);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        XCloseDisplay(pDisplay);
    });
    LayerDisplayEvent e;
    int cEmpty = 0;
    for (int round = 0; round < 20; ++round)
        for (int ms : {2, 5, 16, 40}) {
            DWORD dwStart = GetTickCount();
            if (m_driver->waitEvent(&e, ms))
                continue;
            ++cEmpty;
            DWORD dwTaken = GetTickCount() - dwStart;
            EXPECT_GE(dwTaken, DWORD(ms)) << "an empty wait of " << ms << " ms ended after " << dwTaken << " ms";
        }
    fStop = true;
    traffic.join();
    EXPECT_GT(cEmpty, 0) << "every wait had an event";
}

TEST_F(SdlX11, ClipboardRoundTripInCodePage1252)
{
    ASSERT_NE(Open("qv clipboard test", 50, 50), nullptr);
    ASSERT_TRUE(m_driver->setClipboardText("0.5 caf\xE9 \x80"));
    char buf[64];
    EXPECT_EQ(m_driver->getClipboardText(buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "0.5 caf\xE9 \x80");
}

TEST_F(SdlX11, PresentedPixelsReachTheScreen)
{
    ASSERT_FALSE(Shell("command -v import").empty())
        << "ImageMagick's import grabs the window (scripts/setup.sh installs it)";
    const int cx = 64, cy = 32;
    LayerDisplayWindow* w = Open("qv present test", cx, cy);
    ASSERT_NE(w, nullptr);
    std::vector<DWORD> px(size_t(cx) * cy, 0x00F0F0F0);
    for (int y = 8; y < 16; ++y)
        for (int x = 10; x < 20; ++x)
            px[size_t(y) * cx + size_t(x)] = 0x000078D7;  // B=D7 G=78 R=00
    ASSERT_TRUE(m_driver->present(w, px.data(), cx * 4, cx, cy, nullptr));
    std::string rgb;
    auto at = [&](int x, int y) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (size_t(y) * cx + size_t(x)) * 3;
        return (DWORD(p[0]) << 16) | (DWORD(p[1]) << 8) | p[2];
    };
    // Grabs the window, handling what the window system sends meanwhile,
    // until the pixel at (x, y) has the colour the present gave it.
    auto grabWhen = [&](int x, int y, DWORD rgbWanted) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        LayerDisplayEvent e;
        do {
            m_driver->waitEvent(&e, 20);
            rgb = Shell("import -window " + m_xid + " -depth 8 rgb:-");
        } while ((rgb.size() != size_t(cx) * cy * 3 || at(x, y) != rgbWanted) &&
                 std::chrono::steady_clock::now() < until);
    };
    grabWhen(10, 8, 0x0078D7u);
    ASSERT_EQ(rgb.size(), size_t(cx) * cy * 3);
    EXPECT_EQ(at(0, 0), 0xF0F0F0u);
    EXPECT_EQ(at(10, 8), 0x0078D7u);
    EXPECT_EQ(at(19, 15), 0x0078D7u);
    EXPECT_EQ(at(20, 15), 0xF0F0F0u);

    // Only the changed rectangle is copied: the rest keeps the first frame.
    std::vector<DWORD> black(size_t(cx) * cy, 0);
    RECT rc = {0, 0, 4, 4};
    ASSERT_TRUE(m_driver->present(w, black.data(), cx * 4, cx, cy, &rc));
    grabWhen(0, 0, 0u);
    ASSERT_EQ(rgb.size(), size_t(cx) * cy * 3);
    EXPECT_EQ(at(0, 0), 0u);
    EXPECT_EQ(at(3, 3), 0u);
    EXPECT_EQ(at(4, 4), 0xF0F0F0u);
    EXPECT_EQ(at(10, 8), 0x0078D7u);
}

// A request on a window another client has just destroyed fails on the
// server; Xlib's default answer to that error would end the process.
TEST_F(SdlX11, AServerErrorDoesNotEndTheProcess)
{
    ASSERT_NE(Open("qv x error test", 50, 50), nullptr);
    Display* pDisplay = XOpenDisplay(NULL);
    ASSERT_NE(pDisplay, nullptr);
    Window gone = XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(pDisplay, gone);
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = gone;
    ev.xclient.format = 32;
    XSendEvent(pDisplay, gone, False, NoEventMask, &ev);
    XSync(pDisplay, False);
    XCloseDisplay(pDisplay);
    LayerDisplayEvent e;
    m_driver->waitEvent(&e, 50);
}

// Destroys, as another client, the top-level window captioned pszCaption.
bool DestroyAsAnotherClient(const char* pszCaption)
{
    Display* pDisplay = XOpenDisplay(NULL);
    if (!pDisplay)
        return false;
    Window root, parent, *pChildren = nullptr;
    unsigned cChildren = 0;
    bool fFound = false;
    if (XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &root, &parent, &pChildren, &cChildren)) {
        for (unsigned i = 0; i < cChildren; ++i) {
            char* pszName = nullptr;
            if (XFetchName(pDisplay, pChildren[i], &pszName) && pszName) {
                if (std::strcmp(pszName, pszCaption) == 0) {
                    XDestroyWindow(pDisplay, pChildren[i]);
                    fFound = true;
                }
                XFree(pszName);
            }
        }
        XFree(pChildren);
    }
    XSync(pDisplay, False);
    XCloseDisplay(pDisplay);
    return fFound;
}

// Opens and closes the driver three times; in the last round another client
// destroys the window, so the driver's own destroy request fails on the
// server while the driver closes. Exit status 0 once every close returned.
int OpenCloseWithAnErrorAtTheEnd()
{
    for (int round = 0; round < 3; ++round) {
        const LayerDisplayDriver* pDriver = LayerDisplayOpen("sdl");
        if (!pDriver)
            return 2;
        LayerDisplayWindowDesc desc = {};
        desc.cx = desc.cy = 40;
        desc.x = desc.y = 10;
        desc.pszCaption = "qv lifetime test";
        LayerDisplayWindow* w = pDriver->createWindow(&desc);
        if (!w)
            return 3;
        pDriver->showWindow(w, TRUE);
        LayerDisplayEvent e;
        pDriver->waitEvent(&e, 50);
        if (round == 2 && !DestroyAsAnotherClient(desc.pszCaption))
            return 4;
        LayerDisplayClose();
    }
    return 0;
}

// The X error handler stays sound over any number of opens and closes, so
// no close meets a handler that calls itself (it used to spin forever
// in the third close). Run in a child process, bounded in time.
TEST(SdlX11Lifetime, RepeatedOpenAndCloseSurviveAServerError)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server";
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0)
        _exit(OpenCloseWithAnErrorAtTheEnd());
    int status = 0;
    pid_t done = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the driver hung closing after a server error";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
