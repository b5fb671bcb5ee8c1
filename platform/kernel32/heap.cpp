// The process heap, over the C library's allocator.
#include <windows.h>

#include <stdlib.h>

static int s_heapTag;
#define PROCESS_HEAP ((HANDLE)&s_heapTag)

HANDLE WINAPI GetProcessHeap(void)
{
    return PROCESS_HEAP;
}

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    if (hHeap != PROCESS_HEAP) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    // A zero-byte block is still a distinct, freeable block.
    SIZE_T cb = dwBytes ? dwBytes : 1;
    LPVOID pv = (dwFlags & HEAP_ZERO_MEMORY) ? calloc(1, cb) : malloc(cb);
    if (!pv)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return pv;
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem)
{
    (void)dwFlags;
    if (hHeap != PROCESS_HEAP) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    free(lpMem);
    return TRUE;
}
