// Where a DC's font lands on its surface: the em size in device pixels and
// the "text space" the layout works in -- s along the baseline, t toward the
// ascent, one unit per device pixel of the realised font -- with the vectors
// that carry it onto surface pixels. GM_COMPATIBLE keeps text upright and
// scales only its height; GM_ADVANCED turns it by the escapement in logical
// space and pushes it through the whole logical -> device matrix.
#ifndef QV_GDI32_TEXT_SPACE_H
#define QV_GDI32_TEXT_SPACE_H

#include "font_object.h"
#include "text_metrics.h"

struct TextSpace {
    FontObject* font = nullptr;
    FontMetricsPx px;
    // Surface-pixel vectors of one text-space unit along s (e) and t (f).
    double ex = 1, ey = 0, fx = 0, fy = -1;
    // Glyph rotation against the baseline (orientation minus escapement).
    double cosRel = 1, sinRel = 0;
    // Logical units per text-space unit, for reporting sizes in logical units.
    double logPerS = 1, logPerT = 1;

    FontFace& Face() const { return *font->face; }
};

// Realises dc's current font under dc's mapping. False when the font or the
// mapping gives nothing drawable (no face, a degenerate or non-finite matrix).
bool TextSpaceRealize(const DcObject* dc, TextSpace* ts);

// Cosine and sine of an angle in tenths of a degree (any 32-bit value), exact
// at the quarter turns.
void TextAngle(LONG tenths, double* pcos, double* psin);

// A double rounded to the nearest LONG, saturating.
LONG TextRoundLong(double v);

#endif
