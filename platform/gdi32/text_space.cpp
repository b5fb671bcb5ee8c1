/*
 * Turns a DC's font and logical-to-device matrix into the axes, unit scales and pixel metrics that
 * text layout works in. TextSpaceRealize settles the axes and scales first and rejects a
 * degenerate mapping, because the font's height and width are then converted through those scales.
 */
#include "text_space.h"

#include <math.h>

namespace {

constexpr double c_pi = 3.14159265358979323846;
constexpr int c_pxDefaultCell = 16;  // lfHeight 0

bool Usable(double v)
{
    // The lower bound keeps 1 / v finite for the reciprocals taken later.
    return isfinite(v) && v > 1e-300;
}

double ClampPx(double v)
{
    return v < 1 ? 1 : v > c_pxMaxFont ? c_pxMaxFont : v;
}

}  // namespace

void TextAngle(LONG tenths, double* pcos, double* psin)
{
    // The remainder keeps the sign of tenths, so -900 stays -900 here and becomes 2700 below.
    int a = int(tenths % 3600);
    if (a < 0)
        a += 3600;
    switch (a) {
    case 0:
        *pcos = 1, *psin = 0;
        return;
    case 900:
        *pcos = 0, *psin = 1;
        return;
    case 1800:
        *pcos = -1, *psin = 0;
        return;
    case 2700:
        *pcos = 0, *psin = -1;
        return;
    default:
        *pcos = cos(a * c_pi / 1800), *psin = sin(a * c_pi / 1800);
        return;
    }
}

LONG TextRoundLong(double v)
{
    v = floor(v + 0.5);
    // Negated so that NaN also returns here instead of reaching the cast.
    if (!(v > -2147483648.0))
        return LONG(-2147483647 - 1);
    if (v > 2147483647.0)
        return 2147483647;
    return LONG(v);
}

bool TextSpaceRealize(const DcObject* dc, TextSpace* ts)
{
    FontObject* font = FontOfDc(dc);
    if (!font)
        return false;
    ts->font = font;
    const LOGFONTA& lf = font->lf;
    const GdiMatrix& m = DcLogicalToDevice(dc);

    // Escapement counter-clockwise as seen on a y-down device: the baseline
    // runs along e, the glyphs' up along f.
    double c, s;
    TextAngle(lf.lfEscapement, &c, &s);
    const double bx = c, by = -s, ux = -s, uy = -c;

    double scale;
    if (dc->iGraphicsMode == GM_ADVANCED) {
        double ex = bx * m.m11 + by * m.m21, ey = bx * m.m12 + by * m.m22;
        double fx = ux * m.m11 + uy * m.m21, fy = ux * m.m12 + uy * m.m22;
        scale = hypot(fx, fy);
        if (!Usable(scale))
            return false;
        // Both axes are divided by the length of f, so only f is sure to be a unit vector: a
        // matrix doubling x alone, at escapement 0, gives e = (2, 0).
        ts->ex = ex / scale, ts->ey = ey / scale;
        ts->fx = fx / scale, ts->fy = fy / scale;
        ts->logPerS = ts->logPerT = 1 / scale;
        double rc, rs;
        // Subtracted in 64 bits, as two LONGs can differ by more than a LONG holds.
        TextAngle(LONG((int64_t(lf.lfOrientation) - lf.lfEscapement) % 3600), &rc, &rs);
        ts->cosRel = rc, ts->sinRel = rs;
    } else {
        double sx = hypot(m.m11, m.m12);
        scale = hypot(m.m21, m.m22);
        if (!Usable(scale) || !Usable(sx))
            return false;
        ts->ex = bx, ts->ey = by, ts->fx = ux, ts->fy = uy;
        ts->logPerS = 1 / sx;
        ts->logPerT = 1 / scale;
        ts->cosRel = 1, ts->sinRel = 0;
    }
    if (!isfinite(ts->ex) || !isfinite(ts->ey) || !isfinite(ts->fx) || !isfinite(ts->fy) || !Usable(ts->logPerS) ||
        !Usable(ts->logPerT))
        return false;

    const double h = double(lf.lfHeight);
    // A negative height sizes the em, a positive one the cell: -12 at scale 1.5 gives an 18-pixel
    // em.
    if (h < 0)
        ts->px = FontMetricsAt(*font->face, ClampPx(floor(-h * scale + 0.5)), 0);
    else if (h > 0)
        ts->px = FontMetricsAt(*font->face, 0, int(ClampPx(floor(h * scale + 0.5))));
    else
        ts->px = FontMetricsAt(*font->face, 0, c_pxDefaultCell);
    if (lf.lfWidth != 0)
        FontMetricsStretch(*font->face, &ts->px, ClampPx(floor(fabs(double(lf.lfWidth)) / ts->logPerS + 0.5)));
    return true;
}
