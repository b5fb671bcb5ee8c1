/* What USER needs from GDI beyond the public API: device contexts that draw
   into a window's surface, and the count of live GDI objects. */
#ifndef QV_LAYER_GDI_SURFACE_H
#define QV_LAYER_GDI_SURFACE_H
#include <windef.h>
QV_EXTERN_C_BEGIN
/* A DC in the default state that draws into hbmSurface (a 32-bit DIB section)
   with device point (0,0) at (xOrigin, yOrigin) of the surface, clipped to
   prcClip (surface coordinates; NULL for the whole surface). Released with
   DeleteDC. The surface must outlive the DC. */
HDC LayerCreateSurfaceDC(HBITMAP hbmSurface, int xOrigin, int yOrigin, const RECT* prcClip);
/* Live GDI objects created by the process (stock objects excluded). */
DWORD LayerGdiObjectCount(void);
QV_EXTERN_C_END
#endif
