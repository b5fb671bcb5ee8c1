// quorvina5-render: draws the Quorvina5 dialog's scene for one set of
// settings into a BMP file and reports its geometry, times its paint, sweeps
// the whole setting space or compares two sweeps.
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "OutputFile.h"
#include "PaintLimit.h"
#include "RenderArgs.h"
#include "ApplySettings.h"
#include "Compare.h"
#include "Sweep.h"
#include "SceneReport.h"
#include "ScenePaint.h"
#include "TextScene.h"

#include <commctrl.h>

#include "util/FileUtil.h"

const char c_szRenderProgram[] = "quorvina5-render";

// Nearest rank of sorted samples.
static double Percentile(const std::vector<double>& rgSorted, int nPercent)
{
    size_t iRank = (rgSorted.size() * nPercent + 99) / 100;
    return rgSorted[iRank == 0 ? 0 : iRank - 1];
}

// The first line of what --bench prints, from the sorted times of its paints.
static std::string FormatBench(const std::vector<double>& rgusSorted, int cx, int cy)
{
    char sz[160];
    snprintf(sz, sizeof(sz), "%d paints of %dx%d: median %.1f us, p10 %.1f us, p90 %.1f us\n", (int)rgusSorted.size(),
             cx, cy, Percentile(rgusSorted, 50), Percentile(rgusSorted, 10), Percentile(rgusSorted, 90));
    return sz;
}

// Paints and limit runs alternate (the limit first, so the surface ends with a
// paint), so both see the same machine.
static BOOL Bench(HWND hDlg, const SURFACE* pSurface, const TextScene* pScene, int cPaints, std::string* pstrOut)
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
        if (!(pScene != nullptr ? PaintTextScene(*pScene, pSurface, nullptr) : PaintScene(hDlg, pSurface))) {
            DestroyPaintLimit(pLimit);
            return FALSE;
        }
        auto tEnd = std::chrono::steady_clock::now();
        rgus.push_back(std::chrono::duration<double, std::micro>(tEnd - tStart).count());
    }
    DestroyPaintLimit(pLimit);
    std::sort(rgus.begin(), rgus.end());
    *pstrOut = FormatBench(rgus, pSurface->cx, pSurface->cy);
    char sz[160];
    if (pLimit == NULL) {
        snprintf(sz, sizeof(sz), "limit: none (%s)\n", pszWhyNot);
        *pstrOut += sz;
        return TRUE;
    }
    std::sort(rgusLimit.begin(), rgusLimit.end());
    double usLimit = Percentile(rgusLimit, 50);
    snprintf(sz, sizeof(sz), "limit median %.1f us; paint/limit %.2f\n", usLimit, Percentile(rgus, 50) / usLimit);
    *pstrOut += sz;
    return TRUE;
}

static int Render(const RenderArgs& args)
{
    InitCommonControls();
    HWND hDlg = CreateSceneDialog();
    if (hDlg == NULL) {
        fprintf(stderr, "%s: cannot create the dialog\n", c_szRenderProgram);
        return 1;
    }
    // A knob is the instrument's own scene's; the dialog then only gives
    // the client area's size.
    bool fTextScene = args.fKnobs || args.fTextScene;
    TextScene scene = TextSceneOfArgs(args);
    if (!fTextScene)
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
    std::string strStdout;
    if (!CreateSurface(&surface, cx, cy)) {
        fprintf(stderr, "%s: cannot create a %dx%d bitmap\n", c_szRenderProgram, cx, cy);
        nResult = 1;
    } else {
        TextSceneAnswers answers;
        BOOL fPainted = args.cBench > 0 ? Bench(hDlg, &surface, fTextScene ? &scene : nullptr, args.cBench, &strStdout)
                        : fTextScene    ? PaintTextScene(scene, &surface, &answers)
                                        : PaintScene(hDlg, &surface);
        if (!fPainted) {
            fprintf(stderr, "%s: cannot paint into the bitmap\n", c_szRenderProgram);
            nResult = 1;
        } else {
            if (!args.strReport.empty()) {
                SceneReport report;
                if (fTextScene) {
                    // A bench's last paint asked nothing.
                    if (args.cBench > 0)
                        PaintTextScene(scene, &surface, &answers);
                    BuildTextSceneReport(scene, args.fKnobs, &surface, answers, &report);
                } else {
                    BuildSceneReport(hDlg, &surface, &report);
                }
                std::string strJson = ReportLine(report) + "\n";
                if (args.strReport == "-") {
                    strStdout += strJson;
                } else if (!WriteOutputFile(args.strReport, strJson)) {
                    fprintf(stderr, "%s: cannot write '%s'\n", c_szRenderProgram,
                            EscapeForLine(args.strReport).c_str());
                    nResult = 1;
                }
            }
            // A link, even one to no file yet, is followed to the file it names.
            if (nResult == 0 && !args.strOutput.empty() &&
                !SaveBitmapToFile(FollowLinks(args.strOutput).c_str(), surface.hbm)) {
                fprintf(stderr, "%s: cannot write '%s'\n", c_szRenderProgram, EscapeForLine(args.strOutput).c_str());
                nResult = 1;
            }
        }
        DestroySurface(&surface);
    }
    DestroyWindow(hDlg);
    // What was measured is printed even when a file could not be written.
    if (!strStdout.empty() && !WriteStandardOutput(strStdout)) {
        fprintf(stderr, "%s: cannot write to standard output\n", c_szRenderProgram);
        nResult = 1;
    }
    return nResult;
}

int main(int argc, char** argv)
{
    RenderArgs args;
    std::string strError = ParseRenderArgs(argc, argv, &args);
    if (args.fHelp) {
        if (!WriteStandardOutput(RenderUsage())) {
            fprintf(stderr, "%s: cannot write to standard output\n", c_szRenderProgram);
            return 1;
        }
        return 0;
    }
    if (!strError.empty()) {
        fprintf(stderr, "%s: %s (see --help)\n", c_szRenderProgram, strError.c_str());
        return 2;
    }
    if (args.fCompare)
        return RunCompare(args);
    if (!args.strSweep.empty())
        return RunSweep(args);
    return Render(args);
}
