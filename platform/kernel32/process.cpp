// Processes: CreateProcessA over posix_spawn, with handles that wait for and
// report the child's end, and the facts about this process a caller asks for.
#include "internal.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ProcessEntry {
    pid_t pid;
    bool fEnded;
    DWORD dwExitCode;
};

// A process handle and its thread handle name the same child. Handle values
// come from a range of their own, never reused.
std::mutex s_mutex;
std::map<ULONG_PTR, pid_t> s_handles;
std::map<pid_t, ProcessEntry> s_processes;
ULONG_PTR s_nextHandle = 0x70000000;

// The rules by which a Windows program splits its command line: the first
// word ends at a space outside quotes and keeps its backslashes; later
// words treat 2n backslashes before a quote as n and a quote toggling, 2n+1
// as n and a literal quote.
std::vector<std::string> SplitCommandLine(const char* psz)
{
    std::vector<std::string> rgstr;
    while (*psz == ' ' || *psz == '\t')
        psz++;
    if (*psz == '\0')
        return rgstr;
    std::string strFirst;
    bool fQuoted = false;
    for (; *psz != '\0' && (fQuoted || (*psz != ' ' && *psz != '\t')); psz++) {
        if (*psz == '"')
            fQuoted = !fQuoted;
        else
            strFirst += *psz;
    }
    rgstr.push_back(strFirst);
    for (;;) {
        while (*psz == ' ' || *psz == '\t')
            psz++;
        if (*psz == '\0')
            break;
        std::string str;
        fQuoted = false;
        while (*psz != '\0' && (fQuoted || (*psz != ' ' && *psz != '\t'))) {
            if (*psz == '\\') {
                size_t cBackslashes = 0;
                while (*psz == '\\') {
                    cBackslashes++;
                    psz++;
                }
                if (*psz == '"') {
                    str.append(cBackslashes / 2, '\\');
                    if (cBackslashes % 2 == 1) {
                        str += '"';
                        psz++;
                    }
                } else {
                    str.append(cBackslashes, '\\');
                }
            } else if (*psz == '"') {
                // A doubled quote inside quotes is a literal one.
                if (fQuoted && psz[1] == '"') {
                    str += '"';
                    psz += 2;
                } else {
                    fQuoted = !fQuoted;
                    psz++;
                }
            } else {
                str += *psz++;
            }
        }
        rgstr.push_back(str);
    }
    return rgstr;
}

// The environment block: "name=value" strings back to back, ended by an empty one.
std::vector<std::string> SplitEnvironment(const char* pch)
{
    std::vector<std::string> rgstr;
    while (*pch != '\0') {
        rgstr.emplace_back(pch);
        pch += rgstr.back().size() + 1;
    }
    return rgstr;
}

DWORD ExitCodeOf(int nStatus)
{
    if (WIFEXITED(nStatus))
        return (DWORD)WEXITSTATUS(nStatus);
    // A child ended by a signal reports it as a shell does.
    if (WIFSIGNALED(nStatus))
        return 128 + (DWORD)WTERMSIG(nStatus);
    return 1;
}

// Reaps the child if it has ended (waiting for it when fBlock); s_mutex held.
void Reap(ProcessEntry* pEntry, bool fBlock)
{
    if (pEntry->fEnded)
        return;
    int nStatus = 0;
    pid_t pid;
    do {
        pid = waitpid(pEntry->pid, &nStatus, fBlock ? 0 : WNOHANG);
    } while (pid < 0 && errno == EINTR);
    if (pid == pEntry->pid) {
        pEntry->fEnded = true;
        pEntry->dwExitCode = ExitCodeOf(nStatus);
    } else if (pid < 0) {
        // Reaped elsewhere (a SIGCHLD handler that ignores children): its
        // status is lost.
        pEntry->fEnded = true;
        pEntry->dwExitCode = 1;
    }
}

ProcessEntry* FindProcess(HANDLE h)
{
    auto it = s_handles.find((ULONG_PTR)h);
    if (it == s_handles.end())
        return nullptr;
    auto itProcess = s_processes.find(it->second);
    return itProcess == s_processes.end() ? nullptr : &itProcess->second;
}

}  // namespace

BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                           LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                           LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation)
{
    (void)lpProcessAttributes;
    (void)lpThreadAttributes;
    (void)bInheritHandles;
    (void)dwCreationFlags;
    if (lpStartupInfo == NULL || lpProcessInformation == NULL || (lpApplicationName == NULL && lpCommandLine == NULL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::string> rgstrArgs = SplitCommandLine(lpCommandLine != NULL ? lpCommandLine : lpApplicationName);
    std::string strProgram = LayerHostPath(lpApplicationName != NULL ? lpApplicationName
                                           : rgstrArgs.empty()       ? ""
                                                                     : rgstrArgs[0].c_str());
    if (strProgram.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (rgstrArgs.empty())
        rgstrArgs.push_back(strProgram);
    std::vector<char*> rgpszArgs;
    for (std::string& str : rgstrArgs)
        rgpszArgs.push_back(&str[0]);
    rgpszArgs.push_back(nullptr);
    std::vector<std::string> rgstrEnv;
    std::vector<char*> rgpszEnv;
    if (lpEnvironment != NULL) {
        rgstrEnv = SplitEnvironment((const char*)lpEnvironment);
        for (std::string& str : rgstrEnv)
            rgpszEnv.push_back(&str[0]);
        rgpszEnv.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string strDirectory;
    if (lpCurrentDirectory != NULL) {
        strDirectory = LayerHostPath(lpCurrentDirectory);
        posix_spawn_file_actions_addchdir_np(&actions, strDirectory.c_str());
    }
    pid_t pid = 0;
    // A program named without a folder is looked for along PATH, as the
    // system's search does.
    bool fSearch = strProgram.find('/') == std::string::npos;
    char** ppszEnv = lpEnvironment != NULL ? rgpszEnv.data() : environ;
    int err = fSearch ? posix_spawnp(&pid, strProgram.c_str(), &actions, NULL, rgpszArgs.data(), ppszEnv)
                      : posix_spawn(&pid, strProgram.c_str(), &actions, NULL, rgpszArgs.data(), ppszEnv);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        LayerSetLastErrorFromErrno(err);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(s_mutex);
    s_processes[pid] = ProcessEntry{pid, false, STILL_ACTIVE};
    ULONG_PTR hProcess = s_nextHandle, hThread = s_nextHandle + 4;
    s_nextHandle += 8;
    s_handles[hProcess] = pid;
    s_handles[hThread] = pid;
    lpProcessInformation->hProcess = (HANDLE)hProcess;
    lpProcessInformation->hThread = (HANDLE)hThread;
    lpProcessInformation->dwProcessId = (DWORD)pid;
    lpProcessInformation->dwThreadId = (DWORD)pid;
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    struct timespec tsStart;
    clock_gettime(CLOCK_MONOTONIC, &tsStart);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            ProcessEntry* pEntry = FindProcess(hHandle);
            if (pEntry == nullptr) {
                SetLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
            }
            Reap(pEntry, false);
            if (pEntry->fEnded)
                return WAIT_OBJECT_0;
        }
        struct timespec tsNow;
        clock_gettime(CLOCK_MONOTONIC, &tsNow);
        long long msElapsed = (tsNow.tv_sec - tsStart.tv_sec) * 1000LL + (tsNow.tv_nsec - tsStart.tv_nsec) / 1000000;
        if (dwMilliseconds != INFINITE && msElapsed >= (long long)dwMilliseconds)
            return WAIT_TIMEOUT;
        // Short naps keep the lock free for other threads and the end seen
        // within a millisecond.
        struct timespec tsNap = {0, 500000};
        nanosleep(&tsNap, NULL);
    }
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    ProcessEntry* pEntry = FindProcess(hProcess);
    if (pEntry == nullptr || lpExitCode == NULL) {
        SetLastError(pEntry == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Reap(pEntry, false);
    *lpExitCode = pEntry->fEnded ? pEntry->dwExitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    ProcessEntry* pEntry = FindProcess(hProcess);
    if (pEntry == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Reap(pEntry, false);
    if (pEntry->fEnded) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    kill(pEntry->pid, SIGKILL);
    Reap(pEntry, true);
    pEntry->dwExitCode = uExitCode;
    return TRUE;
}

BOOL LayerCloseProcessHandle(HANDLE hObject)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    auto it = s_handles.find((ULONG_PTR)hObject);
    if (it == s_handles.end())
        return FALSE;
    pid_t pid = it->second;
    s_handles.erase(it);
    for (const auto& handle : s_handles)
        if (handle.second == pid)
            return TRUE;
    // The last handle of a child that still runs leaves it running, as on
    // Windows; it is reaped when it ends only if someone waits, so wait now
    // without blocking and forget it.
    auto itProcess = s_processes.find(pid);
    if (itProcess != s_processes.end()) {
        Reap(&itProcess->second, false);
        s_processes.erase(itProcess);
    }
    return TRUE;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (hModule != NULL && hModule != GetModuleHandleA(NULL)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char szPath[PATH_MAX];
    ssize_t cch = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (cch <= 0) {
        LayerSetLastErrorFromErrno(errno);
        return 0;
    }
    if (lpFilename == NULL || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Too small a buffer gets as much as fits, terminated, and the error.
    if ((DWORD)cch >= nSize) {
        memcpy(lpFilename, szPath, nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    memcpy(lpFilename, szPath, (size_t)cch);
    lpFilename[cch] = '\0';
    SetLastError(ERROR_SUCCESS);
    return (DWORD)cch;
}

void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    if (lpSystemInfo == NULL)
        return;
    ZeroMemory(lpSystemInfo, sizeof(*lpSystemInfo));
    long cProcessors = sysconf(_SC_NPROCESSORS_ONLN);
    long cbPage = sysconf(_SC_PAGESIZE);
    lpSystemInfo->dwNumberOfProcessors = cProcessors > 0 ? (DWORD)cProcessors : 1;
    lpSystemInfo->dwPageSize = cbPage > 0 ? (DWORD)cbPage : 4096;
    lpSystemInfo->dwAllocationGranularity = 65536;
    lpSystemInfo->dwActiveProcessorMask = lpSystemInfo->dwNumberOfProcessors >= sizeof(DWORD_PTR) * 8
                                              ? ~(DWORD_PTR)0
                                              : (((DWORD_PTR)1 << lpSystemInfo->dwNumberOfProcessors) - 1);
}
