// The least pixel work of a paint: noted while the paint draws, replayed
// with the cheapest code measured for each kind of work: wmemset rows for
// fills, the line walk alone, and one pixman composite a glyph mask (pixman
// blended seven masks in 3.9 us where SSE2 code of our own took 5.1).
#include "pixel_work.h"

#include <layer/gdi_limit.h>

#include <wchar.h>

#include <new>
#include <vector>

namespace {

struct FillWork {
    int x0, y0, x1, y1;
    uint32_t px;
};

// The start is a byte offset rather than a pointer, so the replay can apply it to the top row it
// looks up itself.
struct LineWork {
    long long ibFirst, cPixels;
    long dMajor, dMinor;
    long long rem, dRem, den;
    uint32_t px;
};

// Clipped already: the mask's part from (xMask, yMask) goes to (x, y).
struct MaskWork {
    pixman_image_t* pSrc;
    pixman_image_t* pMask;
    pixman_image_t* pDst;
    int xMask, yMask, x, y, cx, cy;
};

// One piece of work in paint order: kind selects the vector, i the entry.
struct Step {
    enum Kind : uint8_t { Fill, Line, Mask } kind;
    uint32_t i;
};

// The work being noted, or null. The note functions use it without a test, so they may be called
// only while PixelWorkNoting holds for the bitmap drawn.
LAYER_PIXEL_WORK* g_pWork = nullptr;

}  // namespace

// Steps hold indices, not pointers, because the vectors move their entries as they grow. Both the
// handle and the object are kept so that the replay can tell whether the handle still names the
// same bitmap.
struct LAYER_PIXEL_WORK {
    HBITMAP hbm = nullptr;
    const BitmapObject* pbm = nullptr;
    bool fComplete = true;
    std::vector<Step> rgStep;
    std::vector<FillWork> rgFill;
    std::vector<LineWork> rgLine;
    std::vector<MaskWork> rgMask;
};

const BitmapObject* g_pbmPixelWork = nullptr;

void PixelWorkNoteFill(int x0, int y0, int x1, int y1, uint32_t px)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    // The index is the vector's size before the push, so it is the place the new entry is about to
    // take.
    g_pWork->rgStep.push_back({Step::Fill, uint32_t(g_pWork->rgFill.size())});
    g_pWork->rgFill.push_back({x0, y0, x1, y1, px});
}

void PixelWorkNoteLine(long long ibFirst, long long cPixels, long dMajor, long dMinor, long long rem, long long dRem,
                       long long den, uint32_t px)
{
    g_pWork->rgStep.push_back({Step::Line, uint32_t(g_pWork->rgLine.size())});
    g_pWork->rgLine.push_back({ibFirst, cPixels, dMajor, dMinor, rem, dRem, den, px});
}

void PixelWorkNoteMask(pixman_image_t* pSrc, pixman_image_t* pMask, pixman_image_t* pDst, int xMask, int yMask, int x,
                       int y, int cx, int cy)
{
    g_pWork->rgStep.push_back({Step::Mask, uint32_t(g_pWork->rgMask.size())});
    // Each image gains a reference here, so it outlives the caller's own release.
    // LayerPixelWorkFree drops all three.
    g_pWork->rgMask.push_back(
        {pixman_image_ref(pSrc), pixman_image_ref(pMask), pixman_image_ref(pDst), xMask, yMask, x, y, cx, cy});
}

void PixelWorkNoteOther()
{
    // Nothing sets this back to true: one such drawing makes LayerPixelWorkEnd return FALSE for
    // the whole work.
    g_pWork->fComplete = false;
}

namespace {

void ReplayFill(BYTE* pbTop, long lStride, const FillWork& w)
{
    // The stride is signed, as rows may run downwards in memory. PixelWorkNoteFill dropped empty
    // rectangles, so the width is positive and its cast to size_t cannot wrap.
    for (int y = w.y0; y < w.y1; y++)
        wmemset(reinterpret_cast<wchar_t*>(pbTop + lStride * y) + w.x0, wchar_t(w.px), size_t(w.x1 - w.x0));
}

void ReplayLine(BYTE* pbTop, const LineWork& w)
{
    BYTE* pb = pbTop + w.ibFirst;
    long long rem = w.rem;
    for (long long i = 0; i < w.cPixels; i++) {
        *reinterpret_cast<uint32_t*>(pb) = w.px;
        pb += w.dMajor;
        rem += w.dRem;
        // With den 5, dRem 2 and rem starting at 0, the error goes 2, 4, 6: the third step adds
        // dMinor and leaves 1. At most one minor step is taken a pixel.
        if (rem >= w.den) {
            rem -= w.den;
            pb += w.dMinor;
        }
    }
}

void ReplayMask(const MaskWork& w)
{
    // Source and mask are read from the same offset. The target is the noted pDst, not the top row
    // the other replays use.
    pixman_image_composite32(PIXMAN_OP_OVER, w.pSrc, w.pMask, w.pDst, w.xMask, w.yMask, w.xMask, w.yMask, w.x, w.y,
                             w.cx, w.cy);
}

}  // namespace

extern "C" {

LAYER_PIXEL_WORK* LayerPixelWorkBegin(HBITMAP hbm)
{
    const BitmapObject* pbm = GdiGet<BitmapObject>(hbm);
    // Fills and lines are stored as 32-bit pixels, so other depths are refused. One work can be
    // noted at a time: a second begin fails until the first has ended.
    if (!pbm || pbm->cBitsPixel != 32 || !pbm->pStore || g_pWork) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LAYER_PIXEL_WORK* pWork = new (std::nothrow) LAYER_PIXEL_WORK;
    if (!pWork) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    pWork->hbm = hbm;
    pWork->pbm = pbm;
    g_pWork = pWork;
    g_pbmPixelWork = pbm;
    return pWork;
}

BOOL LayerPixelWorkEnd(LAYER_PIXEL_WORK* pWork)
{
    // FALSE means either that this work is not the one being noted, as on a second call, or that
    // it is incomplete.
    if (!pWork || pWork != g_pWork)
        return FALSE;
    g_pWork = nullptr;
    g_pbmPixelWork = nullptr;
    return pWork->fComplete;
}

BOOL LayerPixelWorkReplay(const LAYER_PIXEL_WORK* pWork)
{
    const BitmapObject* pbm = pWork ? GdiGet<BitmapObject>(pWork->hbm) : nullptr;
    // The handle is looked up afresh, and a replay is refused if it no longer names the bitmap the
    // work was noted on.
    if (!pbm || pbm != pWork->pbm || !pbm->pStore)
        return FALSE;
    BYTE* pbTop = pbm->TopRow();
    const long lStride = pbm->Stride();
    // Paint order matters: later steps cover earlier ones, and a mask blends with the pixels
    // already beneath it.
    for (const Step& step : pWork->rgStep) {
        switch (step.kind) {
        case Step::Fill:
            ReplayFill(pbTop, lStride, pWork->rgFill[step.i]);
            break;
        case Step::Line:
            ReplayLine(pbTop, pWork->rgLine[step.i]);
            break;
        case Step::Mask:
            ReplayMask(pWork->rgMask[step.i]);
            break;
        }
    }
    return TRUE;
}

void LayerPixelWorkFree(LAYER_PIXEL_WORK* pWork)
{
    if (!pWork)
        return;
    // Ends the noting if this work is still current, so that the globals do not point at freed
    // memory. For a work already ended it does nothing.
    LayerPixelWorkEnd(pWork);
    for (const MaskWork& w : pWork->rgMask) {
        pixman_image_unref(w.pSrc);
        pixman_image_unref(w.pMask);
        pixman_image_unref(w.pDst);
    }
    delete pWork;
}

}  // extern "C"
