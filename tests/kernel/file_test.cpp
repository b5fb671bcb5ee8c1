/*
 * Exercises the Win32 file calls on a POSIX host, checking both their effect on disk and the error
 * code they leave. The tests share a fixture that gives each one its own temporary directory and
 * helpers that write and read whole files through the same Win32 calls. Host calls such as chmod,
 * stat, mkfifo and fork prepare or inspect what the Win32 side cannot express. An error code has
 * to be read directly after the call it belongs to, because a later call may overwrite it.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// A fresh directory per test, removed with its files afterwards.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the template must be a writable array
        // and not a string literal.
        char szTemplate[] = "/tmp/qv_kernel_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(szTemplate));
        m_strDir = szTemplate;
    }
    void TearDown() override
    {
        // A recursive removal, since tests also leave subdirectories, links and a fifo behind.
        std::string strCmd = "rm -rf '" + m_strDir + "'";
        EXPECT_EQ(0, system(strCmd.c_str()));
    }
    std::string Path(const char* pszName) const { return m_strDir + "/" + pszName; }

    // The handle has write access alone, which AccessFollowsTheRequestedRights depends on, and the
    // caller must close it. The default disposition empties an existing file; CREATE_NEW makes the
    // call fail on one.
    static HANDLE CreateForWriting(const std::string& strPath, DWORD dwDisposition = CREATE_ALWAYS)
    {
        return CreateFileA(strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, NULL, dwDisposition,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, NULL);
    }
    // A failed ASSERT returns from this helper only: the test is marked as failed, but its body
    // runs on after the call.
    static void WriteWhole(const std::string& strPath, const std::string& strData)
    {
        HANDLE h = CreateForWriting(strPath);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD cb = 0;
        ASSERT_TRUE(WriteFile(h, strData.data(), (DWORD)strData.size(), &cb, NULL));
        ASSERT_EQ(strData.size(), cb);
        ASSERT_TRUE(CloseHandle(h));
    }
    // A file that cannot be opened gives "<missing>" and an empty one gives "", so a test can tell
    // the two apart with a plain comparison.
    static std::string ReadWhole(const std::string& strPath)
    {
        HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string str;
        char rgch[256];
        DWORD cb;
        // End of file is a successful read of 0 bytes, so the count has to be tested as well as
        // the result.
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
    // CREATE_ALWAYS succeeds on an existing file and still sets an error code; this is how a
    // caller learns that the file was there before.
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    DWORD cb = 0;
    ASSERT_TRUE(WriteFile(h, "xy", 2, &cb, NULL));
    ASSERT_TRUE(CloseHandle(h));
    // Only 2 bytes are left of the 20 written first, so the old content was cut off and not merely
    // overwritten from the start.
    EXPECT_EQ("xy", ReadWhole(Path("a.bin")));

    h = CreateForWriting(Path("new.bin"));
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // For a new file the call must set the code to success itself; otherwise a stale
    // ERROR_ALREADY_EXISTS would mislead the caller.
    EXPECT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
    CloseHandle(h);
}

TEST_F(Files, CreateNewRefusesAnExistingFile)
{
    WriteWhole(Path("a"), "keep");
    // Here the existing file is a real failure, with ERROR_FILE_EXISTS and not the
    // ERROR_ALREADY_EXISTS that accompanies a successful CREATE_ALWAYS.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateForWriting(Path("a"), CREATE_NEW));
    EXPECT_EQ((DWORD)ERROR_FILE_EXISTS, GetLastError());
    EXPECT_EQ("keep", ReadWhole(Path("a")));
}

TEST_F(Files, BackslashesSeparateLikeSlashes)
{
    // A backslash is an ordinary character in a POSIX file name. Reading the file back through a
    // slash proves that it was taken as a separator and did not become part of the name.
    std::string strWin = m_strDir + "\\b.txt";
    WriteWhole(strWin, "sep");
    EXPECT_EQ("sep", ReadWhole(Path("b.txt")));
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_ARCHIVE, GetFileAttributesA(strWin.c_str()));
    EXPECT_TRUE(DeleteFileA(strWin.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(strWin.c_str()));
}

TEST_F(Files, WriteToAFullDeviceFailsWithDiskFull)
{
    // /dev/full can be opened like any file, but each write to it fails for lack of space, which
    // gives a full disk without filling one.
    HANDLE h = CreateForWriting("/dev/full");
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    char rgb[64] = {0};
    // A 64-byte write could never report this count, so the 0 expected below must have been stored
    // by WriteFile.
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
        // Cleared so that a code left by the previous case cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, CreateForWriting(c.strPath)) << c.strPath;
        EXPECT_EQ(c.dwError, GetLastError()) << c.strPath;
    }
    // Only the last component is missing here, which gives ERROR_FILE_NOT_FOUND; a missing
    // directory on the way gives ERROR_PATH_NOT_FOUND, as in the table above.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileA(Path("absent").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Files, InvalidAndClosedHandlesFail)
{
    HANDLE h = CreateForWriting(Path("c"));
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    ASSERT_TRUE(CloseHandle(h));

    DWORD cb = 0;
    // h still holds the value of the handle closed above, so a closed handle must be refused just
    // like one that never existed.
    for (HANDLE hBad : {h, INVALID_HANDLE_VALUE, (HANDLE)NULL}) {
        SetLastError(0);
        EXPECT_FALSE(WriteFile(hBad, "x", 1, &cb, NULL));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        EXPECT_FALSE(ReadFile(hBad, &cb, 1, &cb, NULL));
        EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
        // Closing INVALID_HANDLE_VALUE succeeds, for the reason given after the loop, so it is
        // left out of this check.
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
    // The handle itself is valid but was opened for writing only, hence access denied and not an
    // invalid handle.
    EXPECT_FALSE(ReadFile(h, &ch, 1, &cb, NULL));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    CloseHandle(h);
}

TEST_F(Files, MoveFileExReplacesOnlyWhenAsked)
{
    WriteWhole(Path("new"), "new content");
    WriteWhole(Path("old"), "old");
    // The host's rename replaces an existing target without asking, so the refusal has to be made
    // before or instead of a plain rename.
    EXPECT_FALSE(MoveFileExA(Path("new").c_str(), Path("old").c_str(), 0));
    EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_EQ("old", ReadWhole(Path("old")));

    EXPECT_TRUE(
        MoveFileExA(Path("new").c_str(), Path("old").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ("new content", ReadWhole(Path("old")));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("new").c_str()));

    // With no file at the target, the move needs no flag.
    EXPECT_TRUE(MoveFileExA(Path("old").c_str(), Path("fresh").c_str(), 0));
    EXPECT_EQ("new content", ReadWhole(Path("fresh")));

    // The replace flag concerns the target only; a missing source still fails.
    EXPECT_FALSE(MoveFileExA(Path("gone").c_str(), Path("x").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Files, DeleteReportsMissingFilesAndDirectories)
{
    EXPECT_FALSE(DeleteFileA(Path("none").c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
    // A directory is refused even when it is empty, as this one is.
    EXPECT_FALSE(DeleteFileA(m_strDir.c_str()));
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
}

TEST_F(Files, AttributesOfDirectoriesAndMissingPaths)
{
    EXPECT_EQ((DWORD)FILE_ATTRIBUTE_DIRECTORY, GetFileAttributesA(m_strDir.c_str()));
    // The parent x is missing too, which makes this a path error and not a file error.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("x/y").c_str()));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
}

TEST_F(Files, TempFileNamesAreUniqueAndCreatedEmpty)
{
    char sz1[MAX_PATH], sz2[MAX_PATH];
    // The number 0 asks the call to pick a free number itself and to create the file, which
    // reserves the name for the caller.
    UINT u1 = GetTempFileNameA(m_strDir.c_str(), "bmpfile", 0, sz1);
    UINT u2 = GetTempFileNameA(m_strDir.c_str(), "bmpfile", 0, sz2);
    ASSERT_NE(0u, u1);
    ASSERT_NE(0u, u2);
    EXPECT_NE(u1, u2);
    EXPECT_STRNE(sz1, sz2);

    char szExpected[MAX_PATH];
    // Three characters of the prefix are used, followed by the number in uppercase hexadecimal
    // without padding: "bmpfile" with 0x1A2B gives bmp1A2B.TMP.
    snprintf(szExpected, sizeof(szExpected), "%s\\bmp%X.TMP", m_strDir.c_str(), u1);
    EXPECT_STREQ(szExpected, sz1);
    // ReadWhole would return "<missing>" had the file not been created.
    EXPECT_EQ("", ReadWhole(sz1));
    EXPECT_EQ("", ReadWhole(sz2));
}

TEST_F(Files, TempFileNameWithAGivenNumberCreatesNothing)
{
    // The directory already ends in a separator, so the name must follow without a second one.
    std::string strDir = m_strDir + "/";
    char sz[MAX_PATH];
    // A number other than 0 is used as given and returned: the prefix t with 0x2A makes t2A.TMP.
    EXPECT_EQ(0x2Au, GetTempFileNameA(strDir.c_str(), "t", 0x2A, sz));
    EXPECT_EQ(strDir + "t2A.TMP", sz);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sz));
}

TEST_F(Files, TempFileNameFailsInAMissingDirectory)
{
    char sz[MAX_PATH];
    EXPECT_EQ(0u, GetTempFileNameA(Path("nowhere").c_str(), "bmp", 0, sz));
    EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());

    // The directory name alone is MAX_PATH characters long, which leaves no room for a file name
    // in the caller's buffer. The length is reported, not the missing directory.
    std::string strLong(MAX_PATH, 'd');
    EXPECT_EQ(0u, GetTempFileNameA(strLong.c_str(), "bmp", 0, sz));
    EXPECT_EQ((DWORD)ERROR_BUFFER_OVERFLOW, GetLastError());
}

TEST_F(Files, FileTypeTellsDiskFilesFromDevicesAndPipes)
{
    WriteWhole(Path("disk"), "x");
    ASSERT_EQ(0, mkfifo(Path("fifo").c_str(), 0644));
    struct {
        std::string strPath;
        DWORD dwType;
    } cases[] = {
        {Path("disk"), FILE_TYPE_DISK},
        {"/dev/null", FILE_TYPE_CHAR},
        {Path("fifo"), FILE_TYPE_PIPE},  // opened without access, so no writer is awaited
    };
    for (const auto& c : cases) {
        // Access 0 asks for a handle that can only be queried, which is enough for GetFileType.
        HANDLE h = CreateFileA(c.strPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h) << c.strPath;
        EXPECT_EQ(c.dwType, GetFileType(h)) << c.strPath;
        char ch;
        DWORD cb;
        EXPECT_FALSE(ReadFile(h, &ch, 1, &cb, NULL)) << "a handle without access reads nothing";
        EXPECT_TRUE(CloseHandle(h));
    }
    // FILE_TYPE_UNKNOWN can also be a valid answer, so only the error code marks a failure; it is
    // cleared first to make the check below mean something.
    SetLastError(0);
    EXPECT_EQ((DWORD)FILE_TYPE_UNKNOWN, GetFileType(INVALID_HANDLE_VALUE));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

TEST_F(Files, SizePointerAndEndOfFile)
{
    WriteWhole(Path("f"), "0123456789");
    HANDLE h = CreateFileA(Path("f").c_str(), GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // A nonzero start value shows that the call stores the high half even when it is 0.
    DWORD cbHigh = 77;
    EXPECT_EQ(10u, GetFileSize(h, &cbHigh));
    EXPECT_EQ(0u, cbHigh);

    EXPECT_EQ(4u, SetFilePointer(h, 4, NULL, FILE_BEGIN));
    // Relative to the 4 set before: 4 + 2 = 6.
    EXPECT_EQ(6u, SetFilePointer(h, 2, NULL, FILE_CURRENT));
    // The file has 10 bytes, so one before the end is 9, where the last digit lies.
    EXPECT_EQ(9u, SetFilePointer(h, -1, NULL, FILE_END));
    char ch = 0;
    DWORD cb = 0;
    EXPECT_TRUE(ReadFile(h, &ch, 1, &cb, NULL));
    EXPECT_EQ('9', ch);

    // Before the start is an error and leaves the pointer where it was.
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(h, -11, NULL, FILE_END));
    EXPECT_EQ((DWORD)ERROR_NEGATIVE_SEEK, GetLastError());
    // Reading the byte at 9 moved the pointer to 10; the refused seek to 10 - 11 = -1 has not
    // changed that.
    EXPECT_EQ(10u, SetFilePointer(h, 0, NULL, FILE_CURRENT));
    // 3 is one past FILE_END, the last of the three valid move methods.
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(h, 0, NULL, 3));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());

    // With the high part, positions past 4 GB; the low part returned may be
    // INVALID_SET_FILE_POINTER's value, told apart by NO_ERROR.
    LONG lHigh = 1;
    // With a high part given, the low part counts as unsigned: high 1 and low 0xFFFFFFFF make
    // 0x1FFFFFFFF. That is far past the end of the file, which a seek alone does not extend.
    EXPECT_EQ(0xFFFFFFFFu, SetFilePointer(h, -1, &lHigh, FILE_BEGIN));
    EXPECT_EQ((DWORD)NO_ERROR, GetLastError());
    EXPECT_EQ(1, lHigh);

    // SetEndOfFile cuts or extends the file at the current pointer, so the pointer must first come
    // back from beyond 4 GB. At 4, the first four digits remain.
    EXPECT_EQ(4u, SetFilePointer(h, 4, NULL, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(4u, GetFileSize(h, NULL));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ("0123", ReadWhole(Path("f")));

    h = CreateFileA(Path("f").c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    EXPECT_FALSE(SetEndOfFile(h)) << "without write access";
    EXPECT_EQ((DWORD)ERROR_ACCESS_DENIED, GetLastError());
    CloseHandle(h);
    EXPECT_EQ(INVALID_FILE_SIZE, GetFileSize(h, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
}

// A process's file-size limit acts like a disk that holds no more: the write
// fails with an error, after the part that fitted, and the process lives on.
TEST_F(Files, WritePastTheFileSizeLimitFailsAndTheProcessLives)
{
    std::string strPath = Path("limited");
    // The limit is set in a child because it holds for a whole process and would otherwise bind
    // the tests that follow. Assertions made in the child would not reach the parent, so each
    // failure has its own exit status, 10 to 14. _exit skips the exit handlers and buffered output
    // inherited from the parent.
    pid_t pid = fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
        struct rlimit rl;
        getrlimit(RLIMIT_FSIZE, &rl);
        // Only the soft limit is lowered, which needs no privilege.
        rl.rlim_cur = 10;
        if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
            _exit(10);
        HANDLE h = CreateForWriting(strPath);
        char rgb[64] = {0};
        DWORD cb = 0;
        if (WriteFile(h, rgb, sizeof(rgb), &cb, NULL))
            _exit(11);
        if (GetLastError() != ERROR_FILE_TOO_LARGE)
            _exit(12);
        // Of the 64 bytes, the 10 that the limit allows are written and must be counted although
        // the call fails.
        if (cb != 10)
            _exit(13);
        _exit(CloseHandle(h) ? 0 : 14);
    }
    int nStatus = 0;
    ASSERT_EQ(pid, waitpid(pid, &nStatus, 0));
    // A write beyond the limit raises SIGXFSZ, which by default ends the process, so a normal exit
    // shows that the signal was dealt with.
    ASSERT_TRUE(WIFEXITED(nStatus)) << "ended by signal " << WTERMSIG(nStatus);
    EXPECT_EQ(0, WEXITSTATUS(nStatus));
}

TEST_F(Files, ReplaceFileGivesTheReplacementTheReplacedNameAndAttributes)
{
    WriteWhole(Path("old"), "old content that was longer");
    WriteWhole(Path("new"), "new content");
    // Taken before the call, because afterwards the name belongs to the replacement.
    DWORD dwAttributes = GetFileAttributesA(Path("old").c_str());
    ASSERT_TRUE(ReplaceFileA(Path("old").c_str(), Path("new").c_str(), NULL, REPLACEFILE_WRITE_THROUGH, NULL, NULL));
    EXPECT_EQ("new content", ReadWhole(Path("old")));
    EXPECT_EQ(dwAttributes, GetFileAttributesA(Path("old").c_str()));
    // The replacement is moved, not copied, so its old name is gone.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Path("new").c_str()));
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, GetLastError());
}

TEST_F(Files, ReplaceFileKeepsABackupWhenAsked)
{
    WriteWhole(Path("old"), "old");
    WriteWhole(Path("new"), "new");
    // The backup name is already in use, and the replaced file must take it over.
    WriteWhole(Path("bak"), "an earlier backup");
    ASSERT_TRUE(ReplaceFileA(Path("old").c_str(), Path("new").c_str(), Path("bak").c_str(), 0, NULL, NULL));
    EXPECT_EQ("new", ReadWhole(Path("old")));
    EXPECT_EQ("old", ReadWhole(Path("bak")));
    EXPECT_EQ("<missing>", ReadWhole(Path("new")));
}

TEST_F(Files, ReplaceFileFailsAsDocumentedAndChangesNothing)
{
    WriteWhole(Path("old"), "old");
    WriteWhole(Path("new"), "new");
    WriteWhole(Path("ro"), "read-only");
    // A rename on the host asks for write permission on the directory, not on the file it
    // replaces, so refusing this file takes a look at its own mode.
    ASSERT_EQ(0, chmod(Path("ro").c_str(), 0444));
    ASSERT_EQ(0, mkdir(Path("dir").c_str(), 0755));
    // Any pointer other than NULL will do for the reserved parameter.
    int nMarker = 0;
    struct {
        std::string strReplaced, strReplacement;
        LPVOID pvExclude;
        DWORD dwError;
    } cases[] = {
        {Path("absent"), Path("new"), NULL, ERROR_FILE_NOT_FOUND},
        {Path("old"), Path("absent"), NULL, ERROR_FILE_NOT_FOUND},
        {Path("ro"), Path("new"), NULL, ERROR_ACCESS_DENIED},  // Windows replaces no read-only file
        {Path("dir"), Path("new"), NULL, ERROR_ACCESS_DENIED},
        {Path("old"), Path("new"), &nMarker, ERROR_INVALID_PARAMETER},  // lpExclude is reserved
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(ReplaceFileA(c.strReplaced.c_str(), c.strReplacement.c_str(), NULL, 0, c.pvExclude, NULL))
            << c.strReplaced << " by " << c.strReplacement;
        EXPECT_EQ(c.dwError, GetLastError()) << c.strReplaced << " by " << c.strReplacement;
    }
    // The cases share these files, so one that altered a file before failing would show here.
    EXPECT_EQ("old", ReadWhole(Path("old")));
    EXPECT_EQ("new", ReadWhole(Path("new")));
    EXPECT_EQ("read-only", ReadWhole(Path("ro")));
}

// The host's side of the attributes: the mode, the owner where the caller
// may set it, and a symbolic link that stays one.
TEST_F(Files, ReplaceFileKeepsTheModeOfTheReplacedFile)
{
    // Each mode lets the owner write, which the next round needs when WriteWhole opens the same
    // file again.
    for (mode_t mode : {0600, 0640, 0644, 0664, 0666, 0755}) {
        WriteWhole(Path("old"), "old");
        ASSERT_EQ(0, chmod(Path("old").c_str(), mode));
        WriteWhole(Path("new"), "new");
        // 0620 is none of the modes tried, so a mode that merely came along with the replacement
        // would be noticed.
        ASSERT_EQ(0, chmod(Path("new").c_str(), 0620));
        ASSERT_TRUE(ReplaceFileA(Path("old").c_str(), Path("new").c_str(), NULL, 0, NULL, NULL)) << std::oct << mode;
        struct stat st;
        ASSERT_EQ(0, stat(Path("old").c_str(), &st));
        // The mask keeps the permission, set-id and sticky bits and drops the file type that
        // st_mode also carries.
        EXPECT_EQ(mode, st.st_mode & 07777) << std::oct << mode;
        EXPECT_EQ("new", ReadWhole(Path("old")));
    }
}

TEST_F(Files, ReplaceFileKeepsTheOwnerWhereTheCallerMay)
{
    const uid_t uidOther = 65534;
    WriteWhole(Path("old"), "old");
    WriteWhole(Path("new"), "new");
    // Giving a file to another user normally takes privileges, so the outcome selects the
    // expectation: the other owner if chown worked, otherwise the caller's own ids.
    bool fMay = chown(Path("old").c_str(), uidOther, uidOther) == 0;
    ASSERT_TRUE(ReplaceFileA(Path("old").c_str(), Path("new").c_str(), NULL, 0, NULL, NULL));
    struct stat st;
    ASSERT_EQ(0, stat(Path("old").c_str(), &st));
    EXPECT_EQ(fMay ? uidOther : geteuid(), st.st_uid);
    EXPECT_EQ(fMay ? uidOther : getegid(), st.st_gid);
}

TEST_F(Files, ReplaceFileReplacesTheTargetOfALink)
{
    WriteWhole(Path("target"), "old");
    // The link's content is relative and is resolved from the directory the link lies in.
    ASSERT_EQ(0, symlink("target", Path("link").c_str()));
    WriteWhole(Path("new"), "new");
    ASSERT_TRUE(ReplaceFileA(Path("link").c_str(), Path("new").c_str(), NULL, 0, NULL, NULL));
    struct stat st;
    // lstat describes the link itself, where stat would follow it and never report one.
    ASSERT_EQ(0, lstat(Path("link").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("new", ReadWhole(Path("target")));
}

// A rename that cannot happen (here across file systems) leaves both files
// under their own names, the state this error documents.
TEST_F(Files, ReplaceFileThatCannotRenameKeepsBothNames)
{
    // This needs /dev/shm to be on another file system than /tmp, since a rename cannot cross from
    // one to the other.
    char szOther[] = "/dev/shm/qv_kernel_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szOther));
    std::string strNew = std::string(szOther) + "/new";
    WriteWhole(Path("old"), "old");
    WriteWhole(strNew, "new");
    EXPECT_FALSE(ReplaceFileA(Path("old").c_str(), strNew.c_str(), NULL, 0, NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_UNABLE_TO_REMOVE_REPLACED, GetLastError());
    EXPECT_EQ("old", ReadWhole(Path("old")));
    EXPECT_EQ("new", ReadWhole(strNew));
    // The fixture removes only its own directory, so this second one is removed here.
    EXPECT_EQ(0, system(("rm -rf '" + std::string(szOther) + "'").c_str()));
}

TEST_F(Files, FullPathNamesResolveDotsAgainstTheCurrentDirectory)
{
    // The expected names are built from the host's current directory with its slashes turned into
    // backslashes, the form in which the call returns paths.
    char szCwd[4096];
    ASSERT_NE(nullptr, getcwd(szCwd, sizeof(szCwd)));
    std::string strCwd = szCwd;
    for (char& ch : strCwd)
        if (ch == '/')
            ch = '\\';
    // In the root directory the prefix would be a lone backslash, and adding "\b.txt" would double
    // it.
    if (strCwd == "\\")
        strCwd.clear();
    struct {
        const char* pszName;
        std::string strFull;
        const char* pszFilePart;
    } cases[] = {
        {"b.txt", strCwd + "\\b.txt", "b.txt"},
        {".\\a\\..\\b.txt", strCwd + "\\b.txt", "b.txt"},
        {"/x/./y//z.bmp", "\\x\\y\\z.bmp", "z.bmp"},
        {"\\x\\..\\..\\z.bmp", "\\z.bmp", "z.bmp"},  // nothing above the root
        {"/x/y/", "\\x\\y\\", NULL},
        {"/", "\\", NULL},
    };
    for (const auto& c : cases) {
        char sz[MAX_PATH];
        // Preset to something other than NULL, so that the NULL expected for names ending in a
        // separator must come from the call.
        LPSTR pszFilePart = sz;
        DWORD cch = GetFullPathNameA(c.pszName, sizeof(sz), sz, &pszFilePart);
        // On success the result is the length without the NUL.
        EXPECT_EQ(c.strFull.size(), cch) << c.pszName;
        EXPECT_EQ(c.strFull, sz) << c.pszName;
        if (c.pszFilePart)
            EXPECT_STREQ(c.pszFilePart, pszFilePart) << c.pszName;
        else
            EXPECT_EQ(nullptr, pszFilePart) << c.pszName;
    }
}

TEST_F(Files, FullPathNameReportsTheSizeItNeeds)
{
    char sz[8] = "keep";
    // "\abc\def.bmp" has 12 characters and needs 13 with its NUL, more than the 8 available. A
    // result larger than the buffer therefore means that nothing was stored.
    EXPECT_EQ(13u, GetFullPathNameA("/abc/def.bmp", sizeof(sz), sz, NULL)) << "the length with its NUL";
    EXPECT_STREQ("keep", sz);
    // A size of 0 with no buffer is the way to ask for the size beforehand.
    EXPECT_EQ(13u, GetFullPathNameA("/abc/def.bmp", 0, NULL, NULL));
    EXPECT_EQ(0u, GetFullPathNameA("", sizeof(sz), sz, NULL));
    EXPECT_EQ((DWORD)ERROR_INVALID_NAME, GetLastError());
}
