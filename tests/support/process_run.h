// A program run as its user runs it, and what it said: standard output and
// standard error apart, and how it ended, within a deadline so that a
// program that hangs cannot hang the test.
#ifndef QV_TESTS_SUPPORT_PROCESS_RUN_H
#define QV_TESTS_SUPPORT_PROCESS_RUN_H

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

#endif
