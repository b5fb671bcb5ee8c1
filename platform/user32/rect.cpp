// The rectangle helpers. Empty means no area: right <= left or bottom <= top.
#include <windows.h>

#include <algorithm>

// Sets, tests and combines RECT structures in place, with no state beyond the caller's memory. The
// functions that write a rectangle refuse null pointers with FALSE and otherwise leave a result in
// their first argument. IntersectRect and UnionRect lean on IsRectEmpty to choose the case and on
// SetRectEmpty to give an empty result one form, all zeros.
BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (!lprc)
        return FALSE;
    lprc->left = xLeft;
    lprc->top = yTop;
    lprc->right = xRight;
    lprc->bottom = yBottom;
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc)
{
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL WINAPI IsRectEmpty(CONST RECT* lprc)
{
    return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

// A negative dx or dy shrinks, and nothing stops the edges from crossing: 10..20 with dx = -6
// becomes 16..14, which IsRectEmpty reports as empty.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy)
{
    if (!lprc)
        return FALSE;
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, CONST RECT* lprcSrc1, CONST RECT* lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    // Built in a local, so lprcDst may be one of the sources. Rectangles that only touch, 0..10
    // and 10..20, give left = right = 10, which counts as empty.
    RECT rc = {std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
               std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
    if (IsRectEmpty(&rc)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = rc;
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, CONST RECT* lprcSrc1, CONST RECT* lprcSrc2)
{
    if (!lprcDst || !lprcSrc1 || !lprcSrc2)
        return FALSE;
    bool fEmpty1 = IsRectEmpty(lprcSrc1), fEmpty2 = IsRectEmpty(lprcSrc2);
    if (fEmpty1 && fEmpty2) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // An empty source is left out, or its coordinates would stretch the result: zeros joined with
    // 10..20 stay 10..20, not 0..20.
    if (fEmpty1 || fEmpty2) {
        *lprcDst = fEmpty1 ? *lprcSrc2 : *lprcSrc1;
        return TRUE;
    }
    RECT rc = {std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
               std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    *lprcDst = rc;
    return TRUE;
}

// The right and bottom edges lie outside the rectangle.
BOOL WINAPI PtInRect(CONST RECT* lprc, POINT pt)
{
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL WINAPI EqualRect(CONST RECT* lprc1, CONST RECT* lprc2)
{
    return lprc1 && lprc2 && lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
           lprc1->bottom == lprc2->bottom;
}
