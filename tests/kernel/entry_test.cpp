/*
 * Runs a probe program through the shell and checks, from its printed output and exit status, what
 * WinMain was handed and what becomes of its result.
 */
#include <gtest/gtest.h>

#include "process_run.h"

#include <string>

namespace {

struct ProbeRun {
    std::string strOutput;
    int nStatus;
};

ProbeRun RunProbe(const std::string& strArgs)
{
    ProcessRun run = RunShell(std::string("'") + QV_ENTRY_PROBE + "' " + strArgs);
    return ProbeRun{run.strOut, run.nExit};
}

}  // namespace

TEST(Entry, WinMainGetsTheArgumentsAfterTheProgramName)
{
    ProbeRun run = RunProbe("7 second 'with space'");
    EXPECT_EQ(7, run.nStatus);
    EXPECT_NE(std::string::npos, run.strOutput.find("instance=1 prev=1 show=10\n")) << run.strOutput;
    // The shell removes the single quotes and passes "with space" as one argument, so the double
    // quotes expected here were added when the command line was rebuilt.
    EXPECT_NE(std::string::npos, run.strOutput.find("args=[7 second \"with space\"]\n")) << run.strOutput;
    std::string strLine = std::string("line=[") + QV_ENTRY_PROBE + " 7 second \"with space\"]\n";
    EXPECT_NE(std::string::npos, run.strOutput.find(strLine)) << run.strOutput;
}

TEST(Entry, NoArgumentsGiveAnEmptyLineAndWinMainsResultIsTheStatus)
{
    ProbeRun run = RunProbe("");
    EXPECT_EQ(0, run.nStatus);
    EXPECT_NE(std::string::npos, run.strOutput.find("args=[]\n")) << run.strOutput;
    EXPECT_EQ(42, RunProbe("42").nStatus);
}
