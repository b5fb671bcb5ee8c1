// Saving over a file in a folder the user may not write, though the file
// itself may be: the file is rewritten where it is, and a write that fails
// part-way puts its old bytes back. The save runs as an unprivileged user in
// a child process, since root may write any folder; the test itself needs
// root to set that up. Linux only.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_test_util.h"
#include "util/FileUtil.h"

namespace {

const uid_t c_uidNobody = 65534;
const gid_t c_gidNobody = 65534;

// 54 bytes of headers and 16,384 of pixels.
const size_t c_cbSaved = 54 + 64 * 64 * 4;

class InPlaceTest : public ::testing::Test {
protected:
    std::string m_strDir;

    void SetUp() override
    {
        ASSERT_EQ(0u, geteuid()) << "the test hands files to another user";
        char szTemplate[] = "/tmp/qv_save_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(szTemplate));
        m_strDir = szTemplate;
        // The folder stays root's: others may enter it but make nothing there.
        ASSERT_EQ(0, chmod(m_strDir.c_str(), 0755));
        m_hbm = CreateBitmap(64, 64, 1, 32, NULL);
        ASSERT_NE((HBITMAP)NULL, m_hbm);
    }
    void TearDown() override
    {
        DeleteObject(m_hbm);
        EXPECT_EQ(0, system(("rm -rf '" + m_strDir + "'").c_str()));
    }

    std::string PathOf(const char* pszName) const { return m_strDir + "/" + pszName; }

    // A file of that size and mode belonging to the unprivileged user.
    std::string MakeUsersFile(const char* pszName, size_t cb, mode_t mode)
    {
        std::string strPath = PathOf(pszName);
        std::string str(cb, '\0');
        for (size_t i = 0; i < cb; i++)
            str[i] = (char)('a' + i % 23);
        WriteBytes(strPath, str);
        EXPECT_EQ(0, chown(strPath.c_str(), c_uidNobody, c_gidNobody));
        EXPECT_EQ(0, chmod(strPath.c_str(), mode));
        return strPath;
    }

    // 0 when the save succeeded, 1 when it failed; the exit of the child
    // that ran it as the unprivileged user with that file-size limit.
    int SaveAsNobody(const std::string& strPath, rlim_t cbLimit = RLIM_INFINITY)
    {
        pid_t pid = fork();
        if (pid == 0) {
            if (setgroups(0, NULL) != 0 || setgid(c_gidNobody) != 0 || setuid(c_uidNobody) != 0)
                _exit(10);
            struct rlimit rl;
            getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = cbLimit;
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                _exit(11);
            _exit(SaveBitmapToFile(strPath.c_str(), m_hbm) ? 0 : 1);
        }
        int nStatus = 0;
        if (pid < 0 || waitpid(pid, &nStatus, 0) != pid)
            return -1;
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    }

    std::vector<std::string> DirEntries() const
    {
        std::vector<std::string> rgstr;
        for (const auto& entry : std::filesystem::directory_iterator(m_strDir))
            rgstr.push_back(entry.path().filename().string());
        return rgstr;
    }

    HBITMAP m_hbm = NULL;
};

class InPlaceSizeTest : public InPlaceTest, public ::testing::WithParamInterface<size_t> {};

}  // namespace

// Shorter, as long as, and longer than what the save writes.
TEST_P(InPlaceSizeTest, WritesTheFileWhereItIsAndKeepsWhatItWas)
{
    std::string strPath = MakeUsersFile("old.bmp", GetParam(), 0640);
    struct stat stBefore;
    ASSERT_EQ(0, stat(strPath.c_str(), &stBefore));

    ASSERT_EQ(0, SaveAsNobody(strPath));
    std::vector<BYTE> rgb = ReadBytes(strPath);
    ASSERT_EQ(c_cbSaved, rgb.size());
    EXPECT_EQ('B', rgb[0]);
    EXPECT_EQ('M', rgb[1]);
    struct stat stAfter;
    ASSERT_EQ(0, stat(strPath.c_str(), &stAfter));
    EXPECT_EQ(stBefore.st_ino, stAfter.st_ino) << "the same file, not a new one";
    EXPECT_EQ(0640u, stAfter.st_mode & 07777);
    EXPECT_EQ(c_uidNobody, stAfter.st_uid);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"old.bmp"});
}

INSTANTIATE_TEST_SUITE_P(OldSizes, InPlaceSizeTest, ::testing::Values(0, 100, c_cbSaved, 40000));

struct FailCase {
    size_t cbOld;
    rlim_t cbLimit;
};

void PrintTo(const FailCase& c, std::ostream* pos)
{
    *pos << c.cbOld << " old bytes, limit " << c.cbLimit;
}

class InPlaceFailureTest : public InPlaceTest, public ::testing::WithParamInterface<FailCase> {};

// The limit stops the write in the headers or in the pixels, before or
// after the end of the old content.
TEST_P(InPlaceFailureTest, PutsTheOldBytesBack)
{
    const FailCase& c = GetParam();
    std::string strPath = MakeUsersFile("old.bmp", c.cbOld, 0600);
    std::vector<BYTE> rgbOld = ReadBytes(strPath);

    EXPECT_EQ(1, SaveAsNobody(strPath, c.cbLimit));
    EXPECT_EQ(rgbOld, ReadBytes(strPath));
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"old.bmp"});
}

INSTANTIATE_TEST_SUITE_P(Limits, InPlaceFailureTest,
                         ::testing::Values(FailCase{100, 8}, FailCase{100, 1000}, FailCase{5000, 30},
                                           FailCase{5000, 4000}, FailCase{5000, 9000}, FailCase{40000, 54},
                                           FailCase{40000, 16437}, FailCase{0, 1000}));

// Old bytes that cannot be read cannot be put back, so nothing is written.
TEST_F(InPlaceTest, AFileThatCannotBeReadIsLeftAlone)
{
    std::string strPath = MakeUsersFile("old.bmp", 300, 0200);
    std::vector<BYTE> rgbOld = ReadBytes(strPath);
    EXPECT_EQ(1, SaveAsNobody(strPath));
    EXPECT_EQ(rgbOld, ReadBytes(strPath));
}

TEST_F(InPlaceTest, NeitherFolderNorFileWritableFailsAndChangesNothing)
{
    std::string strPath = MakeUsersFile("old.bmp", 300, 0644);
    ASSERT_EQ(0, chown(strPath.c_str(), 0, 0));
    std::vector<BYTE> rgbOld = ReadBytes(strPath);
    EXPECT_EQ(1, SaveAsNobody(strPath));
    EXPECT_EQ(rgbOld, ReadBytes(strPath));

    EXPECT_EQ(1, SaveAsNobody(PathOf("new.bmp"))) << "no new file in the folder";
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"old.bmp"});
}
