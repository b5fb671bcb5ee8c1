// Text under escapement, page scaling and world transforms, and under
// transforms too large to draw literally.
#include <gtest/gtest.h>

#include <math.h>

#include "text_canvas.h"

namespace {

constexpr LONG c_cxText = 197, c_cyCell = 56;  // "ABCabc," in Arial at -50

struct EscapementCase {
    const char* name;
    LONG escapement;
    RECT box;  // yellow cell box for TA_TOP at (300, 250)
};

// Counter-clockwise on screen: 900 reads upwards with the cell to the right
// of the reference point's vertical, 1800 upside down to the left, and so on.
const EscapementCase c_rgEscapements[] = {
    {"e0", 0, {300, 250, 300 + c_cxText, 250 + c_cyCell}},
    {"e900", 900, {300, 250 - c_cxText, 300 + c_cyCell, 250}},
    {"e1800", 1800, {300 - c_cxText, 250 - c_cyCell, 300, 250}},
    {"e2700", 2700, {300 - c_cyCell, 250, 300, 250 + c_cxText}},
    {"minus900", -900, {300 - c_cyCell, 250, 300, 250 + c_cxText}},
    {"e3600", 3600, {300, 250, 300 + c_cxText, 250 + c_cyCell}},
    {"many_turns_plus_900", 3600 * 500000 + 900, {300, 250 - c_cxText, 300 + c_cyCell, 250}},
    {"int_min", -2147483647 - 1, {0, 0, 0, 0}},  // 275.2 degrees: corners computed below
};

class Escapement : public testing::TestWithParam<EscapementCase> {};

TEST_P(Escapement, TurnsTextAndCellAboutTheReferencePoint)
{
    const EscapementCase& e = GetParam();
    for (int mode : {GM_COMPATIBLE, GM_ADVANCED}) {
        SCOPED_TRACE(mode);
        TextCanvas c(600, 500);
        SetGraphicsMode(c.hdc, mode);
        ASSERT_TRUE(c.Draw(300, 250, "ABCabc,", -50, e.escapement));
        RECT y = c.YellowBox();
        RECT ink = c.InkBox();
        if (e.box.right > e.box.left) {
            EXPECT_NEAR(y.left, e.box.left, 1);
            EXPECT_NEAR(y.top, e.box.top, 1);
            EXPECT_NEAR(y.right, e.box.right, 1);
            EXPECT_NEAR(y.bottom, e.box.bottom, 1);
        } else {
            // The cell's corners, its top-left one on the reference point.
            double a = 275.2 * 3.14159265358979 / 180;
            double ex = cos(a), ey = -sin(a), fx = -sin(a), fy = -cos(a);
            double xs[4] = {0, c_cxText * ex, c_cxText * ex - c_cyCell * fx, -c_cyCell * fx};
            double ys[4] = {0, c_cxText * ey, c_cxText * ey - c_cyCell * fy, -c_cyCell * fy};
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
            for (int i = 0; i < 4; i++) {
                x0 = fmin(x0, 300 + xs[i]), x1 = fmax(x1, 300 + xs[i]);
                y0 = fmin(y0, 250 + ys[i]), y1 = fmax(y1, 250 + ys[i]);
            }
            EXPECT_NEAR(y.left, x0, 2);
            EXPECT_NEAR(y.right, x1, 2);
            EXPECT_NEAR(y.top, y0, 2);
            EXPECT_NEAR(y.bottom, y1, 2);
        }
        EXPECT_GE(ink.left, y.left);
        EXPECT_LE(ink.right, y.right);
        EXPECT_GE(ink.top, y.top);
        EXPECT_LE(ink.bottom, y.bottom);
        EXPECT_GT(c.Count(&TextCanvas::IsInk), 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Escapement, testing::ValuesIn(c_rgEscapements),
                         [](const testing::TestParamInfo<EscapementCase>& i) { return std::string(i.param.name); });

TEST(TextTransform, ThirtyDegreesKeepsTheCellCornerOnTheReferencePoint)
{
    TextCanvas c(600, 500);
    ASSERT_TRUE(c.Draw(300, 250, "ABCabc,", -50, 300));
    // The top-left corner is the reference point; top-right lies up the baseline.
    EXPECT_TRUE(c.IsYellow(302, 251) || c.IsInk(302, 251));
    double a = 30 * 3.14159265358979 / 180;
    int tx = int(300 + (c_cxText - 4) * cos(a)), ty = int(250 - (c_cxText - 4) * sin(a) + 2);
    EXPECT_FALSE(c.IsWhite(tx, ty));
    EXPECT_TRUE(c.IsWhite(298, 248));
    RECT y = c.YellowBox();
    EXPECT_NEAR(y.top, 250 - c_cxText * sin(a), 2);
    EXPECT_NEAR(y.bottom, 250 + c_cyCell * cos(a), 2);
    EXPECT_NEAR(y.left, 300, 1);
    EXPECT_NEAR(y.right, 300 + c_cxText * cos(a) + c_cyCell * sin(a), 2);
}

// Under an identity world transform, advanced mode draws exactly what
// compatible mode draws, at any escapement.
TEST(TextTransform, AdvancedWithIdentityMatchesCompatible)
{
    for (LONG esc : {0, 450, 900, 1234, 2700}) {
        SCOPED_TRACE(esc);
        TextCanvas a(600, 500), b(600, 500);
        ASSERT_TRUE(a.Draw(300, 250, "ABCabc,", -50, esc));
        SetGraphicsMode(b.hdc, GM_ADVANCED);
        ASSERT_TRUE(b.Draw(300, 250, "ABCabc,", -50, esc));
        EXPECT_TRUE(a.SameAs(b));
    }
}

// Advanced mode turns each glyph by the orientation while the baseline follows
// the escapement; compatible mode takes the escapement for both.
TEST(TextTransform, OrientationTurnsGlyphsOnlyInAdvancedMode)
{
    TextCanvas upright(600, 300), compat(600, 300), advanced(600, 300);
    for (TextCanvas* c : {&upright, &compat, &advanced}) {
        if (c == &advanced)
            SetGraphicsMode(c->hdc, GM_ADVANCED);
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = -50;
        lf.lfOrientation = c == &upright ? 0 : 900;
        lstrcpyA(lf.lfFaceName, "Arial");
        HFONT hf = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(c->hdc, hf);
        SetBkMode(c->hdc, TRANSPARENT);
        SetTextAlign(c->hdc, TA_BASELINE);
        ASSERT_TRUE(TextOutA(c->hdc, 200, 150, "HHHH", 4));
        SelectObject(c->hdc, old);
        DeleteObject(hf);
    }
    EXPECT_TRUE(compat.SameAs(upright));
    // Each H lies on its side, its top towards the left of its origin, all
    // of it above the baseline.
    RECT up = upright.InkBox(), turned = advanced.InkBox();
    EXPECT_LE(turned.bottom, 151);
    EXPECT_NEAR(turned.top, 150 - (up.right - up.left) / 4, 6);
    EXPECT_LT(turned.left, 200 - 30);
    EXPECT_LT(turned.right, up.right);
}

// The program's page mapping: MM_ANISOTROPIC with equal extents on both axes.
void MapScene(HDC hdc, int wndExt, int vpExt, int wndOrg)
{
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, wndExt, wndExt, NULL);
    SetViewportExtEx(hdc, vpExt, vpExt, NULL);
    SetWindowOrgEx(hdc, wndOrg, wndOrg, NULL);
    SetViewportOrgEx(hdc, 0, 0, NULL);
}

TEST(TextTransform, PageScaleSetsTheCharacterHeight)
{
    struct {
        int wnd, vp;
        LONG cellPx;  // ascent + descent of the realised font
    } cases[] = {{100, 100, 56}, {200, 300, 84}, {300, 200, 37}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.wnd * 1000 + k.vp);
        TextCanvas c(700, 500);
        MapScene(c.hdc, k.wnd, k.vp, -100);
        ASSERT_TRUE(c.Draw(0, 0, "ABCabc,"));
        RECT y = c.YellowBox();
        LONG origin = LONG(floor(100.0 * k.vp / k.wnd + 0.5));
        EXPECT_EQ(y.left, origin);
        EXPECT_EQ(y.top, origin);
        EXPECT_EQ(y.bottom - y.top, k.cellPx);
        EXPECT_NEAR(y.right - y.left, c_cxText * k.vp / k.wnd, 3);
        // The tallest ink (the ascender of 'b') follows the em: 1484/2048 of 50, 75 and 33 px.
        RECT ink = c.InkBox();
        double em = k.wnd == 300 ? 33 : 50.0 * k.vp / k.wnd;
        double baseline = y.top + floor(em * 1854 / 2048 + 0.5);
        EXPECT_NEAR(baseline - ink.top, em * 1484 / 2048, 1.5);
    }
}

// Compatible mode keeps text upright when the page's y axis points up;
// advanced mode mirrors it with the rest of the drawing.
TEST(TextTransform, FlippedPageMirrorsOnlyInAdvancedMode)
{
    TextCanvas plain(500, 300), compat(500, 300), advanced(500, 300);
    ASSERT_TRUE(plain.Draw(100, 150, "ABCabc,"));
    for (TextCanvas* c : {&compat, &advanced}) {
        if (c == &advanced)
            SetGraphicsMode(c->hdc, GM_ADVANCED);
        SetMapMode(c->hdc, MM_ANISOTROPIC);
        SetWindowExtEx(c->hdc, 1, -1, NULL);
        SetViewportExtEx(c->hdc, 1, 1, NULL);
        ASSERT_TRUE(c->Draw(100, -150, "ABCabc,"));
    }
    EXPECT_TRUE(compat.SameAs(plain));
    RECT y = advanced.YellowBox();
    EXPECT_EQ(y.left, 100);
    EXPECT_EQ(y.top, 150 - c_cyCell);
    EXPECT_EQ(y.bottom, 150);
    // Row r of the mirrored text is row (299 - r) of the upright one, give or
    // take anti-aliasing.
    int differ = 0;
    for (int py = 150 - c_cyCell; py < 150; py++)
        for (int px = 100; px < 100 + c_cxText; px++)
            differ += advanced.IsInk(px, py) != plain.IsInk(px, 150 + (150 - 1 - py));
    EXPECT_LT(differ, 60);
}

TEST(TextTransform, WorldScaleOfTwoDoublesTheText)
{
    TextCanvas c(700, 500);
    MapScene(c.hdc, 100, 100, -50);
    SetGraphicsMode(c.hdc, GM_ADVANCED);
    XFORM xf = {2, 0, 0, 2, 0, 0};
    ASSERT_TRUE(SetWorldTransform(c.hdc, &xf));
    ASSERT_TRUE(c.Draw(0, 0, "ABCabc,"));
    RECT y = c.YellowBox();
    EXPECT_EQ(y.left, 50);
    EXPECT_EQ(y.top, 50);
    EXPECT_NEAR(y.bottom - y.top, 2 * c_cyCell, 1);
    EXPECT_NEAR(y.right - y.left, 2 * c_cxText, 4);
}

TEST(TextTransform, WorldTranslationMovesTheText)
{
    TextCanvas a(600, 300), b(600, 300);
    for (TextCanvas* c : {&a, &b}) {
        MapScene(c->hdc, 100, 100, -50);
        SetGraphicsMode(c->hdc, GM_ADVANCED);
    }
    XFORM xf = {1, 0, 0, 1, 50, 0};
    ASSERT_TRUE(SetWorldTransform(b.hdc, &xf));
    ASSERT_TRUE(a.Draw(0, 0, "ABCabc,"));
    ASSERT_TRUE(b.Draw(0, 0, "ABCabc,"));
    RECT ya = a.YellowBox(), yb = b.YellowBox();
    EXPECT_EQ(yb.left, ya.left + 50);
    EXPECT_EQ(yb.right, ya.right + 50);
    EXPECT_EQ(yb.top, ya.top);
    // Same pixels, shifted.
    GdiFlush();
    int differ = 0;
    for (int py = 0; py < a.cy; py++)
        for (int px = 0; px + 50 < a.cx; px++)
            differ += a.bits[py * a.cx + px] != b.bits[py * b.cx + px + 50];
    EXPECT_EQ(differ, 0);
}

TEST(TextTransform, WorldRotationTurnsTheText)
{
    // 30 degrees counter-clockwise on screen in a y-down space.
    double a = 30 * 3.14159265358979 / 180;
    XFORM xf = {FLOAT(cos(a)), FLOAT(-sin(a)), FLOAT(sin(a)), FLOAT(cos(a)), 0, 0};
    TextCanvas byWorld(600, 500), byEscapement(600, 500);
    SetGraphicsMode(byWorld.hdc, GM_ADVANCED);
    SetViewportOrgEx(byWorld.hdc, 300, 250, NULL);
    ASSERT_TRUE(SetWorldTransform(byWorld.hdc, &xf));
    ASSERT_TRUE(byWorld.Draw(0, 0, "ABCabc,"));
    ASSERT_TRUE(byEscapement.Draw(300, 250, "ABCabc,", -50, 300));
    RECT w = byWorld.YellowBox(), e = byEscapement.YellowBox();
    EXPECT_NEAR(w.left, e.left, 1);
    EXPECT_NEAR(w.top, e.top, 1);
    EXPECT_NEAR(w.right, e.right, 1);
    EXPECT_NEAR(w.bottom, e.bottom, 1);
}

// Painting at a thousand other angles in between (more glyph renderings than
// are kept) leaves the first angle's text exactly as it was.
TEST(TextTransform, RepaintAfterManyAnglesIsIdentical)
{
    TextCanvas first(400, 400), again(400, 400), scratch(400, 400);
    ASSERT_TRUE(first.Draw(200, 200, "ABCabc,", -50, 450));
    for (LONG esc = 1; esc <= 1200; esc++)
        scratch.Draw(200, 200, "ABCabc,", -50, esc * 3 + 1);
    ASSERT_TRUE(again.Draw(200, 200, "ABCabc,", -50, 450));
    EXPECT_TRUE(again.SameAs(first));
}

// Enormous scales, shears and angles paint (clipped) and return; the surface
// only ever holds white, yellow, black and their blends.
TEST(TextTransform, ExtremeTransformsPaintSafely)
{
    const XFORM transforms[] = {
        {1e6f, 0, 0, 1e6f, 0, 0},
        {1e38f, 0, 0, 1e38f, 0, 0},
        {1e6f, 0, 0, 1, 0, 0},
        {1, 1e30f, 0, 1, 0, 0},
        {1e-30f, 0, 0, 1e-30f, 0, 0},
        {1, 0, 0, 1, 3e38f, -3e38f},
        {-1e20f, 3e19f, 2e19f, 1e20f, 1e10f, 0},
    };
    for (const XFORM& xf : transforms) {
        for (LONG esc : {0, 450, 2147483647}) {
            SCOPED_TRACE(testing::Message() << xf.eM11 << " " << xf.eM12 << " " << esc);
            TextCanvas c(320, 240);
            MapScene(c.hdc, 200, 300, -170);
            SetGraphicsMode(c.hdc, GM_ADVANCED);
            SetWorldTransform(c.hdc, &xf);
            c.Draw(0, 0, "ABCabc,", -50, esc);
            GdiFlush();
            for (int i = 0; i < c.cx * c.cy; i++) {
                DWORD p = c.bits[i] & 0xFFFFFF;
                BYTE r = BYTE(p >> 16), g = BYTE(p >> 8), b = BYTE(p);
                ASSERT_EQ(r, g) << "pixel " << i;
                ASSERT_TRUE(b == 0 || b == r) << "pixel " << i;
            }
        }
    }
}

TEST(TextTransform, HugeTextCoversTheSurfaceFromTheReferencePoint)
{
    TextCanvas c(320, 240);
    MapScene(c.hdc, 100, 100, -100);
    SetGraphicsMode(c.hdc, GM_ADVANCED);
    XFORM xf = {1e6f, 0, 0, 1e6f, 0, 0};
    SetWorldTransform(c.hdc, &xf);
    ASSERT_TRUE(c.Draw(0, 0, "ABCabc,"));
    // The cell starts at the reference point and runs off the surface.
    RECT y = c.YellowBox();
    EXPECT_EQ(y.left, 100);
    EXPECT_EQ(y.top, 100);
    EXPECT_TRUE(c.IsWhite(99, 150));
    EXPECT_TRUE(c.IsWhite(150, 99));
    EXPECT_FALSE(c.IsWhite(319, 239));
}

}  // namespace
