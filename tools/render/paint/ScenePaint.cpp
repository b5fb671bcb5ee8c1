#include "ScenePaint.h"

#include "scene/Scene.h"
#include "shell/Quorvina5.h"

HWND CreateSceneDialog(void)
{
    return CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_QUORVINA5), NULL, DialogProc, 0);
}

BOOL CreateSurface(SURFACE* pSurface, int cx, int cy)
{
    ZeroMemory(pSurface, sizeof(*pSurface));
    if (cx <= 0 || cy <= 0)
        return FALSE;
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    VOID* pvBits = NULL;
    HBITMAP hbm = CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pvBits, NULL, 0);
    if (hbm == NULL || pvBits == NULL) {
        if (hbm != NULL)
            DeleteObject(hbm);
        return FALSE;
    }
    pSurface->hbm = hbm;
    pSurface->pBits = (DWORD*)pvBits;
    pSurface->cx = cx;
    pSurface->cy = cy;
    return TRUE;
}

void DestroySurface(SURFACE* pSurface)
{
    if (pSurface->hbm != NULL)
        DeleteObject(pSurface->hbm);
    ZeroMemory(pSurface, sizeof(*pSurface));
}

BOOL PaintScene(HWND hDlg, const SURFACE* pSurface)
{
    HDC hDC = CreateCompatibleDC(NULL);
    if (hDC == NULL)
        return FALSE;
    HGDIOBJ hbmOld = SelectObject(hDC, pSurface->hbm);
    if (hbmOld == NULL) {
        DeleteDC(hDC);
        return FALSE;
    }
    // The dialog manager erases only its client area; a larger surface gets
    // the same face colour around it, so that axes reaching past the client
    // area stay visible. Only around it: the erase fills the client area.
    RECT rcClient;
    GetClientRect(hDlg, &rcClient);
    if (pSurface->cx > rcClient.right || pSurface->cy > rcClient.bottom) {
        HBRUSH hbrFace = GetSysColorBrush(COLOR_3DFACE);
        // Whole rows below it, so that they are one contiguous fill.
        RECT rcRight = {rcClient.right, 0, pSurface->cx, rcClient.bottom};
        RECT rcBelow = {0, rcClient.bottom, pSurface->cx, pSurface->cy};
        FillRect(hDC, &rcRight, hbrFace);
        FillRect(hDC, &rcBelow, hbrFace);
    }
    SendMessageA(hDlg, WM_ERASEBKGND, (WPARAM)hDC, 0);
    OnWinDraw(hDlg, hDC);
    SelectObject(hDC, hbmOld);
    DeleteDC(hDC);
    GdiFlush();
    return TRUE;
}
