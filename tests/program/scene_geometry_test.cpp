// Where the scene's axes, text cell and glyphs land, measured from pixels.
#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "scene_fixture.h"
#include "wine.h"

namespace {

// Arial at an em of 50 pixels: a 56-pixel cell with the baseline 45 below its top.
const int c_cyCell = 56;
const int c_cyAscent = 45;
// Serves as both x and y, since the crossing lies on the diagonal, and holds for the scale and
// origin the dialog opens with.
const int c_xyCrossing = 250;

// In the order TypeXForm types them. ExtremeFieldTest also indexes it by control id minus edt1 to
// put back a single field.
const char* const c_rgpszIdentity[6] = {"1", "0", "0", "1", "0", "0"};

// The box of the ink of the first glyph ('A'), whose foot stands on the baseline.
Box FirstGlyphInk(const Image& img, const Box& cell)
{
    // Looks at no more than the first 25 columns of the cell. The comma at the end of the text
    // hangs below the baseline, so the ink of the whole cell would not end at the foot of the 'A'.
    Box left = cell;
    left.right = std::min(cell.right, cell.left + 25);
    return InkBox(img, left, 0);
}

// Compares the crossing and the left and upper ends. The right and lower ends are not part of the
// check, so a caller that cares about them has to test them itself.
void ExpectSameAxes(const Axes& actual, const Axes& expected)
{
    EXPECT_EQ(actual.yHorizontal, expected.yHorizontal) << actual;
    EXPECT_EQ(actual.xVertical, expected.xVertical) << actual;
    EXPECT_EQ(actual.xLeft, expected.xLeft) << actual;
    EXPECT_EQ(actual.yTop, expected.yTop) << actual;
}

}  // namespace

TEST_F(SceneTest, OpeningSceneHasClippedAxesAndLevelTextAtTheCrossing)
{
    Image img = Render();
    // The baseline falls at 250 + 45 = 295, so a shorter client area could not show the feet of
    // the glyphs measured below.
    ASSERT_GT(img.cy, 300);
    Axes axes = FindAxes(img);
    EXPECT_EQ(axes.yHorizontal, c_xyCrossing) << axes;
    EXPECT_EQ(axes.xVertical, c_xyCrossing) << axes;
    // Each axis runs 300 either way of the crossing, so 50 pixels of each lie
    // left of or above the client area, and the vertical one ends at its bottom.
    EXPECT_EQ(axes.xLeft, 0);
    // An axis ends at 250 + 300 = 550 or at the edge of the surface, whichever comes first, so the
    // test does not depend on the exact client size.
    EXPECT_EQ(axes.xRight, std::min(img.cx, c_xyCrossing + 300));
    EXPECT_EQ(axes.yTop, 0);
    EXPECT_EQ(axes.yBottom, std::min(img.cy, c_xyCrossing + 300));

    Box cell = YellowBox(img);
    EXPECT_EQ(cell.left, c_xyCrossing) << cell;
    EXPECT_EQ(cell.top, c_xyCrossing) << cell;
    EXPECT_NEAR(cell.Height(), c_cyCell, 1) << cell;
    // "ABCabc," advances 8082 of Arial's 2048 units per em.
    EXPECT_NEAR(cell.Width(), 8082 * 50 / 2048, 4) << cell;

    Box ink = InkBox(img, cell, 3);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.left, cell.left);
    EXPECT_LE(ink.right, cell.right);
    EXPECT_GT(ink.top, cell.top) << "capitals stay below the internal leading";
    EXPECT_NEAR(FirstGlyphInk(img, cell).bottom, c_xyCrossing + c_cyAscent, 1);
    // The ink box alone would be satisfied by a few stray pixels at its corners; the count asks
    // for a body of glyph pixels.
    EXPECT_GT(CountInk(img, cell), 400);

    // The mask keeps the 24 colour bits for the comparison with image pixels. The two samples sit
    // in the lower left and upper right corners, away from the axes and the text.
    DWORD rgbFace = GetSysColor(COLOR_3DFACE) & 0xFFFFFF;
    EXPECT_EQ(img.At(10, img.cy - 10), rgbFace);
    EXPECT_EQ(img.At(img.cx - 10, 10), rgbFace);
}

struct CrossingCase {
    int iScale;
    int iOrigin;
    // One expected value for both coordinates. With iScale 1 (3:2) and iOrigin 2 it is 330 * 3 / 2
    // = 495; with iScale 2 (2:3) and iOrigin 1 it is 170 * 2 / 3 = 113.3, given as 113.
    int xyCrossing;
};

void PrintTo(const CrossingCase& c, std::ostream* pos)
{
    *pos << "scale " << c.iScale << ", origin " << c.iOrigin;
}

class CrossingTest : public SceneTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CrossingTest, AxesCrossAtTheScaledOrigin)
{
    const CrossingCase& c = GetParam();
    ChooseScale(c.iScale);
    ChooseOrigin(c.iOrigin);
    // A fixed surface keeps the result independent of the client area and leaves room for the
    // farthest crossing, at 495.
    Image img = Render(1000, 1000);
    Axes axes = FindAxes(img);
    EXPECT_NEAR(axes.xVertical, c.xyCrossing, 1) << axes;
    EXPECT_NEAR(axes.yHorizontal, c.xyCrossing, 1) << axes;
    Box cell = YellowBox(img);
    EXPECT_NEAR(cell.left, c.xyCrossing, 1) << cell;
    EXPECT_NEAR(cell.top, c.xyCrossing, 1) << cell;
}

// Window origin 250, 170 or 330 logical units, times viewport/window.
INSTANTIATE_TEST_SUITE_P(ScalesAndOrigins, CrossingTest,
                         ::testing::Values(CrossingCase{0, 0, 250}, CrossingCase{1, 0, 375}, CrossingCase{2, 0, 167},
                                           CrossingCase{0, 1, 170}, CrossingCase{0, 2, 330}, CrossingCase{1, 1, 255},
                                           CrossingCase{1, 2, 495}, CrossingCase{2, 1, 113}, CrossingCase{2, 2, 220}));

struct ScaleCase {
    int iScale;
    double rScale;   // viewport / window
    // The half-length of an axis is 300 times the scale, so the near ends stay on the surface at
    // 330 - 300 = 30, 495 - 450 = 45 and 220 - 200 = 20. The farthest end is 495 + 450 = 945,
    // within 1000.
    int xyCrossing;  // with the "-80" origin, where whole axes fit on the surface
    int cyCell;
};

void PrintTo(const ScaleCase& c, std::ostream* pos)
{
    *pos << "scale " << c.iScale;
}

class ScaleTest : public SceneTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleTest, AxesAndTextScaleTogether)
{
    const ScaleCase& c = GetParam();
    ChooseOrigin(2);
    // The reference has to be measured before ChooseScale, while the dialog is still at 1:1,
    // because the widths and ink heights below are expected as multiples of it.
    Image imgLevel = Render(1000, 1000);
    Box cellLevel = YellowBox(imgLevel);
    Box inkLevel = InkBox(imgLevel, cellLevel, 3);

    ChooseScale(c.iScale);
    Image img = Render(1000, 1000);
    Axes axes = FindAxes(img);
    // Rounded and not cut off, so that a product of 300 and 2.0 / 3.0 falling just under 200 would
    // still count as 200.
    int cHalf = (int)lround(300 * c.rScale);
    EXPECT_NEAR(axes.xLeft, c.xyCrossing - cHalf, 1) << axes;
    EXPECT_NEAR(axes.xRight, c.xyCrossing + cHalf, 1) << axes;
    EXPECT_NEAR(axes.yTop, c.xyCrossing - cHalf, 1) << axes;
    EXPECT_NEAR(axes.yBottom, c.xyCrossing + cHalf, 1) << axes;

    Box cell = YellowBox(img);
    EXPECT_NEAR(cell.Height(), c.cyCell, 2) << cell;
    EXPECT_NEAR(cell.Width(), cellLevel.Width() * c.rScale, 4) << cell;
    Box ink = InkBox(img, cell, 3);
    EXPECT_NEAR(ink.Height(), inkLevel.Height() * c.rScale, 2) << ink;
}

// Character heights 50, 75 and 33: cells of 56, 84 and 37 pixels.
INSTANTIATE_TEST_SUITE_P(Scales, ScaleTest,
                         ::testing::Values(ScaleCase{0, 1.0, 330, 56}, ScaleCase{1, 1.5, 495, 84},
                                           ScaleCase{2, 2.0 / 3.0, 220, 37}));

struct ClipCase {
    int iScale;
    // The crossing at 250 plus the 300 of the axis, times the scale: 550, then 550 * 3 / 2 = 825,
    // then 550 * 2 / 3 = 366.7, given as 367.
    int xyEnd;  // where each axis would end, right and bottom, unclipped
};

void PrintTo(const ClipCase& c, std::ostream* pos)
{
    *pos << "scale " << c.iScale;
}

class ClippedAxesTest : public SceneTest, public ::testing::WithParamInterface<ClipCase> {};

// Drawn into the client area alone, the axes stop at its edges. The text is
// moved up out of their way, which leaves them where they are.
TEST_P(ClippedAxesTest, ClientAreaCutsTheAxes)
{
    const ClipCase& c = GetParam();
    ChooseScale(c.iScale);
    // The sixth field is the vertical offset, and negative is up. At 1:1 the cell's top goes from
    // 250 to 50 and its bottom to about 106, well above the horizontal axis.
    const char* const rgpszUp[6] = {"1", "0", "0", "1", "0", "-200"};
    TypeXForm(rgpszUp);
    Image img = Render();
    SIZE size = ClientSize();
    Axes axes = FindAxes(img);
    EXPECT_EQ(axes.xLeft, 0) << axes;
    EXPECT_EQ(axes.yTop, 0) << axes;
    // The explicit int is needed where LONG is a different type from int, since std::min cannot
    // deduce one type from two.
    EXPECT_NEAR(axes.xRight, std::min<int>(size.cx, c.xyEnd), 1) << axes;
    EXPECT_NEAR(axes.yBottom, std::min<int>(size.cy, c.xyEnd), 1) << axes;
}

INSTANTIATE_TEST_SUITE_P(Scales, ClippedAxesTest,
                         ::testing::Values(ClipCase{0, 550}, ClipCase{1, 825}, ClipCase{2, 367}));

struct AlignCase {
    int iAlign;
    // Alignment 0 hangs the cell from the crossing, with the baseline 45 below it. Alignment 1
    // puts the baseline on the crossing, so the top is at -45. Alignment 2 stands the cell on it,
    // with the top at -56 and the baseline at 45 - 56 = -11.
    int dyCellTop;   // from the crossing
    int dyBaseline;  // from the crossing
};

void PrintTo(const AlignCase& c, std::ostream* pos)
{
    *pos << "align " << c.iAlign;
}

class AlignTest : public SceneTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignTest, CrossingSitsOnTheChosenEdge)
{
    const AlignCase& c = GetParam();
    ChooseAlign(c.iAlign);
    Image img = Render();
    Axes axes = FindAxes(img);
    // The axes are expected at the same place for every alignment, which makes the crossing a
    // fixed point to measure the cell from.
    EXPECT_EQ(axes.yHorizontal, c_xyCrossing) << axes;
    EXPECT_EQ(axes.xVertical, c_xyCrossing) << axes;
    Box cell = YellowBox(img);
    EXPECT_EQ(cell.left, c_xyCrossing) << cell;
    EXPECT_NEAR(cell.top, c_xyCrossing + c.dyCellTop, 1) << cell;
    EXPECT_NEAR(cell.Height(), c_cyCell, 1) << cell;
    EXPECT_NEAR(FirstGlyphInk(img, cell).bottom, c_xyCrossing + c.dyBaseline, 1);
}

INSTANTIATE_TEST_SUITE_P(Alignments, AlignTest,
                         ::testing::Values(AlignCase{0, 0, c_cyAscent}, AlignCase{1, -c_cyAscent, 0},
                                           AlignCase{2, -c_cyCell, c_cyAscent - c_cyCell}));

// Screen quarter turns counter-clockwise about the crossing, y down.
static Box TurnAbout(const Box& box, int xy, int cQuarters)
{
    // Coordinates are taken relative to the crossing, so that a quarter turn is just a swap and a
    // sign change.
    Box rel{box.left - xy, box.top - xy, box.right - xy, box.bottom - xy};
    // Each pass maps a point (x, y) to (y, -x). The old right edge, negated, becomes the new top,
    // which keeps top above bottom. A cell {0, 0, 197, 56} becomes {0, -197, 56, 0}, text running
    // upwards, and after a second pass {-197, -56, 0, 0}.
    for (int i = 0; i < cQuarters; i++)
        rel = Box{rel.top, -rel.right, rel.bottom, -rel.left};
    return Box{rel.left + xy, rel.top + xy, rel.right + xy, rel.bottom + xy};
}

static void ExpectNearBox(const Box& actual, const Box& expected, int d)
{
    EXPECT_NEAR(actual.left, expected.left, d) << actual << " vs " << expected;
    EXPECT_NEAR(actual.top, expected.top, d) << actual << " vs " << expected;
    EXPECT_NEAR(actual.right, expected.right, d) << actual << " vs " << expected;
    EXPECT_NEAR(actual.bottom, expected.bottom, d) << actual << " vs " << expected;
}

struct EscapementCase {
    const char* pszText;
    // Escapement counts tenths of a degree, so 900 is one quarter turn. A turn of -900 ends where
    // 2700 does, hence 3, and 3600 is a full circle, hence 0.
    int cQuarters;
};

void PrintTo(const EscapementCase& c, std::ostream* pos)
{
    *pos << "\"" << c.pszText << "\"";
}

class EscapementTest : public SceneTest, public ::testing::WithParamInterface<EscapementCase> {};

TEST_P(EscapementTest, TextAndCellTurnAboutTheCrossingWhileAxesStay)
{
    const EscapementCase& c = GetParam();
    // The full-circle case has no turn left to show, so it still runs on Wine.
    if (RunningOnWine() && c.cQuarters != 0)
        GTEST_SKIP() << "Wine draws no opaque background for rotated text, so there is no cell to turn";
    // The level boxes have to be taken before the escapement is typed, as the expected ones are
    // computed by turning them.
    Image imgLevel = Render();
    Axes axesLevel = FindAxes(imgLevel);
    Box cellLevel = YellowBox(imgLevel);
    Box inkLevel = InkBox(imgLevel, cellLevel, 3);

    TypeEscapement(c.pszText);
    Image img = Render();
    ExpectSameAxes(FindAxes(img), axesLevel);
    Box cell = YellowBox(img);
    ExpectNearBox(cell, TurnAbout(cellLevel, c_xyCrossing, c.cQuarters), 2);
    // The glyphs turn with the baseline, so their ink turns the same way.
    ExpectNearBox(InkBox(img, cell, 3), TurnAbout(inkLevel, c_xyCrossing, c.cQuarters), 2);
}

INSTANTIATE_TEST_SUITE_P(Escapements, EscapementTest,
                         ::testing::Values(EscapementCase{"900", 1}, EscapementCase{"1800", 2},
                                           EscapementCase{"2700", 3}, EscapementCase{"-900", 3},
                                           EscapementCase{"3600", 0}));

TEST_F(SceneTest, EscapementIsReadFromTheFieldText)
{
    // GetDlgItemInt's documentation counts non-numeric characters as an
    // error, which gives 0.
    if (RunningOnWine())
        GTEST_SKIP() << "Wine's GetDlgItemInt reads \"12abc\" as 12, where Windows fails it";
    Image imgLevel = Render();
    TypeEscapement("");
    EXPECT_EQ(Render(), imgLevel) << "an empty field reads as 0";
    TypeEscapement("12abc");
    EXPECT_EQ(Render(), imgLevel) << "a text with trailing letters reads as 0";
}

// Up past the first item, then Down k times. ChooseComboItem's Home is a
// drop-down list's key: where the box has a field of its own, what Home
// does after typing is not documented (Wine leaves the list as it is).
static void ChooseEscapementItem(HWND hCombo, int iItem)
{
    int cItems = (int)SendMessageA(hCombo, CB_GETCOUNT, 0, 0);
    // Reaching the first item takes at most one press fewer than there are items, so this many is
    // enough from any starting item.
    for (int i = 0; i < cItems; i++)
        SendMessageA(hCombo, WM_KEYDOWN, VK_UP, 0);
    for (int i = 0; i < iItem; i++)
        SendMessageA(hCombo, WM_KEYDOWN, VK_DOWN, 0);
}

TEST_F(SceneTest, ChosenAndTypedEscapementDrawTheSame)
{
    Image imgLevel = Render();
    TypeEscapement("1800");
    // Rendered while the field still holds the typed text, to be compared with the chosen item's
    // drawing later.
    Image imgTyped = Render();
    EXPECT_NE(imgTyped, imgLevel);
    // Going through 900 changes the field's text first, so the 1800 that follows comes from the
    // list and is not left over from the typing.
    ChooseEscapementItem(Item(cmb1), 1);
    EXPECT_EQ(ItemText(cmb1), "900");
    ChooseEscapementItem(Item(cmb1), 2);
    EXPECT_EQ(ItemText(cmb1), "1800");
    EXPECT_EQ(Render(), imgTyped) << "chosen and typed 1800 draw the same";
    ChooseEscapementItem(Item(cmb1), 0);
    // The first item is a word and not a number, so it reads as 0 and the scene is level again.
    EXPECT_EQ(ItemText(cmb1), "lfEscapement");
    EXPECT_EQ(Render(), imgLevel);
}

TEST_F(SceneTest, DoublingTransformDoublesTextButNotAxes)
{
    // Both renders use a surface large enough for the doubled cell, which reaches about 250 + 2 *
    // 197 = 644 across and 250 + 2 * 56 = 362 down.
    Image imgLevel = Render(800, 600);
    Box cellLevel = YellowBox(imgLevel);
    Box inkLevel = InkBox(imgLevel, cellLevel, 3);
    const char* const rgpsz[6] = {"2", "0", "0", "2", "0", "0"};
    TypeXForm(rgpsz);
    Image img = Render(800, 600);
    ExpectSameAxes(FindAxes(img), FindAxes(imgLevel));
    Box cell = YellowBox(img);
    // The text starts at the logical origin, which a scaling without offset leaves in place, so
    // the cell grows right and down from the crossing.
    EXPECT_EQ(cell.left, c_xyCrossing) << cell;
    EXPECT_EQ(cell.top, c_xyCrossing) << cell;
    EXPECT_NEAR(cell.Width(), 2 * cellLevel.Width(), 4) << cell;
    EXPECT_NEAR(cell.Height(), 2 * cellLevel.Height(), 2) << cell;
    EXPECT_NEAR(InkBox(img, cell, 3).Height(), 2 * inkLevel.Height(), 3);
}

TEST_F(SceneTest, OffsetTransformMovesTextRightButNotAxes)
{
    Image imgLevel = Render();
    Box cellLevel = YellowBox(imgLevel);
    const char* const rgpsz[6] = {"1", "0", "0", "1", "50", "0"};
    TypeXForm(rgpsz);
    Image img = Render();
    ExpectSameAxes(FindAxes(img), FindAxes(imgLevel));
    Box cell = YellowBox(img);
    EXPECT_EQ(cell.left, c_xyCrossing + 50) << cell;
    EXPECT_EQ(cell.top, c_xyCrossing) << cell;
    // Exact equality, unlike the tolerances for scaled text: a shift by whole pixels should leave
    // the size of the cell alone.
    EXPECT_EQ(cell.Width(), cellLevel.Width());
    EXPECT_EQ(cell.Height(), cellLevel.Height());
}

TEST_F(SceneTest, UncheckedTransformBoxIgnoresTheFields)
{
    Image imgLevel = Render();
    const char* const rgpsz[6] = {"2", "0", "0", "2", "50", "0"};
    // The fields have to be typed before the click, since unchecking the box disables them.
    TypeXForm(rgpsz);
    ClickXForm();
    EXPECT_EQ(Render(), imgLevel);
    // Even texts put into the disabled fields behind the user's back.
    for (int i = 0; i < CXFORMFIELDS; i++)
        SetDlgItemTextA(hDlg, edt1 + i, rgpsz[i]);
    EXPECT_EQ(Render(), imgLevel);
}

TEST_F(SceneTest, FieldTextsReadAsNumbers)
{
    Image imgLevel = Render();
    Box cellLevel = YellowBox(imgLevel);

    ReplaceEditText(Item(edt5), "abc");
    EXPECT_EQ(Render(), imgLevel) << "letters give an offset of 0";
    ReplaceEditText(Item(edt5), "0");

    // The first and fourth fields scale horizontally and vertically. The exponent form has to be
    // read as 1.5, which makes the 56-pixel cell about 84 high.
    ReplaceEditText(Item(edt1), "1.5e0");
    ReplaceEditText(Item(edt4), "1.5e0");
    EXPECT_NEAR(YellowBox(Render(800, 600)).Height(), 1.5 * cellLevel.Height(), 2);

    // Only the first 63 characters count: 62 zeros and a 2, not 25.
    std::string strLong = std::string(62, '0') + "25";
    // The 62 zeros and the 2 make 63 characters, and the 5 is the 64th. Read as 2, the cell is
    // about 112 high; read as 25 it would not fit on the surface.
    SetDlgItemTextA(hDlg, edt1, strLong.c_str());
    SetDlgItemTextA(hDlg, edt4, strLong.c_str());
    EXPECT_NEAR(YellowBox(Render(800, 600)).Height(), 2 * cellLevel.Height(), 2);
}

TEST_F(SceneTest, SingularTransformKeepsTheTextAsItWas)
{
    Image imgLevel = Render();
    // The determinant is 1 * 1 - 1 * 1 = 0, so SetWorldTransform refuses the matrix. The letters
    // below read as six zeros, whose determinant is 0 as well.
    const char* const rgpszOnes[6] = {"1", "1", "1", "1", "0", "0"};
    TypeXForm(rgpszOnes);
    EXPECT_EQ(Render(), imgLevel);
    const char* const rgpszLetters[6] = {"a", "b", "c", "d", "e", "f"};
    TypeXForm(rgpszLetters);
    EXPECT_EQ(Render(), imgLevel);
}

class ExtremeFieldTest : public SceneTest, public ::testing::WithParamInterface<const char*> {};

// Whatever such a transform does to the text, the paint completes, the axes
// stand where they were, and the next ordinary paint is as before.
TEST_P(ExtremeFieldTest, PaintsAxesAndRecovers)
{
    // The cast to FLOAT matters: 1e39 is finite as a double but beyond FLOAT's range, so it is
    // skipped like the infinities. The test also takes in nan, while 3.4028235e38 is still finite
    // and runs.
    if (RunningOnWine() && !isfinite((FLOAT)atof(GetParam())))
        GTEST_SKIP() << "Wine's TextOutA faults (page fault) under a world transform with an infinite element";
    Image imgLevel = Render();
    Axes axesLevel = FindAxes(imgLevel);
    // A horizontal scale, a vertical scale and a horizontal offset, one extreme at a time while
    // the other fields stay at the identity.
    for (int iField : {edt1, edt4, edt5}) {
        SCOPED_TRACE(iField);
        ReplaceEditText(Item(iField), GetParam());
        Image img = Render();
        Axes axes = FindAxes(img);
        // Just the crossing is compared, since text under such a transform may land anywhere,
        // including over the ends of the axes.
        EXPECT_EQ(axes.yHorizontal, axesLevel.yHorizontal) << axes;
        EXPECT_EQ(axes.xVertical, axesLevel.xVertical) << axes;
        // Puts back this field's identity value, "1" for edt1 and edt4 and "0" for edt5, so that
        // the next pass starts from the level scene.
        ReplaceEditText(Item(iField), c_rgpszIdentity[iField - edt1]);
        EXPECT_EQ(Render(), imgLevel);
    }
}

// The values lie on both sides of what a FLOAT can hold: its largest finite value, one just past
// it, a scale close to zero, both infinities and nan.
INSTANTIATE_TEST_SUITE_P(Values, ExtremeFieldTest,
                         ::testing::Values("inf", "-inf", "nan", "1e38", "-1e38", "1e39", "1e-38", "3.4028235e38"));
