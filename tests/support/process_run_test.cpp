// The shared process runner: what it reports is what the process did.
#include "process_run.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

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
    // The word after the script becomes $0, the other three $1 to $3. printf repeats its format
    // for each, so the empty one shows as []. cat ends at once only because standard input is
    // /dev/null.
    ProcessRun run = RunProcess({"sh", "-c", "printf '[%s]' \"$@\"; cat", "sh", "with space", "'quote'", ""});
    EXPECT_EQ(0, run.nExit);
    EXPECT_EQ("[with space]['quote'][]", run.strOut);
}

// Both amounts exceed the 64 KiB a Linux pipe holds by default, so a runner that waited for the
// exit before reading would leave the child blocked in a write.
TEST(RunProcess, OutputLargerThanAPipeComesWhole)
{
    ProcessRun run = RunShell("head -c 1000000 /dev/zero; head -c 300000 /dev/zero >&2");
    EXPECT_EQ(0, run.nExit);
    EXPECT_EQ(1000000u, run.strOut.size());
    EXPECT_EQ(300000u, run.strErr.size());
}

// ${QV_RUN_GONE-unset} prints "unset" only for a missing variable, not for an empty one. The value
// a=b checks that a name ends at the first '='.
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

// The shell signals itself, so there is no exit status and nExit keeps its -1.
TEST(RunProcess, ReportsTheSignalThatEndedIt)
{
    ProcessRun run = RunProcess({"sh", "-c", "kill -TERM $$"});
    EXPECT_EQ(-1, run.nExit);
    EXPECT_EQ(SIGTERM, run.nSignal);
}

// The first command keeps its pipes open, so the deadline passes in ReadUntilEnd; the second ends
// both at once and meets it in WaitUntil. The 10 second bound lies well under the 30 of the sleep,
// so passing it shows the kill worked.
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

// Whether pid has ended: gone, or a zombie its new parent has yet to reap.
bool ProcessGone(pid_t pid)
{
    std::ifstream is("/proc/" + std::to_string(pid) + "/stat");
    std::string strStat;
    if (!std::getline(is, strStat))
        return true;
    // The line reads like "4242 (sleep) Z 1". The name in parentheses may itself hold spaces or
    // ')', so the state is looked for after the last one.
    size_t ich = strStat.rfind(')');
    return ich != std::string::npos && strStat.compare(ich, 3, ") Z") == 0;
}

// A shell without job control leaves its background sleep in its own group, where the group kill
// reaches it. `wait` keeps the shell alive past the 300 ms, and the echoed $! tells the test which
// pid to watch.
TEST(RunProcess, AKillAtTheDeadlineTakesWhatTheProcessStarted)
{
    ProcessOptions options;
    options.msTimeout = 300;
    ProcessRun run = RunShell("sleep 30 & echo $!; wait", options);
    ASSERT_TRUE(run.fTimedOut);
    pid_t pidChild = atoi(run.strOut.c_str());
    ASSERT_GT(pidChild, 0) << run.strOut;
    // The orphaned sleep dies by the kill but is reaped by another process in its own time, hence
    // the polling.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ProcessGone(pidChild) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ProcessGone(pidChild)) << "sleep " << pidChild << " outlived the run";
}

// What it leaves running holds the pipes open; the run still ends with it.
TEST(RunProcess, EndsWithTheProcessThoughAChildKeepsItsOutputOpen)
{
    auto start = std::chrono::steady_clock::now();
    ProcessRun run = RunShell("sleep 3 & echo done; exit 5");
    // The bound is below the 3 seconds of the sleep, so a run that read until the pipes closed
    // would fail here.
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

TEST(StartedProcess, RunsWhileTheCallerGoesOnThenReportsAsRunProcessDoes)
{
    StartedProcess process;
    ProcessOptions options;
    options.rgstrSet = {"QV_RUN_STARTED=yes"};
    // It waits for the caller's file, so it cannot end before Start returns.
    std::string strFlag = ::testing::TempDir() + "qv-started-" + std::to_string(getpid());
    // A file left from an earlier run would let the process end before the checks below.
    remove(strFlag.c_str());
    ASSERT_TRUE(process.Start({"sh", "-c",
                               "while [ ! -e \"$1\" ]; do sleep 0.01; done; echo \"$QV_RUN_STARTED\"; "
                               "head -c 300000 /dev/zero >&2; exit 7",
                               "sh", strFlag},
                              options))
        << process.Error();
    EXPECT_TRUE(process.Started());
    // Signal 0 sends nothing and only checks that the process exists.
    EXPECT_EQ(0, kill(process.Pid(), 0));
    FILE* pf = fopen(strFlag.c_str(), "w");
    ASSERT_NE(nullptr, pf);
    fclose(pf);
    // More than a pipe holds, written before anyone reads it.
    ProcessRun run = process.Wait(10000);
    remove(strFlag.c_str());
    EXPECT_FALSE(run.fTimedOut);
    EXPECT_EQ(7, run.nExit);
    EXPECT_EQ("yes\n", run.strOut);
    EXPECT_EQ(300000u, run.strErr.size());
    EXPECT_FALSE(process.Started());
}

TEST(StartedProcess, WaitKillsItAtTheDeadline)
{
    StartedProcess process;
    ASSERT_TRUE(process.Start({"sleep", "30"})) << process.Error();
    auto start = std::chrono::steady_clock::now();
    ProcessRun run = process.Wait(200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(run.fTimedOut);
    EXPECT_EQ(SIGKILL, run.nSignal);
    EXPECT_EQ(-1, run.nExit);
}

// The destructor's Wait(0) kills and reaps before it returns, so the pid can be checked at once,
// without polling.
TEST(StartedProcess, OneLeftRunningEndsWithTheObject)
{
    pid_t pid = 0;
    {
        StartedProcess process;
        ASSERT_TRUE(process.Start({"sleep", "30"})) << process.Error();
        pid = process.Pid();
    }
    // Killed and reaped: no such process any more, not even a zombie.
    errno = 0;
    EXPECT_EQ(-1, kill(pid, 0));
    EXPECT_EQ(ESRCH, errno);
}

TEST(StartedProcess, AProgramThatCannotStartSaysSoAndStartsNothing)
{
    StartedProcess process;
    EXPECT_FALSE(process.Start({"/nonexistent/qv-program"}));
    EXPECT_FALSE(process.Started());
    EXPECT_NE(std::string::npos, process.Error().find("/nonexistent/qv-program")) << process.Error();
    // With nothing started, Wait returns at once with the defaults of ProcessRun and does not time
    // out.
    ProcessRun run = process.Wait(100);
    EXPECT_EQ(-1, run.nExit);
    EXPECT_FALSE(run.fTimedOut);
}

}  // namespace

extern char** environ;

namespace {

// Gives 0 when the spawn fails, which the caller's ASSERT_GT catches. No group is asked for, so
// the sleep stays in the test's own.
pid_t SpawnSleep()
{
    const char* rgszArgs[] = {"/bin/sleep", "30", nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, (char* const*)rgszArgs, environ) != 0)
        return 0;
    return pid;
}

}  // namespace

TEST(ChildGuard, KillsAndReapsAChildStillRunning)
{
    pid_t pid = SpawnSleep();
    ASSERT_GT(pid, 0);
    {
        ChildGuard guard(pid);
    }
    // Reaped: no child of that pid is left, not even a zombie.
    errno = 0;
    // A running child would give 0 and a zombie its pid; -1 with ECHILD is left only when the
    // guard has reaped it.
    EXPECT_EQ(-1, waitpid(pid, nullptr, WNOHANG));
    EXPECT_EQ(ECHILD, errno);
}
