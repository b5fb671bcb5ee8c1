// System colours (the look's scheme), their brushes, system metrics (the
// screen's and the look's, at 96 DPI), and the GDI object count of the
// process.
#include "internal.h"
#include "style/style.h"

#include <layer/display.h>
#include <layer/gdi_surface.h>

namespace {

// One per colour of the scheme, made on demand and kept to the very end.
std::vector<HBRUSH>& s_rghbr = *new std::vector<HBRUSH>;
int s_cOwnGdiObjects = 0;

}  // namespace

void CountOwnGdiObject(int nDelta)
{
    s_cOwnGdiObjects += nDelta;
}

DWORD WINAPI GetSysColor(int nIndex)
{
    return StyleSchemeColor(nIndex);
}

// The brushes belong to the system: made once, never to be deleted.
HBRUSH WINAPI GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= StyleSchemeColorCount())
        return NULL;
    s_rghbr.resize((size_t)StyleSchemeColorCount());
    if (!s_rghbr[nIndex]) {
        s_rghbr[nIndex] = CreateSolidBrush(StyleSchemeColor(nIndex));
        if (s_rghbr[nIndex])
            CountOwnGdiObject(+1);
    }
    return s_rghbr[nIndex];
}

// The screen's size; the rest is the look's.
int WINAPI GetSystemMetrics(int nIndex)
{
    SIZE screen;
    switch (nIndex) {
    case SM_CXSCREEN:
        LayerDisplayScreenSize(&screen);
        return screen.cx;
    case SM_CYSCREEN:
        LayerDisplayScreenSize(&screen);
        return screen.cy;
    }
    return StyleSchemeMetric(nIndex);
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
