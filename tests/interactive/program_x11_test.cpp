// The real program on an X server: its window found by its caption, a
// screenshot of the scene, typing into a transform field, and Escape ending
// it with status 0; a server that goes away under it ends it with one line
// and status 1; under a window manager, a click right after a list closed
// with Enter opens another box.
#include <gtest/gtest.h>

#include "poll_until.h"
#include "process_run.h"
#include "xwd_dump.h"

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Shot : XwdImage {
    size_t Count(uint32_t rgb) const
    {
        size_t c = 0;
        for (uint32_t p : rgPixels)
            c += p == rgb;
        return c;
    }
    bool Has(uint32_t rgb) const { return Count(rgb) > 0; }
};

// The window's pixels; none when xwd gave no dump of them.
Shot TakeShot(const std::string& strXid)
{
    Shot shot;
    DumpWindow(strXid, &shot);
    return shot;
}

// Deadlines of the waits: bounded, and long enough for a loaded machine.
const int c_msStart = 60000;   // a server or the program to come up
const int c_msChange = 30000;  // the program to answer input

// The first window named strName on the display (the test's own when
// strDisplay is empty), polled for; "" when none came in time.
std::string FindWindowNamed(const std::string& strName, const std::string& strDisplay = "")
{
    std::string strXid;
    PollUntil(
        [&] {
            strXid = ShellOutput((strDisplay.empty() ? "" : "DISPLAY=" + strDisplay + " ") + "xdotool search --name '" +
                                 strName + "' | head -1");
            while (!strXid.empty() && (strXid.back() == '\n' || strXid.back() == '\r'))
                strXid.pop_back();
            return !strXid.empty();
        },
        c_msStart);
    return strXid;
}

TEST(ProgramOnX11, ShowsTheSceneTakesTypingAndEndsWithEscape)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X server";
    const char* rgszArgs[] = {QV_PROGRAM, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(0, posix_spawn(&pid, QV_PROGRAM, nullptr, nullptr, (char* const*)rgszArgs, environ));
    ChildGuard guard(pid);

    std::string strXid = FindWindowNamed("^Quorvina5$");
    ASSERT_FALSE(strXid.empty()) << "no window titled Quorvina5";
    ShellOutput("xdotool windowfocus --sync " + strXid);

    // 328 x 308 dialog units of 9-point Tahoma's 7 x 14 base units.
    Shot before;
    PollUntil([&] { return (before = TakeShot(strXid)).Has(0xFFFF00) && before.Has(0xF0F0F0); }, c_msStart);
    EXPECT_EQ(574, before.cx);
    EXPECT_EQ(539, before.cy);
    EXPECT_TRUE(before.Has(0xFFFF00)) << "no yellow text background";
    EXPECT_TRUE(before.Has(0xF0F0F0)) << "no dialog face";

    // Into eM11, which stretches the text ("12" or "21" for "1") and its
    // yellow background with it.
    ShellOutput("xdotool mousemove --window " + strXid + " 346 484 click 1");
    ShellOutput("xdotool key --clearmodifiers 2");
    size_t cYellowBefore = before.Count(0xFFFF00);
    Shot after;
    PollUntil([&] { return (after = TakeShot(strXid)).Count(0xFFFF00) > cYellowBefore * 3 / 2; }, c_msChange);
    ASSERT_EQ(before.cx, after.cx);
    EXPECT_GT(after.Count(0xFFFF00), cYellowBefore * 3 / 2);

    ShellOutput("xdotool key --clearmodifiers Escape");
    EXPECT_EQ(0, WaitExit(pid, c_msChange));
}

struct XGeometry {
    int x = 0, y = 0, cx = 0, cy = 0;
};

int InfoValue(const std::string& strInfo, const std::string& strKey)
{
    size_t i = strInfo.find(strKey);
    return i == std::string::npos ? -1 : atoi(strInfo.c_str() + i + strKey.size());
}

// The top-level windows shown on the screen other than strXid.
std::vector<XGeometry> OtherShownWindows(const std::string& strXid)
{
    std::vector<XGeometry> windows;
    std::string strTree = ShellOutput("xwininfo -root -children");
    for (size_t i = strTree.find("\n     0x"); i != std::string::npos; i = strTree.find("\n     0x", i + 1)) {
        std::string strId = strTree.substr(i + 6, strTree.find(' ', i + 6) - (i + 6));
        if (strtoul(strId.c_str(), nullptr, 16) == strtoul(strXid.c_str(), nullptr, 10))
            continue;
        std::string strInfo = ShellOutput("xwininfo -id " + strId);
        if (strInfo.find("Map State: IsViewable") == std::string::npos)
            continue;
        windows.push_back(XGeometry{InfoValue(strInfo, "Absolute upper-left X:"),
                                    InfoValue(strInfo, "Absolute upper-left Y:"), InfoValue(strInfo, "Width:"),
                                    InfoValue(strInfo, "Height:")});
    }
    return windows;
}

// A box at the bottom drops its list below it, past the dialog's bottom
// edge, as a window of its own; Down changes the scene at once, and a click
// outside every window of the program closes the list.
TEST(ProgramOnX11, ABottomBoxDropsItsListBelowTheDialogsEdge)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X server";
    const char* rgszArgs[] = {QV_PROGRAM, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(0, posix_spawn(&pid, QV_PROGRAM, nullptr, nullptr, (char* const*)rgszArgs, environ));
    ChildGuard guard(pid);
    std::string strXid = FindWindowNamed("^Quorvina5$");
    ASSERT_FALSE(strXid.empty()) << "no window titled Quorvina5";
    ShellOutput("xdotool windowfocus --sync " + strXid);
    std::string strInfo = ShellOutput("xwininfo -id " + strXid);
    XGeometry dlg = {InfoValue(strInfo, "Absolute upper-left X:"), InfoValue(strInfo, "Absolute upper-left Y:"),
                     InfoValue(strInfo, "Width:"), InfoValue(strInfo, "Height:")};
    ASSERT_TRUE(PollUntil([&] { return TakeShot(strXid).Has(0xFFFF00); }, c_msStart)) << "no scene";

    // The vertical-alignment box, at the bottom of the dialog.
    ShellOutput("xdotool mousemove --window " + strXid + " 150 520 click 1");
    std::vector<XGeometry> lists;
    ASSERT_TRUE(PollUntil([&] { return (lists = OtherShownWindows(strXid)).size() == 1; }, c_msChange))
        << lists.size() << " windows shown beside the dialog";
    const XGeometry& list = lists[0];
    EXPECT_GT(list.y, dlg.y + 500);
    EXPECT_LT(list.y, dlg.y + dlg.cy);
    EXPECT_GT(list.y + list.cy, dlg.y + dlg.cy);
    EXPECT_GT(list.x, dlg.x);
    EXPECT_LT(list.x + list.cx, dlg.x + dlg.cx);

    Shot before = TakeShot(strXid);
    ShellOutput("xdotool key --clearmodifiers Down");
    EXPECT_TRUE(PollUntil([&] { return TakeShot(strXid).rgPixels != before.rgPixels; }, c_msChange))
        << "the scene did not change";
    EXPECT_EQ(1u, OtherShownWindows(strXid).size());

    ShellOutput("xdotool mousemove 1000 750 click 1");
    EXPECT_TRUE(PollUntil([&] { return OtherShownWindows(strXid).empty(); }, c_msChange)) << "the list stayed open";
    ShellOutput("xdotool key --clearmodifiers Escape");
    EXPECT_EQ(0, WaitExit(pid, c_msChange));
}

// A server of the test's own, so that the test may take it away: its
// display number, and the server's process, "" and 0 when it did not start.
struct OwnServer {
    std::string strDisplay;
    pid_t pid = 0;
};

OwnServer StartOwnXvfb(const std::string& strDir)
{
    OwnServer server;
    std::string strOut = ShellOutput("Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>'" + strDir +
                                     "/display' >/dev/null 2>&1 </dev/null & echo $!");
    server.pid = atoi(strOut.c_str());
    PollUntil(
        [&] {
            server.strDisplay = ShellOutput("cat '" + strDir + "/display' 2>/dev/null");
            while (!server.strDisplay.empty() && server.strDisplay.back() == '\n')
                server.strDisplay.pop_back();
            return !server.strDisplay.empty();
        },
        c_msStart);
    return server;
}

TEST(ProgramOnX11, ALostServerEndsItWithOneLineAndStatusOne)
{
    char szDir[] = "/tmp/qv-lost-x-XXXXXX";
    ASSERT_TRUE(mkdtemp(szDir));
    OwnServer server = StartOwnXvfb(szDir);
    ASSERT_GT(server.pid, 0);
    ASSERT_FALSE(server.strDisplay.empty()) << "Xvfb did not start";
    std::string strDisplay = ":" + server.strDisplay;

    StartedProcess program;
    ProcessOptions options;
    options.rgstrSet = {"DISPLAY=" + strDisplay};
    options.rgstrUnset = {"WAYLAND_DISPLAY"};
    ASSERT_TRUE(program.Start({QV_PROGRAM}, options)) << program.Error();
    std::string strXid = FindWindowNamed("^Quorvina5$", strDisplay);
    EXPECT_FALSE(strXid.empty()) << "no window titled Quorvina5";

    kill(server.pid, SIGKILL);
    // A program that spins on the dead connection or hangs is killed here.
    ProcessRun run = program.Wait(c_msChange);
    ShellOutput(std::string("rm -rf '") + szDir + "'");
    EXPECT_FALSE(run.fTimedOut) << "still running " << c_msChange / 1000 << " s after its display went";
    EXPECT_EQ(1, run.nExit);
    EXPECT_EQ(0, run.nSignal);
    ASSERT_FALSE(run.strErr.empty());
    EXPECT_EQ(1, std::count(run.strErr.begin(), run.strErr.end(), '\n')) << run.strErr;
    EXPECT_EQ('\n', run.strErr.back());
    EXPECT_NE(std::string::npos, run.strErr.find("DISPLAY=" + strDisplay)) << run.strErr;
}

// The ids of the override-redirect windows shown on the screen: pop-ups,
// the program's dropped lists among them, which no window manager frames.
std::vector<std::string> ShownPopups()
{
    std::vector<std::string> ids;
    std::string strTree = ShellOutput("xwininfo -root -children");
    for (size_t i = strTree.find("\n     0x"); i != std::string::npos; i = strTree.find("\n     0x", i + 1)) {
        std::string strId = strTree.substr(i + 6, strTree.find(' ', i + 6) - (i + 6));
        std::string strInfo = ShellOutput("xwininfo -id " + strId);
        if (strInfo.find("Map State: IsViewable") != std::string::npos &&
            strInfo.find("Override Redirect State: yes") != std::string::npos)
            ids.push_back(strId);
    }
    return ids;
}

// The pop-ups shown now that were not in rgstrBefore.
size_t NewPopups(const std::vector<std::string>& rgstrBefore)
{
    size_t c = 0;
    for (const std::string& strId : ShownPopups())
        c += std::find(rgstrBefore.begin(), rgstrBefore.end(), strId) == rgstrBefore.end();
    return c;
}

// The test's own display for the commands it runs and the program it starts.
class DisplayFor {
public:
    explicit DisplayFor(const std::string& strDisplay)
    {
        const char* psz = getenv("DISPLAY");
        m_fHad = psz != nullptr;
        m_strOld = psz ? psz : "";
        setenv("DISPLAY", strDisplay.c_str(), 1);
    }
    ~DisplayFor()
    {
        if (m_fHad)
            setenv("DISPLAY", m_strOld.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    bool m_fHad = false;
    std::string m_strOld;
};

// Under a window manager, which frames the dialog and gives it the focus
// when clicked: a list opened with F4 and closed with Enter leaves nothing
// behind, so the very next click on another box's field opens that box.
TEST(ProgramOnX11, UnderAWindowManagerTheClickAfterAListClosedWithEnterOpensAnotherBox)
{
#ifndef QV_WINDOW_MANAGER
    GTEST_SKIP() << "no window manager to run";
#else
    char szDir[] = "/tmp/qv-wm-x-XXXXXX";
    ASSERT_TRUE(mkdtemp(szDir));
    OwnServer server = StartOwnXvfb(szDir);
    ShellOutput(std::string("rm -rf '") + szDir + "'");
    std::unique_ptr<pid_t, void (*)(pid_t*)> killServer(&server.pid, [](pid_t* p) { kill(*p, SIGKILL); });
    ASSERT_GT(server.pid, 0);
    ASSERT_FALSE(server.strDisplay.empty()) << "Xvfb did not start";
    DisplayFor display(":" + server.strDisplay);

    // Ready once it runs its start-up command: a window mapped while it
    // still starts may be left unmapped, and SDL waits for the map forever.
    char szReady[] = "/tmp/qv-wm-ready-XXXXXX";
    int fdReady = mkstemp(szReady);
    ASSERT_GE(fdReady, 0);
    close(fdReady);
    unlink(szReady);
    StartedProcess wm;
    ASSERT_TRUE(wm.Start({QV_WINDOW_MANAGER, "--sm-disable", "--startup", std::string("touch ") + szReady}))
        << wm.Error();
    bool fReady = PollUntil([&] { return access(szReady, F_OK) == 0; }, c_msStart);
    unlink(szReady);
    ASSERT_TRUE(fReady) << "the window manager did not start";
    StartedProcess program;
    ProcessOptions options;
    options.rgstrUnset = {"WAYLAND_DISPLAY"};
    ASSERT_TRUE(program.Start({QV_PROGRAM}, options)) << program.Error();
    std::string strXid = FindWindowNamed("^Quorvina5$");
    ASSERT_FALSE(strXid.empty()) << "no window titled Quorvina5";
    ASSERT_TRUE(PollUntil([&] { return TakeShot(strXid).Has(0xFFFF00); }, c_msStart)) << "no scene";

    // A click in the escapement field, as a user starts: the window manager
    // gives the dialog the focus.
    ShellOutput("xdotool mousemove --window " + strXid + " 40 515 click 1");
    ASSERT_TRUE(PollUntil([&] { return ShellOutput("xdotool getwindowfocus").find(strXid) == 0; }, c_msChange))
        << "the dialog did not get the focus";
    std::vector<std::string> rgstrBefore = ShownPopups();
    ShellOutput("xdotool key --clearmodifiers F4");
    ASSERT_TRUE(PollUntil([&] { return NewPopups(rgstrBefore) == 1; }, c_msChange)) << "F4 opened no list";
    ShellOutput("xdotool key --clearmodifiers Return");
    ASSERT_TRUE(PollUntil([&] { return NewPopups(rgstrBefore) == 0; }, c_msChange)) << "Enter left the list open";

    // The window-origin box's field, left of its button.
    ShellOutput("xdotool mousemove --window " + strXid + " 160 487 click 1");
    EXPECT_TRUE(PollUntil([&] { return NewPopups(rgstrBefore) == 1; }, c_msChange)) << "the first click was lost";
    ShellOutput("xdotool key --clearmodifiers Escape");
    EXPECT_TRUE(PollUntil([&] { return NewPopups(rgstrBefore) == 0; }, c_msChange)) << "Escape left the list open";
    ShellOutput("xdotool key --clearmodifiers Escape");
    ProcessRun run = program.Wait(c_msChange);
    EXPECT_FALSE(run.fTimedOut);
    EXPECT_EQ(0, run.nExit) << run.strErr;
#endif
}

}  // namespace
