// What USER builds on: DCs over a window's surface at a device origin, and the
// live object count.
#include <windows.h>

#include <layer/gdi_surface.h>

#include <gtest/gtest.h>

#include "dib_dc.h"

namespace {

// Draws through DCs laid over a white 32-bit bitmap and then inspects the bitmap's memory
// directly, so origin and clipping are checked without relying on the DC under test. This struct
// owns the bitmap and exposes its pixels to the tests. The last test watches the live object count
// while objects are created, selected and deleted.
struct Surface {
    HBITMAP hbm = nullptr;
    DWORD* pBits = nullptr;
    int cx, cy;
    Surface(int w, int h) : cx(w), cy(h)
    {
        hbm = CreateDib32(w, h, &pBits);
        // White with a zero top byte; the readers below mask that byte off, so whatever drawing
        // leaves there does not matter.
        for (int i = 0; i < w * h; i++)
            pBits[i] = 0xFFFFFF;
    }
    ~Surface() { DeleteObject(hbm); }
    // Rows lie one after another without padding, as 32-bit pixels need none, so a pixel's index
    // is y * cx + x. The caller must keep x and y inside the surface.
    bool Black(int x, int y) const { return (pBits[y * cx + x] & 0xFFFFFF) == 0; }
    int CountBlack() const
    {
        int n = 0;
        for (int i = 0; i < cx * cy; i++)
            n += (pBits[i] & 0xFFFFFF) == 0;
        return n;
    }
};

TEST(SurfaceDc, DrawsAtItsOriginClippedToItsRectangle)
{
    Surface s(20, 20);
    // In surface coordinates, with right and bottom excluded: 7 by 4 pixels. Less the origin (5,
    // 5) this is the clip box 0, 0, 7, 4 seen through the DC.
    RECT clip = {5, 5, 12, 9};
    HDC hdc = LayerCreateSurfaceDC(s.hbm, 5, 5, &clip);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetObjectType(hdc), DWORD(OBJ_DC));
    EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));

    SetPixel(hdc, 0, 0, RGB(0, 0, 0));
    EXPECT_TRUE(s.Black(5, 5));
    EXPECT_EQ(GetPixel(hdc, 0, 0), RGB(0, 0, 0));
    // Device coordinates do not include the origin.
    POINT p = {1, 1};
    LPtoDP(hdc, &p, 1);
    EXPECT_EQ(p.x, 1);
    RECT rc;
    EXPECT_EQ(GetClipBox(hdc, &rc), SIMPLEREGION);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 7);
    EXPECT_EQ(rc.bottom, 4);

    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    PatBlt(hdc, -100, -100, 1000, 1000, PATCOPY);
    EXPECT_EQ(s.CountBlack(), 7 * 4);
    // A clip region cannot widen the surface clip.
    HRGN wide = CreateRectRgn(-50, -50, 50, 50);
    SelectClipRgn(hdc, wide);
    // SelectClipRgn works on a copy, so the region can be deleted right away.
    DeleteObject(wide);
    GetClipBox(hdc, &rc);
    EXPECT_EQ(rc.right, 7);
    EXPECT_TRUE(DeleteDC(hdc));
}

TEST(SurfaceDc, ClipOutsideTheSurfaceIsTrimmed)
{
    Surface s(10, 10);
    // Overlaps the 10 by 10 surface in its full width but only in rows 8 and 9, hence 20 black
    // pixels.
    RECT clip = {-5, 8, 30, 40};
    HDC hdc = LayerCreateSurfaceDC(s.hbm, 0, 0, &clip);
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    PatBlt(hdc, 0, 0, 100, 100, PATCOPY);
    EXPECT_EQ(s.CountBlack(), 10 * 2);
    DeleteDC(hdc);
    HDC whole = LayerCreateSurfaceDC(s.hbm, 3, 0, nullptr);
    // With origin 3 the line starts at surface x = -7 and runs past the right edge; both end
    // columns must still be drawn.
    MoveToEx(whole, -10, 0, nullptr);
    LineTo(whole, 100, 0);
    EXPECT_TRUE(s.Black(0, 0));
    EXPECT_TRUE(s.Black(9, 0));
    DeleteDC(whole);
}

TEST(SurfaceDc, RefusesWhatIsNotA32BitBitmap)
{
    HBITMAP mono = CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_EQ(LayerCreateSurfaceDC(mono, 0, 0, nullptr), nullptr);
    HBRUSH hbr = CreateSolidBrush(0);
    EXPECT_EQ(LayerCreateSurfaceDC(reinterpret_cast<HBITMAP>(hbr), 0, 0, nullptr), nullptr);
    DeleteObject(hbr);
    DeleteObject(mono);
}

TEST(SurfaceDc, TheSurfaceOutlivesAnEarlyDelete)
{
    // On the heap so that the destructor runs at a chosen point, after the handle checks.
    Surface* s = new Surface(4, 4);
    HBITMAP hbm = s->hbm;
    HDC hdc = LayerCreateSurfaceDC(hbm, 0, 0, nullptr);
    // Takes the handle away from the struct, so its destructor does not delete the same bitmap a
    // second time.
    s->hbm = nullptr;
    EXPECT_TRUE(DeleteObject(hbm));
    // Drawing through the DC still reaches valid memory.
    SetPixel(hdc, 1, 1, RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 1, 1), RGB(0, 0, 0));
    // Ends the last use of the bitmap, so the deletion requested earlier takes effect here.
    DeleteDC(hdc);
    EXPECT_EQ(GetObjectType(hbm), DWORD(0));
    delete s;
}

TEST(ObjectCount, EveryObjectIsAccountedFor)
{
    // Stock objects are made on first use and never counted.
    GetStockObject(SYSTEM_FONT);
    DeleteDC(CreateCompatibleDC(nullptr));
    DWORD before = LayerGdiObjectCount();
    {
        DibDc d(4, 4);
        HBRUSH hbr = CreateSolidBrush(0);
        HPEN hpen = CreatePen(PS_SOLID, 0, 0);
        HRGN hrgn = CreateRectRgn(0, 0, 1, 1);
        // Brush, pen and region make three; the other two belong to DibDc.
        EXPECT_EQ(LayerGdiObjectCount(), before + 5);
        SelectObject(d.hdc, hbr);
        DeleteObject(hbr);
        EXPECT_EQ(LayerGdiObjectCount(), before + 5);
        SelectObject(d.hdc, GetStockObject(WHITE_BRUSH));
        // The deleted brush counted as long as it was selected; replacing it frees it, and the
        // stock brush adds nothing.
        EXPECT_EQ(LayerGdiObjectCount(), before + 4);
        DeleteObject(hpen);
        DeleteObject(hrgn);
        // Zero-sized bitmaps are the shared stock one.
        HBITMAP tiny = CreateBitmap(0, 0, 1, 1, nullptr);
        EXPECT_EQ(LayerGdiObjectCount(), before + 2);
        DeleteObject(tiny);
        // Left without a RestoreDC: the saved state must go with the DC when the block ends, or
        // the final count would not return to its start.
        SaveDC(d.hdc);
    }
    EXPECT_EQ(LayerGdiObjectCount(), before);
}

}  // namespace
