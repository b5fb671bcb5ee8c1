// The calling thread's last error, and the translation of C library errors.
#include "internal.h"

#include <errno.h>

// Each thread reads and writes its own slot, which starts at ERROR_SUCCESS and keeps its value
// until the next set; host errno values reach it through one switch.
static thread_local DWORD t_dwLastError = ERROR_SUCCESS;

DWORD WINAPI GetLastError(void)
{
    return t_dwLastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    t_dwLastError = dwErrCode;
}

DWORD LayerErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    // The number alone can't tell a missing file from a missing directory, so ErrorForPath checks
    // the parent directory before it falls back on this mapping.
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EFAULT:
        return ERROR_NOACCESS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EIO:
        return ERROR_GEN_FAILURE;
    // An unlisted value such as ELOOP still reads as a failure, never as ERROR_SUCCESS.
    default:
        return ERROR_GEN_FAILURE;
    }
}

void LayerSetLastErrorFromErrno(int err)
{
    // Zero stores ERROR_SUCCESS, wiping any earlier error.
    SetLastError(LayerErrorFromErrno(err));
}
