// The dialog manager: dialogs made from templates, their base units, the
// default dialog procedure and ending a dialog.
#include "dialog.h"

#include "dlgtemplate.h"

namespace {

const char c_szAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The template's font at the screen's resolution, as Windows makes it.
HFONT CreateDialogFont(const DlgTemplate& t)
{
    HDC hdc = GetDC(NULL);
    int dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 0;
    if (hdc)
        ReleaseDC(NULL, hdc);
    if (dpi <= 0)
        dpi = 96;
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -MulDiv(t.wPointSize, dpi, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, t.strFace.c_str(), (int)sizeof(lf.lfFaceName));
    return CreateFontIndirectA(&lf);
}

// Height of the font, and the average width of its letters rounded to nearest.
bool MeasureBaseUnits(HFONT hFont, int* pcx, int* pcy)
{
    HDC hdc = GetDC(NULL);
    if (!hdc)
        return false;
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    TEXTMETRICA tm;
    SIZE size;
    bool f = hOld && GetTextMetricsA(hdc, &tm) && GetTextExtentPoint32A(hdc, c_szAlphabet, 52, &size);
    if (f) {
        *pcx = (size.cx / 26 + 1) / 2;
        *pcy = tm.tmHeight;
    }
    if (hOld)
        SelectObject(hdc, hOld);
    ReleaseDC(NULL, hdc);
    return f && *pcx > 0 && *pcy > 0;
}

// The modal loop: the dialog manager sees every message for the dialog,
// until the dialog ends or no input can come any more. False when it
// cannot run at all (there is no display) or ended without a result.
bool RunModalLoop(HWND hDlg)
{
    if (!HaveDisplay())
        return false;
    Wnd* pDlg = WndFromHandleQuiet(hDlg);
    // A modal dialog shows whatever its template says.
    ShowWindow(hDlg, SW_SHOWNORMAL);
    HWND hOwner = pDlg && pDlg->pOwner ? pDlg->pOwner->hwnd : NULL;
    bool fOwnerWasEnabled = hOwner && IsWindowEnabled(hOwner);
    if (fOwnerWasEnabled)
        EnableWindow(hOwner, FALSE);
    bool fEnded = false;
    if (pDlg)
        DialogInfoOf(pDlg)->fInModalLoop = true;
    for (;;) {
        pDlg = WndFromHandleQuiet(hDlg);
        if (!pDlg)
            break;
        if (pDlg->pDialog && pDlg->pDialog->fEnded) {
            fEnded = true;
            break;
        }
        MSG msg;
        WaitResult r = WaitForMessage(&msg, NULL, 0, 0);
        if (r == WaitResult::Exhausted)
            break;
        if (r == WaitResult::Quit) {
            // The loop that asked to quit is further out: it must see it too.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (!IsDialogMessageA(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if ((pDlg = WndFromHandleQuiet(hDlg)) != nullptr)
        DialogInfoOf(pDlg)->fInModalLoop = false;
    if (fOwnerWasEnabled && IsWindow(hOwner))
        EnableWindow(hOwner, TRUE);
    return fEnded;
}

// The template's font (NULL for the system's) and the base units it gives.
HFONT DialogFont(const DlgTemplate& t, int* pcxBase, int* pcyBase)
{
    LONG lSystemUnits = GetDialogBaseUnits();
    *pcxBase = LOWORD(lSystemUnits);
    *pcyBase = HIWORD(lSystemUnits);
    if (!(t.dwStyle & DS_SETFONT))
        return NULL;
    HFONT hFont = CreateDialogFont(t);
    if (hFont && !MeasureBaseUnits(hFont, pcxBase, pcyBase)) {
        *pcxBase = LOWORD(lSystemUnits);
        *pcyBase = HIWORD(lSystemUnits);
    }
    return hFont;
}

// The dialog window, hidden, its client area the template's size: centred on
// the screen, or placed in the owner's client coordinates unless
// DS_ABSALIGN.
HWND CreateDialogWindow(const DlgTemplate& t, HINSTANCE hInstance, HWND hWndParent, Wnd* pOwner, int cxBase, int cyBase)
{
    DWORD dwStyle = t.dwStyle & ~WS_VISIBLE;
    DWORD dwExStyle = t.dwExStyle | ((t.dwStyle & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT rc = {0, 0, MulDiv(t.cx, cxBase, 4), MulDiv(t.cy, cyBase, 8)};
    AdjustWindowRectEx(&rc, dwStyle, FALSE, dwExStyle);
    int x = MulDiv(t.x, cxBase, 4), y = MulDiv(t.y, cyBase, 8);
    if (t.dwStyle & DS_CENTER) {
        x = (GetSystemMetrics(SM_CXSCREEN) - (rc.right - rc.left)) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - (rc.bottom - rc.top)) / 2;
    } else if (pOwner && !(t.dwStyle & DS_ABSALIGN)) {
        POINT pt = {x, y};
        ClientToScreen(TopLevelOf(pOwner)->hwnd, &pt);
        x = pt.x;
        y = pt.y;
    }
    const char* pszClass = t.strClass.empty() ? "#32770" : t.strClass.c_str();
    return CreateWindowExA(dwExStyle, pszClass, t.strTitle.c_str(), dwStyle, x, y, rc.right - rc.left,
                           rc.bottom - rc.top, hWndParent, NULL, hInstance, NULL);
}

// One control of the template, in the dialog's 3-D look: a bordered control
// gets the sunken client edge in place of its border line.
HWND CreateControl(HWND hDlg, const DlgItemTemplate& item, HINSTANCE hInstance, int cxBase, int cyBase)
{
    DWORD dwStyle = item.dwStyle | WS_CHILD, dwExStyle = item.dwExStyle | WS_EX_NOPARENTNOTIFY;
    if (dwStyle & WS_BORDER) {
        dwStyle &= ~WS_BORDER;
        dwExStyle |= WS_EX_CLIENTEDGE;
    }
    return CreateWindowExA(dwExStyle, item.strClass.c_str(), item.strText.c_str(), dwStyle, MulDiv(item.x, cxBase, 4),
                           MulDiv(item.y, cyBase, 8), MulDiv(item.cx, cxBase, 4), MulDiv(item.cy, cyBase, 8), hDlg,
                           (HMENU)(UINT_PTR)item.id, hInstance, (LPVOID)item.pbCreateData);
}

// The template's controls with the dialog's font; false when the dialog is
// gone (a control failed without DS_NOFAILCREATE, or a handler destroyed it).
bool CreateControls(HWND hDlg, const DlgTemplate& t, HINSTANCE hInstance, HFONT hFont, int cxBase, int cyBase)
{
    for (const DlgItemTemplate& item : t.items) {
        HWND hCtl = CreateControl(hDlg, item, hInstance, cxBase, cyBase);
        if (!IsWindow(hDlg))
            return false;
        if (!hCtl) {
            if (t.dwStyle & DS_NOFAILCREATE)
                continue;
            DestroyWindow(hDlg);
            return false;
        }
        if (hFont)
            SendMessageA(hCtl, WM_SETFONT, (WPARAM)hFont, FALSE);
    }
    return true;
}

// WM_INITDIALOG, and the focus on the first tab stop if the procedure leaves
// it to the dialog; false when the dialog is gone.
bool InitDialog(HWND hDlg, LPARAM dwInitParam)
{
    HWND hwndFocus = GetNextDlgTabItem(hDlg, NULL, FALSE);
    LRESULT fSetFocus = SendMessageA(hDlg, WM_INITDIALOG, (WPARAM)hwndFocus, dwInitParam);
    if (!IsWindow(hDlg))
        return false;
    if (fSetFocus) {
        // The handler may have disabled or hidden the control meanwhile.
        Wnd* pFocus = WndFromHandleQuiet(hwndFocus);
        if (!pFocus || !IsTabStop(pFocus))
            hwndFocus = GetNextDlgTabItem(hDlg, NULL, FALSE);
        if (hwndFocus)
            DlgSetFocus(hDlg, hwndFocus);
    }
    return true;
}

HWND CreateFromBytes(HINSTANCE hInstance, const BYTE* pb, DWORD cb, HWND hWndParent, DLGPROC lpDialogFunc,
                     LPARAM dwInitParam)
{
    DlgTemplate t;
    if (!ParseDialogTemplate(pb, cb, &t)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return NULL;
    }
    Wnd* pOwner = NULL;
    if (hWndParent && !(pOwner = WndFromHandle(hWndParent)))
        return NULL;
    int cxBase, cyBase;
    HFONT hFont = DialogFont(t, &cxBase, &cyBase);
    HWND hDlg = CreateDialogWindow(t, hInstance, hWndParent, pOwner, cxBase, cyBase);
    Wnd* pDlg = hDlg ? WndFromHandleQuiet(hDlg) : NULL;
    if (!pDlg) {
        if (hFont)
            DeleteObject(hFont);
        return NULL;
    }
    BusyScope busy;
    DialogInfo* pInfo = DialogInfoOf(pDlg);
    pInfo->hFont = hFont;
    pInfo->fOwnFont = hFont != NULL;
    pInfo->cxBase = cxBase;
    pInfo->cyBase = cyBase;
    SetWindowLongPtrA(hDlg, DWLP_DLGPROC, (LONG_PTR)lpDialogFunc);
    if (hFont)
        SendMessageA(hDlg, WM_SETFONT, (WPARAM)hFont, FALSE);
    if (!CreateControls(hDlg, t, hInstance, hFont, cxBase, cyBase) || !InitDialog(hDlg, dwInitParam))
        return NULL;
    if (t.dwStyle & WS_VISIBLE)
        ShowWindow(hDlg, SW_SHOWNORMAL);
    return IsWindow(hDlg) ? hDlg : NULL;
}

HWND CreateFromTemplate(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam)
{
    HRSRC hrsrc = FindResourceA(hInstance, lpTemplateName, RT_DIALOG);
    if (!hrsrc)
        return NULL;
    const BYTE* pb = (const BYTE*)LockResource(LoadResource(hInstance, hrsrc));
    return CreateFromBytes(hInstance, pb, SizeofResource(hInstance, hrsrc), hWndParent, lpDialogFunc, dwInitParam);
}

}  // namespace

DialogInfo* DialogInfoOf(Wnd* pWnd)
{
    if (!pWnd->pDialog)
        pWnd->pDialog = new DialogInfo;
    return pWnd->pDialog;
}

bool IsDialogWindow(Wnd* pWnd)
{
    return pWnd && pWnd->pDialog;
}

void FreeDialogInfo(Wnd* pWnd)
{
    if (!pWnd->pDialog)
        return;
    if (pWnd->pDialog->fOwnFont && pWnd->pDialog->hFont)
        DeleteObject(pWnd->pDialog->hFont);
    delete pWnd->pDialog;
    pWnd->pDialog = nullptr;
}

bool IsTabStop(const Wnd* pWnd)
{
    return (pWnd->dwStyle & WS_VISIBLE) && !(pWnd->dwStyle & WS_DISABLED) && (pWnd->dwStyle & WS_TABSTOP);
}

void DlgSetFocus(HWND hDlg, HWND hwndCtl)
{
    if (SendMessageA(hwndCtl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageA(hwndCtl, EM_SETSEL, 0, -1);
    SetFocus(hwndCtl);
    if (Wnd* pDlg = WndFromHandleQuiet(hDlg))
        DialogInfoOf(pDlg)->hwndFocusSave = hwndCtl;
}

HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam)
{
    return CreateFromTemplate(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
}

HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent,
                                       DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    // A template in memory carries no size: it ends where its own counts and
    // terminators say, as the caller vouches.
    return CreateFromBytes(hInstance, (const BYTE*)lpTemplate, 0xFFFFFFFF, hWndParent, lpDialogFunc, dwInitParam);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                               LPARAM dwInitParam)
{
    HWND hDlg = CreateFromTemplate(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam);
    if (!hDlg)
        return -1;
    DialogInfo* pInfo = DialogInfoOf(WndFromHandleQuiet(hDlg));
    INT_PTR nResult = -1;
    // A dialog ended while it initialised never shows.
    if (pInfo->fEnded || RunModalLoop(hDlg)) {
        if (Wnd* pDlg = WndFromHandleQuiet(hDlg))
            nResult = DialogInfoOf(pDlg)->nResult;
    }
    if (IsWindow(hDlg))
        DestroyWindow(hDlg);
    return nResult;
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult)
{
    Wnd* pDlg = WndFromHandle(hDlg);
    if (!pDlg)
        return FALSE;
    DialogInfo* pInfo = DialogInfoOf(pDlg);
    pInfo->fEnded = true;
    pInfo->nResult = nResult;
    // Gone from the screen at once; the window itself goes when the loop
    // returns, which a message wakes if it is waiting.
    if (pDlg->pDisplay)
        ShowWindow(hDlg, SW_HIDE);
    if (pInfo->fInModalLoop)
        PostMessageA(hDlg, WM_NULL, 0, 0);
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void)
{
    // The system font's units at 96 DPI.
    return MAKELONG(8, 16);
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    Wnd* pDlg = WndFromHandle(hDlg);
    if (!pDlg)
        return FALSE;
    if (!IsDialogWindow(pDlg) || !lpRect) {
        SetLastError(ERROR_WINDOW_NOT_DIALOG);
        return FALSE;
    }
    const DialogInfo* p = pDlg->pDialog;
    lpRect->left = MulDiv(lpRect->left, p->cxBase, 4);
    lpRect->right = MulDiv(lpRect->right, p->cxBase, 4);
    lpRect->top = MulDiv(lpRect->top, p->cyBase, 8);
    lpRect->bottom = MulDiv(lpRect->bottom, p->cyBase, 8);
    return TRUE;
}

// Messages whose result is the dialog procedure's return value itself
// rather than DWLP_MSGRESULT.
static bool ReturnsDirectly(UINT msg)
{
    switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_QUERYDRAGICON:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return true;
    }
    return false;
}

static LRESULT OnDlgEraseBkgnd(HWND hDlg, HDC hdc)
{
    HBRUSH hbr = (HBRUSH)SendMessageA(hDlg, WM_CTLCOLORDLG, (WPARAM)hdc, (LPARAM)hDlg);
    if (!hbr)
        hbr = GetSysColorBrush(COLOR_3DFACE);
    RECT rc;
    GetClientRect(hDlg, &rc);
    FillRect(hdc, &rc, hbr);
    return 1;
}

// As if the Cancel button were clicked, unless it exists and is disabled.
static LRESULT OnDlgClose(HWND hDlg)
{
    HWND hCancel = GetDlgItem(hDlg, IDCANCEL);
    if (hCancel && !IsWindowEnabled(hCancel))
        MessageBeep(0);
    else
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)hCancel);
    return 0;
}

// The dialog passes the focus on to its saved control, else its first.
static LRESULT OnDlgSetFocus(HWND hDlg, Wnd* pDlg, const DialogInfo* pInfo)
{
    HWND hwnd = pInfo->hwndFocusSave;
    Wnd* pSaved = WndFromHandleQuiet(hwnd);
    if (!pSaved || !IsDescendant(pDlg, pSaved) || !IsWindowEnabled(hwnd))
        hwnd = GetNextDlgTabItem(hDlg, NULL, FALSE);
    if (hwnd && hwnd != hDlg)
        DlgSetFocus(hDlg, hwnd);
    return 0;
}

static LRESULT OnDlgNextDlgCtl(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = LOWORD(lParam) ? (HWND)wParam : GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
    if (hwnd)
        DlgSetFocus(hDlg, hwnd);
    return 0;
}

// The dialog procedure's answer, when it handled the message; false when the
// default handling is to follow (or the dialog is gone, *plResult then 0).
static bool CallDialogProc(HWND hDlg, Wnd* pDlg, UINT Msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult)
{
    *plResult = 0;
    DLGPROC lpfn =
        pDlg->extra.size() >= DWLP_DLGPROC + sizeof(LONG_PTR) ? (DLGPROC)GetWindowLongPtrA(hDlg, DWLP_DLGPROC) : NULL;
    if (!lpfn)
        return false;
    INT_PTR nResult = lpfn(hDlg, Msg, wParam, lParam);
    if (nResult) {
        if (ReturnsDirectly(Msg))
            *plResult = nResult;
        else if (IsWindow(hDlg))
            *plResult = GetWindowLongPtrA(hDlg, DWLP_MSGRESULT);
        return true;
    }
    return !IsWindow(hDlg);
}

LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* pDlg = WndFromHandle(hDlg);
    if (!pDlg)
        return 0;
    BusyScope busy;
    LRESULT lResult;
    if (CallDialogProc(hDlg, pDlg, Msg, wParam, lParam, &lResult))
        return lResult;
    DialogInfo* pInfo = DialogInfoOf(pDlg);
    switch (Msg) {
    case WM_ERASEBKGND:
        return OnDlgEraseBkgnd(hDlg, (HDC)wParam);
    case WM_CLOSE:
        return OnDlgClose(hDlg);
    case DM_GETDEFID:
        return pInfo->wDefId ? MAKELRESULT(pInfo->wDefId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        pInfo->wDefId = (WORD)wParam;
        return TRUE;
    case WM_SETFONT:
        pInfo->hFont = (HFONT)wParam;
        return 0;
    case WM_GETFONT:
        return (LRESULT)pInfo->hFont;
    case WM_SETFOCUS:
        return OnDlgSetFocus(hDlg, pDlg, pInfo);
    case WM_NEXTDLGCTL:
        return OnDlgNextDlgCtl(hDlg, wParam, lParam);
    case WM_INITDIALOG:
        return 0;
    }
    return DefWindowProcA(hDlg, Msg, wParam, lParam);
}
