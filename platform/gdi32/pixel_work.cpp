// The least pixel work of a paint: noted while the paint draws, replayed
// with the cheapest code for each kind of work. Replayed masks blend as
// pixman's OVER of a solid colour through an A8 mask does, so a replay
// leaves the pixels the paint left.
#include "pixel_work.h"

#include <layer/gdi_limit.h>

#include <string.h>
#include <wchar.h>

#include <new>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <vector>

namespace {

struct FillWork {
    int x0, y0, x1, y1;
    uint32_t px;
};

struct LineWork {
    long long ibFirst, cPixels;
    long dMajor, dMinor;
    long long rem, dRem, den;
    uint32_t px;
};

struct MaskWork {
    cairo_surface_t* psMask;
    int x, y;
    RECT rcClip;
    uint32_t px;
};

// One piece of work in paint order: kind selects the vector, i the entry.
struct Step {
    enum Kind : uint8_t { Fill, Line, Mask } kind;
    uint32_t i;
};

LAYER_PIXEL_WORK* g_pWork = nullptr;

}  // namespace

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
    g_pWork->rgStep.push_back({Step::Fill, uint32_t(g_pWork->rgFill.size())});
    g_pWork->rgFill.push_back({x0, y0, x1, y1, px});
}

void PixelWorkNoteLine(long long ibFirst, long long cPixels, long dMajor, long dMinor, long long rem, long long dRem,
                       long long den, uint32_t px)
{
    g_pWork->rgStep.push_back({Step::Line, uint32_t(g_pWork->rgLine.size())});
    g_pWork->rgLine.push_back({ibFirst, cPixels, dMajor, dMinor, rem, dRem, den, px});
}

void PixelWorkNoteMask(cairo_surface_t* psMask, int x, int y, const RECT& rcClip, uint32_t px)
{
    g_pWork->rgStep.push_back({Step::Mask, uint32_t(g_pWork->rgMask.size())});
    g_pWork->rgMask.push_back({cairo_surface_reference(psMask), x, y, rcClip, px});
}

void PixelWorkNoteOther()
{
    g_pWork->fComplete = false;
}

namespace {

// pixman's UN8x4_MUL_UN8: every byte of x times a / 255, rounded.
inline uint32_t MulBytes(uint32_t x, uint32_t a)
{
    uint32_t t = (x & 0xFF00FF) * a + 0x800080;
    t = ((t + ((t >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    uint32_t u = ((x >> 8) & 0xFF00FF) * a + 0x800080;
    u = (u + ((u >> 8) & 0xFF00FF)) & 0xFF00FF00;
    return t | u;
}

// pixman's UN8x4_ADD_UN8x4: bytewise sums, saturated.
inline uint32_t AddBytes(uint32_t x, uint32_t y)
{
    uint32_t t = (x & 0xFF00FF) + (y & 0xFF00FF);
    t = (t | (0x1000100 - ((t >> 8) & 0xFF00FF))) & 0xFF00FF;
    uint32_t u = ((x >> 8) & 0xFF00FF) + ((y >> 8) & 0xFF00FF);
    u = ((u | (0x1000100 - ((u >> 8) & 0xFF00FF))) & 0xFF00FF) << 8;
    return t | u;
}

void ReplayFill(BYTE* pbTop, long lStride, const FillWork& w)
{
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
        if (rem >= w.den) {
            rem -= w.den;
            pb += w.dMinor;
        }
    }
}

#ifdef __SSE2__
// MulBytes on eight channels widened to words.
inline __m128i MulWords(__m128i x, __m128i a)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Four pixels at pd under the coverage bytes in m4 (one a byte, low first):
// a solid source (alpha 0xFF, as words in wSrc) through the mask, then over
// the destination, as pixman does; the pack saturates as AddBytes does.
inline void BlendFour(uint32_t* pd, uint32_t m4, __m128i wSrc)
{
    const __m128i zero = _mm_setzero_si128(), all = _mm_set1_epi16(255);
    __m128i m = _mm_cvtsi32_si128(int(m4));
    m = _mm_unpacklo_epi8(m, m);
    m = _mm_unpacklo_epi16(m, m);
    const __m128i mLo = _mm_unpacklo_epi8(m, zero), mHi = _mm_unpackhi_epi8(m, zero);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pd));
    __m128i lo = MulWords(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(all, mLo));
    __m128i hi = MulWords(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(all, mHi));
    lo = _mm_add_epi16(lo, MulWords(wSrc, mLo));
    hi = _mm_add_epi16(hi, MulWords(wSrc, mHi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pd), _mm_packus_epi16(lo, hi));
}
#endif

// Rows of coverage skip empty runs eight bytes at a time and blend the rest
// four pixels at a time with wide vectors; only the ragged end goes singly.
void ReplayMask(BYTE* pbStore, long cbRow, const MaskWork& w)
{
    const BYTE* pbMask = cairo_image_surface_get_data(w.psMask);
    const int cbMaskRow = cairo_image_surface_get_stride(w.psMask);
    const int x0 = w.x > w.rcClip.left ? w.x : w.rcClip.left;
    const int y0 = w.y > w.rcClip.top ? w.y : w.rcClip.top;
    const int x1R = w.x + cairo_image_surface_get_width(w.psMask), y1R = w.y + cairo_image_surface_get_height(w.psMask);
    const int x1 = x1R < w.rcClip.right ? x1R : w.rcClip.right;
    const int y1 = y1R < w.rcClip.bottom ? y1R : w.rcClip.bottom;
    const uint32_t src = 0xFF000000 | w.px;
#ifdef __SSE2__
    const __m128i wSrc = _mm_unpacklo_epi8(_mm_set1_epi32(int(src)), _mm_setzero_si128());
#endif
    for (int y = y0; y < y1; y++) {
        const BYTE* pm = pbMask + cbMaskRow * (y - w.y) + (x0 - w.x);
        uint32_t* pd = reinterpret_cast<uint32_t*>(pbStore + cbRow * y) + x0;
        const int n = x1 - x0;
        int i = 0;
#ifdef __SSE2__
        for (; i + 8 <= n; i += 8) {
            uint32_t rgm[2];
            memcpy(rgm, pm + i, 8);
            if (rgm[0] != 0)
                BlendFour(pd + i, rgm[0], wSrc);
            if (rgm[1] != 0)
                BlendFour(pd + i + 4, rgm[1], wSrc);
        }
#endif
        for (; i < n; i++) {
            const uint32_t m = pm[i];
            if (m != 0) {
                const uint32_t s = MulBytes(src, m);
                pd[i] = AddBytes(s, MulBytes(pd[i], 255 - (s >> 24)));
            }
        }
    }
}

}  // namespace

extern "C" {

LAYER_PIXEL_WORK* LayerPixelWorkBegin(HBITMAP hbm)
{
    const BitmapObject* pbm = GdiGet<BitmapObject>(hbm);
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
    if (!pWork || pWork != g_pWork)
        return FALSE;
    g_pWork = nullptr;
    g_pbmPixelWork = nullptr;
    return pWork->fComplete;
}

BOOL LayerPixelWorkReplay(const LAYER_PIXEL_WORK* pWork)
{
    const BitmapObject* pbm = pWork ? GdiGet<BitmapObject>(pWork->hbm) : nullptr;
    if (!pbm || pbm != pWork->pbm || !pbm->pStore)
        return FALSE;
    BYTE* pbTop = pbm->TopRow();
    const long lStride = pbm->Stride();
    for (const Step& step : pWork->rgStep) {
        switch (step.kind) {
        case Step::Fill:
            ReplayFill(pbTop, lStride, pWork->rgFill[step.i]);
            break;
        case Step::Line:
            ReplayLine(pbTop, pWork->rgLine[step.i]);
            break;
        case Step::Mask:
            ReplayMask(pbm->pStore, pbm->cbRow, pWork->rgMask[step.i]);
            break;
        }
    }
    return TRUE;
}

void LayerPixelWorkFree(LAYER_PIXEL_WORK* pWork)
{
    if (!pWork)
        return;
    LayerPixelWorkEnd(pWork);
    for (const MaskWork& w : pWork->rgMask)
        cairo_surface_destroy(w.psMask);
    delete pWork;
}

}  // extern "C"
