// The shared process runner: what it reports is what the process did.
#include "process_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>

namespace {

TEST(RunProcess, KeepsOutputAndErrorApartAndReportsTheExit)
{
    ProcessRun run = RunShell("printf 'out\\n'; printf 'err\\n' >&2; exit 3");
    EXPECT_EQ(3, run.nExit);
    EXPECT_EQ(0, run.nSignal);
    EXPECT_FALSE(run.fTimedOut);
    EXPECT_EQ("out\n", run.strOut);
    EXPECT_EQ("err\n", run.strErr);
}

TEST(RunProcess, PassesArgumentsAsTheyAreAndReadsNothingFromTheTerminal)
{
    ProcessRun run = RunProcess({"sh", "-c", "printf '[%s]' \"$@\"; cat", "sh", "with space", "'quote'", ""});
    EXPECT_EQ(0, run.nExit);
    EXPECT_EQ("[with space]['quote'][]", run.strOut);
}

TEST(RunProcess, OutputLargerThanAPipeComesWhole)
{
    ProcessRun run = RunShell("head -c 1000000 /dev/zero; head -c 300000 /dev/zero >&2");
    EXPECT_EQ(0, run.nExit);
    EXPECT_EQ(1000000u, run.strOut.size());
    EXPECT_EQ(300000u, run.strErr.size());
}

TEST(RunProcess, ChangesOnlyTheNamedVariables)
{
    setenv("QV_RUN_KEPT", "kept", 1);
    setenv("QV_RUN_GONE", "gone", 1);
    setenv("QV_RUN_CHANGED", "old", 1);
    ProcessOptions options;
    options.rgstrUnset = {"QV_RUN_GONE"};
    options.rgstrSet = {"QV_RUN_CHANGED=new", "QV_RUN_NEW=a=b"};
    ProcessRun run = RunShell("echo \"$QV_RUN_KEPT,${QV_RUN_GONE-unset},$QV_RUN_CHANGED,$QV_RUN_NEW\"", options);
    EXPECT_EQ("kept,unset,new,a=b\n", run.strOut);
    unsetenv("QV_RUN_KEPT");
    unsetenv("QV_RUN_GONE");
    unsetenv("QV_RUN_CHANGED");
}

TEST(RunProcess, ReportsTheSignalThatEndedIt)
{
    ProcessRun run = RunProcess({"sh", "-c", "kill -TERM $$"});
    EXPECT_EQ(-1, run.nExit);
    EXPECT_EQ(SIGTERM, run.nSignal);
}

TEST(RunProcess, KillsAProcessThatOutlivesTheDeadline)
{
    ProcessOptions options;
    options.msTimeout = 200;
    auto start = std::chrono::steady_clock::now();
    // The second case has closed both pipes and still runs.
    for (const char* pszCommand : {"echo started; exec sleep 30", "exec sleep 30 >/dev/null 2>&1"}) {
        SCOPED_TRACE(pszCommand);
        ProcessRun run = RunShell(pszCommand, options);
        EXPECT_TRUE(run.fTimedOut);
        EXPECT_EQ(SIGKILL, run.nSignal);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// What it leaves running holds the pipes open; the run still ends with it.
TEST(RunProcess, EndsWithTheProcessThoughAChildKeepsItsOutputOpen)
{
    auto start = std::chrono::steady_clock::now();
    ProcessRun run = RunShell("sleep 3 & echo done; exit 5");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_FALSE(run.fTimedOut);
    EXPECT_EQ(5, run.nExit);
    EXPECT_EQ("done\n", run.strOut);
}

TEST(RunProcess, AProgramThatCannotStartSaysSo)
{
    ProcessRun run = RunProcess({"/nonexistent/qv-program"});
    EXPECT_EQ(-1, run.nExit);
    EXPECT_NE(std::string::npos, run.strErr.find("/nonexistent/qv-program")) << run.strErr;
}

}  // namespace
