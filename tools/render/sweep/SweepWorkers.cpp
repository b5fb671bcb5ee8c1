/*
 * Gathers the workers' standard error in one pipe and makes the workers end with the sweep, once
 * with Windows handles and once with Linux calls. The sweep calls OpenWorkerErrors before
 * StartWorker, because a worker takes over the environment and the pipe's write end as it starts.
 * ReadWorkerErrors then empties the pipe without waiting, and CloseWorkerErrors lets go of both. A
 * worker calls WatchSweepParent, which finds the sweep through the environment variable.
 */
#include "SweepWorkers.h"

#include <stdio.h>
#include <stdlib.h>

#ifndef _WIN32
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

// The sweep tells its workers who it is through their environment, since
// their command line is the sweep's options.
static const char c_szParentVariable[] = "QV_SWEEP_PARENT";

#ifdef _WIN32
bool OpenWorkerErrors(WorkerErrors* pErrors)
{
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, TRUE};
    if (!CreatePipe(&pErrors->hRead, &pErrors->hWrite, &sa, 0))
        return false;
    // Both ends were made inheritable; the read end is the sweep's alone.
    SetHandleInformation(pErrors->hRead, HANDLE_FLAG_INHERIT, 0);
    // GetCurrentProcess gives a pseudo handle that would mean the worker itself when used there,
    // so a real one is made. An inherited handle keeps its value, which is why its number can
    // travel in the environment.
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &pErrors->hSelf, SYNCHRONIZE,
                         TRUE, 0)) {
        CloseWorkerErrors(pErrors);
        return false;
    }
    char sz[32];
    snprintf(sz, sizeof(sz), "%llu", (unsigned long long)(ULONG_PTR)pErrors->hSelf);
    return SetEnvironmentVariableA(c_szParentVariable, sz) != FALSE;
}

void CloseWorkerErrors(WorkerErrors* pErrors)
{
    // Each handle is cleared once closed, so a second call closes nothing twice.
    for (HANDLE* ph : {&pErrors->hRead, &pErrors->hWrite, &pErrors->hSelf}) {
        if (*ph != NULL)
            CloseHandle(*ph);
        *ph = NULL;
    }
    SetEnvironmentVariableA(c_szParentVariable, NULL);
}

bool StartWorker(const char* szExe, std::string strLine, WorkerErrors* pErrors, PROCESS_INFORMATION* ppi)
{
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = pErrors->hWrite;
    // Inheritance must be on for the pipe's write end and the process handle to reach the worker.
    // The command line is a copy because CreateProcess may write into it.
    return CreateProcessA(szExe, &strLine[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, ppi) != FALSE;
}

void ReadWorkerErrors(WorkerErrors* pErrors, std::string* pstr)
{
    DWORD cbAvailable = 0;
    // Reading an empty pipe would block while a writer has it open, so only what is known to be
    // there is asked for.
    while (PeekNamedPipe(pErrors->hRead, NULL, 0, NULL, &cbAvailable, NULL) && cbAvailable > 0) {
        char rgch[4096];
        DWORD cb = 0;
        if (!ReadFile(pErrors->hRead, rgch, cbAvailable < sizeof(rgch) ? cbAvailable : sizeof(rgch), &cb, NULL) ||
            cb == 0)
            return;
        pstr->append(rgch, cb);
    }
}

static DWORD WINAPI WaitForParent(LPVOID pv)
{
    if (WaitForSingleObject((HANDLE)pv, INFINITE) == WAIT_OBJECT_0)
        TerminateProcess(GetCurrentProcess(), 1);
    return 0;
}

bool WatchSweepParent(void)
{
    const char* psz = getenv(c_szParentVariable);
    if (psz == NULL)
        return true;
    HANDLE hParent = (HANDLE)(ULONG_PTR)strtoull(psz, NULL, 10);
    // A wait of zero only asks whether the sweep has ended already.
    if (WaitForSingleObject(hParent, 0) == WAIT_OBJECT_0)
        return false;
    HANDLE hThread = CreateThread(NULL, 0, WaitForParent, hParent, 0, NULL);
    // Closing the handle does not stop the thread, which waits on for as long as the worker runs.
    if (hThread != NULL)
        CloseHandle(hThread);
    return true;
}
#else
bool OpenWorkerErrors(WorkerErrors* pErrors)
{
    int rgfd[2];
    // Neither end passes to a worker by itself; the copy that StartWorker puts on descriptor 2
    // does, since dup2 leaves close-on-exec off.
    if (pipe2(rgfd, O_CLOEXEC) != 0)
        return false;
    // Only the read end stops waiting; the workers' writes go on as usual.
    fcntl(rgfd[0], F_SETFL, fcntl(rgfd[0], F_GETFL) | O_NONBLOCK);
    pErrors->fdRead = rgfd[0];
    pErrors->fdWrite = rgfd[1];
    char sz[32];
    snprintf(sz, sizeof(sz), "%ld", (long)getpid());
    return setenv(c_szParentVariable, sz, 1) == 0;
}

void CloseWorkerErrors(WorkerErrors* pErrors)
{
    for (int* pfd : {&pErrors->fdRead, &pErrors->fdWrite}) {
        if (*pfd >= 0)
            close(*pfd);
        *pfd = -1;
    }
    unsetenv(c_szParentVariable);
}

// The worker takes the standard error this process has when it starts, so
// the pipe stands in for it for that moment; nothing is written meanwhile.
bool StartWorker(const char* szExe, std::string strLine, WorkerErrors* pErrors, PROCESS_INFORMATION* ppi)
{
    fflush(stderr);
    int fdSaved = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (fdSaved < 0 || dup2(pErrors->fdWrite, 2) < 0) {
        if (fdSaved >= 0)
            close(fdSaved);
        return false;
    }
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof(si));
    si.cb = sizeof(si);
    bool f = CreateProcessA(szExe, &strLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, ppi) != FALSE;
    // Put back whether or not the worker started, or this process would go on writing its own
    // errors into the pipe.
    dup2(fdSaved, 2);
    close(fdSaved);
    return f;
}

void ReadWorkerErrors(WorkerErrors* pErrors, std::string* pstr)
{
    char rgch[4096];
    for (;;) {
        // An empty pipe gives an error and one without writers gives 0; both end the loop. Only an
        // interrupted read is tried again.
        ssize_t cb = read(pErrors->fdRead, rgch, sizeof(rgch));
        if (cb > 0)
            pstr->append(rgch, (size_t)cb);
        else if (!(cb < 0 && errno == EINTR))
            return;
    }
}

bool WatchSweepParent(void)
{
    const char* psz = getenv(c_szParentVariable);
    if (psz == NULL)
        return true;
    // The signal comes when the parent ends; one that ended before it was
    // asked for has left this process to another parent.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return true;
    return (long)getppid() == atol(psz);
}
#endif
