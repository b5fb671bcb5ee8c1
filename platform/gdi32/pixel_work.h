// Noting the least pixel work of a paint (see layer/gdi_limit.h). The drawing
// files call the notes only when PixelWorkNoting says their bitmap is noted,
// which costs one compare when nothing is.
#ifndef QV_GDI32_PIXEL_WORK_H
#define QV_GDI32_PIXEL_WORK_H

#include <pixman.h>

#include "bitmap.h"

extern const BitmapObject* g_pbmPixelWork;

inline bool PixelWorkNoting(const BitmapObject* pbm)
{
    return pbm == g_pbmPixelWork && pbm != nullptr;
}

// Rows [y0, y1) of columns [x0, x1) in y-down surface pixels set to px.
void PixelWorkNoteFill(int x0, int y0, int x1, int y1, uint32_t px);
// A one-pixel line walked as LineCosmetic walks it: cPixels pixels from the
// byte offset ibFirst from the top row, dMajor bytes a step, dMinor more each
// time the error term rem (+= dRem a step) reaches den.
void PixelWorkNoteLine(long long ibFirst, long long cPixels, long dMajor, long dMinor, long long rem, long long dRem,
                       long long den, uint32_t px);
// pixman_image_composite32 of OVER with these images and places, the mask's
// part at (xMask, yMask) composited at (x, y) of pDst; the work keeps
// references to the images.
void PixelWorkNoteMask(pixman_image_t* pSrc, pixman_image_t* pMask, pixman_image_t* pDst, int xMask, int yMask, int x,
                       int y, int cx, int cy);
// Drawing the work cannot express: its replay would do less than the paint.
void PixelWorkNoteOther();

#endif
