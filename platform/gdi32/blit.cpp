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
    double fx = (sr - sl) / (dr - dl), fy = (sb - st) / (db - dt);
    const RECT& c = rd.rcClip;
    int l = int(fmax(dl, c.left)), r = int(fmin(dr, c.right)), t = int(fmax(dt, c.top)), b = int(fmin(db, c.bottom));
    if (l >= r || t >= b)
        return TRUE;

    bool fPlain = fx == 1 && fy == 1 && rd.cBitsPixel == 32 && rs.cBitsPixel == 32;
    if (fPlain) {
        long ox = long(sl - dl), oy = long(st - dt);
        // Only the part that lies inside the source bitmap is copied.
        int cl = int(fmax(l, -double(ox))), cr = int(fmin(r, double(sbm->cx) - ox));
        int ct = int(fmax(t, -double(oy))), cb = int(fmin(b, double(sbm->cy) - oy));
        if (cl >= cr || ct >= cb)
            return TRUE;
        bool fSameRowsDown = rd.bm == rs.bm && oy < 0;  // copying downwards within one bitmap
        for (int i = 0; i < cb - ct; i++) {
            int yy = fSameRowsDown ? cb - 1 - i : ct + i;
            BYTE* d = rd.pTop + rd.lStride * yy + cl * 4;
            const BYTE* s = rs.pTop + rs.lStride * (yy + oy) + (cl + ox) * 4;
            memmove(d, s, size_t(cr - cl) * 4);
        }
        return TRUE;
    }
    // Monochrome sources take the destination's text (0) and background (1)
    // colours; monochrome destinations turn the source's background white.
    COLORREF srcBk = src->crBk & 0xFFFFFF;
    for (int yy = t; yy < b; yy++) {
        double syd = floor(st + (yy - dt + 0.5) * fy);
        if (syd < 0 || syd >= sbm->cy)
            continue;
        int sy = int(syd);
        for (int xx = l; xx < r; xx++) {
            double sxd = floor(sl + (xx - dl + 0.5) * fx);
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
