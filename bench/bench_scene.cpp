// One paint of the dialog's 574 x 539 client area, erase and scene, through
// the renderer's paint path, for the scenes that stress the text path most.
#include <benchmark/benchmark.h>

#include "PaintLimit.h"
#include "ScenePaint.h"
#include "UserInput.h"
#include "scene/Options.h"

namespace {

struct BenchScene {
    const char* pszEscapement;             // NULL: as the dialog opens
    int iScale;                            // -1: as the dialog opens
    const char* rgpszXForm[CXFORMFIELDS];  // NULL first entry: identity fields
};

void BM_PaintScene(benchmark::State& state, BenchScene scene)
{
    HWND hDlg = CreateSceneDialog();
    if (hDlg == NULL) {
        state.SkipWithError("no dialog");
        return;
    }
    if (scene.pszEscapement != NULL)
        ReplaceComboText(GetDlgItem(hDlg, cmb1), scene.pszEscapement);
    if (scene.iScale >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb3), scene.iScale);
    if (scene.rgpszXForm[0] != NULL)
        for (int i = 0; i < CXFORMFIELDS; i++)
            ReplaceEditText(GetDlgItem(hDlg, edt1 + i), scene.rgpszXForm[i]);
    SURFACE surface;
    if (!CreateSurface(&surface, 574, 539)) {
        DestroyWindow(hDlg);
        state.SkipWithError("no surface");
        return;
    }
    for (auto _ : state) {
        PaintScene(hDlg, &surface);
        benchmark::DoNotOptimize(surface.pBits[0]);
    }
    DestroySurface(&surface);
    DestroyWindow(hDlg);
}

// The least work that puts the default scene's pixels on the same surface:
// each pixel stored once, the text's coverage blended once (PaintLimit.h).
void BM_PaintLimit(benchmark::State& state)
{
    HWND hDlg = CreateSceneDialog();
    SURFACE surface;
    if (hDlg == NULL || !CreateSurface(&surface, 574, 539)) {
        if (hDlg != NULL)
            DestroyWindow(hDlg);
        state.SkipWithError("no dialog or surface");
        return;
    }
    const char* pszWhyNot = NULL;
    PAINTLIMIT* pLimit = CreatePaintLimit(hDlg, &surface, &pszWhyNot);
    if (pLimit == NULL)
        state.SkipWithError(pszWhyNot);
    else
        for (auto _ : state) {
            RunPaintLimit(pLimit);
            benchmark::DoNotOptimize(surface.pBits[0]);
        }
    DestroyPaintLimit(pLimit);
    DestroySurface(&surface);
    DestroyWindow(hDlg);
}

}  // namespace

BENCHMARK(BM_PaintLimit)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintScene, default_scene, BenchScene{NULL, -1, {NULL}})->Unit(benchmark::kMicrosecond);
// Escapement 450 under a 30-degree world rotation.
BENCHMARK_CAPTURE(BM_PaintScene, rotated, BenchScene{"450", -1, {"0.8660254", "0.5", "-0.5", "0.8660254", "0", "0"}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintScene, scale_2_3, BenchScene{NULL, 1, {NULL}})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintScene, scale_1e6, BenchScene{NULL, -1, {"1e6", "0", "0", "1e6", "0", "0"}})
    ->Unit(benchmark::kMicrosecond);
