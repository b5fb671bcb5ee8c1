// Bitmap formats, GetObjectA, GetDIBits and the monochrome pitfalls.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "dib_dc.h"

namespace {

// BITMAPINFO with room for a 256-entry colour table, filled with a sentinel
// so unwritten entries show.
struct Info {
    BITMAPINFOHEADER h;
    // Follows the header directly, so a BITMAPINFO pointer to this object can reach all 256
    // entries, though BITMAPINFO itself declares one.
    RGBQUAD colors[256];
    Info()
    {
        // The order matters: the fill covers the header too, which is then zeroed. The zero
        // biBitCount this leaves makes GetDIBits treat the call as a query, unless the test sets a
        // format.
        memset(this, 0xA5, sizeof *this);
        memset(&h, 0, sizeof h);
        h.biSize = sizeof h;
    }
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// All four bytes must still hold the fill, so an entry with even one byte changed counts as
// written.
bool IsSentinel(const RGBQUAD& q)
{
    return q.rgbBlue == 0xA5 && q.rgbGreen == 0xA5 && q.rgbRed == 0xA5 && q.rgbReserved == 0xA5;
}

// A row takes its bits rounded up to whole 16-bit words: 17 pixels at 1 bpp need two words, 4
// bytes, and 3 pixels at 24 bpp are 72 bits, five words, 10 bytes.
TEST(Bitmaps, CreateBitmapFormatsAndWordAlignedRows)
{
    struct {
        UINT bpp;
        int cx;
        LONG widthBytes;
    } const cases[] = {{1, 10, 2}, {1, 16, 2}, {1, 17, 4},  {4, 5, 4},  {8, 3, 4},
                       {8, 2, 2},  {16, 3, 6}, {24, 3, 10}, {24, 1, 4}, {32, 3, 12}};
    for (const auto& c : cases) {
        HBITMAP hbm = CreateBitmap(c.cx, 3, 1, c.bpp, nullptr);
        ASSERT_NE(hbm, nullptr) << c.bpp;
        EXPECT_EQ(GetObjectType(hbm), DWORD(OBJ_BITMAP));
        BITMAP bm;
        ASSERT_EQ(GetObjectA(hbm, sizeof bm, &bm), int(sizeof bm));
        EXPECT_EQ(bm.bmType, 0);
        EXPECT_EQ(bm.bmWidth, c.cx);
        EXPECT_EQ(bm.bmHeight, 3);
        EXPECT_EQ(bm.bmWidthBytes, c.widthBytes) << c.bpp << " bpp, " << c.cx << " wide";
        EXPECT_EQ(bm.bmPlanes, 1);
        EXPECT_EQ(bm.bmBitsPixel, c.bpp);
        // Only a DIB section shows its memory here; a bitmap from CreateBitmap gives null.
        EXPECT_EQ(bm.bmBits, nullptr);
        EXPECT_TRUE(DeleteObject(hbm));
    }
}

// A null buffer asks for the size needed. A buffer shorter than BITMAP gets 0 back, not a part of
// the structure.
TEST(Bitmaps, GetObjectSizeQueryAndShortBuffer)
{
    HBITMAP hbm = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(GetObjectA(hbm, 0, nullptr), int(sizeof(BITMAP)));
    BITMAP bm;
    EXPECT_EQ(GetObjectA(hbm, 4, &bm), 0);
    DeleteObject(hbm);
}

// One zero side is enough, and the 32 bpp asked for is dropped along with the size.
TEST(Bitmaps, ZeroSizeGivesOneByOneMonochrome)
{
    for (auto wh : {std::pair<int, int>{0, 5}, {5, 0}, {0, 0}}) {
        HBITMAP hbm = CreateBitmap(wh.first, wh.second, 1, 32, nullptr);
        ASSERT_NE(hbm, nullptr);
        BITMAP bm;
        ASSERT_TRUE(GetObjectA(hbm, sizeof bm, &bm));
        EXPECT_EQ(bm.bmWidth, 1);
        EXPECT_EQ(bm.bmHeight, 1);
        EXPECT_EQ(bm.bmBitsPixel, 1);
        DeleteObject(hbm);
    }
}

TEST(Bitmaps, NegativeSizesAreRefused)
{
    EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(4, -1, 1, 1, nullptr), nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(hdc, -3, 3), nullptr);
    DeleteDC(hdc);
}

TEST(Bitmaps, InitialBitsAreKeptAndReadBackBottomUp)
{
    // 8x2 monochrome, WORD rows: top 10101010, bottom 00001111.
    const BYTE bits[] = {0xAA, 0x00, 0x0F, 0x00};
    // CreateBitmap takes the rows top first, with the high bit as the leftmost pixel. A set bit
    // reads as white: 0xAA starts white, black, and 0x0F turns white at x = 4.
    HBITMAP hbm = CreateBitmap(8, 2, 1, 1, bits);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, hbm);
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(hdc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 3, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 4, 1), RGB(255, 255, 255));
    // GetDIBits refuses a bitmap that is selected into a DC, so it must come out first.
    SelectObject(hdc, old);

    Info info;
    info.h.biWidth = 8;
    info.h.biHeight = 2;
    info.h.biPlanes = 1;
    info.h.biBitCount = 1;
    info.h.biCompression = BI_RGB;
    BYTE out[8];
    // A fill other than zero shows whether the padding bytes of each row are written as well.
    memset(out, 0x77, sizeof out);
    ASSERT_EQ(GetDIBits(hdc, hbm, 0, 2, out, info.get(), DIB_RGB_COLORS), 2);
    // DWORD rows, the bottom row first.
    const BYTE want[8] = {0x0F, 0, 0, 0, 0xAA, 0, 0, 0};
    EXPECT_EQ(memcmp(out, want, 8), 0);
    EXPECT_EQ(info.h.biSizeImage, 8u);

    // A negative height asks for the top row first, so the two rows change places in the buffer.
    info.h.biHeight = -2;
    ASSERT_EQ(GetDIBits(hdc, hbm, 0, 2, out, info.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(out[4], 0x0F);
    DeleteDC(hdc);
    DeleteObject(hbm);
}

// With a zero biBitCount and no buffer, GetDIBits describes the bitmap itself. The image size
// counts rows padded to 32 bits, unlike bmWidthBytes: 10 pixels at 24 bpp are 30 bytes, padded to
// 32, and three rows make 96.
TEST(Bitmaps, GetDIBitsWithoutBitsFillsTheHeaderOnly)
{
    struct {
        UINT bpp;
        int cx, cy;
        DWORD sizeImage;
    } const cases[] = {{1, 10, 3, 12}, {4, 10, 3, 24}, {8, 10, 3, 36}, {24, 10, 3, 96}, {32, 10, 3, 120}};
    HDC hdc = CreateCompatibleDC(nullptr);
    for (const auto& c : cases) {
        HBITMAP hbm = CreateBitmap(c.cx, c.cy, 1, c.bpp, nullptr);
        Info info;
        EXPECT_NE(GetDIBits(hdc, hbm, 0, 0, nullptr, info.get(), DIB_RGB_COLORS), 0);
        EXPECT_EQ(info.h.biWidth, c.cx);
        EXPECT_EQ(info.h.biHeight, c.cy);
        EXPECT_EQ(info.h.biPlanes, 1);
        EXPECT_EQ(info.h.biBitCount, c.bpp);
        EXPECT_EQ(info.h.biSizeImage, c.sizeImage) << c.bpp;
        EXPECT_TRUE(IsSentinel(info.colors[0])) << "colour table written for " << c.bpp;
        DeleteObject(hbm);
    }
    DeleteDC(hdc);
}

// With a bit count set but no buffer, GetDIBits writes the colour table of the format asked for,
// though the bitmap is 32 bpp and has none of its own.
TEST(Bitmaps, GetDIBitsColourTables)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP hbm = CreateBitmap(4, 4, 1, 32, nullptr);

    Info mono;
    mono.h.biWidth = 4, mono.h.biHeight = 4, mono.h.biPlanes = 1, mono.h.biBitCount = 1;
    ASSERT_NE(GetDIBits(hdc, hbm, 0, 0, nullptr, mono.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(mono.colors[0].rgbRed, 0);
    EXPECT_EQ(mono.colors[1].rgbRed, 255);
    EXPECT_EQ(mono.colors[1].rgbGreen, 255);
    EXPECT_EQ(mono.colors[1].rgbBlue, 255);
    // The table must end after two entries, since a caller may have room for no more.
    EXPECT_TRUE(IsSentinel(mono.colors[2]));
    // Four pixels at 1 bpp still take a 4-byte row, and there are four rows.
    EXPECT_EQ(mono.h.biSizeImage, 16u);

    Info vga;
    vga.h.biWidth = 4, vga.h.biHeight = 4, vga.h.biPlanes = 1, vga.h.biBitCount = 4;
    ASSERT_NE(GetDIBits(hdc, hbm, 0, 0, nullptr, vga.get(), DIB_RGB_COLORS), 0);
    // The half-bright colours come before the bright ones, with the darker grey at 7 and the
    // lighter at 8.
    struct {
        int i;
        BYTE r, g, b;
    } const want[] = {{0, 0, 0, 0},       {1, 128, 0, 0}, {4, 0, 0, 128},  {7, 128, 128, 128},
                      {8, 192, 192, 192}, {9, 255, 0, 0}, {12, 0, 0, 255}, {15, 255, 255, 255}};
    for (const auto& w : want) {
        EXPECT_EQ(vga.colors[w.i].rgbRed, w.r) << w.i;
        EXPECT_EQ(vga.colors[w.i].rgbGreen, w.g) << w.i;
        EXPECT_EQ(vga.colors[w.i].rgbBlue, w.b) << w.i;
    }
    EXPECT_TRUE(IsSentinel(vga.colors[16]));

    Info pal;
    pal.h.biWidth = 4, pal.h.biHeight = 4, pal.h.biPlanes = 1, pal.h.biBitCount = 8;
    ASSERT_NE(GetDIBits(hdc, hbm, 0, 0, nullptr, pal.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(pal.colors[0].rgbRed, 0);
    EXPECT_EQ(pal.colors[255].rgbRed, 255);
    EXPECT_EQ(pal.colors[255].rgbGreen, 255);
    EXPECT_EQ(pal.colors[255].rgbBlue, 255);
    // Every entry has to be written, including those whose colour isn't checked above.
    for (int i = 0; i < 256; i++)
        EXPECT_FALSE(IsSentinel(pal.colors[i])) << i;

    DeleteObject(hbm);
    DeleteDC(hdc);
}

TEST(Bitmaps, GetDIBitsConvertsToAPaletteFormat)
{
    DibDc d(4, 1);
    SetPixel(d.hdc, 0, 0, RGB(0, 0, 0));
    SetPixel(d.hdc, 1, 0, RGB(255, 0, 0));
    SetPixel(d.hdc, 2, 0, RGB(192, 192, 192));
    SetPixel(d.hdc, 3, 0, RGB(255, 255, 255));
    // Drawing needs the bitmap selected and GetDIBits needs it free, so it is taken out between
    // the two.
    SelectObject(d.hdc, d.hOld);
    Info info;
    info.h.biWidth = 4, info.h.biHeight = 1, info.h.biPlanes = 1, info.h.biBitCount = 4;
    // Four pixels at 4 bits fill two bytes, and the row is padded to four. The left pixel of each
    // pair is in the high half: black 0 and red 9 give 0x09.
    BYTE out[4] = {};
    ASSERT_EQ(GetDIBits(d.hdc, d.hbm, 0, 1, out, info.get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(out[0], 0x09);  // black, bright red
    EXPECT_EQ(out[1], 0x8F);  // silver, white
    // Selects the bitmap again, so that d ends in the state it had before the bitmap was taken
    // out.
    d.hOld = SelectObject(d.hdc, d.hbm);
}

TEST(Bitmaps, GetDIBitsRowOrderAndPartialRanges)
{
    DibDc d(3, 4);
    // The red value names the row: row 2 holds 20. In a 32-bit pixel red is bits 16 to 23, hence
    // the shifts below.
    for (int y = 0; y < 4; y++)
        SetPixel(d.hdc, 0, y, RGB(y * 10, 0, 0));
    SelectObject(d.hdc, d.hOld);
    Info info;
    info.h.biWidth = 3, info.h.biHeight = 4, info.h.biPlanes = 1, info.h.biBitCount = 32;
    std::vector<DWORD> out(12, 0xDEADBEEF);
    // Bottom-up scan lines 1 and 2 are bitmap rows 2 and 1.
    ASSERT_EQ(GetDIBits(d.hdc, d.hbm, 1, 2, out.data(), info.get(), DIB_RGB_COLORS), 2);
    // The first line asked for goes to the start of the buffer, not to its place in the full
    // image. Two lines of three pixels fill out[0] to out[5], so out[6] keeps its fill.
    EXPECT_EQ((out[0] >> 16) & 0xFF, 20u);
    EXPECT_EQ((out[3] >> 16) & 0xFF, 10u);
    EXPECT_EQ(out[6], 0xDEADBEEFu);
    info.h.biHeight = -4;
    // Ten lines are asked for, but the count is cut to the four that exist.
    ASSERT_EQ(GetDIBits(d.hdc, d.hbm, 0, 10, out.data(), info.get(), DIB_RGB_COLORS), 4);
    for (int y = 0; y < 4; y++)
        EXPECT_EQ((out[y * 3] >> 16) & 0xFF, DWORD(y * 10));
    EXPECT_EQ(info.h.biSizeImage, 48u);
    d.hOld = SelectObject(d.hdc, d.hbm);
}

TEST(Bitmaps, GetDIBitsFailsForSelectedAndInvalidBitmaps)
{
    DibDc d(4, 4);
    Info info;
    info.h.biWidth = 4, info.h.biHeight = 4, info.h.biPlanes = 1, info.h.biBitCount = 32;
    DWORD out[16];
    // The bitmap is still selected in d.hdc, which alone makes the call fail.
    EXPECT_EQ(GetDIBits(d.hdc, d.hbm, 0, 4, out, info.get(), DIB_RGB_COLORS), 0);

    HBITMAP gone = CreateBitmap(4, 4, 1, 32, nullptr);
    DeleteObject(gone);
    // Cleared first, so the code read below can only come from this call.
    SetLastError(0);
    EXPECT_EQ(GetDIBits(d.hdc, gone, 0, 4, out, info.get(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // A live handle of another object type is refused too.
    EXPECT_EQ(
        GetDIBits(d.hdc, reinterpret_cast<HBITMAP>(GetStockObject(WHITE_BRUSH)), 0, 4, out, info.get(), DIB_RGB_COLORS),
        0);
    HBITMAP ok = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_EQ(GetDIBits(nullptr, ok, 0, 4, out, info.get(), DIB_RGB_COLORS), 0);
    // The same header and buffer work with a free bitmap and a real DC, so the failures above come
    // from the handles.
    EXPECT_EQ(GetDIBits(d.hdc, ok, 0, 4, out, info.get(), DIB_RGB_COLORS), 4);
    DeleteObject(ok);
}

TEST(Bitmaps, CompatibleBitmapOfAFreshMemoryDcIsMonochrome)
{
    // A new memory DC holds a 1x1 monochrome bitmap, and CreateCompatibleBitmap follows the bitmap
    // selected, not the screen.
    HDC hdc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(hdc, 10, 10);
    BITMAP bm;
    GetObjectA(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(mono);

    // With a 32-bit bitmap selected the DC makes 32-bit bitmaps.
    DibDc d(2, 2);
    HBITMAP colour = CreateCompatibleBitmap(d.hdc, 10, 10);
    GetObjectA(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(colour);
    DeleteDC(hdc);
}

TEST(Bitmaps, DibSectionRowOrderFollowsTheSignOfTheHeight)
{
    for (int sign : {1, -1}) {
        BITMAPINFO bmi;
        ZeroMemory(&bmi, sizeof bmi);
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = 3;
        bmi.bmiHeader.biHeight = 2 * sign;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pv = nullptr;
        HBITMAP hbm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pv, nullptr, 0);
        ASSERT_NE(hbm, nullptr);
        ASSERT_NE(pv, nullptr);
        BITMAP bm;
        GetObjectA(hbm, sizeof bm, &bm);
        EXPECT_EQ(bm.bmBits, pv);
        EXPECT_EQ(bm.bmWidthBytes, 12);
        // The height is reported as positive for both signs, so BITMAP doesn't tell the row order.
        EXPECT_EQ(bm.bmHeight, 2);
        static_cast<DWORD*>(pv)[0] = 0x00FF0000;  // first pixel in memory: red
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(hdc, hbm);
        // A positive height stores the bottom row first, so the first pixel in memory is at y = 1;
        // with a negative height it is at y = 0.
        int row = sign > 0 ? 1 : 0;
        EXPECT_EQ(GetPixel(hdc, 0, row), RGB(255, 0, 0)) << sign;
        EXPECT_EQ(GetPixel(hdc, 0, 1 - row), RGB(0, 0, 0)) << sign;
        // Drawing goes to the same memory.
        SetPixel(hdc, 2, 1 - row, RGB(0, 0, 255));
        // Row 1 - row is the second in memory for either sign, so x = 2 is at index 3 + 2. The
        // mask leaves out the unused top byte.
        EXPECT_EQ(static_cast<DWORD*>(pv)[3 + 2] & 0xFFFFFF, 0x0000FFu);
        SelectObject(hdc, old);
        DeleteDC(hdc);
        DeleteObject(hbm);
    }
}

TEST(Bitmaps, DibSectionRefusesWhatItCannotHold)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof bmi);
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 0;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    // Starts as something other than null, to show that a failed call clears the pointer.
    void* pv = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pv, nullptr, 0), nullptr);
    EXPECT_EQ(pv, nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &pv, nullptr, 0), nullptr);
    // The negative height is allowed in itself; it is the size that is refused. 100000 x 100000
    // pixels of 4 bytes are 40,000,000,000 bytes, more than a 32-bit size can hold.
    bmi.bmiHeader.biWidth = 100000;
    bmi.bmiHeader.biHeight = -100000;
    EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pv, nullptr, 0), nullptr);
}

// SetPixel returns the colour the format could store, not the one passed in, and GetPixel must
// agree. At 4 bpp a blue of 130 becomes the palette's 128.
TEST(Bitmaps, PixelsInEveryFormatRoundTrip)
{
    struct {
        UINT bpp;
        COLORREF in, out;
    } const cases[] = {{1, RGB(250, 250, 250), RGB(255, 255, 255)},
                       {1, RGB(20, 20, 20), RGB(0, 0, 0)},
                       {4, RGB(0, 0, 130), RGB(0, 0, 128)},
                       {8, RGB(255, 0, 0), RGB(255, 0, 0)},
                       {16, RGB(255, 255, 255), RGB(255, 255, 255)},
                       {24, RGB(1, 2, 3), RGB(1, 2, 3)},
                       {32, RGB(1, 2, 3), RGB(1, 2, 3)}};
    for (const auto& c : cases) {
        HBITMAP hbm = CreateBitmap(5, 3, 1, c.bpp, nullptr);
        HDC hdc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(hdc, hbm);
        ASSERT_NE(old, nullptr) << c.bpp;
        EXPECT_EQ(SetPixel(hdc, 3, 2, c.in), c.out) << c.bpp;
        EXPECT_EQ(GetPixel(hdc, 3, 2), c.out) << c.bpp;
        // Below 8 bpp neighbours share a byte, so writing x = 3 must leave x = 2 as it was, black
        // from creation.
        EXPECT_EQ(GetPixel(hdc, 2, 2), RGB(0, 0, 0)) << c.bpp;
        // Columns run from 0 to 4, so x = 5 is the first one outside.
        EXPECT_EQ(GetPixel(hdc, 5, 0), CLR_INVALID) << c.bpp;
        SelectObject(hdc, old);
        DeleteDC(hdc);
        DeleteObject(hbm);
    }
}

TEST(Bitmaps, ABitmapGoesIntoOneDcAtATime)
{
    HBITMAP hbm = CreateBitmap(4, 4, 1, 32, nullptr);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ oldA = SelectObject(a, hbm);
    EXPECT_NE(oldA, nullptr);
    // Null means the selection was refused; b keeps the bitmap it had.
    EXPECT_EQ(SelectObject(b, hbm), nullptr);
    // Taking it out of a is enough to free it for b, without deleting the first DC.
    SelectObject(a, oldA);
    HGDIOBJ oldB = SelectObject(b, hbm);
    EXPECT_NE(oldB, nullptr);
    SelectObject(b, oldB);
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(hbm);
}

}  // namespace
