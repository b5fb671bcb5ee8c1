// The test scene, drawn afresh from the dialog's controls on every paint.
#ifndef QUORVINA5_SCENE_H
#define QUORVINA5_SCENE_H

#include <windows.h>

extern const CHAR g_szText[8];

void OnPaint(HWND hwnd);
void OnWinDraw(HWND hwnd, HDC hDC);
FLOAT GetDlgItemFloat(HWND hwnd, UINT nCtrlID);

// The paint's set-up of hDC from the controls, in two steps because the axes
// go down between them; the renderer's report asks GDI on a device context
// set up by the same two. SetUpScenePage makes the page mapping.
// SetUpSceneText installs the world transform when the box is checked and
// the alignment, fills *plf with the scene's font and returns what
// SetWorldTransform returned (FALSE when not called); the caller creates,
// selects and deletes the font.
void SetUpScenePage(HWND hwnd, HDC hDC);
BOOL SetUpSceneText(HWND hwnd, HDC hDC, LOGFONTA* plf);

#endif
