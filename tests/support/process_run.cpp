/*
 * Starts programs in process groups of their own and reports what they wrote and how they ended.
 * RunProcess drains two pipes while the child runs, since a full pipe would block it;
 * StartedProcess gives the child two memory files and reads them back once it has ended. Both
 * start through Spawn, end an overdue child through KillGroup and translate the wait status in
 * NoteEnd. A reaped pid may be reused, so fReaped and a zeroed m_pid keep it from being waited for
 * or killed again.
 */
#include "process_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

std::vector<std::string> EnvironmentFor(const ProcessOptions& options)
{
    // The '=' check keeps a name from matching a longer one: PATH matches "PATH=/bin" but not
    // "PATHEXT=x". The size check keeps the index inside the entry.
    auto fNamed = [](const std::string& strEntry, const std::string& strName) {
        return strEntry.size() > strName.size() && strEntry.compare(0, strName.size(), strName) == 0 &&
               strEntry[strName.size()] == '=';
    };
    std::vector<std::string> rgstrEnv;
    for (char** ppsz = environ; *ppsz; ppsz++) {
        std::string strEntry = *ppsz;
        bool fDrop = false;
        for (const std::string& strName : options.rgstrUnset)
            fDrop = fDrop || fNamed(strEntry, strName);
        // An inherited entry about to be set is dropped, or the name would stand twice in the
        // environment. The name ends at the first '=', so "A=b=c" replaces A.
        for (const std::string& strSet : options.rgstrSet)
            fDrop = fDrop || fNamed(strEntry, strSet.substr(0, strSet.find('=')));
        if (!fDrop)
            rgstrEnv.push_back(strEntry);
    }
    rgstrEnv.insert(rgstrEnv.end(), options.rgstrSet.begin(), options.rgstrSet.end());
    return rgstrEnv;
}

// The pointers lead into rgstr's own buffers, so rgstr must outlive them unchanged. The closing
// null marks the end of the list for exec.
std::vector<char*> PointersTo(std::vector<std::string>& rgstr)
{
    std::vector<char*> rgpsz;
    for (std::string& str : rgstr)
        rgpsz.push_back(&str[0]);
    rgpsz.push_back(nullptr);
    return rgpsz;
}

// Starts rgstrArgv[0] with standard input from /dev/null and standard
// output and error on fdOut and fdErr; "" or why it cannot start.
std::string Spawn(const std::vector<std::string>& rgstrArgv, const ProcessOptions& options, int fdOut, int fdErr,
                  pid_t* pPid)
{
    if (rgstrArgv.empty())
        return "no program to run";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies made by dup2 stay open across exec, while the callers' descriptors are
    // close-on-exec and vanish there, so the child holds no stray pipe end.
    posix_spawn_file_actions_adddup2(&actions, fdOut, 1);
    posix_spawn_file_actions_adddup2(&actions, fdErr, 2);
    std::vector<std::string> rgstrArgs = rgstrArgv, rgstrEnv = EnvironmentFor(options);
    std::vector<char*> rgpszArgs = PointersTo(rgstrArgs), rgpszEnv = PointersTo(rgstrEnv);
    // A group of its own, so that a kill at the deadline takes the workers
    // and helpers it started with it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered as the child's pid, which is what lets KillGroup signal
    // -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    int err = posix_spawnp(pPid, rgpszArgs[0], &actions, &attr, rgpszArgs.data(), rgpszEnv.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0)
        return "cannot run " + rgstrArgv[0] + ": " + strerror(err);
    return "";
}

// Kills pid and what it started, and reaps pid.
void KillGroup(pid_t pid, int* pStatus)
{
    // The negative pid reaches the whole group, the second call pid itself should it have changed
    // groups. Both come before waitpid, because an unreaped pid cannot be reused.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while (waitpid(pid, pStatus, 0) < 0 && errno == EINTR) {
    }
}

// The -1 that callers start status with counts as neither case in Linux's encoding, so nExit stays
// -1 and nSignal 0.
void NoteEnd(int status, ProcessRun* pRun)
{
    if (WIFEXITED(status))
        pRun->nExit = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        pRun->nSignal = WTERMSIG(status);
}

// Reaps pid if it has ended; true then, with its status.
bool Ended(pid_t pid, int* pStatus)
{
    pid_t pidEnded;
    while ((pidEnded = waitpid(pid, pStatus, WNOHANG)) < 0 && errno == EINTR) {
    }
    return pidEnded == pid;
}

// Reads both pipes until both end, or the process has ended and what it
// wrote is read (a process it left behind may hold the pipes open), or the
// deadline passes; false at the deadline. *pfReaped tells whether the
// process was reaped, with *pStatus.
bool ReadUntilEnd(int fdOut, int fdErr, pid_t pid, ProcessRun* pRun, std::chrono::steady_clock::time_point until,
                  bool* pfReaped, int* pStatus)
{
    // How often a process that keeps quiet is checked for having ended.
    const int c_msCheck = 50;
    struct pollfd rgpfd[2] = {{fdOut, POLLIN, 0}, {fdErr, POLLIN, 0}};
    std::string* rgpstr[2] = {&pRun->strOut, &pRun->strErr};
    int cOpen = 2;
    *pfReaped = false;
    while (cOpen > 0) {
        auto msLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        // A process already reaped ended in time, even if one it left behind is still writing at
        // the deadline.
        if (msLeft <= 0)
            return *pfReaped;
        // Once the process has ended, only what is already in the pipes is read.
        int n = poll(rgpfd, 2, *pfReaped ? 0 : (int)std::min<long long>(msLeft, c_msCheck));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return true;
        // Nothing arrived. If the process was reaped in an earlier round, the pipes are now
        // drained; if it is reaped only now, one more round picks up what it wrote just before
        // ending.
        if (n == 0) {
            if (*pfReaped)
                return true;
            *pfReaped = Ended(pid, pStatus);
            continue;
        }
        for (int i = 0; i < 2; i++) {
            // A hangup can come without POLLIN once the writers are gone; the read then returns 0
            // and retires the pipe.
            if (rgpfd[i].fd < 0 || !(rgpfd[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char rgch[4096];
            ssize_t cb = read(rgpfd[i].fd, rgch, sizeof(rgch));
            if (cb > 0) {
                rgpstr[i]->append(rgch, (size_t)cb);
            } else if (cb == 0 || errno != EINTR) {
                // poll skips negative descriptors, so the slot keeps its index. RunProcess still
                // closes the real descriptor.
                rgpfd[i].fd = -1;
                cOpen--;
            }
        }
    }
    return true;
}

// Waits for pid until the deadline, killing it then; true when it ended in time.
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point until, int* pStatus)
{
    bool fEnded = true;
    // Ended is asked before the clock, so a process that has already ended counts as in time even
    // when the deadline has passed, as with Wait(0).
    while (!Ended(pid, pStatus)) {
        if (std::chrono::steady_clock::now() >= until) {
            fEnded = false;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!fEnded)
        KillGroup(pid, pStatus);
    return fEnded;
}

std::string ReadBack(int fd)
{
    std::string str;
    char rgch[4096];
    ssize_t cb;
    off_t ib = 0;
    // The child's descriptors share their file offset with fd, and it stands where the child
    // stopped writing. pread with an offset of its own starts at 0 regardless.
    while ((cb = pread(fd, rgch, sizeof(rgch), ib)) > 0 || (cb < 0 && errno == EINTR))
        if (cb > 0) {
            str.append(rgch, (size_t)cb);
            ib += cb;
        }
    return str;
}

}  // namespace

ProcessRun RunProcess(const std::vector<std::string>& rgstrArgv, const ProcessOptions& options)
{
    ProcessRun run;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.msTimeout);
    int rgfdOut[2], rgfdErr[2];
    if (pipe2(rgfdOut, O_CLOEXEC) != 0) {
        run.strErr = std::string("pipe: ") + strerror(errno);
        return run;
    }
    if (pipe2(rgfdErr, O_CLOEXEC) != 0) {
        run.strErr = std::string("pipe: ") + strerror(errno);
        close(rgfdOut[0]);
        close(rgfdOut[1]);
        return run;
    }
    pid_t pid = 0;
    std::string strWhy = Spawn(rgstrArgv, options, rgfdOut[1], rgfdErr[1], &pid);
    // The write ends must be closed here, or the parent itself would keep the pipes from ever
    // reporting their end.
    close(rgfdOut[1]);
    close(rgfdErr[1]);
    if (!strWhy.empty()) {
        close(rgfdOut[0]);
        close(rgfdErr[0]);
        run.strErr = strWhy;
        return run;
    }
    int status = -1;
    bool fReaped = false;
    bool fEnded = ReadUntilEnd(rgfdOut[0], rgfdErr[0], pid, &run, until, &fReaped, &status);
    close(rgfdOut[0]);
    close(rgfdErr[0]);
    // Without a reaped process, fEnded false means the deadline passed while reading; true means
    // reading stopped earlier, and WaitUntil gets the time that is left.
    if (!fReaped) {
        // A process may close both pipes and go on.
        if (!fEnded)
            KillGroup(pid, &status);
        else
            fEnded = WaitUntil(pid, until, &status);
        run.fTimedOut = !fEnded;
    }
    NoteEnd(status, &run);
    return run;
}

ProcessRun RunShell(const std::string& strCommand, const ProcessOptions& options)
{
    return RunProcess({"/bin/sh", "-c", strCommand}, options);
}

std::string ShellOutput(const std::string& strCommand)
{
    return RunShell(strCommand).strOut;
}

// Exit status 3 gives 3, death by SIGTERM gives -2. The kill goes to pid alone, as the child need
// not lead a group.
int WaitExit(pid_t pid, int msTimeout)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

ChildGuard::~ChildGuard()
{
    // Only a child not yet reaped: a pid WaitExit reaped may be another's.
    int status = 0;
    // Only a result of 0 means a child still running. One that has ended is reaped by this very
    // call, and one reaped before gives -1.
    if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
    }
}

StartedProcess::~StartedProcess()
{
    if (m_pid > 0)
        Wait(0);
}

bool StartedProcess::Start(const std::vector<std::string>& rgstrArgv, const ProcessOptions& options)
{
    m_strError.clear();
    // Going on would overwrite the pid and descriptors of the running process, which could then no
    // longer be reaped or closed.
    if (m_pid > 0) {
        m_strError = "a process already runs";
        return false;
    }
    m_fdOut = memfd_create("qv-stdout", MFD_CLOEXEC);
    m_fdErr = memfd_create("qv-stderr", MFD_CLOEXEC);
    if (m_fdOut >= 0 && m_fdErr >= 0)
        m_strError = Spawn(rgstrArgv, options, m_fdOut, m_fdErr, &m_pid);
    else
        m_strError = std::string("memfd_create: ") + strerror(errno);
    // m_pid is reset because Started() and the destructor go by it, and a failed spawn need not
    // leave it at 0.
    if (!m_strError.empty()) {
        m_pid = 0;
        if (m_fdOut >= 0)
            close(m_fdOut);
        if (m_fdErr >= 0)
            close(m_fdErr);
        m_fdOut = m_fdErr = -1;
        return false;
    }
    return true;
}

ProcessRun StartedProcess::Wait(int msTimeout)
{
    ProcessRun run;
    if (m_pid <= 0) {
        run.strErr = "no process was started";
        return run;
    }
    int status = -1;
    run.fTimedOut = !WaitUntil(m_pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(msTimeout), &status);
    NoteEnd(status, &run);
    run.strOut = ReadBack(m_fdOut);
    run.strErr = ReadBack(m_fdErr);
    close(m_fdOut);
    close(m_fdErr);
    m_fdOut = m_fdErr = -1;
    // From here the destructor does nothing and Start is allowed again.
    m_pid = 0;
    return run;
}
