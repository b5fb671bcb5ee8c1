// The closed combo box: its field and its drop-down button.
#include "style.h"
#include "style_dc.h"

using namespace style;

// Splits a closed combo box into a text field and a button, and paints both. The button rectangle
// is worked out first and the text field takes what is left of it, so the two meet without
// overlap. StyleDrawCombo draws the edge, then the field, the button and, for a drop-down list,
// the selected item.
void StyleComboButtonRect(const RECT* prcCombo, RECT* prcButton)
{
    if (!prcCombo || !prcButton)
        return;
    RECT in = Deflate(*prcCombo, STYLE_EDGE);
    // The button is as wide as a vertical scroll bar, but never starts left of the interior. With
    // a width of 16, an interior of 2..98 puts it at 82..98; an interior of 2..12 gives it
    // everything and leaves the text field empty.
    LONG left = in.right - StyleSchemeMetric(SM_CXVSCROLL);
    *prcButton = Rect(left > in.left ? left : in.left, in.top, in.right, in.bottom);
}

void StyleComboTextRect(const RECT* prcCombo, RECT* prcText)
{
    if (!prcCombo || !prcText)
        return;
    RECT button;
    StyleComboButtonRect(prcCombo, &button);
    RECT in = Deflate(*prcCombo, STYLE_EDGE);
    *prcText = Rect(in.left, in.top, button.left, in.bottom);
}

// Takes the button's own rectangle, not the combo's, so a caller can repaint the button alone.
void StyleDrawComboButton(HDC hdc, const RECT* prcButton, BOOL fPressed, BOOL fEnabled)
{
    if (!prcButton || Empty(*prcButton))
        return;
    StyleFillRect(hdc, prcButton, Sys(COLOR_3DFACE));
    RECT arrow = Deflate(*prcButton, STYLE_EDGE);
    if (fPressed) {
        // Flat while held, the glyph pushed in by a pixel.
        const RECT& b = *prcButton;
        RECT sides[4] = {Rect(b.left, b.top, b.right, b.top + 1), Rect(b.left, b.bottom - 1, b.right, b.bottom),
                         Rect(b.left, b.top, b.left + 1, b.bottom), Rect(b.right - 1, b.top, b.right, b.bottom)};
        for (const RECT& side : sides)
            StyleFillRect(hdc, &side, Sys(COLOR_3DSHADOW));
        // All four sides move together, so the arrow keeps its size and its centring and just
        // shifts down and right.
        arrow = Rect(arrow.left + 1, arrow.top + 1, arrow.right + 1, arrow.bottom + 1);
    } else {
        StyleDrawRaisedEdge(hdc, prcButton);
    }
    StyleDrawDownArrow(hdc, &arrow, fEnabled);
}

void StyleDrawCombo(HDC hdc, const RECT* prcCombo, const StyleComboState* pState)
{
    if (!prcCombo || !pState || Empty(*prcCombo))
        return;
    StyleDrawSunkenEdge(hdc, prcCombo);
    RECT text;
    StyleComboTextRect(prcCombo, &text);
    StyleFillRect(hdc, &text, Sys(pState->fEnabled ? COLOR_WINDOW : COLOR_3DFACE));
    RECT button;
    StyleComboButtonRect(prcCombo, &button);
    StyleDrawComboButton(hdc, &button, pState->fButtonPressed, pState->fEnabled);
    // Otherwise the field stays blank after its fill and no item or focus rectangle is drawn here.
    if (!pState->fDropDownList)
        return;

    // The selection stands in a box one pixel inside the field, highlighted
    // while the control has the focus.
    RECT item = Deflate(text, 1);
    // A disabled control never shows the highlight, though its focus rectangle below depends on
    // fFocused alone.
    bool highlight = pState->fFocused && pState->fEnabled;
    if (highlight)
        StyleFillRect(hdc, &item, Sys(COLOR_HIGHLIGHT));
    if (pState->pszText && *pState->pszText) {
        FontScope font(hdc, pState->hFont);
        COLORREF color = !pState->fEnabled ? Sys(COLOR_GRAYTEXT)
                         : highlight       ? Sys(COLOR_HIGHLIGHTTEXT)
                                           : Sys(COLOR_WINDOWTEXT);
        TextScope colors(hdc, color, Sys(COLOR_WINDOW), TRANSPARENT);
        RECT label = item;
        label.left += 1;
        StyleDrawText(hdc, pState->pszText, -1, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
    // Drawn last, so neither the highlight fill nor the text covers it, and drawn even when there
    // is no text.
    if (pState->fFocused)
        StyleDrawFocusRect(hdc, &item);
}
