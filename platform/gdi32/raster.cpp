#include "raster.h"

#include "pixel_work.h"

namespace {

// Fills n pixels with 32-byte stores (plain vector types, so the speed does
// not depend on the optimisation level), the ragged ends one by one.
void fill32(uint32_t* p, int n, uint32_t v)
{
    typedef uint32_t Block __attribute__((vector_size(32)));
    const Block b = {v, v, v, v, v, v, v, v};
    int i = 0;
    for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & 31); i++)
        p[i] = v;
    for (; i + 8 <= n; i += 8)
        *reinterpret_cast<Block*>(p + i) = b;
    for (; i < n; i++)
        p[i] = v;
}

}  // namespace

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
    if (PixelWorkNoting(r.bm))
        PixelWorkNoteOther();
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

void NoteFill(const Raster& r, int x0, int y0, int x1, int y1, COLORREF cr, int rop2)
{
    if (r.cBitsPixel == 32 && rop2 == R2_COPYPEN)
        PixelWorkNoteFill(x0, y0, x1, y1, RasterPixelOf(cr));
    else
        PixelWorkNoteOther();
}

void Span(Raster& r, int y, int x0, int x1, COLORREF cr, int rop2)
{
    if (r.cBitsPixel == 32) {
        uint32_t* p = reinterpret_cast<uint32_t*>(r.pTop + r.lStride * y);
        uint32_t s = RasterPixelOf(cr);
        if (rop2 == R2_COPYPEN) {
            if (x1 > x0)
                fill32(p + x0, x1 - x0, s);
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
    if (PixelWorkNoting(r.bm))
        NoteFill(r, x0, y, x1, y + 1, cr, rop2);
    Span(r, y, x0, x1, cr, rop2);
}

void RasterFillRect(Raster& r, int x0, int y0, int x1, int y1, COLORREF cr, int rop2)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    if (PixelWorkNoting(r.bm))
        NoteFill(r, x0, y0, x1, y1, cr, rop2);
    for (int y = y0; y < y1; y++)
        Span(r, y, x0, x1, cr, rop2);
}
