// DrawTextA and DrawFocusRect as a Win32 program sees them.
#include "style_fixture.h"

#include <string>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
// The channels of 240 invert to 15, so an inverted pixel stands clearly apart from an untouched
// one.
const COLORREF kFace = RGB(240, 240, 240);

// Fixture for the text tests. It starts from a white canvas with the font selected and its metrics
// in m_tm, so any pixel that isn't white afterwards was drawn by the test.
class DrawText : public StyleCanvas {
protected:
    void SetUp() override
    {
        StyleCanvas::SetUp();
        // SelectObject hands back the font it displaces. TearDown needs that handle, because a
        // font should be out of the DC before it is deleted.
        m_old = SelectObject(m_hdc, m_font);
        GetTextMetricsA(m_hdc, &m_tm);
        // In transparent mode text output changes glyph pixels and leaves the cell background
        // alone, so counting pixels that aren't white counts ink.
        SetBkMode(m_hdc, TRANSPARENT);
        Clear(kWhite);
    }
    void TearDown() override
    {
        SelectObject(m_hdc, m_old);
        StyleCanvas::TearDown();
    }
    // GetTextExtentPoint32A gives ampersands no special meaning, so callers pass the text as it
    // should appear: "a&b", not "a&&b".
    int Width(const char* psz)
    {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(m_hdc, psz, int(std::string(psz).size()), &size);
        return int(size.cx);
    }

    HGDIOBJ m_old = nullptr;
    TEXTMETRICA m_tm = {};
};

TEST_F(DrawText, PrefixesAreRemovedBeforeMeasuring)
{
    struct Case {
        const char* text;
        UINT format;
        const char* shown;
    } cases[] = {
        {"&XFORM", DT_SINGLELINE, "XFORM"},
        {"&FreeType", DT_SINGLELINE, "FreeType"},
        {"a&&b", DT_SINGLELINE, "a&b"},
        {"&&", DT_SINGLELINE, "&"},
        {"ab&", DT_SINGLELINE, "ab"},
        {"&a&b", DT_SINGLELINE, "ab"},
        {"&XFORM", DT_SINGLELINE | DT_HIDEPREFIX, "XFORM"},
        {"&XFORM", DT_SINGLELINE | DT_NOPREFIX, "&XFORM"},
        {"a&&b", DT_SINGLELINE | DT_NOPREFIX, "a&&b"},
    };
    for (const Case& c : cases) {
        // DT_CALCRECT must keep left and top and replace right and bottom. The one-pixel rectangle
        // away from the origin shows both: for "&&", right becomes 10 plus the width of a single
        // "&".
        RECT rc = {10, 20, 11, 21};
        int height = DrawTextA(m_hdc, c.text, -1, &rc, c.format | DT_CALCRECT);
        EXPECT_EQ(height, m_tm.tmHeight) << c.text;
        EXPECT_EQ(rc.left, 10) << c.text;
        EXPECT_EQ(rc.top, 20) << c.text;
        EXPECT_EQ(rc.right - rc.left, Width(c.shown)) << c.text << " " << c.format;
        EXPECT_EQ(rc.bottom - rc.top, m_tm.tmHeight) << c.text;
    }
    EXPECT_EQ(CountOther(RECT{0, 0, kWidth, kHeight}, kWhite), 0) << "measuring draws nothing";
}

TEST_F(DrawText, LinesBreakAtCarriageReturnsAndLineFeedsUnlessSingleLine)
{
    // A carriage return and line feed together make one break. A trailing break opens no new line,
    // so "a\n" counts 1, while a leading or doubled break does leave an empty line: "\nb" counts 2
    // and "a\n\nb" counts 3.
    struct Case {
        const char* text;
        UINT format;
        int lines;
        const char* widest;
    } cases[] = {
        {"a\nbbb", 0, 2, "bbb"}, {"aaaa\r\nb", 0, 2, "aaaa"}, {"a\rb\rc", 0, 3, "a"},
        {"a\n", 0, 1, "a"},      {"\nb", 0, 2, "b"},          {"a\n\nb", 0, 3, "a"},
    };
    for (const Case& c : cases) {
        RECT rc = {0, 0, 0, 0};
        EXPECT_EQ(DrawTextA(m_hdc, c.text, -1, &rc, c.format | DT_CALCRECT), c.lines * m_tm.tmHeight) << c.text;
        EXPECT_EQ(rc.bottom, c.lines * m_tm.tmHeight) << c.text;
        // The width is held to a lower bound, unlike the height, which must match exactly.
        EXPECT_GE(rc.right, Width(c.widest)) << c.text;
    }
    RECT rc = {0, 0, 0, 0};
    EXPECT_EQ(DrawTextA(m_hdc, "a\nb", -1, &rc, DT_SINGLELINE | DT_CALCRECT), m_tm.tmHeight);
}

TEST_F(DrawText, CountLimitsTheTextAndEmptyTextDrawsNothing)
{
    RECT rc = {0, 0, 0, 0};
    // The count of 5 ends the text before "junk", so the measured width is that of "XFORM" alone.
    DrawTextA(m_hdc, "XFORMjunk", 5, &rc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(rc.right, Width("XFORM"));
    rc = RECT{0, 0, 50, 20};
    EXPECT_EQ(DrawTextA(m_hdc, "", -1, &rc, DT_SINGLELINE), 0);
    // A null string with a count of 0 is treated as empty text; BadArgumentsFail covers null with
    // a count of 3.
    EXPECT_EQ(DrawTextA(m_hdc, nullptr, 0, &rc, DT_SINGLELINE), 0);
    EXPECT_EQ(CountOther(RECT{0, 0, kWidth, kHeight}, kWhite), 0);
}

TEST_F(DrawText, BadArgumentsFail)
{
    RECT rc = {0, 0, 50, 20};
    // Resetting the last error ensures that the code read below comes from this call and not from
    // an earlier one.
    SetLastError(0);
    EXPECT_EQ(DrawTextA(m_hdc, "a", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(DrawTextA(NULL, "a", -1, &rc, 0), 0);
    EXPECT_EQ(DrawTextA(m_hdc, nullptr, 3, &rc, 0), 0);
}

TEST_F(DrawText, HorizontalAlignmentPlacesTheInk)
{
    RECT rc = {20, 10, 160, 40};
    struct Case {
        UINT format;
        int expectedLeft;  // where the text's advance box starts
    } cases[] = {
        {DT_LEFT, 20},
        {DT_RIGHT, 160 - Width("XFORM")},
        {DT_CENTER, 20 + (140 - Width("XFORM")) / 2},
    };
    for (const Case& c : cases) {
        Clear(kWhite);
        // DrawTextA takes a writable rectangle, so each case gets a copy and rc stays intact for
        // the ink search.
        RECT r = rc;
        DrawTextA(m_hdc, "XFORM", -1, &r, DT_SINGLELINE | c.format);
        int first, last;
        ASSERT_TRUE(InkColumns(rc, kWhite, &first, &last)) << c.format;
        // Glyphs need not touch the edges of their advance box, so the ink may begin up to two
        // pixels inside it and end up to two pixels short of its last column, but may not leave
        // it.
        EXPECT_GE(first, c.expectedLeft) << c.format;
        EXPECT_LE(first, c.expectedLeft + 2) << c.format;
        EXPECT_LE(last, c.expectedLeft + Width("XFORM") - 1) << c.format;
        EXPECT_GE(last, c.expectedLeft + Width("XFORM") - 3) << c.format;
    }
}

TEST_F(DrawText, VerticalCentreAndItsReturnValue)
{
    RECT rc = {20, 10, 160, 50};
    int offset = DrawTextA(m_hdc, "XFORM", -1, &rc, DT_SINGLELINE | DT_VCENTER);
    int top = 10 + (40 - m_tm.tmHeight) / 2;
    // With DT_VCENTER the return value runs from the rectangle's top to the bottom of the text.
    // For a height of 16, top is 10 + 24 / 2 = 22 and the result is 22 + 16 - 10 = 28.
    EXPECT_EQ(offset, top + m_tm.tmHeight - 10);
    // Ink only within the centred cell.
    EXPECT_EQ(CountOther(RECT{0, 0, kWidth, top}, kWhite), 0);
    EXPECT_EQ(CountOther(RECT{0, top + m_tm.tmHeight, kWidth, kHeight}, kWhite), 0);
    EXPECT_GT(CountOther(RECT{20, top, 160, top + m_tm.tmHeight}, kWhite), 0);
    // DT_VCENTER means nothing without DT_SINGLELINE.
    Clear(kWhite);
    EXPECT_EQ(DrawTextA(m_hdc, "XFORM", -1, &rc, DT_VCENTER), m_tm.tmHeight);
    EXPECT_GT(CountOther(RECT{20, 10, 160, 10 + m_tm.tmHeight}, kWhite), 0);
}

TEST_F(DrawText, MnemonicUnderlineSitsUnderItsLetterOnly)
{
    RECT rc = {20, 10, 160, 40};
    DrawTextA(m_hdc, "XF&ORM", -1, &rc, DT_SINGLELINE);
    // The underline covers the advance of the "O": from the width of "XF" up to, but not
    // including, the width of "XFO".
    int x0 = 20 + Width("XF"), x1 = 20 + Width("XFO");
    // The row lies below the baseline, where these capitals have no descenders, so dark pixels
    // found here belong to the underline.
    int row = 10 + m_tm.tmAscent + 1;
    for (int x = x0; x < x1; ++x)
        EXPECT_EQ(At(x, row), RGB(0, 0, 0)) << x;
    EXPECT_EQ(At(x0 - 1, row), kWhite);
    EXPECT_EQ(At(x1, row), kWhite);

    Clear(kWhite);
    SetTextColor(m_hdc, RGB(109, 109, 109));
    DrawTextA(m_hdc, "XF&ORM", -1, &rc, DT_SINGLELINE);
    EXPECT_EQ(At(x0, row), RGB(109, 109, 109)) << "in the text colour";
    // Black must be restored before the loop below, which counts black pixels; an underline in
    // grey would slip past it.
    SetTextColor(m_hdc, RGB(0, 0, 0));

    // DT_HIDEPREFIX drops the ampersand and DT_NOPREFIX prints it, but neither may underline. The
    // scan spans the whole rectangle since the printed ampersand shifts the letters.
    for (UINT flag : {UINT(DT_HIDEPREFIX), UINT(DT_NOPREFIX)}) {
        Clear(kWhite);
        DrawTextA(m_hdc, "XF&ORM", -1, &rc, DT_SINGLELINE | flag);
        int n = 0;
        for (int x = 20; x < 160; ++x)
            n += At(x, row) == RGB(0, 0, 0);
        EXPECT_EQ(n, 0) << flag;
    }
}

TEST_F(DrawText, ClipsToTheRectangleUnlessNoClip)
{
    // Ten pixels is much narrower than the text, so there is ink to cut off at column 30.
    RECT rc = {20, 10, 30, 40};
    DrawTextA(m_hdc, "XFORMXFORM", -1, &rc, DT_SINGLELINE);
    EXPECT_EQ(CountOther(RECT{30, 0, kWidth, kHeight}, kWhite), 0);
    EXPECT_GT(CountOther(RECT{20, 10, 30, 40}, kWhite), 0);
    Clear(kWhite);
    DrawTextA(m_hdc, "XFORMXFORM", -1, &rc, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(CountOther(RECT{30, 0, kWidth, kHeight}, kWhite), 0);
    // The DC's own clipping is what it was.
    RECT box;
    // Any clip set for the drawing must be gone again, leaving the box reaching the canvas's right
    // edge.
    GetClipBox(m_hdc, &box);
    EXPECT_EQ(box.right, kWidth);
}

// A rectangle at either end of the coordinate range puts the lines beyond
// it: nothing shows, and the height is still the text's.
TEST_F(DrawText, RectanglesAtTheEndsOfTheCoordinateRangeDrawNothingVisible)
{
    // The minimum is built by subtraction because the literal 0x80000000 would be unsigned.
    const LONG kMost = 0x7FFFFFFF, kLeast = -kMost - 1;
    // These are the four corners of the coordinate range. Adding two line heights to a top of
    // kMost - 10 passes the 32-bit maximum, so a wrapped sum could bring text back into view.
    const RECT rgrc[] = {{kMost - 10, kMost - 10, kMost, kMost},
                         {kLeast, kLeast, kLeast + 10, kLeast + 10},
                         {kMost - 10, kLeast, kMost, kLeast + 10},
                         {kLeast, kMost - 10, kLeast + 10, kMost}};
    for (const RECT& rcCase : rgrc) {
        for (UINT format : {UINT(DT_LEFT), UINT(DT_CENTER), UINT(DT_RIGHT)}) {
            RECT rc = rcCase;
            EXPECT_EQ(DrawTextA(m_hdc, "&Two\nlines", -1, &rc, format), 2 * m_tm.tmHeight)
                << rcCase.left << " " << format;
            rc = rcCase;
            // The results of the bottom and centred calls go unchecked; the pixel count after the
            // loops covers them, as the canvas isn't cleared in between.
            DrawTextA(m_hdc, "X&FORM", -1, &rc, format | DT_SINGLELINE | DT_VCENTER);
            rc = rcCase;
            DrawTextA(m_hdc, "X&FORM", -1, &rc, format | DT_SINGLELINE | 0x0008 /* DT_BOTTOM */);
        }
    }
    EXPECT_EQ(CountOther(RECT{0, 0, kWidth, kHeight}, kWhite), 0);
}

TEST_F(DrawText, KeepsTheDcsAlignmentAndCurrentPosition)
{
    // If this alignment were honoured, the text would end at (20, 10) and spill left of the
    // rectangle, which the count over columns 0 to 19 would catch.
    SetTextAlign(m_hdc, TA_BOTTOM | TA_RIGHT);
    MoveToEx(m_hdc, 7, 9, nullptr);
    RECT rc = {20, 10, 160, 40};
    DrawTextA(m_hdc, "&XFORM", -1, &rc, DT_SINGLELINE);
    EXPECT_EQ(GetTextAlign(m_hdc), UINT(TA_BOTTOM | TA_RIGHT));
    POINT pt;
    GetCurrentPositionEx(m_hdc, &pt);
    EXPECT_EQ(pt.x, 7);
    EXPECT_EQ(pt.y, 9);
    // Placed from the rectangle's top-left all the same.
    EXPECT_EQ(CountOther(RECT{0, 0, 20, kHeight}, kWhite), 0);
    EXPECT_GT(CountOther(RECT{20, 10, 160, 10 + m_tm.tmHeight}, kWhite), 0);
}

class FocusRect : public StyleCanvas {
protected:
    void SetUp() override
    {
        StyleCanvas::SetUp();
        Clear(kFace);
    }
};

TEST_F(FocusRect, AlternatePixelsOfTheBorderAreInverted)
{
    RECT rc = {10, 10, 30, 20};
    ASSERT_TRUE(DrawFocusRect(m_hdc, &rc));
    const COLORREF dot = RGB(15, 15, 15);  // 240 ^ 255
    // A border pixel is inverted when x + y is even. Right and bottom are exclusive, so the last
    // row is 19, where the dots fall on odd columns, starting at 11.
    for (int x = 10; x < 30; ++x) {
        EXPECT_EQ(At(x, 10), (x + 10) % 2 == 0 ? dot : kFace) << x;
        EXPECT_EQ(At(x, 19), (x + 19) % 2 == 0 ? dot : kFace) << x;
    }
    for (int y = 10; y < 20; ++y) {
        EXPECT_EQ(At(10, y), (10 + y) % 2 == 0 ? dot : kFace) << y;
        EXPECT_EQ(At(29, y), (29 + y) % 2 == 0 ? dot : kFace) << y;
    }
    EXPECT_EQ(CountOther(RECT{11, 11, 29, 19}, kFace), 0) << "hollow";
    EXPECT_EQ(CountOther(RECT{0, 0, kWidth, 10}, kFace), 0);
    EXPECT_EQ(CountOther(RECT{0, 20, kWidth, kHeight}, kFace), 0);
}

TEST_F(FocusRect, DrawingItTwiceErasesIt)
{
    // Inverting twice restores a pixel. The shapes include a single pixel, one-pixel lines and a 2
    // by 2 square that is all border; each holds at least one pixel with an even x + y, or the
    // check after the first draw would fail.
    struct Case {
        RECT rc;
    } cases[] = {{{10, 10, 30, 20}}, {{5, 5, 6, 6}}, {{5, 5, 25, 6}}, {{40, 3, 41, 30}}, {{7, 8, 9, 10}}};
    for (const Case& c : cases) {
        Clear(kFace);
        ASSERT_TRUE(DrawFocusRect(m_hdc, &c.rc));
        EXPECT_GT(CountOther(RECT{0, 0, kWidth, kHeight}, kFace), 0);
        ASSERT_TRUE(DrawFocusRect(m_hdc, &c.rc));
        EXPECT_EQ(CountOther(RECT{0, 0, kWidth, kHeight}, kFace), 0) << c.rc.left << "," << c.rc.top;
    }
}

// In a one-pixel-thick rectangle opposite edges coincide, and inverting both would cancel the
// dots. Columns 10, 12, 14, 16 and 18 of row 10 have an even sum, hence five.
TEST_F(FocusRect, ThinRectanglesInvertEachPixelOnce)
{
    RECT row = {10, 10, 20, 11};
    DrawFocusRect(m_hdc, &row);
    EXPECT_EQ(Count(row, RGB(15, 15, 15)), 5);
    Clear(kFace);
    RECT column = {10, 10, 11, 20};
    DrawFocusRect(m_hdc, &column);
    EXPECT_EQ(Count(column, RGB(15, 15, 15)), 5);
}

TEST_F(FocusRect, EmptyRectanglesDrawNothingAndNullFails)
{
    // Zero width, zero height and reversed edges all count as empty: the call succeeds without
    // drawing, whereas a null rectangle or DC fails.
    RECT cases[] = {{10, 10, 10, 20}, {10, 10, 20, 10}, {20, 20, 10, 10}};
    for (const RECT& rc : cases) {
        EXPECT_TRUE(DrawFocusRect(m_hdc, &rc));
        EXPECT_EQ(CountOther(RECT{0, 0, kWidth, kHeight}, kFace), 0);
    }
    EXPECT_FALSE(DrawFocusRect(m_hdc, nullptr));
    EXPECT_FALSE(DrawFocusRect(NULL, &cases[0]));
}

TEST_F(FocusRect, DotsFollowTheDeviceGridUnderAWindowOrigin)
{
    // Shifting the logical origin by one pixel moves the dots with the
    // device grid, not with the logical rectangle.
    SetWindowOrgEx(m_hdc, 1, 0, nullptr);
    RECT rc = {11, 10, 31, 20};  // device 10..30, as in the first test
    // Logical column 11 is device column 10, and 10 + 10 is even, so the row starts with a dot.
    // Taking the parity from the logical 11 + 10 would swap dots and gaps.
    DrawFocusRect(m_hdc, &rc);
    for (int x = 10; x < 30; ++x)
        EXPECT_EQ(At(x, 10), (x + 10) % 2 == 0 ? RGB(15, 15, 15) : kFace) << x;
}

}  // namespace
