// The program itself: with no display to open it says so in one line and
// exits with status 1.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>

namespace {

struct Outcome {
    int nStatus;
    std::string strErr;
};

Outcome RunProgram(const std::string& strEnv)
{
    // A sanitizer build reports the leak suppressions it used on stderr,
    // which is not the program's line.
    const char* pszLsan = getenv("LSAN_OPTIONS");
    std::string strLsan = std::string(pszLsan ? pszLsan : "") + ":print_suppressions=0";
    std::string strCmd = "env -u DISPLAY -u WAYLAND_DISPLAY 'LSAN_OPTIONS=" + strLsan + "' " + strEnv + " '" +
                         QV_PROGRAM + "' 2>&1 >/dev/null";
    Outcome o{-1, ""};
    FILE* pf = popen(strCmd.c_str(), "r");
    if (!pf)
        return o;
    char rgch[512];
    size_t cb;
    while ((cb = fread(rgch, 1, sizeof(rgch), pf)) > 0)
        o.strErr.append(rgch, cb);
    int status = pclose(pf);
    o.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

TEST(Program, WithoutADisplayPrintsOneLineAndExitsWithOne)
{
    struct {
        const char* pszEnv;
        const char* pszNamed;
    } rgCases[] = {
        {"", "DISPLAY"},
        {"", "WAYLAND_DISPLAY"},
        {"DISPLAY=:31999", "DISPLAY"},
    };
    for (const auto& c : rgCases) {
        SCOPED_TRACE(c.pszEnv);
        Outcome o = RunProgram(c.pszEnv);
        EXPECT_EQ(1, o.nStatus);
        ASSERT_FALSE(o.strErr.empty());
        EXPECT_EQ('\n', o.strErr.back());
        EXPECT_EQ(o.strErr.size() - 1, o.strErr.find('\n')) << o.strErr;
        EXPECT_NE(std::string::npos, o.strErr.find(c.pszNamed)) << o.strErr;
    }
}

}  // namespace
