// What the control classes share beyond internal.h: the parent's colours,
// the sunken frame of a client edge, the caret's place in painting, the
// clipboard's text, and the dropped list of a combo box.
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
// The frame around the client area: the 2-px sunken edge of
// WS_EX_CLIENTEDGE and of a bordered control in a dialog, or a 1-px line.
void DrawControlFrame(HWND hwnd);
// How far that frame reaches into the client area (a dialog's bordered
// control has only 1 px outside it for the 2-px edge).
int FrameInsetInClient(HWND hwnd);

// The caret is inverted pixels; a paint of its window overwrites them, so
// the window takes it off before and puts it back after.
void CaretBeforePaint(HWND hwnd);
void CaretAfterPaint(HWND hwnd);

// CF_TEXT through the clipboard API.
bool ReadClipboardText(HWND hwnd, std::string* pstr);
bool WriteClipboardText(HWND hwnd, const std::string& str);

// The dropped list of a combo box: a child of the box's parent that holds the
// mouse capture while it shows. It asks the box what to draw and tells it what
// the mouse did.
struct DropListView {
    std::vector<const char*> items;
    int iHot = -1;
    int iTop = 0;
    int cyItem = 0;
    HFONT hFont = NULL;
};
HWND CreateDropList(HWND hCombo, const RECT& rcInParent);
void DestroyDropList(HWND hList);
void InvalidateDropList(HWND hList);  // the box changed what the list shows
void ComboGetListView(HWND hCombo, DropListView* pView);
void ComboListHover(HWND hCombo, int i);   // the mouse is over item i
void ComboListChoose(HWND hCombo, int i);  // a click on item i
void ComboListClickOutside(HWND hCombo);   // on the box too: it only closes
void ComboListButtonUp(HWND hCombo);
void ComboListWheel(HWND hCombo, int cLines);
void ComboListCaptureLost(HWND hCombo);

#endif
