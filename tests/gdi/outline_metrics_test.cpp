// GetOutlineTextMetricsA: what it reports, in logical units, and that the
// underline and strike-out TextOutA draws sit where it says.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "text_canvas.h"

namespace {

// The whole structure with its strings, for the DC's current font.
std::vector<char> Query(HDC hdc)
{
    UINT cb = GetOutlineTextMetricsA(hdc, 0, NULL);
    EXPECT_GE(cb, sizeof(OUTLINETEXTMETRICA));
    std::vector<char> buf(cb ? cb : 1);
    EXPECT_EQ(GetOutlineTextMetricsA(hdc, cb, reinterpret_cast<OUTLINETEXTMETRICA*>(buf.data())) != 0, true);
    return buf;
}

const OUTLINETEXTMETRICA& Otm(const std::vector<char>& buf)
{
    return *reinterpret_cast<const OUTLINETEXTMETRICA*>(buf.data());
}

const char* Name(const std::vector<char>& buf, PSTR offset)
{
    size_t at = size_t(reinterpret_cast<uintptr_t>(offset));
    EXPECT_LT(at, buf.size());
    return at < buf.size() ? buf.data() + at : "";
}

TEST(OutlineMetrics, DescribeTheSelectedFontWithItsNames)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -50);
    std::vector<char> buf = Query(c.hdc);
    const OUTLINETEXTMETRICA& otm = Otm(buf);
    EXPECT_EQ(otm.otmSize, buf.size());
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
    const TEXTMETRICA& otmTm = otm.otmTextMetrics;
    EXPECT_EQ(otmTm.tmHeight, tm.tmHeight);
    EXPECT_EQ(otmTm.tmAscent, tm.tmAscent);
    EXPECT_EQ(otmTm.tmDescent, tm.tmDescent);
    EXPECT_EQ(otmTm.tmInternalLeading, tm.tmInternalLeading);
    EXPECT_EQ(otmTm.tmExternalLeading, tm.tmExternalLeading);
    EXPECT_EQ(otmTm.tmAveCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(otmTm.tmMaxCharWidth, tm.tmMaxCharWidth);
    EXPECT_EQ(otmTm.tmWeight, tm.tmWeight);
    EXPECT_EQ(otmTm.tmBreakChar, tm.tmBreakChar);
    EXPECT_EQ(otmTm.tmPitchAndFamily, tm.tmPitchAndFamily);
    EXPECT_EQ(otm.otmEMSquare, 2048u);  // Arial's em
    // The typographic ascent and descent (1491 and -431 of 2048), inside the
    // cell's.
    EXPECT_NEAR(otm.otmAscent, 50.0 * 1491 / 2048, 1);
    EXPECT_NEAR(otm.otmDescent, -50.0 * 431 / 2048, 1);
    EXPECT_LE(otm.otmAscent, tm.tmAscent);
    EXPECT_LE(-otm.otmDescent, tm.tmDescent);
    // Capitals are taller than the x-height and no taller than the ascent.
    EXPECT_GT(otm.otmsCapEmHeight, otm.otmsXHeight);
    EXPECT_LE(LONG(otm.otmsCapEmHeight), tm.tmAscent);
    // The underscore lies below the baseline, the strike-out above it.
    EXPECT_LT(otm.otmsUnderscorePosition, 0);
    EXPECT_GT(otm.otmsUnderscoreSize, 0);
    EXPECT_GT(otm.otmsStrikeoutPosition, 0);
    EXPECT_GT(otm.otmsStrikeoutSize, 0u);
    EXPECT_EQ(otm.otmItalicAngle, 0);
    char face[LF_FACESIZE];
    GetTextFaceA(c.hdc, LF_FACESIZE, face);
    EXPECT_STREQ(Name(buf, otm.otmpFamilyName), face);
    EXPECT_STREQ(Name(buf, otm.otmpStyleName), "Regular");
    EXPECT_NE(Name(buf, otm.otmpFaceName)[0], '\0');
    EXPECT_NE(Name(buf, otm.otmpFullName)[0], '\0');
}

// The sizes are logical units: at two logical units a pixel, the same
// 50-pixel font reports every vertical size doubled.
TEST(OutlineMetrics, SizesAreInLogicalUnits)
{
    TextCanvas a(64, 64), b(64, 64);
    ScopedFont fa(a.hdc, -50);
    SetMapMode(b.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(b.hdc, 2, 2, NULL);
    SetViewportExtEx(b.hdc, 1, 1, NULL);
    ScopedFont fb(b.hdc, -100);
    std::vector<char> ba = Query(a.hdc), bb = Query(b.hdc);
    const OUTLINETEXTMETRICA &p = Otm(ba), &q = Otm(bb);
    EXPECT_EQ(q.otmTextMetrics.tmHeight, 2 * p.otmTextMetrics.tmHeight);
    EXPECT_EQ(q.otmAscent, 2 * p.otmAscent);
    EXPECT_EQ(q.otmDescent, 2 * p.otmDescent);
    EXPECT_EQ(q.otmLineGap, 2 * p.otmLineGap);
    EXPECT_EQ(q.otmsCapEmHeight, 2 * p.otmsCapEmHeight);
    EXPECT_EQ(q.otmsXHeight, 2 * p.otmsXHeight);
    EXPECT_EQ(q.otmsUnderscoreSize, 2 * p.otmsUnderscoreSize);
    EXPECT_EQ(q.otmsUnderscorePosition, 2 * p.otmsUnderscorePosition);
    EXPECT_EQ(q.otmsStrikeoutSize, 2 * p.otmsStrikeoutSize);
    EXPECT_EQ(q.otmsStrikeoutPosition, 2 * p.otmsStrikeoutPosition);
    EXPECT_EQ(q.otmEMSquare, p.otmEMSquare);
}

// Rows in which ink runs the whole span.
std::vector<int> FullInkRows(const TextCanvas& c, int left, int right)
{
    std::vector<int> rows;
    for (int y = 0; y < c.cy; y++) {
        bool full = true;
        for (int x = left + 1; x < right - 1 && full; x++)
            full = c.IsInk(x, y);
        if (full)
            rows.push_back(y);
    }
    return rows;
}

// The bars run the text's extent, each from its position's distance from
// the baseline for its size.
TEST(OutlineMetrics, TheBarsAreDrawnWhereTheyAreReported)
{
    for (bool fUnderline : {true, false}) {
        SCOPED_TRACE(fUnderline ? "underline" : "strike-out");
        TextCanvas c(400, 120);
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = -50;
        lf.lfUnderline = fUnderline;
        lf.lfStrikeOut = !fUnderline;
        lstrcpyA(lf.lfFaceName, "Arial");
        HFONT hf = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(c.hdc, hf);
        std::vector<char> buf = Query(c.hdc);
        const OUTLINETEXTMETRICA& otm = Otm(buf);
        SIZE sz;
        GetTextExtentPoint32A(c.hdc, "A  B", 4, &sz);
        SetBkMode(c.hdc, TRANSPARENT);
        SetTextAlign(c.hdc, TA_BASELINE);
        const int baseline = 70;
        ASSERT_TRUE(TextOutA(c.hdc, 20, baseline, "A  B", 4));
        SelectObject(c.hdc, old);
        DeleteObject(hf);
        const int pos = fUnderline ? otm.otmsUnderscorePosition : otm.otmsStrikeoutPosition;
        const int size = fUnderline ? otm.otmsUnderscoreSize : int(otm.otmsStrikeoutSize);
        std::vector<int> rows = FullInkRows(c, 20, 20 + sz.cx);
        ASSERT_EQ(int(rows.size()), size);
        EXPECT_EQ(rows.front(), baseline - pos);
        EXPECT_EQ(rows.back(), baseline - pos + size - 1);
        EXPECT_NE(otm.otmfsSelection & (fUnderline ? 0x02u : 0x10u), 0u);
        EXPECT_LE(c.InkBox().right, 20 + sz.cx);
    }
}

TEST(OutlineMetrics, ShortBuffersAndFailures)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -50);
    const UINT cb = GetOutlineTextMetricsA(c.hdc, 0, NULL);
    // The structure alone, as callers that need no names ask for it.
    OUTLINETEXTMETRICA otm;
    memset(&otm, 0, sizeof(otm));
    EXPECT_NE(GetOutlineTextMetricsA(c.hdc, sizeof(otm), &otm), 0u);
    EXPECT_EQ(otm.otmSize, cb);
    EXPECT_EQ(otm.otmTextMetrics.tmHeight, 56);
    EXPECT_EQ(GetOutlineTextMetricsA((HDC)(uintptr_t)0x7FFF1234, 0, NULL), 0u);
    EXPECT_EQ(GetOutlineTextMetricsA((HDC)(uintptr_t)0x7FFF1234, sizeof(otm), &otm), 0u);
}

}  // namespace
