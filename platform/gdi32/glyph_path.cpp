/*
 * Builds cairo paths from glyph outlines and polygons; filling them is left to the caller.
 * AddGlyph maps the outline's box and then drops the glyph, passes its curves straight to cairo
 * through AddCurves, or sends it to AddFlattened. That one collects a contour at a time in
 * m_rgPoly as line segments, using FlattenCubic, and EmitClipped cuts it to the widened clip and
 * appends it. m_rgPoly and m_rgTmp are scratch buffers shared by these steps, so their contents do
 * not outlast a contour.
 */
#include "glyph_path.h"

#include <math.h>

namespace {

constexpr double c_pxMargin = 2;       // pixels beyond the clip
constexpr double c_pxTolerance = 0.1;  // flattening error, pixels
constexpr int c_cMaxDepth = 80;        // enough to flatten any finite double-sized curve

inline GlyphPath::Pt Apply(const GdiMatrix& m, double x, double y)
{
    return {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy};
}

inline GlyphPath::Pt Lerp(GlyphPath::Pt a, GlyphPath::Pt b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Keeps the part of poly on the inner side of one clip edge.
template <class Inside, class Cross>
void ClipEdge(const std::vector<GlyphPath::Pt>& in, std::vector<GlyphPath::Pt>& out, Inside inside, Cross cross)
{
    // in and out must be different vectors, since out is emptied before in is read.
    out.clear();
    if (in.empty())
        return;
    // Starting from the last point makes the closing edge the first one tested.
    GlyphPath::Pt prev = in.back();
    bool fPrevIn = inside(prev);
    for (const GlyphPath::Pt& cur : in) {
        bool fCurIn = inside(cur);
        // The crossing goes in before cur, which keeps the points in order: an edge coming inside
        // adds crossing and end point, one going outside adds the crossing alone.
        if (fCurIn != fPrevIn)
            out.push_back(cross(prev, cur));
        if (fCurIn)
            out.push_back(cur);
        prev = cur;
        fPrevIn = fCurIn;
    }
}

}  // namespace

GlyphPath::GlyphPath(cairo_t* cr, const RECT& clip)
    : m_cr(cr), m_x0(clip.left - c_pxMargin), m_y0(clip.top - c_pxMargin), m_x1(clip.right + c_pxMargin),
      m_y1(clip.bottom + c_pxMargin)
{
}

// True when all points lie beyond the same edge. The test is cautious: a shape passing diagonally
// by a corner can miss the clip and still give false. A Bezier curve stays within the hull of its
// control points, so testing those covers the curve.
bool GlyphPath::IsOutside(const Pt* p, int n) const
{
    bool l = true, r = true, t = true, b = true;
    for (int i = 0; i < n; i++) {
        l = l && p[i].x < m_x0;
        r = r && p[i].x > m_x1;
        t = t && p[i].y < m_y0;
        b = b && p[i].y > m_y1;
    }
    return l || r || t || b;
}

// Appends the curve's points after p0, which the caller must already have put in m_rgPoly. The
// first half is handled before the second, so the points come out in drawing order.
void GlyphPath::FlattenCubic(Pt p0, Pt p1, Pt p2, Pt p3, int depth)
{
    const Pt cp[4] = {p0, p1, p2, p3};
    // A piece wholly beyond one clip edge clips to the same boundary run as its chord.
    if (IsOutside(cp, 4)) {
        m_rgPoly.push_back(p3);
        return;
    }
    // A cubic strays from its chord by at most 0.75 times its larger second difference. For (0,0),
    // (0,1), (1,1), (1,0) both are 2, giving 1.5 pixels; each halving quarters that, to 0.375 and
    // then 0.094, so two levels, or four lines, meet the tolerance.
    double d1 = fabs(p0.x - 2 * p1.x + p2.x) + fabs(p0.y - 2 * p1.y + p2.y);
    double d2 = fabs(p1.x - 2 * p2.x + p3.x) + fabs(p1.y - 2 * p2.y + p3.y);
    if (0.75 * (d1 > d2 ? d1 : d2) <= c_pxTolerance || depth >= c_cMaxDepth) {
        m_rgPoly.push_back(p3);
        return;
    }
    // De Casteljau's split at the midpoint: mid lies on the curve and is shared by both halves, so
    // they join without a gap.
    Pt a = Lerp(p0, p1, 0.5), b = Lerp(p1, p2, 0.5), c = Lerp(p2, p3, 0.5);
    Pt ab = Lerp(a, b, 0.5), bc = Lerp(b, c, 0.5), mid = Lerp(ab, bc, 0.5);
    FlattenCubic(p0, a, ab, mid, depth + 1);
    FlattenCubic(mid, bc, c, p3, depth + 1);
}

void GlyphPath::EmitClipped()
{
    const double x0 = m_x0, y0 = m_y0, x1 = m_x1, y1 = m_y1;
    // Called only for points on opposite sides of the edge, so the divisor is not zero. With the
    // edge at x = -2, the line from (-12,0) to (8,10) is cut at (-2,5).
    auto atX = [](Pt a, Pt b, double x) { return Pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto atY = [](Pt a, Pt b, double y) { return Pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    // Each pass reads what the last one wrote, swapping the two buffers; after four passes the
    // result is back in m_rgPoly.
    ClipEdge(
        m_rgPoly, m_rgTmp, [=](Pt p) { return p.x >= x0; }, [=](Pt a, Pt b) { return atX(a, b, x0); });
    ClipEdge(
        m_rgTmp, m_rgPoly, [=](Pt p) { return p.x <= x1; }, [=](Pt a, Pt b) { return atX(a, b, x1); });
    ClipEdge(
        m_rgPoly, m_rgTmp, [=](Pt p) { return p.y >= y0; }, [=](Pt a, Pt b) { return atY(a, b, y0); });
    ClipEdge(
        m_rgTmp, m_rgPoly, [=](Pt p) { return p.y <= y1; }, [=](Pt a, Pt b) { return atY(a, b, y1); });
    // Fewer than three points enclose no area.
    if (m_rgPoly.size() < 3)
        return;
    cairo_move_to(m_cr, m_rgPoly[0].x, m_rgPoly[0].y);
    for (size_t i = 1; i < m_rgPoly.size(); i++)
        cairo_line_to(m_cr, m_rgPoly[i].x, m_rgPoly[i].y);
    cairo_close_path(m_cr);
}

void GlyphPath::AddPolygon(const double (*pts)[2], int n)
{
    m_rgPoly.clear();
    for (int i = 0; i < n; i++) {
        // One coordinate that is not finite drops the whole polygon. Points already stored do no
        // harm, as m_rgPoly is cleared before its next use.
        if (!isfinite(pts[i][0]) || !isfinite(pts[i][1]))
            return;
        m_rgPoly.push_back({pts[i][0], pts[i][1]});
    }
    EmitClipped();
}

bool GlyphPath::Touches(const GlyphOutline& g, const GdiMatrix& m) const
{
    if (g.ops.empty())
        return false;
    // Only the mapped box is tested, so true means the glyph may touch the clip, not that it does.
    const Pt box[4] = {Apply(m, g.xMin, g.yMin), Apply(m, g.xMax, g.yMin), Apply(m, g.xMin, g.yMax),
                       Apply(m, g.xMax, g.yMax)};
    for (const Pt& p : box)
        if (!isfinite(p.x) || !isfinite(p.y))
            return false;
    return !IsOutside(box, 4);
}

void GlyphPath::AddGlyph(const GlyphOutline& g, const GdiMatrix& m)
{
    if (g.ops.empty())
        return;
    const Pt box[4] = {Apply(m, g.xMin, g.yMin), Apply(m, g.xMax, g.yMin), Apply(m, g.xMin, g.yMax),
                       Apply(m, g.xMax, g.yMax)};
    double bx0 = box[0].x, bx1 = box[0].x, by0 = box[0].y, by1 = box[0].y;
    for (const Pt& p : box) {
        if (!isfinite(p.x) || !isfinite(p.y))
            return;
        bx0 = fmin(bx0, p.x), bx1 = fmax(bx1, p.x);
        by0 = fmin(by0, p.y), by1 = fmax(by1, p.y);
    }
    if (IsOutside(box, 4))
        return;
    // The bounds include the margin: for a clip from 0 to 100, a box reaching 102 still goes out
    // as curves, while one reaching 103 is flattened.
    if (bx0 >= m_x0 && bx1 <= m_x1 && by0 >= m_y0 && by1 <= m_y1)
        AddCurves(g, m);
    else
        AddFlattened(g, m);
}

// Wholly inside: cairo gets the curves as they are.
void GlyphPath::AddCurves(const GlyphOutline& g, const GdiMatrix& m)
{
    // src advances in step with ops, by one point for Move and Line, two for Quad and three for
    // Cubic, so pts must hold exactly what ops call for.
    const GlyphOutline::Pt* src = g.pts.data();
    Pt cur = {0, 0};
    for (GlyphOutline::Op op : g.ops) {
        switch (op) {
        case GlyphOutline::Move:
            cur = Apply(m, src[0].x, src[0].y);
            cairo_move_to(m_cr, cur.x, cur.y);
            src += 1;
            break;
        case GlyphOutline::Line:
            cur = Apply(m, src[0].x, src[0].y);
            cairo_line_to(m_cr, cur.x, cur.y);
            src += 1;
            break;
        case GlyphOutline::Quad: {
            Pt c = Apply(m, src[0].x, src[0].y), p = Apply(m, src[1].x, src[1].y);
            // The exact cubic form of a quadratic has its control points two thirds of the way
            // from each end to c: for (0,0), (3,3), (6,0) they are (2,2) and (4,2). cur must still
            // be the old end point here.
            Pt c1 = Lerp(cur, c, 2.0 / 3), c2 = Lerp(p, c, 2.0 / 3);
            cairo_curve_to(m_cr, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
            cur = p;
            src += 2;
            break;
        }
        case GlyphOutline::Cubic: {
            Pt c1 = Apply(m, src[0].x, src[0].y), c2 = Apply(m, src[1].x, src[1].y);
            cur = Apply(m, src[2].x, src[2].y);
            cairo_curve_to(m_cr, c1.x, c1.y, c2.x, c2.y, cur.x, cur.y);
            src += 3;
            break;
        }
        }
    }
    // Closes just the last contour; cairo_fill closes the others implicitly.
    cairo_close_path(m_cr);
}

// Straddling the clip: flatten what can show, clip each contour, emit lines.
void GlyphPath::AddFlattened(const GlyphOutline& g, const GdiMatrix& m)
{
    const GlyphOutline::Pt* src = g.pts.data();
    m_rgPoly.clear();
    Pt cur = {0, 0};
    for (GlyphOutline::Op op : g.ops) {
        switch (op) {
        case GlyphOutline::Move:
            // A Move ends the contour before it. Contours are clipped one by one, since a shared
            // polygon would join them with false edges.
            if (!m_rgPoly.empty())
                EmitClipped();
            // EmitClipped leaves its clipped points behind, so they must go before the next
            // contour starts.
            m_rgPoly.clear();
            cur = Apply(m, src[0].x, src[0].y);
            m_rgPoly.push_back(cur);
            src += 1;
            break;
        case GlyphOutline::Line:
            cur = Apply(m, src[0].x, src[0].y);
            m_rgPoly.push_back(cur);
            src += 1;
            break;
        case GlyphOutline::Quad: {
            Pt c = Apply(m, src[0].x, src[0].y), p = Apply(m, src[1].x, src[1].y);
            FlattenCubic(cur, Lerp(cur, c, 2.0 / 3), Lerp(p, c, 2.0 / 3), p, 0);
            cur = p;
            src += 2;
            break;
        }
        case GlyphOutline::Cubic: {
            Pt c1 = Apply(m, src[0].x, src[0].y), c2 = Apply(m, src[1].x, src[1].y);
            Pt p = Apply(m, src[2].x, src[2].y);
            FlattenCubic(cur, c1, c2, p, 0);
            cur = p;
            src += 3;
            break;
        }
        }
    }
    // No Move follows the last contour, so it is emitted here.
    if (!m_rgPoly.empty())
        EmitClipped();
}
