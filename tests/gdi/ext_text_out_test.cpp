// ExtTextOutA: the opaque rectangle, the clip rectangle (both logical) and
// lpDx, the distances between the cells' origins.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "text_canvas.h"

namespace {

struct Fixture {
    TextCanvas c;
    ScopedFont font;
    explicit Fixture(int cx = 500, int cy = 200) : c(cx, cy), font(c.hdc, -50)
    {
        SetBkColor(c.hdc, TextCanvas::c_crYellow);
        SetTextColor(c.hdc, RGB(0, 0, 0));
    }
};

bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Non-white pixels outside rc.
int MarksOutside(const TextCanvas& c, const RECT& rc)
{
    int n = 0;
    for (int y = 0; y < c.cy; y++)
        for (int x = 0; x < c.cx; x++)
            if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom)
                n += !c.IsWhite(x, y);
    return n;
}

TEST(ExtTextOut, OpaqueFillsTheRectangleEvenInTransparentMode)
{
    Fixture f;
    SetBkMode(f.c.hdc, TRANSPARENT);
    const RECT rc = {20, 20, 300, 120};
    ASSERT_TRUE(ExtTextOutA(f.c.hdc, 40, 40, ETO_OPAQUE, &rc, "ABCabc,", 7, NULL));
    EXPECT_TRUE(Equal(f.c.YellowBox(), rc));
    EXPECT_EQ(MarksOutside(f.c, rc), 0);
    EXPECT_GT(f.c.Count(&TextCanvas::IsInk), 500);
    // Every pixel of the rectangle is background, ink or a blend of the two.
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            ASSERT_FALSE(f.c.IsWhite(x, y)) << x << "," << y;
}

TEST(ExtTextOut, OpaqueWithoutTextFillsOnlyTheRectangle)
{
    Fixture f;
    const RECT rc = {10, 15, 60, 45};
    ASSERT_TRUE(ExtTextOutA(f.c.hdc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL));
    EXPECT_TRUE(Equal(f.c.YellowBox(), rc));
    EXPECT_EQ(f.c.Count(&TextCanvas::IsYellow), 50 * 30);
    // Without an option that uses it the rectangle is not drawn.
    Fixture g;
    ASSERT_TRUE(ExtTextOutA(g.c.hdc, 0, 0, 0, &rc, NULL, 0, NULL));
    EXPECT_EQ(g.c.Count(&TextCanvas::IsWhite), g.c.cx * g.c.cy);
}

// Level or turned, plain or underlined, the cells, glyphs and bars all stop
// at the rectangle.
TEST(ExtTextOut, ClippedLeavesNoMarkOutsideTheRectangle)
{
    struct {
        int mode;
        LONG esc;
        BYTE underline;
    } cases[] = {{OPAQUE, 0, 0}, {TRANSPARENT, 0, 0}, {OPAQUE, 300, 1}, {TRANSPARENT, 300, 1}, {OPAQUE, 0, 1}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.mode * 10000 + k.esc * 10 + k.underline);
        TextCanvas c(500, 200);
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = -50;
        lf.lfEscapement = lf.lfOrientation = k.esc;
        lf.lfUnderline = k.underline;
        lstrcpyA(lf.lfFaceName, "Arial");
        HFONT hf = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(c.hdc, hf);
        SetBkMode(c.hdc, k.mode);
        SetBkColor(c.hdc, TextCanvas::c_crYellow);
        SetTextAlign(c.hdc, TA_BASELINE);
        const RECT rc = {50, 40, 120, 90};
        ASSERT_TRUE(ExtTextOutA(c.hdc, 20, k.esc ? 110 : 80, ETO_CLIPPED, &rc, "ABCabc,", 7, NULL));
        SelectObject(c.hdc, old);
        DeleteObject(hf);
        EXPECT_EQ(MarksOutside(c, rc), 0);
        EXPECT_GT(c.Count(&TextCanvas::IsInk), 50);
    }
}

// In a sheared world the logical rectangle is a parallelogram on the device:
// the text is cut at it, not at its bounds -- exactly the pixels the same
// rectangle's ETO_OPAQUE fill covers. The shears put its corners on whole
// pixels, so no pixel centre lies on an edge.
TEST(ExtTextOut, ClippedInASkewedWorldCutsAtTheParallelogram)
{
    const XFORM rgxf[] = {{1, 0, 0.5f, 1, 0, 0}, {1, 0.5f, 0, 1, 0, 0}};
    for (const XFORM& xf : rgxf) {
        SCOPED_TRACE(xf.eM21 != 0 ? "x shear" : "y shear");
        const RECT rc = {0, 0, 100, 40};
        TextCanvas fill(300, 200), text(300, 200);
        for (TextCanvas* pc : {&fill, &text}) {
            SetGraphicsMode(pc->hdc, GM_ADVANCED);
            SetViewportOrgEx(pc->hdc, 50, 50, NULL);
            ASSERT_TRUE(SetWorldTransform(pc->hdc, &xf));
            SetBkColor(pc->hdc, TextCanvas::c_crYellow);
            SetTextColor(pc->hdc, RGB(0, 0, 0));
        }
        ASSERT_TRUE(ExtTextOutA(fill.hdc, 0, 0, ETO_OPAQUE, &rc, NULL, 0, NULL));
        ScopedFont font(text.hdc, -50);
        ASSERT_TRUE(ExtTextOutA(text.hdc, -20, -10, ETO_CLIPPED, &rc, "ABCabc,", 7, NULL));
        GdiFlush();
        int cOutside = 0, cInk = 0, cBackground = 0;
        for (int y = 0; y < text.cy; y++)
            for (int x = 0; x < text.cx; x++) {
                if (text.IsWhite(x, y))
                    continue;
                cOutside += fill.IsWhite(x, y);
                cInk += text.IsInk(x, y);
                cBackground += text.IsYellow(x, y);
            }
        EXPECT_EQ(cOutside, 0);
        EXPECT_GT(cInk, 100);
        EXPECT_GT(cBackground, 1000);
    }
}

// The rectangle is logical: the mapping carries it to the device, flipped
// axes included.
TEST(ExtTextOut, RectangleFollowsTheMapping)
{
    struct {
        const char* name;
        int mode, wx, wy, vx, vy;
        RECT rc;
    } cases[] = {
        {"scaled", MM_ANISOTROPIC, 1, 1, 2, 2, {10, 10, 60, 40}},
        {"flipped", MM_ANISOTROPIC, 1, -1, 1, 1, {10, -100, 200, -20}},
        {"lometric", MM_LOMETRIC, 0, 0, 0, 0, {0, -100, 400, -300}},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        Fixture f;
        SetMapMode(f.c.hdc, k.mode);
        if (k.mode == MM_ANISOTROPIC) {
            SetWindowExtEx(f.c.hdc, k.wx, k.wy, NULL);
            SetViewportExtEx(f.c.hdc, k.vx, k.vy, NULL);
        }
        POINT pts[2] = {{k.rc.left, k.rc.top}, {k.rc.right, k.rc.bottom}};
        LPtoDP(f.c.hdc, pts, 2);
        const RECT dev = {std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
                          std::max(pts[0].y, pts[1].y)};
        ASSERT_TRUE(ExtTextOutA(f.c.hdc, 0, 0, ETO_OPAQUE, &k.rc, NULL, 0, NULL));
        EXPECT_TRUE(Equal(f.c.YellowBox(), dev));
        EXPECT_EQ(f.c.Count(&TextCanvas::IsYellow), (dev.right - dev.left) * (dev.bottom - dev.top));
    }
}

// Column ranges of ink, left to right.
std::vector<std::pair<int, int>> InkColumns(const TextCanvas& c)
{
    std::vector<std::pair<int, int>> spans;
    bool inside = false;
    for (int x = 0; x < c.cx; x++) {
        bool ink = false;
        for (int y = 0; y < c.cy && !ink; y++)
            ink = c.IsInk(x, y);
        if (ink && !inside)
            spans.push_back({x, x + 1});
        else if (ink)
            spans.back().second = x + 1;
        inside = ink;
    }
    return spans;
}

TEST(ExtTextOut, SpacingArrayPlacesEachNextCellAtItsDistance)
{
    Fixture plain;
    SetBkMode(plain.c.hdc, TRANSPARENT);
    ASSERT_TRUE(ExtTextOutA(plain.c.hdc, 20, 30, 0, NULL, "H", 1, NULL));
    const int lsb = InkColumns(plain.c).at(0).first - 20;

    const INT dx[4] = {60, 45, 80, 10};
    Fixture f;
    // The array replaces the DC's spacing: neither extra nor justification apply.
    SetTextCharacterExtra(f.c.hdc, 7);
    SetTextJustification(f.c.hdc, 20, 1);
    ASSERT_TRUE(ExtTextOutA(f.c.hdc, 20, 30, 0, NULL, "HHHH", 4, dx));
    RECT y = f.c.YellowBox();
    EXPECT_EQ(y.left, 20);
    EXPECT_EQ(y.right, 20 + 60 + 45 + 80 + 10);
    // The last distance sets only where the cells end.
    std::vector<std::pair<int, int>> cols = InkColumns(f.c);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].first, 20 + lsb);
    EXPECT_EQ(cols[1].first, 20 + 60 + lsb);
    EXPECT_EQ(cols[2].first, 20 + 105 + lsb);
    EXPECT_EQ(cols[3].first, 20 + 185 + lsb);
}

// lpDx is logical, and the current position moves by its sum.
TEST(ExtTextOut, SpacingArrayIsLogicalAndMovesTheCurrentPosition)
{
    Fixture f(600, 200);
    SetMapMode(f.c.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(f.c.hdc, 1, 1, NULL);
    SetViewportExtEx(f.c.hdc, 2, 2, NULL);
    ScopedFont half(f.c.hdc, -25);  // 50 pixels
    const INT dx[3] = {30, 30, 30};
    SetTextAlign(f.c.hdc, TA_UPDATECP);
    MoveToEx(f.c.hdc, 10, 10, NULL);
    ASSERT_TRUE(ExtTextOutA(f.c.hdc, 0, 0, 0, NULL, "HHH", 3, dx));
    POINT pt;
    GetCurrentPositionEx(f.c.hdc, &pt);
    EXPECT_EQ(pt.x, 10 + 90);
    EXPECT_EQ(pt.y, 10);
    RECT y = f.c.YellowBox();
    EXPECT_EQ(y.left, 20);
    EXPECT_EQ(y.right, 20 + 180);
}

TEST(ExtTextOut, RejectsBadArgumentsWithoutDrawing)
{
    Fixture f;
    const RECT rc = {0, 0, 50, 50};
    EXPECT_FALSE(ExtTextOutA(f.c.hdc, 10, 10, ETO_OPAQUE, &rc, NULL, 3, NULL));
    EXPECT_FALSE(ExtTextOutA(f.c.hdc, 10, 10, ETO_OPAQUE, &rc, "abc", UINT(-1), NULL));
    EXPECT_FALSE(ExtTextOutA((HDC)(uintptr_t)0x7FFF1234, 10, 10, ETO_OPAQUE, &rc, "abc", 3, NULL));
    EXPECT_EQ(f.c.Count(&TextCanvas::IsWhite), f.c.cx * f.c.cy);
    // Like TextOutA when it has neither rectangle nor array.
    Fixture a, b;
    ASSERT_TRUE(TextOutA(a.c.hdc, 30, 40, "ABCabc,", 7));
    ASSERT_TRUE(ExtTextOutA(b.c.hdc, 30, 40, 0, NULL, "ABCabc,", 7, NULL));
    EXPECT_TRUE(a.c.SameAs(b.c));
}

}  // namespace
