// What the dialog manager keeps per dialog, shared by its files.
#ifndef QV_USER32_DIALOG_H
#define QV_USER32_DIALOG_H

#include "internal.h"

struct DialogInfo {
    HFONT hFont = NULL;
    bool fOwnFont = false;  // made from the template; deleted with the dialog
    int cxBase = 8;
    int cyBase = 16;
    WORD wDefId = 0;
    HWND hwndFocusSave = NULL;
    bool fEnded = false;
    bool fInModalLoop = false;
    INT_PTR nResult = 0;
};

DialogInfo* DialogInfoOf(Wnd* pWnd);  // made on first use
// Gives a control the focus as the dialog manager does: an edit's whole text
// is selected.
void DlgSetFocus(HWND hDlg, HWND hwndCtl);
// A control the tab key can reach: visible, enabled, WS_TABSTOP.
bool IsTabStop(const Wnd* pWnd);

#endif
