// A program run as its user runs it, and what it said: standard output and
// standard error apart, and how it ended, within a deadline so that a
// program that hangs cannot hang the test.
#ifndef QV_TESTS_SUPPORT_PROCESS_RUN_H
#define QV_TESTS_SUPPORT_PROCESS_RUN_H

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessRun {
    int nExit = -1;          // the exit status; -1 unless the process exited
    int nSignal = 0;         // the signal that ended it, or 0
    bool fTimedOut = false;  // killed at the deadline
    std::string strOut;
    std::string strErr;
};

struct ProcessOptions {
    std::vector<std::string> rgstrSet;    // NAME=value, added to the environment or replacing
    std::vector<std::string> rgstrUnset;  // names taken out of the environment
    int msTimeout = 20000;
};

// Runs rgstrArgv[0] (looked up in PATH when it has no slash) with the
// arguments rgstrArgv, standard input from /dev/null. When it cannot be
// started, nExit is -1 and strErr says why.
ProcessRun RunProcess(const std::vector<std::string>& rgstrArgv, const ProcessOptions& options = {});

// Runs a command line with /bin/sh -c.
ProcessRun RunShell(const std::string& strCommand, const ProcessOptions& options = {});

// What a command line run with /bin/sh -c wrote on standard output, for a
// test that drives a program through command-line tools and reads only that.
std::string ShellOutput(const std::string& strCommand);

// Waits for pid, a child the caller started, to end within msTimeout: its
// exit status, -2 when a signal ended it, and -1 when it did not end in time
// (it is killed then).
int WaitExit(pid_t pid, int msTimeout);

// A child the caller started by other means, killed and reaped if it still
// runs when the guard goes: a failed assertion returns before the test
// ends it, and the program must not outlive the test.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : m_pid(pid) {}
    ~ChildGuard();
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;

private:
    pid_t m_pid;
};

// A process that runs while the caller goes on (a program to drive from
// outside), then is waited for within a deadline. Its output goes to
// memory-backed files, so it never blocks on output nobody reads yet. A
// process still running when the object goes is killed.
class StartedProcess {
public:
    StartedProcess() = default;
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    // As RunProcess starts it; options.msTimeout is not used. False, with
    // Error() saying why, when it cannot start or one already runs.
    bool Start(const std::vector<std::string>& rgstrArgv, const ProcessOptions& options = {});
    // Waits until it ends or msTimeout passes, killing it then; what it
    // wrote and how it ended, after which the object may start another.
    ProcessRun Wait(int msTimeout);

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    const std::string& Error() const { return m_strError; }

private:
    pid_t m_pid = 0;
    int m_fdOut = -1;
    int m_fdErr = -1;
    std::string m_strError;
};

#endif
