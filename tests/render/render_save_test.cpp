// quorvina5-render saving as a user runs it: under a file-size limit, as a
// user who may not write the folder, and over files, links, devices and
// FIFOs, which keep what they were. The renderer runs under prlimit and
// setpriv as a user would run it; the set-up needs root (another user's
// files, device nodes).
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <thread>

#include "render_process.h"

namespace fs = std::filesystem;

namespace {

const uid_t c_uidNobody = 65534;
const gid_t c_gidNobody = 65534;
// The client area's 574 x 539 pixels at 32 bits, after 54 bytes of headers.
const size_t c_cbScene = 54 + 574 * 539 * 4;
const std::vector<std::string> c_rgstrAsNobody = {"setpriv", "--reuid=" + std::to_string(c_uidNobody),
                                                  "--regid=" + std::to_string(c_gidNobody), "--clear-groups", "--"};

struct RunOptions {
    bool fAsNobody = false;
    long long cbFileSizeLimit = -1;  // none
};

class RenderSaveTest : public RenderProcessTest {
protected:
    void SetUp() override
    {
        RenderProcessTest::SetUp();
        ASSERT_EQ(0u, geteuid()) << "the test hands files to another user and makes device nodes";
        // Root's folder, which others may enter but make nothing in.
        ASSERT_EQ(0, chmod(dir.parent_path().c_str(), 0755));
        ASSERT_EQ(0, chmod(dir.c_str(), 0755));
    }
    void TearDown() override
    {
        RenderProcessTest::TearDown();
        std::error_code ec;
        if (!m_pathOthersReach.empty())
            fs::remove_all(m_pathOthersReach, ec);
    }

    // Moves the test's folder out of the checkout, which may lie in a
    // folder only its owner may enter (a 0700 home), to one the other user
    // reaches, with a copy of the renderer that user may run; skips when
    // no such place can be made.
    void UseFolderOthersReach()
    {
        char szRoot[] = "/tmp/qv_render_save_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(szRoot)) << strerror(errno);
        m_pathOthersReach = szRoot;
        ASSERT_EQ(0, chmod(szRoot, 0755));
        m_strRenderer = (m_pathOthersReach / "quorvina5-render").string();
        std::error_code ec;
        ASSERT_TRUE(fs::copy_file(QV_RENDER_EXE, m_strRenderer, ec)) << ec.message();
        ASSERT_EQ(0, chmod(m_strRenderer.c_str(), 0755));
        fs::remove_all(dir);
        dir = m_pathOthersReach / "files";
        ASSERT_EQ(0, mkdir(dir.c_str(), 0755));
        std::vector<std::string> rgstrArgv = c_rgstrAsNobody;
        rgstrArgv.insert(rgstrArgv.end(), {m_strRenderer, "--help"});
        RenderRun r = RunCommand(ShellCommand(rgstrArgv));
        if (r.nExit == 126 || r.nExit == 127)
            GTEST_SKIP() << "user " << c_uidNobody << " cannot run " << m_strRenderer << ": " << r.strErr;
        ASSERT_EQ(0, r.nExit) << r.strErr;
    }

    RenderRun Run(const std::vector<std::string>& rgstrArgs, const RunOptions& opt = RunOptions()) const
    {
        RenderLaunch launch;
        // SIGXFSZ at its default, as a shell at a terminal starts it,
        // whatever this test inherited: ignored, it would hide a renderer
        // that a full write ends.
        launch.rgstrUnder = {"env", "--default-signal=XFSZ"};
        if (opt.cbFileSizeLimit >= 0)
            launch.rgstrUnder.insert(launch.rgstrUnder.end(),
                                     {"prlimit", "--fsize=" + std::to_string(opt.cbFileSizeLimit) + ":", "--"});
        if (!opt.fAsNobody)
            return RenderProcessTest::Run(rgstrArgs, launch);
        EXPECT_FALSE(m_strRenderer.empty()) << "a run as another user needs UseFolderOthersReach()";
        std::vector<std::string> rgstrArgv = launch.rgstrUnder;
        rgstrArgv.insert(rgstrArgv.end(), c_rgstrAsNobody.begin(), c_rgstrAsNobody.end());
        rgstrArgv.push_back(m_strRenderer);
        rgstrArgv.insert(rgstrArgv.end(), rgstrArgs.begin(), rgstrArgs.end());
        return RunCommand(ShellCommand(rgstrArgv));
    }

private:
    fs::path m_pathOthersReach;
    std::string m_strRenderer;

    static std::string ShellCommand(const std::vector<std::string>& rgstrArgv)
    {
        std::string strCommand = "exec";
        for (const std::string& str : rgstrArgv)
            strCommand += " " + ShellQuote(str);
        return strCommand;
    }
};

// Reads fd, a FIFO opened without waiting for a writer, until a writer
// has come and gone and nothing is left; false at the deadline.
bool ReadToEnd(int fd, std::chrono::steady_clock::time_point until, std::string* pstr)
{
    for (;;) {
        auto msLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (msLeft <= 0)
            return false;
        struct pollfd pfd = {fd, POLLIN, 0};
        int n = poll(&pfd, 1, (int)msLeft);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            continue;
        char rgch[65536];
        ssize_t cb = read(fd, rgch, sizeof(rgch));
        if (cb > 0)
            pstr->append(rgch, (size_t)cb);
        else if (cb == 0)
            return true;
        else if (errno != EAGAIN && errno != EINTR)
            return false;
    }
}

void ExpectSceneBytes(const std::string& str, const std::string& strWhere)
{
    EXPECT_EQ(c_cbScene, str.size()) << strWhere;
    EXPECT_EQ(0u, str.rfind("BM", 0)) << strWhere;
}

void ExpectScene(const std::string& strPath)
{
    ExpectSceneBytes(ReadFileBytes(strPath), strPath);
}

}  // namespace

// prlimit --fsize=100000 quorvina5-render -o FILE: the write fails, the
// renderer says so and nothing is left, whether a file was there or not.
TEST_F(RenderSaveTest, FileSizeLimitExitsWithOneAndLeavesNothing)
{
    RunOptions opt;
    opt.cbFileSizeLimit = 100000;
    std::string strNew = PathOf("t.bmp");
    RenderRun r = Run({"-o", strNew}, opt);
    EXPECT_TRUE(IsOneLineFailure(r, 1, strNew));
    EXPECT_TRUE(DirEntries().empty());

    std::string strOld = PathOf("old.bmp");
    WriteFileBytes(strOld, "an older picture");
    r = Run({"-o", strOld}, opt);
    EXPECT_TRUE(IsOneLineFailure(r, 1, strOld));
    EXPECT_EQ("an older picture", ReadFileBytes(strOld));
    EXPECT_EQ(DirEntries(), std::set<std::string>{"old.bmp"});
}

TEST_F(RenderSaveTest, UserWhoMayNotWriteTheFolderSavesOverTheirFileInPlace)
{
    UseFolderOthersReach();
    if (IsSkipped() || HasFatalFailure())
        return;
    std::string strPath = PathOf("mine.bmp");
    WriteFileBytes(strPath, "an older picture");
    ASSERT_EQ(0, chown(strPath.c_str(), c_uidNobody, c_gidNobody));
    ASSERT_EQ(0, chmod(strPath.c_str(), 0600));
    struct stat stBefore;
    ASSERT_EQ(0, stat(strPath.c_str(), &stBefore));

    RunOptions opt;
    opt.fAsNobody = true;
    RenderRun r = Run({"-o", strPath}, opt);
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_EQ("", r.strErr);
    ExpectScene(strPath);
    struct stat stAfter;
    ASSERT_EQ(0, stat(strPath.c_str(), &stAfter));
    EXPECT_EQ(stBefore.st_ino, stAfter.st_ino);
    EXPECT_EQ(0600u, stAfter.st_mode & 07777);
    EXPECT_EQ(c_uidNobody, stAfter.st_uid);
    EXPECT_EQ(DirEntries(), std::set<std::string>{"mine.bmp"});

    // A new file is still refused, with the line that says so.
    std::string strNew = PathOf("new.bmp");
    EXPECT_TRUE(IsOneLineFailure(Run({"-o", strNew}, opt), 1, strNew));
    EXPECT_EQ(DirEntries(), std::set<std::string>{"mine.bmp"});
}

TEST_F(RenderSaveTest, FailingInPlaceWriteLeavesTheOldFile)
{
    UseFolderOthersReach();
    if (IsSkipped() || HasFatalFailure())
        return;
    std::string strPath = PathOf("mine.bmp");
    std::string strOld(300000, 'o');
    WriteFileBytes(strPath, strOld);
    ASSERT_EQ(0, chown(strPath.c_str(), c_uidNobody, c_gidNobody));
    RunOptions opt;
    opt.fAsNobody = true;
    opt.cbFileSizeLimit = 100000;
    EXPECT_TRUE(IsOneLineFailure(Run({"-o", strPath}, opt), 1, strPath));
    EXPECT_EQ(strOld, ReadFileBytes(strPath));
}

// The mode and owner of the file replaced stay.
TEST_F(RenderSaveTest, OverwriteKeepsModeAndOwner)
{
    for (mode_t mode : {0600, 0644, 0664, 0666}) {
        std::string strPath = PathOf("scene.bmp");
        WriteFileBytes(strPath, "old");
        ASSERT_EQ(0, chmod(strPath.c_str(), mode));
        ASSERT_EQ(0, chown(strPath.c_str(), c_uidNobody, c_gidNobody));
        RenderRun r = Run({"-o", strPath});
        EXPECT_EQ(0, r.nExit) << r.strErr;
        ExpectScene(strPath);
        struct stat st;
        ASSERT_EQ(0, lstat(strPath.c_str(), &st));
        EXPECT_EQ(mode, st.st_mode & 07777) << std::oct << mode;
        EXPECT_EQ(c_uidNobody, st.st_uid);
        EXPECT_EQ(c_gidNobody, st.st_gid);
        EXPECT_EQ(DirEntries(), std::set<std::string>{"scene.bmp"});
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
        WriteFileBytes(c.strTarget, "old");
        std::string strLink = PathOf("link.bmp");
        unlink(strLink.c_str());
        ASSERT_EQ(0, symlink(c.strTarget.c_str(), strLink.c_str()));
        RenderRun r = Run({"-o", strLink});
        EXPECT_EQ(0, r.nExit) << r.strErr;
        struct stat st;
        ASSERT_EQ(0, lstat(strLink.c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.strTarget;
        ExpectScene(c.strTarget);
        EXPECT_EQ(DirEntries(), (std::set<std::string>{"link.bmp", "sub"}));
        EXPECT_EQ(DirEntries(fs::path(c.strTarget).parent_path()), std::set<std::string>{"target.bmp"});
    }
    fs::remove_all(szOther);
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
        RenderRun r = Run({"-o", strPath});
        if (c.nExit == 0)
            EXPECT_EQ(0, r.nExit) << r.strErr;
        else
            EXPECT_TRUE(IsOneLineFailure(r, 1, strPath));
        struct stat st;
        ASSERT_EQ(0, lstat(strPath.c_str(), &st));
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << strPath;
        EXPECT_EQ(c.dev, st.st_rdev) << strPath;
    }
    EXPECT_EQ(DirEntries(), (std::set<std::string>{"full", "null"}));
}

// The report is written by the same rules: a device stays a device, a link
// is followed and the file it names keeps its mode.
TEST_F(RenderSaveTest, ReportKeepsWhatItsTargetWas)
{
    std::string strNull = PathOf("null"), strFull = PathOf("full");
    ASSERT_EQ(0, mknod(strNull.c_str(), S_IFCHR | 0666, makedev(1, 3)));
    ASSERT_EQ(0, mknod(strFull.c_str(), S_IFCHR | 0666, makedev(1, 7)));
    EXPECT_EQ(0, Run({"--report", strNull}).nExit);
    EXPECT_TRUE(IsOneLineFailure(Run({"--report", strFull}), 1, strFull));
    for (const std::string& strPath : {strNull, strFull}) {
        struct stat st;
        ASSERT_EQ(0, lstat(strPath.c_str(), &st));
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << strPath;
    }

    std::string strTarget = PathOf("target.json"), strLink = PathOf("link.json");
    WriteFileBytes(strTarget, "old");
    ASSERT_EQ(0, chmod(strTarget.c_str(), 0600));
    ASSERT_EQ(0, symlink(strTarget.c_str(), strLink.c_str()));
    RenderRun r = Run({"--report", strLink});
    EXPECT_EQ(0, r.nExit) << r.strErr;
    struct stat st;
    ASSERT_EQ(0, lstat(strLink.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, stat(strTarget.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    EXPECT_EQ('{', ReadFileBytes(strTarget).front());
    EXPECT_EQ(DirEntries(), (std::set<std::string>{"full", "link.json", "null", "target.json"}));
}

TEST_F(RenderSaveTest, FifoIsWrittenNotReplaced)
{
    std::string strFifo = PathOf("fifo");
    ASSERT_EQ(0, mkfifo(strFifo.c_str(), 0644));
    // Open before the renderer starts, so that its open need not wait.
    int fdRead = open(strFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fdRead, 0) << strerror(errno);
    std::string strCopy;
    bool fEnded = false;
    auto until = std::chrono::steady_clock::now() + TimeLeft();
    std::thread reader([&] { fEnded = ReadToEnd(fdRead, until, &strCopy); });
    RenderRun r = Run({"-o", strFifo});
    // The renderer has ended; a writer that comes and goes now lets the
    // reader end too, whether the renderer wrote or not.
    int fdWrite = open(strFifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(fdWrite, 0) << strerror(errno);
    if (fdWrite >= 0)
        close(fdWrite);
    reader.join();
    close(fdRead);
    EXPECT_EQ(0, r.nExit) << r.strErr;
    EXPECT_TRUE(fEnded) << "the reader saw no end of the FIFO";
    ExpectSceneBytes(strCopy, "what the FIFO's reader read");
    struct stat st;
    ASSERT_EQ(0, lstat(strFifo.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(DirEntries(), std::set<std::string>{"fifo"});
}
