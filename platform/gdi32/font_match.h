// Matching a LOGFONT's face name, weight and slant to a face through
// fontconfig. Results are cached per (name, weight, italic), so creating the
// same font on every paint costs a hash lookup, not a fontconfig search.
#ifndef QV_GDI32_FONT_MATCH_H
#define QV_GDI32_FONT_MATCH_H

#include "font_face.h"

// The face for a face name ("" or NULL picks the default sans face), a weight
// (0 is FW_NORMAL) and italic flag. NULL only when fontconfig finds no usable
// font at all. Thread-safe.
std::shared_ptr<FontFace> FontFaceResolve(const char* pszName, LONG lWeight, bool fItalic);

#endif
