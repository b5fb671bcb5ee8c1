// The test scene, drawn afresh from the dialog's controls on every paint.
#ifndef QUORVINA5_SCENE_H
#define QUORVINA5_SCENE_H

#include <windows.h>

extern const CHAR g_szText[8];

void OnPaint(HWND hwnd);
void OnWinDraw(HWND hwnd, HDC hDC);
FLOAT GetDlgItemFloat(HWND hwnd, UINT nCtrlID);

#endif
