// Bitmap objects: device-dependent bitmaps (CreateBitmap and
// CreateCompatibleBitmap, rows WORD-aligned as GetObjectA reports them) and
// 32-bit DIB sections (rows DWORD-aligned, bottom-up unless biHeight < 0).
#ifndef QV_GDI32_BITMAP_H
#define QV_GDI32_BITMAP_H

#include "dc.h"

struct BitmapObject : GdiObject {
    static constexpr GdiType c_type = GdiType::Bitmap;
    BitmapObject() : GdiObject(GdiType::Bitmap) {}
    ~BitmapObject() override;
    int GetObjectData(int cb, void* pv) const override;

    int cx = 0, cy = 0;
    int cBitsPixel = 1;
    long cbRow = 0;          // bytes per stored row
    BYTE* pStore = nullptr;  // first stored row (the bottom one for a bottom-up DIB)
    bool fDib = false;
    bool fTopDown = true;
    DcObject* pSelectedIn = nullptr;  // a bitmap is selected into at most one DC
    // cairo's view of a 32-bit store and a context on it, made once and shared
    // by the DCs that draw on it, which a paint's fresh DC would otherwise
    // make again; pCairoDc is the DC whose clip the context holds.
    cairo_surface_t* pCairoSurface = nullptr;
    cairo_t* pCairo = nullptr;
    const DcObject* pCairoDc = nullptr;

    // Top row and signed stride, as DcPixels.
    BYTE* TopRow() const { return fTopDown ? pStore : pStore + (cy - 1) * cbRow; }
    long Stride() const { return fTopDown ? cbRow : -cbRow; }
};

// A new (not yet allocated in the table) DDB with zeroed pixels, or NULL.
BitmapObject* BitmapCreateDdb(int cx, int cy, int cBitsPixel);

// The shared, permanent 1x1 monochrome bitmap: what a memory DC starts with and
// what a zero-sized bitmap request returns.
BitmapObject* BitmapDefault();

// Reads and writes one pixel of any format as a COLORREF (x, y in range).
COLORREF BitmapGetPixel(const BitmapObject* bm, int x, int y);
void BitmapSetPixel(BitmapObject* bm, int x, int y, COLORREF cr);
// The colour a format stores for cr (nearest palette entry / reduced depth).
COLORREF BitmapNearestColor(int cBitsPixel, COLORREF cr);

#endif
