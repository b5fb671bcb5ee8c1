/*
 * Paints two crossed axes and a short text at logical (0, 0). OnPaint obtains the device context
 * and OnWinDraw draws on it: page mapping first, then the axes, then the text settings and the
 * text. The order matters, because a setting affects only what is drawn after it.
 */
#include "Scene.h"

#include <stdlib.h>

#include "Options.h"

const CHAR g_szText[8] = "ABCabc,";

void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(hwnd, &ps);
    if (hDC == NULL)
        return;
    OnWinDraw(hwnd, hDC);
    EndPaint(hwnd, &ps);
}

FLOAT GetDlgItemFloat(HWND hwnd, UINT nCtrlID)
{
    CHAR szText[64];
    // Starts empty so that a failed read gives 0, as does text that does not begin with a number.
    szText[0] = '\0';
    GetDlgItemTextA(hwnd, nCtrlID, szText, 64);
    return (FLOAT)atof(szText);
}

static int GetComboSel(HWND hwnd, int nID)
{
    return (int)SendMessageA(GetDlgItem(hwnd, nID), CB_GETCURSEL, 0, 0);
}

void SetUpScenePage(HWND hwnd, HDC hDC)
{
    // The extents set below take effect only in a mapping mode that lets them be changed.
    SetMapMode(hDC, MM_ANISOTROPIC);

    int iScale = GetComboSel(hwnd, cmb3);
    if (iScale >= 0 && iScale < CSCALES) {
        const SCALEOPTION* pScale = &c_rgScales[iScale];
        SetWindowExtEx(hDC, pScale->nWindowExt, pScale->nWindowExt, NULL);
        SetViewportExtEx(hDC, pScale->nViewportExt, pScale->nViewportExt, NULL);
    }
    int iOrigin = GetComboSel(hwnd, cmb4);
    // With the viewport origin at 0, a window origin of -250 puts logical 0 at device 250 at 1:1,
    // and at 250 * 300 / 200 = 375 at 2:3.
    if (iOrigin >= 0 && iOrigin < CORIGINS)
        SetWindowOrgEx(hDC, c_rgOrigins[iOrigin].nWindowOrg, c_rgOrigins[iOrigin].nWindowOrg, NULL);
    SetViewportOrgEx(hDC, 0, 0, NULL);
}

BOOL SetUpSceneText(HWND hwnd, HDC hDC, LOGFONTA* plf)
{
    BOOL fWorldTransform = FALSE;
    if (IsDlgButtonChecked(hwnd, chx1) == BST_CHECKED) {
        XFORM xf;
        xf.eM11 = GetDlgItemFloat(hwnd, edt1);
        xf.eM12 = GetDlgItemFloat(hwnd, edt2);
        xf.eM21 = GetDlgItemFloat(hwnd, edt3);
        xf.eM22 = GetDlgItemFloat(hwnd, edt4);
        xf.eDx = GetDlgItemFloat(hwnd, edt5);
        xf.eDy = GetDlgItemFloat(hwnd, edt6);
        // SetWorldTransform fails unless the graphics mode is GM_ADVANCED.
        SetGraphicsMode(hDC, GM_ADVANCED);
        fWorldTransform = SetWorldTransform(hDC, &xf);
    }

    ZeroMemory(plf, sizeof(*plf));
    plf->lfHeight = TEXT_HEIGHT;
    plf->lfWidth = 0;
    lstrcpyA(plf->lfFaceName, TEXT_FACE);
    // The unit is a tenth of a degree, so 900 is a quarter turn. The equal orientation turns the
    // characters along with their baseline.
    plf->lfEscapement = plf->lfOrientation = (LONG)GetDlgItemInt(hwnd, cmb1, NULL, TRUE);

    int iAlign = GetComboSel(hwnd, cmb2);
    if (iAlign >= 0 && iAlign < CALIGNS)
        SetTextAlign(hDC, c_rgAligns[iAlign].uAlign);
    return fWorldTransform;
}

void OnWinDraw(HWND hwnd, HDC hDC)
{
    SetUpScenePage(hwnd, hDC);

    int x = 0, y = 0;
    // The axes go down before the world transform, so only the page mapping moves them.
    MoveToEx(hDC, x - AXIS_HALF_LENGTH, y, NULL);
    LineTo(hDC, x + AXIS_HALF_LENGTH, y);
    MoveToEx(hDC, x, y - AXIS_HALF_LENGTH, NULL);
    LineTo(hDC, x, y + AXIS_HALF_LENGTH);

    LOGFONTA lf;
    SetUpSceneText(hwnd, hDC, &lf);
    HFONT hFont = CreateFontIndirectA(&lf);
    if (hFont != NULL) {
        HGDIOBJ hFontOld = SelectObject(hDC, hFont);
        SetBkMode(hDC, OPAQUE);
        SetBkColor(hDC, TEXT_BKCOLOR);
        SetTextColor(hDC, TEXT_COLOR);
        TextOutA(hDC, x, y, g_szText, lstrlenA(g_szText));
        // The font must be out of the device context before it is deleted.
        SelectObject(hDC, hFontOld);
        DeleteObject(hFont);
    }

    SetWindowOrgEx(hDC, 0, 0, NULL);
    ModifyWorldTransform(hDC, NULL, MWT_IDENTITY);
}
