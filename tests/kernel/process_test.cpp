// CreateProcessA and the calls that follow a child: what it receives, how
// its end is seen and what it reports.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, so a child that wrote nothing shows up as a
// failed comparison.
std::string ReadFileText(const std::string& strPath)
{
    std::ifstream is(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

// Gives each test an output file named after it in the current directory. The file is deleted
// beforehand as well as afterwards, so that output left by an earlier run cannot pass for this
// one's.
class ProcessTest : public ::testing::Test {
protected:
    std::string m_strOut;
    void SetUp() override
    {
        m_strOut =
            std::string("process-probe-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        DeleteFileA(m_strOut.c_str());
    }
    void TearDown() override { DeleteFileA(m_strOut.c_str()); }

    // Starts the probe with the command line tail given; the caller closes pi's handles.
    BOOL Start(const std::string& strTail, PROCESS_INFORMATION* ppi)
    {
        // The program path is quoted so that spaces in it do not split it. The tail begins with
        // the exit status and the milliseconds to wait; further words are the arguments the probe
        // writes down.
        std::string strLine = std::string("\"") + QV_PROCESS_PROBE + "\" " + m_strOut + " " + strTail;
        STARTUPINFOA si;
        ZeroMemory(&si, sizeof(si));
        si.cb = sizeof(si);
        // CreateProcessA takes a writable command line, hence the string's own buffer and not
        // c_str().
        return CreateProcessA(QV_PROCESS_PROBE, &strLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, ppi);
    }
};

void CloseBoth(PROCESS_INFORMATION* ppi)
{
    EXPECT_TRUE(CloseHandle(ppi->hThread) || GetLastError() == ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(ppi->hProcess) || GetLastError() == ERROR_INVALID_HANDLE);
}

}  // namespace

TEST_F(ProcessTest, ExitStatusIsSeenAfterTheWait)
{
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(Start("42 0", &pi));
    // The process and its main thread come with separate handles, and both have to be closed.
    EXPECT_NE(pi.hProcess, pi.hThread);
    EXPECT_NE(0u, pi.dwProcessId);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 10000));
    DWORD dwExit = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &dwExit));
    EXPECT_EQ(42u, dwExit);
    // A wait on a process that has ended returns at once, as often as asked.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 0));
    CloseBoth(&pi);
}

TEST_F(ProcessTest, ArgumentsArriveAsTheWindowsRulesSplitThem)
{
    struct Case {
        const char* pszQuoted;
        const char* pszReceived;
    } rgCases[] = {
        {"plain", "[plain]"},     {"\"with space\"", "[with space]"}, {"\"\"", "[]"},           {"a\\\\b", "[a\\\\b]"},
        {"\"a\\\"b\"", "[a\"b]"}, {"\"c:\\dir\\\\\"", "[c:\\dir\\]"}, {"x\"y z\"w", "[xy zw]"},
    };
    // One child receives all the cases on a single line and writes each argument in brackets, so
    // an empty one still shows as []. Backslashes are literal unless a double quote follows them:
    // a\\b keeps both, while the pair before the closing quote of "c:\dir\\" becomes one.
    std::string strTail = "0 0", strExpected;
    for (const Case& c : rgCases) {
        strTail += std::string(" ") + c.pszQuoted;
        strExpected += std::string(c.pszReceived) + "\n";
    }
    PROCESS_INFORMATION pi;
    ASSERT_TRUE(Start(strTail, &pi));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 10000));
    // Starts at 1 so that a failed query cannot pass for the status 0.
    DWORD dwExit = 1;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    EXPECT_EQ(0u, dwExit);
    EXPECT_EQ(strExpected, ReadFileText(m_strOut));
    CloseBoth(&pi);
}

TEST_F(ProcessTest, ARunningChildIsStillActiveAndAShortWaitTimesOut)
{
    PROCESS_INFORMATION pi;
    // The child sleeps for 400 ms, and both the status query and the 20 ms wait have to fall
    // within that time.
    ASSERT_TRUE(Start("3 400", &pi));
    DWORD dwExit = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &dwExit));
    EXPECT_EQ((DWORD)STILL_ACTIVE, dwExit);
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 20));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 10000));
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &dwExit));
    EXPECT_EQ(3u, dwExit);
    CloseBoth(&pi);
}

TEST_F(ProcessTest, TerminateEndsAChildWithTheStatusGiven)
{
    PROCESS_INFORMATION pi;
    // Left alone, the child would sleep for 30 seconds and return 0, so a 9 within the 10-second
    // wait can only come from the termination.
    ASSERT_TRUE(Start("0 30000", &pi));
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 9));
    // TerminateProcess may return before the process has ended, so the status is read only after
    // this wait.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 10000));
    DWORD dwExit = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &dwExit));
    EXPECT_EQ(9u, dwExit);
    CloseBoth(&pi);
}

TEST_F(ProcessTest, AMissingProgramFails)
{
    char szLine[] = "no-such-program-here.exe";
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi;
    SetLastError(0);
    EXPECT_FALSE(CreateProcessA("./no-such-program-here.exe", szLine, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST(ProcessCalls, BadHandlesAreRefused)
{
    HANDLE h = (HANDLE)(ULONG_PTR)0x12345678;
    SetLastError(0);
    // WAIT_FAILED differs from WAIT_TIMEOUT, so a bad handle is not mistaken for a process still
    // running.
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(h, 0));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
    DWORD dwExit;
    EXPECT_FALSE(GetExitCodeProcess(h, &dwExit));
    EXPECT_FALSE(TerminateProcess(h, 1));
}

TEST(ProcessCalls, ModuleFileNameNamesThisProgramAndTruncatesToTheBuffer)
{
    char sz[MAX_PATH];
    DWORD cch = GetModuleFileNameA(NULL, sz, MAX_PATH);
    ASSERT_GT(cch, 0u);
    ASSERT_LT(cch, (DWORD)MAX_PATH);
    EXPECT_EQ(cch, (DWORD)strlen(sz));
    DWORD dwAttributes = GetFileAttributesA(sz);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, dwAttributes);
    EXPECT_EQ(0u, dwAttributes & FILE_ATTRIBUTE_DIRECTORY);

    char szShort[5];
    SetLastError(0);
    // Five bytes hold 4 characters and the NUL. When the name is cut, the result is the buffer
    // size, 5, and not the 4 characters copied; a name that fits gives its length without the NUL,
    // as checked above.
    EXPECT_EQ(5u, GetModuleFileNameA(NULL, szShort, sizeof(szShort)));
    EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_EQ('\0', szShort[4]);
    EXPECT_EQ(std::string(sz, 4), std::string(szShort));
}

TEST(ProcessCalls, SystemInfoCountsAtLeastOneProcessor)
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    EXPECT_GE(si.dwNumberOfProcessors, 1u);
    EXPECT_GT(si.dwPageSize, 0u);
}
