// The geometry model and the pixel measuring, on their own: known corners
// for known mappings, and synthetic bitmaps whose cell, ink and axes are
// where the test put them.
#include <math.h>

#include <vector>

#include <gtest/gtest.h>

#include "SceneMeasure.h"

namespace {

TextCellInput DefaultScene()
{
    TextCellInput input;
    input.page.xWindowOrg = input.page.yWindowOrg = -250;
    input.cxExtent = 197;
    input.tmAscent = 45;
    input.tmDescent = 11;
    return input;
}

void ExpectCorners(const TextCellModel& model, const std::vector<MeasurePoint>& rgpt)
{
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(model.rgptCell[i].x, rgpt[i].x, 1e-3) << "corner " << i;
        EXPECT_NEAR(model.rgptCell[i].y, rgpt[i].y, 1e-3) << "corner " << i;
    }
}

// A face-coloured image with rectangles painted on it.
struct Canvas {
    int cx, cy;
    std::vector<uint32_t> rg;
    Canvas(int cxIn, int cyIn) : cx(cxIn), cy(cyIn), rg((size_t)cxIn * cyIn, 0xF0F0F0) {}
    void Fill(int left, int top, int right, int bottom, uint32_t rgb)
    {
        for (int y = top; y <= bottom; y++)
            for (int x = left; x <= right; x++)
                rg[(size_t)y * cx + x] = rgb;
    }
    PixelImage Image() const
    {
        PixelImage image;
        image.pFirstRow = rg.data();
        image.cStride = cx;
        image.cx = cx;
        image.cy = cy;
        return image;
    }
};

}  // namespace

TEST(TextCellModel, TheDefaultSceneSitsBelowAndRightOfTheCrossing)
{
    TextCellModel model;
    ModelTextCell(DefaultScene(), &model);
    ExpectCorners(model, {{250, 250}, {447, 250}, {447, 306}, {250, 306}});
    EXPECT_EQ(model.ptCrossing.x, 250);
    EXPECT_EQ(model.ptCrossing.y, 250);
    PixelBox box = ModelPixelBox(model);
    EXPECT_FALSE(box.fEmpty);
    EXPECT_EQ(box.left, 250);
    EXPECT_EQ(box.top, 250);
    EXPECT_EQ(box.right, 446);
    EXPECT_EQ(box.bottom, 305);
    EXPECT_EQ(box.cPixels, 197 * 56);
}

TEST(TextCellModel, AlignmentsEscapementsScalesAndTransforms)
{
    struct Case {
        const char* pszName;
        TextCellInput input;
        std::vector<MeasurePoint> rgpt;
    };
    std::vector<Case> rgCases;
    {
        Case c{"TA_BASELINE", DefaultScene(), {{250, 205}, {447, 205}, {447, 261}, {250, 261}}};
        c.input.align = VALIGN_BASELINE;
        rgCases.push_back(c);
    }
    {
        Case c{"TA_BOTTOM", DefaultScene(), {{250, 194}, {447, 194}, {447, 250}, {250, 250}}};
        c.input.align = VALIGN_BOTTOM;
        rgCases.push_back(c);
    }
    {
        Case c{"escapement 900", DefaultScene(), {{250, 250}, {250, 53}, {306, 53}, {306, 250}}};
        c.input.nEscapement = 900;
        rgCases.push_back(c);
    }
    {
        Case c{"escapement -900 reads as 2700", DefaultScene(), {{250, 250}, {250, 447}, {194, 447}, {194, 250}}};
        c.input.nEscapement = -900;
        rgCases.push_back(c);
    }
    {
        Case c{"scale 2:3", DefaultScene(), {{375, 375}, {670.5, 375}, {670.5, 459}, {375, 459}}};
        c.input.page.xWindowExt = c.input.page.yWindowExt = 200;
        c.input.page.xViewportExt = c.input.page.yViewportExt = 300;
        rgCases.push_back(c);
    }
    {
        Case c{"doubling", DefaultScene(), {{250, 250}, {644, 250}, {644, 362}, {250, 362}}};
        c.input.world.eM11 = c.input.world.eM22 = 2;
        rgCases.push_back(c);
    }
    {
        Case c{"offset 50", DefaultScene(), {{300, 250}, {497, 250}, {497, 306}, {300, 306}}};
        c.input.world.eDx = 50;
        rgCases.push_back(c);
    }
    {
        // 30 degrees: (x, y) -> (x cos - y sin, x sin + y cos) in y-down terms.
        double rCos = cos(M_PI / 6), rSin = sin(M_PI / 6);
        Case c{"rotation",
               DefaultScene(),
               {{250, 250},
                {250 + 197 * rCos, 250 + 197 * rSin},
                {250 + 197 * rCos - 56 * rSin, 250 + 197 * rSin + 56 * rCos},
                {250 - 56 * rSin, 250 + 56 * rCos}}};
        c.input.world.eM11 = c.input.world.eM22 = rCos;
        c.input.world.eM12 = rSin;
        c.input.world.eM21 = -rSin;
        rgCases.push_back(c);
    }
    {
        Case c{"mirror", DefaultScene(), {{250, 250}, {53, 250}, {53, 306}, {250, 306}}};
        c.input.world.eM11 = -1;
        rgCases.push_back(c);
    }
    {
        Case c{"shear", DefaultScene(), {{250, 250}, {447, 250}, {475, 306}, {278, 306}}};
        c.input.world.eM21 = 0.5;
        rgCases.push_back(c);
    }
    for (const Case& c : rgCases) {
        SCOPED_TRACE(c.pszName);
        TextCellModel model;
        ModelTextCell(c.input, &model);
        ExpectCorners(model, c.rgpt);
    }
}

TEST(TextCellModel, ACollapsedCellHasAnEmptyBoxOrNone)
{
    TextCellInput input = DefaultScene();
    input.world.eM11 = input.world.eM12 = input.world.eM21 = input.world.eM22 = 0;
    TextCellModel model;
    ModelTextCell(input, &model);
    EXPECT_TRUE(ModelPixelBox(model).fEmpty);
    input = DefaultScene();
    input.world.eM11 = 1e30;
    ModelTextCell(input, &model);
    EXPECT_TRUE(ModelPixelBox(model).fEmpty);
}

TEST(MeasureScene, FindsTheAxesTheCellAndTheInk)
{
    Canvas canvas(400, 300);
    canvas.Fill(0, 120, 399, 120, 0x000000);    // horizontal axis
    canvas.Fill(150, 0, 150, 299, 0x000000);    // vertical axis
    canvas.Fill(150, 120, 249, 149, 0xFFFF00);  // the cell over both axes
    canvas.Fill(160, 125, 169, 144, 0x000000);  // a glyph's stem
    canvas.Fill(170, 125, 170, 144, 0x808000);  // its anti-aliased edge over the cell
    canvas.Fill(250, 140, 250, 142, 0x707070);  // ink past the cell, over the face
    canvas.Fill(300, 10, 302, 12, 0xF8F880);    // a yellow-face blend: not ink
    SceneMeasurement m;
    MeasurePoint rgpt[4] = {{150, 120}, {250, 120}, {250, 150}, {150, 150}};
    MeasureScene(canvas.Image(), SceneColors(), rgpt, 1.0, &m);
    EXPECT_EQ(m.yAxisRow, 120);
    EXPECT_EQ(m.xAxisColumn, 150);
    EXPECT_FALSE(m.cell.fEmpty);
    EXPECT_EQ(m.cell.left, 150);
    EXPECT_EQ(m.cell.top, 120);
    EXPECT_EQ(m.cell.right, 249);
    EXPECT_EQ(m.cell.bottom, 149);
    EXPECT_EQ(m.cell.cPixels, 100 * 30 - 10 * 20 - 20);
    EXPECT_EQ(m.ink.left, 160);
    EXPECT_EQ(m.ink.top, 125);
    EXPECT_EQ(m.ink.right, 250);
    EXPECT_EQ(m.ink.bottom, 144);
    EXPECT_EQ(m.ink.cPixels, 10 * 20 + 20 + 3);
    EXPECT_EQ(m.rCellInside, 1.0);
    // Column 250 lies within the 1-pixel margin of the box's right edge.
    EXPECT_EQ(m.rInkInside, 1.0);
}

// The text's cell hides part of each axis, and a glyph's stroke may run
// longer than what shows of one. The axes are the one-pixel lines that meet;
// a stroke, thicker, is not taken for one.
TEST(MeasureScene, AStrokeLongerThanWhatShowsOfAnAxisIsNotTheAxis)
{
    struct Fill {
        int left, top, right, bottom;
        uint32_t rgb;
    };
    const uint32_t c_rgbInk = 0x000000, c_rgbCell = 0xFFFF00;
    struct Case {
        const char* pszName;
        int cHalf;  // the axes run this far either way from (100, 100)
        std::vector<Fill> rgFills;
        int xAxisColumn, yAxisRow;
    } rgCases[] = {
        {"the horizontal axis's right half hidden, a longer stem along it",
         30,
         {{101, 60, 170, 140, c_rgbCell}, {120, 110, 159, 113, c_rgbInk}},
         100,
         100},
        {"the vertical axis's lower half hidden, a longer stem along it",
         30,
         {{60, 101, 140, 170, c_rgbCell}, {110, 115, 113, 154, c_rgbInk}},
         100,
         100},
        // The stem and the bar of one glyph meet each other too.
        {"both hidden from the crossing on, a glyph's corner longer both ways",
         30,
         {{100, 100, 179, 179, c_rgbCell}, {120, 120, 123, 159, c_rgbInk}, {120, 156, 159, 159, c_rgbInk}},
         100,
         100},
        {"the vertical axis hidden whole",
         30,
         {{90, 60, 170, 140, c_rgbCell}, {120, 110, 137, 113, c_rgbInk}, {150, 90, 153, 108, c_rgbInk}},
         -1,
         100},
        {"the horizontal axis hidden whole",
         30,
         {{60, 90, 140, 170, c_rgbCell}, {110, 120, 113, 137, c_rgbInk}, {90, 150, 108, 153, c_rgbInk}},
         100,
         -1},
        // The crossing lies deep under the cell, so no two lines meet: a
        // thick stroke across what shows of the vertical axis is no axis,
        // and the longest runs stand.
        {"a stroke across an axis, the crossing deep under the cell",
         50,
         {{80, 80, 119, 119, c_rgbCell}, {88, 125, 112, 128, c_rgbInk}},
         100,
         100},
    };
    for (const Case& c : rgCases) {
        SCOPED_TRACE(c.pszName);
        Canvas canvas(200, 200);
        canvas.Fill(100 - c.cHalf, 100, 100 + c.cHalf - 1, 100, c_rgbInk);
        canvas.Fill(100, 100 - c.cHalf, 100, 100 + c.cHalf - 1, c_rgbInk);
        for (const Fill& f : c.rgFills)
            canvas.Fill(f.left, f.top, f.right, f.bottom, f.rgb);
        SceneMeasurement m;
        MeasureScene(canvas.Image(), SceneColors(), nullptr, 1.0, &m);
        EXPECT_EQ(m.xAxisColumn, c.xAxisColumn);
        EXPECT_EQ(m.yAxisRow, c.yAxisRow);
    }
}

TEST(MeasureScene, FractionsCountWhatLiesOutsideTheModel)
{
    Canvas canvas(200, 200);
    canvas.Fill(20, 20, 119, 39, 0xFFFF00);  // 100 x 20 of cell
    SceneMeasurement m;
    // A model box that covers the left 75 columns and the 1-pixel margin.
    MeasurePoint rgpt[4] = {{20, 20}, {94, 20}, {94, 40}, {20, 40}};
    MeasureScene(canvas.Image(), SceneColors(), rgpt, 1.0, &m);
    EXPECT_EQ(m.cell.cPixels, 2000);
    EXPECT_EQ(m.cCellInside, 75 * 20);
    EXPECT_DOUBLE_EQ(m.rCellInside, 0.75);
    EXPECT_LT(m.rInkInside, 0);  // no ink at all
    EXPECT_EQ(m.yAxisRow, -1);
    EXPECT_EQ(m.xAxisColumn, -1);
}

TEST(MeasureScene, ABottomUpImageMeasuresTheSame)
{
    Canvas canvas(50, 40);
    canvas.Fill(5, 30, 44, 30, 0x000000);
    canvas.Fill(10, 5, 19, 9, 0xFFFF00);
    // The same pixels stored bottom row first, as a DIB section holds them.
    std::vector<uint32_t> rgBottomUp(canvas.rg.size());
    for (int y = 0; y < canvas.cy; y++)
        for (int x = 0; x < canvas.cx; x++)
            rgBottomUp[(size_t)(canvas.cy - 1 - y) * canvas.cx + x] = canvas.rg[(size_t)y * canvas.cx + x];
    PixelImage image;
    image.pFirstRow = rgBottomUp.data() + (size_t)(canvas.cy - 1) * canvas.cx;
    image.cStride = -canvas.cx;
    image.cx = canvas.cx;
    image.cy = canvas.cy;
    SceneMeasurement m;
    MeasureScene(image, SceneColors(), nullptr, 1.0, &m);
    EXPECT_EQ(m.yAxisRow, 30);
    EXPECT_EQ(m.cell.top, 5);
    EXPECT_EQ(m.cell.bottom, 9);
    EXPECT_LT(m.rCellInside, 0);  // no model, no fractions
}

TEST(MeasureScene, InkIsTheTextColourAndItsBlendsOnly)
{
    SceneColors colors;
    struct Case {
        uint32_t rgb;
        bool fInk;
    } rgCases[] = {
        {0x000000, true},
        {0x7F7F00, true},
        {0x202000, true},
        {0x787878, true},
        {0xE0E000, true},
        {0xFFFF00, false},
        {0xF0F0F0, false},
        {0xF8F878, false},
        {0xFAFA00, false},
        {0x0000FF, false},
        // Sub-pixel smoothing's fringes over the cell count; blends of the
        // cell into the face, at its turned edges, do not.
        {0xFF0000, true},
        {0x00FF00, true},
        {0xF3F3C0, false},
        {0xF6F690, false},
    };
    for (const Case& c : rgCases)
        EXPECT_EQ(IsInkPixel(c.rgb, colors), c.fInk) << std::hex << c.rgb;
}
