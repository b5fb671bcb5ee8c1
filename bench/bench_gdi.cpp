// The GDI core's share of a scene paint on the dialog's 574 x 539 client area:
// the paint DC, the erase fill, the mapping calls and the four axis lines.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <layer/gdi_surface.h>

#include "dib_canvas.h"

namespace {

const int c_cx = 574, c_cy = 539;

struct GdiSurface {
    HBITMAP hbm = nullptr;
    GdiSurface()
    {
        DWORD* pBits;
        hbm = CreateDib32(c_cx, c_cy, &pBits);
    }
    ~GdiSurface() { DeleteObject(hbm); }
};

void BM_GdiPaintDc(benchmark::State& state)
{
    GdiSurface s;
    RECT rc = {0, 0, c_cx, c_cy};
    for (auto _ : state) {
        HDC hdc = LayerCreateSurfaceDC(s.hbm, 0, 0, &rc);
        benchmark::DoNotOptimize(hdc);
        DeleteDC(hdc);
    }
}

void BM_GdiEraseFill(benchmark::State& state)
{
    GdiSurface s;
    HDC hdc = LayerCreateSurfaceDC(s.hbm, 0, 0, NULL);
    HBRUSH hbr = CreateSolidBrush(RGB(240, 240, 240));
    HGDIOBJ old = SelectObject(hdc, hbr);
    for (auto _ : state)
        PatBlt(hdc, 0, 0, c_cx, c_cy, PATCOPY);
    SelectObject(hdc, old);
    DeleteObject(hbr);
    DeleteDC(hdc);
}

// The scene's mapping and axes for a scale choice (window : viewport extents)
// and window origin, drawn on a fresh paint DC each time.
void BM_GdiSceneAxes(benchmark::State& state)
{
    const int nWnd = int(state.range(0)), nVp = int(state.range(1)), nOrg = -250;
    GdiSurface s;
    RECT rc = {0, 0, c_cx, c_cy};
    for (auto _ : state) {
        HDC hdc = LayerCreateSurfaceDC(s.hbm, 0, 0, &rc);
        SetMapMode(hdc, MM_ANISOTROPIC);
        SetWindowExtEx(hdc, nWnd, nWnd, NULL);
        SetViewportExtEx(hdc, nVp, nVp, NULL);
        SetWindowOrgEx(hdc, nOrg, nOrg, NULL);
        SetViewportOrgEx(hdc, 0, 0, NULL);
        MoveToEx(hdc, -300, 0, NULL);
        LineTo(hdc, 300, 0);
        MoveToEx(hdc, 0, -300, NULL);
        LineTo(hdc, 0, 300);
        SetGraphicsMode(hdc, GM_ADVANCED);
        XFORM xf = {0.8660254f, 0.5f, -0.5f, 0.8660254f, 0, 0};
        SetWorldTransform(hdc, &xf);
        SetWindowOrgEx(hdc, 0, 0, NULL);
        ModifyWorldTransform(hdc, NULL, MWT_IDENTITY);
        DeleteDC(hdc);
    }
}

// Lines whose endpoints lie far outside the surface: the cost must follow the
// pixels drawn, not the length.
void BM_GdiFarOffLine(benchmark::State& state)
{
    GdiSurface s;
    HDC hdc = LayerCreateSurfaceDC(s.hbm, 0, 0, NULL);
    SetGraphicsMode(hdc, GM_ADVANCED);
    XFORM xf = {1e30f, 3e29f, -3e29f, 1e30f, 0, 200};
    SetWorldTransform(hdc, &xf);
    for (auto _ : state) {
        MoveToEx(hdc, -1, 0, NULL);
        LineTo(hdc, 1, 0);
    }
    DeleteDC(hdc);
}

}  // namespace

BENCHMARK(BM_GdiPaintDc);
BENCHMARK(BM_GdiEraseFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GdiSceneAxes)->Args({100, 100})->Args({200, 300})->Args({300, 200})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GdiFarOffLine);
