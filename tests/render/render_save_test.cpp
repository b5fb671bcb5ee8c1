// quorvina5-render saving as a user runs it: under a file-size limit, as a
// user who may not write the folder, and over files, links, devices and
// FIFOs, which keep what they were. The renderer runs in a child process
// with the signal dispositions a shell gives it; the set-up needs root
// (another user's files, device nodes).
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const uid_t c_uidNobody = 65534;
const gid_t c_gidNobody = 65534;
// The client area's 574 x 539 pixels at 32 bits, after 54 bytes of headers.
const size_t c_cbScene = 54 + 574 * 539 * 4;

struct RunOptions {
    bool fAsNobody = false;
    rlim_t cbFileSizeLimit = RLIM_INFINITY;
};

struct RunResult {
    int nExit = -1;  // 128 + the signal that ended it
    std::string strErr;
};

std::string ReadText(const std::string& strPath)
{
    std::ifstream is(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

int CountLines(const std::string& str)
{
    int c = 0;
    for (char ch : str)
        c += ch == '\n';
    return c;
}

// The exit status of pid, killing it if it runs past the deadline.
int WaitWithDeadline(pid_t pid, int cSeconds)
{
    struct timespec tsStart;
    clock_gettime(CLOCK_MONOTONIC, &tsStart);
    for (;;) {
        int nStatus = 0;
        pid_t pidDone = waitpid(pid, &nStatus, WNOHANG);
        if (pidDone == pid)
            return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
        if (pidDone < 0)
            return -1;
        struct timespec tsNow;
        clock_gettime(CLOCK_MONOTONIC, &tsNow);
        if (tsNow.tv_sec - tsStart.tv_sec >= cSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &nStatus, 0);
            return -2;
        }
        struct timespec tsPause = {0, 10 * 1000 * 1000};
        nanosleep(&tsPause, NULL);
    }
}

class RenderSaveTest : public ::testing::Test {
protected:
    std::string m_strDir;

    void SetUp() override
    {
        ASSERT_EQ(0u, geteuid()) << "the test hands files to another user and makes device nodes";
        char szTemplate[] = "/tmp/qv_render_save_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(szTemplate));
        m_strDir = szTemplate;
        // Root's folder, which others may enter but make nothing in.
        ASSERT_EQ(0, chmod(m_strDir.c_str(), 0755));
    }
    void TearDown() override { EXPECT_EQ(0, system(("rm -rf '" + m_strDir + "'").c_str())); }

    std::string PathOf(const std::string& strName) const { return m_strDir + "/" + strName; }

    std::vector<std::string> DirEntries(const std::string& strDir = "") const
    {
        std::vector<std::string> rgstr;
        for (const auto& entry : fs::directory_iterator(strDir.empty() ? m_strDir : strDir))
            rgstr.push_back(entry.path().filename().string());
        std::sort(rgstr.begin(), rgstr.end());
        return rgstr;
    }

    // Runs the renderer with stderr kept, stdin and stdout on /dev/null.
    RunResult Run(const std::vector<std::string>& rgstrArgs, const RunOptions& opt = RunOptions()) const
    {
        std::string strErrPath = m_strDir + "-stderr.txt";
        pid_t pid = fork();
        if (pid == 0) {
            int fdNull = open("/dev/null", O_RDWR);
            int fdErr = open(strErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fdNull < 0 || fdErr < 0 || dup2(fdNull, 0) < 0 || dup2(fdNull, 1) < 0 || dup2(fdErr, 2) < 0)
                _exit(120);
            // As a shell starts it, whatever this process inherited.
            signal(SIGXFSZ, SIG_DFL);
            struct rlimit rl;
            getrlimit(RLIMIT_FSIZE, &rl);
            rl.rlim_cur = opt.cbFileSizeLimit;
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0)
                _exit(121);
            if (opt.fAsNobody && (setgroups(0, NULL) != 0 || setgid(c_gidNobody) != 0 || setuid(c_uidNobody) != 0))
                _exit(122);
            // A sanitizer build reports the leak suppressions it used on
            // stderr, which is not the renderer's to say.
            const char* pszLsan = getenv("LSAN_OPTIONS");
            std::string strLsan = std::string(pszLsan ? pszLsan : "") + ":print_suppressions=0";
            setenv("LSAN_OPTIONS", strLsan.c_str(), 1);
            std::vector<char*> rgpsz;
            rgpsz.push_back(const_cast<char*>(QV_RENDER_EXE));
            for (const std::string& str : rgstrArgs)
                rgpsz.push_back(const_cast<char*>(str.c_str()));
            rgpsz.push_back(nullptr);
            execv(QV_RENDER_EXE, rgpsz.data());
            _exit(123);
        }
        RunResult result;
        result.nExit = pid < 0 ? -1 : WaitWithDeadline(pid, 20);
        result.strErr = ReadText(strErrPath);
        unlink(strErrPath.c_str());
        return result;
    }
};

void ExpectScene(const std::string& strPath)
{
    std::string str = ReadText(strPath);
    EXPECT_EQ(c_cbScene, str.size()) << strPath;
    EXPECT_EQ(0u, str.rfind("BM", 0)) << strPath;
}

void ExpectFailureLine(const RunResult& r, const std::string& strPath)
{
    EXPECT_EQ(1, r.nExit) << r.strErr;
    EXPECT_EQ(1, CountLines(r.strErr)) << r.strErr;
    EXPECT_NE(std::string::npos, r.strErr.find(strPath)) << r.strErr;
}

}  // namespace

// prlimit --fsize=100000 quorvina5-render -o FILE: the write fails, the
// renderer says so and nothing is left, whether a file was there or not.
TEST_F(RenderSaveTest, FileSizeLimitExitsWithOneAndLeavesNothing)
{
    RunOptions opt;
    opt.cbFileSizeLimit = 100000;
    std::string strNew = PathOf("t.bmp");
    RunResult r = Run({"-o", strNew}, opt);
    ExpectFailureLine(r, strNew);
    EXPECT_TRUE(DirEntries().empty());

    std::string strOld = PathOf("old.bmp");
    std::ofstream(strOld) << "an older picture";
    r = Run({"-o", strOld}, opt);
    ExpectFailureLine(r, strOld);
    EXPECT_EQ("an older picture", ReadText(strOld));
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"old.bmp"});
}

TEST_F(RenderSaveTest, UserWhoMayNotWriteTheFolderSavesOverTheirFileInPlace)
{
    std::string strPath = PathOf("mine.bmp");
    std::ofstream(strPath) << "an older picture";
    ASSERT_EQ(0, chown(strPath.c_str(), c_uidNobody, c_gidNobody));
    ASSERT_EQ(0, chmod(strPath.c_str(), 0600));
    struct stat stBefore;
    ASSERT_EQ(0, stat(strPath.c_str(), &stBefore));

    RunOptions opt;
    opt.fAsNobody = true;
    RunResult r = Run({"-o", strPath}, opt);
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ("", r.strErr);
    ExpectScene(strPath);
    struct stat stAfter;
    ASSERT_EQ(0, stat(strPath.c_str(), &stAfter));
    EXPECT_EQ(stBefore.st_ino, stAfter.st_ino);
    EXPECT_EQ(0600u, stAfter.st_mode & 07777);
    EXPECT_EQ(c_uidNobody, stAfter.st_uid);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"mine.bmp"});

    // A new file is still refused, with the line that says so.
    std::string strNew = PathOf("new.bmp");
    ExpectFailureLine(Run({"-o", strNew}, opt), strNew);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"mine.bmp"});
}

TEST_F(RenderSaveTest, FailingInPlaceWriteLeavesTheOldFile)
{
    std::string strPath = PathOf("mine.bmp");
    std::string strOld(300000, 'o');
    std::ofstream(strPath) << strOld;
    ASSERT_EQ(0, chown(strPath.c_str(), c_uidNobody, c_gidNobody));
    RunOptions opt;
    opt.fAsNobody = true;
    opt.cbFileSizeLimit = 100000;
    ExpectFailureLine(Run({"-o", strPath}, opt), strPath);
    EXPECT_EQ(strOld, ReadText(strPath));
}

// The mode and owner of the file replaced stay.
TEST_F(RenderSaveTest, OverwriteKeepsModeAndOwner)
{
    for (mode_t mode : {0600, 0644, 0664, 0666}) {
        std::string strPath = PathOf("scene.bmp");
        std::ofstream(strPath) << "old";
        ASSERT_EQ(0, chmod(strPath.c_str(), mode));
        ASSERT_EQ(0, chown(strPath.c_str(), c_uidNobody, c_gidNobody));
        RunResult r = Run({"-o", strPath});
        EXPECT_EQ(0, r.nExit) << r.strErr;
        ExpectScene(strPath);
        struct stat st;
        ASSERT_EQ(0, lstat(strPath.c_str(), &st));
        EXPECT_EQ(mode, st.st_mode & 07777) << std::oct << mode;
        EXPECT_EQ(c_uidNobody, st.st_uid);
        EXPECT_EQ(c_gidNobody, st.st_gid);
        EXPECT_EQ(DirEntries(), std::vector<std::string>{"scene.bmp"});
    }
}

// A link is followed: the file it names is replaced and the link stays,
// also where the file lives on another file system.
TEST_F(RenderSaveTest, SymbolicLinkIsFollowed)
{
    char szOther[] = "/dev/shm/qv_render_save_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szOther));
    struct {
        std::string strTarget;
    } cases[] = {{PathOf("sub/target.bmp")}, {std::string(szOther) + "/target.bmp"}};
    ASSERT_EQ(0, mkdir(PathOf("sub").c_str(), 0755));
    for (const auto& c : cases) {
        std::ofstream(c.strTarget) << "old";
        std::string strLink = PathOf("link.bmp");
        unlink(strLink.c_str());
        ASSERT_EQ(0, symlink(c.strTarget.c_str(), strLink.c_str()));
        RunResult r = Run({"-o", strLink});
        EXPECT_EQ(0, r.nExit) << r.strErr;
        struct stat st;
        ASSERT_EQ(0, lstat(strLink.c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.strTarget;
        ExpectScene(c.strTarget);
        EXPECT_EQ(DirEntries(), (std::vector<std::string>{"link.bmp", "sub"}));
        EXPECT_EQ(DirEntries(fs::path(c.strTarget).parent_path().string()), std::vector<std::string>{"target.bmp"});
    }
    EXPECT_EQ(0, system(("rm -rf '" + std::string(szOther) + "'").c_str()));
}

// -o /dev/full: a device takes the bytes or reports why not; it is never
// replaced by a file. Copies of the devices' nodes stand in for them.
TEST_F(RenderSaveTest, DeviceIsWrittenNotReplaced)
{
    struct {
        const char* pszName;
        dev_t dev;
        int nExit;
    } cases[] = {{"full", makedev(1, 7), 1}, {"null", makedev(1, 3), 0}};
    for (const auto& c : cases) {
        std::string strPath = PathOf(c.pszName);
        ASSERT_EQ(0, mknod(strPath.c_str(), S_IFCHR | 0666, c.dev));
        RunResult r = Run({"-o", strPath});
        if (c.nExit == 0)
            EXPECT_EQ(0, r.nExit) << r.strErr;
        else
            ExpectFailureLine(r, strPath);
        struct stat st;
        ASSERT_EQ(0, lstat(strPath.c_str(), &st));
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << strPath;
        EXPECT_EQ(c.dev, st.st_rdev) << strPath;
    }
    EXPECT_EQ(DirEntries(), (std::vector<std::string>{"full", "null"}));
}

TEST_F(RenderSaveTest, FifoIsWrittenNotReplaced)
{
    std::string strFifo = PathOf("fifo");
    std::string strCopy = m_strDir + "-fifo-copy.bmp";
    ASSERT_EQ(0, mkfifo(strFifo.c_str(), 0644));
    pid_t pidReader = fork();
    if (pidReader == 0) {
        {
            std::ifstream is(strFifo, std::ios::binary);
            std::ofstream os(strCopy, std::ios::binary);
            os << is.rdbuf();
        }
        _exit(0);
    }
    ASSERT_GT(pidReader, 0);
    RunResult r = Run({"-o", strFifo});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ(0, WaitWithDeadline(pidReader, 20));
    ExpectScene(strCopy);
    unlink(strCopy.c_str());
    struct stat st;
    ASSERT_EQ(0, lstat(strFifo.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"fifo"});
}
