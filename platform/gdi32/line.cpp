// MoveToEx/LineTo. Cosmetic pens are rasterised here, one device pixel wide
// and without anti-aliasing; the segment is clipped analytically so the cost
// follows the pixels drawn, whatever the endpoints.
#include "line.h"

#include "pen_brush.h"
#include "pixel_work.h"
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
    auto cut = [](double& pa, double& qa, double& pb, double& qb, double lim, bool fKeepAbove) {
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
    return cut(ax, ay, bx, by, x0, true) && cut(ax, ay, bx, by, x1, false) && cut(ay, ax, by, bx, y0, true) &&
           cut(ay, ax, by, bx, y1, false);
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

}  // namespace

void LineCosmetic(DcObject* dc, double ax, double ay, double bx, double by, COLORREF cr, UINT penStyle)
{
    if (!isfinite(ax) || !isfinite(ay) || !isfinite(bx) || !isfinite(by))
        return;
    Raster r;
    if (!RasterFromDc(dc, &r))
        return;
    const RECT& c = r.rcClip;
    if (fabs(ax) > c_pxExact || fabs(ay) > c_pxExact || fabs(bx) > c_pxExact || fabs(by) > c_pxExact) {
        // Rounding happens after this cut, so keep a margin: pixels near the
        // clip edge still see the same slope.
        const double m = 4;
        if (!ClipSegment(ax, ay, bx, by, c.left - m, c.top - m, c.right + m, c.bottom + m))
            return;
    }
    int64_t x0 = int64_t(floor(ax + 0.5)), y0 = int64_t(floor(ay + 0.5));
    int64_t x1 = int64_t(floor(bx + 0.5)), y1 = int64_t(floor(by + 0.5));
    int64_t dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0)
        return;  // the end point is never drawn

    // Major axis u (one pixel per step), minor axis v.
    bool fXMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    int64_t u0 = fXMajor ? x0 : y0, v0 = fXMajor ? y0 : x0;
    int64_t du = fXMajor ? dx : dy, dv = fXMajor ? dy : dx;
    int su = du < 0 ? -1 : 1, sv = dv < 0 ? -1 : 1;
    int64_t adu = du < 0 ? -du : du, adv = dv < 0 ? -dv : dv;
    int64_t uLo = fXMajor ? c.left : c.top, uHi = fXMajor ? c.right : c.bottom;  // [lo, hi)
    int64_t vLo = fXMajor ? c.top : c.left, vHi = fXMajor ? c.bottom : c.right;

    // Steps i in [0, adu): u = u0 + su*i, v = v0 + sv*f(i) with
    // f(i) = floor((2*i*adv + adu) / (2*adu)), the nearest minor position.
    int64_t ia = 0, ib = adu;
    if (su > 0) {
        ia = ia > uLo - u0 ? ia : uLo - u0;
        ib = ib < uHi - u0 ? ib : uHi - u0;
    } else {
        ia = ia > u0 - uHi + 1 ? ia : u0 - uHi + 1;
        ib = ib < u0 - uLo + 1 ? ib : u0 - uLo + 1;
    }
    int64_t vMin = sv > 0 ? vLo - v0 : v0 - vHi + 1;
    int64_t vMax = sv > 0 ? vHi - 1 - v0 : v0 - vLo;
    if (adv == 0) {
        if (vMin > 0 || vMax < 0)
            return;
    } else {
        int64_t lo = CeilDiv((2 * vMin - 1) * adu, 2 * adv);
        int64_t hi = CeilDiv((2 * vMax + 1) * adu, 2 * adv);
        ia = ia > lo ? ia : lo;
        ib = ib < hi ? ib : hi;
    }
    if (ia >= ib)
        return;

    Style st = StyleOf(penStyle);
    bool fFillGaps = st.on && dc->iBkMode == OPAQUE;
    COLORREF bk = dc->crBk & 0xFFFFFF;
    int rop2 = dc->iRop2;

    int64_t num = 2 * ia * adv + adu, den = 2 * adu;
    int64_t q = FloorDiv(num, den), rem = num - q * den;
    int64_t u = u0 + su * ia;

    if (!st.on && rop2 == R2_COPYPEN && r.cBitsPixel == 32) {
        // The common case: walk a pixel pointer, no per-pixel calls.
        uint32_t px = RasterPixelOf(cr);
        int64_t v = v0 + sv * q;
        int64_t x = fXMajor ? u : v, y = fXMajor ? v : u;
        BYTE* p = r.pTop + r.lStride * y + x * 4;
        long majorStep = fXMajor ? su * 4 : su * r.lStride, minorStep = fXMajor ? sv * r.lStride : sv * 4;
        int64_t inc = 2 * adv;
        if (PixelWorkNoting(r.bm))
            PixelWorkNoteLine(p - r.pTop, ib - ia, majorStep, minorStep, rem, inc, den, px);
        for (int64_t i = ia; i < ib; i++) {
            *reinterpret_cast<uint32_t*>(p) = px;
            p += majorStep;
            rem += inc;
            if (rem >= den) {
                rem -= den;
                p += minorStep;
            }
        }
        return;
    }
    for (int64_t i = ia; i < ib; i++) {
        int64_t v = v0 + sv * q;
        COLORREF col = cr;
        bool draw = true;
        if (st.on) {
            bool on = (i % (st.on + st.off)) < st.on;
            if (!on) {
                draw = fFillGaps;
                col = bk;
            }
        }
        if (draw) {
            if (fXMajor)
                RasterPlot(r, int(u), int(v), col, rop2);
            else
                RasterPlot(r, int(v), int(u), col, rop2);
        }
        u += su;
        rem += 2 * adv;
        if (rem >= den) {
            rem -= den;
            q++;
        }
    }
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
    if (PixelWorkNoting(GdiGet<BitmapObject>(dc->hBitmap)))
        PixelWorkNoteOther();
    cairo_save(cr2);
    cairo_set_antialias(cr2, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr2, GetRValue(cr) / 255.0, GetGValue(cr) / 255.0, GetBValue(cr) / 255.0);
    cairo_set_line_width(cr2, width);
    cairo_set_line_cap(cr2, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr2, ax + 0.5, ay + 0.5);
    cairo_line_to(cr2, bx + 0.5, by + 0.5);
    cairo_stroke(cr2);
    cairo_restore(cr2);
    cairo_surface_flush(dc->pCairoSurface);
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
