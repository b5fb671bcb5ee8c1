// Every state the program's controls can produce must draw without crashing,
// hanging or writing outside the target: transform elements anywhere in float
// range (inf and nan included), extents and origins at the ends of int range.
#include <windows.h>

#include <gtest/gtest.h>

#include <limits>

#include "dib_dc.h"

namespace {

TEST(Extremes, DrawingUnderAnyMappingStaysInsideTheTarget)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float elems[] = {0, 1, -1, 1e-30f, 1e6f, 1e30f, 1e38f, -1e38f, inf, nan};
    const int exts[] = {1, 3, 2147483647, -2147483647};
    const int orgs[] = {0, 2147483647, -2147483647 - 1};
    // A guard band around the drawing area shows any write outside the clip.
    DibDc d(48, 48);
    int cDrawn = 0;
    for (float a : elems)
        for (float b : elems)
            for (int ext : exts)
                for (int org : orgs) {
                    d.Fill(RGB(255, 255, 255));
                    HDC hdc = d.hdc;
                    SaveDC(hdc);
                    IntersectClipRect(hdc, 8, 8, 40, 40);
                    SetMapMode(hdc, MM_ANISOTROPIC);
                    SetWindowExtEx(hdc, 1, 3, nullptr);
                    SetViewportExtEx(hdc, ext, ext, nullptr);
                    SetWindowOrgEx(hdc, org, ~org, nullptr);
                    SetGraphicsMode(hdc, GM_ADVANCED);
                    XFORM xf = {a, b, -b, a, b, a};
                    SetWorldTransform(hdc, &xf);
                    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
                    MoveToEx(hdc, -5, -7, nullptr);
                    LineTo(hdc, 11, 3);
                    LineTo(hdc, 2147483647, -2147483647);
                    PatBlt(hdc, -3, -3, 9, 7, PATCOPY);
                    Rectangle(hdc, -2147483647, 5, 2147483647, 9);
                    SetPixel(hdc, 1, 1, RGB(0, 0, 0));
                    POINT p[2] = {{1, 1}, {-2147483647, 2147483647}};
                    LPtoDP(hdc, p, 2);
                    DPtoLP(hdc, p, 2);
                    RECT rc;
                    GetClipBox(hdc, &rc);
                    ModifyWorldTransform(hdc, nullptr, MWT_IDENTITY);
                    RestoreDC(hdc, -1);
                    auto marked = d.Marked();
                    cDrawn += !marked.empty();
                    for (const POINT& q : marked)
                        ASSERT_TRUE(q.x >= 8 && q.x < 40 && q.y >= 8 && q.y < 40)
                            << "drawn at " << q.x << "," << q.y << " for " << a << " " << b << " " << ext << " " << org;
                }
    // Not vacuous: the ordinary cases among these do draw.
    EXPECT_GT(cDrawn, 100);
}

}  // namespace
