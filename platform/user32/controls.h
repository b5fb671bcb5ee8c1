// What the control classes share beyond internal.h: the parent's colours,
// the caret's place in painting, the clipboard's text, and the dropped list
// of a combo box.
#ifndef QV_USER32_CONTROLS_H
#define QV_USER32_CONTROLS_H

#include "internal.h"
#include "style/style.h"

#include <string>
#include <vector>

// Creates a control's state with its window object (at WM_NCCREATE); it is
// freed with the window. NULL for a window that is already gone.
template <class T>
T* AttachControlState(HWND hwnd)
{
    Wnd* pWnd = WndFromHandleQuiet(hwnd);
    if (!pWnd)
        return nullptr;
    T* p = new T;
    pWnd->pControl = p;
    pWnd->pfnFreeControl = [](void* pv) { delete (T*)pv; };
    return p;
}

// WM_CTLCOLOR* to the parent, as Windows sends it before a control paints;
// the parent's answer (DefWindowProc's by default) sets the DC's colours.
HBRUSH SendControlColor(HWND hwnd, HDC hdc, UINT msg);
// The caret is inverted pixels; a paint of its window overwrites them, so
// the window takes it off before and puts it back after.
void CaretBeforePaint(HWND hwnd);
void CaretAfterPaint(HWND hwnd);

// CF_TEXT through the clipboard API.
bool ReadClipboardText(HWND hwnd, std::string* pstr);
bool WriteClipboardText(HWND hwnd, const std::string& str);

// The dropped list of a combo box: a pop-up window owned by the box's
// top-level window, placed on the screen. The box makes it and tells it what
// to show; the list holds the mouse capture while it shows and reports what
// the mouse did to the box as WM_DROPLISTEVENT (wParam a DropListEvent,
// lParam its item or lines), so neither calls into the other's code.
struct DropListView {
    const std::vector<std::string>* pItems = nullptr;  // the box's, alive while the list is
    int iHot = -1;
    int iTop = 0;
    int cyItem = 0;
    HFONT hFont = NULL;
};
enum DropListEvent {
    DROPLIST_HOVER,     // the mouse is over item lParam
    DROPLIST_CHOOSE,    // a click released on item lParam
    DROPLIST_BUTTONUP,  // the button came up, anywhere
    DROPLIST_WHEEL,     // scroll by lParam lines
    DROPLIST_CANCEL     // a click outside the list (on the box too), the capture went, or the dialog moved
};
const UINT WM_DROPLISTEVENT = WM_USER + 0x0C00;
HWND CreateDropList(HWND hCombo, const RECT& rcScreen);      // hidden until it has a view
void SetDropListView(HWND hList, const DropListView& view);  // and shows it
void DestroyDropList(HWND hList);

#endif
