// Handles: stale and wrong-type handles fail cleanly, stock objects are
// permanent, and deleting a selected object is deferred.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "dib_dc.h"

namespace {

// Puts brushes, pens, regions, bitmaps and DCs through creation, selection and deletion and checks
// which handles GDI still accepts afterwards. A deleted object's handle must fail at once, unless
// a DC still holds the object; then it stays valid until it is deselected or the DC goes away.
// Stock handles remain valid after DeleteObject. The tests share no objects, and those that need a
// drawing target make their own DibDc.
TEST(Handles, DeletedHandlesFailWithInvalidHandle)
{
    DibDc d(4, 4);
    HBRUSH hbr = CreateSolidBrush(RGB(1, 2, 3));
    HPEN hpen = CreatePen(PS_SOLID, 1, 0);
    HRGN hrgn = CreateRectRgn(0, 0, 2, 2);
    HBITMAP hbm = CreateBitmap(2, 2, 1, 32, nullptr);
    HDC hdc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteObject(hbr));
    ASSERT_TRUE(DeleteObject(hpen));
    ASSERT_TRUE(DeleteObject(hrgn));
    ASSERT_TRUE(DeleteObject(hbm));
    // DCs have their own delete function; DeleteObject refuses them, as a later test checks.
    ASSERT_TRUE(DeleteDC(hdc));

    // The casts give the list a single element type, since the handle types differ.
    for (HGDIOBJ h : {HGDIOBJ(hbr), HGDIOBJ(hpen), HGDIOBJ(hrgn), HGDIOBJ(hbm)}) {
        EXPECT_EQ(GetObjectType(h), DWORD(0));
        SetLastError(0);
        EXPECT_EQ(SelectObject(d.hdc, h), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        // Reset before each call, or the error left by the SelectObject above would satisfy the
        // check below.
        SetLastError(0);
        EXPECT_FALSE(DeleteObject(h));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        BYTE buf[64];
        EXPECT_EQ(GetObjectA(h, sizeof buf, buf), 0);
    }
    RECT rc;
    // Failure looks different for each kind of call: ERROR for regions, CLR_INVALID for colours, 0
    // for the map mode and FALSE for drawing.
    EXPECT_EQ(GetRgnBox(hrgn, &rc), ERROR);
    SetLastError(0);
    EXPECT_FALSE(DeleteDC(hdc));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SetTextColor(hdc, 0), CLR_INVALID);
    EXPECT_EQ(GetMapMode(hdc), 0);
    EXPECT_FALSE(LineTo(hdc, 1, 1));
    EXPECT_FALSE(PatBlt(hdc, 0, 0, 1, 1, PATCOPY));
}

TEST(Handles, ReusedSlotsDoNotReviveStaleHandles)
{
    // Kept as a bare value after deletion, to see whether a later brush is ever given the same
    // handle.
    HBRUSH stale = CreateSolidBrush(0);
    DeleteObject(stale);
    std::vector<HBRUSH> made;
    for (int i = 0; i < 3000; i++) {
        HBRUSH h = CreateSolidBrush(RGB(i, 0, 0));
        ASSERT_NE(h, stale);
        made.push_back(h);
        // Each odd round frees the brush made just before it (round 1 frees index 0, round 3 index
        // 2), so slots keep coming free while others stay in use.
        if (i % 2)
            DeleteObject(made[i - 1]);
    }
    EXPECT_EQ(GetObjectType(stale), DWORD(0));
    // Frees what the loop above kept, the odd indexes. The test for the last index matters only
    // for an odd number of brushes: with 3001, index 3000 would have no later round to free it.
    for (size_t i = 0; i < made.size(); i++)
        if (i % 2 || i == made.size() - 1)
            DeleteObject(made[i]);
}

TEST(Handles, WrongTypeHandlesFail)
{
    DibDc d(4, 4);
    HBRUSH hbr = CreateSolidBrush(0);
    HRGN hrgn = CreateRectRgn(0, 0, 1, 1);
    RECT rc;
    // The brush is alive, so these failures come from its type and not from a stale handle. The
    // casts are needed to get it past the compiler.
    EXPECT_EQ(GetRgnBox(reinterpret_cast<HRGN>(hbr), &rc), ERROR);
    EXPECT_EQ(SelectClipRgn(d.hdc, reinterpret_cast<HRGN>(hbr)), ERROR);
    EXPECT_EQ(CombineRgn(hrgn, hrgn, reinterpret_cast<HRGN>(hbr), RGN_AND), ERROR);
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(hbr)));
    EXPECT_EQ(SetBkColor(reinterpret_cast<HDC>(hbr), 0), CLR_INVALID);
    // A null argument is valid for this call, so a wrong handle must not be treated like null.
    EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(hbr)), nullptr);
    EXPECT_EQ(GetDIBits(d.hdc, reinterpret_cast<HBITMAP>(hrgn), 0, 0, nullptr, nullptr, DIB_RGB_COLORS), 0);
    // A DC is not an object DeleteObject takes.
    EXPECT_FALSE(DeleteObject(d.hdc));
    // The refused DeleteObject must leave the DC intact.
    EXPECT_EQ(GetObjectType(d.hdc), DWORD(OBJ_MEMDC));
    // Made-up values.
    for (uintptr_t v : {uintptr_t(1), uintptr_t(0x12345678), ~uintptr_t(0), uintptr_t(0xFFFF)}) {
        HGDIOBJ h = reinterpret_cast<HGDIOBJ>(v);
        EXPECT_EQ(GetObjectType(h), DWORD(0));
        EXPECT_EQ(SelectObject(d.hdc, h), nullptr);
        EXPECT_FALSE(DeleteObject(h));
    }
    EXPECT_EQ(GetObjectType(nullptr), DWORD(0));
    // The failed calls above must not have consumed the brush or the region; both are still owned
    // here.
    DeleteObject(hbr);
    DeleteObject(hrgn);
}

TEST(Handles, StockObjectsAreDistinctTypedAndPermanent)
{
    struct {
        int i;
        DWORD type;
    } const cases[] = {{WHITE_BRUSH, OBJ_BRUSH},
                       {LTGRAY_BRUSH, OBJ_BRUSH},
                       {GRAY_BRUSH, OBJ_BRUSH},
                       {DKGRAY_BRUSH, OBJ_BRUSH},
                       {BLACK_BRUSH, OBJ_BRUSH},
                       {NULL_BRUSH, OBJ_BRUSH},
                       {WHITE_PEN, OBJ_PEN},
                       {BLACK_PEN, OBJ_PEN},
                       {NULL_PEN, OBJ_PEN},
                       {OEM_FIXED_FONT, OBJ_FONT},
                       {ANSI_FIXED_FONT, OBJ_FONT},
                       {ANSI_VAR_FONT, OBJ_FONT},
                       {SYSTEM_FONT, OBJ_FONT},
                       {DEVICE_DEFAULT_FONT, OBJ_FONT},
                       {DEFAULT_PALETTE, OBJ_PAL},
                       {SYSTEM_FIXED_FONT, OBJ_FONT},
                       {DEFAULT_GUI_FONT, OBJ_FONT},
                       {DC_BRUSH, OBJ_BRUSH},
                       {DC_PEN, OBJ_PEN}};
    // Collects the handles already returned; insert reports false for a repeated one, which would
    // mean two stock indexes share an object.
    std::set<HGDIOBJ> seen;
    for (const auto& c : cases) {
        HGDIOBJ h = GetStockObject(c.i);
        ASSERT_NE(h, nullptr) << c.i;
        EXPECT_EQ(GetObjectType(h), c.type) << c.i;
        EXPECT_EQ(GetStockObject(c.i), h);
        EXPECT_TRUE(seen.insert(h).second) << c.i;
        // Reports success yet must leave the object alive, which the type check after it confirms.
        EXPECT_TRUE(DeleteObject(h)) << c.i;
        EXPECT_EQ(GetObjectType(h), c.type) << "deleted stock object " << c.i;
    }
    // Index 9 is a gap between NULL_PEN and OEM_FIXED_FONT, and 20 lies just past DC_PEN; neither
    // names an object.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(20), nullptr);
}

TEST(Handles, StockColoursAreTheDocumentedOnes)
{
    struct {
        int i;
        COLORREF cr;
    } const brushes[] = {{WHITE_BRUSH, RGB(255, 255, 255)},
                         {LTGRAY_BRUSH, RGB(192, 192, 192)},
                         {GRAY_BRUSH, RGB(128, 128, 128)},
                         {DKGRAY_BRUSH, RGB(64, 64, 64)},
                         {BLACK_BRUSH, RGB(0, 0, 0)}};
    for (const auto& b : brushes) {
        LOGBRUSH lb;
        // The return value is the number of bytes written, so this also checks that the full
        // struct was filled.
        ASSERT_EQ(GetObjectA(GetStockObject(b.i), sizeof lb, &lb), int(sizeof lb));
        EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
        EXPECT_EQ(lb.lbColor, b.cr) << b.i;
    }
    LOGBRUSH lb;
    GetObjectA(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, UINT(BS_NULL));
    LOGPEN lp;
    GetObjectA(GetStockObject(BLACK_PEN), sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID));
    // The width is held in a POINT of which only x counts. Zero is the stored value even though
    // such a pen draws one pixel wide.
    EXPECT_EQ(lp.lopnWidth.x, 0);
    EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
    GetObjectA(GetStockObject(NULL_PEN), sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, UINT(PS_NULL));
}

TEST(Handles, DeletingASelectedObjectWaitsUntilItIsDeselected)
{
    // The surface starts black, so red at (1, 1) can only come from the brush that is pending
    // deletion.
    DibDc d(4, 4, RGB(0, 0, 0));
    HBRUSH hbr = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(d.hdc, hbr);
    EXPECT_TRUE(DeleteObject(hbr));
    // Still usable while selected.
    EXPECT_EQ(GetObjectType(hbr), DWORD(OBJ_BRUSH));
    PatBlt(d.hdc, 0, 0, 2, 2, PATCOPY);
    EXPECT_EQ(d.At(1, 1), RGB(255, 0, 0));
    // Returns the brush as the previous object although it was already deleted; this same call
    // ends its last use, so the handle is dead on the next line.
    EXPECT_EQ(SelectObject(d.hdc, old), hbr);
    EXPECT_EQ(GetObjectType(hbr), DWORD(0));
}

TEST(Handles, DeletingADcLetsGoOfItsObjects)
{
    HBITMAP hbm = CreateBitmap(4, 4, 1, 32, nullptr);
    HPEN hpen = CreatePen(PS_SOLID, 0, 0);
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, hbm);
    SelectObject(hdc, hpen);
    // The pen is still selected, so its deletion waits; DeleteDC then lets go of it and completes
    // the deletion.
    DeleteObject(hpen);
    ASSERT_TRUE(DeleteDC(hdc));
    EXPECT_EQ(GetObjectType(hpen), DWORD(0));
    // The bitmap survives its DC and can go into another.
    HDC other = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into one DC at a time, so success here shows that deleting the
    // first DC released it.
    EXPECT_NE(SelectObject(other, hbm), nullptr);
    // The DC goes first, so the bitmap is no longer selected when it is deleted.
    DeleteDC(other);
    EXPECT_TRUE(DeleteObject(hbm));
}

TEST(Handles, CreatePenWidthsAndStyles)
{
    struct {
        int style, width;
        // The width expected from GetObjectA, which may differ from the one asked for: a PS_DOT
        // pen of width 5 is stored as 1, while a solid one keeps 5.
        LONG stored;
    } const cases[] = {{PS_SOLID, 0, 0}, {PS_SOLID, 1, 1}, {PS_SOLID, 5, 5}, {PS_DOT, 5, 1}, {PS_NULL, 0, 0}};
    for (const auto& c : cases) {
        HPEN h = CreatePen(c.style, c.width, RGB(1, 1, 1));
        ASSERT_NE(h, nullptr);
        LOGPEN lp;
        GetObjectA(h, sizeof lp, &lp);
        EXPECT_EQ(lp.lopnStyle, UINT(c.style));
        EXPECT_EQ(lp.lopnWidth.x, c.stored) << c.style << " " << c.width;
        DeleteObject(h);
    }
    // An unknown style gives no pen at all, not a solid one in its place.
    EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
}

}  // namespace
