// Direct pixel access for the DC's target: single pixels and horizontal spans
// with a binary raster operation, already clipped by the caller.
#ifndef QV_GDI32_RASTER_H
#define QV_GDI32_RASTER_H

#include "bitmap.h"

struct Raster {
    BYTE* pTop = nullptr;
    long lStride = 0;
    int cBitsPixel = 0;
    BitmapObject* bm = nullptr;
    RECT rcClip = {0, 0, 0, 0};  // surface pixels, inside the bitmap
};

// The DC's target; false if it has none or the clip is empty.
bool RasterFromDc(DcObject* dc, Raster* r);

inline uint32_t RasterPixelOf(COLORREF cr)
{
    return ((cr & 0xFF) << 16) | (cr & 0xFF00) | ((cr >> 16) & 0xFF);
}
inline COLORREF RasterColorOf(uint32_t px)
{
    return ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF);
}

// R2_* applied bitwise: pen p over destination d.
inline uint32_t RasterRop2(int rop2, uint32_t p, uint32_t d)
{
    unsigned t = unsigned(rop2 - 1);
    uint32_t r = 0;
    if (t & 1)
        r |= ~p & ~d;
    if (t & 2)
        r |= ~p & d;
    if (t & 4)
        r |= p & ~d;
    if (t & 8)
        r |= p & d;
    return r & 0xFFFFFF;
}

// c 32-bit pixels from p set to px, with the fastest store for their number.
void RasterStoreRun(uint32_t* p, size_t c, uint32_t px);

// One pixel, x and y inside rcClip.
void RasterPlot(Raster& r, int x, int y, COLORREF cr, int rop2);
// Pixels [x0, x1) of row y, inside rcClip.
void RasterSpan(Raster& r, int y, int x0, int x1, COLORREF cr, int rop2);
// Rows [y0, y1) of columns [x0, x1), inside rcClip.
void RasterFillRect(Raster& r, int x0, int y0, int x1, int y1, COLORREF cr, int rop2);

#endif
