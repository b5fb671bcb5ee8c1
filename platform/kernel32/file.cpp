// Files: handles over host file descriptors, and the name-level operations.
// Share modes are accepted and not enforced, since the host has no
// mandatory locking.
#include "internal.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

namespace {

struct FileEntry {
    int fd;
    bool fRead;
    bool fWrite;
};

// Handle values are never reused, so a closed handle stays invalid.
std::mutex s_mutex;
std::map<ULONG_PTR, FileEntry> s_files;
ULONG_PTR s_nextHandle = 0x1000;

// On Windows a write that does not fit fails with an error; the host's
// file-size limit would end the process instead. Caught from start-up by a
// handler that does nothing, the signal leaves the write to fail with EFBIG;
// unlike SIG_IGN, a handler does not pass on to the programs this one runs.
void OnFileSizeSignal(int) {}

bool CatchFileSizeSignal()
{
    struct sigaction sa;
    memset(&sa, 0, sizeof(sa));
    sa.sa_handler = OnFileSizeSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    return sigaction(SIGXFSZ, &sa, NULL) == 0;
}

const bool s_fFileSizeSignalCaught = CatchFileSizeSignal();

bool LookUp(HANDLE h, FileEntry* pEntry)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    auto it = s_files.find((ULONG_PTR)h);
    if (it == s_files.end())
        return false;
    *pEntry = it->second;
    return true;
}

// ENOENT means a missing file when its directory exists, else a missing path.
DWORD ErrorForPath(int err, const std::string& strPath)
{
    if (err != ENOENT)
        return LayerErrorFromErrno(err);
    size_t iSep = strPath.find_last_of('/');
    if (iSep == std::string::npos || iSep == 0)
        return ERROR_FILE_NOT_FOUND;
    struct stat st;
    std::string strDir = strPath.substr(0, iSep);
    if (stat(strDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

bool CheckName(LPCSTR psz)
{
    if (!psz) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!*psz) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    return true;
}

bool SyncDirectoryOf(const std::string& strPath)
{
    size_t iSep = strPath.find_last_of('/');
    std::string strDir = iSep == std::string::npos ? "." : (iSep == 0 ? "/" : strPath.substr(0, iSep));
    int fd = open(strDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool f = fsync(fd) == 0;
    close(fd);
    return f;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile)
{
    (void)dwShareMode;
    (void)lpSecurityAttributes;
    (void)hTemplateFile;
    if (!CheckName(lpFileName))
        return INVALID_HANDLE_VALUE;
    bool fRead = (dwDesiredAccess & GENERIC_READ) != 0;
    bool fWrite = (dwDesiredAccess & GENERIC_WRITE) != 0;
    int flags = O_CLOEXEC | (fRead && fWrite ? O_RDWR : fWrite ? O_WRONLY : O_RDONLY);
    switch (dwCreationDisposition) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        if (!fWrite) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH)
        flags |= O_DSYNC;
    // No access asks only about the file: a FIFO or device is not opened for
    // data, so opening one neither blocks nor acts on it.
    if (!fRead && !fWrite && dwCreationDisposition == OPEN_EXISTING)
        flags = O_PATH | O_CLOEXEC;
    mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    std::string strPath = LayerHostPath(lpFileName);
    struct stat st;
    bool fExisted = stat(strPath.c_str(), &st) == 0;
    // Windows opens no directory without backup semantics.
    if (fExisted && S_ISDIR(st.st_mode)) {
        SetLastError(dwCreationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    int fd = open(strPath.c_str(), flags, mode);
    if (fd < 0) {
        int err = errno;
        SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : ErrorForPath(err, strPath));
        return INVALID_HANDLE_VALUE;
    }
    ULONG_PTR h;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        h = s_nextHandle;
        s_nextHandle += 4;
        s_files[h] = FileEntry{fd, fRead, fWrite};
    }
    // Success still reports whether an existing file was opened.
    bool fReportExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
    SetLastError(fReportExisting && fExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return (HANDLE)h;
}

// The checks ReadFile and WriteFile share, then the transfer: a failure after
// part of the data went through still reports that part, and reading at the
// end of the file succeeds with a short (or zero) count.
static BOOL TransferFile(HANDLE hFile, void* pv, DWORD cbWanted, LPDWORD pcbDone, LPOVERLAPPED lpOverlapped,
                         bool fWrite)
{
    if (pcbDone)
        *pcbDone = 0;
    FileEntry entry;
    if (!LookUp(hFile, &entry)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lpOverlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(fWrite ? entry.fWrite : entry.fRead)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!pv && cbWanted) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    char* pb = (char*)pv;
    DWORD cbDone = 0;
    while (cbDone < cbWanted) {
        ssize_t cb =
            fWrite ? write(entry.fd, pb + cbDone, cbWanted - cbDone) : read(entry.fd, pb + cbDone, cbWanted - cbDone);
        if (cb < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            if (pcbDone)
                *pcbDone = cbDone;
            LayerSetLastErrorFromErrno(err);
            return FALSE;
        }
        if (cb == 0)
            break;
        cbDone += (DWORD)cb;
    }
    if (pcbDone)
        *pcbDone = cbDone;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped)
{
    return TransferFile(hFile, const_cast<void*>(lpBuffer), nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped,
                        true);
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped)
{
    return TransferFile(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped, false);
}

BOOL WINAPI CloseHandle(HANDLE hObject)
{
    // Closing the process's pseudo handle (the same value as
    // INVALID_HANDLE_VALUE) has no effect.
    if (hObject == GetCurrentProcess())
        return TRUE;
    int fd;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        auto it = s_files.find((ULONG_PTR)hObject);
        if (it == s_files.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        fd = it->second.fd;
        s_files.erase(it);
    }
    // Data a delayed write could not store shows up here; report it.
    if (close(fd) != 0 && errno != EINTR) {
        LayerSetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName)
{
    if (!CheckName(lpFileName))
        return FALSE;
    std::string strPath = LayerHostPath(lpFileName);
    struct stat st;
    if (lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(strPath.c_str()) != 0) {
        SetLastError(ErrorForPath(errno, strPath));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    if (!CheckName(lpExistingFileName) || !CheckName(lpNewFileName))
        return FALSE;
    std::string strFrom = LayerHostPath(lpExistingFileName);
    std::string strTo = LayerHostPath(lpNewFileName);
    struct stat stFrom, stTo;
    if (lstat(strFrom.c_str(), &stFrom) != 0) {
        SetLastError(ErrorForPath(errno, strFrom));
        return FALSE;
    }
    bool fTargetExists = lstat(strTo.c_str(), &stTo) == 0;
    if (fTargetExists) {
        bool fSameFile = stFrom.st_dev == stTo.st_dev && stFrom.st_ino == stTo.st_ino;
        if (!fSameFile && !(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (!fSameFile && S_ISDIR(stTo.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    int rc = (dwFlags & MOVEFILE_REPLACE_EXISTING) || fTargetExists
                 ? rename(strFrom.c_str(), strTo.c_str())
                 : renameat2(AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL && !(dwFlags & MOVEFILE_REPLACE_EXISTING))
        rc = rename(strFrom.c_str(), strTo.c_str());  // a file system without no-replace renames
    if (rc != 0) {
        int err = errno;
        SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : ErrorForPath(err, strTo));
        return FALSE;
    }
    // The rename itself lives in the directories; flush them for write-through.
    if (dwFlags & MOVEFILE_WRITE_THROUGH) {
        if (!SyncDirectoryOf(strTo) || !SyncDirectoryOf(strFrom)) {
            LayerSetLastErrorFromErrno(errno);
            return FALSE;
        }
    }
    return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName)
{
    if (!CheckName(lpFileName))
        return INVALID_FILE_ATTRIBUTES;
    std::string strPath = LayerHostPath(lpFileName);
    struct stat st;
    if (stat(strPath.c_str(), &st) != 0) {
        SetLastError(ErrorForPath(errno, strPath));
        return INVALID_FILE_ATTRIBUTES;
    }
    // A file written on Windows carries the archive bit.
    DWORD dw = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR))
        dw |= FILE_ATTRIBUTE_READONLY;
    return dw;
}

// Names are <path>\<up to three prefix characters><hex number>.TMP. With
// uUnique zero the number is chosen and the file created, empty, so no
// other caller can take the name.
UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t cchPath = strlen(lpPathName);
    if (cchPath > MAX_PATH - 14) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    char szBase[MAX_PATH];
    memcpy(szBase, lpPathName, cchPath + 1);
    if (cchPath && szBase[cchPath - 1] != '\\' && szBase[cchPath - 1] != '/')
        strcat(szBase, "\\");
    size_t cchBase = strlen(szBase);
    char* pch = szBase + cchBase;
    for (int i = 0; i < 3 && lpPrefixString && lpPrefixString[i]; i++)
        *pch++ = lpPrefixString[i];
    *pch = '\0';

    // The base is at most MAX_PATH - 10 long, so a name always fits.
    auto BuildName = [&](UINT u) {
        char szNumber[16];
        snprintf(szNumber, sizeof(szNumber), "%X.TMP", u & 0xFFFF);
        strcpy(lpTempFileName, szBase);
        strcat(lpTempFileName, szNumber);
    };
    if (uUnique != 0) {
        BuildName(uUnique);
        return uUnique & 0xFFFF;
    }
    UINT uStart = (GetTickCount() & 0xFFFF) | 1;
    for (UINT i = 0; i < 0x10000; i++) {
        UINT u = (uStart + i) & 0xFFFF;
        if (u == 0)
            continue;
        BuildName(u);
        HANDLE h = CreateFileA(lpTempFileName, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            SetLastError(ERROR_SUCCESS);
            return u;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return 0;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

// A host device node is no disk file, whatever it stands for.
DWORD WINAPI GetFileType(HANDLE hFile)
{
    FileEntry entry;
    if (!LookUp(hFile, &entry)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    struct stat st;
    if (fstat(entry.fd, &st) != 0) {
        LayerSetLastErrorFromErrno(errno);
        return FILE_TYPE_UNKNOWN;
    }
    SetLastError(NO_ERROR);
    if (S_ISREG(st.st_mode))
        return FILE_TYPE_DISK;
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        return FILE_TYPE_PIPE;
    return FILE_TYPE_CHAR;
}

// A size whose low part is INVALID_FILE_SIZE is told from a failure by the
// last error, so success sets NO_ERROR.
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    FileEntry entry;
    if (!LookUp(hFile, &entry)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    struct stat st;
    if (fstat(entry.fd, &st) != 0) {
        LayerSetLastErrorFromErrno(errno);
        return INVALID_FILE_SIZE;
    }
    unsigned long long cb = (unsigned long long)st.st_size;
    if (lpFileSizeHigh)
        *lpFileSizeHigh = (DWORD)(cb >> 32);
    SetLastError(NO_ERROR);
    return (DWORD)cb;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LONG* lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    FileEntry entry;
    if (!LookUp(hFile, &entry)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    static const int c_rgWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (dwMoveMethod > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // Without the high part the distance is a signed 32-bit value.
    long long llDistance =
        lpDistanceToMoveHigh
            ? (long long)(((unsigned long long)(DWORD)*lpDistanceToMoveHigh << 32) | (DWORD)lDistanceToMove)
            : (long long)lDistanceToMove;
    off_t pos = lseek(entry.fd, (off_t)llDistance, c_rgWhence[dwMoveMethod]);
    if (pos < 0) {
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : LayerErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = (LONG)((unsigned long long)pos >> 32);
    SetLastError(NO_ERROR);
    return (DWORD)pos;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile)
{
    FileEntry entry;
    if (!LookUp(hFile, &entry)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!entry.fWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t pos = lseek(entry.fd, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(entry.fd, pos) != 0) {
        LayerSetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// The replacement takes the replaced file's name, mode and, where the host
// allows, its owner; a symbolic link is followed, so the file it names is
// replaced and the link stays. Until the final rename nothing has changed,
// so a failed rename leaves both files under their own names.
BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName, LPCSTR lpBackupFileName,
                         DWORD dwReplaceFlags, LPVOID lpExclude, LPVOID lpReserved)
{
    if (lpExclude || lpReserved) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!CheckName(lpReplacedFileName) || !CheckName(lpReplacementFileName))
        return FALSE;
    std::string strReplacement = LayerHostPath(lpReplacementFileName);
    std::string strNamed = LayerHostPath(lpReplacedFileName);
    char szResolved[PATH_MAX];
    if (!realpath(strNamed.c_str(), szResolved)) {
        SetLastError(ErrorForPath(errno, strNamed));
        return FALSE;
    }
    std::string strReplaced = szResolved;
    struct stat stOld, stNew;
    if (stat(strReplaced.c_str(), &stOld) != 0) {
        SetLastError(ErrorForPath(errno, strReplaced));
        return FALSE;
    }
    if (lstat(strReplacement.c_str(), &stNew) != 0) {
        SetLastError(ErrorForPath(errno, strReplacement));
        return FALSE;
    }
    // Only files are replaced, and Windows replaces no read-only file.
    if (!S_ISREG(stOld.st_mode) || !S_ISREG(stNew.st_mode) || !(stOld.st_mode & S_IWUSR) ||
        !(stNew.st_mode & S_IWUSR)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }

    int fd = open(strReplacement.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(ErrorForPath(errno, strReplacement));
        return FALSE;
    }
    // Only a privileged process may give a file away, though a group of the
    // caller's own is kept. Changing the owner clears set-id bits, so the mode
    // comes after it.
    if (fchown(fd, stOld.st_uid, stOld.st_gid) != 0)
        (void)!fchown(fd, (uid_t)-1, stOld.st_gid);
    bool fOk = fchmod(fd, stOld.st_mode & 07777) == 0 || (dwReplaceFlags & REPLACEFILE_IGNORE_ACL_ERRORS);
    if (fOk && (dwReplaceFlags & REPLACEFILE_WRITE_THROUGH))
        fOk = fsync(fd) == 0;
    int err = errno;
    close(fd);
    if (!fOk) {
        LayerSetLastErrorFromErrno(err);
        return FALSE;
    }

    if (lpBackupFileName) {
        std::string strBackup = LayerHostPath(lpBackupFileName);
        if ((unlink(strBackup.c_str()) != 0 && errno != ENOENT) || link(strReplaced.c_str(), strBackup.c_str()) != 0) {
            SetLastError(ErrorForPath(errno, strBackup));
            return FALSE;
        }
    }
    if (rename(strReplacement.c_str(), strReplaced.c_str()) != 0) {
        SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
        return FALSE;
    }
    if ((dwReplaceFlags & REPLACEFILE_WRITE_THROUGH) &&
        (!SyncDirectoryOf(strReplaced) || !SyncDirectoryOf(strReplacement))) {
        LayerSetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// The host has no drives: a full path starts at its root. "." and ".."
// are resolved by name, as on Windows, without looking at the disk; both
// separators are read and '\' is written.
DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart)
{
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!*lpFileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string strPath = LayerHostPath(lpFileName);
    if (strPath[0] != '/') {
        char szCwd[PATH_MAX];
        if (!getcwd(szCwd, sizeof(szCwd))) {
            LayerSetLastErrorFromErrno(errno);
            return 0;
        }
        strPath = std::string(szCwd) + "/" + strPath;
    }
    std::vector<std::string> rgstrParts;
    size_t iStart = 0;
    while (iStart <= strPath.size()) {
        size_t iEnd = strPath.find('/', iStart);
        if (iEnd == std::string::npos)
            iEnd = strPath.size();
        std::string strPart = strPath.substr(iStart, iEnd - iStart);
        if (strPart == "..") {
            if (!rgstrParts.empty())
                rgstrParts.pop_back();
        } else if (!strPart.empty() && strPart != ".") {
            rgstrParts.push_back(strPart);
        }
        iStart = iEnd + 1;
    }
    std::string strFull;
    for (const std::string& strPart : rgstrParts)
        strFull += "\\" + strPart;
    bool fDirectory = rgstrParts.empty() || strPath.back() == '/';
    if (fDirectory)
        strFull += "\\";
    if (strFull.size() + 1 > nBufferLength)
        return (DWORD)strFull.size() + 1;
    if (!lpBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    memcpy(lpBuffer, strFull.c_str(), strFull.size() + 1);
    if (lpFilePart)
        *lpFilePart = fDirectory ? NULL : lpBuffer + strFull.size() - rgstrParts.back().size();
    return (DWORD)strFull.size();
}
