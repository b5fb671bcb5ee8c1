// The controls' classic look, rendered into a DIB section and read back.
#include "style_fixture.h"

#include <style.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The colours expected from the scheme, written out as numbers, so these tests hold only where the
// style routines draw with these very values.
const COLORREF kFace = RGB(240, 240, 240);
const COLORREF kShadow = RGB(160, 160, 160);
const COLORREF kHighlight = RGB(255, 255, 255);
const COLORREF kDarkShadow = RGB(105, 105, 105);
const COLORREF kLight = RGB(227, 227, 227);
const COLORREF kWindow = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kSelection = RGB(0, 120, 215);
const COLORREF kGray = RGB(109, 109, 109);

struct Pixel {
    int x, y;
    COLORREF color;
    const char* what;
};

using StyleLook = StyleCanvas;

// A RECT's right and bottom are exclusive, so {10, 5, 40, 25} ends at column 39 and row 24. The
// corners at (39, 5) and (10, 24) belong to the bottom-right colour, which is why the top line is
// still shadow at 38 but highlight at 39. The sentinel pixels just outside and just inside catch
// an edge that is too wide or misplaced.
TEST_F(StyleLook, SunkenEdgeColoursAtKnownOffsets)
{
    RECT rc = {10, 5, 40, 25};
    StyleDrawSunkenEdge(m_hdc, &rc);
    const Pixel pixels[] = {
        {10, 5, kShadow, "outer top-left"},       {20, 5, kShadow, "outer top"},
        {38, 5, kShadow, "outer top end"},        {39, 5, kHighlight, "outer top-right"},
        {10, 15, kShadow, "outer left"},          {10, 24, kHighlight, "outer bottom-left"},
        {25, 24, kHighlight, "outer bottom"},     {39, 15, kHighlight, "outer right"},
        {11, 6, kDarkShadow, "inner top-left"},   {25, 6, kDarkShadow, "inner top"},
        {11, 15, kDarkShadow, "inner left"},      {38, 6, kLight, "inner top-right"},
        {25, 23, kLight, "inner bottom"},         {38, 15, kLight, "inner right"},
        {12, 7, kSentinel, "interior untouched"}, {9, 5, kSentinel, "outside left"},
        {40, 5, kSentinel, "outside right"},      {20, 25, kSentinel, "outside bottom"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(At(p.x, p.y), p.color) << p.what;
    RECT in;
    // The edge is two pixels thick on each side: 10 + 2 = 12, 5 + 2 = 7, 40 - 2 = 38 and 25 - 2 =
    // 23. Finding only sentinel in there shows that the edge routine does not fill its interior.
    StyleEdgeInterior(&rc, &in);
    EXPECT_EQ(in.left, 12);
    EXPECT_EQ(in.top, 7);
    EXPECT_EQ(in.right, 38);
    EXPECT_EQ(in.bottom, 23);
    EXPECT_EQ(CountOther(in, kSentinel), 0);
}

// The light colours move to the top and left and the dark ones to the bottom and right. As with
// the sunken edge, the top-right and bottom-left corners of both rings take the bottom-right
// colour.
TEST_F(StyleLook, RaisedEdgeIsTheSunkenOneTurnedOut)
{
    RECT rc = {0, 0, 17, 17};
    StyleDrawRaisedEdge(m_hdc, &rc);
    const Pixel pixels[] = {
        {0, 0, kLight, "outer top-left"},          {16, 0, kDarkShadow, "outer top-right"},
        {0, 16, kDarkShadow, "outer bottom-left"}, {16, 16, kDarkShadow, "outer bottom-right"},
        {1, 1, kHighlight, "inner top-left"},      {15, 1, kShadow, "inner top-right"},
        {8, 15, kShadow, "inner bottom"},          {2, 2, kSentinel, "interior untouched"},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(At(p.x, p.y), p.color) << p.what;
}

TEST_F(StyleLook, ComboButtonIsAScrollBarWideAtTheRightOfTheField)
{
    // With a two-pixel edge and a 17-pixel button, the button spans columns 91 to 108 and the text
    // 7 to 91, so the two meet without a gap or overlap.
    RECT combo = {5, 5, 110, 26};
    RECT button, text;
    StyleComboButtonRect(&combo, &button);
    StyleComboTextRect(&combo, &text);
    EXPECT_EQ(button.right, combo.right - 2);
    EXPECT_EQ(button.right - button.left, GetSystemMetrics(SM_CXVSCROLL));
    // The literal width holds only where the system's scroll bar is 17 pixels wide, whereas the
    // check above follows the system's own metric.
    EXPECT_EQ(button.right - button.left, 17);
    EXPECT_EQ(button.top, combo.top + 2);
    EXPECT_EQ(button.bottom, combo.bottom - 2);
    EXPECT_EQ(text.left, combo.left + 2);
    EXPECT_EQ(text.right, button.left);
}

class ComboLook : public StyleCanvas {
protected:
    // The bounding box of the pixels of colour c inside rc.
    RECT Bounds(COLORREF c, const RECT& rc)
    {
        // The box starts inside out so that the first match sets all four sides. With no match it
        // stays that way and its width is negative, which fails a later check on a minimum width.
        RECT b = {rc.right, rc.bottom, rc.left, rc.top};
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x)
                if (At(int(x), int(y)) == c) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    // One is added to keep right and bottom exclusive, as in any RECT: a single
                    // match at x = 30 gives left 30 and right 31.
                    b.right = std::max(b.right, x + 1);
                    b.bottom = std::max(b.bottom, y + 1);
                }
        return b;
    }
};

TEST_F(ComboLook, ArrowIsCentredInTheRaisedButtonAndMovesWhenPressed)
{
    RECT button = {20, 10, 37, 27};
    StyleDrawComboButton(m_hdc, &button, FALSE, TRUE);
    EXPECT_EQ(At(20, 10), kLight);
    EXPECT_EQ(At(36, 26), kDarkShadow);
    EXPECT_EQ(At(21, 11), kHighlight);
    EXPECT_EQ(At(24, 13), kFace);
    // The edge and face colours contain no pure black, so the black pixels inside the button are
    // the arrow's alone and their bounding box is the arrow's.
    RECT arrow = Bounds(kBlack, button);
    // Centred: as much room left as right, above as below (to a pixel).
    int left = arrow.left - button.left, right = button.right - arrow.right;
    int top = arrow.top - button.top, bottom = button.bottom - arrow.bottom;
    EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
    EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
    // A triangle pointing down: widest at the top, one pixel at the tip.
    int widthTop = 0, widthTip = 0;
    // Counts black along the first and last rows of the bounding box. A full first row with a
    // single pixel in the last can only be a triangle that points down.
    for (LONG x = arrow.left; x < arrow.right; ++x) {
        widthTop += At(int(x), int(arrow.top)) == kBlack;
        widthTip += At(int(x), int(arrow.bottom - 1)) == kBlack;
    }
    EXPECT_EQ(widthTop, arrow.right - arrow.left);
    EXPECT_EQ(widthTip, 1);
    // The tip must be in the middle column. For example, left 25 and right 32 give 57 / 2 = 28,
    // the middle of columns 25 to 31.
    EXPECT_EQ(At(int(arrow.left + arrow.right) / 2, int(arrow.bottom - 1)), kBlack);

    // Without this the first arrow's pixels could still be there and widen the second bounding
    // box. Pressed, the arrow moves one pixel right and down, and a plain shadow line replaces the
    // raised edge, so (21, 11) is already face.
    Clear(kSentinel);
    StyleDrawComboButton(m_hdc, &button, TRUE, TRUE);
    RECT pressed = Bounds(kBlack, button);
    EXPECT_EQ(pressed.left, arrow.left + 1);
    EXPECT_EQ(pressed.top, arrow.top + 1);
    EXPECT_EQ(At(20, 10), kShadow);
    EXPECT_EQ(At(36, 26), kShadow);
    EXPECT_EQ(At(21, 11), kFace);
}

TEST_F(ComboLook, DisabledArrowIsGreyAndEmbossed)
{
    RECT button = {20, 10, 37, 27};
    StyleDrawComboButton(m_hdc, &button, FALSE, FALSE);
    EXPECT_EQ(Count(button, kBlack), 0);
    // The two outer pixels are left out because the raised edge itself uses the shadow colour,
    // which would stretch the box to the button's border.
    RECT grey = Bounds(kShadow, RECT{button.left + 2, button.top + 2, button.right - 2, button.bottom - 2});
    EXPECT_GT(grey.right - grey.left, 3);
    // The highlight copy is the grey arrow moved one pixel right and down. Its top row is
    // therefore at grey.top + 1 and ends at column grey.right, the first one past the grey arrow.
    EXPECT_EQ(At(int(grey.right), int(grey.top + 1)), kHighlight);
}

TEST_F(ComboLook, FieldBackgroundFollowsTheEnabledState)
{
    RECT combo = {5, 5, 125, 26};
    RECT text;
    StyleComboTextRect(&combo, &text);
    struct Case {
        BOOL enabled;
        COLORREF field;
    } cases[] = {{TRUE, kWindow}, {FALSE, kFace}};
    for (const Case& c : cases) {
        Clear(kSentinel);
        // Zeroed, the state has no text and no focus, so the text area must be one flat colour and
        // its count of field pixels can be compared with its whole area.
        StyleComboState state = {};
        state.fEnabled = c.enabled;
        StyleDrawCombo(m_hdc, &combo, &state);
        EXPECT_EQ(Count(text, c.field), (text.right - text.left) * (text.bottom - text.top)) << c.enabled;
        EXPECT_EQ(At(5, 5), kShadow);
        EXPECT_EQ(At(6, 6), kDarkShadow);
    }
}

TEST_F(ComboLook, FocusedDropDownListShowsItsTextHighlightedWithADottedFrame)
{
    RECT combo = {5, 5, 125, 26};
    StyleComboState state = {};
    state.fEnabled = TRUE;
    state.fFocused = TRUE;
    state.fDropDownList = TRUE;
    state.pszText = "TA_BASELINE";
    state.hFont = m_font;
    StyleDrawCombo(m_hdc, &combo, &state);
    RECT text;
    StyleComboTextRect(&combo, &text);
    RECT item = {text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
    // One pixel of field colour around the highlight.
    EXPECT_EQ(At(int(text.left), int(text.top + 5)), kWindow);
    EXPECT_EQ(At(int(item.left + 3), int(item.top + 1)), kSelection);
    // The focus frame: alternate pixels of the highlight's top row inverted.
    int inverted = 0, plain = 0;
    for (LONG x = item.left; x < item.right; ++x) {
        // Inverting the selection colour (0, 120, 215) gives (255 - 0, 255 - 120, 255 - 215) =
        // (255, 135, 40). The counts below allow one pixel short of half, so the test does not
        // depend on which pixel of the row starts the pattern.
        COLORREF c = At(int(x), int(item.top));
        inverted += c == RGB(255, 135, 40);
        plain += c == kSelection;
    }
    EXPECT_GE(inverted, (item.right - item.left) / 2 - 1);
    EXPECT_GE(plain, (item.right - item.left) / 2 - 1);
    // White text on the highlight.
    RECT inner = {item.left + 1, item.top + 1, item.right - 1, item.bottom - 1};
    // The inner rectangle leaves out the focus frame, so what differs from the highlight here is
    // text. The selection colour has no red at all, so a red above 200 can come only from light
    // text, not from the background.
    EXPECT_GT(CountOther(inner, kSelection), 10);
    EXPECT_GT(MaxRed(inner), 200);

    // The same state without the focus must lose the highlight and go back to dark text on the
    // field colour.
    Clear(kSentinel);
    state.fFocused = FALSE;
    StyleDrawCombo(m_hdc, &combo, &state);
    EXPECT_EQ(Count(item, kSelection), 0);
    EXPECT_LT(Darkest(item), 60) << "black text when not focused";
}

TEST_F(StyleLook, DropListFrameItemsAndSelection)
{
    const char* items[] = {"1:1", "2:3", "3:2"};
    StyleListState state = {};
    state.ppszItems = items;
    state.cItems = 3;
    state.iSelected = 1;
    state.cyItem = 15;
    state.hFont = m_font;
    // The height is one frame row above and below plus three 15-pixel items: 2 + 45 = 47, so the
    // last frame row is 5 + 47 - 1 = 51.
    RECT list = {10, 5, 100, 5 + 2 + 3 * 15};
    StyleDrawDropList(m_hdc, &list, &state);
    const Pixel frame[] = {{10, 5, kBlack, "top-left"},     {99, 5, kBlack, "top-right"},
                           {10, 51, kBlack, "bottom-left"}, {99, 51, kBlack, "bottom-right"},
                           {50, 5, kBlack, "top"},          {10, 30, kBlack, "left"}};
    for (const Pixel& p : frame)
        EXPECT_EQ(At(p.x, p.y), p.color) << p.what;
    for (int i = 0; i < 3; ++i) {
        RECT item;
        StyleDropListItemRect(m_hdc, &list, &state, i, &item);
        // The items start below the one-pixel frame, here at rows 6, 21 and 36.
        EXPECT_EQ(item.top, list.top + 1 + i * 15);
        EXPECT_EQ(item.left, list.left + 1);
        EXPECT_EQ(item.right, list.right - 1);
        // The first 30 pixels hold the short label, while the pixel probed at item.right - 2 is
        // well clear of it and shows the bare background.
        RECT text = {item.left, item.top, item.left + 30, item.bottom};
        if (i == 1) {
            EXPECT_EQ(At(int(item.right - 2), int(item.top + 7)), kSelection);
            EXPECT_GT(CountOther(text, kSelection), 5) << "text on the highlight";
            EXPECT_GT(MaxRed(text), 200) << "in white";
        } else {
            EXPECT_EQ(Count(item, kSelection), 0) << i;
            EXPECT_EQ(At(int(item.right - 2), int(item.top + 7)), kWindow) << i;
            EXPECT_LT(Darkest(text), 60) << i;
        }
    }
}

TEST_F(StyleLook, DropListSkipsItemsAboveTheTopAndClipsToItsFrame)
{
    const char* items[] = {"a", "b", "c", "d"};
    StyleListState state = {};
    state.ppszItems = items;
    state.cItems = 4;
    state.iTop = 2;
    state.iSelected = 3;
    state.cyItem = 15;
    // The bottom is 27 and the frame takes rows 5 and 26, which leaves rows 6 to 25. The first
    // visible item fills 6 to 20 and the next gets only the five rows from 21 to 25.
    RECT list = {10, 5, 60, 5 + 2 + 15 + 5};  // room for one and a third items
    StyleDrawDropList(m_hdc, &list, &state);
    RECT first;
    // Item indexes count from the start of the list, not from the first visible one: with iTop at
    // 2, item 2 is on the first row.
    StyleDropListItemRect(m_hdc, &list, &state, 2, &first);
    EXPECT_EQ(first.top, list.top + 1);
    // Ends above the bottom frame line, so only rows that the clipped item may use are counted.
    RECT second = {list.left + 1, first.bottom, list.right - 1, list.bottom - 1};
    EXPECT_GT(Count(second, kSelection), 0) << "the selected item, partly shown";
    EXPECT_EQ(At(30, int(list.bottom - 1)), kBlack) << "the frame stays over it";
    // The item's full height would reach row 35, so an untouched pixel just under the list shows
    // that it was clipped.
    EXPECT_EQ(At(30, int(list.bottom)), kSentinel);
}

class CheckLook : public StyleCanvas {
protected:
    // Wipes the canvas, draws one check box in m_client and returns where its box went. Since each
    // call starts from the sentinel, a test can call it several times and compare states without
    // leftovers.
    RECT Draw(BOOL checked, BOOL enabled, const char* text = "&XFORM", BOOL focused = FALSE, BOOL hidePrefix = FALSE)
    {
        Clear(kSentinel);
        StyleCheckState state = {};
        state.fChecked = checked;
        state.fEnabled = enabled;
        state.fFocused = focused;
        state.fHidePrefix = hidePrefix;
        state.pszText = text;
        state.hFont = m_font;
        StyleDrawCheckBox(m_hdc, &m_client, &state);
        RECT box;
        StyleCheckBoxRect(&m_client, &box);
        return box;
    }
    // The label starts 17 pixels in: 13 for the box and 4 for the gap after it.
    RECT Label() { return RECT{m_client.left + 17, m_client.top, m_client.right, m_client.bottom}; }

    RECT m_client = {10, 10, 78, 35};  // 39 x 15 dialog units with 7 x 14 base units
};

TEST_F(CheckLook, BoxIsA13PixelSunkenSquareAtTheLeftVerticallyCentred)
{
    RECT box = Draw(FALSE, TRUE);
    EXPECT_EQ(box.left, m_client.left);
    EXPECT_EQ(box.right - box.left, 13);
    EXPECT_EQ(box.bottom - box.top, 13);
    // The client is 25 pixels high, so the box starts (25 - 13) / 2 = 6 rows down, at row 16.
    EXPECT_EQ(box.top, m_client.top + (25 - 13) / 2);
    EXPECT_EQ(At(int(box.left), int(box.top)), kShadow);
    EXPECT_EQ(At(int(box.right - 1), int(box.bottom - 1)), kHighlight);
    EXPECT_EQ(At(int(box.left + 1), int(box.top + 1)), kDarkShadow);
    EXPECT_EQ(At(int(box.right - 2), int(box.bottom - 2)), kLight);
    RECT inside = {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    // Two edge pixels on each side leave 13 - 4 = 9, and 9 * 9 = 81.
    EXPECT_EQ(Count(inside, kWindow), 81);
    // This pixel is in the box's first column but six rows above it, so it is face only if the
    // routine fills its whole client area.
    EXPECT_EQ(At(int(box.left), int(m_client.top)), kFace) << "the button's face around it";
}

// The mark has 21 pixels, which leaves 81 - 21 = 60 of the interior. As the two counts always add
// up to 81, no third colour may appear, so the mark has to be drawn without smoothed edges.
TEST_F(CheckLook, MarkOnlyWhenCheckedAndGreyWhenDisabled)
{
    struct Case {
        BOOL checked, enabled;
        COLORREF interior, mark;
        int markPixels;
    } cases[] = {
        {FALSE, TRUE, kWindow, kBlack, 0},
        {TRUE, TRUE, kWindow, kBlack, 21},
        {FALSE, FALSE, kFace, kShadow, 0},
        {TRUE, FALSE, kFace, kShadow, 21},
    };
    for (const Case& c : cases) {
        RECT box = Draw(c.checked, c.enabled);
        RECT inside = {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
        EXPECT_EQ(Count(inside, c.mark), c.markPixels) << c.checked << c.enabled;
        EXPECT_EQ(Count(inside, c.interior), 81 - c.markPixels) << c.checked << c.enabled;
        if (c.checked) {
            // The mark's tip at the bottom and its long arm at the top right.
            EXPECT_EQ(At(int(inside.left + 3), int(inside.top + 7)), c.mark);
            EXPECT_EQ(At(int(inside.left + 7), int(inside.top + 1)), c.mark);
            EXPECT_EQ(At(int(inside.left + 1), int(inside.top + 1)), c.interior);
        }
    }
}

TEST_F(CheckLook, LabelRightOfTheBoxBlackOrGrey)
{
    Draw(FALSE, TRUE);
    RECT label = Label();
    int first, last;
    ASSERT_TRUE(InkColumns(label, kFace, &first, &last));
    EXPECT_LE(first, label.left + 2);
    EXPECT_LT(Darkest(label), 60);
    // The four columns between the box and the label must stay plain face, so neither the edge nor
    // a glyph may run into them.
    RECT gap = {m_client.left + 13, m_client.top, m_client.left + 17, m_client.bottom};
    EXPECT_EQ(CountOther(gap, kFace), 0);

    Draw(FALSE, FALSE);
    ASSERT_TRUE(InkColumns(label, kFace, &first, &last));
    // GRAYTEXT is 109 in each channel, and smoothing against the lighter face can only make pixels
    // lighter, so 109 is the floor. The limit of 160 rules out a label drawn in the shadow colour.
    int darkest = Darkest(label);
    EXPECT_GE(darkest, 109) << "nothing darker than GRAYTEXT";
    EXPECT_LT(darkest, 160) << "the strokes reach GRAYTEXT";
}

TEST_F(CheckLook, MnemonicUnderlinedUnlessPrefixesAreHidden)
{
    TEXTMETRICA tm;
    // The font must be selected for the two measurements to be of the label's font, and the old
    // one goes back before any drawing.
    HGDIOBJ old = SelectObject(m_hdc, m_font);
    GetTextMetricsA(m_hdc, &tm);
    SIZE x;
    GetTextExtentPoint32A(m_hdc, "X", 1, &x);
    SelectObject(m_hdc, old);
    RECT label = Label();
    // Finds the underline's row as the routine should place it: centre the text line in the label,
    // go down by the ascent to the baseline, then one more. With a height of 14 and an ascent of
    // 11, say, that is 10 + 5 + 11 + 1 = row 27.
    LONG top = label.top + (label.bottom - label.top - tm.tmHeight) / 2;
    LONG row = top + tm.tmAscent + 1;

    Draw(FALSE, TRUE);
    for (LONG px = label.left; px < label.left + x.cx; ++px)
        EXPECT_EQ(At(int(px), int(row)), kBlack) << px;
    // Two pixels past the X is under the next letter, so an underline drawn beneath the whole
    // label would fail here.
    EXPECT_EQ(At(int(label.left + x.cx + 2), int(row)), kFace) << "only under the X";

    Draw(FALSE, TRUE, "&XFORM", FALSE, TRUE);
    RECT under = {label.left, row, label.left + x.cx, row + 1};
    EXPECT_EQ(Count(under, kBlack), 0);
}

TEST_F(CheckLook, FocusRectangleIsDottedAroundTheLabelOnly)
{
    Draw(TRUE, TRUE, "&XFORM", TRUE);
    RECT box;
    StyleCheckBoxRect(&m_client, &box);
    RECT inside = {box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    // The check mark is black and has 21 pixels, so the same count as without the focus means that
    // no dots were added inside the box.
    EXPECT_EQ(Count(inside, kBlack), 21) << "the box is not framed";
    // The inverted face (240 ^ 255 = 15) on alternate pixels of one row.
    int dots = 0, runs = 0;
    COLORREF dot = RGB(15, 15, 15);
    LONG y = -1;
    // Searches downwards for the first row with a dot, the frame's top line. The break leaves only
    // the inner loop; the test of y < 0 ends the outer one.
    for (LONG yy = m_client.top; yy < m_client.bottom && y < 0; ++yy)
        for (LONG xx = m_client.left; xx < m_client.right; ++xx)
            if (At(int(xx), int(yy)) == dot) {
                y = yy;
                break;
            }
    ASSERT_GE(y, 0);
    // Starts right of the box and stops one column early, because each step also reads its right
    // neighbour. A solid line would give runs, and an empty row would give no dots, so both counts
    // are needed.
    for (LONG xx = m_client.left + 13; xx < m_client.right - 1; ++xx) {
        bool a = At(int(xx), int(y)) == dot, b = At(int(xx + 1), int(y)) == dot;
        dots += a;
        runs += a && b;
    }
    EXPECT_GT(dots, 10);
    EXPECT_EQ(runs, 0) << "never two dots side by side";
}

class EditLook : public StyleCanvas {
protected:
    // A zeroed state has no scroll, no selection and no boundaries, so each test sets only what it
    // is about.
    StyleEditState State(const char* text, BOOL right)
    {
        StyleEditState s = {};
        s.pszText = text;
        s.cchText = -1;
        s.fRightAlign = right;
        s.fEnabled = TRUE;
        s.hFont = m_font;
        return s;
    }
    RECT m_rc = {20, 10, 80, 25};
};

TEST_F(EditLook, RightAlignedTextEndsAtTheRightMarginAndLeftStartsAtTheLeft)
{
    StyleEditState s = State("1.5", TRUE);
    StyleDrawEditText(m_hdc, &m_rc, &s);
    int first, last;
    ASSERT_TRUE(InkColumns(m_rc, kWindow, &first, &last));
    // A few pixels of slack allow for the blank space that a glyph has at its sides. The caret
    // places below are exact, as they follow character widths and not ink.
    EXPECT_GE(last, m_rc.right - 3);
    EXPECT_LT(first, m_rc.right - 8);
    EXPECT_GT(first, m_rc.left + 20);
    // An index names the place before that character, so 3, the length of "1.5", is the end of the
    // text, and in a right-aligned field that is the right margin.
    EXPECT_EQ(StyleEditCharX(m_hdc, &m_rc, &s, 3), m_rc.right);
    EXPECT_EQ(StyleEditCharX(m_hdc, &m_rc, &s, 99), m_rc.right) << "clamped to the text";

    Clear(kSentinel);
    s.fRightAlign = FALSE;
    StyleDrawEditText(m_hdc, &m_rc, &s);
    ASSERT_TRUE(InkColumns(m_rc, kWindow, &first, &last));
    EXPECT_LE(first, m_rc.left + 2);
    EXPECT_EQ(StyleEditCharX(m_hdc, &m_rc, &s, 0), m_rc.left);
    RECT outside = {m_rc.right, m_rc.top, m_rc.right + 5, m_rc.bottom};
    EXPECT_EQ(CountOther(outside, kSentinel), 0);
}

// Thirty digits do not fit in 60 pixels. Aligned strictly to the right, the text would begin far
// outside the field; instead character 0 stays at the left margin and xScroll moves it from there,
// 30 pixels to the left in the last check.
TEST_F(EditLook, TooLongRightAlignedTextScrollsFromTheLeftAndIsClipped)
{
    StyleEditState s = State("123456789012345678901234567890", TRUE);
    StyleDrawEditText(m_hdc, &m_rc, &s);
    EXPECT_EQ(StyleEditCharX(m_hdc, &m_rc, &s, 0), m_rc.left);
    RECT outside = {m_rc.right, 0, kWidth, kHeight};
    EXPECT_EQ(CountOther(outside, kSentinel), 0);
    s.xScroll = 30;
    EXPECT_EQ(StyleEditCharX(m_hdc, &m_rc, &s, 0), m_rc.left - 30);
}

// A field given its text's boundaries draws only what can show; the pixels
// and the caret places are those of the measured text.
TEST_F(EditLook, GivenBoundariesDrawAndPlaceAsMeasuredText)
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += char("Wil1.-9 AbcMmxy"[i % 15]);
    // There is one entry more than there are characters: entry i is the width of the first i
    // characters, entry 0 is 0 and entry 400 is the end of the text.
    std::vector<int> boundaries(text.size() + 1, 0);
    for (size_t i = 1; i <= text.size(); ++i) {
        // The font is left selected. TearDown destroys the canvas and its DC before it deletes the
        // font, so the font is no longer in use by then.
        SelectObject(m_hdc, m_font);
        SIZE size;
        ASSERT_TRUE(GetTextExtentPoint32A(m_hdc, text.c_str(), int(i), &size));
        boundaries[i] = int(size.cx);
    }
    // Covers both alignments, text that is unscrolled, scrolled a little and scrolled far, and
    // selections at the start, over everything and from 150 to 420, which runs past the 400
    // characters.
    const struct {
        int xScroll, iSelStart, iSelEnd;
        BOOL fRight;
    } cases[] = {{0, 0, 0, TRUE}, {0, 2, 9, FALSE}, {37, 0, 0, FALSE}, {1203, 150, 420, TRUE}, {2000, 0, 400, FALSE}};
    for (const auto& c : cases) {
        StyleEditState s = State(text.c_str(), c.fRight);
        s.xScroll = c.xScroll;
        s.fShowSelection = TRUE;
        s.iSelStart = c.iSelStart;
        s.iSelEnd = c.iSelEnd;
        Clear(kSentinel);
        StyleDrawEditText(m_hdc, &m_rc, &s);
        GdiFlush();
        // A copy is needed because the second drawing goes into the same bits. The flush before it
        // makes sure that the copy holds the finished picture.
        std::vector<DWORD> measured(m_bits, m_bits + kWidth * kHeight);
        int xMeasured[3] = {StyleEditCharX(m_hdc, &m_rc, &s, 0), StyleEditCharX(m_hdc, &m_rc, &s, 200),
                            StyleEditCharX(m_hdc, &m_rc, &s, 400)};

        // The only change between the two drawings, so a differing pixel or caret place comes from
        // using the boundaries.
        s.pxBoundaries = boundaries.data();
        Clear(kSentinel);
        StyleDrawEditText(m_hdc, &m_rc, &s);
        GdiFlush();
        EXPECT_TRUE(std::equal(measured.begin(), measured.end(), m_bits)) << c.xScroll;
        EXPECT_EQ(xMeasured[0], StyleEditCharX(m_hdc, &m_rc, &s, 0)) << c.xScroll;
        EXPECT_EQ(xMeasured[1], StyleEditCharX(m_hdc, &m_rc, &s, 200)) << c.xScroll;
        EXPECT_EQ(xMeasured[2], StyleEditCharX(m_hdc, &m_rc, &s, 400)) << c.xScroll;
    }
}

TEST_F(EditLook, SelectionIsHighlightedBetweenItsCharacters)
{
    StyleEditState s = State("12345", FALSE);
    s.fShowSelection = TRUE;
    // A start of 4 and an end of 1 select characters 1 to 3, the digits "234". The highlight runs
    // from the left edge of the "2" up to, but not including, the left edge of the "5".
    s.iSelStart = 4;
    s.iSelEnd = 1;  // either order
    StyleDrawEditText(m_hdc, &m_rc, &s);
    int x1 = StyleEditCharX(m_hdc, &m_rc, &s, 1), x4 = StyleEditCharX(m_hdc, &m_rc, &s, 4);
    ASSERT_LT(x1, x4);
    LONG row = m_rc.top + 1;  // above the digits' ink
    for (int x = x1; x < x4; ++x)
        EXPECT_EQ(At(x, int(row)), kSelection) << x;
    EXPECT_NE(At(x1 - 1, int(row)), kSelection);
    EXPECT_NE(At(x4, int(row)), kSelection);
    RECT sel = {x1, m_rc.top, x4, m_rc.bottom};
    EXPECT_GT(MaxRed(sel), 200) << "white digits on the highlight";

    // The selection's range stays set here; turning off fShowSelection alone must be enough to
    // hide it.
    Clear(kSentinel);
    s.fShowSelection = FALSE;
    StyleDrawEditText(m_hdc, &m_rc, &s);
    EXPECT_EQ(Count(m_rc, kSelection), 0) << "hidden without the focus";
}

TEST_F(EditLook, DisabledIsGreyOnTheFaceWithoutSelection)
{
    StyleEditState s = State("0", TRUE);
    s.fEnabled = FALSE;
    // The selection is asked for on purpose, to show that a disabled field ignores it.
    s.fShowSelection = TRUE;
    s.iSelStart = 0;
    s.iSelEnd = 1;
    StyleDrawEditText(m_hdc, &m_rc, &s);
    EXPECT_EQ(At(int(m_rc.left), int(m_rc.top)), kFace);
    EXPECT_EQ(Count(m_rc, kSelection), 0);
    int darkest = Darkest(m_rc);
    EXPECT_GE(darkest, 109);
    EXPECT_LT(darkest, 170);
}

TEST_F(StyleLook, RoutinesLeaveTheDcAsTheyFoundIt)
{
    // Unusual values are set so that a routine which resets the DC to defaults, instead of
    // restoring what it found, is caught. The baseline alignment would also shift text that is
    // drawn without setting an alignment first.
    SetTextColor(m_hdc, RGB(1, 2, 3));
    SetBkColor(m_hdc, RGB(4, 5, 6));
    SetBkMode(m_hdc, OPAQUE);
    SetTextAlign(m_hdc, TA_BASELINE);
    HGDIOBJ font = GetCurrentObject(m_hdc, OBJ_FONT);
    HGDIOBJ brush = GetCurrentObject(m_hdc, OBJ_BRUSH);
    RECT rc = {0, 0, 100, 25};
    // These initialisers go by position, so reordering or inserting fields in the state structs
    // changes their meaning here, often without a compile error, since the flags and numbers
    // convert to each other.
    StyleCheckState check = {TRUE, TRUE, FALSE, TRUE, FALSE, "&XFORM", m_font};
    StyleDrawCheckBox(m_hdc, &rc, &check);
    StyleComboState combo = {TRUE, TRUE, FALSE, TRUE, "TA_TOP", m_font};
    StyleDrawCombo(m_hdc, &rc, &combo);
    StyleEditState edit = {"1", -1, TRUE, TRUE, TRUE, 0, 1, 0, m_font, NULL};
    StyleDrawEditText(m_hdc, &rc, &edit);
    EXPECT_EQ(GetTextColor(m_hdc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(m_hdc), RGB(4, 5, 6));
    EXPECT_EQ(GetBkMode(m_hdc), OPAQUE);
    EXPECT_EQ(GetTextAlign(m_hdc), UINT(TA_BASELINE));
    // Handles are compared, not properties, so the very same font and brush must be selected
    // again.
    EXPECT_EQ(GetCurrentObject(m_hdc, OBJ_FONT), font);
    EXPECT_EQ(GetCurrentObject(m_hdc, OBJ_BRUSH), brush);
    // Drawing beyond the element would show at the far corner.
    EXPECT_EQ(At(kWidth - 1, kHeight - 1), kSentinel);
}

}  // namespace
