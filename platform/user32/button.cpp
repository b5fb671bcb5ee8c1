// The "Button" class: check boxes, radio buttons and push buttons. A click
// is a press and a release inside the button, by mouse or Space; the
// automatic kinds change their state first and then tell the parent.
#include "controls.h"

namespace {

// Handles a button's messages: ButtonWndProc attaches a Button to the window at WM_NCCREATE, and
// later messages find it through ButtonOf. The input handlers change the state through SetPushed
// and SetCheck, which invalidate the window only on a change, and OnPaint draws from that state. A
// mouse click runs from OnLButtonDown, which takes the capture, through OnLButtonUp to Click;
// losing the capture in between drops the press. Style and text are not kept here but read from
// the window when needed.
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

// Brings the value into the range the type can hold and ignores types without a check mark. The
// parent is not told, so BM_SETCHECK is silent; Click sends the notice itself.
void SetCheck(HWND hwnd, Button* pButton, UINT uCheck)
{
    UINT type = TypeOf(hwnd);
    if (!IsCheckType(type))
        return;
    bool f3State = type == BS_3STATE || type == BS_AUTO3STATE;
    // A two-state button given BST_INDETERMINATE (2) becomes BST_CHECKED (1); a three-state one
    // keeps 2.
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
    // Walks back to the start of the group: the nearest control with WS_GROUP, this button
    // included, or else the first child.
    size_t iFirst = i;
    while (iFirst > 0 && !(siblings[iFirst]->dwStyle & WS_GROUP))
        iFirst--;
    // With children A (WS_GROUP), B, C and D (WS_GROUP) and a click on B, the walk back stops at
    // A, and this loop visits A, B and C and leaves at D. Without the j > iFirst test, A's own
    // WS_GROUP would end it at once.
    for (size_t j = iFirst; j < siblings.size(); j++) {
        if (j > iFirst && (siblings[j]->dwStyle & WS_GROUP))
            break;
        HWND h = siblings[j]->hwnd;
        if (h != hwnd && siblings[j]->pClass == pWnd->pClass && TypeOf(h) == BS_AUTORADIOBUTTON)
            SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    // BM_SETCHECK changes just the button it is sent to, so these messages do not start another
    // SelectRadio.
    SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
}

// The state changes before BN_CLICKED goes out, so a parent that sends BM_GETCHECK from its
// handler reads the new value. BS_CHECKBOX, BS_3STATE and BS_RADIOBUTTON have no case here: their
// change is left to the parent.
void Click(HWND hwnd, Button* pButton)
{
    switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        SetCheck(hwnd, pButton, pButton->uCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Cycles through unchecked (0), checked (1), indeterminate (2) and back to 0.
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
    // The default button's frame takes one pixel on each side; edge, text and focus rectangle are
    // then placed from the smaller rcFace.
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
    // Without a font of its own the button draws with the one already in the DC, and hOld stays
    // NULL so that nothing is put back.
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

LRESULT OnPaint(HWND hwnd, Button* pButton)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return 0;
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
    return 0;
}

bool InClient(HWND hwnd, LPARAM lParam)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The coordinates are signed: under the capture the mouse can be left of or above the window,
    // and 0xFFFB must read as -5, not 65531.
    POINT pt = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    return PtInRect(&rc, pt) != 0;
}

LRESULT OnGetState(const Button* pButton)
{
    // A checked, pushed and focused button gives 1 | 4 | 8 = 13.
    return pButton->uCheck | (pButton->fPushed ? BST_PUSHED : 0) | (pButton->fFocus ? BST_FOCUS : 0);
}

// A disabled button takes no click.
LRESULT OnClick(HWND hwnd)
{
    if (IsDisabled(hwnd))
        return 0;
    // Going through the mouse messages makes BM_CLICK take the focus and notify the parent as a
    // real click does. Position 0 is the client area's top left corner, which InClient accepts
    // unless the area is empty.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd, Button* pButton)
{
    if (IsDisabled(hwnd))
        return 0;
    SetFocus(hwnd);
    // The capture brings the moves and the release here even when the mouse has left the button.
    SetCapture(hwnd);
    pButton->fMouseDown = true;
    SetPushed(hwnd, pButton, true);
    return 0;
}

// The button shows pushed while the mouse holding it is over it.
LRESULT OnMouseMove(HWND hwnd, Button* pButton, LPARAM lParam)
{
    if (pButton->fMouseDown)
        SetPushed(hwnd, pButton, InClient(hwnd, lParam));
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd, Button* pButton, LPARAM lParam)
{
    if (!pButton->fMouseDown)
        return 0;
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise find a press still
    // under way.
    pButton->fMouseDown = false;
    SetPushed(hwnd, pButton, false);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (InClient(hwnd, lParam))
        Click(hwnd, pButton);
    return 0;
}

LRESULT OnCaptureChanged(HWND hwnd, Button* pButton, HWND hwndNew)
{
    // Another window took the mouse: the press ends without a click, because a later release finds
    // fMouseDown false.
    if (pButton->fMouseDown && hwndNew != hwnd) {
        pButton->fMouseDown = false;
        SetPushed(hwnd, pButton, false);
    }
    return 0;
}

// Space presses the button (not again while the key repeats) and its
// release clicks it.
LRESULT OnKeyDown(HWND hwnd, Button* pButton, WPARAM vk, LPARAM lParam)
{
    if (vk == VK_SPACE && !IsDisabled(hwnd) && !(lParam & (1 << 30)))
        SetPushed(hwnd, pButton, true);
    return 0;
}

LRESULT OnKeyUp(HWND hwnd, Button* pButton, WPARAM vk)
{
    // Space released without a press begun here finds fPushed false and does nothing. While the
    // mouse holds the button, the release of the key is ignored too.
    if (vk == VK_SPACE && pButton->fPushed && !pButton->fMouseDown) {
        SetPushed(hwnd, pButton, false);
        Click(hwnd, pButton);
    }
    return 0;
}

LRESULT OnSetFocus(HWND hwnd, Button* pButton)
{
    pButton->fFocus = true;
    InvalidateRect(hwnd, NULL, FALSE);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, Button* pButton)
{
    pButton->fFocus = false;
    // A press by Space ends here, since the key's release will go to the window that has the focus
    // then. A press by mouse goes on under the capture.
    if (!pButton->fMouseDown)
        SetPushed(hwnd, pButton, false);
    InvalidateRect(hwnd, NULL, FALSE);
    return 0;
}

LRESULT OnGetDlgCode(HWND hwnd)
{
    UINT type = TypeOf(hwnd);
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (type == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    return DLGC_BUTTON;
}

LRESULT OnSetText(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
    InvalidateRect(hwnd, NULL, TRUE);
    return r;
}

LRESULT OnSetFont(HWND hwnd, Button* pButton, HFONT hFont, BOOL fRedraw)
{
    // Only the handle is kept and the button does not delete it, so the font must last as long as
    // the button draws with it.
    pButton->hFont = hFont;
    if (fRedraw)
        InvalidateRect(hwnd, NULL, TRUE);
    return 0;
}

}  // namespace

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE has no case below, so after attaching the state it still reaches DefWindowProcA,
    // whose answer lets the creation go on.
    Button* pButton = msg == WM_NCCREATE ? AttachControlState<Button>(hwnd) : ButtonOf(hwnd);
    if (!pButton)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case BM_GETCHECK:
        return pButton->uCheck;
    case BM_SETCHECK:
        SetCheck(hwnd, pButton, (UINT)wParam);
        return 0;
    case BM_GETSTATE:
        return OnGetState(pButton);
    case BM_SETSTATE:
        SetPushed(hwnd, pButton, wParam != 0);
        return 0;
    case BM_CLICK:
        return OnClick(hwnd);
    case WM_LBUTTONDOWN:
    // A double-click message counts as a new press, so its release clicks again.
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(hwnd, pButton);
    case WM_MOUSEMOVE:
        return OnMouseMove(hwnd, pButton, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(hwnd, pButton, lParam);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(hwnd, pButton, (HWND)lParam);
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, pButton, wParam, lParam);
    case WM_KEYUP:
        return OnKeyUp(hwnd, pButton, wParam);
    case WM_SETFOCUS:
        return OnSetFocus(hwnd, pButton);
    case WM_KILLFOCUS:
        return OnKillFocus(hwnd, pButton);
    case WM_ENABLE:
        InvalidateRect(hwnd, NULL, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return OnGetDlgCode(hwnd);
    case WM_SETTEXT:
        return OnSetText(hwnd, wParam, lParam);
    case WM_SETFONT:
        return OnSetFont(hwnd, pButton, (HFONT)wParam, LOWORD(lParam));
    case WM_GETFONT:
        return (LRESULT)pButton->hFont;
    case WM_PAINT:
        return OnPaint(hwnd, pButton);
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers the whole client area
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
