// What the text queries share.
#ifndef QV_GDI32_TEXT_MEASURE_H
#define QV_GDI32_TEXT_MEASURE_H

#include "text_space.h"

// GetTextMetricsA's answer for a realised font, in the DC's logical units.
void TextMetricsFill(const TextSpace& ts, TEXTMETRICA* ptm);

#endif
