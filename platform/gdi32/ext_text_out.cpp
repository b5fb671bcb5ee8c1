// ExtTextOutA: TextOutA with an opaque rectangle, a clip rectangle and the
// caller's distances between the characters.
#include <limits.h>
#include <math.h>

#include "raster.h"
#include "text_out.h"

namespace {

struct Pt {
    double x, y;
};

// A logical point in surface pixels, on the pixel grid as other areas are.
Pt ToSurface(const DcObject* dc, double x, double y)
{
    const GdiMatrix& m = DcLogicalToSurface(dc);
    Pt p = {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy};
    p.x = fabs(p.x) < 1e15 ? floor(p.x + 0.5) : p.x;
    p.y = fabs(p.y) < 1e15 ? floor(p.y + 0.5) : p.y;
    return p;
}

int ClampToInt(double v, int lo, int hi)
{
    if (!(v > lo))
        return lo;  // NaN goes low too
    return v > hi ? hi : int(v);
}

// The rectangle's corners on the surface, in order round it; false when
// any lies nowhere finite.
bool RectOnSurface(const DcObject* dc, const RECT& rc, Pt* q)
{
    q[0] = ToSurface(dc, rc.left, rc.top);
    q[1] = ToSurface(dc, rc.right, rc.top);
    q[2] = ToSurface(dc, rc.right, rc.bottom);
    q[3] = ToSurface(dc, rc.left, rc.bottom);
    for (int i = 0; i < 4; i++)
        if (!isfinite(q[i].x) || !isfinite(q[i].y))
            return false;
    return true;
}

// Whether the quadrilateral's edges run along the surface's axes.
bool IsAxisAligned(const Pt* q)
{
    return (q[0].y == q[1].y && q[0].x == q[3].x) || (q[0].x == q[1].x && q[0].y == q[3].y);
}

// The pixels whose centres the quadrilateral q covers, in the background
// colour: a whole-pixel rectangle when the mapping keeps the axes.
void FillOpaque(DcObject* dc, const Pt* q)
{
    Raster r;
    if (!RasterFromDc(dc, &r))
        return;
    const RECT& c = r.rcClip;
    const COLORREF cr = dc->crBk;
    if (IsAxisAligned(q)) {
        RasterFillRect(r, ClampToInt(fmin(q[0].x, q[2].x), c.left, c.right),
                       ClampToInt(fmin(q[0].y, q[2].y), c.top, c.bottom),
                       ClampToInt(fmax(q[0].x, q[2].x), c.left, c.right),
                       ClampToInt(fmax(q[0].y, q[2].y), c.top, c.bottom), cr, R2_COPYPEN);
        return;
    }
    double yMin = q[0].y, yMax = q[0].y;
    for (int i = 1; i < 4; i++)
        yMin = fmin(yMin, q[i].y), yMax = fmax(yMax, q[i].y);
    const int y0 = ClampToInt(ceil(yMin - 0.5), c.top, c.bottom), y1 = ClampToInt(ceil(yMax - 0.5), c.top, c.bottom);
    for (int y = y0; y < y1; y++) {
        const double yc = y + 0.5;
        double xl = INFINITY, xr = -INFINITY;
        for (int i = 0; i < 4; i++) {
            const Pt& a = q[i];
            const Pt& b = q[(i + 1) & 3];
            if ((yc < a.y) == (yc < b.y))
                continue;
            const double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            xl = fmin(xl, x), xr = fmax(xr, x);
        }
        if (xl < xr)
            RasterSpan(r, y, ClampToInt(ceil(xl - 0.5), c.left, c.right), ClampToInt(ceil(xr - 0.5), c.left, c.right),
                       cr, R2_COPYPEN);
    }
}

// The surface pixels the rectangle spans, for clipping the text to it.
RECT ClipOf(const Pt* q)
{
    double l = q[0].x, t = q[0].y, r = q[0].x, b = q[0].y;
    for (int i = 1; i < 4; i++)
        l = fmin(l, q[i].x), t = fmin(t, q[i].y), r = fmax(r, q[i].x), b = fmax(b, q[i].y);
    return RECT{ClampToInt(l, INT_MIN, INT_MAX), ClampToInt(t, INT_MIN, INT_MAX), ClampToInt(r, INT_MIN, INT_MAX),
                ClampToInt(b, INT_MIN, INT_MAX)};
}

}  // namespace

extern "C" BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, CONST RECT* lprect, LPCSTR lpString, UINT c,
                                   CONST INT* lpDx)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (c > UINT(INT_MAX) || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The rectangle counts only with an option that uses it.
    const bool fRect = lprect && (options & (ETO_OPAQUE | ETO_CLIPPED));
    Pt q[4];
    const bool fOnSurface = fRect && RectOnSurface(dc, *lprect, q);
    if (fOnSurface && (options & ETO_OPAQUE))
        FillOpaque(dc, q);
    if (c == 0)
        return TRUE;
    const bool fClip = fRect && (options & ETO_CLIPPED);
    // A rectangle that maps nowhere finite lets nothing through.
    RECT rcClip = {0, 0, 0, 0};
    // The rectangle is logical: a turned or sheared world turns the clip
    // with it, so the text is cut at the quadrilateral, not its bounds.
    double rgClipQuad[4][2];
    bool fClipQuad = false;
    if (fClip && fOnSurface) {
        rcClip = ClipOf(q);
        fClipQuad = !IsAxisAligned(q);
        for (int i = 0; i < 4; i++)
            rgClipQuad[i][0] = q[i].x, rgClipQuad[i][1] = q[i].y;
    }
    return TextOutRun(dc, x, y, lpString, int(c), lpDx, fClip ? &rcClip : nullptr, fClipQuad ? rgClipQuad : nullptr)
               ? TRUE
               : FALSE;
}
