// Runs quorvina5-render as a user does, from a shell, and reads what it
// leaves: its exit status, its two streams, its files.
#ifndef QUORVINA5_RENDER_PROCESS_H
#define QUORVINA5_RENDER_PROCESS_H

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct RenderRun {
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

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
    int c = 0;
    for (char ch : str)
        c += ch == '\n';
    return c;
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

// strStdout, when given, is where standard output goes instead of a file
// the run reads back (e.g. /dev/full).
inline RenderRun RunRenderer(const std::filesystem::path& dirScratch, const std::vector<std::string>& rgstrArgs,
                             const std::string& strStdout = "")
{
    // A sanitizer build reports the leak suppressions it used on stderr,
    // which is not the renderer's to say.
    const char* pszLsan = getenv("LSAN_OPTIONS");
    std::string strLsan = std::string(pszLsan ? pszLsan : "") + ":print_suppressions=0";
    std::string strCommand = "LSAN_OPTIONS=" + ShellQuote(strLsan) + " " + ShellQuote(QV_RENDER_EXE);
    for (const std::string& str : rgstrArgs)
        strCommand += " " + ShellQuote(str);
    std::filesystem::path out = dirScratch / "stdout.txt", err = dirScratch / "stderr.txt";
    strCommand += " >" + ShellQuote(strStdout.empty() ? out.string() : strStdout) + " 2>" + ShellQuote(err.string()) +
                  " </dev/null";
    // Through a script, so that a command line longer than one argument of
    // the shell's may hold passes whole.
    std::filesystem::path script = dirScratch / "run.sh";
    std::ofstream(script, std::ios::binary) << strCommand << "\n";
    int nStatus = std::system(("sh " + ShellQuote(script.string())).c_str());
    std::error_code ecScript;
    std::filesystem::remove(script, ecScript);
    RenderRun run;
    run.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    if (strStdout.empty())
        run.strOut = ReadFileBytes(out);
    run.strErr = ReadFileBytes(err);
    std::error_code ec;
    std::filesystem::remove(out, ec);
    std::filesystem::remove(err, ec);
    return run;
}

// A fresh folder per test under the test's working directory.
class RenderProcessTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string strName = std::string(pInfo->test_suite_name()) + "." + pInfo->name();
        for (char& ch : strName)
            if (ch == '/')
                ch = '_';
        dir = std::filesystem::path("scratch-render") / strName;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    RenderRun Run(const std::vector<std::string>& rgstrArgs, const std::string& strStdout = "") const
    {
        return RunRenderer(dir, rgstrArgs, strStdout);
    }
    std::string PathOf(const std::string& strName) const { return (dir / strName).string(); }
};

#endif
