// The scene through the dialog's own WM_PAINT: what BeginPaint and OnPaint
// drew into the dialog, read back from its window DC. PrintWindow would
// send WM_PRINT, and draw the scene only for a program that answers
// WM_PRINTCLIENT, which this one does not.
#include <algorithm>

#include "scene_fixture.h"

namespace {

// The rows above the controls, which the window DC holds as well.
const int c_cySceneRows = 460;

class PaintPathTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ShowWindow(hDlg, SW_SHOWNA);
    }

    Image PaintAndPrint()
    {
        InvalidateRect(hDlg, NULL, TRUE);
        UpdateWindow(hDlg);
        EXPECT_FALSE(GetUpdateRect(hDlg, NULL, FALSE)) << "the paint validated the client area";
        SIZE size = ClientSize();
        SURFACE surface;
        if (!CreateSurface(&surface, size.cx, size.cy)) {
            ADD_FAILURE() << "no surface";
            return Image();
        }
        HDC hDC = CreateCompatibleDC(NULL);
        HGDIOBJ hbmOld = SelectObject(hDC, surface.hbm);
        HDC hdcWindow = GetDC(hDlg);
        EXPECT_TRUE(BitBlt(hDC, 0, 0, size.cx, size.cy, hdcWindow, 0, 0, SRCCOPY));
        ReleaseDC(hDlg, hdcWindow);
        SelectObject(hDC, hbmOld);
        DeleteDC(hDC);
        Image img = ImageFromBits(surface.pBits, size.cx, size.cy);
        DestroySurface(&surface);
        return img;
    }
};

Image TopRows(const Image& img, int cy)
{
    Image top;
    top.cx = img.cx;
    top.cy = std::min(cy, img.cy);
    top.rgPixels.assign(img.rgPixels.begin(), img.rgPixels.begin() + (size_t)top.cx * top.cy);
    return top;
}

// The same drawing on another device context, whatever its row order, gives
// the same pixels.
void ExpectSameImage(const Image& img, const Image& imgExpected)
{
    Box box;
    EXPECT_EQ(CountDifferences(img, imgExpected, 0, &box), 0) << "differences within " << box;
}

}  // namespace

TEST_F(PaintPathTest, WmPaintDrawsWhatTheRendererDraws)
{
    Image img = TopRows(PaintAndPrint(), c_cySceneRows);
    ASSERT_EQ(img.cy, c_cySceneRows);
    Axes axes = FindAxes(img);
    EXPECT_EQ(axes.yHorizontal, 250) << axes;
    EXPECT_EQ(axes.xVertical, 250) << axes;
    Box cell = YellowBox(img);
    EXPECT_EQ(cell.left, 250) << cell;
    EXPECT_EQ(cell.top, 250) << cell;
    EXPECT_NEAR(cell.Height(), 56, 1) << cell;
    ExpectSameImage(img, TopRows(Render(), c_cySceneRows));
}

TEST_F(PaintPathTest, ChoosingAScaleRepaintsTheScene)
{
    PaintAndPrint();
    ChooseScale(1);
    EXPECT_TRUE(GetUpdateRect(hDlg, NULL, FALSE));
    Image img = TopRows(PaintAndPrint(), c_cySceneRows);
    Axes axes = FindAxes(img);
    EXPECT_EQ(axes.yHorizontal, 375) << axes;
    EXPECT_EQ(axes.xVertical, 375) << axes;
    ExpectSameImage(img, TopRows(Render(), c_cySceneRows));
}
