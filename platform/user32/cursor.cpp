// The system's pointer shapes and the one shown, which the display draws.
#include "internal.h"

#include <layer/display.h>

namespace {

// The shared system cursors are fixed handles, as Windows' are for the life of a session.
HCURSOR const c_hcurArrow = (HCURSOR)(ULONG_PTR)0x00010003;
HCURSOR const c_hcurIBeam = (HCURSOR)(ULONG_PTR)0x00010005;

HCURSOR s_hcurCurrent = c_hcurArrow;

}  // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (!hInstance && lpCursorName == IDC_ARROW)
        return c_hcurArrow;
    if (!hInstance && lpCursorName == IDC_IBEAM)
        return c_hcurIBeam;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return NULL;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor)
{
    HCURSOR hcurOld = s_hcurCurrent;
    s_hcurCurrent = hCursor;
    const LayerDisplayDriver* pDriver = LayerDisplayCurrent();
    // Told every time: a display opened since may show another shape.
    if (pDriver && hCursor)
        pDriver->setCursor(hCursor == c_hcurIBeam ? LAYER_CURSOR_IBEAM : LAYER_CURSOR_ARROW);
    return hcurOld;
}
