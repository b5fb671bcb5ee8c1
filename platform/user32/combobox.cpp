// The "ComboBox" class: a list of strings with a selection, shown in a
// field that is an edit child (id 1001) for CBS_DROPDOWN and CBS_SIMPLE and
// the selected item itself for CBS_DROPDOWNLIST. A user's change of the
// selection sends CBN_SELCHANGE and a user's typing in the field
// CBN_EDITUPDATE then CBN_EDITCHANGE; programmatic changes send neither.
// While the list is dropped, the mouse moves its highlight and a click makes
// the highlighted item the selection; keys change the selection at once.
// Cancelling the list (Escape, a click outside, the focus leaving, the
// dialog moving) sends CBN_SELENDCANCEL and keeps the selection as it
// stands: the parent has heard of every change already.
#include "controls.h"

#include <algorithm>

namespace {

const int c_idEdit = 1001;

struct Combo {
    std::vector<std::string> items;
    int iCur = CB_ERR;
    bool fDropped = false;
    bool fFocus = false;
    HWND hEdit = NULL;
    WNDPROC pfnEditProc = nullptr;
    HFONT hFont = NULL;
    int cyDropped = 0;         // the height asked for at creation, list included
    int cyItem = 0;            // the field's item
    int cyListItem = 0;        // an item of the list; 0: the font's height
    int cQuiet = 0;            // > 0 while the box itself writes into its field
    HWND hList = NULL;         // the dropped list
    int iHot = -1;             // the item highlighted in it
    int iTop = 0;              // the first item it shows
    bool fButtonDown = false;  // the drop-down button is held by the mouse
};

Combo* ComboOf(HWND hwnd)
{
    Wnd* p = WndFromHandleQuiet(hwnd);
    return p ? (Combo*)p->pControl : nullptr;
}

DWORD TypeOf(HWND hwnd)
{
    return (DWORD)GetWindowLongA(hwnd, GWL_STYLE) & 0x3;
}

char Fold(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? (char)(ch - 'a' + 'A') : ch;
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; i++) {
        unsigned char ca = (unsigned char)Fold(a[i]), cb = (unsigned char)Fold(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool HasPrefixNoCase(const std::string& str, const std::string& strPrefix)
{
    return str.size() >= strPrefix.size() && CompareNoCase(str.substr(0, strPrefix.size()), strPrefix) == 0;
}

// Searches after iStart (-1: from the top), wrapping once around the list.
int Find(const Combo* p, int iStart, const std::string& str, bool fExact)
{
    int n = (int)p->items.size();
    if (iStart < -1 || iStart >= n)
        iStart = -1;
    for (int k = 1; k <= n; k++) {
        int i = (iStart + k) % n;
        bool f = fExact ? CompareNoCase(p->items[(size_t)i], str) == 0 : HasPrefixNoCase(p->items[(size_t)i], str);
        if (f)
            return i;
    }
    return CB_ERR;
}

int MeasureItemHeight(HFONT hFont)
{
    int cy = 16;
    HDC hdc = GetDC(NULL);
    if (!hdc)
        return cy + 2;
    HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : NULL;
    TEXTMETRICA tm;
    if (GetTextMetricsA(hdc, &tm))
        cy = tm.tmHeight;
    if (hOld)
        SelectObject(hdc, hOld);
    ReleaseDC(NULL, hdc);
    return cy + 2;
}

int FieldHeight(const Combo* p)
{
    return p->cyItem + 6;
}

void LayOut(HWND hwnd, Combo* p)
{
    if (!p->hEdit)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    int cxButton = TypeOf(hwnd) == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
    int cx = std::max((int)rc.right - 6 - cxButton, 0);
    MoveWindow(p->hEdit, 3, 3, cx, p->cyItem, FALSE);
}

// The closed box is only as tall as its field; the list drops below it.
void FitHeight(HWND hwnd, Combo* p)
{
    if (TypeOf(hwnd) == CBS_SIMPLE)
        return;
    RECT rc;
    GetWindowRect(hwnd, &rc);
    SetWindowPos(hwnd, NULL, 0, 0, rc.right - rc.left, FieldHeight(p), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayOut(hwnd, p);
}

void SetFieldText(HWND hwnd, Combo* p, const char* psz)
{
    if (p->hEdit) {
        p->cQuiet++;
        SendMessageA(p->hEdit, WM_SETTEXT, 0, (LPARAM)psz);
        p->cQuiet--;
        if (GetFocus() == p->hEdit)
            SendMessageA(p->hEdit, EM_SETSEL, 0, -1);
    }
    InvalidateRect(hwnd, NULL, FALSE);
}

std::string FieldText(const Combo* p)
{
    int cch = (int)SendMessageA(p->hEdit, WM_GETTEXTLENGTH, 0, 0);
    std::string str((size_t)cch + 1, '\0');
    SendMessageA(p->hEdit, WM_GETTEXT, (WPARAM)cch + 1, (LPARAM)&str[0]);
    str.resize((size_t)cch);
    return str;
}

void Select(HWND hwnd, Combo* p, int i)
{
    p->iCur = i;
    SetFieldText(hwnd, p, i >= 0 ? p->items[(size_t)i].c_str() : "");
}

// A selection the user makes; the parent hears of it only when it changes.
void UserSelect(HWND hwnd, Combo* p, int i)
{
    if (i == p->iCur || i < 0 || i >= (int)p->items.size())
        return;
    Select(hwnd, p, i);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

int ListItemHeight(const Combo* p)
{
    return p->cyListItem > 0 ? p->cyListItem : std::max(p->cyItem - 2, 1);
}

// Items the dropped list shows at once: as many as the height the box was
// created with leaves below the field, fewer when the list is shorter.
int VisibleItems(const Combo* p)
{
    int cFit = std::max(1, (p->cyDropped - FieldHeight(p) - 2) / ListItemHeight(p));
    return std::max(1, std::min(cFit, (int)p->items.size()));
}

// On the screen below the box, past its dialog's edge if need be, as on
// Windows; above the box only when the screen has no room below but has
// above.
RECT ListRect(HWND hwnd, const Combo* p)
{
    RECT rcBox;
    GetWindowRect(hwnd, &rcBox);
    int cy = VisibleItems(p) * ListItemHeight(p) + 2;
    RECT rc = {rcBox.left, rcBox.bottom, rcBox.right, rcBox.bottom + cy};
    if (rc.bottom > GetSystemMetrics(SM_CYSCREEN) && rcBox.top - cy >= 0)
        OffsetRect(&rc, 0, rcBox.top - cy - rc.top);
    return rc;
}

// The list shows what the box tells it, and is told again at every change.
void UpdateList(const Combo* p)
{
    if (!p->hList)
        return;
    DropListView view;
    view.pItems = &p->items;
    view.iHot = p->iHot;
    view.iTop = p->iTop;
    view.cyItem = ListItemHeight(p);
    view.hFont = p->hFont;
    SetDropListView(p->hList, view);
}

void ScrollListTo(Combo* p, int i)
{
    int cVisible = VisibleItems(p);
    int iTop = p->iTop;
    if (i < iTop)
        iTop = i;
    else if (i >= iTop + cVisible)
        iTop = i - cVisible + 1;
    iTop = std::max(0, std::min(iTop, (int)p->items.size() - cVisible));
    if (iTop != p->iTop) {
        p->iTop = iTop;
        UpdateList(p);
    }
}

void ScrollList(Combo* p, int cLines)
{
    if (!p->fDropped)
        return;
    int iTop = std::max(0, std::min(p->iTop + cLines, (int)p->items.size() - VisibleItems(p)));
    if (iTop != p->iTop) {
        p->iTop = iTop;
        UpdateList(p);
    }
}

void SetHot(Combo* p, int i)
{
    if (i < 0 || i >= (int)p->items.size())
        return;
    if (i != p->iHot) {
        p->iHot = i;
        UpdateList(p);
    }
    ScrollListTo(p, i);
}

void SetButtonDown(HWND hwnd, Combo* p, bool fDown)
{
    if (p->fButtonDown != fDown) {
        p->fButtonDown = fDown;
        InvalidateRect(hwnd, NULL, FALSE);
    }
}

// A list dropped from text typed in the field opens on the first item the
// text begins, as CB_FINDSTRING finds it; the field shows that item at
// once and the parent hears of the change, so that what it shows agrees
// with the field. Text that begins no item stays as typed.
void MatchTypedText(HWND hwnd, Combo* p)
{
    if (!p->hEdit)
        return;
    std::string str = FieldText(p);
    int i = str.empty() ? CB_ERR : Find(p, -1, str, false);
    if (i == CB_ERR || (i == p->iCur && str == p->items[(size_t)i]))
        return;
    Select(hwnd, p, i);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

void SetDropped(HWND hwnd, Combo* p, bool fDropped)
{
    if (p->fDropped == fDropped || TypeOf(hwnd) == CBS_SIMPLE)
        return;
    if (fDropped) {
        NotifyParent(hwnd, CBN_DROPDOWN);
        if (p->fDropped || !IsWindow(hwnd))
            return;
        p->fDropped = true;
        MatchTypedText(hwnd, p);
        p->iHot = p->iCur;
        p->iTop = 0;
        ScrollListTo(p, std::max(p->iCur, 0));
        p->hList = CreateDropList(hwnd, ListRect(hwnd, p));
        UpdateList(p);
        if (p->hList)
            SetCapture(p->hList);
    } else {
        // Marked closed first: releasing the capture tells the list, which
        // would close the box again.
        p->fDropped = false;
        HWND hList = p->hList;
        p->hList = NULL;
        if (hList) {
            if (GetCapture() == hList)
                ReleaseCapture();
            DestroyDropList(hList);
        }
        SetButtonDown(hwnd, p, false);
        NotifyParent(hwnd, CBN_CLOSEUP);
    }
    InvalidateRect(hwnd, NULL, FALSE);
}

// Closing the list: with the highlighted item chosen, or without a change.
void CloseUp(HWND hwnd, Combo* p, bool fAccept)
{
    if (!p->fDropped)
        return;
    NotifyParent(hwnd, fAccept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    int iHot = p->iHot;
    SetDropped(hwnd, p, false);
    if (!fAccept)
        return;
    // Choosing the selected item again still replaces text typed over it.
    if (iHot == p->iCur && iHot >= 0 && p->hEdit && FieldText(p) != p->items[(size_t)iHot]) {
        Select(hwnd, p, iHot);
        NotifyParent(hwnd, CBN_SELCHANGE);
        return;
    }
    UserSelect(hwnd, p, iHot);
}

// A key moves the selection, in the open list as in the closed box.
void KeySelect(HWND hwnd, Combo* p, int i)
{
    if (p->fDropped)
        SetHot(p, i);
    UserSelect(hwnd, p, i);
}

int PageSize(const Combo* p)
{
    return std::max(1, (p->cyDropped - FieldHeight(p) - 2) / std::max(p->cyItem, 1));
}

// The item a navigation key moves to from item i of n; -1 for other keys.
int ItemAfterKey(const Combo* p, UINT vk, int i, int n)
{
    switch (vk) {
    case VK_DOWN:
        return i < 0 ? 0 : std::min(i + 1, n - 1);
    case VK_UP:
        return i < 0 ? 0 : std::max(i - 1, 0);
    case VK_HOME:
        return 0;
    case VK_END:
        return n - 1;
    case VK_NEXT:
        return i < 0 ? 0 : std::min(i + PageSize(p), n - 1);
    case VK_PRIOR:
        return i < 0 ? 0 : std::max(i - PageSize(p), 0);
    default:
        return -1;
    }
}

// True for the keys the box takes.
bool OnKeyDown(HWND hwnd, Combo* p, UINT vk, bool fAlt)
{
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_DISABLED)
        return true;
    if (vk == VK_F4 || (fAlt && (vk == VK_DOWN || vk == VK_UP))) {
        if (p->fDropped)
            CloseUp(hwnd, p, true);
        else
            SetDropped(hwnd, p, true);
        return true;
    }
    if (p->fDropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        CloseUp(hwnd, p, vk == VK_RETURN);
        return true;
    }
    int n = (int)p->items.size();
    int i = n > 0 ? ItemAfterKey(p, vk, p->fDropped ? p->iHot : p->iCur, n) : -1;
    if (i < 0)
        return false;
    KeySelect(hwnd, p, i);
    return true;
}

// The field of a CBS_DROPDOWN box: an edit whose arrow keys move the
// box's selection.
LRESULT CALLBACK FieldWndProc(HWND hEdit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hCombo = GetParent(hEdit);
    Combo* p = ComboOf(hCombo);
    if (!p || !p->pfnEditProc)
        return DefWindowProcA(hEdit, msg, wParam, lParam);
    WNDPROC pfnEdit = p->pfnEditProc;
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_F4 ||
            (p->fDropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)))
            return SendMessageA(hCombo, WM_KEYDOWN, wParam, lParam);
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN)
            return SendMessageA(hCombo, WM_SYSKEYDOWN, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
        return SendMessageA(hCombo, msg, wParam, lParam);
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcA(pfnEdit, hEdit, msg, wParam, lParam);
        return p->fDropped ? code | DLGC_WANTMESSAGE : code;
    }
    }
    return CallWindowProcA(pfnEdit, hEdit, msg, wParam, lParam);
}

void OnCreate(HWND hwnd, Combo* p, const CREATESTRUCTA* pcs)
{
    p->cyDropped = pcs ? pcs->cy : 0;
    p->cyItem = MeasureItemHeight(NULL);
    DWORD dwStyle = (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
    if ((dwStyle & 0x3) != CBS_DROPDOWNLIST) {
        DWORD dwEditStyle = WS_CHILD | WS_VISIBLE | ES_LEFT | (dwStyle & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0) |
                            (dwStyle & WS_DISABLED);
        p->hEdit = CreateWindowExA(
            0, "Edit", pcs && pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName) ? pcs->lpszName : "", dwEditStyle, 0, 0,
            0, 0, hwnd, (HMENU)(UINT_PTR)c_idEdit, (HINSTANCE)GetWindowLongPtrA(hwnd, GWLP_HINSTANCE), NULL);
        if (p->hEdit)
            p->pfnEditProc = (WNDPROC)SetWindowLongPtrA(p->hEdit, GWLP_WNDPROC, (LONG_PTR)FieldWndProc);
    }
    FitHeight(hwnd, p);
}

void OnEditNotify(HWND hwnd, Combo* p, UINT code)
{
    switch (code) {
    case EN_UPDATE:
        if (!p->cQuiet)
            NotifyParent(hwnd, CBN_EDITUPDATE);
        break;
    case EN_CHANGE:
        if (p->cQuiet)
            break;
        // An open list follows the typing to the first item it begins.
        if (p->fDropped) {
            std::string str = FieldText(p);
            int i = str.empty() ? CB_ERR : Find(p, -1, str, false);
            if (i != CB_ERR)
                SetHot(p, i);
        }
        NotifyParent(hwnd, CBN_EDITCHANGE);
        break;
    case EN_SETFOCUS:
        p->fFocus = true;
        NotifyParent(hwnd, CBN_SETFOCUS);
        break;
    case EN_KILLFOCUS:
        p->fFocus = false;
        CloseUp(hwnd, p, false);
        // The field gives up its selection, and shows its text from the start.
        if (IsWindow(p->hEdit))
            SendMessageA(p->hEdit, EM_SETSEL, 0, 0);
        NotifyParent(hwnd, CBN_KILLFOCUS);
        break;
    }
}

void OnPaint(HWND hwnd, Combo* p)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    bool fEnabled = !(GetWindowLongA(hwnd, GWL_STYLE) & WS_DISABLED);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The field of a drop-down list is a list's item; a disabled one is static.
    HBRUSH hbr = SendControlColor(hwnd, hdc, fEnabled ? WM_CTLCOLORLISTBOX : WM_CTLCOLORSTATIC);
    if (hbr)
        FillRect(hdc, &rc, hbr);
    StyleComboState state = {};
    state.fEnabled = fEnabled;
    state.fFocused = p->fFocus && !p->hEdit;
    state.fButtonPressed = p->fButtonDown;
    state.fDropDownList = TypeOf(hwnd) == CBS_DROPDOWNLIST;
    state.pszText = p->iCur >= 0 && p->iCur < (int)p->items.size() ? p->items[(size_t)p->iCur].c_str() : NULL;
    state.hFont = p->hFont;
    StyleDrawCombo(hdc, &rc, &state);
    EndPaint(hwnd, &ps);
}

LRESULT TextOfItem(const Combo* p, WPARAM i, LPARAM lParam, bool fLengthOnly)
{
    if ((int)i < 0 || (int)i >= (int)p->items.size())
        return CB_ERR;
    const std::string& str = p->items[i];
    if (fLengthOnly)
        return (LRESULT)str.size();
    if (!lParam)
        return CB_ERR;
    memcpy((char*)lParam, str.c_str(), str.size() + 1);
    return (LRESULT)str.size();
}

LRESULT Insert(HWND hwnd, Combo* p, int i, LPARAM lParam, bool fAdd)
{
    std::string str = lParam ? (const char*)lParam : "";
    int n = (int)p->items.size();
    if (fAdd) {
        i = n;
        if (GetWindowLongA(hwnd, GWL_STYLE) & CBS_SORT) {
            i = 0;
            while (i < n && CompareNoCase(p->items[(size_t)i], str) <= 0)
                i++;
        }
    } else if (i == -1) {
        i = n;
    } else if (i < 0 || i > n) {
        return CB_ERR;
    }
    p->items.insert(p->items.begin() + i, str);
    if (p->iCur >= i)
        p->iCur++;
    UpdateList(p);
    return i;
}

bool IsDisabled(HWND hwnd)
{
    return (GetWindowLongA(hwnd, GWL_STYLE) & WS_DISABLED) != 0;
}

LRESULT OnDeleteString(HWND hwnd, Combo* p, int i)
{
    if (i < 0 || i >= (int)p->items.size())
        return CB_ERR;
    p->items.erase(p->items.begin() + i);
    if (p->iCur == i)
        p->iCur = CB_ERR;
    else if (p->iCur > i)
        p->iCur--;
    InvalidateRect(hwnd, NULL, FALSE);
    UpdateList(p);
    return (LRESULT)p->items.size();
}

LRESULT OnSetCurSel(HWND hwnd, Combo* p, int i)
{
    if (i < 0 || i >= (int)p->items.size()) {
        Select(hwnd, p, CB_ERR);
        return CB_ERR;
    }
    Select(hwnd, p, i);
    return i;
}

LRESULT OnSelectString(HWND hwnd, Combo* p, int iStart, const char* psz)
{
    int i = Find(p, iStart, psz ? psz : "", false);
    if (i != CB_ERR)
        Select(hwnd, p, i);
    return i;
}

LRESULT OnSetEditSel(Combo* p, LPARAM lParam)
{
    if (!p->hEdit)
        return CB_ERR;
    SendMessageA(p->hEdit, EM_SETSEL, (WPARAM)(INT_PTR)(SHORT)LOWORD(lParam), (LPARAM)(SHORT)HIWORD(lParam));
    return TRUE;
}

LRESULT OnLimitText(Combo* p, WPARAM cchMax)
{
    if (!p->hEdit)
        return CB_ERR;
    SendMessageA(p->hEdit, EM_LIMITTEXT, cchMax, 0);
    return TRUE;
}

LRESULT OnGetDroppedControlRect(HWND hwnd, const Combo* p, RECT* prc)
{
    if (!prc)
        return CB_ERR;
    GetWindowRect(hwnd, prc);
    prc->bottom = prc->top + std::max(p->cyDropped, FieldHeight(p));
    return CB_OKAY;
}

// -1 names the field, anything else the list's items.
LRESULT OnSetItemHeight(HWND hwnd, Combo* p, int iWhich, int cy)
{
    if (cy <= 0 || cy > 255)
        return CB_ERR;
    if (iWhich == -1) {
        p->cyItem = cy;
        FitHeight(hwnd, p);
    } else {
        p->cyListItem = cy;
    }
    return CB_OKAY;
}

// The CB_ messages: the list of strings, the selection, the field and the
// dropped state.
LRESULT OnComboMessage(HWND hwnd, Combo* p, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CB_ADDSTRING:
        return Insert(hwnd, p, 0, lParam, true);
    case CB_INSERTSTRING:
        return Insert(hwnd, p, (int)wParam, lParam, false);
    case CB_DELETESTRING:
        return OnDeleteString(hwnd, p, (int)wParam);
    case CB_RESETCONTENT:
        p->items.clear();
        Select(hwnd, p, CB_ERR);
        UpdateList(p);
        return CB_OKAY;
    case CB_GETCOUNT:
        return (LRESULT)p->items.size();
    case CB_GETLBTEXT:
        return TextOfItem(p, wParam, lParam, false);
    case CB_GETLBTEXTLEN:
        return TextOfItem(p, wParam, lParam, true);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return Find(p, (int)wParam, lParam ? (const char*)lParam : "", msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING:
        return OnSelectString(hwnd, p, (int)wParam, (const char*)lParam);
    case CB_SETCURSEL:
        return OnSetCurSel(hwnd, p, (int)wParam);
    case CB_GETCURSEL:
        return p->iCur;
    case CB_GETEDITSEL:
        return p->hEdit ? SendMessageA(p->hEdit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        return OnSetEditSel(p, lParam);
    case CB_LIMITTEXT:
        return OnLimitText(p, wParam);
    case CB_SHOWDROPDOWN:
        SetDropped(hwnd, p, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return p->fDropped;
    case CB_GETDROPPEDCONTROLRECT:
        return OnGetDroppedControlRect(hwnd, p, (RECT*)lParam);
    case CB_GETITEMHEIGHT:
        return (int)wParam == -1 ? p->cyItem : ListItemHeight(p);
    case CB_SETITEMHEIGHT:
        return OnSetItemHeight(hwnd, p, (int)wParam, (int)lParam);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT OnSetText(HWND hwnd, Combo* p, const char* psz)
{
    if (!p->hEdit)
        return CB_ERR;
    SetFieldText(hwnd, p, psz);
    return TRUE;
}

LRESULT OnGetText(const Combo* p, WPARAM cchMax, LPARAM lParam)
{
    if (p->hEdit)
        return SendMessageA(p->hEdit, WM_GETTEXT, cchMax, lParam);
    return CopyTextOut(p->iCur >= 0 ? p->items[(size_t)p->iCur] : std::string(), cchMax, lParam);
}

LRESULT OnGetTextLength(const Combo* p)
{
    if (p->hEdit)
        return SendMessageA(p->hEdit, WM_GETTEXTLENGTH, 0, 0);
    return p->iCur >= 0 ? (LRESULT)p->items[(size_t)p->iCur].size() : 0;
}

// A notch scrolls an open list by a line, or moves a closed box's selection
// by one item, up towards the first.
void OnMouseWheel(HWND hwnd, Combo* p, int cNotches)
{
    if (p->fDropped) {
        ScrollList(p, -cNotches);
        return;
    }
    if (IsDisabled(hwnd))
        return;
    for (int k = 0; k < std::abs(cNotches) && IsWindow(hwnd); k++)
        OnKeyDown(hwnd, p, cNotches > 0 ? VK_UP : VK_DOWN, false);
}

// Typing into a drop-down list selects the next item starting with that
// letter; the field of the other kinds takes it as text.
LRESULT OnChar(HWND hwnd, Combo* p, WPARAM ch, LPARAM lParam)
{
    if (p->hEdit)
        return SendMessageA(p->hEdit, WM_CHAR, ch, lParam);
    if (TypeOf(hwnd) != CBS_DROPDOWNLIST || ch <= ' ' || IsDisabled(hwnd))
        return 0;
    int i = Find(p, p->fDropped ? p->iHot : p->iCur, std::string(1, (char)ch), false);
    if (i != CB_ERR)
        KeySelect(hwnd, p, i);
    return 0;
}

void OnLButtonDown(HWND hwnd, Combo* p)
{
    if (IsDisabled(hwnd))
        return;
    SetFocus(hwnd);
    if (p->fDropped) {
        CloseUp(hwnd, p, false);
    } else if (IsWindow(hwnd)) {
        // Held until the list, which takes the mouse, sees the release.
        SetButtonDown(hwnd, p, true);
        SetDropped(hwnd, p, true);
    }
}

// The field asks the box; the box's parent answers, about the field.
LRESULT OnCtlColor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (LRESULT r = SendMessageA(GetParent(hwnd), msg, wParam, lParam))
        return r;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void OnDestroy(Combo* p)
{
    HWND hList = p->hList;
    p->hList = NULL;
    p->fDropped = false;
    if (hList)
        DestroyDropList(hList);
}

void OnSetFocus(HWND hwnd, Combo* p)
{
    if (p->hEdit) {
        SendMessageA(p->hEdit, EM_SETSEL, 0, -1);
        SetFocus(p->hEdit);
        return;
    }
    p->fFocus = true;
    InvalidateRect(hwnd, NULL, FALSE);
    NotifyParent(hwnd, CBN_SETFOCUS);
}

void OnKillFocus(HWND hwnd, Combo* p)
{
    if (p->hEdit)
        return;
    p->fFocus = false;
    CloseUp(hwnd, p, false);
    InvalidateRect(hwnd, NULL, FALSE);
    NotifyParent(hwnd, CBN_KILLFOCUS);
}

void OnEnable(HWND hwnd, Combo* p, BOOL fEnable)
{
    if (p->hEdit)
        EnableWindow(p->hEdit, fEnable);
    if (!fEnable)
        SetDropped(hwnd, p, false);
    InvalidateRect(hwnd, NULL, TRUE);
}

void OnSetFont(HWND hwnd, Combo* p, HFONT hFont, BOOL fRedraw)
{
    p->hFont = hFont;
    p->cyItem = MeasureItemHeight(p->hFont);
    if (p->hEdit)
        SendMessageA(p->hEdit, WM_SETFONT, (WPARAM)hFont, fRedraw);
    FitHeight(hwnd, p);
    if (fRedraw)
        InvalidateRect(hwnd, NULL, TRUE);
}

// What the dropped list reports of the mouse.
void OnListEvent(HWND hwnd, Combo* p, DropListEvent ev, int iArg)
{
    switch (ev) {
    case DROPLIST_HOVER:
        SetHot(p, iArg);
        break;
    case DROPLIST_CHOOSE:
        if (!p->fDropped)
            break;
        SetHot(p, iArg);
        CloseUp(hwnd, p, true);
        break;
    case DROPLIST_BUTTONUP:
        SetButtonDown(hwnd, p, false);
        break;
    case DROPLIST_WHEEL:
        ScrollList(p, iArg);
        break;
    case DROPLIST_CANCEL:
        CloseUp(hwnd, p, false);
        break;
    }
}

// The keyboard and the mouse, on the box and on its list.
LRESULT OnInputMessage(HWND hwnd, Combo* p, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_KEYDOWN:
        OnKeyDown(hwnd, p, (UINT)wParam, false);
        return 0;
    case WM_SYSKEYDOWN:
        if (OnKeyDown(hwnd, p, (UINT)wParam, true))
            return 0;
        break;
    case WM_MOUSEWHEEL:
        OnMouseWheel(hwnd, p, (SHORT)HIWORD(wParam) / WHEEL_DELTA);
        return 0;
    case WM_CHAR:
        return OnChar(hwnd, p, wParam, lParam);
    case WM_LBUTTONDOWN:
        OnLButtonDown(hwnd, p);
        return 0;
    case WM_DROPLISTEVENT:
        OnListEvent(hwnd, p, (DropListEvent)wParam, (int)lParam);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The other messages of the window: creation, text, focus, painting, font.
LRESULT OnWindowMessage(HWND hwnd, Combo* p, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        OnCreate(hwnd, p, (const CREATESTRUCTA*)lParam);
        return 0;
    case WM_SIZE:
        LayOut(hwnd, p);
        return 0;
    case WM_COMMAND:
        if ((HWND)lParam == p->hEdit && p->hEdit)
            OnEditNotify(hwnd, p, HIWORD(wParam));
        return 0;
    case WM_SETTEXT:
        return OnSetText(hwnd, p, (const char*)lParam);
    case WM_GETTEXT:
        return OnGetText(p, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return OnGetTextLength(p);
    case WM_PAINT:
        OnPaint(hwnd, p);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers the whole client area
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
        return OnCtlColor(hwnd, msg, wParam, lParam);
    case WM_DESTROY:
        OnDestroy(p);
        return 0;
    case WM_SETFOCUS:
        OnSetFocus(hwnd, p);
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(hwnd, p);
        return 0;
    case WM_ENABLE:
        OnEnable(hwnd, p, (BOOL)wParam);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (p->fDropped ? DLGC_WANTMESSAGE : 0);
    case WM_SETFONT:
        OnSetFont(hwnd, p, (HFONT)wParam, LOWORD(lParam));
        return 0;
    case WM_GETFONT:
        return (LRESULT)p->hFont;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK ComboBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        return AttachControlState<Combo>(hwnd) != nullptr;
    Combo* p = ComboOf(hwnd);
    if (!p)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case WM_DROPLISTEVENT:
        return OnInputMessage(hwnd, p, msg, wParam, lParam);
    }
    if (msg >= CB_GETEDITSEL && msg <= CB_FINDSTRINGEXACT)
        return OnComboMessage(hwnd, p, msg, wParam, lParam);
    return OnWindowMessage(hwnd, p, msg, wParam, lParam);
}
