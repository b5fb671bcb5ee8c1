#include "glyph_path.h"

#include <math.h>

namespace {

constexpr double kMargin = 2;       // pixels beyond the clip
constexpr double kTolerance = 0.1;  // flattening error, pixels
constexpr int kMaxDepth = 80;       // enough to flatten any finite double-sized curve

inline GlyphPath::Pt apply(const GdiMatrix& m, double x, double y)
{
    return {x * m.m11 + y * m.m21 + m.dx, x * m.m12 + y * m.m22 + m.dy};
}

inline GlyphPath::Pt lerp(GlyphPath::Pt a, GlyphPath::Pt b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Keeps the part of poly on the inner side of one clip edge.
template <class Inside, class Cross>
void clipEdge(const std::vector<GlyphPath::Pt>& in, std::vector<GlyphPath::Pt>& out, Inside inside, Cross cross)
{
    out.clear();
    if (in.empty())
        return;
    GlyphPath::Pt prev = in.back();
    bool prevIn = inside(prev);
    for (const GlyphPath::Pt& cur : in) {
        bool curIn = inside(cur);
        if (curIn != prevIn)
            out.push_back(cross(prev, cur));
        if (curIn)
            out.push_back(cur);
        prev = cur;
        prevIn = curIn;
    }
}

}  // namespace

GlyphPath::GlyphPath(cairo_t* cr, const RECT& clip)
    : cr_(cr), x0_(clip.left - kMargin), y0_(clip.top - kMargin), x1_(clip.right + kMargin), y1_(clip.bottom + kMargin)
{
}

bool GlyphPath::outside(const Pt* p, int n) const
{
    bool l = true, r = true, t = true, b = true;
    for (int i = 0; i < n; i++) {
        l = l && p[i].x < x0_;
        r = r && p[i].x > x1_;
        t = t && p[i].y < y0_;
        b = b && p[i].y > y1_;
    }
    return l || r || t || b;
}

void GlyphPath::flattenCubic(Pt p0, Pt p1, Pt p2, Pt p3, int depth)
{
    const Pt cp[4] = {p0, p1, p2, p3};
    // A piece wholly beyond one clip edge clips to the same boundary run as its chord.
    if (outside(cp, 4)) {
        poly_.push_back(p3);
        return;
    }
    double d1 = fabs(p0.x - 2 * p1.x + p2.x) + fabs(p0.y - 2 * p1.y + p2.y);
    double d2 = fabs(p1.x - 2 * p2.x + p3.x) + fabs(p1.y - 2 * p2.y + p3.y);
    if (0.75 * (d1 > d2 ? d1 : d2) <= kTolerance || depth >= kMaxDepth) {
        poly_.push_back(p3);
        return;
    }
    Pt a = lerp(p0, p1, 0.5), b = lerp(p1, p2, 0.5), c = lerp(p2, p3, 0.5);
    Pt ab = lerp(a, b, 0.5), bc = lerp(b, c, 0.5), mid = lerp(ab, bc, 0.5);
    flattenCubic(p0, a, ab, mid, depth + 1);
    flattenCubic(mid, bc, c, p3, depth + 1);
}

void GlyphPath::emitClipped()
{
    const double x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_;
    auto atX = [](Pt a, Pt b, double x) { return Pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto atY = [](Pt a, Pt b, double y) { return Pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    clipEdge(
        poly_, tmp_, [=](Pt p) { return p.x >= x0; }, [=](Pt a, Pt b) { return atX(a, b, x0); });
    clipEdge(
        tmp_, poly_, [=](Pt p) { return p.x <= x1; }, [=](Pt a, Pt b) { return atX(a, b, x1); });
    clipEdge(
        poly_, tmp_, [=](Pt p) { return p.y >= y0; }, [=](Pt a, Pt b) { return atY(a, b, y0); });
    clipEdge(
        tmp_, poly_, [=](Pt p) { return p.y <= y1; }, [=](Pt a, Pt b) { return atY(a, b, y1); });
    if (poly_.size() < 3)
        return;
    cairo_move_to(cr_, poly_[0].x, poly_[0].y);
    for (size_t i = 1; i < poly_.size(); i++)
        cairo_line_to(cr_, poly_[i].x, poly_[i].y);
    cairo_close_path(cr_);
}

void GlyphPath::AddPolygon(const double (*pts)[2], int n)
{
    poly_.clear();
    for (int i = 0; i < n; i++) {
        if (!isfinite(pts[i][0]) || !isfinite(pts[i][1]))
            return;
        poly_.push_back({pts[i][0], pts[i][1]});
    }
    emitClipped();
}

bool GlyphPath::Touches(const GlyphOutline& g, const GdiMatrix& m) const
{
    if (g.ops.empty())
        return false;
    const Pt box[4] = {apply(m, g.xMin, g.yMin), apply(m, g.xMax, g.yMin), apply(m, g.xMin, g.yMax),
                       apply(m, g.xMax, g.yMax)};
    for (const Pt& p : box)
        if (!isfinite(p.x) || !isfinite(p.y))
            return false;
    return !outside(box, 4);
}

void GlyphPath::AddGlyph(const GlyphOutline& g, const GdiMatrix& m)
{
    if (g.ops.empty())
        return;
    const Pt box[4] = {apply(m, g.xMin, g.yMin), apply(m, g.xMax, g.yMin), apply(m, g.xMin, g.yMax),
                       apply(m, g.xMax, g.yMax)};
    double bx0 = box[0].x, bx1 = box[0].x, by0 = box[0].y, by1 = box[0].y;
    for (const Pt& p : box) {
        if (!isfinite(p.x) || !isfinite(p.y))
            return;
        bx0 = fmin(bx0, p.x), bx1 = fmax(bx1, p.x);
        by0 = fmin(by0, p.y), by1 = fmax(by1, p.y);
    }
    if (outside(box, 4))
        return;
    const GlyphOutline::Pt* src = g.pts.data();

    if (bx0 >= x0_ && bx1 <= x1_ && by0 >= y0_ && by1 <= y1_) {
        // Wholly inside: cairo gets the curves as they are.
        Pt cur = {0, 0};
        for (GlyphOutline::Op op : g.ops) {
            switch (op) {
            case GlyphOutline::Move:
                cur = apply(m, src[0].x, src[0].y);
                cairo_move_to(cr_, cur.x, cur.y);
                src += 1;
                break;
            case GlyphOutline::Line:
                cur = apply(m, src[0].x, src[0].y);
                cairo_line_to(cr_, cur.x, cur.y);
                src += 1;
                break;
            case GlyphOutline::Quad: {
                Pt c = apply(m, src[0].x, src[0].y), p = apply(m, src[1].x, src[1].y);
                Pt c1 = lerp(cur, c, 2.0 / 3), c2 = lerp(p, c, 2.0 / 3);
                cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
                cur = p;
                src += 2;
                break;
            }
            case GlyphOutline::Cubic: {
                Pt c1 = apply(m, src[0].x, src[0].y), c2 = apply(m, src[1].x, src[1].y);
                cur = apply(m, src[2].x, src[2].y);
                cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, cur.x, cur.y);
                src += 3;
                break;
            }
            }
        }
        cairo_close_path(cr_);
        return;
    }

    // Straddling the clip: flatten what can show, clip each contour, emit lines.
    poly_.clear();
    Pt cur = {0, 0};
    for (GlyphOutline::Op op : g.ops) {
        switch (op) {
        case GlyphOutline::Move:
            if (!poly_.empty())
                emitClipped();
            poly_.clear();
            cur = apply(m, src[0].x, src[0].y);
            poly_.push_back(cur);
            src += 1;
            break;
        case GlyphOutline::Line:
            cur = apply(m, src[0].x, src[0].y);
            poly_.push_back(cur);
            src += 1;
            break;
        case GlyphOutline::Quad: {
            Pt c = apply(m, src[0].x, src[0].y), p = apply(m, src[1].x, src[1].y);
            flattenCubic(cur, lerp(cur, c, 2.0 / 3), lerp(p, c, 2.0 / 3), p, 0);
            cur = p;
            src += 2;
            break;
        }
        case GlyphOutline::Cubic: {
            Pt c1 = apply(m, src[0].x, src[0].y), c2 = apply(m, src[1].x, src[1].y);
            Pt p = apply(m, src[2].x, src[2].y);
            flattenCubic(cur, c1, c2, p, 0);
            cur = p;
            src += 3;
            break;
        }
        }
    }
    if (!poly_.empty())
        emitClipped();
}
