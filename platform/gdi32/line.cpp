// MoveToEx/LineTo. Cosmetic pens are rasterised here, one device pixel wide
// and without anti-aliasing; the segment is clipped analytically so the cost
// follows the pixels drawn, whatever the endpoints.
#include "line.h"

#include "pen_brush.h"
#include "raster.h"

#include <cairo.h>
#include <math.h>

namespace {

// Beyond this the segment is first cut to (a margin around) the clip in
// floating point, which keeps the integer stepping below within 64 bits.
constexpr double c_pxExact = double(1 << 28);

int64_t FloorDiv(int64_t a, int64_t b)
{  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

// Cuts the segment to [x0,x1]x[y0,y1] one edge at a time; false when nothing
// is left. Each cut interpolates from the far side's ratio rather than a
// parameter along the whole segment, which would lose the box entirely when
// the segment is ~1e30 long.
bool ClipSegment(double& ax, double& ay, double& bx, double& by, double x0, double y0, double x1, double y1)
{
    auto Cut = [](double& pa, double& qa, double& pb, double& qb, double lim, bool fKeepAbove) {
        bool fOutA = fKeepAbove ? pa < lim : pa > lim, fOutB = fKeepAbove ? pb < lim : pb > lim;
        if (fOutA && fOutB)
            return false;
        if (fOutA) {
            qa = qa + (lim - pa) * ((qb - qa) / (pb - pa));
            pa = lim;
        } else if (fOutB) {
            qb = qb + (lim - pb) * ((qa - qb) / (pa - pb));
            pb = lim;
        }
        return true;
    };
    return Cut(ax, ay, bx, by, x0, true) && Cut(ax, ay, bx, by, x1, false) && Cut(ay, ax, by, bx, y0, true) &&
           Cut(ay, ax, by, bx, y1, false);
}

// Pen styles as on/off runs of pixels.
struct Style {
    int on = 0, off = 0;  // on == 0: solid
};

Style StyleOf(UINT ps)
{
    switch (ps) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    default:
        return {};
    }
}

// A segment's pixels inside the clip: steps i in [ia, ib) along the major
// axis u (one pixel per step) put the pixel at u = u0 + su*i and, on the
// minor axis, v = v0 + sv*f(i) with f(i) = floor((2*i*adv + adu) / (2*adu)),
// the nearest minor position.
struct LineSteps {
    bool fXMajor;
    int64_t u0, v0;
    int su, sv;
    int64_t adu, adv;
    int64_t ia, ib;

    // The pixel of step i as (x, y).
    void Pixel(int64_t u, int64_t v, int64_t* px, int64_t* py) const
    {
        *px = fXMajor ? u : v;
        *py = fXMajor ? v : u;
    }
};

// The end points rounded to pixels, after cutting far ones down to the clip
// in floating point; false when nothing of the segment can be drawn.
bool RoundSegment(double ax, double ay, double bx, double by, const RECT& c, int64_t* rgEnds)
{
    if (!isfinite(ax) || !isfinite(ay) || !isfinite(bx) || !isfinite(by))
        return false;
    if (fabs(ax) > c_pxExact || fabs(ay) > c_pxExact || fabs(bx) > c_pxExact || fabs(by) > c_pxExact) {
        // Rounding happens after this cut, so keep a margin: pixels near the
        // clip edge still see the same slope.
        const double m = 4;
        if (!ClipSegment(ax, ay, bx, by, c.left - m, c.top - m, c.right + m, c.bottom + m))
            return false;
    }
    rgEnds[0] = int64_t(floor(ax + 0.5)), rgEnds[1] = int64_t(floor(ay + 0.5));
    rgEnds[2] = int64_t(floor(bx + 0.5)), rgEnds[3] = int64_t(floor(by + 0.5));
    return true;
}

// The steps from (x0, y0) towards (x1, y1), the end excluded, that land
// inside the clip c; false when there are none.
bool StepsInClip(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT& c, LineSteps* pSteps)
{
    int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0)
        return false;  // the end point is never drawn
    LineSteps& s = *pSteps;
    s.fXMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    s.u0 = s.fXMajor ? x0 : y0, s.v0 = s.fXMajor ? y0 : x0;
    int64_t du = s.fXMajor ? dx : dy, dv = s.fXMajor ? dy : dx;
    s.su = du < 0 ? -1 : 1, s.sv = dv < 0 ? -1 : 1;
    s.adu = du < 0 ? -du : du, s.adv = dv < 0 ? -dv : dv;
    int64_t uLo = s.fXMajor ? c.left : c.top, uHi = s.fXMajor ? c.right : c.bottom;  // [lo, hi)
    int64_t vLo = s.fXMajor ? c.top : c.left, vHi = s.fXMajor ? c.bottom : c.right;

    int64_t ia = 0, ib = s.adu;
    if (s.su > 0) {
        ia = ia > uLo - s.u0 ? ia : uLo - s.u0;
        ib = ib < uHi - s.u0 ? ib : uHi - s.u0;
    } else {
        ia = ia > s.u0 - uHi + 1 ? ia : s.u0 - uHi + 1;
        ib = ib < s.u0 - uLo + 1 ? ib : s.u0 - uLo + 1;
    }
    int64_t vMin = s.sv > 0 ? vLo - s.v0 : s.v0 - vHi + 1;
    int64_t vMax = s.sv > 0 ? vHi - 1 - s.v0 : s.v0 - vLo;
    if (s.adv == 0) {
        if (vMin > 0 || vMax < 0)
            return false;
    } else {
        int64_t lo = CeilDiv((2 * vMin - 1) * s.adu, 2 * s.adv);
        int64_t hi = CeilDiv((2 * vMax + 1) * s.adu, 2 * s.adv);
        ia = ia > lo ? ia : lo;
        ib = ib < hi ? ib : hi;
    }
    s.ia = ia, s.ib = ib;
    return ia < ib;
}

// f(ia) as a whole part q and the remainder of its fraction over den.
void FirstMinor(const LineSteps& s, int64_t* pq, int64_t* prem, int64_t* pden)
{
    int64_t num = 2 * s.ia * s.adv + s.adu;
    *pden = 2 * s.adu;
    *pq = FloorDiv(num, *pden);
    *prem = num - *pq * *pden;
}

// The common case, solid and copied onto 32 bits: walk a pixel pointer, no
// per-pixel calls.
void WalkSolid(Raster& r, const LineSteps& s, COLORREF cr)
{
    int64_t q, rem, den;
    FirstMinor(s, &q, &rem, &den);
    uint32_t px = RasterPixelOf(cr);
    int64_t x, y;
    s.Pixel(s.u0 + s.su * s.ia, s.v0 + s.sv * q, &x, &y);
    BYTE* p = r.pTop + r.lStride * y + x * 4;
    long dMajor = s.fXMajor ? s.su * 4 : s.su * r.lStride, dMinor = s.fXMajor ? s.sv * r.lStride : s.sv * 4;
    int64_t inc = 2 * s.adv;
    if (inc == 0 && rem < den && (dMajor == 4 || dMajor == -4) && s.ib > s.ia) {
        // A level run: one store of the same pixels.
        const int64_t c = s.ib - s.ia;
        RasterStoreRun(reinterpret_cast<uint32_t*>(dMajor > 0 ? p : p - 4 * (c - 1)), size_t(c), px);
        return;
    }
    for (int64_t i = s.ia; i < s.ib; i++) {
        *reinterpret_cast<uint32_t*>(p) = px;
        p += dMajor;
        rem += inc;
        if (rem >= den) {
            rem -= den;
            p += dMinor;
        }
    }
}

// Any pen style, raster operation and depth, one pixel at a time: the gaps
// of a styled pen take the background colour in OPAQUE mode.
void WalkPlotted(DcObject* dc, Raster& r, const LineSteps& s, COLORREF cr, const Style& st)
{
    const bool fFillGaps = st.on && dc->iBkMode == OPAQUE;
    const COLORREF crBk = dc->crBk & 0xFFFFFF;
    const int rop2 = dc->iRop2;
    int64_t q, rem, den;
    FirstMinor(s, &q, &rem, &den);
    int64_t u = s.u0 + s.su * s.ia;
    for (int64_t i = s.ia; i < s.ib; i++) {
        const bool fOn = !st.on || (i % (st.on + st.off)) < st.on;
        if (fOn || fFillGaps) {
            int64_t x, y;
            s.Pixel(u, s.v0 + s.sv * q, &x, &y);
            RasterPlot(r, int(x), int(y), fOn ? cr : crBk, rop2);
        }
        u += s.su;
        rem += 2 * s.adv;
        if (rem >= den) {
            rem -= den;
            q++;
        }
    }
}

}  // namespace

void LineCosmetic(DcObject* dc, double ax, double ay, double bx, double by, COLORREF cr, UINT penStyle)
{
    Raster r;
    if (!RasterFromDc(dc, &r))
        return;
    int64_t rgEnds[4];
    LineSteps steps;
    if (!RoundSegment(ax, ay, bx, by, r.rcClip, rgEnds) ||
        !StepsInClip(rgEnds[0], rgEnds[1], rgEnds[2], rgEnds[3], r.rcClip, &steps))
        return;
    const Style st = StyleOf(penStyle);
    if (!st.on && dc->iRop2 == R2_COPYPEN && r.cBitsPixel == 32)
        WalkSolid(r, steps, cr);
    else
        WalkPlotted(dc, r, steps, cr, st);
}

namespace {

// Geometric pens (wider than one pixel) go through cairo, on 32-bit targets.
void LineWide(DcObject* dc, double ax, double ay, double bx, double by, COLORREF cr, double width)
{
    if (!isfinite(ax) || !isfinite(ay) || !isfinite(bx) || !isfinite(by) || !isfinite(width))
        return;
    const RECT& c = dc->rcClip;
    double m = width + 2;
    if (!ClipSegment(ax, ay, bx, by, c.left - m, c.top - m, c.right + m, c.bottom + m))
        return;
    cairo_t* cr2 = DcGetCairo(dc);
    if (!cr2)
        return;
    cairo_save(cr2);
    cairo_set_antialias(cr2, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr2, GetRValue(cr) / 255.0, GetGValue(cr) / 255.0, GetBValue(cr) / 255.0);
    cairo_set_line_width(cr2, width);
    cairo_set_line_cap(cr2, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr2, ax + 0.5, ay + 0.5);
    cairo_line_to(cr2, bx + 0.5, by + 0.5);
    cairo_stroke(cr2);
    cairo_restore(cr2);
    cairo_surface_flush(cairo_get_target(cr2));
}

}  // namespace

void LineDraw(DcObject* dc, double lx0, double ly0, double lx1, double ly1)
{
    COLORREF cr;
    if (!DcPenColor(dc, &cr))
        return;
    const PenObject* pen = GdiGet<PenObject>(dc->hPen);
    const GdiMatrix& m = dc->mxLogToSurf;
    double ax = lx0 * m.m11 + ly0 * m.m21 + m.dx, ay = lx0 * m.m12 + ly0 * m.m22 + m.dy;
    double bx = lx1 * m.m11 + ly1 * m.m21 + m.dx, by = lx1 * m.m12 + ly1 * m.m22 + m.dy;
    int w = pen ? pen->lp.lopnWidth.x : 0;
    if (w <= 1) {
        LineCosmetic(dc, ax, ay, bx, by, cr, pen ? pen->lp.lopnStyle : PS_SOLID);
        return;
    }
    // A geometric width is logical: scale it by the mapping's area factor.
    double scale = sqrt(fabs(m.m11 * m.m22 - m.m12 * m.m21));
    double dw = w * scale;
    if (dw < 1.5)
        LineCosmetic(dc, ax, ay, bx, by, cr, PS_SOLID);
    else
        LineWide(dc, ax, ay, bx, by, cr, dw);
}

extern "C" {

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->ptCurrent;
    dc->ptCurrent = {x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    LineDraw(dc, dc->ptCurrent.x, dc->ptCurrent.y, x, y);
    dc->ptCurrent = {x, y};
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt)
{
    DcObject* dc = DcLookup(hdc);
    if (!dc || !lppt) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *lppt = dc->ptCurrent;
    return TRUE;
}

}  // extern "C"
