// Device contexts: the state they start in, what they report and SaveDC.
#include <windows.h>

#include <gtest/gtest.h>

#include "dib_dc.h"

namespace {

// Checks the state GDI keeps in a device context: the defaults of a fresh memory DC, the screen
// capabilities it reports, what the setters return or refuse, and what SaveDC and RestoreDC bring
// back. Tests that need only a drawing target build a DibDc, whose DC already has its bitmap
// selected; the others call CreateCompatibleDC themselves. Every test starts from a new DC, so the
// first old value a setter returns is a default, and no test depends on another having run.
TEST(DcState, MemoryDcStartsInTheDocumentedDefaultState)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetObjectType(hdc), DWORD(OBJ_MEMDC));
    EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
    EXPECT_EQ(GetGraphicsMode(hdc), GM_COMPATIBLE);
    SIZE sz;
    POINT pt;
    ASSERT_TRUE(GetWindowExtEx(hdc, &sz));
    EXPECT_EQ(sz.cx, 1);
    EXPECT_EQ(sz.cy, 1);
    ASSERT_TRUE(GetViewportExtEx(hdc, &sz));
    EXPECT_EQ(sz.cx, 1);
    EXPECT_EQ(sz.cy, 1);
    ASSERT_TRUE(GetWindowOrgEx(hdc, &pt));
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
    ASSERT_TRUE(GetViewportOrgEx(hdc, &pt));
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
    XFORM xf;
    ASSERT_TRUE(GetWorldTransform(hdc, &xf));
    EXPECT_EQ(xf.eM11, 1.0f);
    EXPECT_EQ(xf.eM12, 0.0f);
    EXPECT_EQ(xf.eM21, 0.0f);
    EXPECT_EQ(xf.eM22, 1.0f);
    EXPECT_EQ(xf.eDx, 0.0f);
    EXPECT_EQ(xf.eDy, 0.0f);
    EXPECT_EQ(GetTextAlign(hdc), UINT(TA_TOP | TA_LEFT | TA_NOUPDATECP));
    EXPECT_EQ(GetBkMode(hdc), OPAQUE);
    EXPECT_EQ(GetBkColor(hdc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    ASSERT_TRUE(GetCurrentPositionEx(hdc, &pt));
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);

    // The 1x1 monochrome bitmap a memory DC is born with.
    BITMAP bm;
    // GetObjectA returns the number of bytes it stored, so equality with the structure's size
    // shows that the whole BITMAP was filled before its fields are read.
    ASSERT_EQ(GetObjectA(GetCurrentObject(hdc, OBJ_BITMAP), sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_TRUE(DeleteDC(hdc));
}

TEST(DcState, DeviceCapsDescribeA96DpiFullHdScreen)
{
    // A null reference DC makes the memory DC compatible with the screen, so the capabilities are
    // those of the display and not of the 1x1 bitmap. The expected numbers are fixed, so the test
    // holds only where GDI reports exactly this screen.
    HDC hdc = CreateCompatibleDC(nullptr);
    struct {
        int index, value;
    } const cases[] = {{LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {BITSPIXEL, 32},
                       {PLANES, 1},      {HORZRES, 1920},  {VERTRES, 1080}};
    for (const auto& c : cases)
        EXPECT_EQ(GetDeviceCaps(hdc, c.index), c.value) << "index " << c.index;
    DeleteDC(hdc);
}

// The calls are chained: each value set here is the old value the next call on that attribute must
// return, which proves both the store and the return.
TEST(DcState, AttributeSettersReturnThePreviousValue)
{
    DibDc d(4, 4);
    EXPECT_EQ(SetTextColor(d.hdc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(d.hdc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(d.hdc, RGB(7, 8, 9)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(d.hdc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(d.hdc, OPAQUE), TRANSPARENT);
    // TA_TOP, TA_LEFT and TA_NOUPDATECP are all zero, so the default alignment comes back as 0.
    EXPECT_EQ(SetTextAlign(d.hdc, TA_BASELINE | TA_CENTER), UINT(0));
    EXPECT_EQ(GetTextAlign(d.hdc), UINT(TA_BASELINE | TA_CENTER));
    EXPECT_EQ(SetMapMode(d.hdc, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(SetMapMode(d.hdc, MM_TEXT), MM_ANISOTROPIC);
    EXPECT_EQ(SetGraphicsMode(d.hdc, GM_ADVANCED), GM_COMPATIBLE);
    EXPECT_EQ(SetGraphicsMode(d.hdc, GM_COMPATIBLE), GM_ADVANCED);
    EXPECT_EQ(SetROP2(d.hdc, R2_XORPEN), R2_COPYPEN);
}

// These setters return 0 on failure, which is no valid mode. Mapping modes run from MM_TEXT (1) to
// MM_ANISOTROPIC (8), so 0 and 9 lie just outside on either side; graphics and background modes
// have only the values 1 and 2.
TEST(DcState, InvalidArgumentsAreRefusedAndKeepTheState)
{
    DibDc d(4, 4);
    EXPECT_EQ(SetMapMode(d.hdc, 0), 0);
    EXPECT_EQ(SetMapMode(d.hdc, 9), 0);
    EXPECT_EQ(GetMapMode(d.hdc), MM_TEXT);
    EXPECT_EQ(SetGraphicsMode(d.hdc, 3), 0);
    EXPECT_EQ(GetGraphicsMode(d.hdc), GM_COMPATIBLE);
    EXPECT_EQ(SetBkMode(d.hdc, 5), 0);
    EXPECT_EQ(GetBkMode(d.hdc), OPAQUE);
}

TEST(DcState, RestoreDcBringsBackMappingAttributesAndObjects)
{
    DibDc d(8, 8);
    HPEN hPen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    int level = SaveDC(d.hdc);
    ASSERT_GT(level, 0);

    // The mode has to come first, because the extents can be changed only in the isotropic and
    // anisotropic modes; under MM_TEXT the next two calls would have no effect.
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(d.hdc, 3, 3, nullptr);
    SetViewportExtEx(d.hdc, 2, 2, nullptr);
    SetWindowOrgEx(d.hdc, 5, 6, nullptr);
    SetTextColor(d.hdc, RGB(9, 9, 9));
    SelectObject(d.hdc, hPen);
    EXPECT_EQ(SaveDC(d.hdc), level + 1);
    SetTextColor(d.hdc, RGB(8, 8, 8));

    // A positive argument names an absolute level. Going back to the first save also discards the
    // second one above it, so the colour returns to black and not to RGB(9, 9, 9).
    ASSERT_TRUE(RestoreDC(d.hdc, level));
    EXPECT_EQ(GetMapMode(d.hdc), MM_TEXT);
    SIZE sz;
    GetWindowExtEx(d.hdc, &sz);
    EXPECT_EQ(sz.cx, 1);
    POINT pt;
    GetWindowOrgEx(d.hdc, &pt);
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(GetTextColor(d.hdc), RGB(0, 0, 0));
    EXPECT_EQ(GetCurrentObject(d.hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
    // Both levels were consumed.
    EXPECT_FALSE(RestoreDC(d.hdc, -1));
    // The restore has put BLACK_PEN back, so hPen is no longer selected when it is deleted.
    // GetObjectType then gives 0 because the handle names no object.
    EXPECT_TRUE(DeleteObject(hPen));
    EXPECT_EQ(GetObjectType(hPen), DWORD(0));
}

TEST(DcState, RestoreDcRelativeLevelsAndOutOfRange)
{
    DibDc d(4, 4);
    SaveDC(d.hdc);
    SetTextColor(d.hdc, RGB(1, 1, 1));
    SaveDC(d.hdc);
    SetTextColor(d.hdc, RGB(2, 2, 2));
    // With two saves on the stack, 3 is above the top, 0 is no level and -3 reaches below the
    // first. The refused calls must not pop anything, or the two restores that follow would not
    // find RGB(1, 1, 1) and then black.
    EXPECT_FALSE(RestoreDC(d.hdc, 3));
    EXPECT_FALSE(RestoreDC(d.hdc, 0));
    EXPECT_FALSE(RestoreDC(d.hdc, -3));
    ASSERT_TRUE(RestoreDC(d.hdc, -1));
    EXPECT_EQ(GetTextColor(d.hdc), RGB(1, 1, 1));
    ASSERT_TRUE(RestoreDC(d.hdc, -1));
    EXPECT_EQ(GetTextColor(d.hdc), RGB(0, 0, 0));
}

TEST(DcState, RestoreDcBringsBackTheBitmapAndTheClip)
{
    HBITMAP a = CreateBitmap(4, 4, 1, 32, nullptr), b = CreateBitmap(6, 6, 1, 32, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, a);
    IntersectClipRect(hdc, 1, 1, 3, 3);
    int level = SaveDC(hdc);
    SelectObject(hdc, b);
    SelectClipRgn(hdc, nullptr);
    RECT rc;
    GetClipBox(hdc, &rc);
    // With the clip region removed the box is the whole surface, now the 6 pixels of b. After the
    // restore it is 1 to 3 again, the clip set while a was selected.
    EXPECT_EQ(rc.right, 6);
    ASSERT_TRUE(RestoreDC(hdc, level));
    EXPECT_EQ(GetCurrentObject(hdc, OBJ_BITMAP), a);
    GetClipBox(hdc, &rc);
    EXPECT_EQ(rc.left, 1);
    EXPECT_EQ(rc.right, 3);
    // b is free again.
    HDC other = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time, so this succeeds only if RestoreDC has
    // released b from hdc.
    EXPECT_NE(SelectObject(other, b), nullptr);
    DeleteDC(other);
    SelectObject(hdc, old);
    DeleteDC(hdc);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
}

TEST(DcState, CurrentObjectsFollowSelection)
{
    DibDc d(4, 4);
    HBRUSH hbr = CreateSolidBrush(RGB(1, 2, 3));
    HPEN hpen = CreatePen(PS_DOT, 1, RGB(3, 2, 1));
    EXPECT_EQ(SelectObject(d.hdc, hbr), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(d.hdc, hpen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(d.hdc, OBJ_BRUSH), hbr);
    EXPECT_EQ(GetCurrentObject(d.hdc, OBJ_PEN), hpen);
    EXPECT_EQ(GetCurrentObject(d.hdc, OBJ_BITMAP), d.hbm);
    // SelectObject hands back the object it replaces, of the same kind. Selecting the stock
    // objects again also frees the brush and the pen for the DeleteObject calls at the end.
    EXPECT_EQ(SelectObject(d.hdc, GetStockObject(WHITE_BRUSH)), hbr);
    EXPECT_EQ(SelectObject(d.hdc, GetStockObject(BLACK_PEN)), hpen);

    LOGBRUSH lb;
    ASSERT_EQ(GetObjectA(hbr, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    LOGPEN lp;
    ASSERT_EQ(GetObjectA(hpen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DOT));
    EXPECT_EQ(lp.lopnColor, RGB(3, 2, 1));
    DeleteObject(hbr);
    DeleteObject(hpen);
}

}  // namespace
