// The "Button" class: check boxes, radio buttons and push buttons. A click
// is a press and a release inside the button, by mouse or Space; the
// automatic kinds change their state first and then tell the parent.
#include "controls.h"

namespace {

struct Button {
    UINT uCheck = BST_UNCHECKED;
    bool fPushed = false;  // held down by mouse or key
    bool fMouseDown = false;
    bool fFocus = false;
    HFONT hFont = NULL;
};

Button* ButtonOf(HWND hwnd)
{
    Wnd* p = WndFromHandleQuiet(hwnd);
    return p ? (Button*)p->pControl : nullptr;
}

UINT TypeOf(HWND hwnd)
{
    return (UINT)GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK;
}

bool IsCheckType(UINT type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void SetCheck(HWND hwnd, Button* pButton, UINT uCheck)
{
    UINT type = TypeOf(hwnd);
    if (!IsCheckType(type))
        return;
    bool f3State = type == BS_3STATE || type == BS_AUTO3STATE;
    if (uCheck == BST_INDETERMINATE && !f3State)
        uCheck = BST_CHECKED;
    if (uCheck > BST_INDETERMINATE)
        uCheck = BST_UNCHECKED;
    if (uCheck != pButton->uCheck) {
        pButton->uCheck = uCheck;
        InvalidateRect(hwnd, NULL, FALSE);
    }
}

// Checks an automatic radio button and clears the others of its group.
void SelectRadio(HWND hwnd)
{
    Wnd* pWnd = WndFromHandleQuiet(hwnd);
    if (!pWnd || !pWnd->pParent)
        return;
    std::vector<Wnd*>& siblings = pWnd->pParent->children;
    size_t i = 0;
    while (i < siblings.size() && siblings[i] != pWnd)
        i++;
    size_t iFirst = i;
    while (iFirst > 0 && !(siblings[iFirst]->dwStyle & WS_GROUP))
        iFirst--;
    for (size_t j = iFirst; j < siblings.size(); j++) {
        if (j > iFirst && (siblings[j]->dwStyle & WS_GROUP))
            break;
        HWND h = siblings[j]->hwnd;
        if (h != hwnd && siblings[j]->pClass == pWnd->pClass && TypeOf(h) == BS_AUTORADIOBUTTON)
            SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

void Click(HWND hwnd, Button* pButton)
{
    switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        SetCheck(hwnd, pButton, pButton->uCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        SetCheck(hwnd, pButton, (pButton->uCheck + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        SelectRadio(hwnd);
        break;
    }
    NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, Button* pButton, bool fPushed)
{
    if (pButton->fPushed != fPushed) {
        pButton->fPushed = fPushed;
        InvalidateRect(hwnd, NULL, FALSE);
    }
}

bool IsDisabled(HWND hwnd)
{
    return (GetWindowLongA(hwnd, GWL_STYLE) & WS_DISABLED) != 0;
}

void PaintPush(HWND hwnd, HDC hdc, const RECT& rc, Button* pButton, const std::string& strText)
{
    StyleFillRect(hdc, &rc, GetSysColor(COLOR_3DFACE));
    bool fDefault = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
    RECT rcFace = rc;
    if (fDefault) {
        HBRUSH hbr = GetSysColorBrush(COLOR_WINDOWFRAME);
        FrameRect(hdc, &rcFace, hbr);
        InflateRect(&rcFace, -1, -1);
    }
    if (pButton->fPushed) {
        HBRUSH hbr = GetSysColorBrush(COLOR_3DSHADOW);
        FrameRect(hdc, &rcFace, hbr);
    } else {
        StyleDrawRaisedEdge(hdc, &rcFace);
    }
    RECT rcText = rcFace;
    if (pButton->fPushed)
        OffsetRect(&rcText, 1, 1);
    HGDIOBJ hOld = pButton->hFont ? SelectObject(hdc, pButton->hFont) : NULL;
    int iMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF crOld = SetTextColor(hdc, GetSysColor(IsDisabled(hwnd) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextA(hdc, strText.c_str(), -1, &rcText, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetTextColor(hdc, crOld);
    SetBkMode(hdc, iMode);
    if (hOld)
        SelectObject(hdc, hOld);
    if (pButton->fFocus) {
        RECT rcFocus = rcFace;
        InflateRect(&rcFocus, -STYLE_EDGE - 1, -STYLE_EDGE - 1);
        DrawFocusRect(hdc, &rcFocus);
    }
}

void Paint(HWND hwnd, Button* pButton)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    UINT type = TypeOf(hwnd);
    bool fPush = !IsCheckType(type) && type != BS_GROUPBOX;
    // Check boxes and radio buttons ask for the colours of static text.
    HBRUSH hbr = SendControlColor(hwnd, hdc, fPush ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    if (hbr)
        FillRect(hdc, &rc, hbr);
    Wnd* pWnd = WndFromHandleQuiet(hwnd);
    std::string strText = pWnd ? pWnd->strText : std::string();
    if (fPush) {
        PaintPush(hwnd, hdc, rc, pButton, strText);
    } else {
        StyleCheckState state = {};
        state.fChecked = pButton->uCheck != BST_UNCHECKED;
        state.fEnabled = !IsDisabled(hwnd);
        state.fPressed = pButton->fPushed;
        state.fFocused = pButton->fFocus;
        state.pszText = strText.c_str();
        state.hFont = pButton->hFont;
        StyleDrawCheckBox(hdc, &rc, &state);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Button* pButton = ButtonOf(hwnd);
    if (msg == WM_NCCREATE)
        pButton = AttachControlState<Button>(hwnd);
    if (!pButton)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case BM_GETCHECK:
        return pButton->uCheck;
    case BM_SETCHECK:
        SetCheck(hwnd, pButton, (UINT)wParam);
        return 0;
    case BM_GETSTATE:
        return pButton->uCheck | (pButton->fPushed ? BST_PUSHED : 0) | (pButton->fFocus ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, pButton, wParam != 0);
        return 0;
    case BM_CLICK:
        // A disabled button takes no click.
        if (IsDisabled(hwnd))
            return 0;
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (IsDisabled(hwnd))
            return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        pButton->fMouseDown = true;
        SetPushed(hwnd, pButton, true);
        return 0;
    case WM_MOUSEMOVE:
        if (pButton->fMouseDown) {
            RECT rc;
            GetClientRect(hwnd, &rc);
            POINT pt = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
            SetPushed(hwnd, pButton, PtInRect(&rc, pt) != 0);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!pButton->fMouseDown)
            return 0;
        pButton->fMouseDown = false;
        RECT rc;
        GetClientRect(hwnd, &rc);
        POINT pt = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
        SetPushed(hwnd, pButton, false);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (PtInRect(&rc, pt))
            Click(hwnd, pButton);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (pButton->fMouseDown && (HWND)lParam != hwnd) {
            pButton->fMouseDown = false;
            SetPushed(hwnd, pButton, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !IsDisabled(hwnd) && !(lParam & (1 << 30)))
            SetPushed(hwnd, pButton, true);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && pButton->fPushed && !pButton->fMouseDown) {
            SetPushed(hwnd, pButton, false);
            Click(hwnd, pButton);
        }
        return 0;
    case WM_SETFOCUS:
        pButton->fFocus = true;
        InvalidateRect(hwnd, NULL, FALSE);
        return 0;
    case WM_KILLFOCUS:
        pButton->fFocus = false;
        if (!pButton->fMouseDown)
            SetPushed(hwnd, pButton, false);
        InvalidateRect(hwnd, NULL, FALSE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, NULL, FALSE);
        return 0;
    case WM_GETDLGCODE: {
        UINT type = TypeOf(hwnd);
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    }
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, NULL, TRUE);
        return r;
    }
    case WM_SETFONT:
        pButton->hFont = (HFONT)wParam;
        if (LOWORD(lParam))
            InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_GETFONT:
        return (LRESULT)pButton->hFont;
    case WM_PAINT:
        Paint(hwnd, pButton);
        return 0;
    case WM_ERASEBKGND:
        // WM_PAINT covers the whole client area.
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
