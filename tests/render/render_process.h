// Runs quorvina5-render as a user does and reads what it leaves: its exit
// status, its two streams, its files. Every run has a deadline within the
// test's TIMEOUT, so a renderer that hangs fails its own test, by name.
#ifndef QUORVINA5_RENDER_PROCESS_H
#define QUORVINA5_RENDER_PROCESS_H

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process_run.h"
#include "scratch_dir.h"

// nExit is the renderer's exit status, -1 when a signal or the deadline
// ended it (the fixture has then failed the test).
typedef ProcessRun RenderRun;

inline std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& str)
{
    std::ofstream(path, std::ios::binary) << str;
}

inline std::string ShellQuote(const std::string& str)
{
    std::string strQuoted = "'";
    for (char ch : str)
        strQuoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return strQuoted + "'";
}

inline int CountNewlines(const std::string& str)
{
    return (int)std::count(str.begin(), str.end(), '\n');
}

inline std::vector<std::string> SplitLines(const std::string& str)
{
    std::vector<std::string> rgstr;
    size_t i = 0;
    while (i < str.size()) {
        size_t iEnd = str.find('\n', i);
        if (iEnd == std::string::npos)
            iEnd = str.size();
        rgstr.push_back(str.substr(i, iEnd - i));
        i = iEnd + 1;
    }
    return rgstr;
}

// The run ended with nExit and one line on stderr, which names strNamed.
inline ::testing::AssertionResult IsOneLineFailure(const RenderRun& run, int nExit, const std::string& strNamed = "")
{
    if (run.nExit != nExit)
        return ::testing::AssertionFailure()
               << "exit status " << run.nExit << ", not " << nExit << "; stderr: " << run.strErr;
    if (CountNewlines(run.strErr) != 1)
        return ::testing::AssertionFailure()
               << CountNewlines(run.strErr) << " lines on stderr, not one: " << run.strErr;
    if (run.strErr.find(strNamed) == std::string::npos)
        return ::testing::AssertionFailure() << "stderr does not name " << strNamed << ": " << run.strErr;
    return ::testing::AssertionSuccess();
}

// How a run starts the renderer, besides its arguments.
struct RenderLaunch {
    // Programs it runs under, with their options, as a user types them
    // before it: {"prlimit", "--fsize=100000:", "--"}.
    std::vector<std::string> rgstrUnder;
    // A file that takes standard output through the shell's redirection
    // instead of the run reading it, as /dev/full.
    std::string strStdout;
};

// The scratch folder by its absolute path, so that links may name what is
// in it, and the runs of the renderer.
class RenderProcessTest : public ScratchDirTest {
protected:
    void SetUp() override
    {
        // All the runs of a test share one deadline; the last quarter of
        // the TIMEOUT leaves ctest a failure to report rather than a kill.
        m_until = std::chrono::steady_clock::now() + std::chrono::seconds(QV_RENDER_TEST_TIMEOUT * 3 / 4);
        ScratchDirTest::SetUp();
        dir = std::filesystem::absolute(dir);
    }

    RenderRun Run(const std::vector<std::string>& rgstrArgs, const RenderLaunch& launch = {}) const
    {
        std::vector<std::string> rgstrArgv = launch.rgstrUnder;
        rgstrArgv.push_back(QV_RENDER_EXE);
        rgstrArgv.insert(rgstrArgv.end(), rgstrArgs.begin(), rgstrArgs.end());
        std::string strCommand = "exec", strWhat;
        for (const std::string& str : rgstrArgv) {
            strCommand += " " + ShellQuote(str);
            strWhat += (strWhat.empty() ? "" : " ") + Shown(str == QV_RENDER_EXE ? "quorvina5-render" : str);
        }
        if (launch.strStdout.empty())
            return Bounded(rgstrArgv, strWhat);
        return Bounded({"/bin/sh", "-c", strCommand + " >" + ShellQuote(launch.strStdout)},
                       strWhat + " >" + launch.strStdout);
    }

    // A command line of the shell's that runs something beside the
    // renderer (a terminal for it, a browser), on the same deadline.
    RenderRun RunCommand(const std::string& strCommand) const
    {
        return Bounded({"/bin/sh", "-c", strCommand}, Shown(strCommand));
    }

    // What is left of the test's time, which a helper of the test's own
    // that waits may take as its bound too.
    std::chrono::milliseconds TimeLeft() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_until - std::chrono::steady_clock::now());
    }

private:
    std::chrono::steady_clock::time_point m_until;

    // An argument as a failure message shows it: some are tens of
    // thousands of characters.
    static std::string Shown(const std::string& str)
    {
        return str.size() <= 80 ? str : str.substr(0, 60) + "... (" + std::to_string(str.size()) + " characters)";
    }

    // Runs rgstrArgv on what is left of the test's time and fails the
    // test, naming strWhat, when the run did not end by itself.
    RenderRun Bounded(const std::vector<std::string>& rgstrArgv, const std::string& strWhat) const
    {
        RenderRun run;
        long long msLeft = TimeLeft().count();
        if (msLeft <= 0) {
            ADD_FAILURE() << "not run, the test's time is spent: " << strWhat;
            run.fTimedOut = true;
            return run;
        }
        ProcessOptions options;
        // A sanitizer build reports the leak suppressions it used on
        // stderr, which is not the renderer's to say.
        const char* pszLsan = getenv("LSAN_OPTIONS");
        options.rgstrSet.push_back("LSAN_OPTIONS=" + std::string(pszLsan ? pszLsan : "") + ":print_suppressions=0");
        options.msTimeout = (int)msLeft;
        run = RunProcess(rgstrArgv, options);
        if (run.fTimedOut)
            ADD_FAILURE() << strWhat << " did not end within " << msLeft << " ms and was killed";
        else if (run.nSignal != 0)
            ADD_FAILURE() << strWhat << " ended by signal " << run.nSignal << "; stderr: " << run.strErr;
        else if (run.nExit < 0)
            ADD_FAILURE() << strWhat << " did not start: " << run.strErr;
        return run;
    }
};

#endif
