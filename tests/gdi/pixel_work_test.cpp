// The least pixel work of a paint (the layer's extension for measuring how
// near a paint comes to the machine's limit): replaying what a paint noted
// leaves every pixel the paint left, and work it cannot express is reported.
#include <windows.h>

#include <layer/gdi_limit.h>

#include <gtest/gtest.h>

#include <vector>

#include "text_canvas.h"

namespace {

// The scene's drawing: an erase, two axes, opaque text over them.
void PaintLikeTheScene(TextCanvas& canvas, LONG lEscapement)
{
    HBRUSH hbr = CreateSolidBrush(RGB(240, 240, 240));
    HGDIOBJ hbrOld = SelectObject(canvas.hdc, hbr);
    PatBlt(canvas.hdc, 0, 0, canvas.cx, canvas.cy, PATCOPY);
    SelectObject(canvas.hdc, hbrOld);
    DeleteObject(hbr);
    MoveToEx(canvas.hdc, 20, 120, NULL);
    LineTo(canvas.hdc, 380, 130);
    MoveToEx(canvas.hdc, 200, 10, NULL);
    LineTo(canvas.hdc, 200, 290);
    canvas.Draw(60, 110, "ABCabc,", -50, lEscapement);
}

std::vector<DWORD> Pixels(const TextCanvas& canvas)
{
    GdiFlush();
    return std::vector<DWORD>(canvas.bits, canvas.bits + canvas.cx * canvas.cy);
}

struct ReplayCase {
    bool fBottomUp;
    LONG lEscapement;
};

class PixelWorkReplay : public testing::TestWithParam<ReplayCase> {};

TEST_P(PixelWorkReplay, LeavesThePixelsThePaintLeft)
{
    TextCanvas canvas(400, 300, GetParam().fBottomUp);
    // A paint first, so the glyph masks are cached as in a program's repaint.
    PaintLikeTheScene(canvas, GetParam().lEscapement);
    LAYER_PIXEL_WORK* pWork = LayerPixelWorkBegin(canvas.hbm);
    ASSERT_NE(pWork, nullptr);
    PaintLikeTheScene(canvas, GetParam().lEscapement);
    EXPECT_TRUE(LayerPixelWorkEnd(pWork));
    const std::vector<DWORD> rgPainted = Pixels(canvas);

    PatBlt(canvas.hdc, 0, 0, canvas.cx, canvas.cy, BLACKNESS);
    ASSERT_TRUE(LayerPixelWorkReplay(pWork));
    EXPECT_TRUE(Pixels(canvas) == rgPainted);
    LayerPixelWorkFree(pWork);
}

INSTANTIATE_TEST_SUITE_P(Rows, PixelWorkReplay,
                         testing::Values(ReplayCase{false, 0}, ReplayCase{true, 0}, ReplayCase{false, 900},
                                         ReplayCase{true, -900}));

// Drawing the work cannot express makes it incomplete, so a limit built on
// it would be less than the paint.
TEST(PixelWork, ReportsWorkItCannotExpress)
{
    TextCanvas canvas(200, 100);
    LAYER_PIXEL_WORK* pWork = LayerPixelWorkBegin(canvas.hbm);
    ASSERT_NE(pWork, nullptr);
    SetROP2(canvas.hdc, R2_XORPEN);
    MoveToEx(canvas.hdc, 0, 50, NULL);
    LineTo(canvas.hdc, 200, 50);
    EXPECT_FALSE(LayerPixelWorkEnd(pWork));
    LayerPixelWorkFree(pWork);

    // Pixels copied from another bitmap.
    TextCanvas source(20, 20);
    pWork = LayerPixelWorkBegin(canvas.hbm);
    ASSERT_NE(pWork, nullptr);
    BitBlt(canvas.hdc, 5, 5, 10, 10, source.hdc, 0, 0, SRCCOPY);
    EXPECT_FALSE(LayerPixelWorkEnd(pWork));
    LayerPixelWorkFree(pWork);

    // Text rotated off the axes: its box is no rectangle of pixels.
    pWork = LayerPixelWorkBegin(canvas.hbm);
    ASSERT_NE(pWork, nullptr);
    canvas.Draw(100, 50, "Ab", -20, 450);
    EXPECT_FALSE(LayerPixelWorkEnd(pWork));
    LayerPixelWorkFree(pWork);
}

TEST(PixelWork, NotesOneBitmapAtATime)
{
    TextCanvas first(50, 50), second(50, 50);
    LAYER_PIXEL_WORK* pWork = LayerPixelWorkBegin(first.hbm);
    ASSERT_NE(pWork, nullptr);
    EXPECT_EQ(LayerPixelWorkBegin(second.hbm), nullptr);
    // Drawing elsewhere is not noted.
    MoveToEx(second.hdc, 0, 0, NULL);
    SetROP2(second.hdc, R2_XORPEN);
    LineTo(second.hdc, 50, 50);
    EXPECT_TRUE(LayerPixelWorkEnd(pWork));
    LayerPixelWorkFree(pWork);
    EXPECT_EQ(LayerPixelWorkBegin(NULL), nullptr);
}

TEST(PixelWork, ReplayNeedsItsBitmap)
{
    LAYER_PIXEL_WORK* pWork;
    {
        TextCanvas canvas(50, 50);
        pWork = LayerPixelWorkBegin(canvas.hbm);
        ASSERT_NE(pWork, nullptr);
        PatBlt(canvas.hdc, 0, 0, 10, 10, BLACKNESS);
        LayerPixelWorkEnd(pWork);
    }
    EXPECT_FALSE(LayerPixelWorkReplay(pWork));
    LayerPixelWorkFree(pWork);
}

}  // namespace
