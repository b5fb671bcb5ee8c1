// The run's model for each knob of TextOutA and ExtTextOutA, with numbers
// that follow from the documented rules, and the measuring of the bars, the
// clip rectangle and the opaque rectangle on bitmaps whose pixels are where
// the test put them.
#include <math.h>

#include <vector>

#include <gtest/gtest.h>

#include "SceneMeasure.h"

namespace {

// "ABCabc," at a 50-pixel em: its advances, 197 in all, and a cell of
// 45 + 11, drawn at (100, 200) on an MM_TEXT page.
TextCellInput PlainRun()
{
    TextCellInput input;
    input.ptRef = {100, 200};
    input.strText = "ABCabc,";
    input.rgdxAdvance = {33, 33, 36, 28, 28, 25, 14};
    input.tmAscent = 45;
    input.tmDescent = 11;
    return input;
}

// A page of 0.4 pixels a logical unit with y up, as the metric modes are,
// and the run's sizes in its units: 250 long, 100 + 25 high, so 100 by 50
// pixels; (50, -250) is the device's (20, 100).
TextCellInput YUpRun(TextGraphicsMode mode)
{
    TextCellInput input;
    input.graphicsMode = mode;
    input.page.xWindowExt = input.page.yWindowExt = 10;
    input.page.xViewportExt = 4;
    input.page.yViewportExt = -4;
    input.ptRef = {50, -250};
    input.cxExtent = 250;
    input.tmAscent = 100;
    input.tmDescent = 25;
    return input;
}

void ExpectQuad(const MeasureQuad& quad, const std::vector<MeasurePoint>& rgpt)
{
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(quad.rgpt[i].x, rgpt[i].x, 1e-6) << "corner " << i;
        EXPECT_NEAR(quad.rgpt[i].y, rgpt[i].y, 1e-6) << "corner " << i;
    }
}

struct CellCase {
    const char* pszName;
    TextCellInput input;
    std::vector<MeasurePoint> rgptCell;  // start-top, end-top, end-bottom, start-bottom
};

std::vector<CellCase> CellCases()
{
    std::vector<CellCase> rg;
    {
        // TA_CENTER: the baseline's middle on the reference point.
        CellCase c{"center baseline", PlainRun(), {{1.5, 155}, {198.5, 155}, {198.5, 211}, {1.5, 211}}};
        c.input.halign = HALIGN_CENTER;
        c.input.align = VALIGN_BASELINE;
        rg.push_back(c);
    }
    {
        // TA_RIGHT: the cells end at the reference point.
        CellCase c{"right top", PlainRun(), {{-97, 200}, {100, 200}, {100, 256}, {-97, 256}}};
        c.input.halign = HALIGN_RIGHT;
        rg.push_back(c);
    }
    {
        // Along the escapement: up the page, ending at the reference point.
        CellCase c{"right up the page", PlainRun(), {{100, 397}, {100, 200}, {156, 200}, {156, 397}}};
        c.input.halign = HALIGN_RIGHT;
        c.input.nEscapement = 900;
        rg.push_back(c);
    }
    {
        // The orientation turns the glyphs, not the run.
        CellCase c{"orientation apart", PlainRun(), {{100, 200}, {100, 3}, {156, 3}, {156, 200}}};
        c.input.nEscapement = 900;
        c.input.nOrientation = 0;
        rg.push_back(c);
    }
    {
        // GM_COMPATIBLE on a y-up page: upright, right and down from the
        // reference point's device place.
        CellCase c{"compatible y up", YUpRun(TEXTGM_COMPATIBLE), {{20, 100}, {120, 100}, {120, 150}, {20, 150}}};
        rg.push_back(c);
    }
    {
        // GM_ADVANCED follows the flip: the cell goes up the device.
        CellCase c{"advanced y up", YUpRun(TEXTGM_ADVANCED), {{20, 100}, {120, 100}, {120, 50}, {20, 50}}};
        rg.push_back(c);
    }
    {
        // Counter-clockwise on the device whatever the page's y.
        CellCase c{"compatible y up at 900", YUpRun(TEXTGM_COMPATIBLE), {{20, 100}, {20, 0}, {70, 0}, {70, 100}}};
        c.input.nEscapement = 900;
        rg.push_back(c);
    }
    {
        CellCase c{
            "compatible y up, bottom, right", YUpRun(TEXTGM_COMPATIBLE), {{-80, 50}, {20, 50}, {20, 100}, {-80, 100}}};
        c.input.align = VALIGN_BOTTOM;
        c.input.halign = HALIGN_RIGHT;
        rg.push_back(c);
    }
    {
        // A mirrored x: compatible text still runs left to right.
        CellCase c{"compatible x flipped", PlainRun(), {{-100, 200}, {97, 200}, {97, 256}, {-100, 256}}};
        c.input.graphicsMode = TEXTGM_COMPATIBLE;
        c.input.page.xWindowExt = -1;
        rg.push_back(c);
    }
    {
        CellCase c{"advanced x flipped", PlainRun(), {{-100, 200}, {-297, 200}, {-297, 256}, {-100, 256}}};
        c.input.page.xWindowExt = -1;
        rg.push_back(c);
    }
    {
        // Three pixels a unit across, one down: compatible lengths along the
        // run are x lengths, heights y lengths.
        CellCase c{"compatible unequal", PlainRun(), {{300, 200}, {891, 200}, {891, 256}, {300, 256}}};
        c.input.graphicsMode = TEXTGM_COMPATIBLE;
        c.input.page.xViewportExt = 3;
        rg.push_back(c);
    }
    {
        // TA_UPDATECP: the current position is the reference point.
        CellCase c{"update cp", PlainRun(), {{10, -20}, {207, -20}, {207, 36}, {10, 36}}};
        c.input.fUpdateCp = true;
        c.input.ptCurrent = {10, -20};
        c.input.ptRef = {1000, 1000};
        rg.push_back(c);
    }
    return rg;
}

TEST(TextRunModel, TheCellFollowsAlignmentEscapementAndGraphicsMode)
{
    for (const CellCase& c : CellCases()) {
        SCOPED_TRACE(c.pszName);
        TextRunModel model;
        ModelTextRun(c.input, &model);
        ExpectQuad(model.cell, c.rgptCell);
        TextCellModel cell;
        ModelTextCell(c.input, &cell);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(cell.rgptCell[i].x, model.cell.rgpt[i].x);
    }
}

// TA_CENTER with a world rotation: the baseline's middle, halfway between
// the first cell's origin and the run's end, is the reference point.
TEST(TextRunModel, CenteredRunsTurnAboutTheReferencePoint)
{
    for (int nEscapement : {0, 450, 900, 1800, -300}) {
        SCOPED_TRACE(nEscapement);
        TextCellInput input = PlainRun();
        input.halign = HALIGN_CENTER;
        input.align = VALIGN_BASELINE;
        input.nEscapement = nEscapement;
        input.world = {0.866025, 0.5, -0.5, 0.866025, 7, -3};
        TextRunModel model;
        ModelTextRun(input, &model);
        const MeasurePoint ptStart = model.rgptOrigin.front(), ptEnd = model.rgptOrigin.back();
        EXPECT_NEAR((ptStart.x + ptEnd.x) / 2, model.ptReference.x, 1e-6);
        EXPECT_NEAR((ptStart.y + ptEnd.y) / 2, model.ptReference.y, 1e-6);
        EXPECT_NEAR(hypot(ptEnd.x - ptStart.x, ptEnd.y - ptStart.y), 197, 1e-3);
    }
}

struct SpacingCase {
    const char* pszName;
    TextCellInput input;
    std::vector<double> rgxOrigin;  // device x of each cell's origin and of the run's end
};

TEST(TextRunModel, SpacingPlacesEachCell)
{
    std::vector<SpacingCase> rg;
    {
        // Every cell gets the extra, the last one too.
        SpacingCase c{"character extra", PlainRun(), {100, 138, 176, 217, 250, 283, 313, 332}};
        c.input.nCharExtra = 5;
        rg.push_back(c);
    }
    {
        // Only the break characters take a share of the justification.
        SpacingCase c{"justification", PlainRun(), {100, 133, 152.5, 185.5, 205, 241}};
        c.input.strText = "A B C";
        c.input.rgdxAdvance = {33, 14, 33, 14, 36};
        c.input.nJustifyExtra = 11;
        c.input.nJustifyCount = 2;
        rg.push_back(c);
    }
    {
        // lpDx replaces the spacing: neither extra nor justification.
        SpacingCase c{"lpDx", PlainRun(), {100, 160, 205, 285, 295}};
        c.input.strText = "H HH";
        c.input.rgdxAdvance = {60, 45, 80, 10};
        c.input.fCallerDx = true;
        c.input.nCharExtra = 7;
        c.input.nJustifyExtra = 20;
        c.input.nJustifyCount = 1;
        rg.push_back(c);
    }
    {
        // Logical steps at two pixels a unit.
        SpacingCase c{"lpDx scaled", PlainRun(), {200, 260, 320, 380}};
        c.input.rgdxAdvance = {30, 30, 30};
        c.input.fCallerDx = true;
        c.input.page.xViewportExt = c.input.page.yViewportExt = 2;
        rg.push_back(c);
    }
    {
        // At 0.4 pixels a unit the spacing goes to whole pixels along the run:
        // an extra of 6 units is 2 pixels, a justification of 12 is 5.
        SpacingCase c{"spacing in whole pixels", PlainRun(), {40, 62, 89, 111}};
        c.input.graphicsMode = TEXTGM_COMPATIBLE;
        c.input.page.xWindowExt = c.input.page.yWindowExt = 10;
        c.input.page.xViewportExt = 4;
        c.input.page.yViewportExt = -4;
        c.input.strText = "A B";
        c.input.rgdxAdvance = {50, 50, 50};
        c.input.nCharExtra = 6;
        c.input.nJustifyExtra = 12;
        c.input.nJustifyCount = 1;
        rg.push_back(c);
    }
    {
        // TA_RIGHT ends the widened run at the reference point.
        SpacingCase c{"extra, right", PlainRun(), {-132, -94, -56, -15, 18, 51, 81, 100}};
        c.input.nCharExtra = 5;
        c.input.halign = HALIGN_RIGHT;
        rg.push_back(c);
    }
    for (const SpacingCase& c : rg) {
        SCOPED_TRACE(c.pszName);
        TextRunModel model;
        ModelTextRun(c.input, &model);
        ASSERT_EQ(model.rgptOrigin.size(), c.rgxOrigin.size());
        for (size_t i = 0; i < c.rgxOrigin.size(); i++)
            EXPECT_NEAR(model.rgptOrigin[i].x, c.rgxOrigin[i], 1e-9) << i;
        EXPECT_NEAR(model.cell.rgpt[1].x - model.cell.rgpt[0].x, c.rgxOrigin.back() - c.rgxOrigin.front(), 1e-9);
        ASSERT_EQ(model.rgGlyph.size(), c.rgxOrigin.size() - 1);
    }
}

// lpDx may be negative: each step is the distance to the next cell's
// origin, so the origins run backwards, while each glyph still fills its
// own advance forwards from its origin.
TEST(TextRunModel, ANegativeStepRunsTheCellsBackwards)
{
    TextCellInput input = PlainRun();
    input.fCallerDx = true;
    input.rgdxGlyph = input.rgdxAdvance;
    input.rgdxAdvance.assign(7, -10);
    TextRunModel model;
    ModelTextRun(input, &model);
    ASSERT_EQ(model.rgptOrigin.size(), 8u);
    for (size_t i = 0; i < model.rgptOrigin.size(); i++)
        EXPECT_NEAR(model.rgptOrigin[i].x, 100 - 10.0 * i, 1e-9) << i;
    EXPECT_NEAR(model.cxRun, -70, 1e-9);
    // The run's box goes from its start back to its end.
    ExpectQuad(model.cell, {{100, 200}, {30, 200}, {30, 256}, {100, 256}});
    ASSERT_EQ(model.rgGlyph.size(), 7u);
    ExpectQuad(model.rgGlyph[0], {{100, 200}, {133, 200}, {133, 256}, {100, 256}});
    ExpectQuad(model.rgGlyph[6], {{40, 200}, {54, 200}, {54, 256}, {40, 256}});
    // TA_RIGHT ends the run at the reference point: it starts 70 after it.
    input.halign = HALIGN_RIGHT;
    ModelTextRun(input, &model);
    EXPECT_NEAR(model.rgptOrigin.front().x, 170, 1e-9);
    EXPECT_NEAR(model.rgptOrigin.back().x, 100, 1e-9);
    // Without the font's advances each glyph is its step wide.
    input.rgdxGlyph.clear();
    ModelTextRun(input, &model);
    ExpectQuad(model.rgGlyph[0], {{170, 200}, {160, 200}, {160, 256}, {170, 256}});
}

// The scene's axes run 300 logical units each way, under a fine mapping
// only a few pixels; the model puts them through the page.
TEST(TextRunModel, TheAxesGoThroughThePageAlone)
{
    TextCellInput input = YUpRun(TEXTGM_ADVANCED);
    input.world = WorldMatrix{2, 0, 0, 2, 10, 10};
    input.page.xViewportOrg = 60;
    input.page.yViewportOrg = 70;
    input.axisHalfLength = 300;
    TextRunModel model;
    ModelTextRun(input, &model);
    ASSERT_TRUE(model.fAxes);
    EXPECT_NEAR(model.rgptHorizontalAxis[0].x, -60, 1e-9);
    EXPECT_NEAR(model.rgptHorizontalAxis[1].x, 180, 1e-9);
    EXPECT_NEAR(model.rgptHorizontalAxis[0].y, 70, 1e-9);
    EXPECT_NEAR(model.rgptVerticalAxis[0].y, 190, 1e-9);
    EXPECT_NEAR(model.rgptVerticalAxis[1].y, -50, 1e-9);
    EXPECT_NEAR(model.rgptVerticalAxis[1].x, 60, 1e-9);
    input.axisHalfLength = 0;
    ModelTextRun(input, &model);
    EXPECT_FALSE(model.fAxes);
}

struct CpCase {
    const char* pszName;
    TextCellInput input;
    MeasurePoint ptAfter;  // logical
};

TEST(TextRunModel, TheCurrentPositionMovesAlongTheEscapement)
{
    std::vector<CpCase> rg;
    auto add = [&rg](const char* pszName, TextCellInput input, MeasurePoint ptAfter) {
        input.fUpdateCp = true;
        input.ptCurrent = {10, -20};
        rg.push_back(CpCase{pszName, input, ptAfter});
    };
    TextCellInput input = PlainRun();
    add("left", input, {207, -20});
    input.nEscapement = 900;
    add("left up the page", input, {10, -217});
    input.halign = HALIGN_RIGHT;
    add("right up the page", input, {10, 177});
    input.halign = HALIGN_CENTER;
    add("center stays", input, {10, -20});
    // Up the device is logical +y on a y-up page.
    input = YUpRun(TEXTGM_COMPATIBLE);
    input.nEscapement = 900;
    add("compatible y up at 900", input, {10, 230});
    input = YUpRun(TEXTGM_COMPATIBLE);
    input.page.xWindowExt = -10;
    add("compatible x flipped", input, {-240, -20});
    input = PlainRun();
    input.rgdxAdvance = {30, 30, 30};
    input.fCallerDx = true;
    input.page.xViewportExt = input.page.yViewportExt = 2;
    add("lpDx sum", input, {100, -20});
    for (const CpCase& c : rg) {
        SCOPED_TRACE(c.pszName);
        TextRunModel model;
        ModelTextRun(c.input, &model);
        EXPECT_NEAR(model.ptCurrentAfter.x, c.ptAfter.x, 1e-9);
        EXPECT_NEAR(model.ptCurrentAfter.y, c.ptAfter.y, 1e-9);
        MeasurePoint ptDevice = PageToDevice(c.input.page, c.input.ptCurrent);
        EXPECT_NEAR(model.ptReference.x, ptDevice.x, 1e-9);
        EXPECT_NEAR(model.ptReference.y, ptDevice.y, 1e-9);
    }
    // Without TA_UPDATECP the call leaves the position alone.
    input = PlainRun();
    input.ptCurrent = {3, 4};
    TextRunModel model;
    ModelTextRun(input, &model);
    EXPECT_EQ(model.ptCurrentAfter.x, 3);
    EXPECT_EQ(model.ptCurrentAfter.y, 4);
}

// An underline 4 units thick whose top lies 4 below the baseline, a
// strike-out 4 thick whose top lies 15 above it, across the whole advance.
struct BarCase {
    const char* pszName;
    TextCellInput input;
    std::vector<MeasurePoint> rgptUnderline, rgptStrikeOut;
};

TEST(TextRunModel, BarsRunTheAdvanceAtTheirDistanceFromTheBaseline)
{
    std::vector<BarCase> rg;
    TextCellInput input = PlainRun();
    input.align = VALIGN_BASELINE;
    input.underline = {true, -4, 4};
    input.strikeOut = {true, 15, 4};
    input.nCharExtra = 1;
    rg.push_back(BarCase{"baseline",
                         input,
                         {{100, 204}, {304, 204}, {304, 208}, {100, 208}},
                         {{100, 185}, {304, 185}, {304, 189}, {100, 189}}});
    input.nEscapement = 900;
    rg.push_back(BarCase{"up the page",
                         input,
                         {{104, 200}, {104, -4}, {108, -4}, {108, 200}},
                         {{85, 200}, {85, -4}, {89, -4}, {89, 200}}});
    // Below the baseline on the device in GM_COMPATIBLE whatever the page:
    // 0.4 pixels a unit, y up; the baseline at device y 100.
    input = YUpRun(TEXTGM_COMPATIBLE);
    input.align = VALIGN_BASELINE;
    input.underline = {true, -10, 10};
    input.strikeOut = {true, 50, 10};
    rg.push_back(BarCase{"compatible y up",
                         input,
                         {{20, 104}, {120, 104}, {120, 108}, {20, 108}},
                         {{20, 80}, {120, 80}, {120, 84}, {20, 84}}});
    for (const BarCase& c : rg) {
        SCOPED_TRACE(c.pszName);
        TextRunModel model;
        ModelTextRun(c.input, &model);
        ASSERT_TRUE(model.fUnderline);
        ASSERT_TRUE(model.fStrikeOut);
        ExpectQuad(model.underline, c.rgptUnderline);
        ExpectQuad(model.strikeOut, c.rgptStrikeOut);
    }
    TextRunModel model;
    ModelTextRun(PlainRun(), &model);
    EXPECT_FALSE(model.fUnderline);
    EXPECT_FALSE(model.fStrikeOut);
}

TEST(TextRunModel, TheRectangleIsLogical)
{
    struct Case {
        const char* pszName;
        double xWindowExt, yWindowExt, xViewportExt, yViewportExt;
        int left, top, right, bottom;  // the device pixels it covers, inclusive
    } rgCases[] = {
        {"text", 1, 1, 1, 1, 50, 40, 119, 89},
        {"scaled", 1, 1, 2, 2, 100, 80, 239, 179},
        {"flipped", 1, -1, 1, 1, 50, -90, 119, -41},
    };
    for (const Case& k : rgCases) {
        SCOPED_TRACE(k.pszName);
        for (TextGraphicsMode mode : {TEXTGM_COMPATIBLE, TEXTGM_ADVANCED}) {
            TextCellInput input = PlainRun();
            input.graphicsMode = mode;
            input.page.xWindowExt = k.xWindowExt;
            input.page.yWindowExt = k.yWindowExt;
            input.page.xViewportExt = k.xViewportExt;
            input.page.yViewportExt = k.yViewportExt;
            input.fRect = true;
            input.rect = {50, 40, 120, 90};
            input.fOpaque = true;
            input.fClipped = true;
            TextRunModel model;
            ModelTextRun(input, &model);
            ASSERT_TRUE(model.fOpaque);
            ASSERT_TRUE(model.fClip);
            PixelBox box = QuadPixelBox(model.clip);
            EXPECT_EQ(box.left, k.left);
            EXPECT_EQ(box.top, k.top);
            EXPECT_EQ(box.right, k.right);
            EXPECT_EQ(box.bottom, k.bottom);
        }
    }
    // Without its options the rectangle does nothing.
    TextCellInput input = PlainRun();
    input.fRect = true;
    input.rect = {50, 40, 120, 90};
    TextRunModel model;
    ModelTextRun(input, &model);
    EXPECT_FALSE(model.fOpaque);
    EXPECT_FALSE(model.fClip);
}

// A turned world puts the rectangle's corners between pixels; each is taken
// to the nearest whole device pixel, as device coordinates are whole.
TEST(TextRunModel, TheRectangleCornersAreWholeDevicePixels)
{
    TextCellInput input = PlainRun();
    input.world = WorldMatrix{0.8660254037844386, 0.5, -0.5, 0.8660254037844386, 0, 0};  // 30 degrees
    input.page.xViewportOrg = 0.25;
    input.fRect = true;
    input.rect = {0, 0, 100, 30};
    input.fClipped = true;
    TextRunModel model;
    ModelTextRun(input, &model);
    ASSERT_TRUE(model.fClip);
    // (0, 0), (86.85, 50), (71.85, 75.98), (-14.75, 25.98) before rounding.
    ExpectQuad(model.clip, {{0, 0}, {87, 50}, {72, 76}, {-15, 26}});
}

// Up the page with the glyphs level: four hyphens of 13 stacked on the
// baseline x = 300, each cell 13 wide to the right of it.
TEST(TextRunModel, OrientationTurnsEachGlyphAboutItsOrigin)
{
    TextCellInput input;
    input.ptRef = {300, 300};
    input.align = VALIGN_BASELINE;
    input.nEscapement = 900;
    input.strText = "----";
    input.rgdxAdvance = {13, 13, 13, 13};
    input.tmAscent = 45;
    input.tmDescent = 11;
    for (TextGraphicsMode mode : {TEXTGM_ADVANCED, TEXTGM_COMPATIBLE}) {
        SCOPED_TRACE(mode == TEXTGM_ADVANCED ? "advanced" : "compatible");
        input.graphicsMode = mode;
        TextRunModel model;
        ModelTextRun(input, &model);
        ExpectQuad(model.cell, {{255, 300}, {255, 248}, {311, 248}, {311, 300}});
        ASSERT_EQ(model.rgGlyph.size(), 4u);
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(i);
            const double y = 300 - 13 * i;
            if (mode == TEXTGM_ADVANCED)
                ExpectQuad(model.rgGlyph[i], {{300, y - 45}, {313, y - 45}, {313, y + 11}, {300, y + 11}});
            else  // the escapement serves for the orientation: the cell's slices
                ExpectQuad(model.rgGlyph[i], {{255, y}, {255, y - 13}, {311, y - 13}, {311, y}});
        }
    }
}

// A face-coloured image with rectangles painted on it, and axes along its
// last rows and columns, longer than any bar, as the scene's are.
struct Canvas {
    int cx, cy;
    std::vector<uint32_t> rg;
    Canvas(int cxIn, int cyIn) : cx(cxIn), cy(cyIn), rg((size_t)cxIn * cyIn, 0xF0F0F0)
    {
        Fill(0, cy - 2, cx - 1, cy - 2, 0x000000);
        Fill(cx - 2, 0, cx - 2, cy - 1, 0x000000);
    }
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

// "ABCabc," on its baseline at (20, 70), 197 long, with a descent of 3 so
// that the underline (rows 74 to 77) lies below the cell (rows 25 to 72).
TextCellInput UnderlinedRun()
{
    TextCellInput input = PlainRun();
    input.ptRef = {20, 70};
    input.align = VALIGN_BASELINE;
    input.tmDescent = 3;
    input.underline = {true, -4, 4};
    input.strikeOut = {true, 15, 4};
    return input;
}

TEST(MeasureTextRun, BarInkIsCountedInsideTheBars)
{
    struct Case {
        const char* pszName;
        int xUnderlineEnd;  // the painted underline's last column; below 20: none
        long cUnderlineInk;
        double rInkInside;
    } rgCases[] = {
        {"whole", 216, 197 * 4, 1.0},
        {"half", 117, 98 * 4, 1.0},
        {"none", 0, 0, 1.0},
        // Past the advance: ink the model does not expect.
        {"too long", 236, 197 * 4, (197.0 * 4 + 4 * 5) / (217 * 4 + 4 * 5)},
    };
    for (const Case& k : rgCases) {
        SCOPED_TRACE(k.pszName);
        TextRunModel model;
        ModelTextRun(UnderlinedRun(), &model);
        Canvas canvas(300, 120);
        canvas.Fill(20, 25, 216, 72, 0xFFFF00);
        canvas.Fill(30, 55, 34, 58, 0x000000);  // the strike-out's ink in a glyph only
        if (k.xUnderlineEnd >= 20)
            canvas.Fill(20, 74, k.xUnderlineEnd, 77, 0x000000);
        TextRunMeasurement m;
        MeasureTextRun(canvas.Image(), SceneColors(), model, 0, &m);
        EXPECT_EQ(m.underline.cPixels, 197 * 4);
        EXPECT_EQ(m.underline.cInk, k.cUnderlineInk);
        EXPECT_DOUBLE_EQ(m.underline.rInk, k.cUnderlineInk / (197.0 * 4));
        EXPECT_EQ(m.strikeOut.cPixels, 197 * 4);
        EXPECT_EQ(m.strikeOut.cInk, 5 * 4);
        EXPECT_DOUBLE_EQ(m.scene.rInkInside, k.rInkInside);
        EXPECT_DOUBLE_EQ(m.scene.rCellInside, 1.0);
    }
    // Without bars in the model there is nothing to measure.
    TextRunModel model;
    ModelTextRun(PlainRun(), &model);
    Canvas canvas(50, 50);
    TextRunMeasurement m;
    MeasureTextRun(canvas.Image(), SceneColors(), model, 0, &m);
    EXPECT_EQ(m.underline.cPixels, 0);
    EXPECT_LT(m.underline.rInk, 0);
}

// ETO_CLIPPED at {50, 40, 120, 90}: cell and ink beyond it are counted,
// and a bar is measured only inside it.
TEST(MeasureTextRun, CountsWhatLiesOutsideTheClipRectangle)
{
    struct Case {
        const char* pszName;
        bool fClipped;  // whether the painting stopped at the rectangle
        long cCellOutside, cInkOutside;
    } rgCases[] = {
        {"clipped", true, 0, 0},
        {"not clipped", false, 197 * 48 - 70 * 48 - 10 * 4, 30 * 4 + 10 * 4},
    };
    for (const Case& k : rgCases) {
        SCOPED_TRACE(k.pszName);
        TextCellInput input = UnderlinedRun();
        input.fRect = true;
        input.rect = {50, 40, 120, 90};
        input.fClipped = true;
        TextRunModel model;
        ModelTextRun(input, &model);
        Canvas canvas(300, 120);
        canvas.Fill(20, 25, 216, 72, 0xFFFF00);
        canvas.Fill(60, 74, 119, 77, 0x000000);  // the underline inside
        canvas.Fill(60, 50, 69, 53, 0x000000);   // a glyph's ink inside
        if (k.fClipped) {
            canvas.Fill(20, 25, 49, 72, 0xF0F0F0);
            canvas.Fill(120, 25, 216, 72, 0xF0F0F0);
            canvas.Fill(50, 25, 119, 39, 0xF0F0F0);
        } else {
            canvas.Fill(50, 25, 119, 39, 0xF0F0F0);
            canvas.Fill(20, 74, 49, 77, 0x000000);    // the underline's start, outside
            canvas.Fill(130, 50, 139, 53, 0x000000);  // a glyph outside
        }
        TextRunMeasurement m;
        MeasureTextRun(canvas.Image(), SceneColors(), model, 0, &m);
        EXPECT_EQ(m.cInkOutsideClip, k.cInkOutside);
        EXPECT_EQ(m.underline.cPixels, 70 * 4);
        EXPECT_EQ(m.underline.cInk, 60 * 4);
        EXPECT_EQ(m.cCellOutsideClip, k.cCellOutside);
        // Inside means inside the rectangle too.
        EXPECT_EQ(m.scene.cCellInside, 70 * 33 - 10 * 4);
        EXPECT_EQ(m.scene.cInkInside, 60 * 4 + 10 * 4);
    }
}

// ETO_OPAQUE fills the rectangle: its background colour away from the cell
// belongs there, and only there.
TEST(MeasureTextRun, TheOpaqueRectangleMayHoldTheCellColour)
{
    for (bool fOpaque : {true, false}) {
        SCOPED_TRACE(fOpaque);
        TextCellInput input = PlainRun();
        input.ptRef = {40, 40};
        input.fRect = true;
        input.rect = {20, 20, 300, 120};
        input.fOpaque = fOpaque;
        TextRunModel model;
        ModelTextRun(input, &model);
        Canvas canvas(320, 140);
        canvas.Fill(20, 20, 299, 119, 0xFFFF00);
        TextRunMeasurement m;
        MeasureTextRun(canvas.Image(), SceneColors(), model, 0, &m);
        EXPECT_EQ(m.scene.cell.cPixels, 280 * 100);
        const long cCell = 197 * 56;
        EXPECT_EQ(m.cOpaqueOnly, fOpaque ? 280 * 100 - cCell : 0);
        EXPECT_DOUBLE_EQ(m.scene.rCellInside, fOpaque ? 1.0 : (double)cCell / (280 * 100));
    }
}

// Axes too short to show a run of c_cMinAxisRun, broken by the text's
// cell as a fine mapping's are: their pixels are the axes', not ink
// outside the model, but only on the axes the model draws.
TEST(MeasureTextRun, ShortAxesAreNotInk)
{
    // 0.04 pixels a unit: the axes from 48 to 72 through (60, 60); the
    // run's cell from (60, 60) to (80, 70).
    TextCellInput input;
    input.page.xWindowExt = input.page.yWindowExt = 25;
    input.page.xViewportOrg = input.page.yViewportOrg = 60;
    input.cxExtent = 500;
    input.tmAscent = 250;
    input.axisHalfLength = 300;
    Canvas canvas(200, 200);
    canvas.Fill(48, 60, 72, 60, 0x000000);
    canvas.Fill(60, 48, 60, 72, 0x000000);
    canvas.Fill(60, 60, 79, 69, 0xFFFF00);
    canvas.Fill(62, 62, 70, 67, 0x000000);    // the glyphs: 54 pixels
    canvas.Fill(100, 90, 109, 90, 0x000000);  // a stray line: 10
    canvas.Fill(40, 60, 41, 60, 0x000000);    // on the axis' row beyond its end: 2
    struct Case {
        const char* pszName;
        double axisHalfLength;
        long cInk;
    } rgCases[] = {
        {"axes", 300, 54 + 10 + 2},
        // Without them the 27 pixels the cell leaves of the axes are ink.
        {"no axes", 0, 54 + 10 + 2 + 27},
    };
    for (const Case& k : rgCases) {
        SCOPED_TRACE(k.pszName);
        input.axisHalfLength = k.axisHalfLength;
        TextRunModel model;
        ModelTextRun(input, &model);
        TextRunMeasurement m;
        MeasureTextRun(canvas.Image(), SceneColors(), model, 0, &m);
        EXPECT_EQ(m.scene.yAxisRow, 198);
        EXPECT_EQ(m.scene.xAxisColumn, 198);
        EXPECT_EQ(m.scene.ink.cPixels, k.cInk);
        EXPECT_EQ(m.scene.cInkInside, 54);
        EXPECT_DOUBLE_EQ(m.scene.rCellInside, 1.0);
    }
}

// Level glyphs up a turned run: their ink lies beside the run's cell, in
// the glyphs' own turned cells, which the shares take as expected.
TEST(MeasureTextRun, GlyphInkMayLieInTheTurnedGlyphCells)
{
    TextCellInput input;
    input.ptRef = {100, 150};
    input.align = VALIGN_BASELINE;
    input.nEscapement = 900;
    input.nOrientation = 0;
    input.strText = "--";
    input.rgdxAdvance = {13, 13};
    input.tmAscent = 45;
    input.tmDescent = 11;
    TextRunModel model;
    ModelTextRun(input, &model);
    Canvas canvas(200, 200);
    // Two level bars, each right of the baseline x = 100 and above its
    // glyph's origin: the second reaches past the run's cell (x up to 111).
    canvas.Fill(101, 125, 112, 128, 0x000000);
    canvas.Fill(101, 112, 112, 115, 0x000000);
    TextRunMeasurement m;
    MeasureTextRun(canvas.Image(), SceneColors(), model, 0, &m);
    EXPECT_EQ(m.scene.ink.cPixels, 2 * 12 * 4);
    EXPECT_DOUBLE_EQ(m.scene.rInkInside, 1.0);
    // The run's cell alone, which ends at y = 124 and x = 111, holds only
    // the first bar's columns up to it.
    SceneMeasurement scene;
    MeasureScene(canvas.Image(), SceneColors(), model.cell.rgpt, 0, &scene);
    EXPECT_DOUBLE_EQ(scene.rInkInside, 10.0 * 4 / (2 * 12 * 4));
}

}  // namespace
