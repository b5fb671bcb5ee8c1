// MoveToEx/LineTo with cosmetic pens: exact pixels under any mapping, the end
// point left out, and far-off endpoints handled without hanging.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "dib_dc.h"

namespace {

// Draws lines with MoveToEx and LineTo on small surfaces and compares the marked pixels with
// coordinates worked out by hand. A test makes its own DibDc, sets a mapping, pen or raster
// operation on its hdc, draws, then reads the surface back by colour or as a list of points. The
// map or graphics mode is set before the extents or transform that depend on it, and created pens
// are deselected before they are deleted.
const COLORREF c_crWhite = RGB(255, 255, 255);
const COLORREF c_crBlack = RGB(0, 0, 0);

// The assertions return from this helper only, so after a failed call the calling test still runs
// on to its own checks.
void DrawLine(HDC hdc, int x0, int y0, int x1, int y1)
{
    ASSERT_TRUE(MoveToEx(hdc, x0, y0, nullptr));
    ASSERT_TRUE(LineTo(hdc, x1, y1));
}

bool HasPoint(const std::vector<POINT>& v, int x, int y)
{
    return std::any_of(v.begin(), v.end(), [&](const POINT& p) { return p.x == x && p.y == y; });
}

TEST(Lines, HorizontalLineExcludesItsEndPoint)
{
    DibDc d(16, 8);
    DrawLine(d.hdc, 2, 5, 8, 5);
    auto px = d.Marked();
    ASSERT_EQ(px.size(), 6u) << d.Picture();
    for (int x = 2; x < 8; x++)
        EXPECT_EQ(d.At(x, 5), c_crBlack) << x;
    EXPECT_EQ(d.At(8, 5), c_crWhite);
}

TEST(Lines, EveryDirectionDrawsOnePixelPerMajorStep)
{
    struct {
        int x0, y0, x1, y1;
    } const cases[] = {{0, 0, 5, 5},  {5, 5, 0, 0},  {1, 14, 14, 1}, {0, 0, 15, 4}, {15, 4, 0, 0},
                       {3, 0, 5, 15}, {5, 15, 3, 0}, {8, 8, 8, 2},   {8, 8, 2, 8},  {0, 7, 15, 8}};
    for (const auto& c : cases) {
        DibDc d(16, 16);
        DrawLine(d.hdc, c.x0, c.y0, c.x1, c.y1);
        auto px = d.Marked();
        // The longer axis sets the count: (3,0) to (5,15) gives max(2, 15) = 15 pixels, with the
        // start counted and the end left out.
        int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
        EXPECT_EQ(int(px.size()), steps) << d.Picture();
        EXPECT_TRUE(HasPoint(px, c.x0, c.y0)) << d.Picture();
        EXPECT_FALSE(HasPoint(px, c.x1, c.y1)) << d.Picture();
        // One pixel per step along the major axis: never two in a row or column.
        bool fXMajor = std::abs(c.x1 - c.x0) >= std::abs(c.y1 - c.y0);
        // Comparing all pairs catches a doubled pixel that makes up for a gap, which the count
        // alone would miss.
        for (size_t i = 0; i < px.size(); i++)
            for (size_t j = i + 1; j < px.size(); j++)
                EXPECT_FALSE(fXMajor ? px[i].x == px[j].x : px[i].y == px[j].y) << d.Picture();
    }
}

TEST(Lines, DiagonalHitsTheDiagonalPixels)
{
    DibDc d(8, 8);
    DrawLine(d.hdc, 0, 0, 5, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(d.At(i, i), c_crBlack) << d.Picture();
    EXPECT_EQ(d.At(5, 5), c_crWhite);
}

TEST(Lines, StaysOnePixelWideUnderTwoToThreeScale)
{
    DibDc d(16, 8);
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    // A viewport of 2 over a window of 3 takes x = 9 to 6 and y = 3 to 2.
    SetWindowExtEx(d.hdc, 3, 3, nullptr);
    SetViewportExtEx(d.hdc, 2, 2, nullptr);
    DrawLine(d.hdc, 0, 3, 9, 3);
    // Device (0,2) to (6,2).
    auto px = d.Marked();
    ASSERT_EQ(px.size(), 6u) << d.Picture();
    for (const POINT& p : px)
        EXPECT_EQ(p.y, 2) << d.Picture();
    POINT cp;
    GetCurrentPositionEx(d.hdc, &cp);
    EXPECT_EQ(cp.x, 9);
    EXPECT_EQ(cp.y, 3);
}

TEST(Lines, StaysOnePixelWideUnderAWorldScale)
{
    DibDc d(24, 24);
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    XFORM x = {10, 0, 0, 10, 0, 0};
    SetWorldTransform(d.hdc, &x);
    // The ends land on (0,10) and (20,10). The scale stretches the length but not the default pen,
    // so one row is marked rather than ten.
    DrawLine(d.hdc, 0, 1, 2, 1);
    auto px = d.Marked();
    ASSERT_EQ(px.size(), 20u) << d.Picture();
    for (const POINT& p : px)
        EXPECT_EQ(p.y, 10);
}

TEST(Lines, RotatedWorldTurnsAHorizontalLineVertical)
{
    DibDc d(16, 16);
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    XFORM rot = {0, 1, -1, 0, 0, 0};
    SetWorldTransform(d.hdc, &rot);
    // The rotation takes (6,0) to (0,6). This origin is added afterwards in device units, so the
    // line runs from (8,1) to (8,7) and marks rows 1 to 6.
    SetViewportOrgEx(d.hdc, 8, 1, nullptr);
    DrawLine(d.hdc, 0, 0, 6, 0);
    auto px = d.Marked();
    ASSERT_EQ(px.size(), 6u) << d.Picture();
    for (const POINT& p : px)
        EXPECT_EQ(p.x, 8) << d.Picture();
    for (int y = 1; y < 7; y++)
        EXPECT_EQ(d.At(8, y), c_crBlack) << d.Picture();
    POINT cp;
    GetCurrentPositionEx(d.hdc, &cp);
    EXPECT_EQ(cp.x, 6);
    EXPECT_EQ(cp.y, 0);
}

TEST(Lines, ThirtyDegreesIsStillOnePixelPerColumn)
{
    DibDc d(32, 32);
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    XFORM rot = {0.8660254f, 0.5f, -0.5f, 0.8660254f, 0, 0};
    SetWorldTransform(d.hdc, &rot);
    DrawLine(d.hdc, 0, 0, 30, 0);
    auto px = d.Marked();
    // (0,0) to (25.98, 15): 26 columns, one pixel each.
    ASSERT_EQ(px.size(), 26u) << d.Picture();
    for (int x = 0; x < 26; x++) {
        int n = 0;
        for (int y = 0; y < 32; y++)
            n += d.At(x, y) == c_crBlack;
        EXPECT_EQ(n, 1) << "column " << x << "\n" << d.Picture();
    }
}

TEST(Lines, CurrentPositionIsLogicalAndMoveToReportsTheOldOne)
{
    DibDc d(8, 8);
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(d.hdc, 4, 4, nullptr);
    SetViewportExtEx(d.hdc, 1, 1, nullptr);
    POINT old;
    MoveToEx(d.hdc, 12, 16, &old);
    EXPECT_EQ(old.x, 0);
    // On the device this runs from (3,4) to (5,4), yet the next MoveToEx must report the logical
    // end, (20,16).
    LineTo(d.hdc, 20, 16);
    MoveToEx(d.hdc, 0, 0, &old);
    EXPECT_EQ(old.x, 20);
    EXPECT_EQ(old.y, 16);
}

TEST(Lines, FarOffEndpointsAreClippedWithoutWrapping)
{
    struct {
        const char* name;
        // In all four cases the device length is beyond a signed 32-bit int: with the huge window
        // origin, x1 maps to 2147483647 + 2147483647 = 4294967294. The lowest int is written as a
        // subtraction because 2147483648 does not fit an int literal.
        int wndExt, vpExt, wndOrg, x0, x1;
    } const cases[] = {
        {"int range", 1, 1, 0, -2147483647 - 1, 2147483647},
        {"huge viewport extent", 1, 2147483647, 0, -1, 1},
        {"huge window origin", 1, 1, -2147483647, -2147483647, 2147483647},
        {"huge extent and origin", 1, 1000000, 2147483647, 2147483000, -2147483647},
    };
    for (const auto& c : cases) {
        DibDc d(16, 8);
        SetMapMode(d.hdc, MM_ANISOTROPIC);
        SetWindowExtEx(d.hdc, c.wndExt, c.wndExt, nullptr);
        SetViewportExtEx(d.hdc, c.vpExt, c.vpExt, nullptr);
        SetWindowOrgEx(d.hdc, c.wndOrg, 0, nullptr);
        // Logical y is 0 in all cases, so no scale can move it and this origin alone puts the line
        // on row 4.
        SetViewportOrgEx(d.hdc, 0, 4, nullptr);
        DrawLine(d.hdc, c.x0, 0, c.x1, 0);
        // Whatever is drawn lies on the line's row: nothing wrapped around.
        for (const POINT& p : d.Marked())
            EXPECT_EQ(p.y, 4) << c.name << "\n" << d.Picture();
    }
}

TEST(Lines, HugeWorldScaleCrossingTheSurfaceDrawsItsRow)
{
    DibDc d(16, 8);
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    XFORM x = {1e30f, 0, 0, 1, 0, 3};
    // Finite and invertible, so it is taken: a refusal is a fault of its own.
    ASSERT_TRUE(SetWorldTransform(d.hdc, &x));
    // The ends map to about -1e30 and 1e30, far outside int, on row 0 + 3. Both lie off the
    // surface, so leaving out the end point costs no pixel and all 16 columns are marked.
    DrawLine(d.hdc, -1, 0, 1, 0);
    auto px = d.Marked();
    for (const POINT& p : px)
        EXPECT_EQ(p.y, 3) << d.Picture();
    EXPECT_EQ(px.size(), 16u) << d.Picture();
}

TEST(Lines, ALineMissingTheSurfaceDrawsNothing)
{
    DibDc d(16, 8);
    // The three lines pass above, to the right of and below the 16 by 8 surface. The first crosses
    // all its columns but only climbs to y = -50.
    DrawLine(d.hdc, -100, -100, 1000, -50);
    DrawLine(d.hdc, 20, 0, 20, 7);
    DrawLine(d.hdc, -2147483647, 100, 2147483647, 100);
    EXPECT_TRUE(d.Marked().empty()) << d.Picture();
}

TEST(Lines, ColouredAndNullPens)
{
    DibDc d(8, 4);
    HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(d.hdc, red);
    DrawLine(d.hdc, 0, 1, 4, 1);
    EXPECT_EQ(d.At(0, 1), RGB(255, 0, 0));
    SelectObject(d.hdc, GetStockObject(NULL_PEN));
    // With the null pen LineTo must still succeed, as DrawLine asserts, but the row keeps its
    // colour.
    DrawLine(d.hdc, 0, 2, 4, 2);
    EXPECT_EQ(d.At(0, 2), c_crWhite);
    SelectObject(d.hdc, GetStockObject(DC_PEN));
    // DC_PEN takes its colour from the DC, so a colour set after selecting the pen still counts.
    SetDCPenColor(d.hdc, RGB(0, 0, 255));
    DrawLine(d.hdc, 0, 3, 4, 3);
    EXPECT_EQ(d.At(1, 3), RGB(0, 0, 255));
    SelectObject(d.hdc, old);
    DeleteObject(red);
}

TEST(Lines, WidePensAreAsThickAsTheirWidth)
{
    DibDc d(32, 20);
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(d.hdc, wide);
    DrawLine(d.hdc, 5, 10, 25, 10);
    int rows = 0;
    for (int y = 0; y < 20; y++)
        rows += d.At(15, y) == RGB(255, 0, 0);
    EXPECT_EQ(rows, 5) << d.Picture();
    EXPECT_EQ(d.At(15, 10), RGB(255, 0, 0));
    // Round ends reach past the end points by half the width, not further.
    EXPECT_EQ(d.At(31, 10), c_crWhite) << d.Picture();
    // Half of 5 is 2.5, so the ends reach to about x = 2.5 and 27.5, short of columns 0 and 31.
    EXPECT_EQ(d.At(0, 10), c_crWhite) << d.Picture();
    SelectObject(d.hdc, old);
    DeleteObject(wide);
}

TEST(Lines, DottedPenAlternatesAndFillsGapsWhenOpaque)
{
    DibDc d(16, 2);
    HPEN dot = CreatePen(PS_DOT, 1, c_crBlack);
    HGDIOBJ old = SelectObject(d.hdc, dot);
    SetBkColor(d.hdc, RGB(0, 255, 0));
    DrawLine(d.hdc, 0, 0, 12, 0);
    int on = 0, gap = 0;
    for (int x = 0; x < 12; x++) {
        on += d.At(x, 0) == c_crBlack;
        gap += d.At(x, 0) == RGB(0, 255, 0);
    }
    EXPECT_GT(on, 0);
    EXPECT_EQ(on + gap, 12);
    SetBkMode(d.hdc, TRANSPARENT);
    // On a fresh row the same pattern now leaves its gaps unpainted, so as many pixels stay white
    // as were green before.
    DrawLine(d.hdc, 0, 1, 12, 1);
    int white = 0;
    for (int x = 0; x < 12; x++)
        white += d.At(x, 1) == c_crWhite;
    EXPECT_EQ(white, gap);
    SelectObject(d.hdc, old);
    DeleteObject(dot);
}

TEST(Lines, XorAndNotRasterOperations)
{
    DibDc d(8, 2, RGB(0x0F, 0xF0, 0x55));
    SelectObject(d.hdc, GetStockObject(WHITE_PEN));
    SetROP2(d.hdc, R2_XORPEN);
    // XOR with white flips all bits: 0x0F becomes 0xF0 and 0x55 becomes 0xAA. The same line drawn
    // again brings the first colour back.
    DrawLine(d.hdc, 0, 0, 2, 0);
    EXPECT_EQ(d.At(0, 0), RGB(0xF0, 0x0F, 0xAA));
    DrawLine(d.hdc, 0, 0, 2, 0);
    EXPECT_EQ(d.At(0, 0), RGB(0x0F, 0xF0, 0x55));
    // R2_NOT inverts the surface and ignores the pen. Row 1 is still unpainted, so one pass gives
    // the inverse.
    SetROP2(d.hdc, R2_NOT);
    DrawLine(d.hdc, 0, 1, 2, 1);
    EXPECT_EQ(d.At(1, 1), RGB(0xF0, 0x0F, 0xAA));
}

}  // namespace
