// System colours (the defaults of current Windows), their brushes, system
// metrics at 96 DPI, and the GDI object count of the process.
#include "internal.h"

#include <layer/gdi_surface.h>

namespace {

const COLORREF c_rgColors[] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_3DFACE
    RGB(160, 160, 160),  // COLOR_3DSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_3DHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};
const int c_cColors = (int)(sizeof(c_rgColors) / sizeof(c_rgColors[0]));

HBRUSH s_rghbr[c_cColors];
int s_cOwnGdiObjects = 0;

}  // namespace

void CountOwnGdiObject(int nDelta)
{
    s_cOwnGdiObjects += nDelta;
}

DWORD WINAPI GetSysColor(int nIndex)
{
    return nIndex >= 0 && nIndex < c_cColors ? c_rgColors[nIndex] : 0;
}

// The brushes belong to the system: made once, never to be deleted.
HBRUSH WINAPI GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= c_cColors)
        return NULL;
    if (!s_rghbr[nIndex]) {
        s_rghbr[nIndex] = CreateSolidBrush(c_rgColors[nIndex]);
        if (s_rghbr[nIndex])
            CountOwnGdiObject(+1);
    }
    return s_rghbr[nIndex];
}

int WINAPI GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
        return 1920;
    case SM_CYSCREEN:
        return 1080;
    case SM_CXVSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    }
    return 0;
}

DWORD WINAPI GetGuiResources(HANDLE hProcess, DWORD uiFlags)
{
    if (hProcess != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (uiFlags == GR_GDIOBJECTS) {
        DWORD c = LayerGdiObjectCount();
        return c > (DWORD)s_cOwnGdiObjects ? c - (DWORD)s_cOwnGdiObjects : 0;
    }
    if (uiFlags == GR_USEROBJECTS) {
        DWORD c = 0;
        std::vector<Wnd*> pending = TopLevelWindows();
        while (!pending.empty()) {
            Wnd* p = pending.back();
            pending.pop_back();
            c++;
            pending.insert(pending.end(), p->children.begin(), p->children.end());
        }
        return c;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}
