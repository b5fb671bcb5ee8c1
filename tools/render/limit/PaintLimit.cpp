#include "PaintLimit.h"

#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <unordered_map>
#include <vector>

#include "scene/Options.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_LIMIT_X86 1
#endif

namespace {

// A blend is sought over these two bases, the cell first.
enum { BASE_CELL, BASE_FACE, CBASES };

// Shorter solid runs are stored in place: a call costs more than they do.
const uint32_t c_cStoreCallMin = 16;

// Coverage runs whose zero-coverage gaps are shorter than this stay one span:
// a solid store costs more than blending a few pixels of the base.
const int c_cGapMax = 16;

struct Segment {
    uint32_t iFirst;  // pixel index from the start of the surface's memory
    uint32_t c;
    uint32_t px;         // solid: the value stored; blended: the base
    int32_t ibCoverage;  // -1: solid; else where its coverage bytes start
};

typedef void (*STOREFN)(uint32_t* p, size_t c, uint32_t px);

void StoreWmemset(uint32_t* p, size_t c, uint32_t px)
{
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wmemset stores pixels");
    wmemset(reinterpret_cast<wchar_t*>(p), wchar_t(px), c);
}

#ifdef QV_LIMIT_X86
void StoreRepStosd(uint32_t* p, size_t c, uint32_t px)
{
    asm volatile("rep stosl" : "+D"(p), "+c"(c) : "a"(px) : "memory");
}

__attribute__((target("avx2"))) void StoreAvx2(uint32_t* p, size_t c, uint32_t px)
{
    const __m256i v = _mm256_set1_epi32(int(px));
    size_t i = 0;
    for (; i + 32 <= c; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 8), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 16), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i + 24), v);
    }
    for (; i + 8 <= c; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), v);
    for (; i < c; i++)
        p[i] = px;
}

__attribute__((target("avx512f"))) void StoreAvx512(uint32_t* p, size_t c, uint32_t px)
{
    const __m512i v = _mm512_set1_epi32(int(px));
    size_t i = 0;
    for (; i + 64 <= c; i += 64) {
        _mm512_storeu_si512(p + i, v);
        _mm512_storeu_si512(p + i + 16, v);
        _mm512_storeu_si512(p + i + 32, v);
        _mm512_storeu_si512(p + i + 48, v);
    }
    for (; i + 16 <= c; i += 16)
        _mm512_storeu_si512(p + i, v);
    for (; i < c; i++)
        p[i] = px;
}
#endif

// a * b / 255 rounded, exactly, for 8-bit a and b.
inline uint32_t MulDiv255(uint32_t a, uint32_t b)
{
    uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

// The ink (opaque, its unused byte counted as alpha 0xFF) over base at
// coverage m, channel by channel, each sum saturated.
uint32_t Blend(uint32_t ink, uint32_t base, uint32_t m)
{
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t v = MulDiv255((ink >> sh) & 0xFF, m) + MulDiv255((base >> sh) & 0xFF, 255 - m);
        out |= (v > 255 ? 255 : v) << sh;
    }
    return out;
}

void BlendScalar(uint32_t* p, const uint8_t* pm, size_t c, uint32_t ink, uint32_t base)
{
    for (size_t i = 0; i < c; i++)
        p[i] = Blend(ink, base, pm[i]);
}

#ifdef QV_LIMIT_X86
// Four pixels' channels in 16-bit lanes: the arithmetic of Blend.
// fWhole: each channel of the ink 0 or 0xFF, whose product with m over 255
// is 0 or m exactly, so a mask takes the place of its multiplies.
template <bool fWhole>
__attribute__((target("avx2"))) inline __m256i BlendFour(__m128i m8, __m256i inkw, __m256i basew)
{
    // (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every t = a * b + 0x80.
    const __m256i k80 = _mm256_set1_epi16(0x80), kFF = _mm256_set1_epi16(0xFF), k101 = _mm256_set1_epi16(0x101);
    const __m256i m = _mm256_cvtepu8_epi16(m8);
    const __m256i a = fWhole ? _mm256_and_si256(m, inkw)
                             : _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(inkw, m), k80), k101);
    const __m256i b =
        _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(basew, _mm256_sub_epi16(kFF, m)), k80), k101);
    return _mm256_add_epi16(a, b);
}

// Eight pixels a step, each coverage byte widened to its pixel's channels.
// A span's last partial step takes its last eight pixels again (the base is
// constant, so they come out the same); a span shorter than a step is stored
// masked.
template <bool fWhole>
__attribute__((target("avx2"))) void BlendSpanAvx2(uint32_t* p, const uint8_t* pm, size_t c, uint32_t ink,
                                                   uint32_t base)
{
    const __m256i inkw = _mm256_cvtepu8_epi16(_mm_set1_epi32(int(ink)));
    const __m256i basew = _mm256_cvtepu8_epi16(_mm_set1_epi32(int(base)));
    const __m128i spreadLo = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    const __m128i spreadHi = _mm_setr_epi8(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (size_t i = 0; i < c; i += 8) {
        const size_t at = i + 8 <= c || c < 8 ? i : c - 8;
        uint64_t q;
        memcpy(&q, pm + at, sizeof(q));
        const __m128i m = _mm_cvtsi64_si128((long long)q);
        const __m256i lo = BlendFour<fWhole>(_mm_shuffle_epi8(m, spreadLo), inkw, basew);
        const __m256i hi = BlendFour<fWhole>(_mm_shuffle_epi8(m, spreadHi), inkw, basew);
        // packus saturates as Blend does; the permute undoes its lane order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        if (c >= 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + at), packed);
        else
            _mm256_maskstore_epi32(reinterpret_cast<int*>(p), _mm256_cmpgt_epi32(_mm256_set1_epi32(int(c)), lanes),
                                   packed);
    }
}

__attribute__((target("avx2"))) void BlendAvx2(uint32_t* p, const uint8_t* pm, size_t c, uint32_t ink, uint32_t base)
{
    bool fWhole = true;
    for (int sh = 0; sh < 32; sh += 8)
        fWhole = fWhole && (((ink >> sh) & 0xFF) == 0 || ((ink >> sh) & 0xFF) == 0xFF);
    if (fWhole)
        BlendSpanAvx2<true>(p, pm, c, ink, base);
    else
        BlendSpanAvx2<false>(p, pm, c, ink, base);
}
#endif

typedef void (*BLENDFN)(uint32_t* p, const uint8_t* pm, size_t c, uint32_t ink, uint32_t base);

// cr as the surface's 0x00RRGGBB.
uint32_t RgbOf(COLORREF cr)
{
    return uint32_t(GetRValue(cr)) << 16 | uint32_t(GetGValue(cr)) << 8 | GetBValue(cr);
}

// The most frequent pixel value whose colour is cr; 0 with *pf false if none.
uint32_t CommonPixelOf(const uint32_t* pPixels, size_t cPixels, COLORREF cr, bool* pf)
{
    const uint32_t rgb = RgbOf(cr);
    std::unordered_map<uint32_t, size_t> counts;
    for (size_t i = 0; i < cPixels; i++)
        if ((pPixels[i] & 0xFFFFFF) == rgb)
            counts[pPixels[i]]++;
    uint32_t best = 0;
    size_t cBest = 0;
    for (const auto& kv : counts)
        if (kv.second > cBest || (kv.second == cBest && kv.first < best))
            best = kv.first, cBest = kv.second;
    *pf = cBest > 0;
    return best;
}

}  // namespace

struct tagPAINTLIMIT {
    uint32_t* pPixels;
    size_t cPixels;
    uint32_t pxCommon;  // stored over the whole surface first
    uint32_t pxInk;
    std::vector<Segment> rgSegment;
    std::vector<uint8_t> rgbCoverage;
    STOREFN pfnStore;
    BLENDFN pfnBlend;
};

namespace {

// The most frequent pixel value.
uint32_t CommonPixel(const uint32_t* pPixels, size_t cPixels)
{
    std::unordered_map<uint32_t, size_t> counts;
    for (size_t i = 0; i < cPixels; i++)
        counts[pPixels[i]]++;
    uint32_t best = 0;
    size_t cBest = 0;
    for (const auto& kv : counts)
        if (kv.second > cBest || (kv.second == cBest && kv.first < best))
            best = kv.first, cBest = kv.second;
    return best;
}

// Reads the target pixels back as the most frequent value, stored over the
// whole surface, and over it solid runs and blended spans in memory order;
// false if some pixel is neither.
bool Decompose(PAINTLIMIT* pLimit, const uint32_t* pTarget, int cx, int cy)
{
    const size_t cPixels = size_t(cx) * cy;
    pLimit->pxCommon = CommonPixel(pTarget, cPixels);
    bool rgfBase[CBASES];
    uint32_t rgpxBase[CBASES];
    rgpxBase[BASE_CELL] = CommonPixelOf(pTarget, cPixels, TEXT_BKCOLOR, &rgfBase[BASE_CELL]);
    rgpxBase[BASE_FACE] = CommonPixelOf(pTarget, cPixels, GetSysColor(COLOR_3DFACE), &rgfBase[BASE_FACE]);
    const uint32_t pxInk = 0xFF000000 | RgbOf(TEXT_COLOR);
    pLimit->pxInk = pxInk;
    // Each blend value back to its coverage, per base.
    std::unordered_map<uint32_t, uint8_t> rgCoverageOf[CBASES];
    for (int b = 0; b < CBASES; b++)
        for (int m = 255; m >= 0 && rgfBase[b]; m--)
            rgCoverageOf[b][Blend(pxInk, rgpxBase[b], uint32_t(m))] = uint8_t(m);
    const COLORREF rgcrSolid[] = {TEXT_BKCOLOR, GetSysColor(COLOR_3DFACE), TEXT_COLOR, RGB(0, 0, 0)};
    auto IsSolid = [&](uint32_t px) {
        for (COLORREF cr : rgcrSolid)
            if ((px & 0xFFFFFF) == RgbOf(cr))
                return true;
        return false;
    };
    // The coverage of px over base b, or -1.
    auto CoverageOver = [&](int b, uint32_t px) {
        auto it = rgCoverageOf[b].find(px);
        return it == rgCoverageOf[b].end() ? -1 : int(it->second);
    };
    auto AddSolid = [&](size_t i, uint32_t px) {
        std::vector<Segment>& rg = pLimit->rgSegment;
        if (!rg.empty() && rg.back().ibCoverage < 0 && rg.back().px == px &&
            size_t(rg.back().iFirst) + rg.back().c == i)
            rg.back().c++;
        else
            rg.push_back({uint32_t(i), 1, px, -1});
    };
    for (int y = 0; y < cy; y++) {
        const uint32_t* pRow = pTarget + size_t(y) * cx;
        for (int x = 0; x < cx;) {
            const uint32_t px = pRow[x];
            if (px == pLimit->pxCommon) {
                x++;
                continue;
            }
            if (IsSolid(px)) {
                AddSolid(size_t(y) * cx + x, px);
                x++;
                continue;
            }
            int b = BASE_CELL;
            if (CoverageOver(b, px) < 0)
                b = BASE_FACE;
            if (CoverageOver(b, px) < 0)
                return false;
            // The span runs on over pixels that blend over the same base, up
            // to its last one that is not whole base or whole ink.
            int xLast = x;
            for (int j = x + 1; j < cx && j - xLast <= c_cGapMax; j++) {
                const int m = CoverageOver(b, pRow[j]);
                if (m < 0)
                    break;
                if (m != 0 && m != 255)
                    xLast = j;
            }
            pLimit->rgSegment.push_back({uint32_t(size_t(y) * cx + x), uint32_t(xLast + 1 - x), rgpxBase[b],
                                         int32_t(pLimit->rgbCoverage.size())});
            for (int j = x; j <= xLast; j++)
                pLimit->rgbCoverage.push_back(uint8_t(CoverageOver(b, pRow[j])));
            x = xLast + 1;
        }
    }
    // Eight bytes past the last span, so a blend may always read a whole step.
    pLimit->rgbCoverage.resize(pLimit->rgbCoverage.size() + 8);
    return true;
}

void RunWith(const PAINTLIMIT* pLimit, STOREFN pfnStore)
{
    uint32_t* p = pLimit->pPixels;
    pfnStore(p, pLimit->cPixels, pLimit->pxCommon);
    const uint8_t* pbCoverage = pLimit->rgbCoverage.data();
    for (const Segment& s : pLimit->rgSegment) {
        if (s.ibCoverage >= 0)
            pLimit->pfnBlend(p + s.iFirst, pbCoverage + s.ibCoverage, s.c, pLimit->pxInk, s.px);
        else if (s.c >= c_cStoreCallMin)
            pfnStore(p + s.iFirst, s.c, s.px);
        else
            for (uint32_t i = 0; i < s.c; i++)
                p[s.iFirst + i] = s.px;
    }
}

// The store that does the limit's fill and runs fastest here, by the lower
// quartile of three hundred runs of each (steadier than the median on a busy
// machine), taken in turns, each after a paint as --bench runs it: a store
// that bypasses the cache wins back to back and loses after a paint.
STOREFN FastestStore(const PAINTLIMIT* pLimit, HWND hDlg, const SURFACE* pSurface)
{
    std::vector<STOREFN> rgpfn = {StoreWmemset};
#ifdef QV_LIMIT_X86
    rgpfn.push_back(StoreRepStosd);
    if (__builtin_cpu_supports("avx2"))
        rgpfn.push_back(StoreAvx2);
    if (__builtin_cpu_supports("avx512f"))
        rgpfn.push_back(StoreAvx512);
#endif
    const int cRuns = 301;
    std::vector<std::vector<double>> rgrgus(rgpfn.size());
    for (int i = 0; i < cRuns; i++)
        for (size_t k = 0; k < rgpfn.size(); k++) {
            PaintScene(hDlg, pSurface);
            auto t0 = std::chrono::steady_clock::now();
            RunWith(pLimit, rgpfn[k]);
            auto t1 = std::chrono::steady_clock::now();
            rgrgus[k].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    size_t kBest = 0;
    double usBest = 0;
    for (size_t k = 0; k < rgpfn.size(); k++) {
        std::nth_element(rgrgus[k].begin(), rgrgus[k].begin() + cRuns / 4, rgrgus[k].end());
        const double us = rgrgus[k][cRuns / 4];
        if (k == 0 || us < usBest)
            kBest = k, usBest = us;
    }
    return rgpfn[kBest];
}

}  // namespace

PAINTLIMIT* CreatePaintLimit(HWND hDlg, const SURFACE* pSurface, const char** ppszWhyNot)
{
    if (!PaintScene(hDlg, pSurface)) {
        *ppszWhyNot = "the paint failed";
        return NULL;
    }
    const size_t cPixels = size_t(pSurface->cx) * pSurface->cy;
    const std::vector<uint32_t> rgTarget(pSurface->pBits, pSurface->pBits + cPixels);
    PAINTLIMIT* pLimit = new (std::nothrow) PAINTLIMIT;
    if (pLimit == NULL) {
        *ppszWhyNot = "no memory";
        return NULL;
    }
    pLimit->pPixels = reinterpret_cast<uint32_t*>(pSurface->pBits);
    pLimit->cPixels = cPixels;
    pLimit->pfnStore = StoreWmemset;
    pLimit->pfnBlend = BlendScalar;
#ifdef QV_LIMIT_X86
    if (__builtin_cpu_supports("avx2"))
        pLimit->pfnBlend = BlendAvx2;
#endif
    if (!Decompose(pLimit, rgTarget.data(), pSurface->cx, pSurface->cy)) {
        delete pLimit;
        *ppszWhyNot = "the paint holds pixels that are not the scene's colours or blends";
        return NULL;
    }
    pLimit->pfnStore = FastestStore(pLimit, hDlg, pSurface);
    // Over other pixels, the limit must leave exactly what the paint left.
    memset(pLimit->pPixels, 0x5A, cPixels * sizeof(uint32_t));
    RunPaintLimit(pLimit);
    if (memcmp(pLimit->pPixels, rgTarget.data(), cPixels * sizeof(uint32_t)) != 0) {
        delete pLimit;
        *ppszWhyNot = "the limit's pixels differ from the paint's";
        return NULL;
    }
    return pLimit;
}

BOOL RunPaintLimit(const PAINTLIMIT* pLimit)
{
    if (pLimit == NULL)
        return FALSE;
    RunWith(pLimit, pLimit->pfnStore);
    return TRUE;
}

void DestroyPaintLimit(PAINTLIMIT* pLimit)
{
    delete pLimit;
}
