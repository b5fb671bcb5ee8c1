// A paint creates and deletes its font and device context within itself, so
// the count of live GDI objects stays put however often the scene is drawn.
#include "scene_fixture.h"

namespace {

DWORD GdiObjects()
{
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

}  // namespace

TEST_F(SceneTest, TenThousandPaintsLeaveTheGdiObjectCountUnchanged)
{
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
