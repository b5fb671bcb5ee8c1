// Text metrics and extents in logical units, for the faces the program and
// its dialog use ("Arial" and "Tahoma", whatever faces stand in for them).
#include <gtest/gtest.h>

#include "text_canvas.h"

namespace {

// Selects fonts into a small canvas DC and compares what GDI reports about them with fixed numbers
// or with a second measurement. The table feeds one parameterised test, which sets the mapping
// first, then selects the font and reads its metrics, so the font is measured under the scale of
// its row. The other tests build their own canvas and fonts and pass no state to one another. They
// cover pitch, weight, dialog base units, widths as sums of advances, scaling, bad arguments and
// extreme heights.
struct MetricsCase {
    const char* name;
    // Negative asks for an em height, positive for a whole cell: -50 gives a height of 56 in the
    // table, 50 gives exactly 50.
    LONG lHeight;
    int wndExt, vpExt;  // MM_ANISOTROPIC extents on both axes (1:1 is MM_TEXT-like)
    // Ascent plus descent must equal height, and height less internal leading is the em size: 45 +
    // 11 = 56 and 56 - 6 = 50.
    LONG ascent, descent, height, intLeading, extLeading;
};

// Liberation Sans (the face behind "Arial"): 2048 units per em, win ascent
// 1854, descent 434, hhea line gap 67. Values are logical units: at 2:3 the
// font is realised at 75 px (68 + 16 = 84 px tall), at 3:2 at 33 px (30 + 7).
const MetricsCase c_rgArialMetrics[] = {
    {"em 50", -50, 1, 1, 45, 11, 56, 6, 2},
    {"cell 50", 50, 1, 1, 41, 9, 50, 5, 1},
    {"em 12", -12, 1, 1, 11, 3, 14, 2, 0},
    {"em 50 at 2:3", -50, 200, 300, 45, 11, 56, 6, 1},
    {"em 50 at 3:2", -50, 300, 200, 45, 11, 56, 6, 2},
};

class ArialMetrics : public testing::TestWithParam<MetricsCase> {};

TEST_P(ArialMetrics, MatchWindowsRounding)
{
    const MetricsCase& m = GetParam();
    TextCanvas c(64, 64);
    // The mode has to come first, because in MM_TEXT both extent calls would be ignored.
    SetMapMode(c.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(c.hdc, m.wndExt, m.wndExt, NULL);
    SetViewportExtEx(c.hdc, m.vpExt, m.vpExt, NULL);
    ScopedFont f(c.hdc, m.lHeight);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
    EXPECT_EQ(tm.tmAscent, m.ascent);
    EXPECT_EQ(tm.tmDescent, m.descent);
    // At 3:2 the 30 + 7 = 37 pixels times 1.5 make 55.5, expected as 56, and the descent of 7
    // makes 10.5, expected as 11, so halves round up.
    EXPECT_EQ(tm.tmHeight, m.height);
    EXPECT_EQ(tm.tmInternalLeading, m.intLeading);
    EXPECT_EQ(tm.tmExternalLeading, m.extLeading);
}

INSTANTIATE_TEST_SUITE_P(Table, ArialMetrics, testing::ValuesIn(c_rgArialMetrics),
                         [](const testing::TestParamInfo<MetricsCase>& i) {
                             std::string s = i.param.name;
                             // Spaces and colons are not allowed in test names, so "em 50 at 2:3"
                             // becomes em_50_at_2_3. Case names must stay distinct after this
                             // replacement. The cast keeps negative char values out of isalnum,
                             // where they are undefined.
                             for (char& ch : s)
                                 if (!isalnum((unsigned char)ch))
                                     ch = '_';
                             return s;
                         });

TEST(FontMetrics, DescribeATrueTypeVariablePitchFace)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -50);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmItalic, 0);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    // The "fixed pitch" bit set means variable pitch.
    EXPECT_EQ(tm.tmPitchAndFamily & 0x0F, TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_GT(tm.tmAveCharWidth, 15);
    EXPECT_LT(tm.tmAveCharWidth, 40);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_LE(tm.tmFirstChar, tm.tmDefaultChar);
    EXPECT_LE(tm.tmFirstChar, tm.tmBreakChar);
    EXPECT_EQ(tm.tmBreakChar, ' ');
    EXPECT_EQ(tm.tmLastChar, 0xFF);
}

TEST(FontMetrics, FixedPitchFaceClearsThePitchBit)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -20, "Courier New");
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_MODERN);
    SIZE i, w;
    GetTextExtentPoint32A(c.hdc, "iiii", 4, &i);
    GetTextExtentPoint32A(c.hdc, "WWWW", 4, &w);
    // Equal widths for a narrow and a wide letter show the fixed pitch, and the average width must
    // then be the advance of every letter here.
    EXPECT_EQ(i.cx, w.cx);
    EXPECT_EQ(i.cx, 4 * tm.tmAveCharWidth);
}

TEST(FontMetrics, WeightChoosesABolderFace)
{
    TextCanvas c(64, 64);
    SIZE regular, bold;
    TEXTMETRICA tm;
    {
        ScopedFont f(c.hdc, -50, "Arial", FW_NORMAL);
        GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &regular);
    }
    {
        ScopedFont f(c.hdc, -50, "Arial", FW_BOLD);
        GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &bold);
        // Read inside the block, while the bold font is still selected.
        GetTextMetricsA(c.hdc, &tm);
    }
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_GT(bold.cx, regular.cx);
    EXPECT_EQ(bold.cy, regular.cy);
}

// The dialog manager's base units for the dialog font, 9 pt "Tahoma" at 96 dpi.
TEST(FontMetrics, TahomaNinePointGivesDialogBaseUnitsSevenByFourteen)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -12, "Tahoma");
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
    SIZE sz;
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ASSERT_TRUE(GetTextExtentPoint32A(c.hdc, letters, 52, &sz));
    // Dividing by 26 gives twice the average letter width; adding 1 before halving rounds to the
    // nearest unit. Any cx from 338 to 389 gives 7.
    LONG baseX = (sz.cx / 26 + 1) / 2;
    EXPECT_EQ(baseX, 7);
    EXPECT_EQ(tm.tmHeight, 14);
    EXPECT_EQ(sz.cy, tm.tmHeight);
    // The program's 328 x 308 dialog units.
    EXPECT_EQ(MulDiv(328, baseX, 4), 574);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height: 308 * 14 / 8 = 539.
    EXPECT_EQ(MulDiv(308, tm.tmHeight, 8), 539);
}

TEST(TextExtent, IsTheSumOfWholePixelAdvances)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -50);
    SIZE whole, part;
    ASSERT_TRUE(GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &whole));
    LONG sum = 0;
    // Measures one character per call; kerning or fractional advances would make the sum differ
    // from the width of the whole string.
    for (const char* p = "ABCabc,"; *p; p++) {
        ASSERT_TRUE(GetTextExtentPoint32A(c.hdc, p, 1, &part));
        EXPECT_GT(part.cx, 0);
        sum += part.cx;
    }
    EXPECT_EQ(whole.cx, sum);
    EXPECT_EQ(whole.cy, 56);
    // Liberation Sans at 50 px: A 33, B 33, C 36, a 28, b 28, c 25, comma 14.
    EXPECT_EQ(whole.cx, 197);
}

TEST(TextExtent, ScalesBackToLogicalUnits)
{
    TextCanvas c(64, 64);
    SIZE one, twoThirds;
    {
        ScopedFont f(c.hdc, -50);
        GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &one);
    }
    SetMapMode(c.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(c.hdc, 200, 200, NULL);
    SetViewportExtEx(c.hdc, 300, 300, NULL);
    ScopedFont f(c.hdc, -50);
    GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &twoThirds);
    // Advances are rounded to whole pixels at 75 px here and at 50 px above, so the widths may
    // differ slightly once divided by 1.5. The height gets no such tolerance.
    EXPECT_NEAR(twoThirds.cx, one.cx, 3);
    EXPECT_EQ(twoThirds.cy, 56);
}

TEST(TextExtent, EdgeArguments)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -50);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    SIZE sz = {-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(c.hdc, "", 0, &sz));
    EXPECT_EQ(sz.cx, 0);
    EXPECT_EQ(sz.cy, 56);
    // A null string is accepted only with a count of 0; with a count of 3 it must fail, as the
    // checks below show.
    EXPECT_TRUE(GetTextExtentPoint32A(c.hdc, NULL, 0, &sz));
    EXPECT_FALSE(GetTextExtentPoint32A(c.hdc, "abc", 3, NULL));
    EXPECT_FALSE(GetTextExtentPoint32A(c.hdc, NULL, 3, &sz));
    EXPECT_FALSE(GetTextExtentPoint32A(c.hdc, "abc", -1, &sz));
    EXPECT_FALSE(GetTextExtentPoint32A((HDC)(uintptr_t)0x7FFF1234, "abc", 3, &sz));
    TEXTMETRICA tm;
    EXPECT_FALSE(GetTextMetricsA(c.hdc, NULL));
    EXPECT_FALSE(GetTextMetricsA((HDC)(uintptr_t)0x7FFF1234, &tm));
}

TEST(FontMetrics, AbsurdHeightsAreClampedNotFatal)
{
    TextCanvas c(64, 64);
    // The smallest LONG is written as a subtraction because 2147483648 does not fit a 32-bit long.
    // It matters as a case because negating it to get an em size would overflow. Zero asks for the
    // default height.
    for (LONG h : {LONG(-2147483647 - 1), LONG(2147483647), LONG(-1000000), LONG(-1), LONG(0)}) {
        SCOPED_TRACE(h);
        ScopedFont f(c.hdc, h);
        TEXTMETRICA tm;
        ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
        EXPECT_GT(tm.tmHeight, 0);
        EXPECT_LE(tm.tmHeight, 20000);
        SIZE sz;
        EXPECT_TRUE(GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &sz));
        EXPECT_TRUE(TextOutA(c.hdc, 0, 0, "ABCabc,", 7));
    }
}

}  // namespace
