// What a paint leaves on the device context it drew into. It ends by putting
// the window origin back at (0, 0) and the world transform back to the
// identity, whatever the settings or the caller had moved, and by selecting
// the font it displaced; the extents it set stay. Drawing that follows on the
// same DC therefore lands where the page mapping's extents alone put it.
#include "scene_fixture.h"
#include "scene/Scene.h"

namespace {

struct StateCase {
    const char* pszName;
    int iScale;
    int iOrigin;
    bool fXForm;  // the transform box stays checked
    const char* rgpszXForm[6];
    int nViewportPerWindow[2];  // the chosen scale's viewport and window extents
};

void PrintTo(const StateCase& c, std::ostream* pos)
{
    *pos << c.pszName;
}

// A transform and a window origin of the caller's, there before the paint.
const XFORM c_xfCallers = {1.0f, 0.0f, 0.5f, 1.0f, 7.0f, 9.0f};
const POINT c_ptCallersOrigin = {13, 17};

const COLORREF c_rgbMark = RGB(255, 0, 0);
// Divisible by every scale's extents, so the mark lands on a whole pixel.
const POINT c_ptMark = {30, 60};

class PaintDcStateTest : public SceneTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(PaintDcStateTest, PaintRestoresTheWindowOriginWorldTransformAndFont)
{
    const StateCase& c = GetParam();
    ChooseScale(c.iScale);
    ChooseOrigin(c.iOrigin);
    if (c.fXForm)
        TypeXForm(c.rgpszXForm);
    else
        ClickXForm();

    SURFACE surface;
    ASSERT_TRUE(CreateSurface(&surface, 600, 600));
    HDC hDC = CreateCompatibleDC(NULL);
    ASSERT_NE((HDC)NULL, hDC);
    HGDIOBJ hbmOld = SelectObject(hDC, surface.hbm);
    ASSERT_NE((HGDIOBJ)NULL, hbmOld);
    ASSERT_TRUE(SetGraphicsMode(hDC, GM_ADVANCED));
    ASSERT_TRUE(SetWorldTransform(hDC, &c_xfCallers));
    ASSERT_TRUE(SetWindowOrgEx(hDC, c_ptCallersOrigin.x, c_ptCallersOrigin.y, NULL));
    HGDIOBJ hFontBefore = GetCurrentObject(hDC, OBJ_FONT);
    ASSERT_NE((HGDIOBJ)NULL, hFontBefore);

    OnWinDraw(hDlg, hDC);

    POINT pt = {-1, -1};
    EXPECT_TRUE(GetWindowOrgEx(hDC, &pt));
    EXPECT_EQ(0, pt.x);
    EXPECT_EQ(0, pt.y);
    pt = POINT{-1, -1};
    EXPECT_TRUE(GetViewportOrgEx(hDC, &pt));
    EXPECT_EQ(0, pt.x);
    EXPECT_EQ(0, pt.y);
    XFORM xf = {0, 0, 0, 0, -1, -1};
    EXPECT_TRUE(GetWorldTransform(hDC, &xf));
    EXPECT_EQ(1.0f, xf.eM11);
    EXPECT_EQ(0.0f, xf.eM12);
    EXPECT_EQ(0.0f, xf.eM21);
    EXPECT_EQ(1.0f, xf.eM22);
    EXPECT_EQ(0.0f, xf.eDx);
    EXPECT_EQ(0.0f, xf.eDy);
    EXPECT_EQ(hFontBefore, GetCurrentObject(hDC, OBJ_FONT)) << "the scene's font is still selected";

    SetPixel(hDC, c_ptMark.x, c_ptMark.y, c_rgbMark);
    SelectObject(hDC, hbmOld);
    DeleteDC(hDC);
    GdiFlush();
    Image img = ImageFromBits(surface.pBits, surface.cx, surface.cy);
    DestroySurface(&surface);
    int x = c_ptMark.x * c.nViewportPerWindow[0] / c.nViewportPerWindow[1];
    int y = c_ptMark.y * c.nViewportPerWindow[0] / c.nViewportPerWindow[1];
    int cMarks = 0;
    for (COLORREF rgb : img.rgPixels)
        cMarks += rgb == c_rgbMark;
    EXPECT_EQ(1, cMarks);
    EXPECT_EQ(c_rgbMark, img.At(x, y)) << "the mark is not at (" << x << ", " << y << ")";
}

// Each moves the window origin; the transform the paint sets is a turn, a
// scale, or one SetWorldTransform refuses, or the box is unchecked and the
// paint installs none over the caller's.
INSTANTIATE_TEST_SUITE_P(
    Settings, PaintDcStateTest,
    ::testing::Values(
        StateCase{
            "turned and moved, origin +80", 0, 1, true, {"0.866025", "0.5", "-0.5", "0.866025", "40", "-30"}, {1, 1}},
        StateCase{"doubled at 2:3, origin -80", 1, 2, true, {"2", "0", "0", "2", "0", "0"}, {3, 2}},
        StateCase{"singular at 3:2, origin +80", 2, 1, true, {"0", "0", "0", "0", "0", "0"}, {2, 3}},
        StateCase{"box unchecked, origin -80", 0, 2, false, {}, {1, 1}}));

}  // namespace
