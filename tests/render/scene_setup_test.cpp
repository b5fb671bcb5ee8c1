// The report's GDI answers come from the paint's own set-up: the device
// context the paint leaves, one set up by the shared routines, and the
// report agree, and the model built from the report's answers covers the
// cell the paint drew. A report that set up a device context of its own
// would drift from the paint as soon as one side changed.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "SceneReport.h"
#include "ScenePaint.h"
#include "UserInput.h"
#include "TextKnobs.h"
#include "scene/Options.h"
#include "scene/Scene.h"

namespace {

struct SetUpCase {
    const char* pszName;
    const char* pszEscapement;
    int iAlign, iScale, iOrigin;
    bool fBox;
    const char* rgpszXForm[CXFORMFIELDS];
};

// Settings where each part of the set-up matters: every scale, origin and
// alignment, an escapement, a transform that scales, one that turns, one
// GDI refuses, and the box unchecked.
const SetUpCase c_rgCases[] = {
    {"default", "lfEscapement", 0, 0, 0, true, {"1", "0", "0", "1", "0", "0"}},
    {"bottom-3:2-plus80-doubled", "3600", 2, 2, 1, true, {"2", "0", "0", "2", "0", "0"}},
    {"baseline-2:3-minus80-turned", "900", 1, 1, 2, true, {"0.866025", "0.5", "-0.5", "0.866025", "0", "0"}},
    {"singular", "2700", 2, 1, 2, true, {"0", "0", "0", "0", "0", "0"}},
    {"unchecked", "-900", 1, 2, 1, false, {"5", "0", "0", "5", "0", "0"}},
};

void PrintTo(const SetUpCase& c, std::ostream* pos)
{
    *pos << c.pszName;
}

struct DcState {
    int nMapMode, nGraphicsMode;
    UINT uAlign;
    SIZE sizeWindowExt, sizeViewportExt;
    POINT ptViewportOrg;
};

// What a paint leaves in the device context: its last step puts back the
// window origin and the world transform, and keeps the rest.
DcState StateOf(HDC hDC)
{
    DcState state;
    ZeroMemory(&state, sizeof(state));
    state.nMapMode = GetMapMode(hDC);
    state.nGraphicsMode = GetGraphicsMode(hDC);
    state.uAlign = GetTextAlign(hDC);
    GetWindowExtEx(hDC, &state.sizeWindowExt);
    GetViewportExtEx(hDC, &state.sizeViewportExt);
    GetViewportOrgEx(hDC, &state.ptViewportOrg);
    return state;
}

void ExpectSameState(const DcState& a, const DcState& b)
{
    EXPECT_EQ(a.nMapMode, b.nMapMode);
    EXPECT_EQ(a.nGraphicsMode, b.nGraphicsMode);
    EXPECT_EQ(a.uAlign, b.uAlign);
    EXPECT_EQ(a.sizeWindowExt.cx, b.sizeWindowExt.cx);
    EXPECT_EQ(a.sizeWindowExt.cy, b.sizeWindowExt.cy);
    EXPECT_EQ(a.sizeViewportExt.cx, b.sizeViewportExt.cx);
    EXPECT_EQ(a.sizeViewportExt.cy, b.sizeViewportExt.cy);
    EXPECT_EQ(a.ptViewportOrg.x, b.ptViewportOrg.x);
    EXPECT_EQ(a.ptViewportOrg.y, b.ptViewportOrg.y);
}

class SceneSetUpTest : public ::testing::TestWithParam<SetUpCase> {
protected:
    HWND hDlg = NULL;
    SURFACE surface;

    void SetUp() override
    {
        hDlg = CreateSceneDialog();
        ASSERT_NE(hDlg, (HWND)NULL);
        ASSERT_TRUE(CreateSurface(&surface, 1000, 1000));
        const SetUpCase& c = GetParam();
        ReplaceComboText(GetDlgItem(hDlg, cmb1), c.pszEscapement);
        ChooseComboItem(GetDlgItem(hDlg, cmb2), c.iAlign);
        ChooseComboItem(GetDlgItem(hDlg, cmb3), c.iScale);
        ChooseComboItem(GetDlgItem(hDlg, cmb4), c.iOrigin);
        for (int i = 0; i < CXFORMFIELDS; i++)
            ReplaceEditText(GetDlgItem(hDlg, edt1 + i), c.rgpszXForm[i]);
        if ((IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED) != c.fBox)
            ClickButton(GetDlgItem(hDlg, chx1));
    }
    void TearDown() override
    {
        DestroySurface(&surface);
        if (hDlg != NULL)
            DestroyWindow(hDlg);
    }
};

TEST_P(SceneSetUpTest, TheReportAnswersFromThePaintsOwnSetUp)
{
    // The paint on a device context of the test's own.
    HDC hdcPaint = CreateCompatibleDC(NULL);
    ASSERT_NE(hdcPaint, (HDC)NULL);
    HGDIOBJ hbmOld = SelectObject(hdcPaint, surface.hbm);
    OnWinDraw(hDlg, hdcPaint);
    DcState statePainted = StateOf(hdcPaint);
    SelectObject(hdcPaint, hbmOld);
    DeleteDC(hdcPaint);

    // The shared set-up on a fresh one, asked as the report asks.
    HDC hDC = CreateCompatibleDC(NULL);
    ASSERT_NE(hDC, (HDC)NULL);
    SetUpScenePage(hDlg, hDC);
    LOGFONTA lf;
    BOOL fWorldTransform = SetUpSceneText(hDlg, hDC, &lf);
    DcState stateSetUp = StateOf(hDC);
    HFONT hFont = CreateFontIndirectA(&lf);
    ASSERT_NE(hFont, (HFONT)NULL);
    HGDIOBJ hFontOld = SelectObject(hDC, hFont);
    TEXTMETRICA tm;
    ZeroMemory(&tm, sizeof(tm));
    GetTextMetricsA(hDC, &tm);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(hDC, g_szText, lstrlenA(g_szText), &size);
    char szFace[LF_FACESIZE] = "";
    GetTextFaceA(hDC, LF_FACESIZE, szFace);
    SelectObject(hDC, hFontOld);
    DeleteObject(hFont);
    DeleteDC(hDC);
    ExpectSameState(statePainted, stateSetUp);

    ASSERT_TRUE(PaintScene(hDlg, &surface));
    SceneReport report;
    BuildSceneReport(hDlg, &surface, &report);
    const ReportGdi& gdi = report.gdi;
    if (GetParam().fBox)
        EXPECT_EQ(gdi.fWorldTransform, std::optional<bool>(fWorldTransform != FALSE));
    else
        EXPECT_FALSE(gdi.fWorldTransform.has_value());
    ASSERT_TRUE(gdi.metrics.has_value());
    EXPECT_EQ(gdi.metrics->nHeight, tm.tmHeight);
    EXPECT_EQ(gdi.metrics->nAscent, tm.tmAscent);
    EXPECT_EQ(gdi.metrics->nDescent, tm.tmDescent);
    EXPECT_EQ(gdi.metrics->nAveCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(gdi.metrics->nMaxCharWidth, tm.tmMaxCharWidth);
    ASSERT_TRUE(gdi.extent.has_value());
    EXPECT_EQ((*gdi.extent)[0], size.cx);
    EXPECT_EQ((*gdi.extent)[1], size.cy);
    EXPECT_EQ(gdi.strFace, std::optional<std::string>(szFace));

    // The model from those answers is where the paint drew the cell.
    const PixelBox &boxModel = report.model.box, &boxPainted = report.pixels.cell;
    ASSERT_FALSE(boxModel.fEmpty);
    ASSERT_FALSE(boxPainted.fEmpty);
    EXPECT_NEAR(boxModel.left, boxPainted.left, 1);
    EXPECT_NEAR(boxModel.top, boxPainted.top, 1);
    EXPECT_NEAR(boxModel.right, boxPainted.right, 1);
    EXPECT_NEAR(boxModel.bottom, boxPainted.bottom, 1);
    EXPECT_GE(report.pixels.rCellInside, 0.98);
}

INSTANTIATE_TEST_SUITE_P(Settings, SceneSetUpTest, ::testing::ValuesIn(c_rgCases),
                         [](const ::testing::TestParamInfo<SetUpCase>& info) {
                             std::string str = info.param.pszName;
                             for (char& ch : str)
                                 if (!isalnum((unsigned char)ch))
                                     ch = '_';
                             return str;
                         });

// The text scene reads the escapement box's text as the dialog's
// GetDlgItemInt does, so that the same text turns both the same way.
TEST(TextSceneEscapement, ReadsTheBoxsTextAsTheDialogDoes)
{
    HWND hDlg = CreateSceneDialog();
    ASSERT_NE(hDlg, (HWND)NULL);
    for (const char* psz :
         {"lfEscapement", "900", "-900", " 450", "450 ", "+450", "-0", "--5", "9x", "", "-", "2147483647", "2147483648",
          "-2147483648", "-2147483649", "00000000000000000001", "99999999999999999999"}) {
        ReplaceComboText(GetDlgItem(hDlg, cmb1), psz);
        EXPECT_EQ(EscapementOfText(psz), (int)GetDlgItemInt(hDlg, cmb1, NULL, TRUE)) << "'" << psz << "'";
    }
    DestroyWindow(hDlg);
}

}  // namespace
