// The Windows build: GDI cannot say which pixels a paint changes, so there is
// no limit to time (see PaintLimit.h).
#include "PaintLimit.h"

PAINTLIMIT* CreatePaintLimit(HWND hDlg, const SURFACE* pSurface, const char** ppszWhyNot)
{
    (void)hDlg;
    (void)pSurface;
    *ppszWhyNot = "this system's GDI cannot note a paint's pixel work";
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
