// Reaching a dialog's controls: by identifier, their texts and numbers,
// check boxes, and the tab order.
#include "dialog.h"

#include <limits.h>
#include <stdio.h>

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    Wnd* pDlg = WndFromHandle(hDlg);
    if (!pDlg)
        return NULL;
    for (Wnd* pChild : pDlg->children)
        if ((int)pChild->id == nIDDlgItem)
            return pChild->hwnd;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return NULL;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
    return hCtl ? SendMessageA(hCtl, Msg, wParam, lParam) : 0;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
    if (!hCtl) {
        if (lpString && cchMax > 0)
            lpString[0] = '\0';
        return 0;
    }
    return (UINT)GetWindowTextA(hCtl, lpString, cchMax);
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
    return hCtl ? SetWindowTextA(hCtl, lpString) : FALSE;
}

// Leading spaces are skipped and, when signed, one '-' is honoured; then the
// rest must be decimal digits that fit, or nothing is translated.
UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
{
    if (lpTranslated)
        *lpTranslated = FALSE;
    HWND hCtl = GetDlgItem(hDlg, nIDDlgItem);
    if (!hCtl)
        return 0;
    int cch = GetWindowTextLengthA(hCtl);
    std::string str((size_t)cch + 1, '\0');
    GetWindowTextA(hCtl, &str[0], cch + 1);
    const char* p = str.c_str();
    while (*p == ' ')
        p++;
    bool fNegative = false;
    if (bSigned && *p == '-') {
        fNegative = true;
        p++;
    }
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long ull = 0;
    unsigned long long ullMax = !bSigned ? UINT_MAX : fNegative ? (unsigned long long)INT_MAX + 1 : INT_MAX;
    for (; *p >= '0' && *p <= '9'; p++) {
        ull = ull * 10 + (unsigned)(*p - '0');
        if (ull > ullMax)
            return 0;
    }
    if (*p)
        return 0;
    if (lpTranslated)
        *lpTranslated = TRUE;
    return fNegative ? (UINT)(0ULL - ull) : (UINT)ull;
}

BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
{
    char sz[16];
    if (bSigned)
        snprintf(sz, sizeof(sz), "%d", (int)uValue);
    else
        snprintf(sz, sizeof(sz), "%u", uValue);
    return SetDlgItemTextA(hDlg, nIDDlgItem, sz);
}

BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    HWND hCtl = GetDlgItem(hDlg, nIDButton);
    if (!hCtl)
        return FALSE;
    SendMessageA(hCtl, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    return (UINT)SendDlgItemMessageA(hDlg, nIDButton, BM_GETCHECK, 0, 0);
}

// Searches the dialog's controls in creation order (backwards for
// bPrevious), wrapping around; with no other candidate the start is the answer.
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    Wnd* pDlg = WndFromHandle(hDlg);
    if (!pDlg)
        return NULL;
    const std::vector<Wnd*>& items = pDlg->children;
    int n = (int)items.size();
    if (n == 0)
        return hCtl;
    // A control's own child (a combo box's field) stands for the control.
    Wnd* pStart = WndFromHandleQuiet(hCtl);
    while (pStart && pStart->pParent && pStart->pParent != pDlg)
        pStart = pStart->pParent;
    int iStart = -1;
    for (int i = 0; pStart && i < n; i++)
        if (items[i] == pStart)
            iStart = i;
    if (iStart < 0)
        iStart = bPrevious ? 0 : n - 1;
    for (int k = 1; k <= n; k++) {
        int i = bPrevious ? (iStart - k + n * 2) % n : (iStart + k) % n;
        if (IsTabStop(items[i]))
            return items[i]->hwnd;
    }
    return hCtl;
}
