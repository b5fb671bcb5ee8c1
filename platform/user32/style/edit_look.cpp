// A single-line edit's text and selection.
#include "style.h"
#include "style_dc.h"

#include <algorithm>
#include <cstring>

using namespace style;

namespace {

int Length(const StyleEditState* s)
{
    if (!s->pszText)
        return 0;
    return s->cchText < 0 ? int(std::strlen(s->pszText)) : s->cchText;
}

int Extent(HDC hdc, const char* psz, int cch)
{
    SIZE size = {0, 0};
    if (cch > 0)
        GetTextExtentPoint32A(hdc, psz, cch, &size);
    return int(size.cx);
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// The x of boundary i from the text's start.
int BoundaryX(HDC hdc, const StyleEditState* s, int i)
{
    if (s->pxBoundaries)
        return s->pxBoundaries[i];
    return Extent(hdc, s->pszText, i);
}

// Where the text starts: scrolled from the left margin, or, for ES_RIGHT text
// that fits, ending at the right margin.
int Origin(HDC hdc, const RECT& rc, const StyleEditState* s)
{
    int width = BoundaryX(hdc, s, Length(s));
    if (s->fRightAlign && width <= rc.right - rc.left)
        return int(rc.right) - width;
    return int(rc.left) - s->xScroll;
}

// The first boundary whose x from the text's start is at least x.
int FirstBoundaryFrom(const StyleEditState* s, int cch, int x)
{
    int iLow = 0, iHigh = cch;
    while (iLow < iHigh) {
        int iMid = iLow + (iHigh - iLow) / 2;
        if (s->pxBoundaries[iMid] < x)
            iLow = iMid + 1;
        else
            iHigh = iMid;
    }
    return iLow;
}

// The characters that can put ink into rc: those whose cells reach into it,
// and a glyph's width more on each side for ink past a cell. Without the
// boundaries finding them would cost more than drawing them all.
void VisibleRange(HDC hdc, const RECT& rc, const StyleEditState* s, int cch, int x, int* piFrom, int* piTo)
{
    *piFrom = 0;
    *piTo = cch;
    if (!s->pxBoundaries)
        return;
    TEXTMETRICA tm;
    int cxSlack = GetTextMetricsA(hdc, &tm) ? tm.tmMaxCharWidth + tm.tmOverhang : 0;
    *piFrom = std::max(FirstBoundaryFrom(s, cch, int(rc.left) - cxSlack - x) - 1, 0);
    *piTo = FirstBoundaryFrom(s, cch, int(rc.right) + cxSlack - x);
}

}  // namespace

int StyleEditCharX(HDC hdc, const RECT* prcText, const StyleEditState* pState, int i)
{
    if (!prcText || !pState)
        return 0;
    FontScope font(hdc, pState->hFont);
    int cch = Length(pState);
    return Origin(hdc, *prcText, pState) + BoundaryX(hdc, pState, Clamp(i, 0, cch));
}

void StyleDrawEditText(HDC hdc, const RECT* prcText, const StyleEditState* pState)
{
    if (!prcText || !pState || Empty(*prcText))
        return;
    const RECT& rc = *prcText;
    COLORREF back = Sys(pState->fEnabled ? COLOR_WINDOW : COLOR_3DFACE);
    StyleFillRect(hdc, &rc, back);
    int cch = Length(pState);
    if (cch == 0)
        return;

    ClipScope clip(hdc, rc);
    FontScope font(hdc, pState->hFont);
    UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const char* text = pState->pszText;
    int x = Origin(hdc, rc, pState);
    int selFrom = Clamp(pState->iSelStart < pState->iSelEnd ? pState->iSelStart : pState->iSelEnd, 0, cch);
    int selTo = Clamp(pState->iSelStart < pState->iSelEnd ? pState->iSelEnd : pState->iSelStart, 0, cch);
    if (!pState->fShowSelection || !pState->fEnabled)
        selFrom = selTo = 0;

    // Three runs (before, inside and after the selection), each starting at
    // the extent of the text before it: where StyleEditCharX puts the caret.
    int visFrom, visTo;
    VisibleRange(hdc, rc, pState, cch, x, &visFrom, &visTo);
    const int bounds[4] = {0, selFrom, selTo, cch};
    for (int run = 0; run < 3; ++run) {
        int from = Clamp(bounds[run], visFrom, visTo), to = Clamp(bounds[run + 1], visFrom, visTo);
        if (to <= from)
            continue;
        bool selected = run == 1;
        COLORREF color = !pState->fEnabled ? Sys(COLOR_GRAYTEXT)
                         : selected        ? Sys(COLOR_HIGHLIGHTTEXT)
                                           : Sys(COLOR_WINDOWTEXT);
        TextScope colors(hdc, color, selected ? Sys(COLOR_HIGHLIGHT) : back, selected ? OPAQUE : TRANSPARENT);
        TextOutA(hdc, x + BoundaryX(hdc, pState, from), rc.top, text + from, to - from);
    }
    SetTextAlign(hdc, oldAlign);
}
