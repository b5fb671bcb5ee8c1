// The paint's limit must produce exactly the pixels the paint does, whatever
// the surface held before, or its time would be the time of other work.
#include <gtest/gtest.h>
#include <string.h>

#include <ostream>

#include "PaintLimit.h"
#include "ScenePaint.h"
#include "UserInput.h"
#include "scene/Options.h"

namespace {

struct LimitCase {
    const char* pszName;
    const char* pszEscapement;  // NULL: as the dialog opens
    int iScale, iOrigin;        // -1: as the dialog opens
    int cx, cy;                 // 0: the client area
};

void PrintTo(const LimitCase& c, std::ostream* pos)
{
    *pos << c.pszName;
}

class PaintLimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(PaintLimitTest, LeavesThePaintsPixelsByteForByte)
{
    const LimitCase& c = GetParam();
    HWND hDlg = CreateSceneDialog();
    ASSERT_NE(hDlg, (HWND)NULL);
    if (c.pszEscapement != NULL)
        ReplaceComboText(GetDlgItem(hDlg, cmb1), c.pszEscapement);
    if (c.iScale >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb3), c.iScale);
    if (c.iOrigin >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb4), c.iOrigin);
    RECT rc;
    GetClientRect(hDlg, &rc);
    const int cx = c.cx ? c.cx : int(rc.right), cy = c.cy ? c.cy : int(rc.bottom);
    SURFACE limited, painted;
    ASSERT_TRUE(CreateSurface(&limited, cx, cy));
    ASSERT_TRUE(CreateSurface(&painted, cx, cy));
    const char* pszWhyNot = "";
    PAINTLIMIT* pLimit = CreatePaintLimit(hDlg, &limited, &pszWhyNot);
    ASSERT_NE(pLimit, nullptr) << pszWhyNot;
    const size_t cb = size_t(cx) * cy * sizeof(DWORD);
    // Bytes no paint stores, the unused byte included.
    memset(limited.pBits, 0xA5, cb);
    EXPECT_TRUE(RunPaintLimit(pLimit));
    ASSERT_TRUE(PaintScene(hDlg, &painted));
    size_t cDiffer = 0;
    for (size_t i = 0; i < size_t(cx) * cy; i++)
        cDiffer += limited.pBits[i] != painted.pBits[i];
    EXPECT_EQ(cDiffer, 0u);
    // Run again over its own pixels: still the same.
    EXPECT_TRUE(RunPaintLimit(pLimit));
    EXPECT_EQ(memcmp(limited.pBits, painted.pBits, cb), 0);
    DestroyPaintLimit(pLimit);
    DestroySurface(&limited);
    DestroySurface(&painted);
    DestroyWindow(hDlg);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PaintLimitTest,
                         testing::Values(LimitCase{"default_scene", NULL, -1, -1, 0, 0},
                                         LimitCase{"larger_surface", NULL, -1, -1, 700, 650},
                                         LimitCase{"scale_2_3_origin_offset", NULL, 1, 2, 0, 0},
                                         LimitCase{"escapement_450", "450", -1, -1, 0, 0},
                                         LimitCase{"escapement_900_odd_width", "900", -1, -1, 333, 517}),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.pszName; });

}  // namespace
