// The dropped list of a combo box: a pop-up window of its own, owned by the
// box's dialog, that may reach past the dialog's edge and holds the mouse
// capture while it shows; it closes when the dialog moves. It never takes
// the focus, which stays with the box. The box says what to draw; the list
// tells the box what the mouse did, in messages. Nothing of the dialog lies
// under it, so opening and closing it leave the dialog nothing to paint.
#include "controls.h"

namespace {

const char c_szClass[] = "ComboLBox";

struct DropList {
    HWND hCombo = NULL;
    DropListView view;
};

DropList* ListOf(HWND hList)
{
    Wnd* p = WndFromHandleQuiet(hList);
    return p ? (DropList*)p->pControl : nullptr;
}

// Tells the box, while it still wants to hear.
void Report(HWND hList, DropListEvent ev, int iArg)
{
    DropList* p = ListOf(hList);
    if (p && p->hCombo)
        SendMessageA(p->hCombo, WM_DROPLISTEVENT, (WPARAM)ev, (LPARAM)iArg);
}

int ItemCount(const DropListView& view)
{
    return view.pItems ? (int)view.pItems->size() : 0;
}

RECT ItemsRect(HWND hList)
{
    RECT rc;
    GetClientRect(hList, &rc);
    InflateRect(&rc, -1, -1);  // inside the frame
    return rc;
}

// The item under a point of the list's client area; -1 off the items.
int ItemAt(HWND hList, POINT pt)
{
    RECT rc = ItemsRect(hList);
    DropList* p = ListOf(hList);
    if (!p || !PtInRect(&rc, pt) || p->view.cyItem <= 0)
        return -1;
    int i = p->view.iTop + (int)(pt.y - rc.top) / p->view.cyItem;
    return i < ItemCount(p->view) ? i : -1;
}

void Paint(HWND hList)
{
    DropList* p = ListOf(hList);
    if (!p)
        return;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hList, &ps);
    if (!hdc)
        return;
    SendControlColor(hList, hdc, WM_CTLCOLORLISTBOX);
    std::vector<const char*> items;
    for (int i = 0; i < ItemCount(p->view); i++)
        items.push_back((*p->view.pItems)[(size_t)i].c_str());
    StyleListState state = {};
    state.ppszItems = items.data();
    state.cItems = (int)items.size();
    state.iTop = p->view.iTop;
    state.iSelected = p->view.iHot;
    state.fFocusItem = FALSE;
    state.cyItem = p->view.cyItem;
    state.hFont = p->view.hFont;
    RECT rc;
    GetClientRect(hList, &rc);
    StyleDrawDropList(hdc, &rc, &state);
    EndPaint(hList, &ps);
}

void OnMouseMove(HWND hList, POINT pt)
{
    int i = ItemAt(hList, pt);
    if (i >= 0)
        Report(hList, DROPLIST_HOVER, i);
}

void OnButtonDown(HWND hList, POINT pt)
{
    RECT rc;
    GetClientRect(hList, &rc);
    if (!PtInRect(&rc, pt))
        Report(hList, DROPLIST_CANCEL, 0);
}

void OnLButtonUp(HWND hList, POINT pt)
{
    Report(hList, DROPLIST_BUTTONUP, 0);
    int i = ItemAt(hList, pt);
    if (i >= 0)
        Report(hList, DROPLIST_CHOOSE, i);
}

LRESULT CALLBACK DropListWndProc(HWND hList, UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT pt = {(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)};
    switch (msg) {
    case WM_PAINT:
        Paint(hList);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        OnMouseMove(hList, pt);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        OnButtonDown(hList, pt);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(hList, pt);
        return 0;
    case WM_MOUSEWHEEL:
        Report(hList, DROPLIST_WHEEL, -(SHORT)HIWORD(wParam) / WHEEL_DELTA);
        return 0;
    case WM_CAPTURECHANGED:
        if ((HWND)lParam != hList)
            Report(hList, DROPLIST_CANCEL, 0);
        return 0;
    }
    return DefWindowProcA(hList, msg, wParam, lParam);
}

bool Register()
{
    static bool s_fRegistered = false;
    if (s_fRegistered)
        return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DropListWndProc;
    wc.lpszClassName = c_szClass;
    s_fRegistered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return s_fRegistered;
}

}  // namespace

HWND CreateDropList(HWND hCombo, const RECT& rcScreen)
{
    if (!Register())
        return NULL;
    // The frame is the list's own 1-px line, drawn in its client area.
    HWND hList = CreateWindowExA(0, c_szClass, "", WS_POPUP, rcScreen.left, rcScreen.top,
                                 rcScreen.right - rcScreen.left, rcScreen.bottom - rcScreen.top, hCombo, NULL,
                                 (HINSTANCE)GetWindowLongPtrA(hCombo, GWLP_HINSTANCE), NULL);
    Wnd* pWnd = hList ? WndFromHandleQuiet(hList) : nullptr;
    if (!pWnd)
        return NULL;
    DropList* p = new DropList;
    p->hCombo = hCombo;
    pWnd->pControl = p;
    pWnd->pfnFreeControl = [](void* pv) { delete (DropList*)pv; };
    return hList;
}

void SetDropListView(HWND hList, const DropListView& view)
{
    DropList* p = ListOf(hList);
    if (!p)
        return;
    p->view = view;
    InvalidateRect(hList, NULL, FALSE);
    // Shown once it knows what to show, without taking the focus.
    if (!IsWindowVisible(hList))
        ShowWindow(hList, SW_SHOWNA);
}

// A list no longer lies under its box once the window it drops from has
// moved: it closes as a click outside closes it.
void CloseDropListsOf(Wnd* pTop)
{
    std::vector<HWND> lists;
    for (Wnd* p : TopLevelWindows())
        if (p->pOwner == pTop && p->pClass && p->pClass->lpfnWndProc == DropListWndProc)
            lists.push_back(p->hwnd);
    for (HWND hList : lists)
        Report(hList, DROPLIST_CANCEL, 0);
}

void DestroyDropList(HWND hList)
{
    // No word to the box any more: it closed the list itself.
    if (DropList* p = ListOf(hList))
        p->hCombo = NULL;
    DestroyWindow(hList);
}
