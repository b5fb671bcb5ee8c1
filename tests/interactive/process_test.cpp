// The program itself: with no display to open it says so in one line and
// exits with status 1.
#include <gtest/gtest.h>

#include "process_run.h"

#include <stdlib.h>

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
    ProcessOptions options;
    options.rgstrUnset = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.rgstrSet = {"LSAN_OPTIONS=" + strLsan};
    if (!strEnv.empty())
        options.rgstrSet.push_back(strEnv);
    ProcessRun run = RunProcess({QV_PROGRAM}, options);
    return Outcome{run.nExit, run.strErr};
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
