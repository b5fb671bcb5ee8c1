/*
 * Scales a font's design-unit metrics to whole pixels. FontMetricsAt sizes the font from a cell
 * height or an em, FontMetricsStretch may then widen it, and the advance functions use the
 * resulting em and stretch. Stretching must therefore come before advances are measured.
 */
#include "text_metrics.h"

#include <math.h>

namespace {

int RoundPx(double v)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return int(floor(v + 0.5));
}

}  // namespace

FontMetricsPx FontMetricsAt(const FontFace& face, double emPx, int cellPx)
{
    FontMetricsPx m;
    const double upem = face.unitsPerEm;
    const int winHeight = face.winAscent + face.winDescent;
    if (cellPx > 0) {
        m.em = cellPx * upem / winHeight;
        m.ascent = RoundPx(m.em * face.winAscent / upem);
        // Rounding both parts could miss the cell: with 1000 units an em, ascent and descent 500
        // and a cell of 11, each would round to 6. Subtracting gives 6 + 5.
        m.descent = cellPx - m.ascent;  // the cell asked for, exactly
    } else {
        m.em = emPx;
        m.ascent = RoundPx(m.em * face.winAscent / upem);
        m.descent = RoundPx(m.em * face.winDescent / upem);
    }
    m.height = m.ascent + m.descent;
    m.intLeading = m.height - RoundPx(m.em);
    if (m.intLeading < 0)
        m.intLeading = 0;
    // Line gap beyond what the win metrics already hold over the hhea ones.
    int gap = face.hheaLineGap - (winHeight - (face.hheaAscender - face.hheaDescender));
    m.extLeading = gap > 0 ? RoundPx(m.em * gap / upem) : 0;
    m.aveWidth = RoundPx(m.em * face.avgCharWidth / upem);
    m.maxWidth = RoundPx(m.em * face.maxAdvance / upem);
    return m;
}

void FontMetricsStretch(const FontFace& face, FontMetricsPx* m, double widthPx)
{
    double natural = m->em * face.avgCharWidth / face.unitsPerEm;
    // Written as negations so that NaN is refused too; the metrics then stay unchanged.
    if (!(natural > 0) || !(widthPx > 0))
        return;
    // A natural average of 10 pixels and a widthPx of 15 give 1.5. Heights do not change.
    m->stretch = widthPx / natural;
    m->aveWidth = RoundPx(widthPx);
    m->maxWidth = RoundPx(m->em * m->stretch * face.maxAdvance / face.unitsPerEm);
}

int FontAdvancePx(FontFace& face, const FontMetricsPx& m, BYTE ch)
{
    return GlyphAdvancePx(face, m, face.Glyph(ch));
}

int GlyphAdvancePx(const FontFace& face, const FontMetricsPx& m, const GlyphOutline& g)
{
    return RoundPx(g.advance * m.em * m.stretch / face.unitsPerEm);
}
