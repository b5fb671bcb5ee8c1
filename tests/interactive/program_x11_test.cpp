// The real program on an X server: its window found by its caption, a
// screenshot of the scene, typing into a transform field, and Escape ending
// it with status 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string Shell(const std::string& strCmd)
{
    std::string strOut;
    FILE* pf = popen(strCmd.c_str(), "r");
    if (!pf)
        return strOut;
    char rgch[4096];
    size_t cb;
    while ((cb = fread(rgch, 1, sizeof(rgch), pf)) > 0)
        strOut.append(rgch, cb);
    pclose(pf);
    return strOut;
}

struct Shot {
    int cx = 0, cy = 0;
    std::vector<uint32_t> px;  // 0x00RRGGBB
    size_t Count(uint32_t rgb) const
    {
        size_t c = 0;
        for (uint32_t p : px)
            c += p == rgb;
        return c;
    }
    bool Has(uint32_t rgb) const { return Count(rgb) > 0; }
};

uint32_t Be32(const std::string& s, size_t i)
{
    return (uint32_t)(uint8_t)s[i] << 24 | (uint32_t)(uint8_t)s[i + 1] << 16 | (uint32_t)(uint8_t)s[i + 2] << 8 |
           (uint32_t)(uint8_t)s[i + 3];
}

// A window dump in the X window dump format, 24-bit TrueColor at 32 bits a pixel.
Shot TakeShot(const std::string& strXid)
{
    Shot shot;
    std::string s = Shell("xwd -silent -id " + strXid);
    if (s.size() < 100)
        return shot;
    uint32_t cbHeader = Be32(s, 0), cx = Be32(s, 16), cy = Be32(s, 20), byteOrder = Be32(s, 28);
    uint32_t bpp = Be32(s, 44), cbLine = Be32(s, 48), cColors = Be32(s, 76);
    size_t iPixels = cbHeader + (size_t)cColors * 12;
    if (bpp != 32 || s.size() < iPixels + (size_t)cbLine * cy)
        return shot;
    shot.cx = (int)cx;
    shot.cy = (int)cy;
    for (uint32_t y = 0; y < cy; y++)
        for (uint32_t x = 0; x < cx; x++) {
            size_t i = iPixels + (size_t)y * cbLine + (size_t)x * 4;
            uint32_t v = byteOrder ? Be32(s, i)
                                   : (uint32_t)(uint8_t)s[i] | (uint32_t)(uint8_t)s[i + 1] << 8 |
                                         (uint32_t)(uint8_t)s[i + 2] << 16 | (uint32_t)(uint8_t)s[i + 3] << 24;
            shot.px.push_back(v & 0xFFFFFF);
        }
    return shot;
}

// Waits for the process to end; -1 when it did not in time.
int WaitExit(pid_t pid, int msTimeout)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST(ProgramOnX11, ShowsTheSceneTakesTypingAndEndsWithEscape)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X server";
    const char* rgszArgs[] = {QV_PROGRAM, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(0, posix_spawn(&pid, QV_PROGRAM, nullptr, nullptr, (char* const*)rgszArgs, environ));

    std::string strXid = Shell("timeout 10 xdotool search --sync --name '^Quorvina5$' | head -1");
    while (!strXid.empty() && (strXid.back() == '\n' || strXid.back() == '\r'))
        strXid.pop_back();
    ASSERT_FALSE(strXid.empty()) << "no window titled Quorvina5";
    Shell("xdotool windowfocus --sync " + strXid);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // 328 x 308 dialog units of 9-point Tahoma's 7 x 14 base units.
    Shot before = TakeShot(strXid);
    EXPECT_EQ(574, before.cx);
    EXPECT_EQ(539, before.cy);
    EXPECT_TRUE(before.Has(0xFFFF00)) << "no yellow text background";
    EXPECT_TRUE(before.Has(0xF0F0F0)) << "no dialog face";

    // Into eM11, which stretches the text ("12" or "21" for "1") and its
    // yellow background with it.
    Shell("xdotool mousemove --window " + strXid + " 346 484 click 1");
    Shell("xdotool key --clearmodifiers 2");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shot after = TakeShot(strXid);
    ASSERT_EQ(before.cx, after.cx);
    EXPECT_GT(after.Count(0xFFFF00), before.Count(0xFFFF00) * 3 / 2);

    Shell("xdotool key --clearmodifiers Escape");
    EXPECT_EQ(0, WaitExit(pid, 5000));
}

}  // namespace
