// quorvina5-render: draws the Quorvina5 dialog's scene for one set of
// settings into a BMP file, or times its paint.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "PaintLimit.h"
#include "RenderArgs.h"
#include "ScenePaint.h"
#include "UserInput.h"

#include <commctrl.h>

#include "scene/Options.h"
#include "util/FileUtil.h"

static const char c_szProgram[] = "quorvina5-render";

static void ApplySettings(HWND hDlg, const RenderArgs& args)
{
    if (args.fEscapement)
        ReplaceComboText(GetDlgItem(hDlg, cmb1), args.strEscapement.c_str());
    if (args.iAlign >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb2), args.iAlign);
    if (args.iScale >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb3), args.iScale);
    if (args.iOrigin >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb4), args.iOrigin);
    if (args.fXForm)
        for (int i = 0; i < CXFORMFIELDS; i++)
            ReplaceEditText(GetDlgItem(hDlg, edt1 + i), args.rgstrXForm[i].c_str());
    if (args.fNoXForm && IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED)
        ClickButton(GetDlgItem(hDlg, chx1));
}

// Nearest rank of sorted samples.
static double Percentile(const std::vector<double>& rgSorted, int nPercent)
{
    size_t iRank = (rgSorted.size() * nPercent + 99) / 100;
    return rgSorted[iRank == 0 ? 0 : iRank - 1];
}

// Paints and limit runs alternate (the limit first, so the surface ends with a
// paint), so both see the same machine.
static BOOL Bench(HWND hDlg, const SURFACE* pSurface, int cPaints)
{
    const char* pszWhyNot = NULL;
    PAINTLIMIT* pLimit = CreatePaintLimit(hDlg, pSurface, &pszWhyNot);
    std::vector<double> rgus, rgusLimit;
    rgus.reserve(cPaints);
    rgusLimit.reserve(cPaints);
    for (int i = 0; i < cPaints; i++) {
        if (pLimit != NULL) {
            auto tLimit = std::chrono::steady_clock::now();
            RunPaintLimit(pLimit);
            auto tLimitEnd = std::chrono::steady_clock::now();
            rgusLimit.push_back(std::chrono::duration<double, std::micro>(tLimitEnd - tLimit).count());
        }
        auto tStart = std::chrono::steady_clock::now();
        if (!PaintScene(hDlg, pSurface)) {
            DestroyPaintLimit(pLimit);
            return FALSE;
        }
        auto tEnd = std::chrono::steady_clock::now();
        rgus.push_back(std::chrono::duration<double, std::micro>(tEnd - tStart).count());
    }
    DestroyPaintLimit(pLimit);
    std::sort(rgus.begin(), rgus.end());
    printf("%d paints of %dx%d: median %.1f us, p10 %.1f us, p90 %.1f us\n", cPaints, pSurface->cx, pSurface->cy,
           Percentile(rgus, 50), Percentile(rgus, 10), Percentile(rgus, 90));
    if (pLimit == NULL) {
        printf("limit: none (%s)\n", pszWhyNot);
        return TRUE;
    }
    std::sort(rgusLimit.begin(), rgusLimit.end());
    double usLimit = Percentile(rgusLimit, 50);
    printf("limit median %.1f us; paint/limit %.2f\n", usLimit, Percentile(rgus, 50) / usLimit);
    return TRUE;
}

static int Render(const RenderArgs& args)
{
    InitCommonControls();
    HWND hDlg = CreateSceneDialog();
    if (hDlg == NULL) {
        fprintf(stderr, "%s: cannot create the dialog\n", c_szProgram);
        return 1;
    }
    ApplySettings(hDlg, args);

    int cx = args.cx, cy = args.cy;
    if (cx == 0) {
        RECT rc;
        GetClientRect(hDlg, &rc);
        cx = rc.right;
        cy = rc.bottom;
    }
    int nResult = 0;
    SURFACE surface;
    if (!CreateSurface(&surface, cx, cy)) {
        fprintf(stderr, "%s: cannot create a %dx%d bitmap\n", c_szProgram, cx, cy);
        nResult = 1;
    } else {
        BOOL fPainted = args.cBench > 0 ? Bench(hDlg, &surface, args.cBench) : PaintScene(hDlg, &surface);
        if (!fPainted) {
            fprintf(stderr, "%s: cannot paint into the bitmap\n", c_szProgram);
            nResult = 1;
        } else if (!args.strOutput.empty() && !SaveBitmapToFile(args.strOutput.c_str(), surface.hbm)) {
            fprintf(stderr, "%s: cannot write '%s'\n", c_szProgram, args.strOutput.c_str());
            nResult = 1;
        }
        DestroySurface(&surface);
    }
    DestroyWindow(hDlg);
    return nResult;
}

int main(int argc, char** argv)
{
    RenderArgs args;
    std::string strError = ParseRenderArgs(argc, argv, &args);
    if (args.fHelp) {
        fputs(RenderUsage(), stdout);
        return 0;
    }
    if (!strError.empty()) {
        fprintf(stderr, "%s: %s (see --help)\n", c_szProgram, strError.c_str());
        return 2;
    }
    return Render(args);
}
