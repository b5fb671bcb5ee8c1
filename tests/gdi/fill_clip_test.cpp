// Fills, blits and clipping, checked pixel by pixel.
#include <windows.h>

#include <gtest/gtest.h>

#include "dib_dc.h"

namespace {

// Checks fills, clipping, region arithmetic and blits by drawing on small bitmaps and comparing
// the resulting pixels. Most tests draw through the DC of a DibDc, which starts white, and read
// the result with At or count a colour with CountOf; monochrome and 8-bit bitmaps are selected
// into a DC of their own and read with GetPixel. Expected counts are worked out from half-open
// rectangles, with left and top included and right and bottom excluded. Bitmaps made by a test are
// deselected before they are deleted.
const COLORREF c_crWhite = RGB(255, 255, 255);
const COLORREF c_crBlack = RGB(0, 0, 0);
const COLORREF c_crRed = RGB(255, 0, 0);

// Goes over the whole bitmap, so a count equal to the expected area also rules out stray pixels of
// that colour elsewhere.
int CountOf(const DibDc& d, COLORREF cr)
{
    int n = 0;
    for (int y = 0; y < d.cy; y++)
        for (int x = 0; x < d.cx; x++)
            n += d.At(x, y) == cr;
    return n;
}

TEST(Fill, PatBltCoversExactlyItsRectangle)
{
    // The cases are a plain rectangle, the same one given from its opposite corner with negative
    // sizes (5 - 3 = 2, 3 - 2 = 1), one cut at the top left (-5 + 7 = 2, -5 + 6 = 1), one running
    // past the right edge at 8, and one of zero width that paints nothing.
    struct {
        int x, y, w, h;
        RECT want;
    } const cases[] = {{2, 1, 3, 2, {2, 1, 5, 3}},
                       {5, 3, -3, -2, {2, 1, 5, 3}},
                       {-5, -5, 7, 6, {0, 0, 2, 1}},
                       {6, 2, 100, 1, {6, 2, 8, 3}},
                       {3, 3, 0, 5, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        DibDc d(8, 6);
        HBRUSH hbr = CreateSolidBrush(c_crRed);
        HGDIOBJ old = SelectObject(d.hdc, hbr);
        ASSERT_TRUE(PatBlt(d.hdc, c.x, c.y, c.w, c.h, PATCOPY));
        for (int y = 0; y < d.cy; y++)
            for (int x = 0; x < d.cx; x++) {
                bool fIn = x >= c.want.left && x < c.want.right && y >= c.want.top && y < c.want.bottom;
                EXPECT_EQ(d.At(x, y), fIn ? c_crRed : c_crWhite) << x << "," << y << "\n" << d.Picture();
            }
        SelectObject(d.hdc, old);
        DeleteObject(hbr);
    }
}

TEST(Fill, PatBltRasterOperations)
{
    DibDc d(4, 1, RGB(0x12, 0x34, 0x56));
    HBRUSH hbr = CreateSolidBrush(RGB(0xFF, 0x00, 0x0F));
    HGDIOBJ old = SelectObject(d.hdc, hbr);
    PatBlt(d.hdc, 0, 0, 1, 1, BLACKNESS);
    PatBlt(d.hdc, 1, 0, 1, 1, WHITENESS);
    PatBlt(d.hdc, 2, 0, 1, 1, DSTINVERT);
    PatBlt(d.hdc, 3, 0, 1, 1, PATINVERT);
    EXPECT_EQ(d.At(0, 0), c_crBlack);
    EXPECT_EQ(d.At(1, 0), c_crWhite);
    // DSTINVERT flips every bit of the fill colour: 0x12, 0x34, 0x56 become 0xED, 0xCB, 0xA9.
    EXPECT_EQ(d.At(2, 0), RGB(0xED, 0xCB, 0xA9));
    // PATINVERT is brush XOR destination: 0x12 ^ 0xFF = 0xED, 0x34 ^ 0x00 = 0x34, 0x56 ^ 0x0F =
    // 0x59.
    EXPECT_EQ(d.At(3, 0), RGB(0xED, 0x34, 0x59));
    EXPECT_FALSE(PatBlt(d.hdc, 0, 0, 1, 1, 0x12345678));
    SelectObject(d.hdc, old);
    DeleteObject(hbr);
}

TEST(Fill, DcBrushTakesTheDcColourAtDrawTime)
{
    DibDc d(4, 1);
    // DC_BRUSH has no colour of its own; it paints with the one held in the DC. It is selected
    // once, and the second SetDCBrushColor must affect only the later PatBlt.
    SelectObject(d.hdc, GetStockObject(DC_BRUSH));
    EXPECT_EQ(SetDCBrushColor(d.hdc, RGB(0, 0, 255)), c_crWhite);
    PatBlt(d.hdc, 0, 0, 2, 1, PATCOPY);
    SetDCBrushColor(d.hdc, RGB(0, 255, 0));
    PatBlt(d.hdc, 2, 0, 2, 1, PATCOPY);
    EXPECT_EQ(d.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(d.At(3, 0), RGB(0, 255, 0));
    // The null brush paints nothing, so after refilling with white all 4 pixels must stay white.
    SelectObject(d.hdc, GetStockObject(NULL_BRUSH));
    d.Fill(c_crWhite);
    PatBlt(d.hdc, 0, 0, 4, 1, PATCOPY);
    EXPECT_EQ(CountOf(d, c_crWhite), 4);
}

TEST(Fill, PatBltFollowsTheMapping)
{
    DibDc d(10, 10);
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(d.hdc, 1, 1, nullptr);
    SetViewportExtEx(d.hdc, 2, 2, nullptr);
    SetViewportOrgEx(d.hdc, 1, 1, nullptr);
    SelectObject(d.hdc, GetStockObject(BLACK_BRUSH));
    // Device is logical times 2 plus 1: x from 1 to 3 becomes 3 to 7, and y from 1 to 2 becomes 3
    // to 5, which gives 4 * 2 = 8 pixels.
    PatBlt(d.hdc, 1, 1, 2, 1, PATCOPY);
    // Device [3,7) x [3,5).
    EXPECT_EQ(CountOf(d, c_crBlack), 8) << d.Picture();
    EXPECT_EQ(d.At(3, 3), c_crBlack);
    EXPECT_EQ(d.At(6, 4), c_crBlack);
    EXPECT_EQ(d.At(7, 4), c_crWhite);
}

TEST(Fill, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    DibDc d(10, 8);
    HBRUSH hbr = CreateSolidBrush(c_crRed);
    HGDIOBJ old = SelectObject(d.hdc, hbr);
    ASSERT_TRUE(Rectangle(d.hdc, 2, 2, 7, 6));
    // Right and bottom edges excluded: the box is columns 2..6, rows 2..5.
    const char* want = "..........\n"
                       "..........\n"
                       "..#####...\n"
                       "..#rrr#...\n"
                       "..#rrr#...\n"
                       "..#####...\n"
                       "..........\n"
                       "..........\n";
    std::string got;
    for (int y = 0; y < d.cy; y++) {
        for (int x = 0; x < d.cx; x++) {
            COLORREF c = d.At(x, y);
            // Any colour other than the three expected shows as '?', so a blended or wrong pixel
            // makes the comparison fail visibly.
            got += c == c_crBlack ? '#' : c == c_crRed ? 'r' : c == c_crWhite ? '.' : '?';
        }
        got += '\n';
    }
    EXPECT_EQ(got, want);
    SelectObject(d.hdc, old);
    DeleteObject(hbr);
}

TEST(Fill, RectangleWithoutAPenFillsOnePixelShort)
{
    DibDc d(10, 8);
    SelectObject(d.hdc, GetStockObject(NULL_PEN));
    SelectObject(d.hdc, GetStockObject(BLACK_BRUSH));
    Rectangle(d.hdc, 2, 2, 7, 6);
    // Without a pen the outline's place is not filled either on the right and bottom: columns 2 to
    // 5 and rows 2 to 4 remain, against 5 by 4 pixels with a pen.
    EXPECT_EQ(CountOf(d, c_crBlack), 4 * 3) << d.Picture();
    EXPECT_EQ(d.At(2, 2), c_crBlack);
    EXPECT_EQ(d.At(5, 4), c_crBlack);
    EXPECT_EQ(d.At(6, 4), c_crWhite);
}

TEST(Fill, AdvancedModeRectanglesIncludeTheirRightAndBottomEdges)
{
    DibDc compat(10, 8), adv(10, 8);
    SetGraphicsMode(adv.hdc, GM_ADVANCED);
    for (HDC hdc : {compat.hdc, adv.hdc}) {
        // The default pen is black as well, so outline and interior count together. Compatible
        // mode gives columns 2 to 6 and rows 2 to 5, advanced mode columns 2 to 7 and rows 2 to 6.
        SelectObject(hdc, GetStockObject(BLACK_BRUSH));
        Rectangle(hdc, 2, 2, 7, 6);
    }
    EXPECT_EQ(CountOf(compat, c_crBlack), 5 * 4);
    EXPECT_EQ(CountOf(adv, c_crBlack), 6 * 5) << adv.Picture();
    EXPECT_EQ(adv.At(7, 6), c_crBlack);
}

TEST(Fill, PatBltOnAMonochromeBitmap)
{
    HBITMAP mono = CreateBitmap(16, 2, 1, 1, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, mono);
    // The bitmap was created without initial bits, so both rows are painted before anything is
    // read.
    PatBlt(hdc, 0, 0, 16, 2, WHITENESS);
    // Columns 3 to 11 straddle a byte boundary at one bit per pixel. The reads at 2, 3, 11 and 12
    // check both ends of the run, and row 0 must stay untouched.
    PatBlt(hdc, 3, 1, 9, 1, BLACKNESS);
    EXPECT_EQ(GetPixel(hdc, 2, 1), c_crWhite);
    EXPECT_EQ(GetPixel(hdc, 3, 1), c_crBlack);
    EXPECT_EQ(GetPixel(hdc, 11, 1), c_crBlack);
    EXPECT_EQ(GetPixel(hdc, 12, 1), c_crWhite);
    EXPECT_EQ(GetPixel(hdc, 5, 0), c_crWhite);
    PatBlt(hdc, 0, 0, 16, 2, DSTINVERT);
    EXPECT_EQ(GetPixel(hdc, 5, 0), c_crBlack);
    EXPECT_EQ(GetPixel(hdc, 5, 1), c_crWhite);
    SelectObject(hdc, old);
    DeleteDC(hdc);
    DeleteObject(mono);
}

TEST(Fill, RotatedFillsStayInsideTheirOutline)
{
    DibDc d(40, 40);
    // SetWorldTransform works only in advanced mode, so the mode is set first.
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    XFORM rot = {0.7071068f, 0.7071068f, -0.7071068f, 0.7071068f, 20, 5};
    SetWorldTransform(d.hdc, &rot);
    SelectObject(d.hdc, GetStockObject(BLACK_BRUSH));
    PatBlt(d.hdc, 0, 0, 20, 20, PATCOPY);
    // A 20x20 square turned 45 degrees: about 400 pixels, centred at (20, 19).
    int n = CountOf(d, c_crBlack);
    // The tolerance allows for how pixels on the slanted edges are rounded. Filling the bounding
    // box instead would give about 28 * 28 = 784 pixels and fail.
    EXPECT_NEAR(n, 400, 25) << d.Picture();
    EXPECT_EQ(d.At(20, 19), c_crBlack);
    EXPECT_EQ(d.At(5, 5), c_crWhite);
    EXPECT_EQ(d.At(35, 5), c_crWhite);
}

TEST(Clip, IntersectClipRectLimitsDrawing)
{
    DibDc d(10, 10);
    EXPECT_EQ(IntersectClipRect(d.hdc, 2, 3, 6, 8), SIMPLEREGION);
    RECT rc;
    EXPECT_EQ(GetClipBox(d.hdc, &rc), SIMPLEREGION);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 3);
    EXPECT_EQ(rc.right, 6);
    EXPECT_EQ(rc.bottom, 8);
    SelectObject(d.hdc, GetStockObject(BLACK_BRUSH));
    PatBlt(d.hdc, 0, 0, 10, 10, PATCOPY);
    EXPECT_EQ(CountOf(d, c_crBlack), 4 * 5);
    MoveToEx(d.hdc, 0, 9, nullptr);
    LineTo(d.hdc, 10, 0);
    // The line runs from corner to corner through the clip. Inside, its pixels are already black,
    // so an unchanged count of 20 shows that it left nothing outside.
    EXPECT_EQ(CountOf(d, c_crBlack), 4 * 5);
    EXPECT_EQ(SetPixel(d.hdc, 0, 0, c_crRed), CLR_INVALID);
    EXPECT_EQ(GetPixel(d.hdc, 0, 0), CLR_INVALID);

    // The clip can only shrink here: columns 2 to 6 and 7 to 9 have nothing in common, so the
    // region becomes empty. Selecting a null region is what removes it and gives the whole 10x10
    // surface back.
    EXPECT_EQ(IntersectClipRect(d.hdc, 7, 0, 9, 9), NULLREGION);
    EXPECT_EQ(GetClipBox(d.hdc, &rc), NULLREGION);
    EXPECT_EQ(SelectClipRgn(d.hdc, nullptr), SIMPLEREGION);
    GetClipBox(d.hdc, &rc);
    EXPECT_EQ(rc.right, 10);
    EXPECT_EQ(rc.bottom, 10);
}

TEST(Clip, ClipBoxIsInLogicalUnits)
{
    DibDc d(20, 10);
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(d.hdc, 2, 2, nullptr);
    SetViewportExtEx(d.hdc, 1, 1, nullptr);
    SetWindowOrgEx(d.hdc, -4, 0, nullptr);
    RECT rc;
    GetClipBox(d.hdc, &rc);
    // Logical is device times 2 plus the window origin: x from 0 to 20 becomes -4 to 36, and y
    // from 0 to 10 becomes 0 to 20.
    EXPECT_EQ(rc.left, -4);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 36);
    EXPECT_EQ(rc.bottom, 20);
}

TEST(Clip, SelectClipRgnCopiesTheRegion)
{
    DibDc d(10, 10);
    HRGN hrgn = CreateRectRgn(1, 1, 4, 4);
    EXPECT_EQ(SelectClipRgn(d.hdc, hrgn), SIMPLEREGION);
    // The DC holds its own copy, so deleting the region must not lift the clip: the fill still
    // covers only 3 * 3 pixels.
    DeleteObject(hrgn);
    SelectObject(d.hdc, GetStockObject(BLACK_BRUSH));
    PatBlt(d.hdc, 0, 0, 10, 10, PATCOPY);
    EXPECT_EQ(CountOf(d, c_crBlack), 9);
}

TEST(Regions, CombineAndBoxes)
{
    // CombineRgn stores into an existing region, so dst is created empty first and then reused for
    // each result.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 20, 20), dst = CreateRectRgn(0, 0, 0, 0);
    RECT rc;
    EXPECT_EQ(GetRgnBox(dst, &rc), NULLREGION);
    EXPECT_EQ(CombineRgn(dst, a, b, RGN_AND), SIMPLEREGION);
    GetRgnBox(dst, &rc);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.top, 5);
    EXPECT_EQ(rc.right, 10);
    EXPECT_EQ(rc.bottom, 10);
    EXPECT_EQ(CombineRgn(dst, b, nullptr, RGN_COPY), SIMPLEREGION);
    GetRgnBox(dst, &rc);
    EXPECT_EQ(rc.right, 20);
    HRGN c = CreateRectRgn(10, 0, 30, 10);
    // The two touch along x = 10 with equal heights, so their union is again a single rectangle
    // and not a complex region.
    EXPECT_EQ(CombineRgn(dst, a, c, RGN_OR), SIMPLEREGION);
    GetRgnBox(dst, &rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, 30);
    HRGN far = CreateRectRgn(50, 50, 60, 60);
    EXPECT_EQ(CombineRgn(dst, a, far, RGN_AND), NULLREGION);
    // Corners given in any order make the same rectangle.
    HRGN fFlipped = CreateRectRgn(10, 10, 0, 0);
    GetRgnBox(fFlipped, &rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.bottom, 10);
    for (HRGN h : {a, b, c, dst, far, fFlipped})
        DeleteObject(h);
}

TEST(Blit, SrcCopyBetweenDcs)
{
    DibDc src(6, 4, c_crBlack), dst(8, 8);
    SetPixel(src.hdc, 1, 1, c_crRed);
    ASSERT_TRUE(BitBlt(dst.hdc, 2, 3, 3, 2, src.hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(CountOf(dst, c_crBlack) + CountOf(dst, c_crRed), 6) << dst.Picture();
    // The copy moves the source origin to (2, 3), so the red pixel at (1, 1) arrives at (3, 4).
    EXPECT_EQ(dst.At(3, 4), c_crRed);
    EXPECT_EQ(dst.At(2, 3), c_crBlack);
    EXPECT_EQ(dst.At(5, 3), c_crWhite);
}

TEST(Blit, OverlappingCopyWithinOneBitmap)
{
    DibDc d(6, 6);
    for (int y = 0; y < 6; y++)
        SetPixel(d.hdc, 0, y, RGB(y, 0, 0));
    // Source and destination share rows 1 to 4. Copying row by row from the top would spread row 0
    // over the whole column, while the copy upwards below needs the opposite order; both must act
    // as if the source were read first.
    ASSERT_TRUE(BitBlt(d.hdc, 0, 1, 1, 5, d.hdc, 0, 0, SRCCOPY));
    for (int y = 1; y < 6; y++)
        EXPECT_EQ(d.At(0, y), RGB(y - 1, 0, 0)) << y;
    ASSERT_TRUE(BitBlt(d.hdc, 0, 0, 1, 5, d.hdc, 0, 1, SRCCOPY));
    // Row 5 is left out because the copy does not write it; rows 0 to 4 take the values 0 to 4
    // from the row beneath.
    for (int y = 0; y < 5; y++)
        EXPECT_EQ(d.At(0, y), RGB(y, 0, 0)) << y;
}

TEST(Blit, MonochromeSourceTakesTheDestinationColours)
{
    // Rows of CreateBitmap data are aligned to 16 bits, so even two pixels take two bytes.
    const BYTE bits[] = {0x80, 0x00};  // 1x... first pixel white (1), second black (0)
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, bits);
    HDC hdcMono = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdcMono, mono);
    DibDc d(2, 1);
    SetTextColor(d.hdc, RGB(0, 0, 255));
    SetBkColor(d.hdc, RGB(0, 255, 0));
    BitBlt(d.hdc, 0, 0, 2, 1, hdcMono, 0, 0, SRCCOPY);
    // Set bits take the destination DC's background colour and clear bits its text colour,
    // whatever colours the monochrome DC has.
    EXPECT_EQ(d.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(d.At(1, 0), RGB(0, 0, 255));
    SelectObject(hdcMono, old);
    DeleteDC(hdcMono);
    DeleteObject(mono);
}

TEST(Blit, ColourToMonochromeTurnsTheSourceBackgroundWhite)
{
    DibDc src(3, 1);
    SetPixel(src.hdc, 0, 0, RGB(10, 20, 30));
    SetPixel(src.hdc, 1, 0, RGB(200, 200, 200));
    SetPixel(src.hdc, 2, 0, RGB(255, 255, 255));
    // Only pixels equal to the source DC's background colour become white. The others turn black
    // however bright they are, even the pure white one.
    SetBkColor(src.hdc, RGB(10, 20, 30));
    HBITMAP mono = CreateBitmap(3, 1, 1, 1, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, mono);
    ASSERT_TRUE(BitBlt(hdc, 0, 0, 3, 1, src.hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(hdc, 0, 0), c_crWhite);
    EXPECT_EQ(GetPixel(hdc, 1, 0), c_crBlack);
    EXPECT_EQ(GetPixel(hdc, 2, 0), c_crBlack);
    SelectObject(hdc, old);
    DeleteDC(hdc);
    DeleteObject(mono);
}

TEST(Blit, BetweenPaletteAndTrueColourBitmaps)
{
    HBITMAP pal = CreateBitmap(2, 2, 1, 8, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, pal);
    // Pure red and pure blue are used because the palette holds both exactly, so they survive the
    // conversion in either direction unchanged.
    SetPixel(hdc, 1, 1, RGB(255, 0, 0));
    DibDc d(4, 4);
    ASSERT_TRUE(BitBlt(d.hdc, 2, 2, 2, 2, hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(d.At(3, 3), c_crRed);
    EXPECT_EQ(d.At(2, 2), c_crBlack);
    EXPECT_EQ(d.At(1, 1), c_crWhite);
    SetPixel(d.hdc, 0, 0, RGB(0, 0, 255));
    ASSERT_TRUE(BitBlt(hdc, 0, 0, 1, 1, d.hdc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(0, 0, 255));
    SelectObject(hdc, old);
    DeleteDC(hdc);
    DeleteObject(pal);
}

TEST(Blit, InvalidSourcesAndRasterOperations)
{
    DibDc d(4, 4);
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    // Clears the thread's error so that the code read below must come from this BitBlt.
    SetLastError(0);
    EXPECT_FALSE(BitBlt(d.hdc, 0, 0, 2, 2, gone, 0, 0, SRCCOPY));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(BitBlt(gone, 0, 0, 2, 2, d.hdc, 0, 0, SRCCOPY));
    // Raster operations without a source need none.
    EXPECT_TRUE(BitBlt(d.hdc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(d.At(1, 1), c_crBlack);
}

}  // namespace
