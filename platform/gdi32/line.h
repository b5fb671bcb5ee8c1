// Line rasterising shared by LineTo and the outlines of shapes.
#ifndef QV_GDI32_LINE_H
#define QV_GDI32_LINE_H

#include "dc.h"

// A one-pixel line in surface coordinates from a to b, b excluded, clipped to
// the DC's clip, with the DC's ROP2 (and its background for styled gaps).
void LineCosmetic(DcObject* dc, double ax, double ay, double bx, double by, COLORREF cr, UINT penStyle);
// A line between two logical points with the DC's current pen.
void LineDraw(DcObject* dc, double lx0, double ly0, double lx1, double ly1);

#endif
