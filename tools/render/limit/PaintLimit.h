// The least pixel work of one paint of the scene, timed beside the paint so
// both see the same machine: the erase fill, the text box, the axes and the
// text's cached glyph masks, done with the fastest stores the machine has.
//
// Only the layer knows which pixels its paint changes and the glyph masks it
// composites, so on Linux the paint is run once with the layer noting its
// pixel work (layer/gdi_limit.h) and the limit replays that note. Computing
// the same geometry here from the public API would copy the layer's text
// layout and still lack the masks. The Windows GDI has no such note; the
// Windows build has no limit.
#ifndef QUORVINA5_PAINTLIMIT_H
#define QUORVINA5_PAINTLIMIT_H

#include "ScenePaint.h"

typedef struct tagPAINTLIMIT PAINTLIMIT;

// Paints the scene once onto pSurface and returns its least pixel work, or
// NULL with *ppszWhyNot saying why there is none.
PAINTLIMIT* CreatePaintLimit(HWND hDlg, const SURFACE* pSurface, const char** ppszWhyNot);
// Does that pixel work again on the same surface.
BOOL RunPaintLimit(const PAINTLIMIT* pLimit);
void DestroyPaintLimit(PAINTLIMIT* pLimit);

#endif
