// Fills and the 3-D edges of fields and buttons.
#include "style.h"
#include "style_dc.h"

using namespace style;

// Fills rectangles with a solid colour and builds two-pixel 3-D edges from such fills. Each edge
// is two nested rings, the inner one deflated by a pixel, and the colour order makes it look
// sunken or raised.
void StyleFillRect(HDC hdc, const RECT* prc, COLORREF color)
{
    if (!prc || Empty(*prc))
        return;
    // The stock DC brush takes its colour from the DC, so no brush has to be created or deleted.
    // Both the colour and the brush are put back afterwards.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(DC_BRUSH));
    COLORREF oldColor = SetDCBrushColor(hdc, color);
    PatBlt(hdc, prc->left, prc->top, prc->right - prc->left, prc->bottom - prc->top, PATCOPY);
    SetDCBrushColor(hdc, oldColor);
    SelectObject(hdc, oldBrush);
}

namespace {

// One 1-px ring: top and left in one colour, bottom and right (corners
// included) in the other.
void Ring(HDC hdc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight)
{
    if (Empty(rc))
        return;
    // Top and left stop one pixel short. In a 10 x 10 ring they cover 0..9, leaving the corners at
    // (9, 0) and (0, 9) to the other colour.
    RECT top = Rect(rc.left, rc.top, rc.right - 1, rc.top + 1);
    RECT left = Rect(rc.left, rc.top, rc.left + 1, rc.bottom - 1);
    RECT bottom = Rect(rc.left, rc.bottom - 1, rc.right, rc.bottom);
    RECT right = Rect(rc.right - 1, rc.top, rc.right, rc.bottom);
    StyleFillRect(hdc, &top, topLeft);
    StyleFillRect(hdc, &left, topLeft);
    StyleFillRect(hdc, &bottom, bottomRight);
    StyleFillRect(hdc, &right, bottomRight);
}

}  // namespace

void StyleDrawSunkenEdge(HDC hdc, const RECT* prc)
{
    if (!prc)
        return;
    Ring(hdc, *prc, Sys(COLOR_3DSHADOW), Sys(COLOR_3DHIGHLIGHT));
    Ring(hdc, Deflate(*prc, 1), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT));
}

void StyleDrawRaisedEdge(HDC hdc, const RECT* prc)
{
    if (!prc)
        return;
    // Light comes from the top left, so the bright colours stand there and the dark ones opposite,
    // the reverse of the sunken edge.
    Ring(hdc, *prc, Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW));
    Ring(hdc, Deflate(*prc, 1), Sys(COLOR_3DHIGHLIGHT), Sys(COLOR_3DSHADOW));
}

void StyleEdgeInterior(const RECT* prc, RECT* prcInterior)
{
    if (prc && prcInterior)
        *prcInterior = Deflate(*prc, STYLE_EDGE);
}
