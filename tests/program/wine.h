// Whether the tests run under Wine, a second implementation of Win32 with
// faults of its own. Told from outside, as any program may: Wine's ntdll
// exports wine_get_version, which Windows' does not. A test skips on Wine
// only where Wine departs from Windows' documented behaviour, and says how.
#ifndef QUORVINA5_TESTS_WINE_H
#define QUORVINA5_TESTS_WINE_H

#include <windows.h>

inline bool RunningOnWine()
{
#ifdef _WIN32
    HMODULE hNtdll = GetModuleHandleA("ntdll.dll");
    return hNtdll != NULL && GetProcAddress(hNtdll, "wine_get_version") != NULL;
#else
    return false;
#endif
}

#endif
