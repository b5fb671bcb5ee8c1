/*
 * Checks the system calls the program leans on: the Windows directory, environment variables,
 * process handles, the heap and the tick count. Most of the detail is in the size protocol, where
 * a call returns the length without the NUL on success and the size including the NUL when the
 * buffer is too small. Tests that change QUORVINA5_WINDIR run in a fixture that puts the old value
 * back, since the environment belongs to the whole process.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets QUORVINA5_WINDIR for one test and restores it afterwards.
class WindowsDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        char sz[MAX_PATH];
        DWORD cch = GetEnvironmentVariableA("QUORVINA5_WINDIR", sz, sizeof(sz));
        // 0 means unset or empty, and a result of at least the buffer size means the value was not
        // copied. Only in between does sz hold the whole value.
        m_fHad = cch > 0 && cch < sizeof(sz);
        if (m_fHad)
            m_strSaved = sz;
    }
    // A NULL value deletes the variable, which restores the state of having had none.
    void TearDown() override { SetEnvironmentVariableA("QUORVINA5_WINDIR", m_fHad ? m_strSaved.c_str() : NULL); }
    bool m_fHad = false;
    std::string m_strSaved;
};

}  // namespace

TEST_F(WindowsDirectory, DefaultsToDriveC)
{
    ASSERT_TRUE(SetEnvironmentVariableA("QUORVINA5_WINDIR", NULL));
    char sz[MAX_PATH];
    EXPECT_EQ(10u, GetWindowsDirectoryA(sz, MAX_PATH));
    EXPECT_STREQ("C:\\Windows", sz);
}

TEST_F(WindowsDirectory, FollowsTheSettingWithTheSizeProtocol)
{
    ASSERT_TRUE(SetEnvironmentVariableA("QUORVINA5_WINDIR", "/srv/win"));
    char sz[16];
    // Fits: the length without the NUL.
    EXPECT_EQ(8u, GetWindowsDirectoryA(sz, sizeof(sz)));
    EXPECT_STREQ("/srv/win", sz);
    // Nine bytes are an exact fit for eight characters and the NUL.
    EXPECT_EQ(8u, GetWindowsDirectoryA(sz, 9));

    // Too small, even by just the NUL: the size needed, buffer untouched.
    for (UINT uSize : {8u, 3u, 0u}) {
        memset(sz, '#', sizeof(sz));
        EXPECT_EQ(9u, GetWindowsDirectoryA(sz, uSize)) << uSize;
        EXPECT_EQ('#', sz[0]) << uSize;
    }
    EXPECT_EQ(9u, GetWindowsDirectoryA(NULL, 0));
}

TEST(Environment, GetSetAndDeleteFollowTheSizeProtocol)
{
    const char* pszName = "QV_KERNEL_TEST_VARIABLE";
    ASSERT_TRUE(SetEnvironmentVariableA(pszName, "value"));
    char sz[8];
    EXPECT_EQ(5u, GetEnvironmentVariableA(pszName, sz, sizeof(sz)));
    EXPECT_STREQ("value", sz);
    memset(sz, '#', sizeof(sz));
    // Five bytes hold "value" but not its NUL, so the call asks for 6 and leaves the buffer alone.
    EXPECT_EQ(6u, GetEnvironmentVariableA(pszName, sz, 5));
    EXPECT_EQ('#', sz[0]);

    ASSERT_TRUE(SetEnvironmentVariableA(pszName, NULL));
    // Clears the error left by earlier calls, so the check below sees the one set by the failed
    // lookup.
    SetLastError(0);
    EXPECT_EQ(0u, GetEnvironmentVariableA(pszName, sz, sizeof(sz)));
    EXPECT_EQ((DWORD)ERROR_ENVVAR_NOT_FOUND, GetLastError());

    // The equals sign separates name from value in the environment, so a name cannot contain it.
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
}

TEST(Process, FixedHandlesAndCommandLine)
{
    HMODULE hModule = GetModuleHandleA(NULL);
    EXPECT_NE((HMODULE)NULL, hModule);
    EXPECT_EQ(hModule, GetModuleHandleA(NULL));
    // The current process is named by the constant pseudo handle -1, which needs no closing.
    EXPECT_EQ((HANDLE)(LONG_PTR)-1, GetCurrentProcess());
    // Without the layer's entry the line still starts with the program name.
    std::string strLine = GetCommandLineA();
    EXPECT_NE(std::string::npos, strLine.find("kernel_tests")) << strLine;
}

TEST(Heap, ZeroedBlocksAndFree)
{
    HANDLE hHeap = GetProcessHeap();
    ASSERT_NE((HANDLE)NULL, hHeap);
    unsigned char* pb = (unsigned char*)HeapAlloc(hHeap, HEAP_ZERO_MEMORY, 4096);
    ASSERT_NE(nullptr, pb);
    for (int i = 0; i < 4096; i++)
        ASSERT_EQ(0, pb[i]) << i;
    EXPECT_TRUE(HeapFree(hHeap, 0, pb));

    // A request for 0 bytes still yields a distinct block that has to be freed, and freeing NULL
    // succeeds.
    void* pvEmpty = HeapAlloc(hHeap, 0, 0);
    EXPECT_NE(nullptr, pvEmpty);
    EXPECT_TRUE(HeapFree(hHeap, 0, pvEmpty));
    EXPECT_TRUE(HeapFree(hHeap, 0, NULL));
}

TEST(Time, TickCountAdvancesAcrossSleep)
{
    DWORD dwStart = GetTickCount();
    Sleep(20);
    // The unsigned difference stays right even if the tick count wraps to 0 during the sleep.
    EXPECT_GE(GetTickCount() - dwStart, 20u);
}
