// TextOutA under MM_TEXT: where the opaque cell box and the glyphs land for
// each alignment, the background mode, clipping and bad arguments.
#include <gtest/gtest.h>

#include "text_canvas.h"

namespace {

// "ABCabc," in Arial at -50: 197 x 56 pixels, ascent 45, descent 11.
constexpr LONG c_cxText = 197, c_cyAscent = 45, c_cyDescent = 11;

// The box is half-open, as TextCanvas::Bounds returns it: right and bottom are one past the last
// yellow pixel. With the reference point (250, 100), top_left expects {250, 100, 447, 156}.
struct AlignCase {
    const char* name;
    UINT align;
    RECT box;  // expected yellow cell box for the reference point (c_x, c_y)
};

// The reference point leaves room for each box on the 500 x 300 canvas: left-aligned text ends at
// column 447, right-aligned text starts at 53 and bottom-aligned text starts at row 44. A box cut
// by the canvas edge could not match its expected one.
constexpr LONG c_x = 250, c_y = 100;

// In baseline_center the integer division matters because the width is odd: 197 / 2 is 98, so the
// box runs from 152 to 349, with 98 pixels left of the reference point and 99 from it on.
const AlignCase c_rgAligns[] = {
    {"top_left", TA_TOP | TA_LEFT, {c_x, c_y, c_x + c_cxText, c_y + c_cyAscent + c_cyDescent}},
    {"baseline_left", TA_BASELINE | TA_LEFT, {c_x, c_y - c_cyAscent, c_x + c_cxText, c_y + c_cyDescent}},
    {"bottom_left", TA_BOTTOM | TA_LEFT, {c_x, c_y - c_cyAscent - c_cyDescent, c_x + c_cxText, c_y}},
    {"top_right", TA_TOP | TA_RIGHT, {c_x - c_cxText, c_y, c_x, c_y + c_cyAscent + c_cyDescent}},
    {"baseline_center",
     TA_BASELINE | TA_CENTER,
     {c_x - c_cxText / 2, c_y - c_cyAscent, c_x - c_cxText / 2 + c_cxText, c_y + c_cyDescent}},
};

// The fixture holds no state; each case makes its own canvas, so an alignment set in one cannot
// reach the next.
class Alignment : public testing::TestWithParam<AlignCase> {};

TEST_P(Alignment, PutsTheCellAtTheReferencePoint)
{
    const AlignCase& a = GetParam();
    TextCanvas c(500, 300);
    // Draw sets the font, background mode and colours but not the alignment, so what is set here
    // still holds when it calls TextOutA.
    SetTextAlign(c.hdc, a.align);
    ASSERT_TRUE(c.Draw(c_x, c_y, "ABCabc,"));
    RECT y = c.YellowBox();
    EXPECT_EQ(y.left, a.box.left);
    EXPECT_EQ(y.top, a.box.top);
    EXPECT_EQ(y.right, a.box.right);
    EXPECT_EQ(y.bottom, a.box.bottom);
    // Ink stays inside the cells: the capitals reach near the ascent, the
    // comma below the baseline.
    RECT ink = c.InkBox();
    EXPECT_GE(ink.left, y.left);
    EXPECT_LE(ink.right, y.right);
    EXPECT_GE(ink.top, y.top);
    EXPECT_LE(ink.bottom, y.bottom);
    // For top_left the baseline is 100 + 45 = 145, so the ink should begin near row 109 and the
    // comma should reach below row 148.
    LONG baseline = y.top + c_cyAscent;
    EXPECT_NEAR(ink.top, baseline - 36, 2);  // the ascender of 'b', 1484/2048 em
    EXPECT_GT(ink.bottom, baseline + 3);     // the comma's tail
}

// The generator puts the row's name into the test's name. gtest needs these to be unique and made
// of letters, digits and underscores, which a new row must respect.
INSTANTIATE_TEST_SUITE_P(Table, Alignment, testing::ValuesIn(c_rgAligns),
                         [](const testing::TestParamInfo<AlignCase>& i) { return std::string(i.param.name); });

TEST(TextOut, OpaqueFillsTheCellsWithTheBackgroundColour)
{
    TextCanvas c(400, 200);
    ASSERT_TRUE(c.Draw(20, 30, "ABCabc,"));
    RECT y = c.YellowBox();
    // Every pixel of the box is background, ink or a blend of the two: none white.
    for (int py = y.top; py < y.bottom; py++)
        for (int px = y.left; px < y.right; px++)
            ASSERT_FALSE(c.IsWhite(px, py)) << px << "," << py;
    // Outside the box the surface is untouched.
    int outside = 0;
    // This scan covers the complement of the half-open box, so column y.right and row y.bottom
    // already count as outside and have to be white.
    for (int py = 0; py < c.cy; py++)
        for (int px = 0; px < c.cx; px++)
            if (px < y.left || px >= y.right || py < y.top || py >= y.bottom)
                outside += !c.IsWhite(px, py);
    EXPECT_EQ(outside, 0);
    // A plain yellow box would pass the checks above; the ink count shows that glyphs were drawn
    // in it too.
    EXPECT_GT(c.Count(&TextCanvas::IsInk), 500);
}

// Row order in memory changes nothing on screen.
TEST(TextOut, BottomUpSurfaceShowsTheSameText)
{
    // Escapement is in tenths of a degree, so 450 is text climbing at 45 degrees.
    for (LONG esc : {0, 450}) {
        SCOPED_TRACE(esc);
        TextCanvas fTopDown(400, 300), fBottomUp(400, 300, true);
        ASSERT_TRUE(fTopDown.Draw(100, 150, "ABCabc,", -50, esc));
        ASSERT_TRUE(fBottomUp.Draw(100, 150, "ABCabc,", -50, esc));
        // Two blank canvases would also agree with each other, so the ink is counted before the
        // comparison.
        EXPECT_GT(fBottomUp.Count(&TextCanvas::IsInk), 500);
        // Pixel-centre sampling meets a mirrored edge a little differently.
        for (bool ink : {false, true}) {
            RECT a = ink ? fTopDown.InkBox() : fTopDown.YellowBox();
            RECT b = ink ? fBottomUp.InkBox() : fBottomUp.YellowBox();
            EXPECT_NEAR(a.left, b.left, 1);
            EXPECT_NEAR(a.top, b.top, 1);
            EXPECT_NEAR(a.right, b.right, 1);
            EXPECT_NEAR(a.bottom, b.bottom, 1);
        }
        // Glyph coverage is computed in y-down device pixels whatever the row
        // order, so the ink comes out the same pixel for pixel (red and green
        // carry the ink alone: yellow and white differ only in blue); level
        // text matches in every channel.
        int cInkDiffs = 0, cDiffs = 0;
        // At, R and G count y from the top on both canvases, so (x, y) names the same place on
        // screen although the rows lie in opposite order in memory.
        for (int y = 0; y < fTopDown.cy; y++)
            for (int x = 0; x < fTopDown.cx; x++) {
                cInkDiffs += fTopDown.R(x, y) != fBottomUp.R(x, y) || fTopDown.G(x, y) != fBottomUp.G(x, y);
                cDiffs += fTopDown.At(x, y) != fBottomUp.At(x, y);
            }
        EXPECT_EQ(cInkDiffs, 0);
        // Slanted cell edges may fall one pixel apart on the two surfaces. That changes yellow to
        // white, a difference in blue alone, which cDiffs counts and cInkDiffs does not.
        if (esc == 0) {
            EXPECT_EQ(cDiffs, 0);
        }
    }
}

// Bitmaps of every depth take text, not only the 32-bit ones.
TEST(TextOut, DrawsOnBitmapsOfEveryDepth)
{
    // The 32-bit canvas gives the expected place of the ink. Its background is white here, so the
    // glyphs are the only dark pixels.
    TextCanvas reference(240, 100);
    SetBkColor(reference.hdc, RGB(255, 255, 255));
    {
        ScopedFont f(reference.hdc, -50);
        ASSERT_TRUE(TextOutA(reference.hdc, 20, 20, "ABCabc,", 7));
    }
    RECT expected = reference.InkBox();
    // The 32-bit depth is left out because the reference canvas already is one.
    for (UINT bpp : {1u, 4u, 8u, 16u, 24u}) {
        SCOPED_TRACE(bpp);
        HDC hdc = CreateCompatibleDC(NULL);
        HBITMAP hbm = CreateBitmap(240, 100, 1, bpp, NULL);
        ASSERT_NE(hbm, (HBITMAP)NULL);
        HGDIOBJ old = SelectObject(hdc, hbm);
        PatBlt(hdc, 0, 0, 240, 100, WHITENESS);
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, RGB(255, 255, 255));
        SetTextColor(hdc, RGB(0, 0, 0));
        {
            ScopedFont f(hdc, -50);
            ASSERT_TRUE(TextOutA(hdc, 20, 20, "ABCabc,", 7));
        }
        // The box starts inside out, so the first ink pixel sets all four sides: a pixel at (25,
        // 30) gives {25, 30, 26, 31}.
        RECT ink = {240, 100, 0, 0};
        int cInk = 0;
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 240; x++) {
                // GetPixel returns a COLORREF at any depth, so one loop reads all five formats. A
                // failed read gives CLR_INVALID, whose channels are all 255, and is passed over as
                // not ink.
                COLORREF cr = GetPixel(hdc, x, y);
                // This is the limit of 110 that IsInk uses; the two must stay equal for the boxes
                // to be comparable.
                if (GetRValue(cr) >= 110 || GetGValue(cr) >= 110 || GetBValue(cr) >= 110)
                    continue;
                cInk++;
                ink.left = x < ink.left ? x : ink.left;
                ink.top = y < ink.top ? y : ink.top;
                ink.right = x + 1 > ink.right ? x + 1 : ink.right;
                ink.bottom = y + 1 > ink.bottom ? y + 1 : ink.bottom;
            }
        EXPECT_GT(cInk, 500);
        // With fewer colours a blended edge pixel can come out darker or lighter and cross the ink
        // limit, hence the one pixel of slack.
        EXPECT_NEAR(ink.left, expected.left, 1);
        EXPECT_NEAR(ink.top, expected.top, 1);
        EXPECT_NEAR(ink.right, expected.right, 1);
        EXPECT_NEAR(ink.bottom, expected.bottom, 1);
        // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap
        // properly while it is selected. The font went earlier, when its scope closed.
        SelectObject(hdc, old);
        DeleteObject(hbm);
        DeleteDC(hdc);
    }
}

TEST(TextOut, TransparentDrawsOnlyTheGlyphs)
{
    TextCanvas c(400, 200);
    // The text is output directly because Draw would set the background mode back to OPAQUE.
    SetBkMode(c.hdc, TRANSPARENT);
    ScopedFont f(c.hdc, -50);
    SetTextColor(c.hdc, RGB(0, 0, 0));
    ASSERT_TRUE(TextOutA(c.hdc, 20, 30, "ABCabc,", 7));
    EXPECT_EQ(c.Count(&TextCanvas::IsYellow), 0);
    RECT ink = c.InkBox();
    // No ink at all would fail here as well, because Bounds then returns a box of zeros.
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 30);
    EXPECT_LE(ink.right, 20 + c_cxText);
    EXPECT_LE(ink.bottom, 30 + c_cyAscent + c_cyDescent);
}

TEST(TextOut, UsesTheTextColour)
{
    TextCanvas c(200, 100);
    SetBkMode(c.hdc, TRANSPARENT);
    SetTextColor(c.hdc, RGB(255, 0, 0));
    ScopedFont f(c.hdc, -50);
    ASSERT_TRUE(TextOutA(c.hdc, 10, 10, "H", 1));
    // Bounds and Count flush GDI's batch before they read; this loop reads single pixels, so it
    // flushes first.
    GdiFlush();
    // red counts fully covered pixels, (255, 0, 0), and other counts colours that no mix of red
    // and white gives. A half-covered edge such as (255, 128, 128) adds to neither.
    int red = 0, other = 0;
    for (int py = 0; py < c.cy; py++)
        for (int px = 0; px < c.cx; px++) {
            if (c.IsWhite(px, py))
                continue;
            // Anti-aliased edges blend red into white: green equals blue.
            if (c.R(px, py) == 255 && c.G(px, py) == c.B(px, py))
                red += c.G(px, py) == 0;
            else
                other++;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
}

TEST(TextOut, NonAntialiasedQualityDrawsOnlyTextAndBackgroundColours)
{
    for (BYTE quality : {BYTE(DEFAULT_QUALITY), BYTE(NONANTIALIASED_QUALITY)}) {
        SCOPED_TRACE(quality);
        TextCanvas c(300, 100);
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = -50;
        lf.lfQuality = quality;
        lstrcpyA(lf.lfFaceName, "Arial");
        HFONT hf = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(c.hdc, hf);
        // The text colour and background mode are left at the DC's defaults, black and OPAQUE.
        SetBkColor(c.hdc, TextCanvas::c_crYellow);
        ASSERT_TRUE(TextOutA(c.hdc, 10, 10, "ABCabc,", 7));
        SelectObject(c.hdc, old);
        DeleteObject(hf);
        GdiFlush();
        int blends = 0;
        for (int i = 0; i < c.cx * c.cy; i++) {
            // The mask drops the unused top byte. A pixel keeps red in its third byte where a
            // COLORREF keeps it in the lowest, so RGB(255, 255, 0) is 0xFFFF00 here, not 0x00FFFF.
            DWORD p = c.bits[i] & 0xFFFFFF;
            blends += p != 0 && p != 0xFFFFFF && p != 0xFFFF00;
        }
        if (quality == NONANTIALIASED_QUALITY)
            EXPECT_EQ(blends, 0);
        else
            EXPECT_GT(blends, 100);
    }
}

TEST(TextOut, StaysInsideTheClipRectangle)
{
    TextCanvas c(400, 200);
    // The unclipped cells would cover (20, 30) to (217, 86), which encloses the clip rectangle, so
    // the yellow box must equal the clip on all four sides.
    IntersectClipRect(c.hdc, 50, 40, 120, 70);
    ASSERT_TRUE(c.Draw(20, 30, "ABCabc,"));
    RECT y = c.YellowBox();
    EXPECT_EQ(y.left, 50);
    EXPECT_EQ(y.top, 40);
    EXPECT_EQ(y.right, 120);
    EXPECT_EQ(y.bottom, 70);
    RECT any = c.Bounds(&TextCanvas::IsInk);
    EXPECT_GE(any.left, 50);
    EXPECT_LE(any.right, 120);
}

TEST(TextOut, RejectsBadArgumentsWithoutDrawing)
{
    TextCanvas c(200, 100);
    ScopedFont f(c.hdc, -50);
    EXPECT_FALSE(TextOutA(c.hdc, 10, 10, NULL, 3));
    EXPECT_FALSE(TextOutA(c.hdc, 10, 10, "abc", -5));
    EXPECT_FALSE(TextOutA(NULL, 10, 10, "abc", 3));
    // A handle that is not null but came from no create call must fail like the null one.
    EXPECT_FALSE(TextOutA((HDC)(uintptr_t)0x7FFF1234, 10, 10, "abc", 3));
    EXPECT_EQ(c.Count(&TextCanvas::IsWhite), c.cx * c.cy);
}

// TextOut fails only when it cannot draw; a string of no characters draws
// nothing and succeeds, and leaves the current position where it was.
TEST(TextOut, SucceedsDrawingNothingForNoCharacters)
{
    TextCanvas c(200, 100);
    ScopedFont f(c.hdc, -50);
    SetBkMode(c.hdc, OPAQUE);
    EXPECT_TRUE(TextOutA(c.hdc, 10, 10, "abc", 0));
    // A null string is accepted only because the count is 0; with a count of 3 the test above
    // expects failure.
    EXPECT_TRUE(TextOutA(c.hdc, 10, 10, NULL, 0));
    SetTextAlign(c.hdc, TA_UPDATECP | TA_TOP);
    MoveToEx(c.hdc, 30, 20, NULL);
    EXPECT_TRUE(TextOutA(c.hdc, 0, 0, "abc", 0));
    // The point starts away from (30, 20), so a query that wrote nothing could not pass.
    POINT pt = {0, 0};
    GetCurrentPositionEx(c.hdc, &pt);
    EXPECT_EQ(pt.x, 30);
    EXPECT_EQ(pt.y, 20);
    EXPECT_EQ(c.Count(&TextCanvas::IsWhite), c.cx * c.cy);
}

TEST(TextOut, UpdateCurrentPositionContinuesTheLine)
{
    TextCanvas c(500, 120);
    ScopedFont f(c.hdc, -50);
    SIZE ab;
    GetTextExtentPoint32A(c.hdc, "AB", 2, &ab);
    SetTextAlign(c.hdc, TA_UPDATECP | TA_TOP);
    MoveToEx(c.hdc, 10, 20, NULL);
    // Row 300 lies below the 120-row canvas, so using these arguments would leave no ink from this
    // call.
    ASSERT_TRUE(TextOutA(c.hdc, 300, 300, "AB", 2));  // x, y ignored
    POINT pt;
    GetCurrentPositionEx(c.hdc, &pt);
    EXPECT_EQ(pt.x, 10 + ab.cx);
    EXPECT_EQ(pt.y, 20);
    // No MoveToEx comes between the calls: the second one starts where the first left the current
    // position.
    ASSERT_TRUE(TextOutA(c.hdc, 0, 0, "AB", 2));
    GetCurrentPositionEx(c.hdc, &pt);
    EXPECT_EQ(pt.x, 10 + 2 * ab.cx);
    RECT ink = c.InkBox();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + 2 * ab.cx);
    // Ink in the last 10 pixels shows the second "AB" follows the first; drawn over it, the ink
    // would end about one extent earlier.
    EXPECT_GT(ink.right, 10 + 2 * ab.cx - 10);
    EXPECT_GE(ink.top, 20);
}

// A row of ink running the whole advance width, gaps between words included.
int FullInkRow(const TextCanvas& c, const RECT& span, int yFrom, int yTo)
{
    // Returns the first row in [yFrom, yTo) that is ink throughout, or -1. Only the left and right
    // of span are used. A span of two columns or fewer leaves nothing to test, so it would return
    // yFrom.
    for (int y = yFrom; y < yTo; y++) {
        bool full = true;
        // One column is skipped at each end, where a line's edge may be too pale to count as ink.
        for (int x = span.left + 1; x < span.right - 1 && full; x++)
            full = c.IsInk(x, y);
        if (full)
            return y;
    }
    return -1;
}

TEST(TextOut, UnderlineAndStrikeOutSpanTheText)
{
    // Case 0 has neither line and is the control: the glyphs alone must not make a full row.
    for (int which = 0; which < 3; which++) {
        SCOPED_TRACE(which);
        TextCanvas c(400, 120);
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = -50;
        lf.lfUnderline = which == 1;
        lf.lfStrikeOut = which == 2;
        lstrcpyA(lf.lfFaceName, "Arial");
        HFONT hf = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(c.hdc, hf);
        SIZE sz;
        // The two spaces keep a gap without glyph ink between the letters, so only a line can fill
        // a row from end to end.
        GetTextExtentPoint32A(c.hdc, "A  B", 4, &sz);
        SetBkMode(c.hdc, TRANSPARENT);
        SetTextAlign(c.hdc, TA_BASELINE);
        ASSERT_TRUE(TextOutA(c.hdc, 20, 70, "A  B", 4));
        SelectObject(c.hdc, old);
        DeleteObject(hf);
        RECT span = {20, 0, 20 + sz.cx, 0};
        // With the baseline at row 70, the descent of 11 gives rows 70 to 80 for the underline and
        // the ascent of 45 gives rows 25 to 69 for the strikeout.
        int below = FullInkRow(c, span, 70, 70 + 11);
        int above = FullInkRow(c, span, 70 - 45, 70);
        // Each comparison checks both ways: the line is there when asked for and absent otherwise.
        EXPECT_EQ(below >= 0, which == 1);
        EXPECT_EQ(above >= 0, which == 2);
        if (which == 2) {
            EXPECT_GT(above, 70 - 25);  // about the height of the lower-case letters' middle
            EXPECT_LT(above, 70 - 5);
        }
        // The lines end with the advance width.
        EXPECT_LE(c.InkBox().right, span.right);
    }
}

// Over an opaque cell the lines take the text colour, not the cell's, on
// both row orders.
TEST(TextOut, UnderlineTakesTheTextColourOverAnOpaqueCell)
{
    for (bool fBottomUp : {false, true}) {
        SCOPED_TRACE(fBottomUp);
        TextCanvas c(400, 120, fBottomUp);
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = -50;
        lf.lfUnderline = TRUE;
        lstrcpyA(lf.lfFaceName, "Arial");
        HFONT hf = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(c.hdc, hf);
        SIZE sz;
        GetTextExtentPoint32A(c.hdc, "A  B", 4, &sz);
        SetBkMode(c.hdc, OPAQUE);
        SetBkColor(c.hdc, TextCanvas::c_crYellow);
        SetTextColor(c.hdc, RGB(200, 0, 0));
        SetTextAlign(c.hdc, TA_BASELINE);
        ASSERT_TRUE(TextOutA(c.hdc, 20, 70, "A  B", 4));
        SelectObject(c.hdc, old);
        DeleteObject(hf);
        GdiFlush();
        int yLine = -1;
        // FullInkRow cannot serve here, since a red of 200 is too bright for IsInk. Each pixel
        // must equal the text colour exactly: RGB(200, 0, 0) reads as 0xC80000 in the bitmap, and
        // any yellow showing through would break the row.
        for (int y = 70; y < 70 + 11 && yLine < 0; y++) {
            bool fFull = true;
            for (int x = 21; x < 20 + sz.cx - 1 && fFull; x++)
                fFull = c.At(x, y) == 0xC80000;
            if (fFull)
                yLine = y;
        }
        EXPECT_GE(yLine, 0) << "no row below the baseline in the text colour across the text";
    }
}

TEST(TextOut, WidthStretchesTheFont)
{
    TextCanvas c(700, 120);
    SIZE natural, wide;
    TEXTMETRICA tm, tmWide;
    {
        // The natural metrics come first because the wide font's lfWidth is computed from them;
        // the scope ends before that font is selected.
        ScopedFont f(c.hdc, -50);
        GetTextMetricsA(c.hdc, &tm);
        GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &natural);
    }
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -50;
    lf.lfWidth = 2 * tm.tmAveCharWidth;
    lstrcpyA(lf.lfFaceName, "Arial");
    HFONT hf = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.hdc, hf);
    GetTextMetricsA(c.hdc, &tmWide);
    GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &wide);
    SetBkMode(c.hdc, TRANSPARENT);
    ASSERT_TRUE(TextOutA(c.hdc, 10, 10, "ABCabc,", 7));
    SelectObject(c.hdc, old);
    DeleteObject(hf);
    EXPECT_EQ(tmWide.tmAveCharWidth, lf.lfWidth);
    EXPECT_EQ(tmWide.tmHeight, tm.tmHeight);
    // Advances are whole pixels, so doubling the rounded natural width need not match exactly; 7
    // allows about a pixel for each character.
    EXPECT_NEAR(wide.cx, 2 * natural.cx, 7);
    RECT ink = c.InkBox();
    // Ink leaves out the blank margins at both ends of the run, so it gets more slack than the
    // extent.
    EXPECT_NEAR(ink.right - ink.left, 2 * natural.cx, 12);
    EXPECT_NEAR(ink.bottom - ink.top, 36 + 9, 3);  // ascender of 'b' to the comma's tail
}

TEST(TextOut, EveryByteValueDraws)
{
    TextCanvas c(300, 80);
    ScopedFont f(c.hdc, -12);
    // The array has no terminator and its first byte is 0, so the length is passed explicitly;
    // Draw, which uses lstrlenA, would see an empty string.
    char all[256];
    for (int i = 0; i < 256; i++)
        all[i] = char(i);
    SIZE sz;
    EXPECT_TRUE(GetTextExtentPoint32A(c.hdc, all, 256, &sz));
    // More than 256 means the bytes average over one pixel of advance each.
    EXPECT_GT(sz.cx, 256);
    // The run may go past the 300-pixel canvas; being cut off there must not make the call fail.
    EXPECT_TRUE(TextOutA(c.hdc, 0, 0, all, 256));
}

}  // namespace
