#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

// A fresh directory per test, removed with its files afterwards.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/qv_kernel_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(szTemplate));
        m_strDir = szTemplate;
    }
    void TearDown() override
    {
        std::string strCmd = "rm -rf '" + m_strDir + "'";
        EXPECT_EQ(0, system(strCmd.c_str()));
    }
    std::string Path(const char* pszName) const { return m_strDir + "/" + pszName; }

    static HANDLE CreateForWriting(const std::string& strPath, DWORD dwDisposition = CREATE_ALWAYS)
    {
        return CreateFileA(strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, dwDisposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, NULL);
    }
    static void WriteWhole(const std::string& strPath, const std::string& strData)
    {
        HANDLE h = CreateForWriting(strPath);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD cb = 0;
        ASSERT_TRUE(WriteFile(h, strData.data(), (DWORD)strData.size(), &cb, NULL));
        ASSERT_EQ(strData.size(), cb);
        ASSERT_TRUE(CloseHandle(h));
    }
    static std::string ReadWhole(const std::string& strPath)
    {
        HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string str;
        char rgch[256];
        DWORD cb;
        while (ReadFile(h, rgch, sizeof(rgch), &cb, NULL) && cb > 0)
            str.append(rgch, cb);
        CloseHandle(h);
        return str;
    }

    std::string m_strDir;
};

}  // namespace

TEST_F(Files, WriteThroughFileRoundTrips)
{
    WriteWhole(Path("a.bmp"), "BM header and bits");
    EXPECT_EQ("BM header and bits", ReadWhole(Path("a.bmp")));
}

TEST_F(Files, CreateAlwaysTruncatesAndReportsTheExistingFile)
{
    WriteWhole(Path("a.bin"), "a long first content");
    HANDLE h = CreateForWriting(Path("a.bin"));
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    DWORD cb = 0;
    ASSERT_TRUE(WriteFile(h, "xy", 2, &cb, NULL));
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ("xy", ReadWhole(Path("a.bin")));

    h = CreateForWriting(Path("new.bin"));
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
    CloseHandle(h);
}

TEST_F(Files, CreateNewRefusesAnExistingFile)
{
    WriteWhole(Path("a"), "keep");
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateForWriting(Path("a"), CREATE_NEW));
    EXPECT_EQ((DWORD)ERROR_FILE_EXISTS, GetLastError());
    EXPECT_EQ("keep", ReadWhole(Path("a")));
}

TEST_F(Files, BackslashesSeparateLikeSlashes)
{
    std::string strWin = m_strDir + "\\b.txt";
    WriteWhole(strWin, "sep");
    EXPECT_EQ("sep", ReadWhole(Path("b.txt")));
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesA(strWin.c_str()));
    EXPECT_TRUE(DeleteFileA(strWin.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strWin.c_str()));
}

TEST_F(Files, WriteToAFullDeviceFailsWithDiskFull)
{
    HANDLE h = CreateForWriting("/dev/full");
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    char rgb[64] = {0};
    DWORD cb = 1234;
    EXPECT_FALSE(WriteFile(h, rgb, sizeof(rgb), &cb, NULL));
    EXPECT_EQ((DWORD)ERROR_DISK_FULL, GetLastError());
    EXPECT_EQ(0u, cb);
    EXPECT_TRUE(CloseHandle(h));
}

TEST_F(Files, UnwritablePathsFailWithTheirErrors)
{
    WriteWhole(Path("plain"), "x");
    struct {
        std::string strPath;
        DWORD dwError;
    } cases[] = {
        {Path("missing-dir/a.bmp"), ERROR_PATH_NOT_FOUND},
        {Path("plain/a.bmp"), ERROR_PATH_NOT_FOUND},  // a file used as a directory
        {m_strDir, ERROR_ACCESS_DENIED},              // a directory is no file
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, CreateForWriting(c.strPath)) << c.strPath;
        EXPECT_EQ(c.dwError, GetLastError()) << c.strPath;
    }
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(Path("absent").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Files, InvalidAndClosedHandlesFail)
{
    HANDLE h = CreateForWriting(Path("c"));
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ASSERT_TRUE(CloseHandle(h));

    DWORD cb = 0;
    for (HANDLE hBad : {h, INVALID_HANDLE_VALUE, (HANDLE)NULL}) {
        SetLastError(0);
        EXPECT_FALSE(WriteFile(hBad, "x", 1, &cb, NULL));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        EXPECT_FALSE(ReadFile(hBad, &cb, 1, &cb, NULL));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        if (hBad != INVALID_HANDLE_VALUE) {
            EXPECT_FALSE(CloseHandle(hBad));
            EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        }
    }
    // INVALID_HANDLE_VALUE is also the process's pseudo handle, whose closing does nothing.
    EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
}

TEST_F(Files, AccessFollowsTheRequestedRights)
{
    HANDLE h = CreateForWriting(Path("w"));
    char ch;
    DWORD cb;
    EXPECT_FALSE(ReadFile(h, &ch, 1, &cb, NULL));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    CloseHandle(h);
}

TEST_F(Files, MoveFileExReplacesOnlyWhenAsked)
{
    WriteWhole(Path("new"), "new content");
    WriteWhole(Path("old"), "old");
    EXPECT_FALSE(MoveFileExA(Path("new").c_str(), Path("old").c_str(), 0));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ("old", ReadWhole(Path("old")));

    EXPECT_TRUE(
        MoveFileExA(Path("new").c_str(), Path("old").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ("new content", ReadWhole(Path("old")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("new").c_str()));

    EXPECT_TRUE(MoveFileExA(Path("old").c_str(), Path("fresh").c_str(), 0));
    EXPECT_EQ("new content", ReadWhole(Path("fresh")));

    EXPECT_FALSE(MoveFileExA(Path("gone").c_str(), Path("x").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Files, DeleteReportsMissingFilesAndDirectories)
{
    EXPECT_FALSE(DeleteFileA(Path("none").c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_FALSE(DeleteFileA(m_strDir.c_str()));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
}

TEST_F(Files, AttributesOfDirectoriesAndMissingPaths)
{
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA(m_strDir.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("x/y").c_str()));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
}

TEST_F(Files, TempFileNamesAreUniqueAndCreatedEmpty)
{
    char sz1[MAX_PATH], sz2[MAX_PATH];
    UINT u1 = GetTempFileNameA(m_strDir.c_str(), "bmpfile", 0, sz1);
    UINT u2 = GetTempFileNameA(m_strDir.c_str(), "bmpfile", 0, sz2);
    ASSERT_NE(0u, u1);
    ASSERT_NE(0u, u2);
    EXPECT_NE(u1, u2);
    EXPECT_STRNE(sz1, sz2);

    char szExpected[MAX_PATH];
    snprintf(szExpected, sizeof(szExpected), "%s\\bmp%X.TMP", m_strDir.c_str(), u1);
    EXPECT_STREQ(szExpected, sz1);
    EXPECT_EQ("", ReadWhole(sz1));
    EXPECT_EQ("", ReadWhole(sz2));
}

TEST_F(Files, TempFileNameWithAGivenNumberCreatesNothing)
{
    std::string strDir = m_strDir + "/";
    char sz[MAX_PATH];
    EXPECT_EQ(0x2Au, GetTempFileNameA(strDir.c_str(), "t", 0x2A, sz));
    EXPECT_EQ(strDir + "t2A.TMP", sz);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sz));
}

TEST_F(Files, TempFileNameFailsInAMissingDirectory)
{
    char sz[MAX_PATH];
    EXPECT_EQ(0u, GetTempFileNameA(Path("nowhere").c_str(), "bmp", 0, sz));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());

    std::string strLong(MAX_PATH, 'd');
    EXPECT_EQ(0u, GetTempFileNameA(strLong.c_str(), "bmp", 0, sz));
    EXPECT_EQ((DWORD)ERROR_BUFFER_OVERFLOW, GetLastError());
}
