// Where TextOutA puts text under each mapping mode in each graphics mode,
// how the current position follows the escapement, orientation apart from
// escapement, and the LOGFONT sizes and styles.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "text_canvas.h"

namespace {

struct MapCase {
    const char* name;
    int mode;
    SIZE wnd, vp;  // extents, for MM_ISOTROPIC and MM_ANISOTROPIC
    POINT wndOrg, vpOrg;
    LONG lHeight;    // logical units that make a 50-pixel em
    int dirX, dirY;  // device direction of logical +x (right) and +y (down)
    double sx;       // device pixels per logical unit along x
};

// At 96 pixels an inch: 0.1 mm is 96/254 pixels, 0.01 mm 96/2540, 0.01 in
// 0.96, 0.001 in 0.096, a twip 1/15.
const MapCase c_rgMaps[] = {
    {"text", MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}, -50, 1, 1, 1},
    {"lometric", MM_LOMETRIC, {}, {}, {0, 0}, {0, 0}, -132, 1, -1, 96.0 / 254},
    {"himetric", MM_HIMETRIC, {}, {}, {0, 0}, {0, 0}, -1323, 1, -1, 96.0 / 2540},
    {"loenglish", MM_LOENGLISH, {}, {}, {0, 0}, {0, 0}, -52, 1, -1, 0.96},
    {"hienglish", MM_HIENGLISH, {}, {}, {0, 0}, {0, 0}, -521, 1, -1, 0.096},
    {"twips", MM_TWIPS, {}, {}, {0, 0}, {0, 0}, -750, 1, -1, 1.0 / 15},
    // Isotropic shrinks the viewport's larger scale to the smaller: 2 a unit.
    {"isotropic", MM_ISOTROPIC, {100, 100}, {300, -200}, {0, 0}, {0, 0}, -25, 1, -1, 2},
    {"flip_y", MM_ANISOTROPIC, {1, -1}, {1, 1}, {0, 0}, {0, 0}, -50, 1, -1, 1},
    {"flip_x", MM_ANISOTROPIC, {-1, 1}, {1, 1}, {0, 0}, {0, 0}, -50, -1, 1, 1},
    {"flip_both", MM_ANISOTROPIC, {-1, -1}, {1, 1}, {0, 0}, {0, 0}, -50, -1, -1, 1},
    // Three pixels a unit across, one down.
    {"unequal", MM_ANISOTROPIC, {1, 2}, {3, 2}, {0, 0}, {0, 0}, -50, 1, 1, 3},
    {"origins", MM_ANISOTROPIC, {2, 2}, {1, 1}, {40, -20}, {100, 60}, -100, 1, 1, 0.5},
};

void Map(HDC hdc, const MapCase& m)
{
    SetMapMode(hdc, m.mode);
    if (m.mode == MM_ISOTROPIC || m.mode == MM_ANISOTROPIC) {
        SetWindowExtEx(hdc, m.wnd.cx, m.wnd.cy, NULL);
        SetViewportExtEx(hdc, m.vp.cx, m.vp.cy, NULL);
    }
    SetWindowOrgEx(hdc, m.wndOrg.x, m.wndOrg.y, NULL);
    SetViewportOrgEx(hdc, m.vpOrg.x, m.vpOrg.y, NULL);
}

// Topmost and lowest ink rows within columns [x0, x1).
void InkRows(const TextCanvas& c, int x0, int x1, int* pTop, int* pBottom)
{
    *pTop = c.cy, *pBottom = -1;
    for (int y = 0; y < c.cy; y++)
        for (int x = x0; x < x1; x++)
            if (c.IsInk(x, y)) {
                *pTop = y < *pTop ? y : *pTop;
                *pBottom = y > *pBottom ? y : *pBottom;
            }
}

class Mapping : public testing::TestWithParam<MapCase> {};

// "Lg": a capital with nothing below the baseline, then a descender. Its
// cell goes right and down from the reference point on the device with the
// L on the left and the g's tail at the bottom, unless GM_ADVANCED follows
// a flipped axis.
TEST_P(Mapping, PlacesAndTurnsTheTextAsTheGraphicsModeSays)
{
    const MapCase& m = GetParam();
    const POINT ref = {80, 120};  // logical; the device point varies
    for (int gm : {GM_COMPATIBLE, GM_ADVANCED}) {
        SCOPED_TRACE(gm == GM_ADVANCED ? "advanced" : "compatible");
        TextCanvas c(700, 500);
        SetGraphicsMode(c.hdc, gm);
        Map(c.hdc, m);
        POINT dev = ref;
        // Keep the text on the canvas: put the reference point at (300, 250).
        LPtoDP(c.hdc, &dev, 1);
        POINT vp;
        GetViewportOrgEx(c.hdc, &vp);
        SetViewportOrgEx(c.hdc, vp.x + 300 - dev.x, vp.y + 250 - dev.y, NULL);
        dev = ref;
        LPtoDP(c.hdc, &dev, 1);
        ASSERT_EQ(dev.x, 300);
        ASSERT_EQ(dev.y, 250);
        ASSERT_TRUE(c.Draw(ref.x, ref.y, "Lg", m.lHeight));
        TEXTMETRICA tm;
        SIZE sz;
        {
            ScopedFont f(c.hdc, m.lHeight);
            GetTextMetricsA(c.hdc, &tm);
            GetTextExtentPoint32A(c.hdc, "Lg", 2, &sz);
        }
        // The em is 50 pixels either way: L 28 + g 28 pixels long, 56 high.
        // Compatible mode scales only the height; advanced mode stretches
        // the glyphs with the x axis too.
        const bool fAdvanced = gm == GM_ADVANCED;
        const double sy = 50.0 / -m.lHeight;  // device pixels per logical unit down
        const int dirX = fAdvanced ? m.dirX : 1, dirY = fAdvanced ? m.dirY : 1;
        RECT y = c.YellowBox();
        EXPECT_EQ(y.bottom - y.top, 56);
        EXPECT_NEAR(y.right - y.left, fAdvanced ? 56 * m.sx / sy : 56, 1);
        EXPECT_EQ(dirX > 0 ? y.left : y.right, 300);
        EXPECT_EQ(dirY > 0 ? y.top : y.bottom, 250);
        // The L's half reaches higher on the device than the g's, whose tail
        // reaches lower -- or the reverse when the text is upside down.
        const int mid = (y.left + y.right) / 2;
        int lTop, lBottom, rTop, rBottom;
        InkRows(c, y.left, mid, &lTop, &lBottom);
        InkRows(c, mid, y.right, &rTop, &rBottom);
        const bool fCapLeft = dirX > 0;
        const int capTop = fCapLeft ? lTop : rTop, capBottom = fCapLeft ? lBottom : rBottom;
        const int gTop = fCapLeft ? rTop : lTop, gBottom = fCapLeft ? rBottom : lBottom;
        if (dirY > 0) {
            EXPECT_LT(capTop, gTop - 5);
            EXPECT_GT(gBottom, capBottom + 5);
        } else {
            EXPECT_GT(capBottom, gBottom + 5);
            EXPECT_LT(gTop, capTop - 5);
        }
        // Sizes come back in logical units, within a pixel's worth.
        EXPECT_NEAR(tm.tmHeight, 56 / sy, 1 / sy);
        EXPECT_NEAR(sz.cx, fAdvanced ? 56 / sy : 56 / m.sx, fAdvanced ? 1 / sy : 1 / m.sx);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Mapping, testing::ValuesIn(c_rgMaps),
                         [](const testing::TestParamInfo<MapCase>& i) { return std::string(i.param.name); });

struct CpCase {
    const char* name;
    int mode;
    LONG esc, lHeight;
    double ux, uy;  // logical displacement per logical unit of extent
};

// The current position moves by the extent along the escapement, which
// turns counter-clockwise on the device: up the screen at 900, which is
// logical -y in MM_TEXT and +y in MM_LOMETRIC.
const CpCase c_rgCp[] = {
    {"text_0", MM_TEXT, 0, -50, 1, 0},          {"text_900", MM_TEXT, 900, -50, 0, -1},
    {"text_1800", MM_TEXT, 1800, -50, -1, 0},   {"text_2700", MM_TEXT, 2700, -50, 0, 1},
    {"lometric_0", MM_LOMETRIC, 0, -132, 1, 0}, {"lometric_900", MM_LOMETRIC, 900, -132, 0, 1},
};

class CurrentPosition : public testing::TestWithParam<CpCase> {};

TEST_P(CurrentPosition, MovesByTheExtentAlongTheEscapement)
{
    const CpCase& k = GetParam();
    TextCanvas c(600, 600);
    SetMapMode(c.hdc, k.mode);
    SetViewportOrgEx(c.hdc, 300, 300, NULL);
    ScopedFont f(c.hdc, k.lHeight, "Arial", 0, k.esc);
    SIZE sz;
    ASSERT_TRUE(GetTextExtentPoint32A(c.hdc, "ABCabc,", 7, &sz));
    EXPECT_EQ(SetTextAlign(c.hdc, TA_UPDATECP | TA_BASELINE), UINT(TA_TOP));
    EXPECT_EQ(GetTextAlign(c.hdc), UINT(TA_UPDATECP | TA_BASELINE));
    MoveToEx(c.hdc, 10, -20, NULL);
    ASSERT_TRUE(TextOutA(c.hdc, 1000, 1000, "ABCabc,", 7));
    POINT pt;
    ASSERT_TRUE(GetCurrentPositionEx(c.hdc, &pt));
    EXPECT_NEAR(pt.x, 10 + k.ux * sz.cx, 1);
    EXPECT_NEAR(pt.y, -20 + k.uy * sz.cx, 1);
    // The text started at the old position, not at (x, y): the ink lies
    // within a cell's length of it on the device.
    POINT start = {10, -20};
    LPtoDP(c.hdc, &start, 1);
    RECT ink = c.InkBox();
    EXPECT_LT(abs((ink.left + ink.right) / 2 - start.x), 200);
    EXPECT_LT(abs((ink.top + ink.bottom) / 2 - start.y), 200);
    EXPECT_GT(c.Count(&TextCanvas::IsInk), 300);
}

INSTANTIATE_TEST_SUITE_P(Table, CurrentPosition, testing::ValuesIn(c_rgCp),
                         [](const testing::TestParamInfo<CpCase>& i) { return std::string(i.param.name); });

// Ink of "----" drawn TRANSPARENT at (300, 300) along the baseline.
RECT Hyphens(int gm, LONG esc, LONG orient)
{
    TextCanvas c(600, 600);
    SetGraphicsMode(c.hdc, gm);
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -50;
    lf.lfEscapement = esc;
    lf.lfOrientation = orient;
    lstrcpyA(lf.lfFaceName, "Arial");
    HFONT hf = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(c.hdc, hf);
    SetBkMode(c.hdc, TRANSPARENT);
    SetTextAlign(c.hdc, TA_BASELINE);
    EXPECT_TRUE(TextOutA(c.hdc, 300, 300, "----", 4));
    SelectObject(c.hdc, old);
    DeleteObject(hf);
    return c.InkBox();
}

// A hyphen is a bar some 13 pixels long and 4 thick. Up an escapement of
// 900 with an orientation of 0, GM_ADVANCED stacks four level bars; with the
// orientation of the run, or in GM_COMPATIBLE whatever the orientation, the
// bars turn with the run into one dashed upright line.
TEST(Orientation, TurnsTheGlyphsApartFromTheRunInAdvancedModeOnly)
{
    const RECT level = Hyphens(GM_ADVANCED, 900, 0);
    const RECT turned = Hyphens(GM_ADVANCED, 900, 900);
    const RECT compat = Hyphens(GM_COMPATIBLE, 900, 0);
    SIZE run;
    {
        TextCanvas c(64, 64);
        ScopedFont f(c.hdc, -50);
        GetTextExtentPoint32A(c.hdc, "----", 4, &run);
    }
    for (const RECT* r : {&level, &turned, &compat}) {
        // Every run goes up the screen from the reference point.
        EXPECT_LE(r->bottom, 301);
        EXPECT_GT(r->bottom - r->top, run.cx * 3 / 4);
    }
    EXPECT_GT(level.right - level.left, 10);
    EXPECT_LT(turned.right - turned.left, 7);
    EXPECT_LT(compat.right - compat.left, 7);
    // Level glyphs stand on the baseline, which runs up through x = 300.
    EXPECT_GE(level.left, 300 - 1);
}

// A positive height asks for the cell: tmHeight equals it, and the cells
// drawn are that high.
TEST(LogFont, PositiveHeightIsTheCellHeight)
{
    for (LONG h : {10, 37, 50, 99}) {
        SCOPED_TRACE(h);
        TextCanvas c(400, 200);
        {
            ScopedFont f(c.hdc, h);
            TEXTMETRICA tm;
            ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
            EXPECT_EQ(tm.tmHeight, h);
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, h);
        }
        ASSERT_TRUE(c.Draw(10, 10, "ABCabc,", h));
        RECT y = c.YellowBox();
        EXPECT_EQ(y.bottom - y.top, h);
    }
    // In logical units under a mapping of two units a pixel.
    TextCanvas c(64, 64);
    SetMapMode(c.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(c.hdc, 2, 2, NULL);
    SetViewportExtEx(c.hdc, 1, 1, NULL);
    ScopedFont f(c.hdc, 100);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.hdc, &tm));
    EXPECT_EQ(tm.tmHeight, 100);
}

// lfWidth is the average character width: half the natural one condenses
// the advances and the ink to about half, at the same height.
TEST(LogFont, WidthCondensesTheText)
{
    TextCanvas plain(500, 120), narrow(500, 120);
    TEXTMETRICA tm, tmNarrow;
    SIZE natural, condensed;
    {
        ScopedFont f(plain.hdc, -50);
        GetTextMetricsA(plain.hdc, &tm);
        GetTextExtentPoint32A(plain.hdc, "ABCabc,", 7, &natural);
    }
    ASSERT_TRUE(plain.Draw(10, 10, "ABCabc,"));
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -50;
    lf.lfWidth = tm.tmAveCharWidth / 2;
    lstrcpyA(lf.lfFaceName, "Arial");
    HFONT hf = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(narrow.hdc, hf);
    GetTextMetricsA(narrow.hdc, &tmNarrow);
    GetTextExtentPoint32A(narrow.hdc, "ABCabc,", 7, &condensed);
    SetBkMode(narrow.hdc, OPAQUE);
    SetBkColor(narrow.hdc, TextCanvas::c_crYellow);
    ASSERT_TRUE(TextOutA(narrow.hdc, 10, 10, "ABCabc,", 7));
    SelectObject(narrow.hdc, old);
    DeleteObject(hf);
    EXPECT_EQ(tmNarrow.tmAveCharWidth, lf.lfWidth);
    EXPECT_EQ(tmNarrow.tmHeight, tm.tmHeight);
    // Within the rounding of tmAveCharWidth and of each whole-pixel advance.
    const double ratio = double(lf.lfWidth) / tm.tmAveCharWidth;
    EXPECT_NEAR(condensed.cx, natural.cx * ratio, 6);
    RECT a = plain.InkBox(), b = narrow.InkBox();
    EXPECT_NEAR(b.right - b.left, (a.right - a.left) * ratio, 6);
    EXPECT_EQ(b.bottom - b.top, a.bottom - a.top);
    EXPECT_EQ(narrow.YellowBox().right - 10, condensed.cx);
}

// Mean column of the ink in rows [y0, y1).
double InkMeanX(const TextCanvas& c, int y0, int y1)
{
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < c.cx; x++)
            if (c.IsInk(x, y))
                sum += x, n++;
    return n ? sum / n : 0;
}

// An italic "l" leans right: its top lies right of its foot; upright, above it.
TEST(LogFont, ItalicSlantsTheGlyphs)
{
    for (BYTE italic : {BYTE(0), BYTE(1)}) {
        SCOPED_TRACE(int(italic));
        TextCanvas c(200, 120);
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = -80;
        lf.lfItalic = italic;
        lstrcpyA(lf.lfFaceName, "Arial");
        HFONT hf = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(c.hdc, hf);
        TEXTMETRICA tm;
        GetTextMetricsA(c.hdc, &tm);
        SetBkMode(c.hdc, TRANSPARENT);
        SetTextAlign(c.hdc, TA_BASELINE);
        ASSERT_TRUE(TextOutA(c.hdc, 60, 100, "l", 1));
        SelectObject(c.hdc, old);
        DeleteObject(hf);
        EXPECT_EQ(tm.tmItalic != 0, italic != 0);
        RECT ink = c.InkBox();
        const int h = ink.bottom - ink.top;
        const double lean = InkMeanX(c, ink.top, ink.top + h / 4) - InkMeanX(c, ink.bottom - h / 4, ink.bottom);
        if (italic) {
            EXPECT_GT(lean, 5);
        } else {
            EXPECT_NEAR(lean, 0, 1);
        }
    }
}

}  // namespace
