// A single-line edit's text and selection.
#include "style.h"
#include "style_dc.h"

#include <cstring>

using namespace style;

namespace {

// Measures and paints the text of a single-line edit. StyleEditCharX turns a character index into
// an x coordinate, and StyleDrawEditText draws the text around the selection. Both rest on Origin
// and Extent, so caret and glyphs agree only while the same font and state are passed to each.
int Length(const StyleEditState* s)
{
    if (!s->pszText)
        return 0;
    // A negative cchText means the text ends at its NUL.
    return s->cchText < 0 ? int(std::strlen(s->pszText)) : s->cchText;
}

int Extent(HDC hdc, const char* psz, int cch)
{
    SIZE size = {0, 0};
    // Zero characters measure 0 without a GDI call, so null text, whose length is 0, is never
    // passed on.
    if (cch > 0)
        GetTextExtentPoint32A(hdc, psz, cch, &size);
    return int(size.cx);
}

// Where the text starts: scrolled from the left margin, or, for ES_RIGHT text
// that fits, ending at the right margin.
int Origin(HDC hdc, const RECT& rc, const StyleEditState* s)
{
    int width = Extent(hdc, s->pszText, Length(s));
    // Right-aligned text that fits ignores xScroll: width 30 in 10..110 starts at 80. At width 130
    // it starts at 10 - xScroll.
    if (s->fRightAlign && width <= rc.right - rc.left)
        return int(rc.right) - width;
    return int(rc.left) - s->xScroll;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

int StyleEditCharX(HDC hdc, const RECT* prcText, const StyleEditState* pState, int i)
{
    if (!prcText || !pState)
        return 0;
    // The font must be in place before Origin and Extent measure.
    FontScope font(hdc, pState->hFont);
    int cch = Length(pState);
    return Origin(hdc, *prcText, pState) + Extent(hdc, pState->pszText, Clamp(i, 0, cch));
}

void StyleDrawEditText(HDC hdc, const RECT* prcText, const StyleEditState* pState)
{
    if (!prcText || !pState || Empty(*prcText))
        return;
    const RECT& rc = *prcText;
    COLORREF back = Sys(pState->fEnabled ? COLOR_WINDOW : COLOR_3DFACE);
    StyleFillRect(hdc, &rc, back);
    int cch = Length(pState);
    // The background is already filled, so an emptied edit still loses its old text.
    if (cch == 0)
        return;

    ClipScope clip(hdc, rc);
    FontScope font(hdc, pState->hFont);
    // TextOutA reads x and y according to the DC's alignment, so it is set here and restored at
    // the end.
    UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const char* text = pState->pszText;
    int x = Origin(hdc, rc, pState);
    // The selection may run backwards: start 7 and end 3 give 3..7. Clamping keeps both ends
    // within the text.
    int selFrom = Clamp(pState->iSelStart < pState->iSelEnd ? pState->iSelStart : pState->iSelEnd, 0, cch);
    int selTo = Clamp(pState->iSelStart < pState->iSelEnd ? pState->iSelEnd : pState->iSelStart, 0, cch);
    if (!pState->fShowSelection || !pState->fEnabled)
        selFrom = selTo = 0;

    // Three runs (before, inside and after the selection), each starting at
    // the extent of the text before it: where StyleEditCharX puts the caret.
    const int bounds[4] = {0, selFrom, selTo, cch};
    for (int run = 0; run < 3; ++run) {
        int from = bounds[run], to = bounds[run + 1];
        if (to <= from)
            continue;
        bool selected = run == 1;
        COLORREF color = !pState->fEnabled ? Sys(COLOR_GRAYTEXT)
                         : selected        ? Sys(COLOR_HIGHLIGHTTEXT)
                                           : Sys(COLOR_WINDOWTEXT);
        TextScope colors(hdc, color, selected ? Sys(COLOR_HIGHLIGHT) : back, selected ? OPAQUE : TRANSPARENT);
        TextOutA(hdc, x + Extent(hdc, text, from), rc.top, text + from, to - from);
    }
    SetTextAlign(hdc, oldAlign);
}
