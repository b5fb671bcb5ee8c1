// Global memory blocks, as the clipboard takes them: a handle to a block
// that is locked for access.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A handle is the address of this header; the bytes sit in a separate malloc block, which
// GlobalLock hands out.
struct GlobalBlock {
    SIZE_T cb;
    UINT cLock;
    unsigned char* pb;
};

GlobalBlock* BlockOf(HGLOBAL hMem)
{
    return (GlobalBlock*)hMem;
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    GlobalBlock* p = new (std::nothrow) GlobalBlock{dwBytes, 0, nullptr};
    // A zero-byte request still gets one byte, since malloc(0) may return NULL and pass for a
    // failure; cb stays 0.
    if (p)
        p->pb = (unsigned char*)std::malloc(dwBytes ? dwBytes : 1);
    if (!p || !p->pb) {
        delete p;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return NULL;
    }
    if (uFlags & GMEM_ZEROINIT)
        std::memset(p->pb, 0, dwBytes);
    return (HGLOBAL)p;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem)
{
    GlobalBlock* p = BlockOf(hMem);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    p->cLock++;
    return p->pb;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem)
{
    GlobalBlock* p = BlockOf(hMem);
    if (!p || p->cLock == 0) {
        // NO_ERROR tells a block that was not locked from a null handle, as both return FALSE.
        SetLastError(p ? NO_ERROR : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // TRUE means still locked: after two locks, the first unlock returns TRUE and the second
    // FALSE.
    return --p->cLock != 0;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem)
{
    GlobalBlock* p = BlockOf(hMem);
    return p ? p->cb : 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem)
{
    GlobalBlock* p = BlockOf(hMem);
    if (p) {
        // The bytes go first, as their address is held in the header.
        std::free(p->pb);
        delete p;
    }
    return NULL;
}
