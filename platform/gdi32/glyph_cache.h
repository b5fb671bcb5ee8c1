// Rasterised glyphs, cached. Filling outlines through cairo's anti-aliasing
// rasteriser costs tens of microseconds a glyph; the program draws the same
// seven glyphs at the same size and angle on every paint, so each glyph is
// rendered once into an A8 mask per (face, character, transform, sub-pixel
// phase) and then only composited.
#ifndef QV_GDI32_GLYPH_CACHE_H
#define QV_GDI32_GLYPH_CACHE_H

#include <cairo.h>

#include "font_face.h"

// Origins are placed to a quarter pixel.
constexpr int c_cGlyphPhases = 4;

struct GlyphMask {
    cairo_surface_t* surface = nullptr;  // CAIRO_FORMAT_A8
    int left = 0, top = 0;               // mask position against the whole-pixel origin
    int width = 0, height = 0;           // columns and rows of the mask
};

// The mask of ch under the font-units -> pixels matrix m (m11, m12, m21, m22
// in the XFORM convention), with the origin phaseX/c_cGlyphPhases and
// phaseY/c_cGlyphPhases of a pixel right of and below a whole pixel, with
// anti-aliasing or (fAliased) without; with fFlipped its rows come stored
// bottom-up, for targets whose rows run bottom-up. False when
// the glyph has no outline or is too large to cache: draw it as a path then.
// The mask stays valid until the next call.
bool GlyphCacheLookup(FontFace& face, BYTE ch, const double m[4], int phaseX, int phaseY, bool fAliased, bool fFlipped,
                      GlyphMask* out);

#endif
