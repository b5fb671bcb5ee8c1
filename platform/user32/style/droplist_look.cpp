// The dropped list of a combo box.
#include "style.h"
#include "style_dc.h"

using namespace style;

namespace {

// Lays out and paints a dropped list: a one-pixel border, then rows of equal height from the first
// visible item down. ItemHeight and ItemRect hold the geometry that both the painting and
// StyleDropListItemRect use, so reported rectangles and drawn rows share one layout.
int ItemHeight(HDC hdc, const StyleListState* s)
{
    // A positive cyItem wins; otherwise the font's height is used, or 16 if the metrics can't be
    // had.
    if (s->cyItem > 0)
        return s->cyItem;
    FontScope font(hdc, s->hFont);
    TEXTMETRICA tm;
    return GetTextMetricsA(hdc, &tm) && tm.tmHeight > 0 ? int(tm.tmHeight) : 16;
}

RECT ItemRect(const RECT& list, int cy, int row)
{
    // The 1 skips the border. With list.top = 100 and cy = 16, row 2 spans 133..149.
    LONG top = list.top + 1 + LONG(row) * cy;
    return Rect(list.left + 1, top, list.right - 1, top + cy);
}

}  // namespace

void StyleDropListItemRect(HDC hdc, const RECT* prcList, const StyleListState* pState, int i, RECT* prcItem)
{
    if (!prcList || !pState || !prcItem)
        return;
    *prcItem = ItemRect(*prcList, ItemHeight(hdc, pState), i - pState->iTop);
}

void StyleDrawDropList(HDC hdc, const RECT* prcList, const StyleListState* pState)
{
    if (!prcList || !pState || Empty(*prcList))
        return;
    const RECT& rc = *prcList;
    RECT frame[4] = {Rect(rc.left, rc.top, rc.right, rc.top + 1), Rect(rc.left, rc.bottom - 1, rc.right, rc.bottom),
                     Rect(rc.left, rc.top, rc.left + 1, rc.bottom), Rect(rc.right - 1, rc.top, rc.right, rc.bottom)};
    // The dropped list's border is black whatever the window frame colour.
    for (const RECT& side : frame)
        StyleFillRect(hdc, &side, RGB(0, 0, 0));
    RECT inside = Deflate(rc, 1);
    StyleFillRect(hdc, &inside, Sys(COLOR_WINDOW));
    // A list of two pixels or less in either direction is all border.
    if (Empty(inside))
        return;

    int cy = ItemHeight(hdc, pState);
    ClipScope clip(hdc, inside);
    FontScope font(hdc, pState->hFont);
    // A negative iTop starts at item 0, which keeps the index into ppszItems from going below
    // zero.
    int first = pState->iTop > 0 ? pState->iTop : 0;
    for (int i = first; i < pState->cItems; ++i) {
        RECT item = ItemRect(rc, cy, i - first);
        // Tests the top and not the bottom, so a last row that fits only in part is still drawn.
        if (item.top >= inside.bottom)
            break;
        bool selected = i == pState->iSelected;
        if (selected)
            StyleFillRect(hdc, &item, Sys(COLOR_HIGHLIGHT));
        // A missing array or string leaves the row without text, but it can still show the
        // highlight and focus.
        const char* text = pState->ppszItems ? pState->ppszItems[i] : nullptr;
        if (text && *text) {
            TextScope colors(hdc, Sys(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT), Sys(COLOR_WINDOW),
                             TRANSPARENT);
            RECT label = item;
            label.left += 2;
            StyleDrawText(hdc, text, -1, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
        }
        if (selected && pState->fFocusItem)
            StyleDrawFocusRect(hdc, &item);
    }
}
