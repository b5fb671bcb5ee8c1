// The dialog manager's keyboard interface: Tab and Shift+Tab, Enter,
// Escape and mnemonics, unless the control with the focus asks for them.
#include "dialog.h"

namespace {

// The character after a single '&' of the text ("&&" shows an '&').
char MnemonicOf(const std::string& str)
{
    for (size_t i = 0; i + 1 < str.size(); i++) {
        if (str[i] != '&')
            continue;
        if (str[i + 1] != '&')
            return str[i + 1];
        i++;
    }
    return 0;
}

char Fold(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? (char)(ch - 'a' + 'A') : ch;
}

// A command as a button click would send it, unless that button is disabled.
void SendCommand(HWND hDlg, int id)
{
    HWND hCtl = GetDlgItem(hDlg, id);
    if (hCtl && !IsWindowEnabled(hCtl)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)hCtl);
}

// The next control of the focus's group (WS_GROUP starts one), wrapping
// inside it; hidden and disabled ones are passed over, tab stops or not.
HWND NextGroupItem(HWND hDlg, HWND hwndFocus, bool fPrevious)
{
    Wnd* pDlg = WndFromHandleQuiet(hDlg);
    Wnd* pFocus = WndFromHandleQuiet(hwndFocus);
    while (pFocus && pFocus->pParent && pFocus->pParent != pDlg)
        pFocus = pFocus->pParent;
    if (!pDlg || !pFocus || pFocus->pParent != pDlg)
        return NULL;
    const std::vector<Wnd*>& items = pDlg->children;
    int n = (int)items.size(), i = 0;
    while (i < n && items[i] != pFocus)
        i++;
    int iFirst = i, iLast = i;
    while (iFirst > 0 && !(items[iFirst]->dwStyle & WS_GROUP))
        iFirst--;
    while (iLast + 1 < n && !(items[iLast + 1]->dwStyle & WS_GROUP))
        iLast++;
    int cGroup = iLast - iFirst + 1;
    for (int k = 1; k < cGroup; k++) {
        int j = iFirst + ((i - iFirst) + (fPrevious ? cGroup - k : k)) % cGroup;
        const Wnd* p = items[j];
        if ((p->dwStyle & WS_VISIBLE) && !(p->dwStyle & WS_DISABLED))
            return p->hwnd;
    }
    return NULL;
}

bool OnMnemonic(HWND hDlg, char ch)
{
    Wnd* pDlg = WndFromHandleQuiet(hDlg);
    if (!pDlg || !ch)
        return false;
    std::vector<Wnd*> items = pDlg->children;
    for (size_t i = 0; i < items.size(); i++) {
        Wnd* pItem = items[i];
        if (!(pItem->dwStyle & WS_VISIBLE) || (pItem->dwStyle & WS_DISABLED))
            continue;
        char szText[256];
        GetWindowTextA(pItem->hwnd, szText, sizeof(szText));
        if (Fold(MnemonicOf(szText)) != Fold(ch))
            continue;
        LRESULT code = SendMessageA(pItem->hwnd, WM_GETDLGCODE, 0, 0);
        if (code & DLGC_STATIC) {
            // A label's mnemonic leads to the next control that takes the focus.
            for (size_t j = i + 1; j < items.size(); j++)
                if (IsTabStop(items[j])) {
                    DlgSetFocus(hDlg, items[j]->hwnd);
                    break;
                }
        } else if (code & DLGC_BUTTON) {
            SendMessageA(pItem->hwnd, BM_CLICK, 0, 0);
        } else {
            DlgSetFocus(hDlg, pItem->hwnd);
        }
        return true;
    }
    return false;
}

}  // namespace

// Enter: the focused push button, else the default one, else IDOK.
static void OnDialogReturn(HWND hDlg, HWND hwndFocus, LRESULT code)
{
    int id = IDOK;
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        id = GetDlgCtrlID(hwndFocus);
    } else {
        LRESULT lDef = SendMessageA(hDlg, DM_GETDEFID, 0, 0);
        if (HIWORD(lDef) == DC_HASDEFID)
            id = LOWORD(lDef);
    }
    SendCommand(hDlg, id);
}

static void OnDialogArrow(HWND hDlg, HWND hwndFocus, WPARAM vk)
{
    HWND hNext = NextGroupItem(hDlg, hwndFocus, vk == VK_LEFT || vk == VK_UP);
    if (!hNext)
        return;
    DlgSetFocus(hDlg, hNext);
    // Arriving at a radio button chooses it.
    if (SendMessageA(hNext, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        SendMessageA(hNext, BM_CLICK, 0, 0);
}

// True when the dialog handled the key; false leaves it to the focused control.
static bool OnDialogKeyDown(HWND hDlg, HWND hwndFocus, LRESULT code, WPARAM vk)
{
    if (code & DLGC_WANTMESSAGE)
        return false;
    switch (vk) {
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return false;
        if (HWND hNext = GetNextDlgTabItem(hDlg, hwndFocus, GetKeyState(VK_SHIFT) < 0))
            DlgSetFocus(hDlg, hNext);
        return true;
    case VK_RETURN:
        OnDialogReturn(hDlg, hwndFocus, code);
        return true;
    case VK_ESCAPE:
        SendCommand(hDlg, IDCANCEL);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS)
            return false;
        OnDialogArrow(hDlg, hwndFocus, vk);
        return true;
    }
    return false;
}

static bool OnDialogChar(HWND hDlg, LRESULT code, WPARAM ch)
{
    // Keys the dialog handled leave no character behind.
    bool fWantsAll = (code & DLGC_WANTMESSAGE) != 0;
    if (!fWantsAll && (ch == '\t' || ch == '\r' || ch == 27))
        return true;
    return !(code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) && OnMnemonic(hDlg, (char)ch);
}

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg)
{
    Wnd* pDlg = WndFromHandleQuiet(hDlg);
    if (!pDlg || !lpMsg)
        return FALSE;
    Wnd* pTarget = WndFromHandleQuiet(lpMsg->hwnd);
    if (!IsDescendant(pDlg, pTarget))
        return FALSE;
    BusyScope busy;
    HWND hwndFocus = GetFocus();
    LRESULT code = hwndFocus ? SendMessageA(hwndFocus, WM_GETDLGCODE, lpMsg->wParam, (LPARAM)lpMsg) : 0;
    bool fHandled = false;
    switch (lpMsg->message) {
    case WM_KEYDOWN:
        fHandled = OnDialogKeyDown(hDlg, hwndFocus, code, lpMsg->wParam);
        break;
    case WM_CHAR:
        fHandled = OnDialogChar(hDlg, code, lpMsg->wParam);
        break;
    case WM_SYSCHAR:
        fHandled = OnMnemonic(hDlg, (char)lpMsg->wParam);
        break;
    }
    if (!fHandled) {
        TranslateMessage(lpMsg);
        DispatchMessageA(lpMsg);
    }
    return TRUE;
}
