#include "raster.h"

#include <string.h>

namespace {

// Fills n pixels by doubling copies: as fast as memcpy whatever the
// optimisation level.
void fill32(uint32_t* p, int n, uint32_t v) {
    int done = n < 8 ? n : 8;
    for (int i = 0; i < done; i++) p[i] = v;
    while (done < n) {
        int k = done < n - done ? done : n - done;
        memcpy(p + done, p, size_t(k) * 4);
        done += k;
    }
}

}  // namespace

bool RasterFromDc(DcObject* dc, Raster* r) {
    BitmapObject* bm = GdiGet<BitmapObject>(dc->hBitmap);
    if (!bm || !bm->pStore) return false;
    const RECT& c = dc->rcClip;
    if (c.left >= c.right || c.top >= c.bottom) return false;
    r->pTop = bm->TopRow();
    r->lStride = bm->Stride();
    r->cBitsPixel = bm->cBitsPixel;
    r->bm = bm;
    r->rcClip = c;
    return true;
}

void RasterPlot(Raster& r, int x, int y, COLORREF cr, int rop2) {
    if (r.cBitsPixel == 32) {
        uint32_t* p = reinterpret_cast<uint32_t*>(r.pTop + r.lStride * y) + x;
        uint32_t s = RasterPixelOf(cr);
        *p = rop2 == R2_COPYPEN ? s : RasterRop2(rop2, s, *p);
        return;
    }
    COLORREF d = BitmapGetPixel(r.bm, x, y);
    BitmapSetPixel(r.bm, x, y, rop2 == R2_COPYPEN ? cr : RasterRop2(rop2, cr, d));
}

void RasterSpan(Raster& r, int y, int x0, int x1, COLORREF cr, int rop2) {
    if (r.cBitsPixel == 32) {
        uint32_t* p = reinterpret_cast<uint32_t*>(r.pTop + r.lStride * y);
        uint32_t s = RasterPixelOf(cr);
        if (rop2 == R2_COPYPEN) {
            if (x1 > x0) fill32(p + x0, x1 - x0, s);
        } else {
            for (int x = x0; x < x1; x++) p[x] = RasterRop2(rop2, s, p[x]);
        }
        return;
    }
    for (int x = x0; x < x1; x++) RasterPlot(r, x, y, cr, rop2);
}

void RasterFillRect(Raster& r, int x0, int y0, int x1, int y1, COLORREF cr, int rop2) {
    if (x0 >= x1 || y0 >= y1) return;
    RasterSpan(r, y0, x0, x1, cr, rop2);
    if (r.cBitsPixel == 32 && rop2 == R2_COPYPEN) {
        const BYTE* first = r.pTop + r.lStride * y0 + x0 * 4;
        for (int y = y0 + 1; y < y1; y++) memcpy(r.pTop + r.lStride * y + x0 * 4, first, size_t(x1 - x0) * 4);
        return;
    }
    for (int y = y0 + 1; y < y1; y++) RasterSpan(r, y, x0, x1, cr, rop2);
}
