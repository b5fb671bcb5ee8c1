// Quorvina5.exe under Wine on the test's own X server, as a user meets it:
// the dialog's window found by its caption, its client area and the scene in
// a screenshot, "900" typed into the escapement field (focused and selected
// as the dialog opens) turning the text up from the crossing, and Escape or
// Enter ending it with status 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "scene_measure.h"
#include "wine_process.h"

namespace {

const int c_xyCrossing = 250;
// The rows above the controls, where only the scene is drawn.
const int c_cySceneRows = 460;

std::string WindowsProgram()
{
    return std::string(QV_WIN32_DIR) + "/Quorvina5.exe";
}

std::string Trim(std::string str)
{
    while (!str.empty() && (str.back() == '\n' || str.back() == '\r' || str.back() == ' '))
        str.pop_back();
    return str;
}

Image SceneRows(const Image& img)
{
    Image top;
    top.cx = img.cx;
    top.cy = std::min(img.cy, c_cySceneRows);
    top.rgPixels.assign(img.rgPixels.begin(), img.rgPixels.begin() + (size_t)top.cx * top.cy);
    return top;
}

// Takes screenshots until one satisfies fDone or the deadline passes; the
// last one taken is kept either way.
bool PollShot(const std::string& strXid, int msTimeout, Image* pImg, const std::function<bool(const Image&)>& fDone)
{
    auto tUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    for (;;) {
        Image img;
        if (ImageFromXwd(Shell("timeout 10 xwd -silent -id " + strXid), &img)) {
            *pImg = img;
            if (fDone(img))
                return true;
        }
        if (std::chrono::steady_clock::now() >= tUntil)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

class WineProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FileExists(WindowsProgram()))
            << WindowsProgram() << " is missing: build it with scripts/build-windows.sh";
        ASSERT_FALSE(getenv("DISPLAY") == nullptr) << "run through tests/display/with_xvfb.sh";
        ASSERT_FALSE(getenv("WINEPREFIX") == nullptr) << "run through tests/wine/with_wine.sh";
        m_pid = StartProcess({"wine", WindowsProgram()});
        ASSERT_NE(m_pid, 0) << "cannot start wine";
        m_strXid = Trim(Shell("timeout 20 xdotool search --sync --name '^Quorvina5$' | head -1"));
        ASSERT_FALSE(m_strXid.empty()) << "no window titled Quorvina5 on the X server";
        // No window manager runs here, so the test gives the window the focus.
        Shell("timeout 10 xdotool windowfocus --sync " + m_strXid + " 2>/dev/null");
    }
    void TearDown() override
    {
        if (m_pid != 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    int EndWith(const char* pszKey)
    {
        Shell(std::string("timeout 10 xdotool key --clearmodifiers ") + pszKey + " 2>/dev/null");
        int nStatus = WaitExit(m_pid, 20000);
        m_pid = 0;
        return nStatus;
    }

    pid_t m_pid = 0;
    std::string m_strXid;
};

bool SceneDrawn(const Image& img)
{
    Axes axes = FindAxes(SceneRows(img));
    return axes.xVertical == c_xyCrossing && axes.yHorizontal == c_xyCrossing && !YellowBox(img).Empty();
}

// Rotated by a quarter turn, the text runs up from the crossing: ink above
// the horizontal axis, which level text never reaches.
int InkAboveTheCrossing(const Image& img)
{
    Image scene = SceneRows(img);
    return CountInkOffAxes(scene, FindAxes(scene), Box{0, 0, scene.cx, c_xyCrossing - 5});
}

TEST_F(WineProgram, ShowsTheSceneTurnsTheTextForTypedEscapementAndEndsWithEscape)
{
    Image img;
    EXPECT_TRUE(PollShot(m_strXid, 10000, &img, SceneDrawn))
        << "no scene with its crossing at (250, 250): " << ::testing::PrintToString(img);
    // The window Wine makes for a managed top-level window is its client area.
    EXPECT_EQ(img.cx, 574);
    EXPECT_EQ(img.cy, 539);
    Box cell = YellowBox(img);
    EXPECT_EQ(cell.left, c_xyCrossing) << cell;
    EXPECT_EQ(cell.top, c_xyCrossing) << cell;
    EXPECT_EQ(InkAboveTheCrossing(img), 0);

    Shell("timeout 10 xdotool type --delay 30 900 2>/dev/null");
    EXPECT_TRUE(PollShot(m_strXid, 10000, &img, [](const Image& i) { return InkAboveTheCrossing(i) > 400; }))
        << "no text turned up from the crossing after typing 900: " << InkAboveTheCrossing(img) << " ink pixels";
    Axes axes = FindAxes(SceneRows(img));
    EXPECT_EQ(axes.xVertical, c_xyCrossing) << axes;
    EXPECT_EQ(axes.yHorizontal, c_xyCrossing) << axes;

    EXPECT_EQ(EndWith("Escape"), 0);
}

TEST_F(WineProgram, EndsWithEnter)
{
    Image img;
    EXPECT_TRUE(PollShot(m_strXid, 10000, &img, SceneDrawn));
    EXPECT_EQ(EndWith("Return"), 0);
}

}  // namespace
