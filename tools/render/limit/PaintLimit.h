// The least work that puts the pixels of one paint of the scene on its
// surface, timed beside the paint so both see the same machine.
//
// The paint is run once to learn the pixels it must produce. They are read
// back as the scene's parts: runs of the solid colours the scene uses (the
// dialog's face, the text's cell, the pen's axes, the ink where it covers a
// pixel whole) and spans where the text colour is blended at some coverage
// over the cell or the face, the coverage read back from the blend. The
// limit then stores the commonest pixel over the whole surface in one
// ascending pass with the fastest store of a 32-bit value measured on this
// machine (one contiguous pass costs less than cutting every row at the
// axis), then each other pixel once: the solid runs stored, the blended
// spans by compositing their coverage mask over their constant base with an
// exact 8-bit OVER (AVX2 where the processor has it). It calls none of the
// paint's code. What it does not count: laying out the text and rasterising
// the glyphs, which the paint caches too and does once.
#ifndef QUORVINA5_PAINTLIMIT_H
#define QUORVINA5_PAINTLIMIT_H

#include "ScenePaint.h"

typedef struct tagPAINTLIMIT PAINTLIMIT;

// Paints the scene once onto pSurface and returns the least work that puts
// the same pixels there, or NULL with *ppszWhyNot saying why there is none
// (the pixels hold something that is not the scene's colours and blends).
PAINTLIMIT* CreatePaintLimit(HWND hDlg, const SURFACE* pSurface, const char** ppszWhyNot);
// Does that work again on the same surface.
BOOL RunPaintLimit(const PAINTLIMIT* pLimit);
void DestroyPaintLimit(PAINTLIMIT* pLimit);

#endif
