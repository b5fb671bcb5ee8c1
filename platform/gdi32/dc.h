// Device-context state, as the drawing files read it. A DC draws into the
// 32-bit (or other format) bitmap it has selected. Three coordinate spaces:
//   logical  -- what the API takes;
//   device   -- what LPtoDP returns (world -> page mapping applied);
//   surface  -- pixel position in the selected bitmap = device + ptOrigin.
// Matrices use the XFORM row-vector convention, in double:
//   x' = x*m11 + y*m21 + dx,  y' = x*m12 + y*m22 + dy.
#ifndef QV_GDI32_DC_H
#define QV_GDI32_DC_H

#include "object.h"

#include <cairo.h>

struct GdiMatrix {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// A then B.
GdiMatrix GdiMatrixMultiply(const GdiMatrix& a, const GdiMatrix& b);

struct BitmapObject;

// Target pixels of a DC. pBits points at the TOP row; lStride (bytes) is
// negative for a bottom-up DIB section. cBitsPixel is the bitmap's depth; at
// 32 a pixel is B, G, R, unused in memory order.
struct DcPixels {
    BYTE* pBits = nullptr;
    long lStride = 0;
    int cx = 0, cy = 0;
    int cBitsPixel = 0;
};

struct DcObject : GdiObject {
    static constexpr GdiType c_type = GdiType::Dc;
    DcObject() : GdiObject(GdiType::Dc) {}
    ~DcObject() override;

    bool fMemory = false;  // CreateCompatibleDC (OBJ_MEMDC) vs. a surface DC (OBJ_DC)

    // Current objects (always valid handles: stock defaults at creation).
    HPEN hPen = nullptr;
    HBRUSH hBrush = nullptr;
    HFONT hFont = nullptr;
    HBITMAP hBitmap = nullptr;

    // Attributes.
    COLORREF crText = RGB(0, 0, 0);
    COLORREF crBk = RGB(255, 255, 255);
    int iBkMode = OPAQUE;
    UINT uTextAlign = TA_TOP | TA_LEFT;
    int iRop2 = R2_COPYPEN;
    COLORREF crDcBrush = RGB(255, 255, 255);
    COLORREF crDcPen = RGB(0, 0, 0);
    POINT ptCurrent = {0, 0};  // logical
    // Text spacing in logical units: SetTextCharacterExtra's extra, and
    // SetTextJustification's extra for cBreaks break characters with the
    // running error (device pixels) of spreading it over them.
    int nCharExtra = 0;
    int nBreakExtra = 0, cBreaks = 0, nBreakError = 0;

    // Mapping.
    int iMapMode = MM_TEXT;
    int iGraphicsMode = GM_COMPATIBLE;
    SIZE szWndExt = {1, 1};
    SIZE szVpExt = {1, 1};
    POINT ptWndOrg = {0, 0};
    POINT ptVpOrg = {0, 0};
    XFORM xfWorld = {1, 0, 0, 1, 0, 0};

    // Where device (0,0) lies in the surface, and the clip in surface pixels
    // (already intersected with the surface bounds).
    POINT ptOrigin = {0, 0};
    RECT rcSurfaceClip = {0, 0, 0, 0};  // the surface DC's fixed clip (or the whole bitmap)
    RECT rcClip = {0, 0, 0, 0};         // rcSurfaceClip intersected with the selected clip region
    bool fHasClipRgn = false;
    RECT rcClipRgn = {0, 0, 0, 0};  // device coordinates, meaningful if fHasClipRgn

    // Derived, refreshed by DcUpdateMatrices whenever mapping state changes.
    GdiMatrix mxPage;       // logical-after-world -> device (page only, no origin)
    GdiMatrix mxLogToDev;   // world then page: logical -> device
    GdiMatrix mxLogToSurf;  // logical -> surface pixels
    bool fInvertible = true;

    // Whether the bitmap's cairo context must take this DC's clip and row
    // order again before it draws for it (see DcGetCairo).
    bool fCairoClipDirty = true;

    // SaveDC stack (opaque to other files).
    struct Saved* pSaved = nullptr;
    int cSaved = 0;
};

// The DC behind hdc, or NULL (sets no error).
DcObject* DcLookup(HDC hdc);
// The same, setting ERROR_INVALID_HANDLE when there is none.
DcObject* DcLookupOrFail(HDC hdc);
// Stores color in the DC's colour attribute and returns the one it held;
// CLR_INVALID for a bad hdc.
COLORREF DcReplaceColor(HDC hdc, COLORREF DcObject::*pcr, COLORREF color);

// Full logical -> surface-pixel transform (world, page and device origin),
// logical -> device (no origin), and the page part alone.
inline const GdiMatrix& DcLogicalToSurface(const DcObject* dc)
{
    return dc->mxLogToSurf;
}
inline const GdiMatrix& DcLogicalToDevice(const DcObject* dc)
{
    return dc->mxLogToDev;
}
inline const GdiMatrix& DcPageMatrix(const DcObject* dc)
{
    return dc->mxPage;
}

// The clip rectangle in surface pixels (may be empty).
inline const RECT& DcClipSurfaceRect(const DcObject* dc)
{
    return dc->rcClip;
}

// The selected bitmap's pixels (cBitsPixel 0 if none).
DcPixels DcGetPixels(DcObject* dc);

// A cairo context over the selected bitmap with its CTM mapping surface pixel
// coordinates (y down, whatever the row order) and its clip set to
// DcClipSurfaceRect. NULL unless the bitmap is 32 bits per pixel. Owned by
// the DC: wrap use in cairo_save/cairo_restore, change the CTM only with
// cairo_transform, and never destroy it.
cairo_t* DcGetCairo(DcObject* dc);

// Makes bm the memory DC's bitmap (false if dc is not a memory DC or bm is
// selected elsewhere).
bool DcSelectBitmap(DcObject* dc, BitmapObject* bm);

// Recomputes the derived matrices after a mapping change.
void DcUpdateMatrices(DcObject* dc);
// Recomputes rcClip after the surface clip, origin or clip region changed.
void DcUpdateClip(DcObject* dc);
// Drops the SaveDC stack.
void DcFreeSaved(DcObject* dc);
// The display's size in pixels and, at 96 pixels an inch, in millimetres
// (HORZRES, VERTRES, HORZSIZE, VERTSIZE of every DC).
void DcScreenSize(SIZE* pszPixels, SIZE* pszMillimetres);

#endif
