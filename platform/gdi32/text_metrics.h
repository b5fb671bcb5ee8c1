// A face's Windows metrics at one device size, in whole device pixels, the
// way GDI rounds them for TrueType fonts.
#ifndef QV_GDI32_TEXT_METRICS_H
#define QV_GDI32_TEXT_METRICS_H

#include "font_face.h"

// The largest em (and cell) a font is realised at, in device pixels.
constexpr double c_pxMaxFont = 16384;

struct FontMetricsPx {
    double em = 0;       // pixels per em
    double stretch = 1;  // horizontal scale a non-zero lfWidth asks for
    int ascent = 0, descent = 0, height = 0;
    int intLeading = 0, extLeading = 0;
    int aveWidth = 0, maxWidth = 0;
};

// Metrics for a character (em) height of emPx, or -- when cellPx > 0 -- for
// the em that fills a cell of exactly cellPx pixels.
FontMetricsPx FontMetricsAt(const FontFace& face, double emPx, int cellPx);

// Stretches the font horizontally to an average character width of widthPx.
void FontMetricsStretch(const FontFace& face, FontMetricsPx* m, double widthPx);

// The advance of ch in whole pixels at the metrics' em and stretch.
int FontAdvancePx(FontFace& face, const FontMetricsPx& m, BYTE ch);
// The same for a glyph already fetched from the face.
int GlyphAdvancePx(const FontFace& face, const FontMetricsPx& m, const GlyphOutline& g);

#endif
