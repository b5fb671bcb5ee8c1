#include "mask_blend.h"

#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_MASK_BLEND_AVX2 1
#endif

namespace {

inline uint32_t MulDiv255(uint32_t a, uint32_t b)
{
    uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

void BlendScalar(uint32_t* pDst, const uint8_t* pMask, size_t c, uint32_t src)
{
    for (size_t i = 0; i < c; i++) {
        const uint32_t m = pMask[i];
        if (m == 0)
            continue;
        if (m == 0xFF) {
            pDst[i] = src;
            continue;
        }
        const uint32_t d = pDst[i];
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8) {
            const uint32_t v = MulDiv255((src >> sh) & 0xFF, m) + MulDiv255((d >> sh) & 0xFF, 255 - m);
            out |= (v > 255 ? 255 : v) << sh;
        }
        pDst[i] = out;
    }
}

#ifdef QV_MASK_BLEND_AVX2
// Four pixels' channels in 16-bit lanes, their coverage spread to match.
// fWhole: each channel of the source 0 or 0xFF, whose product with m over
// 255 is 0 or m exactly, so a mask takes the place of its multiplies.
template <bool fWhole>
__attribute__((target("avx2"))) inline __m256i BlendFour(__m256i srcw, __m128i m8, __m128i d8)
{
    // (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every t = a * b + 0x80.
    const __m256i k80 = _mm256_set1_epi16(0x80), kFF = _mm256_set1_epi16(0xFF), k101 = _mm256_set1_epi16(0x101);
    const __m256i m = _mm256_cvtepu8_epi16(m8), d = _mm256_cvtepu8_epi16(d8);
    const __m256i a = fWhole ? _mm256_and_si256(m, srcw)
                             : _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(srcw, m), k80), k101);
    const __m256i b = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(kFF, m)), k80), k101);
    return _mm256_add_epi16(a, b);
}

// Eight pixels a step; steps with no coverage are skipped and whole
// coverage stores the colour. A row's last partial step takes its last eight
// pixels, those blended already at coverage 0, which leaves them: masked
// loads and stores cost more than the step.
template <bool fWhole>
__attribute__((target("avx2"))) inline void BlendAvx2(uint32_t* pDst, const uint8_t* pMask, size_t c, uint32_t src)
{
    if (c < 8) {
        BlendScalar(pDst, pMask, c, src);
        return;
    }
    const __m256i srcw = _mm256_cvtepu8_epi16(_mm_set1_epi32(int(src)));
    const __m256i src8 = _mm256_set1_epi32(int(src));
    const __m128i spreadLo = _mm_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    const __m128i spreadHi = _mm_setr_epi8(4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    for (size_t i = 0; i < c; i += 8) {
        size_t at = i;
        uint64_t q;
        if (i + 8 > c) {
            at = c - 8;
            memcpy(&q, pMask + at, 8);
            q &= ~0ull << (8 * (i - at));
        } else {
            memcpy(&q, pMask + i, 8);
        }
        if (q == 0)
            continue;
        uint32_t* p = pDst + at;
        if (q == ~0ull) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), src8);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m128i m = _mm_cvtsi64_si128((long long)q);
        const __m256i lo = BlendFour<fWhole>(srcw, _mm_shuffle_epi8(m, spreadLo), _mm256_castsi256_si128(d));
        const __m256i hi = BlendFour<fWhole>(srcw, _mm_shuffle_epi8(m, spreadHi), _mm256_extracti128_si256(d, 1));
        // packus saturates the sums; the permute undoes its lane order.
        const __m256i out = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
    }
}

__attribute__((target("avx2"))) void BlendRectAvx2(uint8_t* pDst, long cbDstRow, const uint8_t* pMask, long cbMaskRow,
                                                   size_t cx, int cy, uint32_t src)
{
    bool fWhole = true;
    for (int sh = 0; sh < 32; sh += 8)
        fWhole = fWhole && (((src >> sh) & 0xFF) == 0 || ((src >> sh) & 0xFF) == 0xFF);
    for (int y = 0; y < cy; y++) {
        uint32_t* pRow = reinterpret_cast<uint32_t*>(pDst + cbDstRow * y);
        if (fWhole)
            BlendAvx2<true>(pRow, pMask + cbMaskRow * y, cx, src);
        else
            BlendAvx2<false>(pRow, pMask + cbMaskRow * y, cx, src);
    }
}
#endif

void BlendRectScalar(uint8_t* pDst, long cbDstRow, const uint8_t* pMask, long cbMaskRow, size_t cx, int cy,
                     uint32_t src)
{
    for (int y = 0; y < cy; y++)
        BlendScalar(reinterpret_cast<uint32_t*>(pDst + cbDstRow * y), pMask + cbMaskRow * y, cx, src);
}

typedef void (*BLENDFN)(uint8_t*, long, const uint8_t*, long, size_t, int, uint32_t);

BLENDFN ChooseBlend()
{
#ifdef QV_MASK_BLEND_AVX2
    __builtin_cpu_init();  // this runs among the static constructors
    if (__builtin_cpu_supports("avx2"))
        return BlendRectAvx2;
#endif
    return BlendRectScalar;
}

const BLENDFN g_pfnBlend = ChooseBlend();

}  // namespace

void MaskBlendRect(uint8_t* pDst, long cbDstRow, const uint8_t* pMask, long cbMaskRow, size_t cx, int cy,
                   uint32_t pxSrc)
{
    g_pfnBlend(pDst, cbDstRow, pMask, cbMaskRow, cx, cy, 0xFF000000 | pxSrc);
}
