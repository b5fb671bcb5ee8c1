// The real program on a Wayland compositor (weston, nested in an X server so
// that its window takes keys and clicks and can be photographed): it opens
// and draws the scene, typing 900 turns the text, a list drops below the
// dialog's edge and a click on an item changes the scene, a lost compositor
// ends it with one line and status 1, and Escape ends it with 0; a
// compositor without a seat is refused in one line with status 1.
#include <gtest/gtest.h>

#include "poll_until.h"
#include "process_run.h"
#include "xwd_dump.h"

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
};

// The compositor's output as weston's window shows it.
struct Shot : XwdImage {
    Box BoxOf(uint32_t rgb) const
    {
        Box b;
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                if (At(x, y) == rgb) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    size_t CountIn(uint32_t rgb, int x0, int y0, int x1, int y1) const
    {
        size_t c = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, cy); y++)
            for (int x = std::max(x0, 0); x < std::min(x1, cx); x++)
                c += At(x, y) == rgb;
        return c;
    }
};

// The output's pixels; none when xwd gave no dump of them.
Shot TakeShot(const std::string& strXid)
{
    Shot shot;
    DumpWindow(strXid, &shot);
    return shot;
}

// A pixel of a black line one pixel thick, across (dx, dy) from it.
bool OnThinLine(const Shot& shot, int x, int y, int dx, int dy)
{
    auto black = [&](int u, int v) { return u >= 0 && v >= 0 && u < shot.cx && v < shot.cy && shot.At(u, v) == 0; };
    return black(x, y) && !black(x - dx, y - dy) && !black(x + dx, y + dy);
}

// The dialog's client origin on the output (weston's window is at the
// X screen's origin, so also on the screen): the compositor places the
// window where it likes, and the axes cross at (250, 250) of the client
// area, each the longest thin black line of its direction (a black title
// bar is thicker).
bool FindClientOrigin(const Shot& shot, int* px, int* py)
{
    int cBestColumn = 0, cBestRow = 0;
    for (int x = 0; x < shot.cx; x++)
        for (int y = 0, run = 0; y < shot.cy; y++) {
            run = OnThinLine(shot, x, y, 1, 0) ? run + 1 : 0;
            if (run > cBestColumn) {
                cBestColumn = run;
                *px = x - 250;
            }
        }
    for (int y = 0; y < shot.cy; y++)
        for (int x = 0, run = 0; x < shot.cx; x++) {
            run = OnThinLine(shot, x, y, 0, 1) ? run + 1 : 0;
            if (run > cBestRow) {
                cBestRow = run;
                *py = y - 250;
            }
        }
    return cBestColumn >= 200 && cBestRow >= 200;  // the axes break each other
}

// The program on the compositor alone: without DISPLAY it cannot fall back
// to the X server that shows the compositor.
pid_t StartOnWayland(const std::string& strWaylandDisplay, int fdStderr)
{
    std::vector<std::string> env;
    for (char** p = environ; *p; p++) {
        std::string s = *p;
        if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.push_back(s);
    }
    env.push_back("WAYLAND_DISPLAY=" + strWaylandDisplay);
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(&s[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (fdStderr >= 0)
        posix_spawn_file_actions_adddup2(&actions, fdStderr, 2);
    const char* rgszArgs[] = {QV_PROGRAM, nullptr};
    pid_t pid = 0;
    int err = posix_spawn(&pid, QV_PROGRAM, &actions, nullptr, (char* const*)rgszArgs, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return err == 0 ? pid : -1;
}

// Deadlines of the waits: bounded, and long enough for a loaded machine.
const int c_msStart = 60000;   // a compositor or the program to come up
const int c_msChange = 30000;  // the scene to answer input

std::string WestonWindow()
{
    std::string strXid;
    PollUntil(
        [&] {
            strXid = ShellOutput("xdotool search --classname '^weston' | head -1");
            while (!strXid.empty() && (strXid.back() == '\n' || strXid.back() == '\r'))
                strXid.pop_back();
            return !strXid.empty();
        },
        c_msStart);
    return strXid;
}

const uint32_t c_yellow = 0xFFFF00;

// Whether the program still runs, for a failure's message.
std::string ProgramState(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid)
        return "the program runs";
    return WIFEXITED(status) ? "the program ended with status " + std::to_string(WEXITSTATUS(status))
                             : "the program ended by signal " + std::to_string(WTERMSIG(status));
}

// The client origin once the dialog has settled: the same in two shots in a
// row, as the compositor may still place the window or its frame may still
// come (a frame moves the client area within the window).
bool FindSettledOrigin(const std::string& strXid, int* px, int* py, int msTimeout)
{
    int xLast = -1, yLast = -1;
    return PollUntil(
        [&] {
            Shot shot = TakeShot(strXid);
            int x = 0, y = 0;
            bool fFound = !shot.BoxOf(c_yellow).Empty() && FindClientOrigin(shot, &x, &y);
            bool fSettled = fFound && x == xLast && y == yLast;
            xLast = fFound ? x : -1;
            yLast = fFound ? y : -1;
            *px = x;
            *py = y;
            return fSettled;
        },
        msTimeout);
}

// weston's nested output takes the pointer's place from the X server's
// crossing events alone: a pointer that was inside its window from the
// start is, to weston, at (0, 0). So the pointer leaves the window (the X
// screen is wider than it) and comes back, before every click; the X server
// delivers the crossing before the click.
void ClickAt(int x, int y)
{
    ShellOutput("xdotool mousemove --sync 1012 10 mousemove --sync " + std::to_string(x) + " " + std::to_string(y) +
                " click 1");
}

TEST(ProgramOnWayland, DrawsTurnsChoosesFromAListAndEndsWithEscape)
{
    const char* pszWayland = getenv("WAYLAND_DISPLAY");
    if (!pszWayland || !getenv("DISPLAY"))
        GTEST_SKIP() << "no nested compositor";
    std::string strXid = WestonWindow();
    ASSERT_FALSE(strXid.empty()) << "no weston window";
    pid_t pid = StartOnWayland(pszWayland, -1);
    ASSERT_GT(pid, 0);
    ChildGuard guard(pid);

    int x0 = 0, y0 = 0;
    // Before its desktop is drawn the output is black all over.
    ASSERT_TRUE(FindSettledOrigin(strXid, &x0, &y0, c_msStart))
        << "no scene on the compositor's output; " << ProgramState(pid);
    Box cell = TakeShot(strXid).BoxOf(c_yellow);
    ASSERT_FALSE(cell.Empty()) << "no yellow text background";
    EXPECT_GT(cell.right - cell.left, cell.bottom - cell.top) << "the text is not upright";

    // The escapement field has the focus, its text selected.
    ShellOutput("xdotool key --clearmodifiers 9 0 0");
    EXPECT_TRUE(PollUntil(
        [&] {
            cell = TakeShot(strXid).BoxOf(c_yellow);
            return !cell.Empty() && cell.bottom - cell.top > cell.right - cell.left;
        },
        c_msChange))
        << "typing 900 did not turn the text; " << ProgramState(pid);
    // TA_TOP: the turned cell lies right of the vertical axis.
    EXPECT_GE(cell.left, x0 + 249);

    // The alignment box's button: its list drops past the dialog's bottom
    // edge, as white rows under the box.
    ASSERT_TRUE(FindSettledOrigin(strXid, &x0, &y0, c_msChange)) << "the dialog went; " << ProgramState(pid);
    ClickAt(x0 + 210, y0 + 518);
    EXPECT_TRUE(PollUntil(
        [&] { return TakeShot(strXid).CountIn(0xFFFFFF, x0 + 120, y0 + 545, x0 + 218, y0 + 560) > 500; }, c_msChange))
        << "no list below the dialog at " << x0 << "," << y0 << "; " << ProgramState(pid);
    // Its second item, TA_BASELINE, puts the baseline on the vertical axis:
    // the cell reaches left of it by the ascent.
    ClickAt(x0 + 160, y0 + 551);
    EXPECT_TRUE(PollUntil(
        [&] {
            cell = TakeShot(strXid).BoxOf(c_yellow);
            return !cell.Empty() && cell.left < x0 + 240;
        },
        c_msChange))
        << "choosing TA_BASELINE did not move the text; " << ProgramState(pid);
    EXPECT_TRUE(PollUntil(
        [&] { return TakeShot(strXid).CountIn(0xFFFFFF, x0 + 120, y0 + 545, x0 + 218, y0 + 560) < 50; }, c_msChange))
        << "the list stayed open";

    ShellOutput("xdotool key --clearmodifiers Escape");
    EXPECT_EQ(0, WaitExit(pid, c_msChange));
}

// A compositor of the test's own in the same X server, so that the test may
// take it away from under the program.
TEST(ProgramOnWayland, ALostCompositorEndsItWithOneLineAndStatusOne)
{
    const char* pszRuntime = getenv("XDG_RUNTIME_DIR");
    if (!getenv("WAYLAND_DISPLAY") || !getenv("DISPLAY") || !pszRuntime)
        GTEST_SKIP() << "no nested compositor";
    std::string strSocket = "qv-lost-" + std::to_string(getpid());
    std::string strPid = ShellOutput("weston --backend=x11-backend.so --socket=" + strSocket +
                                     " --use-pixman --width=700 --height=700 --idle-time=0 --no-config"
                                     " >/dev/null 2>&1 </dev/null & echo $!");
    pid_t pidWeston = atoi(strPid.c_str());
    ASSERT_GT(pidWeston, 0);
    std::string strPath = std::string(pszRuntime) + "/" + strSocket;
    ASSERT_TRUE(PollUntil([&] { return access(strPath.c_str(), F_OK) == 0; }, c_msStart)) << "weston did not start";

    int fdErr = memfd_create("stderr", 0);
    ASSERT_GE(fdErr, 0);
    pid_t pid = StartOnWayland(strSocket, fdErr);
    ASSERT_GT(pid, 0);
    ChildGuard guard(pid);
    // The program's scene on some weston window: no other program runs.
    EXPECT_TRUE(PollUntil(
        [&] {
            std::string strXids = ShellOutput("xdotool search --classname '^weston'");
            for (size_t i = 0, j; i < strXids.size(); i = j + 1) {
                j = strXids.find('\n', i);
                if (j == std::string::npos)
                    j = strXids.size();
                if (j > i && !TakeShot(strXids.substr(i, j - i)).BoxOf(c_yellow).Empty())
                    return true;
            }
            return false;
        },
        c_msStart))
        << "no scene on the compositor's output; " << ProgramState(pid);

    kill(pidWeston, SIGKILL);
    // A program that spins on the dead connection or hangs is killed here.
    EXPECT_EQ(1, WaitExit(pid, c_msChange));
    std::string strErr(4096, '\0');
    strErr.resize((size_t)std::max<ssize_t>(0, pread(fdErr, &strErr[0], strErr.size(), 0)));
    close(fdErr);
    unlink(strPath.c_str());
    ASSERT_FALSE(strErr.empty());
    EXPECT_EQ(1, std::count(strErr.begin(), strErr.end(), '\n')) << strErr;
    EXPECT_NE(std::string::npos, strErr.find("WAYLAND_DISPLAY=" + strSocket)) << strErr;
}

// weston's headless backend offers no seat, on which SDL's Wayland driver
// sets up its pointer without asking whether there is one: the program
// refuses the compositor in one line and status 1, instead of crashing.
TEST(ProgramOnWayland, ACompositorWithoutASeatIsRefusedWithOneLineAndStatusOne)
{
    const char* pszRuntime = getenv("XDG_RUNTIME_DIR");
    if (!pszRuntime)
        GTEST_SKIP() << "no XDG_RUNTIME_DIR for a compositor";
    std::string strSocket = "qv-headless-" + std::to_string(getpid());
    StartedProcess weston;
    ASSERT_TRUE(weston.Start(
        {"weston", "--backend=headless-backend.so", "--socket=" + strSocket, "--idle-time=0", "--no-config"}))
        << weston.Error();
    std::string strPath = std::string(pszRuntime) + "/" + strSocket;
    ASSERT_TRUE(PollUntil([&] { return access(strPath.c_str(), F_OK) == 0; }, c_msStart)) << "weston did not start";

    StartedProcess program;
    ProcessOptions options;
    options.rgstrSet = {"WAYLAND_DISPLAY=" + strSocket};
    options.rgstrUnset = {"DISPLAY", "SDL_VIDEODRIVER"};
    ASSERT_TRUE(program.Start({QV_PROGRAM}, options)) << program.Error();
    ProcessRun run = program.Wait(c_msStart);
    unlink(strPath.c_str());
    EXPECT_FALSE(run.fTimedOut);
    EXPECT_EQ(0, run.nSignal);
    EXPECT_EQ(1, run.nExit);
    ASSERT_FALSE(run.strErr.empty());
    EXPECT_EQ(1, std::count(run.strErr.begin(), run.strErr.end(), '\n')) << run.strErr;
    EXPECT_EQ('\n', run.strErr.back());
    EXPECT_NE(std::string::npos, run.strErr.find("WAYLAND_DISPLAY=" + strSocket)) << run.strErr;
    EXPECT_NE(std::string::npos, run.strErr.find("seat")) << run.strErr;
}

}  // namespace
