// TextOutA: lays the string out in text space (see text_space.h), fills the
// character cells in OPAQUE mode and then the glyph outlines.
#include "text_out.h"

#include <math.h>
#include <wchar.h>

#include <vector>

#include "glyph_cache.h"
#include "mask_blend.h"
#include "glyph_path.h"
#include "raster.h"
#include "text_space.h"
#include "text_spacing.h"

namespace {

// A laid-out string, everything in surface pixels or text-space units.
struct TextRun {
    const TextSpace* ts;
    LPCSTR psz;
    int c;
    const double* pAdv;  // each character's advance (see text_spacing.h)
    double ox, oy;       // the reference point
    double s0, t0;       // the start of the baseline, relative to it
    double width;        // the advance width
    COLORREF crText, crBk;
    bool fOpaque;
    RECT rcClip;       // y-down surface pixels: the DC's clip, narrowed by the caller's
    bool fCallerClip;  // rcClip is narrower than the clip cairo already has
    // The caller's clip when it is no axis-aligned rectangle (rcClip then
    // bounds it): only cairo, which clips to it, draws the run.
    const double (*pClipQuad)[2];
};

void SetSourceColor(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Device pixels are whole: the reference point snaps to the pixel grid
// unless it lies far outside any surface.
double SnapToPixel(double v)
{
    return fabs(v) < 1e15 ? floor(v + 0.5) : v;
}

// Narrows *prc to its intersection with rc (an empty result may be inverted).
void IntersectClip(RECT* prc, const RECT& rc)
{
    prc->left = prc->left > rc.left ? prc->left : rc.left;
    prc->top = prc->top > rc.top ? prc->top : rc.top;
    prc->right = prc->right < rc.right ? prc->right : rc.right;
    prc->bottom = prc->bottom < rc.bottom ? prc->bottom : rc.bottom;
}

// An opaque box whose corners lie on whole pixels along the axes, filled
// with plain row stores rather than a cairo path: the pixels whose centres
// it covers, as cairo's aliased fill takes them, with the 0xFF cairo stores
// in the unused byte. False for any other box.
bool FillAlignedBox(cairo_t* cr, const double (*box)[2], const RECT& rcClip, COLORREF crBk)
{
    for (int i = 0; i < 4; i++)
        if (!(fabs(box[i][0]) < 1e9 && fabs(box[i][1]) < 1e9) || box[i][0] != floor(box[i][0]) ||
            box[i][1] != floor(box[i][1]))
            return false;
    const bool fLevel =
        box[0][1] == box[1][1] && box[2][1] == box[3][1] && box[0][0] == box[3][0] && box[1][0] == box[2][0];
    const bool fUpright =
        box[0][0] == box[1][0] && box[2][0] == box[3][0] && box[0][1] == box[3][1] && box[1][1] == box[2][1];
    cairo_surface_t* psTarget = cairo_get_target(cr);
    if ((!fLevel && !fUpright) || cairo_surface_get_type(psTarget) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(psTarget) != CAIRO_FORMAT_RGB24)
        return false;
    const int l = int(fmax(fmin(box[0][0], box[2][0]), rcClip.left));
    const int r = int(fmin(fmax(box[0][0], box[2][0]), rcClip.right));
    const int t = int(fmax(fmin(box[0][1], box[2][1]), rcClip.top));
    const int b = int(fmin(fmax(box[0][1], box[2][1]), rcClip.bottom));
    if (l >= r || t >= b)
        return true;
    cairo_surface_flush(psTarget);
    BYTE* pb = cairo_image_surface_get_data(psTarget);
    const int cbRow = cairo_image_surface_get_stride(psTarget);
    const wchar_t px = wchar_t(0xFF000000 | RasterPixelOf(crBk));
    for (int y = t; y < b; y++)
        wmemset(reinterpret_cast<wchar_t*>(pb + long(cbRow) * y) + l, px, size_t(r - l));
    cairo_surface_mark_dirty_rectangle(psTarget, l, t, r - l, b - t);
    return true;
}

// Blends cached masks straight into cr's target: a cairo_mask_surface or a
// pixman composite a glyph costs more than the blend itself. MaskBlendRow
// stores the pixels cairo's OVER of the same colour and mask would.
class MaskCompositor {
public:
    MaskCompositor(cairo_t* cr, COLORREF crText) : m_psTarget(cairo_get_target(cr)), m_px(RasterPixelOf(crText)) {}
    ~MaskCompositor()
    {
        if (m_pbTarget)
            cairo_surface_mark_dirty(m_psTarget);
    }
    MaskCompositor(const MaskCompositor&) = delete;
    MaskCompositor& operator=(const MaskCompositor&) = delete;

    // The mask with its top left at (x, y) of the target, clipped to rcClip.
    bool Composite(const GlyphMask& mask, int x, int y, const RECT& rcClip)
    {
        if (!m_pbTarget && !Start())
            return false;
        const int cx = mask.width, cy = mask.height;
        const int x0 = x > rcClip.left ? x : int(rcClip.left), y0 = y > rcClip.top ? y : int(rcClip.top);
        const int x1 = x + cx < rcClip.right ? x + cx : int(rcClip.right);
        const int y1 = y + cy < rcClip.bottom ? y + cy : int(rcClip.bottom);
        if (x0 >= x1 || y0 >= y1)
            return true;
        const BYTE* pbMask = cairo_image_surface_get_data(mask.surface);
        const long cbMaskRow = cairo_image_surface_get_stride(mask.surface);
        MaskBlendRect(m_pbTarget + m_cbRow * y0 + 4 * long(x0), m_cbRow, pbMask + cbMaskRow * (y0 - y) + (x0 - x),
                      cbMaskRow, size_t(x1 - x0), y1 - y0, m_px);
        return true;
    }

private:
    bool Start()
    {
        if (cairo_surface_get_type(m_psTarget) != CAIRO_SURFACE_TYPE_IMAGE ||
            cairo_image_surface_get_format(m_psTarget) != CAIRO_FORMAT_RGB24)
            return false;
        cairo_surface_flush(m_psTarget);
        m_pbTarget = cairo_image_surface_get_data(m_psTarget);
        m_cbRow = cairo_image_surface_get_stride(m_psTarget);
        return m_pbTarget != nullptr;
    }

    cairo_surface_t* m_psTarget;
    uint32_t m_px;
    BYTE* m_pbTarget = nullptr;
    long m_cbRow = 0;
};

// Where a run lies on the target: its reference point o and its text-space
// axes e (along the baseline) and f, in the target's own pixels and (the
// ...Dev ones) in y-down device pixels. The two differ when the DC flips
// rows or draws onto a tile.
struct RunFrame {
    cairo_matrix_t ctm;  // device pixels -> target pixels
    double o[2], e[2], f[2];
    double oDev[2], eDev[2], fDev[2];
    RECT rcClip;  // target pixels
    // Cached masks composite without resampling onto targets whose pixels
    // are the device pixels or the same rows in the other order.
    bool fWholeRows, fFlippedRows;

    // The point s along the baseline and t across it, in target pixels.
    void At(double s, double t, double* pOut) const
    {
        pOut[0] = o[0] + s * e[0] + t * f[0];
        pOut[1] = o[1] + s * e[1] + t * f[1];
    }
    // The box from s0 to s1 along the baseline and tTop to tBottom across it.
    void Box(double s0, double s1, double tTop, double tBottom, double (*box)[2]) const
    {
        At(s0, tTop, box[0]);
        At(s1, tTop, box[1]);
        At(s1, tBottom, box[2]);
        At(s0, tBottom, box[3]);
    }
};

// cairo set up to draw in the target's own pixels only once something is
// drawn through it: cached glyphs over an aligned box need none of its state.
class TargetCairo {
public:
    explicit TargetCairo(cairo_t* cr) : m_cr(cr) {}
    ~TargetCairo()
    {
        if (m_fEntered)
            cairo_restore(m_cr);
    }
    TargetCairo(const TargetCairo&) = delete;
    TargetCairo& operator=(const TargetCairo&) = delete;

    // The context as it came, for its target and matrix.
    cairo_t* Raw() const { return m_cr; }
    // The context drawing in the target's pixels, its path empty at first.
    cairo_t* Get()
    {
        if (!m_fEntered) {
            cairo_save(m_cr);
            if (m_fClip) {
                cairo_new_path(m_cr);
                cairo_rectangle(m_cr, m_rcClip.left, m_rcClip.top, double(m_rcClip.right) - m_rcClip.left,
                                double(m_rcClip.bottom) - m_rcClip.top);
                cairo_clip(m_cr);
                if (m_pClipQuad) {
                    // The pixels whose centres the quadrilateral covers, as its opaque fill takes them.
                    cairo_move_to(m_cr, m_pClipQuad[0][0], m_pClipQuad[0][1]);
                    for (int i = 1; i < 4; i++)
                        cairo_line_to(m_cr, m_pClipQuad[i][0], m_pClipQuad[i][1]);
                    cairo_close_path(m_cr);
                    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
                    cairo_clip(m_cr);
                }
            }
            if (m_fInvert)
                cairo_transform(m_cr, &m_inv);
            cairo_new_path(m_cr);
            cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
            m_fEntered = true;
        }
        return m_cr;
    }
    // A clip narrower than the context's own, in its user space, and the
    // quadrilateral within it when the clip is no axis-aligned rectangle.
    void SetClip(const RECT& rc, const double (*pQuad)[2])
    {
        m_rcClip = rc;
        m_pClipQuad = pQuad;
        m_fClip = true;
    }
    // The inverse of the context's matrix, when it has one.
    void SetInverse(const cairo_matrix_t& inv)
    {
        m_inv = inv;
        m_fInvert = true;
    }

private:
    cairo_t* m_cr;
    cairo_matrix_t m_inv;
    bool m_fInvert = false;
    RECT m_rcClip = {0, 0, 0, 0};
    const double (*m_pClipQuad)[2] = nullptr;
    bool m_fClip = false;
    bool m_fEntered = false;
};

// Places the run in the target's own pixels (the DC may flip rows), where tc
// draws too, so glyph masks composite without resampling. The masks
// themselves are rasterised in y-down device pixels whatever the row order,
// as GDI does, so a bottom-up bitmap gets the same coverage as a top-down one.
RunFrame EnterTargetPixels(TargetCairo& tc, const RECT& rcClip, const TextRun& run)
{
    const TextSpace& ts = *run.ts;
    RunFrame frame;
    cairo_matrix_t& ctm = frame.ctm;
    cairo_get_matrix(tc.Raw(), &ctm);
    cairo_matrix_t inv = ctm;
    if (cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS)
        tc.SetInverse(inv);
    else
        cairo_matrix_init_identity(&ctm);
    const double rgDev[6] = {run.ox, run.oy, ts.ex, ts.ey, ts.fx, ts.fy};
    for (int i = 0; i < 2; i++) {
        frame.o[i] = frame.oDev[i] = rgDev[i];
        frame.e[i] = frame.eDev[i] = rgDev[2 + i];
        frame.f[i] = frame.fDev[i] = rgDev[4 + i];
    }
    cairo_matrix_transform_point(&ctm, &frame.o[0], &frame.o[1]);
    cairo_matrix_transform_distance(&ctm, &frame.e[0], &frame.e[1]);
    cairo_matrix_transform_distance(&ctm, &frame.f[0], &frame.f[1]);
    double cx0 = rcClip.left, cy0 = rcClip.top, cx1 = rcClip.right, cy1 = rcClip.bottom;
    cairo_matrix_transform_point(&ctm, &cx0, &cy0);
    cairo_matrix_transform_point(&ctm, &cx1, &cy1);
    frame.rcClip = {LONG(floor(fmin(cx0, cx1))), LONG(floor(fmin(cy0, cy1))), LONG(ceil(fmax(cx0, cx1))),
                    LONG(ceil(fmax(cy0, cy1)))};
    frame.fWholeRows = ctm.xx == 1 && ctm.yx == 0 && ctm.xy == 0 && fabs(ctm.yy) == 1 && ctm.x0 == floor(ctm.x0) &&
                       ctm.y0 == floor(ctm.y0);
    frame.fFlippedRows = ctm.yy < 0;
    return frame;
}

// The character cells in OPAQUE mode: the run's advance width from the
// ascent to the descent, in the background colour.
void DrawBackground(TargetCairo& tc, const RunFrame& frame, const TextRun& run, GlyphPath& path)
{
    const FontMetricsPx& px = run.ts->px;
    double box[4][2];
    frame.Box(run.s0, run.s0 + run.width, run.t0 + px.ascent, run.t0 - px.descent, box);
    if (run.pClipQuad || !FillAlignedBox(tc.Raw(), box, frame.rcClip, run.crBk)) {
        cairo_t* cr = tc.Get();
        path.AddPolygon(box, 4);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        SetSourceColor(cr, run.crBk);
        cairo_fill(cr);
    }
}

// Font units -> pixels for glyphs along the axes e and f.
GdiMatrix GlyphMatrix(const TextSpace& ts, double g, double gs, const double* pe, const double* pf)
{
    GdiMatrix gm;
    gm.m11 = gs * (ts.cosRel * pe[0] + ts.sinRel * pf[0]);
    gm.m12 = gs * (ts.cosRel * pe[1] + ts.sinRel * pf[1]);
    gm.m21 = g * (ts.cosRel * pf[0] - ts.sinRel * pe[0]);
    gm.m22 = g * (ts.cosRel * pf[1] - ts.sinRel * pe[1]);
    return gm;
}

// The glyph ch with its origin at device point pdDev, from the mask cache,
// composited onto the target; false when it must be drawn as an outline.
bool DrawCachedGlyph(TargetCairo& tc, const RunFrame& frame, const TextRun& run, MaskCompositor& compositor, BYTE ch,
                     const double* pdDev, const GdiMatrix& mDev, bool fAliased)
{
    if (!(fabs(pdDev[0]) < 1e9 && fabs(pdDev[1]) < 1e9))
        return false;
    double wx = floor(pdDev[0]), wy = floor(pdDev[1]);
    int phx = int(floor((pdDev[0] - wx) * c_cGlyphPhases + 0.5));
    int phy = int(floor((pdDev[1] - wy) * c_cGlyphPhases + 0.5));
    if (phx == c_cGlyphPhases)
        wx += 1, phx = 0;
    if (phy == c_cGlyphPhases)
        wy += 1, phy = 0;
    const double mm[4] = {mDev.m11, mDev.m12, mDev.m21, mDev.m22};
    GlyphMask mask;
    if (!frame.fWholeRows || !GlyphCacheLookup(run.ts->Face(), ch, mm, phx, phy, fAliased, frame.fFlippedRows, &mask))
        return false;
    const cairo_matrix_t& ctm = frame.ctm;
    const double yTop = frame.fFlippedRows ? ctm.y0 - (wy + mask.top + mask.height) : ctm.y0 + wy + mask.top;
    const int xMask = int(ctm.x0 + wx + mask.left), yMask = int(yTop);
    if (run.pClipQuad || !compositor.Composite(mask, xMask, yMask, frame.rcClip)) {
        cairo_t* cr = tc.Get();
        SetSourceColor(cr, run.crText);
        cairo_mask_surface(cr, mask.surface, xMask, yMask);
    }
    return true;
}

// The glyphs in the text colour: cached masks where they can be, the rest
// as outlines filled together.
void DrawGlyphs(TargetCairo& tc, const RunFrame& frame, const TextRun& run, GlyphPath& path)
{
    const TextSpace& ts = *run.ts;
    FontFace& face = ts.Face();
    const FontMetricsPx& px = ts.px;
    const double g = px.em / face.unitsPerEm, gs = g * px.stretch;
    GdiMatrix m = GlyphMatrix(ts, g, gs, frame.e, frame.f);
    const GdiMatrix mDev = GlyphMatrix(ts, g, gs, frame.eDev, frame.fDev);
    MaskCompositor compositor(tc.Raw(), run.crText);
    const bool fAliased = ts.font->lf.lfQuality == NONANTIALIASED_QUALITY;
    double pen = run.s0;
    bool fOutlines = false;
    for (int i = 0; i < run.c; i++) {
        double go[2];
        frame.At(pen, run.t0, go);
        const double gd[2] = {frame.oDev[0] + pen * frame.eDev[0] + run.t0 * frame.fDev[0],
                              frame.oDev[1] + pen * frame.eDev[1] + run.t0 * frame.fDev[1]};
        const BYTE ch = BYTE(run.psz[i]);
        const GlyphOutline& glyph = face.Glyph(ch);
        pen += run.pAdv[i];
        m.dx = go[0];
        m.dy = go[1];
        if (!path.Touches(glyph, m) || DrawCachedGlyph(tc, frame, run, compositor, ch, gd, mDev, fAliased))
            continue;
        tc.Get();
        path.AddGlyph(glyph, m);  // too large to cache: fill it clipped
        fOutlines = true;
    }
    if (!fOutlines)
        return;  // an empty fill still costs cairo a pass over its state
    cairo_t* cr = tc.Get();
    SetSourceColor(cr, run.crText);
    cairo_set_antialias(cr, fAliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_fill(cr);
}

// Underline and strike-out run the full advance width in the text colour.
void DrawDecorations(TargetCairo& tc, const RunFrame& frame, const TextRun& run, GlyphPath& path)
{
    const TextSpace& ts = *run.ts;
    const FontFace& face = ts.Face();
    const LOGFONTA& lf = ts.font->lf;
    if (!lf.lfUnderline && !lf.lfStrikeOut)
        return;
    cairo_t* cr = tc.Get();
    const double g = ts.px.em / face.unitsPerEm;
    auto AddBar = [&](int top, int size) {
        double tTop = floor(g * top + 0.5);
        double tSize = fmax(1, floor(g * size + 0.5));
        double box[4][2];
        frame.Box(run.s0, run.s0 + run.width, run.t0 + tTop, run.t0 + tTop - tSize, box);
        path.AddPolygon(box, 4);
    };
    if (lf.lfUnderline)
        AddBar(face.underlineTop, face.underlineSize);
    if (lf.lfStrikeOut)
        AddBar(face.strikeoutTop, face.strikeoutSize);
    SetSourceColor(cr, run.crText);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_fill(cr);
}

// Draws the run through cr, whose CTM maps surface pixels onto its target,
// clipped to rcClip (surface pixels).
void DrawRun(cairo_t* cr, const RECT& rcClip, const TextRun& run)
{
    TargetCairo tc(cr);
    // Paths are cut only near the clip (see glyph_path.h); cairo cuts them at it.
    if (run.fCallerClip)
        tc.SetClip(rcClip, run.pClipQuad);
    const RunFrame frame = EnterTargetPixels(tc, rcClip, run);
    GlyphPath path(cr, frame.rcClip);
    if (run.fOpaque)
        DrawBackground(tc, frame, run, path);
    DrawGlyphs(tc, frame, run, path);
    DrawDecorations(tc, frame, run, path);
}

// Targets cairo cannot draw on (fewer than 32 bits a pixel): the run goes
// onto 32-bit tiles holding copies of the target's pixels, and the pixels it
// changed are written back in the target's format.
void DrawRunOnRaster(DcObject* dc, const TextRun& run)
{
    Raster r;
    if (!RasterFromDc(dc, &r))
        return;
    // Where the run can reach: its cells, widened by an em for glyph overhang.
    const TextSpace& ts = *run.ts;
    const double em = ts.px.em * ts.px.stretch + ts.px.em;
    const double ss[2] = {run.s0 - em, run.s0 + run.width + em};
    const double tt[2] = {run.t0 - ts.px.descent - em, run.t0 + ts.px.ascent + em};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double s : ss)
        for (double t : tt) {
            double x = run.ox + s * ts.ex + t * ts.fx, y = run.oy + s * ts.ey + t * ts.fy;
            x0 = fmin(x0, x), x1 = fmax(x1, x), y0 = fmin(y0, y), y1 = fmax(y1, y);
        }
    RECT c = r.rcClip;
    IntersectClip(&c, run.rcClip);
    const int left = x0 > c.left ? int(fmin(floor(x0), c.right)) : c.left;
    const int top = y0 > c.top ? int(fmin(floor(y0), c.bottom)) : c.top;
    const int right = x1 < c.right ? int(fmax(ceil(x1), c.left)) : c.right;
    const int bottom = y1 < c.bottom ? int(fmax(ceil(y1), c.top)) : c.bottom;

    constexpr int c_cxTile = 256;
    std::vector<uint32_t> original(size_t(c_cxTile) * c_cxTile);
    for (int ty = top; ty < bottom; ty += c_cxTile)
        for (int tx = left; tx < right; tx += c_cxTile) {
            const int w = right - tx < c_cxTile ? right - tx : c_cxTile,
                      h = bottom - ty < c_cxTile ? bottom - ty : c_cxTile;
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                cairo_surface_destroy(s);
                return;
            }
            BYTE* data = cairo_image_surface_get_data(s);
            const int stride = cairo_image_surface_get_stride(s);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    uint32_t p = RasterPixelOf(BitmapGetPixel(r.bm, tx + x, ty + y));
                    reinterpret_cast<uint32_t*>(data + y * stride)[x] = p;
                    original[size_t(y) * c_cxTile + x] = p;
                }
            cairo_surface_mark_dirty(s);
            cairo_t* cr = cairo_create(s);
            cairo_translate(cr, -tx, -ty);
            DrawRun(cr, RECT{tx, ty, tx + w, ty + h}, run);
            cairo_destroy(cr);
            cairo_surface_flush(s);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    uint32_t p = reinterpret_cast<uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
                    if (p != original[size_t(y) * c_cxTile + x])
                        BitmapSetPixel(r.bm, tx + x, ty + y, RasterColorOf(p));
                }
            cairo_surface_destroy(s);
        }
}

// Moves the current position by a surface-pixel displacement.
void AdvanceCurrentPosition(DcObject* dc, POINT ref, double dx, double dy)
{
    const GdiMatrix& m = DcLogicalToSurface(dc);
    double det = m.m11 * m.m22 - m.m12 * m.m21;
    if (det == 0 || !isfinite(det))
        return;
    double lx = (dx * m.m22 - dy * m.m21) / det;
    double ly = (dy * m.m11 - dx * m.m12) / det;
    dc->ptCurrent.x = TextRoundLong(ref.x + lx);
    dc->ptCurrent.y = TextRoundLong(ref.y + ly);
}

// Lays the string out from the reference point ref (logical) with the DC's
// alignment and colours and the advances pAdv; false when the point maps
// nowhere finite.
bool LayOutRun(const DcObject* dc, const TextSpace& ts, POINT ref, LPCSTR psz, int c, const double* pAdv, TextRun* pRun)
{
    const FontMetricsPx& px = ts.px;
    const GdiMatrix& ms = DcLogicalToSurface(dc);
    TextRun& run = *pRun;
    run.ts = &ts;
    run.psz = psz;
    run.c = c;
    run.pAdv = pAdv;
    run.ox = SnapToPixel(ref.x * ms.m11 + ref.y * ms.m21 + ms.dx);
    run.oy = SnapToPixel(ref.x * ms.m12 + ref.y * ms.m22 + ms.dy);
    if (!isfinite(run.ox) || !isfinite(run.oy))
        return false;
    run.crText = dc->crText;
    run.crBk = dc->crBk;
    run.fOpaque = dc->iBkMode == OPAQUE;

    run.width = 0;
    for (int i = 0; i < c; i++)
        run.width += pAdv[i];
    const UINT align = dc->uTextAlign;
    switch (align & TA_CENTER) {
    case TA_RIGHT:
        run.s0 = -run.width;
        break;
    case TA_CENTER:
        run.s0 = -floor(run.width / 2);
        break;
    default:
        run.s0 = 0;
        break;
    }
    if ((align & TA_BASELINE) == TA_BASELINE)
        run.t0 = 0;
    else if (align & TA_BOTTOM)
        run.t0 = px.descent;
    else
        run.t0 = -px.ascent;
    return true;
}

// Draws the run onto the DC's bitmap, through cairo where it can, clipped
// to the DC's clip and *prcClip (surface pixels) when given.
void DrawRunOnDc(DcObject* dc, TextRun& run, const RECT* prcClip, const double (*pClipQuad)[2])
{
    RECT rcClip = DcClipSurfaceRect(dc);
    if (prcClip)
        IntersectClip(&rcClip, *prcClip);
    run.rcClip = rcClip;
    run.fCallerClip = prcClip != nullptr;
    run.pClipQuad = prcClip ? pClipQuad : nullptr;
    if (rcClip.right <= rcClip.left || rcClip.bottom <= rcClip.top)
        return;
    if (cairo_t* cr = DcGetCairo(dc))
        DrawRun(cr, rcClip, run);
    else
        DrawRunOnRaster(dc, run);
}

}  // namespace

bool TextOutRun(DcObject* dc, int x, int y, LPCSTR psz, int c, const INT* lpDx, const RECT* prcClip,
                const double (*pClipQuad)[2])
{
    TextSpace ts;
    if (!TextSpaceRealize(dc, &ts))
        return false;
    std::vector<double> adv;
    TextAdvances(dc, ts, psz, c, lpDx, true, &adv);
    const UINT align = dc->uTextAlign;
    const bool fUpdateCp = (align & TA_UPDATECP) != 0;
    const POINT ref = fUpdateCp ? dc->ptCurrent : POINT{x, y};
    TextRun run;
    if (!LayOutRun(dc, ts, ref, psz, c, adv.data(), &run))
        return false;
    if (c > 0)
        DrawRunOnDc(dc, run, prcClip, pClipQuad);
    if (fUpdateCp) {
        double move = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -run.width : run.width;
        AdvanceCurrentPosition(dc, ref, move * ts.ex, move * ts.ey);
    }
    return true;
}

extern "C" BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (c < 0 || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // No characters is nothing to draw, not a failure (as for ExtTextOutA).
    if (c == 0)
        return TRUE;
    return TextOutRun(dc, x, y, lpString, c, nullptr, nullptr) ? TRUE : FALSE;
}
