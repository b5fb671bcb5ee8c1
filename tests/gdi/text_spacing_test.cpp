// Spacing between characters: SetTextCharacterExtra, SetTextJustification
// and the extents that include them (GetTextExtentPoint32A,
// GetTextExtentExPointA), as TextOutA draws them.
#include <gtest/gtest.h>

#include "text_canvas.h"

namespace {

// "ABCabc," in Arial at -50: the advances of A B C a b c , are 33 33 36 28
// 28 25 14 pixels, 197 in all; a space is 14.
const LONG c_rgPartial[7] = {33, 66, 102, 130, 158, 183, 197};

LONG Extent(HDC hdc, const char* text)
{
    SIZE sz = {-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32A(hdc, text, lstrlenA(text), &sz));
    return sz.cx;
}

// Draws text OPAQUE on white at (x, y) with the DC's own state and returns
// the yellow cell box.
RECT DrawCells(TextCanvas& c, int x, int y, const char* text)
{
    SetBkMode(c.hdc, OPAQUE);
    SetBkColor(c.hdc, TextCanvas::c_crYellow);
    EXPECT_TRUE(TextOutA(c.hdc, x, y, text, lstrlenA(text)));
    return c.YellowBox();
}

TEST(CharacterExtra, SettersReportThePreviousValueAndFailuresTheDocumentedOne)
{
    TextCanvas c(64, 64);
    EXPECT_EQ(GetTextCharacterExtra(c.hdc), 0);
    EXPECT_EQ(SetTextCharacterExtra(c.hdc, 5), 0);
    EXPECT_EQ(SetTextCharacterExtra(c.hdc, -3), 5);
    EXPECT_EQ(GetTextCharacterExtra(c.hdc), -3);
    // SaveDC keeps it with the rest of the DC's state.
    int saved = SaveDC(c.hdc);
    SetTextCharacterExtra(c.hdc, 9);
    ASSERT_TRUE(RestoreDC(c.hdc, saved));
    EXPECT_EQ(GetTextCharacterExtra(c.hdc), -3);
    const HDC bad = (HDC)(uintptr_t)0x7FFF1234;
    EXPECT_EQ(SetTextCharacterExtra(bad, 1), int(0x80000000));
    EXPECT_EQ(GetTextCharacterExtra(bad), int(0x80000000));
}

// Each character, the last one and break characters included, gets the
// extra; the extent includes it and the cells are drawn that wide.
TEST(CharacterExtra, WidensEveryCellOfTheExtentAndTheDrawing)
{
    TextCanvas c(400, 120);
    ScopedFont f(c.hdc, -50);
    SetTextCharacterExtra(c.hdc, 5);
    EXPECT_EQ(Extent(c.hdc, "ABCabc,"), 197 + 7 * 5);
    EXPECT_EQ(Extent(c.hdc, "A B"), 33 + 14 + 33 + 3 * 5);
    RECT box = DrawCells(c, 20, 30, "ABCabc,");
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 20 + 197 + 35);
    // The last glyph moves by the extra of the six before it: the comma's ink
    // starts 30 pixels later than without it.
    TextCanvas plain(400, 120);
    ScopedFont g(plain.hdc, -50);
    DrawCells(plain, 20, 30, "ABCabc,");
    EXPECT_NEAR(c.InkBox().right, plain.InkBox().right + 30, 1);
    // TA_RIGHT ends the widened cells at the reference point.
    TextCanvas right(400, 120);
    ScopedFont h(right.hdc, -50);
    SetTextCharacterExtra(right.hdc, 5);
    SetTextAlign(right.hdc, TA_RIGHT);
    box = DrawCells(right, 380, 30, "ABCabc,");
    EXPECT_EQ(box.right, 380);
    EXPECT_EQ(box.left, 380 - 232);
}

// The extra is in logical units: outside MM_TEXT it is transformed and
// rounded to whole pixels.
TEST(CharacterExtra, IsInLogicalUnits)
{
    TextCanvas c(600, 120);
    SetMapMode(c.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(c.hdc, 2, 2, NULL);
    SetViewportExtEx(c.hdc, 1, 1, NULL);
    ScopedFont f(c.hdc, -100);         // 50 pixels
    SetTextCharacterExtra(c.hdc, 10);  // 5 pixels
    EXPECT_EQ(Extent(c.hdc, "ABCabc,"), 2 * (197 + 35));
    RECT box = DrawCells(c, 40, 60, "ABCabc,");
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.right, 20 + 197 + 35);
}

TEST(Justification, SpreadsTheExtraOverTheBreakCharacters)
{
    TextCanvas c(500, 120);
    ScopedFont f(c.hdc, -50);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
    ASSERT_EQ(tm.tmBreakChar, ' ');
    const LONG natural = Extent(c.hdc, "A B C");
    ASSERT_TRUE(SetTextJustification(c.hdc, 11, 2));
    EXPECT_EQ(Extent(c.hdc, "A B C"), natural + 11);
    // Characters other than the break character get none of it.
    EXPECT_EQ(Extent(c.hdc, "ABC"), 33 + 33 + 36);
    RECT box = DrawCells(c, 20, 30, "A B C");
    EXPECT_EQ(box.right - box.left, natural + 11);
    // The last letter lands the whole extra further on.
    TextCanvas plain(500, 120);
    ScopedFont g(plain.hdc, -50);
    DrawCells(plain, 20, 30, "A B C");
    EXPECT_NEAR(c.InkBox().right, plain.InkBox().right + 11, 1);
    // Zero extra ends the justification.
    ASSERT_TRUE(SetTextJustification(c.hdc, 0, 0));
    EXPECT_EQ(Extent(c.hdc, "A B C"), natural);
}

// A line written in runs: each extent takes the error the runs before left,
// so the runs together get exactly the extra asked for.
TEST(Justification, CarriesTheRoundingErrorFromRunToRun)
{
    TextCanvas c(500, 120);
    ScopedFont f(c.hdc, -50);
    const LONG first = Extent(c.hdc, "A B"), second = Extent(c.hdc, " C");
    SetTextAlign(c.hdc, TA_UPDATECP);
    MoveToEx(c.hdc, 10, 20, NULL);
    ASSERT_TRUE(SetTextJustification(c.hdc, 3, 2));
    const LONG firstJustified = Extent(c.hdc, "A B");
    ASSERT_TRUE(TextOutA(c.hdc, 0, 0, "A B", 3));
    POINT pt;
    GetCurrentPositionEx(c.hdc, &pt);
    EXPECT_EQ(pt.x, 10 + firstJustified);
    const LONG secondJustified = Extent(c.hdc, " C");
    ASSERT_TRUE(TextOutA(c.hdc, 0, 0, " C", 2));
    GetCurrentPositionEx(c.hdc, &pt);
    EXPECT_EQ(firstJustified + secondJustified, first + second + 3);
    EXPECT_EQ(pt.x, 10 + first + second + 3);
    // Each break got a whole share: one pixel, then two.
    EXPECT_GE(firstJustified - first, 1);
    EXPECT_LE(firstJustified - first, 2);
}

TEST(Justification, RefusesANegativeCountAndABadDc)
{
    TextCanvas c(64, 64);
    SetLastError(0);
    EXPECT_FALSE(SetTextJustification(c.hdc, 10, -1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetTextJustification((HDC)(uintptr_t)0x7FFF1234, 10, 2));
    EXPECT_TRUE(SetTextJustification(c.hdc, 0, 0));
}

TEST(TextExtentEx, PartialExtentsAndTheCharactersThatFit)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -50);
    struct {
        int nMax;
        INT fit;
    } cases[] = {{0, 0}, {32, 0}, {33, 1}, {101, 2}, {102, 3}, {196, 6}, {197, 7}, {100000, 7}, {-1, 0}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.nMax);
        INT fit = -1, dx[7] = {};
        SIZE sz = {};
        ASSERT_TRUE(GetTextExtentExPointA(c.hdc, "ABCabc,", 7, k.nMax, &fit, dx, &sz));
        EXPECT_EQ(fit, k.fit);
        for (int i = 0; i < fit; i++)
            EXPECT_EQ(dx[i], c_rgPartial[i]) << i;
        EXPECT_EQ(sz.cx, 197);
        EXPECT_EQ(sz.cy, 56);
    }
    // Without the array and the count it is GetTextExtentPoint32A.
    SIZE sz = {};
    ASSERT_TRUE(GetTextExtentExPointA(c.hdc, "ABCabc,", 7, 0, NULL, NULL, &sz));
    EXPECT_EQ(sz.cx, 197);
}

// Every partial extent is the extent of that prefix, spacing included, in
// logical units under any mapping.
TEST(TextExtentEx, AgreesWithTheExtentOfEachPrefix)
{
    TextCanvas c(64, 64);
    SetMapMode(c.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(c.hdc, 200, 200, NULL);
    SetViewportExtEx(c.hdc, 300, 300, NULL);
    ScopedFont f(c.hdc, -50);
    SetTextCharacterExtra(c.hdc, 3);
    SetTextJustification(c.hdc, 7, 2);
    const char* text = "Ab c d,";
    INT dx[7];
    SIZE sz;
    ASSERT_TRUE(GetTextExtentExPointA(c.hdc, text, 7, 1000, NULL, dx, &sz));
    for (int i = 0; i < 7; i++) {
        SIZE part;
        ASSERT_TRUE(GetTextExtentPoint32A(c.hdc, text, i + 1, &part));
        EXPECT_EQ(dx[i], part.cx) << i;
    }
    EXPECT_EQ(sz.cx, dx[6]);
}

TEST(TextExtentEx, EdgeArguments)
{
    TextCanvas c(64, 64);
    ScopedFont f(c.hdc, -50);
    SIZE sz = {-1, -1};
    INT fit = -1;
    EXPECT_TRUE(GetTextExtentExPointA(c.hdc, "", 0, 10, &fit, NULL, &sz));
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(sz.cx, 0);
    EXPECT_EQ(sz.cy, 56);
    EXPECT_FALSE(GetTextExtentExPointA(c.hdc, "abc", 3, 10, &fit, NULL, NULL));
    EXPECT_FALSE(GetTextExtentExPointA(c.hdc, NULL, 3, 10, &fit, NULL, &sz));
    EXPECT_FALSE(GetTextExtentExPointA(c.hdc, "abc", -1, 10, &fit, NULL, &sz));
    EXPECT_FALSE(GetTextExtentExPointA((HDC)(uintptr_t)0x7FFF1234, "abc", 3, 10, &fit, NULL, &sz));
}

}  // namespace
