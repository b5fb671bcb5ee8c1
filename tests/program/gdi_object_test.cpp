// A paint creates and deletes its font and device context within itself, so
// the count of live GDI objects stays put however often the scene is drawn.
#include "scene_fixture.h"
#include "wine.h"

namespace {

// Windows documents GR_GDIOBJECTS as the count of the process's GDI
// objects; Wine's GetGuiResources returns 0 for it, so the counts say nothing there.
const char c_szWineCountsNothing[] = "Wine's GetGuiResources(GR_GDIOBJECTS) returns 0, not the count Windows documents";

DWORD GdiObjects()
{
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

}  // namespace

TEST_F(SceneTest, TenThousandPaintsLeaveTheGdiObjectCountUnchanged)
{
    if (RunningOnWine())
        GTEST_SKIP() << c_szWineCountsNothing;
    const char* const rgpszRotation[6] = {"0.866", "0.5", "-0.5", "0.866", "10", "0"};
    TypeEscapement("450");
    TypeXForm(rgpszRotation);
    SURFACE surface;
    ASSERT_TRUE(CreateSurface(&surface, 574, 539));
    ASSERT_TRUE(PaintScene(hDlg, &surface));
    DWORD cBefore = GdiObjects();
    EXPECT_GT(cBefore, 0u);
    for (int i = 0; i < 10000; i++)
        if (!PaintScene(hDlg, &surface)) {
            ADD_FAILURE() << "paint " << i << " failed";
            break;
        }
    EXPECT_EQ(GdiObjects(), cBefore);
    DestroySurface(&surface);
}

TEST_F(SceneTest, RepeatedWmPaintsLeaveTheGdiObjectCountUnchanged)
{
    if (RunningOnWine())
        GTEST_SKIP() << c_szWineCountsNothing;
    ShowWindow(hDlg, SW_SHOWNA);
    InvalidateRect(hDlg, NULL, TRUE);
    UpdateWindow(hDlg);
    DWORD cBefore = GdiObjects();
    for (int i = 0; i < 1000; i++) {
        InvalidateRect(hDlg, NULL, TRUE);
        UpdateWindow(hDlg);
    }
    EXPECT_EQ(GdiObjects(), cBefore);
}
