// TextOutA: lays the string out in text space (see text_space.h), fills the
// character cells in OPAQUE mode and then the glyph outlines.
#include <math.h>

#include "glyph_cache.h"
#include "glyph_path.h"
#include "text_space.h"

namespace {

void setColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Device pixels are whole: the reference point snaps to the pixel grid
// unless it lies far outside any surface.
double snap(double v) { return fabs(v) < 1e15 ? floor(v + 0.5) : v; }

// Moves the current position by a surface-pixel displacement.
void advanceCurrentPosition(DcObject* dc, POINT ref, double dx, double dy) {
    const GdiMatrix& m = DcLogicalToSurface(dc);
    double det = m.m11 * m.m22 - m.m12 * m.m21;
    if (det == 0 || !isfinite(det)) return;
    double lx = (dx * m.m22 - dy * m.m21) / det;
    double ly = (dy * m.m11 - dx * m.m12) / det;
    dc->ptCurrent.x = TextRoundLong(ref.x + lx);
    dc->ptCurrent.y = TextRoundLong(ref.y + ly);
}

}  // namespace

extern "C" BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    DcObject* dc = DcLookup(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpString || c <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TextSpace ts;
    if (!TextSpaceRealize(dc, &ts)) return FALSE;
    FontFace& face = ts.Face();
    const FontMetricsPx& px = ts.px;

    const UINT align = dc->uTextAlign;
    const bool bUpdateCp = (align & TA_UPDATECP) != 0;
    const POINT ref = bUpdateCp ? dc->ptCurrent : POINT{x, y};
    const GdiMatrix& ms = DcLogicalToSurface(dc);
    const double ox = snap(ref.x * ms.m11 + ref.y * ms.m21 + ms.dx);
    const double oy = snap(ref.x * ms.m12 + ref.y * ms.m22 + ms.dy);
    if (!isfinite(ox) || !isfinite(oy)) return FALSE;

    double width = 0;
    for (int i = 0; i < c; i++) width += FontAdvancePx(face, px, BYTE(lpString[i]));

    double s0 = 0, t0 = 0;
    switch (align & TA_CENTER) {
    case TA_RIGHT: s0 = -width; break;
    case TA_CENTER: s0 = -floor(width / 2); break;
    default: break;
    }
    if ((align & TA_BASELINE) == TA_BASELINE)
        t0 = 0;
    else if (align & TA_BOTTOM)
        t0 = px.descent;
    else
        t0 = -px.ascent;

    cairo_t* cr = DcGetCairo(dc);
    const RECT& rcClip = DcClipSurfaceRect(dc);
    if (cr && rcClip.right > rcClip.left && rcClip.bottom > rcClip.top) {
        cairo_save(cr);
        // Draw in the cairo surface's own pixels (the DC may flip rows), so
        // glyph masks composite without resampling.
        cairo_matrix_t ctm, inv;
        cairo_get_matrix(cr, &ctm);
        inv = ctm;
        if (cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS)
            cairo_transform(cr, &inv);
        else
            cairo_matrix_init_identity(&ctm);
        double o[2] = {ox, oy}, e[2] = {ts.ex, ts.ey}, f[2] = {ts.fx, ts.fy};
        cairo_matrix_transform_point(&ctm, &o[0], &o[1]);
        cairo_matrix_transform_distance(&ctm, &e[0], &e[1]);
        cairo_matrix_transform_distance(&ctm, &f[0], &f[1]);
        double cx0 = rcClip.left, cy0 = rcClip.top, cx1 = rcClip.right, cy1 = rcClip.bottom;
        cairo_matrix_transform_point(&ctm, &cx0, &cy0);
        cairo_matrix_transform_point(&ctm, &cx1, &cy1);
        const RECT clip = {LONG(floor(fmin(cx0, cx1))), LONG(floor(fmin(cy0, cy1))), LONG(ceil(fmax(cx0, cx1))),
                           LONG(ceil(fmax(cy0, cy1)))};
        auto at = [&](double s, double t, double* out) {
            out[0] = o[0] + s * e[0] + t * f[0];
            out[1] = o[1] + s * e[1] + t * f[1];
        };

        cairo_new_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        GlyphPath path(cr, clip);
        if (dc->iBkMode == OPAQUE) {
            double box[4][2];
            at(s0, t0 + px.ascent, box[0]);
            at(s0 + width, t0 + px.ascent, box[1]);
            at(s0 + width, t0 - px.descent, box[2]);
            at(s0, t0 - px.descent, box[3]);
            path.AddPolygon(box, 4);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            setColor(cr, dc->crBk);
            cairo_fill(cr);
        }
        const double g = px.em / face.unitsPerEm, gs = g * px.stretch;
        GdiMatrix m;
        m.m11 = gs * (ts.cosRel * e[0] + ts.sinRel * f[0]);
        m.m12 = gs * (ts.cosRel * e[1] + ts.sinRel * f[1]);
        m.m21 = g * (ts.cosRel * f[0] - ts.sinRel * e[0]);
        m.m22 = g * (ts.cosRel * f[1] - ts.sinRel * e[1]);
        setColor(cr, dc->crText);
        const bool bAliased = ts.font->lf.lfQuality == NONANTIALIASED_QUALITY;
        double pen = s0;
        for (int i = 0; i < c; i++) {
            double go[2];
            at(pen, t0, go);
            const BYTE ch = BYTE(lpString[i]);
            pen += FontAdvancePx(face, px, ch);
            m.dx = go[0];
            m.dy = go[1];
            const GlyphOutline& glyph = face.Glyph(ch);
            if (!path.Touches(glyph, m)) continue;
            if (fabs(go[0]) < 1e9 && fabs(go[1]) < 1e9) {
                double wx = floor(go[0]), wy = floor(go[1]);
                int phx = int(floor((go[0] - wx) * kGlyphPhases + 0.5));
                int phy = int(floor((go[1] - wy) * kGlyphPhases + 0.5));
                if (phx == kGlyphPhases) wx += 1, phx = 0;
                if (phy == kGlyphPhases) wy += 1, phy = 0;
                const double mm[4] = {m.m11, m.m12, m.m21, m.m22};
                GlyphMask mask;
                if (GlyphCacheLookup(face, ch, mm, phx, phy, bAliased, &mask)) {
                    cairo_mask_surface(cr, mask.surface, wx + mask.left, wy + mask.top);
                    continue;
                }
            }
            path.AddGlyph(glyph, m);  // too large to cache: fill it clipped
        }
        cairo_set_antialias(cr, bAliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
        cairo_fill(cr);

        // Underline and strike-out run the full advance width in the text colour.
        const LOGFONTA& lf = ts.font->lf;
        auto bar = [&](int top, int size) {
            double tTop = floor(g * top + 0.5);
            double tSize = fmax(1, floor(g * size + 0.5));
            double box[4][2];
            at(s0, t0 + tTop, box[0]);
            at(s0 + width, t0 + tTop, box[1]);
            at(s0 + width, t0 + tTop - tSize, box[2]);
            at(s0, t0 + tTop - tSize, box[3]);
            path.AddPolygon(box, 4);
        };
        if (lf.lfUnderline) bar(face.underlineTop, face.underlineSize);
        if (lf.lfStrikeOut) bar(face.strikeoutTop, face.strikeoutSize);
        if (lf.lfUnderline || lf.lfStrikeOut) {
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }

    if (bUpdateCp) {
        double move = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -width : width;
        advanceCurrentPosition(dc, ref, move * ts.ex, move * ts.ey);
    }
    return TRUE;
}
