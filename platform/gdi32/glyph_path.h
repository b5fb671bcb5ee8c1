// Glyph outlines and text boxes turned into cairo paths in surface pixels.
// Geometry is transformed and clipped here in double precision, so cairo
// (whose fixed-point range ends near +-8 million) only ever sees coordinates
// close to the clip rectangle, however large the glyph or the transform.
#ifndef QV_GDI32_GLYPH_PATH_H
#define QV_GDI32_GLYPH_PATH_H

#include <cairo.h>

#include <vector>

#include "dc.h"
#include "font_face.h"

class GlyphPath {
public:
    // Paths go to cr, clipped to clip (surface pixels) widened by a margin
    // that keeps anti-aliased edges of clipped shapes out of sight.
    GlyphPath(cairo_t* cr, const RECT& clip);

    // Whether the outline mapped by m can touch the clip.
    bool Touches(const GlyphOutline& g, const GdiMatrix& m) const;
    // Appends the outline mapped by m (font units -> surface pixels).
    void AddGlyph(const GlyphOutline& g, const GdiMatrix& m);
    // Appends a closed polygon given in surface pixels.
    void AddPolygon(const double (*pts)[2], int n);

    struct Pt {
        double x, y;
    };

private:
    void AddCurves(const GlyphOutline& g, const GdiMatrix& m);
    void AddFlattened(const GlyphOutline& g, const GdiMatrix& m);
    void FlattenCubic(Pt p0, Pt p1, Pt p2, Pt p3, int depth);
    void EmitClipped();
    bool IsOutside(const Pt* p, int n) const;

    cairo_t* m_cr;
    double m_x0, m_y0, m_x1, m_y1;
    std::vector<Pt> m_rgPoly, m_rgTmp;
};

#endif
