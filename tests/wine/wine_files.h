// Running the programs under test, natively or under Wine, as their user
// does: real processes, their exit status and what they print, each within a
// deadline.
#ifndef QV_TESTS_WINE_WINE_PROCESS_H
#define QV_TESTS_WINE_WINE_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessResult {
    int nStatus = -1;  // the exit status; -1 when it did not end in time, -2 when a signal ended it
    std::string strOut;
    std::string strErr;
};

// Runs argv[0] (searched in PATH) and waits for it; kills it at the deadline.
ProcessResult RunProcess(const std::vector<std::string>& rgstrArgs, int msTimeout);

// Starts argv[0] without waiting; 0 when it cannot start.
pid_t StartProcess(const std::vector<std::string>& rgstrArgs);
// The exit status, -1 when it did not end in time (it is then killed), -2 for a signal.
int WaitExit(pid_t pid, int msTimeout);

// The output of a shell command line.
std::string Shell(const std::string& strCmd);

// A Linux path as a Windows program under Wine names it, on Wine's drive Z:.
std::string WinePath(const std::string& strPath);

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_strPath; }
    std::string PathOf(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

bool FileExists(const std::string& strPath);

#endif
