// Area fills: PatBlt and Rectangle. Areas are sampled at pixel centres after
// rounding their corners to device pixels, so an axis-aligned [l, r) covers
// exactly r - l columns.
#include "line.h"
#include "pen_brush.h"
#include "raster.h"

#include <math.h>

namespace {

struct Pt {
    double x, y;
};

Pt toSurface(const DcObject* dc, double x, double y)
{
    const GdiMatrix& m = dc->mxLogToSurf;
    Pt p = {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy};
    if (fabs(p.x) < 4e15)
        p.x = floor(p.x + 0.5);
    if (fabs(p.y) < 4e15)
        p.y = floor(p.y + 0.5);
    return p;
}

bool finite4(const Pt* q)
{
    for (int i = 0; i < 4; i++)
        if (!isfinite(q[i].x) || !isfinite(q[i].y))
            return false;
    return true;
}

int clampToInt(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;  // nan goes low too
    if (v > hi)
        return hi;
    return int(v);
}

// Axis-aligned [x0,x1) x [y0,y1) in surface pixels (doubles: may be far off).
void fillRect(Raster& r, double x0, double y0, double x1, double y1, COLORREF cr, int rop2)
{
    const RECT& c = r.rcClip;
    int l = clampToInt(x0 < x1 ? x0 : x1, c.left, c.right), rt = clampToInt(x0 < x1 ? x1 : x0, c.left, c.right);
    int t = clampToInt(y0 < y1 ? y0 : y1, c.top, c.bottom), b = clampToInt(y0 < y1 ? y1 : y0, c.top, c.bottom);
    RasterFillRect(r, l, t, rt, b, cr, rop2);
}

// A convex quadrilateral q[0..3] in order.
void fillQuad(Raster& r, const Pt* q, COLORREF cr, int rop2)
{
    const RECT& c = r.rcClip;
    double minY = q[0].y, maxY = q[0].y;
    for (int i = 1; i < 4; i++)
        minY = q[i].y < minY ? q[i].y : minY, maxY = q[i].y > maxY ? q[i].y : maxY;
    int y0 = clampToInt(ceil(minY - 0.5), c.top, c.bottom), y1 = clampToInt(ceil(maxY - 0.5), c.top, c.bottom);
    for (int y = y0; y < y1; y++) {
        double yc = y + 0.5, xl = INFINITY, xr = -INFINITY;
        for (int i = 0; i < 4; i++) {
            const Pt& a = q[i];
            const Pt& b = q[(i + 1) & 3];
            if ((yc < a.y) == (yc < b.y))
                continue;
            double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            xl = x < xl ? x : xl;
            xr = x > xr ? x : xr;
        }
        if (!(xl < xr))
            continue;
        int l = clampToInt(ceil(xl - 0.5), c.left, c.right), rt = clampToInt(ceil(xr - 0.5), c.left, c.right);
        RasterSpan(r, y, l, rt, cr, rop2);
    }
}

bool axisAligned(const DcObject* dc)
{
    return dc->mxLogToSurf.m12 == 0 && dc->mxLogToSurf.m21 == 0;
}

}  // namespace

extern "C" {

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    COLORREF cr = 0;
    int rop2;
    bool needBrush = false;
    switch (rop) {
    case PATCOPY:
        rop2 = R2_COPYPEN, needBrush = true;
        break;
    case PATINVERT:
        rop2 = R2_XORPEN, needBrush = true;
        break;
    case DSTINVERT:
        rop2 = R2_NOT;
        break;
    case BLACKNESS:
        rop2 = 1;
        break;  // R2_BLACK
    case WHITENESS:
        rop2 = 16;
        break;  // R2_WHITE
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (needBrush && !DcBrushColor(dc, &cr))
        return TRUE;
    Raster r;
    if (!RasterFromDc(dc, &r))
        return TRUE;
    double x1 = double(x) + w, y1 = double(y) + h;
    Pt q[4] = {toSurface(dc, x, y), toSurface(dc, x1, y), toSurface(dc, x1, y1), toSurface(dc, x, y1)};
    if (!finite4(q))
        return TRUE;
    if (axisAligned(dc))
        fillRect(r, q[0].x, q[0].y, q[2].x, q[2].y, cr, rop2);
    else
        fillQuad(r, q, cr, rop2);
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    Raster r;
    if (!RasterFromDc(dc, &r))
        return TRUE;
    COLORREF brush = 0, pen = 0;
    bool hasBrush = DcBrushColor(dc, &brush), hasPen = DcPenColor(dc, &pen);
    const PenObject* po = GdiGet<PenObject>(dc->hPen);
    UINT style = po ? po->lp.lopnStyle : PS_SOLID;
    int rop2 = dc->iRop2;
    Pt q[4] = {toSurface(dc, left, top), toSurface(dc, right, top), toSurface(dc, right, bottom),
               toSurface(dc, left, bottom)};
    if (!finite4(q))
        return TRUE;

    if (axisAligned(dc)) {
        double l = fmin(q[0].x, q[2].x), rt = fmax(q[0].x, q[2].x);
        double t = fmin(q[0].y, q[2].y), b = fmax(q[0].y, q[2].y);
        // GM_ADVANCED includes the right and bottom edges.
        if (dc->iGraphicsMode == GM_ADVANCED)
            rt += 1, b += 1;
        if (!hasPen) {
            // Without an outline the fill stops one pixel short, as on Windows.
            if (hasBrush)
                fillRect(r, l, t, rt - 1, b - 1, brush, rop2);
            return TRUE;
        }
        if (rt - l <= 0 || b - t <= 0)
            return TRUE;
        if (hasBrush && rt - l > 2 && b - t > 2)
            fillRect(r, l + 1, t + 1, rt - 1, b - 1, brush, rop2);
        // The outline, each corner drawn once.
        LineCosmetic(dc, l, t, rt - 1, t, pen, style);
        LineCosmetic(dc, rt - 1, t, rt - 1, b - 1, pen, style);
        LineCosmetic(dc, rt - 1, b - 1, l, b - 1, pen, style);
        LineCosmetic(dc, l, b - 1, l, t, pen, style);
        // A single pixel: all four segments above are empty.
        if (rt - l == 1 && b - t == 1)
            LineCosmetic(dc, l, t, l + 1, t, pen, style);
        return TRUE;
    }
    if (hasBrush)
        fillQuad(r, q, brush, rop2);
    if (hasPen)
        for (int i = 0; i < 4; i++)
            LineCosmetic(dc, q[i].x, q[i].y, q[(i + 1) & 3].x, q[(i + 1) & 3].y, pen, style);
    return TRUE;
}

}  // extern "C"
