// Process-wide facts: the Windows directory, time, the environment, the
// module and process handles and the command line.
#include "internal.h"

#include <errno.h>
#include <stdlib.h>
#include <time.h>

#include <fstream>
#include <iterator>

// The instance handle a 32-bit executable gets at its preferred base.
static const HINSTANCE c_hInstance = (HINSTANCE)(ULONG_PTR)0x00400000;

// Copies a value by the size protocol of the Get... routines: the length
// without the NUL when it fits, else the size needed with the NUL and the
// buffer left untouched.
static DWORD CopyOut(const char* psz, LPSTR lpBuffer, DWORD nSize)
{
    DWORD cch = (DWORD)strlen(psz);
    if (!lpBuffer || nSize <= cch)
        return cch + 1;
    memcpy(lpBuffer, psz, cch + 1);
    return cch;
}

UINT WINAPI GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize)
{
    const char* psz = getenv("QUORVINA5_WINDIR");
    if (!psz || !*psz)
        psz = "C:\\Windows";
    return CopyOut(psz, lpBuffer, uSize);
}

DWORD WINAPI GetTickCount(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (DWORD)((unsigned long long)ts.tv_sec * 1000ULL + (unsigned long long)ts.tv_nsec / 1000000ULL);
}

void WINAPI Sleep(DWORD dwMilliseconds)
{
    struct timespec ts;
    ts.tv_sec = dwMilliseconds / 1000;
    ts.tv_nsec = (long)(dwMilliseconds % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    if (lpModuleName == NULL)
        return c_hInstance;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return NULL;
}

HANDLE WINAPI GetCurrentProcess(void)
{
    return (HANDLE)(LONG_PTR)-1;
}

static bool IsValidVariableName(LPCSTR lpName)
{
    return lpName && *lpName && !strchr(lpName, '=');
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize)
{
    const char* psz = IsValidVariableName(lpName) ? getenv(lpName) : NULL;
    if (!psz) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return CopyOut(psz, lpBuffer, nSize);
}

BOOL WINAPI SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue)
{
    if (!IsValidVariableName(lpName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpValue == NULL) {
        // Deleting a variable that does not exist is not an error.
        unsetenv(lpName);
        return TRUE;
    }
    if (setenv(lpName, lpValue, 1) != 0) {
        LayerSetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// The command line as Windows keeps it: one string, the program name first,
// arguments with spaces quoted.
static std::string s_strCommandLine;
static bool s_fCommandLineSet = false;

static void AppendArgument(std::string& str, const char* pszArg)
{
    if (!str.empty())
        str += ' ';
    bool fQuote = !*pszArg || strpbrk(pszArg, " \t\"") != NULL;
    if (!fQuote) {
        str += pszArg;
        return;
    }
    str += '"';
    size_t cBackslashes = 0;
    for (const char* p = pszArg; *p; p++) {
        if (*p == '\\') {
            cBackslashes++;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped.
        str.append(*p == '"' ? cBackslashes * 2 + 1 : cBackslashes, '\\');
        cBackslashes = 0;
        str += *p;
    }
    str.append(cBackslashes * 2, '\\');
    str += '"';
}

// Skips the program name (quoted or not) and the blanks after it.
static size_t ArgumentsStart(const std::string& str)
{
    size_t i = 0;
    if (i < str.size() && str[i] == '"') {
        i = str.find('"', 1);
        i = i == std::string::npos ? str.size() : i + 1;
    }
    while (i < str.size() && str[i] != ' ' && str[i] != '\t')
        i++;
    while (i < str.size() && (str[i] == ' ' || str[i] == '\t'))
        i++;
    return i;
}

LPSTR LayerSetCommandLine(int argc, char** argv)
{
    s_strCommandLine.clear();
    for (int i = 0; i < argc; i++)
        AppendArgument(s_strCommandLine, argv[i] ? argv[i] : "");
    s_fCommandLineSet = true;
    return &s_strCommandLine[0] + ArgumentsStart(s_strCommandLine);
}

// A process started without the layer's entry (a test runner, say) reads
// its arguments from the system instead.
static void LoadCommandLineFromSystem()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string strRaw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    s_strCommandLine.clear();
    for (size_t i = 0; i < strRaw.size();) {
        size_t iEnd = strRaw.find('\0', i);
        if (iEnd == std::string::npos)
            iEnd = strRaw.size();
        AppendArgument(s_strCommandLine, strRaw.substr(i, iEnd - i).c_str());
        i = iEnd + 1;
    }
    s_fCommandLineSet = true;
}

LPSTR WINAPI GetCommandLineA(void)
{
    if (!s_fCommandLineSet)
        LoadCommandLineFromSystem();
    return &s_strCommandLine[0];
}
