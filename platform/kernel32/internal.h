// Helpers shared by the kernel's files; not part of the Win32 surface.
#ifndef QV_KERNEL32_INTERNAL_H
#define QV_KERNEL32_INTERNAL_H

#include <windows.h>

#include <layer/command_line.h>

#include <string>

DWORD LayerErrorFromErrno(int err);
void LayerSetLastErrorFromErrno(int err);

// A Windows path as the host sees it: both separators are accepted.
std::string LayerHostPath(LPCSTR pszPath);

// Closes a handle of CreateProcessA's; FALSE when hObject is none of them.
// CloseHandle is meant to try it for handles that are not files.
BOOL LayerCloseProcessHandle(HANDLE hObject);

#endif
