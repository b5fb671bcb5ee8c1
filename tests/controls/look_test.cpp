// What each control shows at its template rectangle, in the classic colours.
#include "controls_fixture.h"

#include <algorithm>

namespace {

COLORREF Sys(int i)
{
    return GetSysColor(i);
}

RECT Inset(RECT rc, int d)
{
    InflateRect(&rc, -d, -d);
    return rc;
}

// The longest run of pixels of colour cr in one row inside rc.
int LongestRow(const WindowCapture& px, const RECT& rc, COLORREF cr)
{
    int cBest = 0;
    for (int y = rc.top; y < rc.bottom; y++) {
        int c = 0;
        for (int x = rc.left; x < rc.right; x++) {
            c = px.At(x, y) == cr ? c + 1 : 0;
            cBest = std::max(cBest, c);
        }
    }
    return cBest;
}

}  // namespace

using Look = ControlsTest;

// Fields and boxes are sunken by two rings at the edge of their window
// rectangle: shadow over highlight outside, dark shadow over light inside.
TEST_F(Look, FieldsAreSunkenAtTheirWindowRectangle)
{
    WindowCapture px(m_hDlg);
    ASSERT_TRUE(px.Ok());
    for (int id : {edt1, edt4, edt6, cmb1, cmb2, cmb3, cmb4}) {
        SCOPED_TRACE(id);
        RECT rc = WindowRectOf(Item(id));
        EXPECT_EQ(Sys(COLOR_3DSHADOW), px.At(rc.left + 3, rc.top));
        EXPECT_EQ(Sys(COLOR_3DSHADOW), px.At(rc.left, rc.top + 3));
        EXPECT_EQ(Sys(COLOR_3DHIGHLIGHT), px.At(rc.right - 1, rc.top + 3));
        EXPECT_EQ(Sys(COLOR_3DHIGHLIGHT), px.At(rc.left + 3, rc.bottom - 1));
        EXPECT_EQ(Sys(COLOR_3DDKSHADOW), px.At(rc.left + 3, rc.top + 1));
        EXPECT_EQ(Sys(COLOR_3DDKSHADOW), px.At(rc.left + 1, rc.top + 3));
        EXPECT_EQ(Sys(COLOR_3DLIGHT), px.At(rc.right - 2, rc.top + 3));
        EXPECT_EQ(Sys(COLOR_3DLIGHT), px.At(rc.left + 3, rc.bottom - 2));
        EXPECT_EQ(Sys(COLOR_WINDOW), px.At(rc.left + 3, rc.top + 3));
    }
}

// Each control stands at its template rectangle: the edge starts on its
// first pixel, the dialog's face just outside.
TEST_F(Look, ControlsStandAtTheirTemplateRectangles)
{
    struct {
        int id;
        RECT rcTemplate;  // x, y, cx, cy in dialog units; a box's cy is its list's
    } rgCases[] = {{edt1, {184, 270, 28, 14}},
                   {edt6, {248, 286, 28, 14}},
                   {cmb1, {2, 290, 60, 300}},
                   {cmb4, {66, 273, 60, 300}},
                   {chx1, {135, 269, 39, 15}}};
    WindowCapture px(m_hDlg);
    for (const auto& c : rgCases) {
        SCOPED_TRACE(c.id);
        RECT rc = c.rcTemplate;
        MapDialogRect(m_hDlg, &rc);  // each field on its own
        RECT rcWindow = WindowRectOf(Item(c.id));
        EXPECT_EQ(rc.left, rcWindow.left);
        EXPECT_EQ(rc.top, rcWindow.top);
        EXPECT_EQ(rc.right, rcWindow.right - rcWindow.left);
        if (c.id == edt1 || c.id == edt6) {
            EXPECT_EQ(rc.bottom, rcWindow.bottom - rcWindow.top);
        }
        if (c.id == chx1)
            continue;
        int y = rcWindow.top + 4;
        EXPECT_EQ(Sys(COLOR_3DFACE), px.At(rcWindow.left - 1, y));
        EXPECT_EQ(Sys(COLOR_3DSHADOW), px.At(rcWindow.left, y));
        EXPECT_EQ(Sys(COLOR_3DHIGHLIGHT), px.At(rcWindow.right - 1, y));
        EXPECT_EQ(Sys(COLOR_3DFACE), px.At(rcWindow.right, y));
    }
}

// Before painting, a control asks its parent for colours with the message
// of its kind, naming itself; a disabled field asks as static text.
TEST_F(Look, ControlsAskTheDialogForTheirColours)
{
    struct {
        const char* pszName;
        HWND hwnd;
        bool fDisable;
        UINT msgExpected;
    } rgCases[] = {
        {"an edit", Item(edt2), false, WM_CTLCOLOREDIT},
        {"a disabled edit", Item(edt3), true, WM_CTLCOLORSTATIC},
        {"the field of a drop-down box", Field(), false, WM_CTLCOLOREDIT},
        {"a check box", Item(chx1), false, WM_CTLCOLORSTATIC},
    };
    for (const auto& c : rgCases) {
        if (c.fDisable)
            EnableWindow(c.hwnd, FALSE);
        Flush();
        TakeColorAsks();
        InvalidateRect(c.hwnd, NULL, TRUE);
        UpdateWindow(c.hwnd);
        std::vector<ColorAsk> asks = TakeColorAsks();
        ASSERT_FALSE(asks.empty()) << c.pszName;
        EXPECT_EQ(c.msgExpected, asks.front().msg) << c.pszName;
        EXPECT_EQ(c.hwnd, asks.front().hwnd) << c.pszName;
    }
}

TEST_F(Look, TheDropDownButtonIsRaisedWithABlackArrow)
{
    WindowCapture px(m_hDlg);
    for (int id : {cmb1, cmb2}) {
        SCOPED_TRACE(id);
        RECT rc = WindowRectOf(Item(id));
        RECT rcButton = {rc.right - 2 - GetSystemMetrics(SM_CXVSCROLL), rc.top + 2, rc.right - 2, rc.bottom - 2};
        EXPECT_EQ(Sys(COLOR_3DLIGHT), px.At(rcButton.left, rcButton.top + 2));
        EXPECT_EQ(Sys(COLOR_3DDKSHADOW), px.At(rcButton.right - 1, rcButton.top + 2));
        EXPECT_EQ(Sys(COLOR_3DFACE), px.At(rcButton.left + 3, rcButton.top + 3));
        // The arrow: a triangle 7 pixels wide at the top, one at the tip.
        RECT rcInside = Inset(rcButton, 2);
        EXPECT_EQ(7, LongestRow(px, rcInside, Sys(COLOR_BTNTEXT)));
        EXPECT_EQ(16, px.Count(rcInside, Sys(COLOR_BTNTEXT)));
    }
}

TEST_F(Look, TheCheckMarkShowsOnlyWhenChecked)
{
    struct {
        UINT uCheck;
        bool fMark;
    } rgCases[] = {{BST_CHECKED, true}, {BST_UNCHECKED, false}};
    for (const auto& c : rgCases) {
        CheckDlgButton(m_hDlg, chx1, c.uCheck);
        Flush();
        WindowCapture px(m_hDlg);
        RECT rc = ClientRectOf(Item(chx1));
        int yBox = rc.top + (rc.bottom - rc.top - 13) / 2;
        RECT rcInside = {rc.left + 2, yBox + 2, rc.left + 11, yBox + 11};
        EXPECT_EQ(Sys(COLOR_3DSHADOW), px.At(rc.left + 5, yBox));
        EXPECT_EQ(Sys(COLOR_WINDOW), px.At(rcInside.left, rcInside.top));
        EXPECT_EQ(c.fMark, px.Count(rcInside, Sys(COLOR_WINDOWTEXT)) > 0) << c.uCheck;
    }
}

// "&XFORM" underlines its X; the label without '&' has no line.
TEST_F(Look, TheMnemonicLetterIsUnderlined)
{
    struct {
        const char* pszText;
        bool fLine;
    } rgCases[] = {{"&XFORM", true}, {"XFORM", false}};
    for (const auto& c : rgCases) {
        SetWindowTextA(Item(chx1), c.pszText);
        Flush();
        WindowCapture px(m_hDlg);
        RECT rc = ClientRectOf(Item(chx1));
        rc.left += 13 + 4;
        // An underline is a row of text colour as wide as a letter; no letter
        // of "XFORM" has such a long row but F's bar, which is shorter.
        EXPECT_EQ(c.fLine, LongestRow(px, rc, Sys(COLOR_BTNTEXT)) >= 7) << c.pszText;
    }
}

// The dotted focus rectangle inverts every other pixel around the label of
// the focused check box only.
TEST_F(Look, TheFocusedCheckBoxHasADottedRectangle)
{
    COLORREF crInverted = Sys(COLOR_3DFACE) ^ 0xFFFFFF;
    RECT rc = ClientRectOf(Item(chx1));
    SetFocus(Item(edt1));
    Flush();
    // The label's smoothed edges may hold a pixel or two of that colour.
    int cUnfocused = WindowCapture(m_hDlg).Count(rc, crInverted);
    EXPECT_LT(cUnfocused, 5);
    SetFocus(Item(chx1));
    Flush();
    WindowCapture px(m_hDlg);
    EXPECT_GT(px.Count(rc, crInverted), cUnfocused + 40);
    // Dots: no two inverted pixels side by side along a row.
    EXPECT_EQ(1, LongestRow(px, rc, crInverted));
}

// ES_RIGHT text ends at the field's right margin, whatever its length.
TEST_F(Look, RightAlignedTextEndsAtTheRightMargin)
{
    for (const char* psz : {"1", "0.25", "-12.5"}) {
        SetDlgItemTextA(m_hDlg, edt2, psz);
        Flush();
        WindowCapture px(m_hDlg);
        RECT rc = Inset(ClientRectOf(Item(edt2)), 1);
        int xRight = -1;
        for (int x = rc.right - 1; x >= rc.left && xRight < 0; x--)
            for (int y = rc.top; y < rc.bottom; y++)
                if (px.At(x, y) != Sys(COLOR_WINDOW)) {
                    xRight = x;
                    break;
                }
        EXPECT_GE(xRight, rc.right - 4) << psz;
        EXPECT_LT(xRight, rc.right) << psz;
        // Nothing drawn at the left end.
        EXPECT_EQ(Sys(COLOR_WINDOW), px.At(rc.left + 1, (rc.top + rc.bottom) / 2)) << psz;
    }
}

TEST_F(Look, TheSelectionIsHighlightedWhileTheFieldHasTheFocus)
{
    HWND hEdit = Item(edt3);
    SetWindowTextA(hEdit, "1234");
    RECT rc = ClientRectOf(hEdit);
    SetFocus(hEdit);
    SendMessageA(hEdit, EM_SETSEL, 1, 3);
    Flush();
    {
        WindowCapture px(m_hDlg);
        EXPECT_GT(px.Count(rc, Sys(COLOR_HIGHLIGHT)), 20);
        EXPECT_GT(px.Count(rc, Sys(COLOR_HIGHLIGHTTEXT)), 5);
    }
    SetFocus(Item(edt4));
    Flush();
    EXPECT_EQ(0, WindowCapture(m_hDlg).Count(rc, Sys(COLOR_HIGHLIGHT)));
}

// Disabled: the face colour behind grey text, for fields and boxes alike.
TEST_F(Look, DisabledControlsAreGrey)
{
    for (int id : {edt1, edt5, cmb2, cmb1})
        EnableWindow(Item(id), FALSE);
    EnableWindow(Item(chx1), FALSE);
    Flush();
    WindowCapture px(m_hDlg);
    for (int id : {edt1, edt5, cmb2, cmb1}) {
        SCOPED_TRACE(id);
        RECT rc = Inset(WindowRectOf(Item(id)), 3);
        if (id == cmb1 || id == cmb2)
            rc.right -= GetSystemMetrics(SM_CXVSCROLL);  // the button has white in its edge
        EXPECT_EQ(Sys(COLOR_3DFACE), px.At(rc.left, rc.top));
        EXPECT_EQ(0, px.Count(rc, Sys(COLOR_WINDOW)));
        EXPECT_EQ(0, px.Count(rc, Sys(COLOR_WINDOWTEXT)));
        EXPECT_GT(px.Count(rc, Sys(COLOR_GRAYTEXT)), 0);
    }
    RECT rcCheck = ClientRectOf(Item(chx1));
    EXPECT_EQ(0, px.Count(rcCheck, Sys(COLOR_BTNTEXT)));
    EXPECT_GT(px.Count(rcCheck, Sys(COLOR_GRAYTEXT)), 0);
}

// A drop-down list shows its selection highlighted while it has the focus.
TEST_F(Look, AFocusedDropDownListHighlightsItsText)
{
    RECT rc = Inset(WindowRectOf(Item(cmb2)), 3);
    rc.right -= GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(0, WindowCapture(m_hDlg).Count(rc, Sys(COLOR_HIGHLIGHT)));
    SetFocus(Item(cmb2));
    Flush();
    WindowCapture px(m_hDlg);
    EXPECT_GT(px.Count(rc, Sys(COLOR_HIGHLIGHT)), 100);
    // The text in the highlight colour, whose smoothed edges blend with it.
    int cLight = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++) {
            COLORREF cr = px.At(x, y);
            cLight += GetRValue(cr) > 200 && GetGValue(cr) > 200 && GetBValue(cr) > 200;
        }
    EXPECT_GT(cLight, 10);
}
