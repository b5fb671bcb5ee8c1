// One paint of the program's client area (574 x 539) into a 32-bit DIB
// section: the erase, the two axes and the scene's text, with the font
// created, selected and deleted as every paint does.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "dib_canvas.h"

#include <math.h>
#include <string.h>

namespace {

constexpr int c_cxClient = 574, c_cyClient = 539;

struct Scene {
    int wndExt, vpExt, wndOrg;
    XFORM xf;
    LONG escapement;
    UINT align;
};

// fFull adds the erase and the axes; without them only the text's share is measured.
void Paint(HDC hDC, const Scene& s, bool fFull)
{
    if (fFull) {
        // The erase as the dialog does it: a solid brush over the client area.
        HGDIOBJ hOldBrush = SelectObject(hDC, GetStockObject(LTGRAY_BRUSH));
        PatBlt(hDC, 0, 0, c_cxClient, c_cyClient, PATCOPY);
        SelectObject(hDC, hOldBrush);
    }
    SetMapMode(hDC, MM_ANISOTROPIC);
    SetWindowExtEx(hDC, s.wndExt, s.wndExt, NULL);
    SetViewportExtEx(hDC, s.vpExt, s.vpExt, NULL);
    SetWindowOrgEx(hDC, s.wndOrg, s.wndOrg, NULL);
    SetViewportOrgEx(hDC, 0, 0, NULL);
    if (fFull) {
        MoveToEx(hDC, -300, 0, NULL);
        LineTo(hDC, 300, 0);
        MoveToEx(hDC, 0, -300, NULL);
        LineTo(hDC, 0, 300);
    }
    SetGraphicsMode(hDC, GM_ADVANCED);
    SetWorldTransform(hDC, &s.xf);
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -50;
    lstrcpyA(lf.lfFaceName, "Arial");
    lf.lfEscapement = lf.lfOrientation = s.escapement;
    SetTextAlign(hDC, s.align);
    HFONT hFont = CreateFontIndirectA(&lf);
    HGDIOBJ hOld = SelectObject(hDC, hFont);
    SetBkMode(hDC, OPAQUE);
    SetBkColor(hDC, RGB(255, 255, 0));
    SetTextColor(hDC, RGB(0, 0, 0));
    TextOutA(hDC, 0, 0, "ABCabc,", 7);
    SelectObject(hDC, hOld);
    DeleteObject(hFont);
    SetWindowOrgEx(hDC, 0, 0, NULL);
    ModifyWorldTransform(hDC, NULL, MWT_IDENTITY);
    GdiFlush();
}

// Argument 1: the whole paint; 0: the scene's text alone.
void RunScene(benchmark::State& state, const Scene& s)
{
    const bool fFull = state.range(0) != 0;
    DibCanvas surface(c_cxClient, c_cyClient);
    Paint(surface.Dc(), s, fFull);  // faces and glyphs are cached from here on
    for (auto _ : state)
        Paint(surface.Dc(), s, fFull);
}

const double c_cos30 = cos(3.14159265358979 / 6), c_sin30 = sin(3.14159265358979 / 6);

void BM_TextPaintDefault(benchmark::State& state)
{
    RunScene(state, {100, 100, -250, {1, 0, 0, 1, 0, 0}, 0, TA_TOP});
}

void BM_TextPaintEscapement450Rotated30Scale2to3(benchmark::State& state)
{
    RunScene(
        state,
        {200, 300, -170, {FLOAT(c_cos30), FLOAT(c_sin30), FLOAT(-c_sin30), FLOAT(c_cos30), 0, 0}, 450, TA_BASELINE});
}

void BM_TextPaintWorldScale1e6(benchmark::State& state)
{
    RunScene(state, {100, 100, -250, {1e6f, 0, 0, 1e6f, 0, 0}, 0, TA_TOP});
}

// Glyphs several times the surface's size, filled as clipped outlines.
void BM_TextPaintWorldScale60(benchmark::State& state)
{
    RunScene(state, {100, 100, -250, {60, 0, 0, 60, -1500, -2000}, 0, TA_TOP});
}

void BM_TextPaintEscapementHuge(benchmark::State& state)
{
    RunScene(state, {300, 200, -330, {1, 0, 0, 1, 0, 0}, 2147483647, TA_BOTTOM});
}

// The text alone, without the erase and the axes.
void BM_TextOutOnly(benchmark::State& state)
{
    DibCanvas surface(c_cxClient, c_cyClient);
    SetViewportOrgEx(surface.Dc(), 250, 250, NULL);
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -50;
    lstrcpyA(lf.lfFaceName, "Arial");
    HFONT hFont = CreateFontIndirectA(&lf);
    HGDIOBJ hOld = SelectObject(surface.Dc(), hFont);
    SetBkColor(surface.Dc(), RGB(255, 255, 0));
    for (auto _ : state)
        TextOutA(surface.Dc(), 0, 0, "ABCabc,", 7);
    SelectObject(surface.Dc(), hOld);
    DeleteObject(hFont);
}

// The text on a new DC each time, as each paint gets one: what the DC's
// drawing state costs besides the text itself.
void BM_TextOutFreshDc(benchmark::State& state)
{
    DWORD* pBits;
    HBITMAP hbm = CreateDib32(c_cxClient, c_cyClient, &pBits);
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -50;
    lstrcpyA(lf.lfFaceName, "Arial");
    HFONT hFont = CreateFontIndirectA(&lf);
    for (auto _ : state) {
        HDC hdc = CreateCompatibleDC(NULL);
        HGDIOBJ hbmOld = SelectObject(hdc, hbm);
        HGDIOBJ hOld = SelectObject(hdc, hFont);
        SetViewportOrgEx(hdc, 250, 250, NULL);
        SetBkColor(hdc, RGB(255, 255, 0));
        TextOutA(hdc, 0, 0, "ABCabc,", 7);
        SelectObject(hdc, hOld);
        SelectObject(hdc, hbmOld);
        DeleteDC(hdc);
    }
    DeleteObject(hFont);
    DeleteObject(hbm);
}

void BM_CreateSelectDeleteFont(benchmark::State& state)
{
    DibCanvas surface(c_cxClient, c_cyClient);
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -50;
    lstrcpyA(lf.lfFaceName, "Arial");
    for (auto _ : state) {
        HFONT hFont = CreateFontIndirectA(&lf);
        HGDIOBJ hOld = SelectObject(surface.Dc(), hFont);
        SelectObject(surface.Dc(), hOld);
        DeleteObject(hFont);
    }
}

}  // namespace

BENCHMARK(BM_TextPaintDefault)->Arg(1)->Arg(0);
BENCHMARK(BM_TextPaintEscapement450Rotated30Scale2to3)->Arg(1)->Arg(0);
BENCHMARK(BM_TextPaintWorldScale1e6)->Arg(1)->Arg(0);
BENCHMARK(BM_TextPaintWorldScale60)->Arg(1)->Arg(0);
BENCHMARK(BM_TextPaintEscapementHuge)->Arg(1)->Arg(0);
BENCHMARK(BM_TextOutOnly);
BENCHMARK(BM_TextOutFreshDc);
BENCHMARK(BM_CreateSelectDeleteFont);
