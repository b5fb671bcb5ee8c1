// The colours the controls take from their surroundings.
#include "controls.h"

HBRUSH SendControlColor(HWND hwnd, HDC hdc, UINT msg)
{
    HWND hParent = GetParent(hwnd);
    LRESULT r = hParent ? SendMessageA(hParent, msg, (WPARAM)hdc, (LPARAM)hwnd) : 0;
    // A parent that declines leaves the colours to the default procedure.
    if (!r)
        r = DefWindowProcA(hwnd, msg, (WPARAM)hdc, (LPARAM)hwnd);
    return (HBRUSH)r;
}
