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

// Rounds halves upward: 2.5 becomes 3 and -2.5 becomes -2. Shapes that share a logical corner thus
// share a device corner.
Pt ToSurface(const DcObject* dc, double x, double y)
{
    const GdiMatrix& m = dc->mxLogToSurf;
    Pt p = {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy};
    // Rounding is skipped for huge values, where a double has little or no fraction left. NaN also
    // fails the comparison and passes through for Finite4 to catch.
    if (fabs(p.x) < 4e15)
        p.x = floor(p.x + 0.5);
    if (fabs(p.y) < 4e15)
        p.y = floor(p.y + 0.5);
    return p;
}

// Callers need this check before filling, since ClampToInt would turn NaN into the lower bound and
// yield a false area.
bool Finite4(const Pt* q)
{
    for (int i = 0; i < 4; i++)
        if (!isfinite(q[i].x) || !isfinite(q[i].y))
            return false;
    return true;
}

// Clamps before the cast, because converting a double outside int's range is undefined.
int ClampToInt(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;  // nan goes low too
    if (v > hi)
        return hi;
    return int(v);
}

// Axis-aligned [x0,x1) x [y0,y1) in surface pixels (doubles: may be far off).
void FillRect(Raster& r, double x0, double y0, double x1, double y1, COLORREF cr, int rop2)
{
    const RECT& c = r.rcClip;
    // The edges are sorted first, so mirrored mappings and negative sizes work: x = 10 with w = -5
    // covers columns 5 to 9 under an identity mapping.
    int l = ClampToInt(x0 < x1 ? x0 : x1, c.left, c.right), rt = ClampToInt(x0 < x1 ? x1 : x0, c.left, c.right);
    int t = ClampToInt(y0 < y1 ? y0 : y1, c.top, c.bottom), b = ClampToInt(y0 < y1 ? y1 : y0, c.top, c.bottom);
    RasterFillRect(r, l, t, rt, b, cr, rop2);
}

// A convex quadrilateral q[0..3] in order.
void FillQuad(Raster& r, const Pt* q, COLORREF cr, int rop2)
{
    const RECT& c = r.rcClip;
    double minY = q[0].y, maxY = q[0].y;
    for (int i = 1; i < 4; i++)
        minY = q[i].y < minY ? q[i].y : minY, maxY = q[i].y > maxY ? q[i].y : maxY;
    // Takes the rows whose centres lie in [minY, maxY): 2 and 5 give ceil(1.5) = 2 and ceil(4.5) =
    // 5, so rows 2, 3 and 4.
    int y0 = ClampToInt(ceil(minY - 0.5), c.top, c.bottom), y1 = ClampToInt(ceil(maxY - 0.5), c.top, c.bottom);
    for (int y = y0; y < y1; y++) {
        double yc = y + 0.5, xl = INFINITY, xr = -INFINITY;
        for (int i = 0; i < 4; i++) {
            const Pt& a = q[i];
            const Pt& b = q[(i + 1) & 3];
            // An edge counts only if the row centre falls between its ends. This skips horizontal
            // edges, which would make the divisor below zero.
            if ((yc < a.y) == (yc < b.y))
                continue;
            double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            xl = x < xl ? x : xl;
            xr = x > xr ? x : xr;
        }
        if (!(xl < xr))
            continue;
        // The same centre rule for columns: xl = 2.5 and xr = 5.2 give 2 and 5, so columns 2, 3
        // and 4.
        int l = ClampToInt(ceil(xl - 0.5), c.left, c.right), rt = ClampToInt(ceil(xr - 0.5), c.left, c.right);
        RasterSpan(r, y, l, rt, cr, rop2);
    }
}

// Quarter turns also keep edges straight but have nonzero m12 and m21, so they take the FillQuad
// path.
bool AxisAligned(const DcObject* dc)
{
    return dc->mxLogToSurf.m12 == 0 && dc->mxLogToSurf.m21 == 0;
}

}  // namespace

extern "C" {

// Returns TRUE without drawing when there is no brush colour, no raster or no finite area; a bad
// DC or an unsupported rop fails.
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    COLORREF cr = 0;
    int rop2;
    bool fNeedBrush = false;
    switch (rop) {
    case PATCOPY:
        rop2 = R2_COPYPEN, fNeedBrush = true;
        break;
    case PATINVERT:
        rop2 = R2_XORPEN, fNeedBrush = true;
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
    if (fNeedBrush && !DcBrushColor(dc, &cr))
        return TRUE;
    Raster r;
    if (!RasterFromDc(dc, &r))
        return TRUE;
    // Added as doubles, since x + w may exceed the range of int.
    double x1 = double(x) + w, y1 = double(y) + h;
    Pt q[4] = {ToSurface(dc, x, y), ToSurface(dc, x1, y), ToSurface(dc, x1, y1), ToSurface(dc, x, y1)};
    if (!Finite4(q))
        return TRUE;
    if (AxisAligned(dc))
        FillRect(r, q[0].x, q[0].y, q[2].x, q[2].y, cr, rop2);
    else
        FillQuad(r, q, cr, rop2);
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
    bool fHasBrush = DcBrushColor(dc, &brush), fHasPen = DcPenColor(dc, &pen);
    const PenObject* po = GdiGet<PenObject>(dc->hPen);
    UINT style = po ? po->lp.lopnStyle : PS_SOLID;
    int rop2 = dc->iRop2;
    Pt q[4] = {ToSurface(dc, left, top), ToSurface(dc, right, top), ToSurface(dc, right, bottom),
               ToSurface(dc, left, bottom)};
    if (!Finite4(q))
        return TRUE;

    if (AxisAligned(dc)) {
        double l = fmin(q[0].x, q[2].x), rt = fmax(q[0].x, q[2].x);
        double t = fmin(q[0].y, q[2].y), b = fmax(q[0].y, q[2].y);
        // GM_ADVANCED includes the right and bottom edges.
        if (dc->iGraphicsMode == GM_ADVANCED)
            rt += 1, b += 1;
        if (!fHasPen) {
            // Without an outline the fill stops one pixel short, as on Windows.
            if (fHasBrush)
                FillRect(r, l, t, rt - 1, b - 1, brush, rop2);
            return TRUE;
        }
        // In GM_ADVANCED a zero-width rectangle has already grown to one column, so it is still
        // drawn; in other modes it ends here.
        if (rt - l <= 0 || b - t <= 0)
            return TRUE;
        // The fill stays inside the outline, so no pixel gets both. For l = 0 and rt = 10 it
        // covers columns 1 to 8; a width of 2 has no interior.
        if (fHasBrush && rt - l > 2 && b - t > 2)
            FillRect(r, l + 1, t + 1, rt - 1, b - 1, brush, rop2);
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
    // For a turned or sheared mapping the fill goes first, so the outline lies over it.
    if (fHasBrush)
        FillQuad(r, q, brush, rop2);
    if (fHasPen)
        for (int i = 0; i < 4; i++)
            LineCosmetic(dc, q[i].x, q[i].y, q[(i + 1) & 3].x, q[(i + 1) & 3].y, pen, style);
    return TRUE;
}

}  // extern "C"
