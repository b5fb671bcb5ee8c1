// The check box: its square, its mark and its label.
#include "style.h"
#include "style_dc.h"

using namespace style;

namespace {

// The classic mark, 7 x 7, as runs [from, to) per row.
const signed char k_mark[7][2] = {{6, 7}, {5, 7}, {0, 1}, {0, 2}, {0, 5}, {1, 4}, {2, 3}};
// Rows 2 and 3 have a second run on the right arm.
const signed char k_markRight[7][2] = {{0, 0}, {0, 0}, {4, 7}, {3, 6}, {0, 0}, {0, 0}, {0, 0}};

// Paints the mark with its top left pixel at x, y, one fill per run. Row 2, for example, has the
// runs 0..1 and 4..7, so it sets pixels 0, 4, 5 and 6.
void DrawMark(HDC hdc, int x, int y, COLORREF color)
{
    for (int row = 0; row < 7; ++row) {
        const signed char* runs[2] = {k_mark[row], k_markRight[row]};
        for (const signed char* run : runs) {
            // A row without a second run holds {0, 0} there.
            if (run[1] <= run[0])
                continue;
            RECT r = Rect(x + run[0], y + row, x + run[1], y + row + 1);
            StyleFillRect(hdc, &r, color);
        }
    }
}

}  // namespace

// Puts the box at the left edge, centred vertically. Its size is fixed, so in a low rectangle it
// reaches past the top and bottom.
void StyleCheckBoxRect(const RECT* prc, RECT* prcBox)
{
    if (!prc || !prcBox)
        return;
    LONG top = prc->top + (prc->bottom - prc->top - STYLE_CHECK_SIZE) / 2;
    *prcBox = Rect(prc->left, top, prc->left + STYLE_CHECK_SIZE, top + STYLE_CHECK_SIZE);
}

void StyleDrawCheckBox(HDC hdc, const RECT* prc, const StyleCheckState* pState)
{
    if (!prc || !pState || Empty(*prc))
        return;
    // Clears the whole control first, so an old label or focus rectangle doesn't remain.
    StyleFillRect(hdc, prc, Sys(COLOR_3DFACE));

    RECT box;
    StyleCheckBoxRect(prc, &box);
    StyleDrawSunkenEdge(hdc, &box);
    RECT inside = Deflate(box, STYLE_EDGE);
    // A pressed box takes the face colour as a disabled one does, but its mark keeps the normal
    // text colour.
    bool faded = !pState->fEnabled || pState->fPressed;
    StyleFillRect(hdc, &inside, Sys(faded ? COLOR_3DFACE : COLOR_WINDOW));
    if (pState->fChecked)
        DrawMark(hdc, inside.left + 1, inside.top + 1, Sys(pState->fEnabled ? COLOR_WINDOWTEXT : COLOR_3DSHADOW));

    // Without a label there is no focus rectangle either, even when fFocused is set.
    if (!pState->pszText || !*pState->pszText)
        return;
    FontScope font(hdc, pState->hFont);
    TextScope colors(hdc, Sys(pState->fEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT), Sys(COLOR_3DFACE), TRANSPARENT);
    RECT label = Rect(box.right + STYLE_CHECK_GAP, prc->top, prc->right, prc->bottom);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT | (pState->fHidePrefix ? DT_HIDEPREFIX : 0);
    StyleDrawText(hdc, pState->pszText, -1, &label, format);
    if (!pState->fFocused)
        return;

    // The focus rectangle hugs the label, one pixel out, inside the button.
    RECT calc = label;
    // Measures with the same format as the drawing, so the prefix handling matches. DT_CALCRECT
    // changes the rectangle instead of drawing, hence the copy.
    StyleDrawText(hdc, pState->pszText, -1, &calc, format | DT_CALCRECT);
    LONG height = calc.bottom - calc.top;
    // Repeats the vertical centring by hand: a label of 0..20 with text 13 high gives top 3, and
    // the focus rectangle spans 2..17.
    LONG top = label.top + (label.bottom - label.top - height) / 2;
    RECT focus = Rect(label.left - 1, top - 1, calc.right + 1, top + height + 1);
    if (focus.top < prc->top)
        focus.top = prc->top;
    if (focus.bottom > prc->bottom)
        focus.bottom = prc->bottom;
    // A label wider than the control would otherwise push the frame past its right edge.
    if (focus.right > prc->right)
        focus.right = prc->right;
    StyleDrawFocusRect(hdc, &focus);
}
