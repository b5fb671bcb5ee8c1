// USER over the headless display, through the Win32 API: the screen's size
// is the display's, and the desktop's moves of a window reach its
// rectangles and its procedure.
#include <windows.h>

#include <layer/display.h>
#include <layer/user_display.h>
#include <null_display.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

class OnNullDisplay : public ::testing::Test {
protected:
    void SetUp() override { LayerUseDisplay("null"); }
    void TearDown() override
    {
        LayerDisplayClose();
        LayerUseDisplay(nullptr);
    }
};

TEST_F(OnNullDisplay, TheScreenMetricsAreTheDisplaysSize)
{
    struct {
        int cx, cy;
    } cases[] = {{LAYER_NULL_SCREEN_CX, LAYER_NULL_SCREEN_CY}, {800, 600}, {2560, 1440}, {1024, 768}};
    for (auto c : cases) {
        LayerNullSetScreenSize(c.cx, c.cy);
        EXPECT_EQ(c.cx, GetSystemMetrics(SM_CXSCREEN)) << c.cx << "x" << c.cy;
        EXPECT_EQ(c.cy, GetSystemMetrics(SM_CYSCREEN)) << c.cx << "x" << c.cy;
        SIZE size = {};
        ASSERT_NE(nullptr, LayerDisplayCurrent()) << "asking opened the display";
        LayerDisplayCurrent()->getScreenSize(&size);
        EXPECT_EQ(size.cx, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(size.cy, GetSystemMetrics(SM_CYSCREEN));
    }
}

// Without a display to measure, a common desktop's size.
TEST(WithoutDisplay, TheScreenMetricsAreACommonDesktops)
{
    LayerUseDisplay(nullptr);
    EXPECT_EQ(1920, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(1080, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(nullptr, LayerDisplayCurrent());
}

}  // namespace
