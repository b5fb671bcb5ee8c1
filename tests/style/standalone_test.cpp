// The style routines linked without USER: they draw into any DC with GDI
// alone, in the scheme's colours.
#include <style.h>

#include <gtest/gtest.h>

TEST(StyleAlone, DrawsWithGdiAloneInTheSchemesColours)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = 20;
    // The negative height stores rows top-down, so pixel (x, y) is at index y * 20 + x.
    bmi.bmiHeader.biHeight = -20;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pv = nullptr;
    HDC hdc = CreateCompatibleDC(NULL);
    HBITMAP hbm = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pv, NULL, 0);
    ASSERT_NE(hbm, nullptr);
    HGDIOBJ hOld = SelectObject(hdc, hbm);
    RECT rc = {2, 2, 18, 18};
    StyleDrawSunkenEdge(hdc, &rc);
    RECT rcText = {0, 0, 20, 20};
    EXPECT_GT(StyleDrawText(hdc, "x", -1, &rcText, DT_SINGLELINE | DT_CALCRECT), 0);
    // GDI batches drawing, so the bits may be stale until it is flushed.
    GdiFlush();
    const DWORD* pBits = (const DWORD*)pv;
    COLORREF cr = StyleSchemeColor(COLOR_3DSHADOW);
    // A COLORREF keeps red in its low byte, the DIB keeps blue there, hence the repacking. Index
    // 42 is (2, 2), the edge's top-left corner.
    EXPECT_EQ((DWORD)((GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr)), pBits[2 * 20 + 2] & 0xFFFFFF);
    EXPECT_EQ(2, StyleSchemeMetric(SM_CXEDGE));
    SelectObject(hdc, hOld);
    DeleteObject(hbm);
    DeleteDC(hdc);
}
