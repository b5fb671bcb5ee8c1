// The Windows build has no limit to time (see PaintLimit.h): its stores are
// written for the layer's 32-bit wchar_t and the 64-bit Linux build.
#include "PaintLimit.h"

PAINTLIMIT* CreatePaintLimit(HWND hDlg, const SURFACE* pSurface, const char** ppszWhyNot)
{
    (void)hDlg;
    (void)pSurface;
    *ppszWhyNot = "the Windows build has no limit";
    return NULL;
}

BOOL RunPaintLimit(const PAINTLIMIT* pLimit)
{
    (void)pLimit;
    return FALSE;
}

void DestroyPaintLimit(PAINTLIMIT* pLimit)
{
    (void)pLimit;
}
