/* The least pixel work a paint needs, for measuring how near the paint comes
   to what the machine allows. While noting, the DCs drawing into a bitmap
   note what their fills, cosmetic lines and text change, in the cheapest
   form that produces the same pixels (a rectangle and a colour, a line's
   steps, a cached glyph mask and its place); replaying it does only that
   pixel work, with the fastest stores the machine has. A layer extension:
   the Windows GDI has nothing like it. */
#ifndef QV_LAYER_GDI_LIMIT_H
#define QV_LAYER_GDI_LIMIT_H
#include <windef.h>
QV_EXTERN_C_BEGIN
typedef struct LAYER_PIXEL_WORK LAYER_PIXEL_WORK;
/* Starts noting the drawing into hbm (a 32-bit DIB section); one bitmap at a
   time. NULL for a bad bitmap or while another is noted. */
LAYER_PIXEL_WORK* LayerPixelWorkBegin(HBITMAP hbm);
/* Stops noting. FALSE when something was drawn that the work cannot
   express (outlines drawn as paths, raster operations other than copying,
   styled or wide lines): its replay would then be less than the paint. */
BOOL LayerPixelWorkEnd(LAYER_PIXEL_WORK* pWork);
/* Does the noted pixel work again on the bitmap; FALSE if it is gone. */
BOOL LayerPixelWorkReplay(const LAYER_PIXEL_WORK* pWork);
void LayerPixelWorkFree(LAYER_PIXEL_WORK* pWork);
QV_EXTERN_C_END
#endif
