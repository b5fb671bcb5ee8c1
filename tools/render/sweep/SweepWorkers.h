// The worker processes' ties to the sweep that starts them: their standard
// error comes to it, so that a failure is told once, and they end when it
// ends, however it ends.
#ifndef QUORVINA5_SWEEPWORKERS_H
#define QUORVINA5_SWEEPWORKERS_H

#include <string>

#include <windows.h>

// What the workers write on standard error, gathered in one pipe.
struct WorkerErrors {
#ifdef _WIN32
    HANDLE hRead = NULL;
    HANDLE hWrite = NULL;
    HANDLE hSelf = NULL;  // the sweep's own process, for the workers to wait on
#else
    int fdRead = -1;
    int fdWrite = -1;
#endif
};

bool OpenWorkerErrors(WorkerErrors* pErrors);
void CloseWorkerErrors(WorkerErrors* pErrors);

// Starts szExe with the command line, its standard error into the pipe and
// told which process to outlive not.
bool StartWorker(const char* szExe, std::string strLine, WorkerErrors* pErrors, PROCESS_INFORMATION* ppi);

// Appends what the workers have written so far, without waiting.
void ReadWorkerErrors(WorkerErrors* pErrors, std::string* pstr);

// In a worker: ends this process as soon as the sweep that started it ends
// (at once on Linux, within milliseconds on Windows); false when it has
// ended already.
bool WatchSweepParent(void);

#endif
