#include "raster.h"

#include <wchar.h>

namespace {

static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wmemset stores pixels");

// Below this many pixels libc's wmemset is the fastest store of a 32-bit
// value measured here; above it, it turns to stores that bypass the cache
// and take three times as long over a surface, where rep stosd keeps to it.
constexpr size_t c_cFillStringMin = 16384;

inline void Fill32(uint32_t* p, size_t n, uint32_t v)
{
#if defined(__x86_64__) || defined(__i386__)
    if (n >= c_cFillStringMin) {
        asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(v) : "memory");
        return;
    }
#endif
    wmemset(reinterpret_cast<wchar_t*>(p), wchar_t(v), n);
}

}  // namespace

void RasterStoreRun(uint32_t* p, size_t c, uint32_t px)
{
    Fill32(p, c, px);
}

bool RasterFromDc(DcObject* dc, Raster* r)
{
    BitmapObject* bm = GdiGet<BitmapObject>(dc->hBitmap);
    if (!bm || !bm->pStore)
        return false;
    const RECT& c = dc->rcClip;
    if (c.left >= c.right || c.top >= c.bottom)
        return false;
    r->pTop = bm->TopRow();
    r->lStride = bm->Stride();
    r->cBitsPixel = bm->cBitsPixel;
    r->bm = bm;
    r->rcClip = c;
    return true;
}

void RasterPlot(Raster& r, int x, int y, COLORREF cr, int rop2)
{
    if (r.cBitsPixel == 32) {
        uint32_t* p = reinterpret_cast<uint32_t*>(r.pTop + r.lStride * y) + x;
        uint32_t s = RasterPixelOf(cr);
        *p = rop2 == R2_COPYPEN ? s : RasterRop2(rop2, s, *p);
        return;
    }
    COLORREF d = BitmapGetPixel(r.bm, x, y);
    BitmapSetPixel(r.bm, x, y, rop2 == R2_COPYPEN ? cr : RasterRop2(rop2, cr, d));
}

namespace {

void Span(Raster& r, int y, int x0, int x1, COLORREF cr, int rop2)
{
    if (r.cBitsPixel == 32) {
        uint32_t* p = reinterpret_cast<uint32_t*>(r.pTop + r.lStride * y);
        uint32_t s = RasterPixelOf(cr);
        if (rop2 == R2_COPYPEN) {
            if (x1 > x0)
                Fill32(p + x0, size_t(x1 - x0), s);
        } else {
            for (int x = x0; x < x1; x++)
                p[x] = RasterRop2(rop2, s, p[x]);
        }
        return;
    }
    for (int x = x0; x < x1; x++)
        RasterPlot(r, x, y, cr, rop2);
}

}  // namespace

void RasterSpan(Raster& r, int y, int x0, int x1, COLORREF cr, int rop2)
{
    Span(r, y, x0, x1, cr, rop2);
}

void RasterFillRect(Raster& r, int x0, int y0, int x1, int y1, COLORREF cr, int rop2)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    if (r.cBitsPixel == 32 && rop2 == R2_COPYPEN) {
        // Rows in ascending address order; whole rows of a surface without
        // padding are one contiguous run.
        const long cbRow = r.lStride < 0 ? -r.lStride : r.lStride;
        BYTE* pLow = r.pTop + r.lStride * (r.lStride < 0 ? y1 - 1 : y0);
        const uint32_t s = RasterPixelOf(cr);
        if (x0 == 0 && long(x1) * 4 == cbRow) {
            Fill32(reinterpret_cast<uint32_t*>(pLow), size_t(x1) * size_t(y1 - y0), s);
            return;
        }
        for (int i = 0; i < y1 - y0; i++)
            Fill32(reinterpret_cast<uint32_t*>(pLow + cbRow * i) + x0, size_t(x1 - x0), s);
        return;
    }
    for (int y = y0; y < y1; y++)
        Span(r, y, x0, x1, cr, rop2);
}
