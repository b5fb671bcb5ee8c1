// The dropped list of a combo box: a child window of the box's parent, on top
// of its siblings, that holds the mouse capture while it shows. The box says
// what to draw; the list tells the box what the mouse did, in messages. Like
// a window that saves the pixels under it, the list puts back what it
// covered when it goes, so its parent need not paint again.
#include "controls.h"

namespace {

const char c_szClass[] = "ComboLBox";
const int c_idList = 1000;

struct DropList {
    HWND hCombo = NULL;
    DropListView view;
    RECT rc = {0, 0, 0, 0};   // in the parent's client area
    HBITMAP hbmUnder = NULL;  // what the list covers
    int cPaints = 0;
    bool fOwnUpdate = false;   // the box asked for the next paint
    bool fUnderStale = false;  // something under the list was drawn again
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

void FreeList(void* pv)
{
    DropList* p = (DropList*)pv;
    if (p->hbmUnder) {
        DeleteObject(p->hbmUnder);
        CountOwnGdiObject(-1);
    }
    delete p;
}

// Copies between the parent's pixels at the list's place and the saved ones.
void CopyUnder(HWND hParent, DropList* p, bool fSave)
{
    int cx = p->rc.right - p->rc.left, cy = p->rc.bottom - p->rc.top;
    HDC hdcParent = GetDC(hParent);
    if (!hdcParent)
        return;
    if (fSave && !p->hbmUnder) {
        p->hbmUnder = CreateCompatibleBitmap(hdcParent, cx, cy);
        if (p->hbmUnder)
            CountOwnGdiObject(+1);
    }
    HDC hdcMem = p->hbmUnder ? CreateCompatibleDC(hdcParent) : NULL;
    if (hdcMem) {
        HGDIOBJ hOld = SelectObject(hdcMem, p->hbmUnder);
        if (fSave)
            BitBlt(hdcMem, 0, 0, cx, cy, hdcParent, p->rc.left, p->rc.top, SRCCOPY);
        else
            BitBlt(hdcParent, p->rc.left, p->rc.top, cx, cy, hdcMem, 0, 0, SRCCOPY);
        SelectObject(hdcMem, hOld);
        DeleteDC(hdcMem);
    }
    ReleaseDC(hParent, hdcParent);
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
    // A paint the box did not ask for, after the first, means the parent
    // drew under the list.
    if (p->cPaints++ > 0 && !p->fOwnUpdate)
        p->fUnderStale = true;
    p->fOwnUpdate = false;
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

HWND CreateDropList(HWND hCombo, const RECT& rcInParent)
{
    HWND hParent = GetParent(hCombo);
    if (!hParent || !Register())
        return NULL;
    // Created hidden, to save what it will cover before it shows.
    HWND hList = CreateWindowExA(0, c_szClass, "", WS_CHILD | WS_CLIPSIBLINGS, rcInParent.left, rcInParent.top,
                                 rcInParent.right - rcInParent.left, rcInParent.bottom - rcInParent.top, hParent,
                                 (HMENU)(UINT_PTR)c_idList, (HINSTANCE)GetWindowLongPtrA(hCombo, GWLP_HINSTANCE), NULL);
    Wnd* pWnd = hList ? WndFromHandleQuiet(hList) : nullptr;
    if (!pWnd)
        return NULL;
    DropList* p = new DropList;
    p->hCombo = hCombo;
    p->rc = rcInParent;
    pWnd->pControl = p;
    pWnd->pfnFreeControl = FreeList;
    CopyUnder(hParent, p, true);
    SetWindowPos(hList, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return hList;
}

void SetDropListView(HWND hList, const DropListView& view)
{
    DropList* p = ListOf(hList);
    if (!p)
        return;
    p->view = view;
    p->fOwnUpdate = true;
    InvalidateRect(hList, NULL, FALSE);
}

void DestroyDropList(HWND hList)
{
    DropList* p = ListOf(hList);
    HWND hParent = GetParent(hList);
    if (!p || !hParent) {
        DestroyWindow(hList);
        return;
    }
    // No word to the box any more: it closed the list itself.
    p->hCombo = NULL;
    RECT rcUpdate;
    bool fParentClean = !GetUpdateRect(hParent, &rcUpdate, FALSE);
    bool fRestore = p->hbmUnder && !p->fUnderStale;
    if (fRestore)
        CopyUnder(hParent, p, false);
    RECT rc = p->rc;
    DestroyWindow(hList);
    // The parent shows again what it showed; the controls under the list
    // paint themselves anyway.
    if (fRestore && fParentClean)
        ValidateRect(hParent, &rc);
}
