/*
 * Fills the combo boxes from the option tables, ties the six transform fields to chx1 and
 * invalidates the dialog when a setting changes. OnInitDialog prepares the controls, then
 * OnCommand handles their notifications. No setting is copied into a variable here; the next paint
 * reads the controls themselves.
 */
#include "Panel.h"

#include "../scene/Options.h"

static void RequestRedraw(HWND hwnd)
{
    InvalidateRect(hwnd, NULL, TRUE);
}

void InitXForm(HWND hwnd)
{
    // Needs the ids from edt1 on to be consecutive. The defaults 1, 0, 0, 1, 0, 0 form the
    // identity transform.
    for (int i = 0; i < CXFORMFIELDS; i++)
        SetDlgItemTextA(hwnd, edt1 + i, c_rgszXFormDefaults[i]);
}

BOOL OnInitDialog(HWND hwnd, HWND hwndFocus, LPARAM lParam)
{
    (void)hwndFocus;
    (void)lParam;
    HWND hCmb1 = GetDlgItem(hwnd, cmb1);
    HWND hCmb2 = GetDlgItem(hwnd, cmb2);
    HWND hCmb3 = GetDlgItem(hwnd, cmb3);
    HWND hCmb4 = GetDlgItem(hwnd, cmb4);

    for (int i = 0; i < CESCAPEMENTS; i++)
        SendMessageA(hCmb1, CB_ADDSTRING, 0, (LPARAM)c_rgszEscapements[i]);
    SendMessageA(hCmb1, CB_SETCURSEL, 0, 0);
    // Items are added in table order because the paint uses the selected index to look up the same
    // table.
    for (int i = 0; i < CALIGNS; i++)
        SendMessageA(hCmb2, CB_ADDSTRING, 0, (LPARAM)c_rgAligns[i].pszText);
    SendMessageA(hCmb2, CB_SETCURSEL, 0, 0);
    for (int i = 0; i < CSCALES; i++)
        SendMessageA(hCmb3, CB_ADDSTRING, 0, (LPARAM)c_rgScales[i].pszText);
    SendMessageA(hCmb3, CB_SETCURSEL, 0, 0);
    for (int i = 0; i < CORIGINS; i++)
        SendMessageA(hCmb4, CB_ADDSTRING, 0, (LPARAM)c_rgOrigins[i].pszText);
    SendMessageA(hCmb4, CB_SETCURSEL, 0, 0);

    // The fields get their texts while chx1 is still clear, so their
    // EN_CHANGE notifications request no redraw.
    InitXForm(hwnd);
    CheckDlgButton(hwnd, chx1, BST_CHECKED);
    ShowWindow(GetDlgItem(hwnd, chx2), SW_HIDE);
    return TRUE;
}

static void OnXFormClicked(HWND hwnd)
{
    // Invalidating first is enough: WM_PAINT is handled after this function returns, so the paint
    // already sees the fields as InitXForm left them.
    RequestRedraw(hwnd);
    BOOL fChecked = IsDlgButtonChecked(hwnd, chx1) == BST_CHECKED;
    for (int i = 0; i < CXFORMFIELDS; i++)
        EnableWindow(GetDlgItem(hwnd, edt1 + i), fChecked);
    // Unchecking discards what was typed.
    if (!fChecked)
        InitXForm(hwnd);
}

void OnCommand(HWND hwnd, int id, HWND hwndCtl, UINT codeNotify)
{
    (void)hwndCtl;
    switch (id) {
    case IDOK:
    case IDCANCEL:
        EndDialog(hwnd, id);
        break;
    case chx1:
        if (codeNotify == BN_CLICKED)
            OnXFormClicked(hwnd);
        break;
    case chx2:
        if (codeNotify == BN_CLICKED)
            RequestRedraw(hwnd);
        break;
    case cmb1:
    case cmb2:
    case cmb3:
    case cmb4:
        if (codeNotify == CBN_SELCHANGE || codeNotify == CBN_EDITCHANGE)
            RequestRedraw(hwnd);
        break;
    case edt1:
    case edt2:
    case edt3:
    case edt4:
    case edt5:
    case edt6:
        // The paint ignores these fields while chx1 is clear.
        if (codeNotify == EN_CHANGE && IsDlgButtonChecked(hwnd, chx1) == BST_CHECKED)
            RequestRedraw(hwnd);
        break;
    }
}
