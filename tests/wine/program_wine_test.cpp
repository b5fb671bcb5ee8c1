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

#include "wine_process.h"
#include "xwd_image.h"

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

// A screenshot's scene rows measured as the renderer's report measures a
// bitmap, with the face Wine's colour scheme erases with.
struct SceneShot {
    bool fTaken = false;
    int cx = 0, cy = 0;
    SceneMeasurement m;
};

void PrintTo(const PixelBox& box, std::ostream* pos)
{
    if (box.fEmpty)
        *pos << "none";
    else
        *pos << "[" << box.left << "," << box.top << "," << box.right << "," << box.bottom << "] (" << box.cPixels
             << " px)";
}

void PrintTo(const SceneShot& shot, std::ostream* pos)
{
    if (!shot.fTaken) {
        *pos << "no screenshot";
        return;
    }
    *pos << shot.cx << "x" << shot.cy << ", axes at column " << shot.m.xAxisColumn << " and row " << shot.m.yAxisRow
         << ", cell ";
    PrintTo(shot.m.cell, pos);
    *pos << ", ink ";
    PrintTo(shot.m.ink, pos);
}

SceneShot Measure(const XwdImage& img)
{
    SceneShot shot;
    shot.fTaken = true;
    shot.cx = img.cx;
    shot.cy = img.cy;
    PixelImage scene = img.Rows(c_cySceneRows);
    SceneColors colors;
    colors.rgbFace = CommonestColour(scene);
    MeasureScene(scene, colors, nullptr, 0, &shot.m);
    return shot;
}

// Takes screenshots until one satisfies fDone or the deadline passes; the
// last one taken is kept either way.
bool PollShot(const std::string& strXid, int msTimeout, SceneShot* pShot,
              const std::function<bool(const SceneShot&)>& fDone)
{
    auto tUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    for (;;) {
        XwdImage img;
        if (ImageFromXwd(Shell("timeout 10 xwd -silent -id " + strXid), &img)) {
            *pShot = Measure(img);
            if (fDone(*pShot))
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

bool SceneDrawn(const SceneShot& shot)
{
    return shot.m.xAxisColumn == c_xyCrossing && shot.m.yAxisRow == c_xyCrossing && !shot.m.cell.fEmpty;
}

// Rotated by a quarter turn, the text runs up from the crossing: all its ink
// above the horizontal axis, which level text never reaches.
bool TurnedUp(const SceneShot& shot)
{
    const PixelBox& ink = shot.m.ink;
    return !ink.fEmpty && ink.cPixels > 400 && ink.bottom < c_xyCrossing && ink.left >= c_xyCrossing;
}

TEST_F(WineProgram, ShowsTheSceneTurnsTheTextForTypedEscapementAndEndsWithEscape)
{
    SceneShot shot;
    EXPECT_TRUE(PollShot(m_strXid, 10000, &shot, SceneDrawn))
        << "no scene with its crossing at (250, 250): " << ::testing::PrintToString(shot);
    // The window Wine makes for a managed top-level window is its client area.
    EXPECT_EQ(shot.cx, 574);
    EXPECT_EQ(shot.cy, 539);
    EXPECT_EQ(shot.m.cell.left, c_xyCrossing) << ::testing::PrintToString(shot);
    EXPECT_EQ(shot.m.cell.top, c_xyCrossing) << ::testing::PrintToString(shot);
    EXPECT_FALSE(shot.m.ink.fEmpty) << ::testing::PrintToString(shot);
    EXPECT_GE(shot.m.ink.top, c_xyCrossing) << ::testing::PrintToString(shot);

    Shell("timeout 10 xdotool type --delay 30 900 2>/dev/null");
    EXPECT_TRUE(PollShot(m_strXid, 10000, &shot, TurnedUp))
        << "no text turned up from the crossing after typing 900: " << ::testing::PrintToString(shot);
    EXPECT_EQ(shot.m.xAxisColumn, c_xyCrossing) << ::testing::PrintToString(shot);
    EXPECT_EQ(shot.m.yAxisRow, c_xyCrossing) << ::testing::PrintToString(shot);

    EXPECT_EQ(EndWith("Escape"), 0);
}

TEST_F(WineProgram, EndsWithEnter)
{
    SceneShot shot;
    EXPECT_TRUE(PollShot(m_strXid, 10000, &shot, SceneDrawn)) << ::testing::PrintToString(shot);
    EXPECT_EQ(EndWith("Return"), 0);
}

}  // namespace
