// The drop-down arrow glyph.
#include "style.h"
#include "style_dc.h"

using namespace style;

namespace {

// Draws a small downward triangle centred in a rectangle, from rows of one-pixel-high fills. A
// disabled arrow is drawn twice to look engraved.
const int kArrowWidth = 7;
const int kArrowHeight = (kArrowWidth + 1) / 2;

void Triangle(HDC hdc, int x, int y, COLORREF color)
{
    // Each row loses a pixel at both ends: widths 7, 5, 3 and 1.
    for (int row = 0; row < kArrowHeight; ++row) {
        RECT line = Rect(x + row, y + row, x + kArrowWidth - row, y + row + 1);
        StyleFillRect(hdc, &line, color);
    }
}

}  // namespace

void StyleDrawDownArrow(HDC hdc, const RECT* prc, BOOL fEnabled)
{
    if (!prc || Empty(*prc))
        return;
    ClipScope clip(hdc, *prc);
    int x = prc->left + (prc->right - prc->left - kArrowWidth) / 2;
    int y = prc->top + (prc->bottom - prc->top - kArrowHeight) / 2;
    if (fEnabled) {
        Triangle(hdc, x, y, Sys(COLOR_BTNTEXT));
    } else {
        // The highlight goes first, so the shadow copy covers it where they overlap.
        Triangle(hdc, x + 1, y + 1, Sys(COLOR_3DHIGHLIGHT));
        Triangle(hdc, x, y, Sys(COLOR_3DSHADOW));
    }
}
