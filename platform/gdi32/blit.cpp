// BitBlt and single pixels.
#include "pen_brush.h"
#include "raster.h"

#include <math.h>
#include <string.h>

namespace {

bool SurfacePoint(const DcObject* dc, int x, int y, int* px, int* py)
{
    const GdiMatrix& m = dc->mxLogToSurf;
    double sx = floor(x * m.m11 + y * m.m21 + m.dx + 0.5), sy = floor(x * m.m12 + y * m.m22 + m.dy + 0.5);
    if (!(fabs(sx) < 2e9) || !(fabs(sy) < 2e9))
        return false;
    *px = int(sx);
    *py = int(sy);
    return true;
}

bool InClip(const DcObject* dc, int x, int y)
{
    const RECT& c = dc->rcClip;
    return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}

// Logical rectangle -> surface rectangle (normalised, doubles so far-off
// values stay representable).
void SurfaceRect(const DcObject* dc, int x, int y, int w, int h, double* l, double* t, double* r, double* b)
{
    const GdiMatrix& m = dc->mxLogToSurf;
    double x1 = double(x) + w, y1 = double(y) + h;
    double ax = floor(x * m.m11 + y * m.m21 + m.dx + 0.5), ay = floor(x * m.m12 + y * m.m22 + m.dy + 0.5);
    double bx = floor(x1 * m.m11 + y1 * m.m21 + m.dx + 0.5), by = floor(x1 * m.m12 + y1 * m.m22 + m.dy + 0.5);
    *l = fmin(ax, bx), *r = fmax(ax, bx), *t = fmin(ay, by), *b = fmax(ay, by);
}

// A source and destination rectangle in surface pixels: [l, r) x [t, b) of
// the destination, inside its clip, takes from the source's (sl, st) on,
// scaled by (fx, fy) source pixels a destination pixel.
struct BlitSpan {
    int l, t, r, b;
    double dl, dt, sl, st;
    double fx, fy;
};

// The same depth and scale on both sides: rows copied as they are, only the
// part that lies inside the source bitmap.
void CopyRows(Raster& rd, const Raster& rs, const BlitSpan& span)
{
    const BitmapObject* sbm = rs.bm;
    long ox = long(span.sl - span.dl), oy = long(span.st - span.dt);
    int cl = int(fmax(span.l, -double(ox))), cr = int(fmin(span.r, double(sbm->cx) - ox));
    int ct = int(fmax(span.t, -double(oy))), cb = int(fmin(span.b, double(sbm->cy) - oy));
    if (cl >= cr || ct >= cb)
        return;
    bool fSameRowsDown = rd.bm == rs.bm && oy < 0;  // copying downwards within one bitmap
    for (int i = 0; i < cb - ct; i++) {
        int yy = fSameRowsDown ? cb - 1 - i : ct + i;
        BYTE* d = rd.pTop + rd.lStride * yy + cl * 4;
        const BYTE* s = rs.pTop + rs.lStride * (yy + oy) + (cl + ox) * 4;
        memmove(d, s, size_t(cr - cl) * 4);
    }
}

// Any depths or scales, nearest pixel. Monochrome sources take the
// destination's text (0) and background (1) colours; monochrome
// destinations turn the source's background white.
void CopyPixels(const DcObject* dst, const DcObject* src, Raster& rd, const Raster& rs, const BlitSpan& span)
{
    const BitmapObject* sbm = rs.bm;
    COLORREF srcBk = src->crBk & 0xFFFFFF;
    for (int yy = span.t; yy < span.b; yy++) {
        double syd = floor(span.st + (yy - span.dt + 0.5) * span.fy);
        if (syd < 0 || syd >= sbm->cy)
            continue;
        int sy = int(syd);
        for (int xx = span.l; xx < span.r; xx++) {
            double sxd = floor(span.sl + (xx - span.dl + 0.5) * span.fx);
            if (sxd < 0 || sxd >= sbm->cx)
                continue;
            COLORREF crs = BitmapGetPixel(sbm, int(sxd), sy);
            COLORREF out = crs;
            if (rs.cBitsPixel == 1 && rd.cBitsPixel != 1)
                out = crs ? dst->crBk & 0xFFFFFF : dst->crText & 0xFFFFFF;
            else if (rd.cBitsPixel == 1 && rs.cBitsPixel != 1)
                out = crs == srcBk ? RGB(255, 255, 255) : RGB(0, 0, 0);
            RasterPlot(rd, xx, yy, out, R2_COPYPEN);
        }
    }
}

}  // namespace

extern "C" {

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    DcObject* dst = DcLookupOrFail(hdc);
    if (!dst)
        return FALSE;
    if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS)
        return PatBlt(hdc, x, y, cx, cy, rop);
    if (rop != SRCCOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcObject* src = DcLookupOrFail(hdcSrc);
    if (!src)
        return FALSE;
    Raster rd, rs;
    if (!RasterFromDc(dst, &rd))
        return TRUE;
    BitmapObject* sbm = GdiGet<BitmapObject>(src->hBitmap);
    if (!sbm || !sbm->pStore)
        return TRUE;
    rs.pTop = sbm->TopRow();
    rs.lStride = sbm->Stride();
    rs.cBitsPixel = sbm->cBitsPixel;
    rs.bm = sbm;

    double dl, dt, dr, db, sl, st, sr, sb;
    SurfaceRect(dst, x, y, cx, cy, &dl, &dt, &dr, &db);
    SurfaceRect(src, x1, y1, cx, cy, &sl, &st, &sr, &sb);
    if (dr <= dl || db <= dt || sr <= sl || sb <= st)
        return TRUE;
    // Different mappings on the two sides stretch, nearest pixel.
    const RECT& c = rd.rcClip;
    BlitSpan span = {
        int(fmax(dl, c.left)), int(fmax(dt, c.top)), int(fmin(dr, c.right)), int(fmin(db, c.bottom)), dl, dt, sl, st,
        (sr - sl) / (dr - dl), (sb - st) / (db - dt)};
    if (span.l >= span.r || span.t >= span.b)
        return TRUE;
    if (span.fx == 1 && span.fy == 1 && rd.cBitsPixel == 32 && rs.cBitsPixel == 32)
        CopyRows(rd, rs, span);
    else
        CopyPixels(dst, src, rd, rs, span);
    return TRUE;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return CLR_INVALID;
    Raster r;
    int sx, sy;
    if (!RasterFromDc(dc, &r) || !SurfacePoint(dc, x, y, &sx, &sy) || !InClip(dc, sx, sy))
        return CLR_INVALID;
    COLORREF cr = BitmapNearestColor(r.cBitsPixel, color & 0xFFFFFF);
    RasterPlot(r, sx, sy, cr, R2_COPYPEN);
    return cr;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return CLR_INVALID;
    Raster r;
    int sx, sy;
    if (!RasterFromDc(dc, &r) || !SurfacePoint(dc, x, y, &sx, &sy) || !InClip(dc, sx, sy))
        return CLR_INVALID;
    return BitmapGetPixel(r.bm, sx, sy);
}

}  // extern "C"
