// DrawTextA and DrawFocusRect: the style's routines with Win32's errors.
#include "internal.h"
#include "style/style.h"

// Both functions check their arguments, then leave the drawing to the style.
int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    // Null text passes only with a count of 0; a count of -1 fails.
    if (!hdc || !lprc || (!lpchText && cchText != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return StyleDrawText(hdc, lpchText, cchText, lprc, format);
}

BOOL WINAPI DrawFocusRect(HDC hDC, CONST RECT* lprc)
{
    if (!hDC || !lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // No result is checked, so TRUE only means valid arguments.
    StyleDrawFocusRect(hDC, lprc);
    return TRUE;
}
