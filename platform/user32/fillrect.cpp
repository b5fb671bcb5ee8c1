// Filling and framing rectangles with a brush, through GDI. A brush value
// of a system colour index plus one stands for that colour's brush.
#include "internal.h"

static HBRUSH ResolveBrush(HBRUSH hbr)
{
    ULONG_PTR u = (ULONG_PTR)hbr;
    if (u > 0 && u <= 31)
        return GetSysColorBrush((int)u - 1);
    return hbr;
}

static BOOL PatRect(HDC hDC, int x, int y, int cx, int cy, HBRUSH hbr)
{
    HGDIOBJ hOld = SelectObject(hDC, hbr);
    if (!hOld)
        return FALSE;
    BOOL f = PatBlt(hDC, x, y, cx, cy, PATCOPY);
    SelectObject(hDC, hOld);
    return f;
}

int WINAPI FillRect(HDC hDC, CONST RECT* lprc, HBRUSH hbr)
{
    hbr = ResolveBrush(hbr);
    if (!lprc || !hbr)
        return FALSE;
    return PatRect(hDC, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top, hbr);
}

int WINAPI FrameRect(HDC hDC, CONST RECT* lprc, HBRUSH hbr)
{
    hbr = ResolveBrush(hbr);
    if (!lprc || !hbr)
        return FALSE;
    if (IsRectEmpty(lprc))
        return TRUE;
    int cx = lprc->right - lprc->left, cy = lprc->bottom - lprc->top;
    return PatRect(hDC, lprc->left, lprc->top, cx, 1, hbr) && PatRect(hDC, lprc->left, lprc->bottom - 1, cx, 1, hbr) &&
           PatRect(hDC, lprc->left, lprc->top, 1, cy, hbr) && PatRect(hDC, lprc->right - 1, lprc->top, 1, cy, hbr);
}
