#include "raster.h"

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
            for (int x = x0; x < x1; x++) p[x] = s;
        } else {
            for (int x = x0; x < x1; x++) p[x] = RasterRop2(rop2, s, p[x]);
        }
        return;
    }
    for (int x = x0; x < x1; x++) RasterPlot(r, x, y, cr, rop2);
}
