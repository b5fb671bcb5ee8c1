// The renderer's paint path: the dialog's client area drawn into a 32-bit
// memory bitmap with the same GDI calls a WM_PAINT makes, which works for a
// dialog that is never shown, on this layer and on Windows alike.
#ifndef QUORVINA5_SCENEPAINT_H
#define QUORVINA5_SCENEPAINT_H

#include <windows.h>

typedef struct tagSURFACE {
    HBITMAP hbm;
    DWORD* pBits;  // bottom-up rows of 0x00RRGGBB pixels, cx per row
    int cx;
    int cy;
} SURFACE;

// The dialog from template 1 with the program's DialogProc, not shown.
HWND CreateSceneDialog(void);

BOOL CreateSurface(SURFACE* pSurface, int cx, int cy);
void DestroySurface(SURFACE* pSurface);

// One paint on a fresh device context, as BeginPaint would hand it out: the
// dialog manager's erase, then the program's drawing.
BOOL PaintScene(HWND hDlg, const SURFACE* pSurface);

#endif
