// Quorvina5.exe under Wine on the test's own X server, as a user meets it:
// the dialog's window found by its caption, its client area and the scene in
// a screenshot, "900" typed into the escapement field (focused and selected
// as the dialog opens) turning the text up from the crossing, and Escape or
// Enter ending it with status 0.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "process_run.h"
#include "wine_files.h"
#include "xwd_image.h"

namespace {

const int c_xyCrossing = 250;
// The rows above the controls, where only the scene is drawn.
const int c_cySceneRows = 460;

std::string WindowsProgram()
{
    return WindowsBuildFile("Quorvina5.exe");
}

// What an X tool printed, each tool bounded in time.
std::string XTool(const std::vector<std::string>& rgstrArgv, int msTimeout = 10000)
{
    ProcessOptions options;
    options.msTimeout = msTimeout;
    return RunProcess(rgstrArgv, options).strOut;
}

std::string FirstLine(const std::string& str)
{
    std::string strLine = str.substr(0, str.find('\n'));
    while (!strLine.empty() && (strLine.back() == '\r' || strLine.back() == ' '))
        strLine.pop_back();
    return strLine;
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
    PixelImage scene = TopRows(img, c_cySceneRows);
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
        if (DumpWindow(strXid, &img, 10000)) {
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
        std::string strFault = WineRunFault(WindowsProgram());
        ASSERT_TRUE(strFault.empty()) << strFault;
        ASSERT_FALSE(getenv("DISPLAY") == nullptr) << "run through tests/display/with_xvfb.sh";
        ASSERT_TRUE(m_program.Start({"wine", WindowsProgram()})) << m_program.Error();
        m_strXid = FirstLine(XTool({"xdotool", "search", "--sync", "--name", "^Quorvina5$"}, 20000));
        ASSERT_FALSE(m_strXid.empty()) << "no window titled Quorvina5 on the X server";
        // No window manager runs here, so the test gives the window the focus.
        XTool({"xdotool", "windowfocus", "--sync", m_strXid});
    }
    ProcessRun EndWith(const char* pszKey)
    {
        XTool({"xdotool", "key", "--clearmodifiers", pszKey});
        return m_program.Wait(20000);
    }

    // Killed, should a test end before the program does.
    StartedProcess m_program;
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

    XTool({"xdotool", "type", "--delay", "30", "900"});
    EXPECT_TRUE(PollShot(m_strXid, 10000, &shot, TurnedUp))
        << "no text turned up from the crossing after typing 900: " << ::testing::PrintToString(shot);
    EXPECT_EQ(shot.m.xAxisColumn, c_xyCrossing) << ::testing::PrintToString(shot);
    EXPECT_EQ(shot.m.yAxisRow, c_xyCrossing) << ::testing::PrintToString(shot);

    ProcessRun run = EndWith("Escape");
    EXPECT_EQ(run.nExit, 0) << (run.fTimedOut ? "still running; " : "") << run.strErr;
}

TEST_F(WineProgram, EndsWithEnter)
{
    SceneShot shot;
    EXPECT_TRUE(PollShot(m_strXid, 10000, &shot, SceneDrawn)) << ::testing::PrintToString(shot);
    ProcessRun run = EndWith("Return");
    EXPECT_EQ(run.nExit, 0) << (run.fTimedOut ? "still running; " : "") << run.strErr;
}

}  // namespace
