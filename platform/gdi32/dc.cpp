// Device contexts: creation, deletion, current objects and the target pixels.
#include "dc.h"

#include "bitmap.h"
#include "pen_brush.h"
#include "region.h"
#include "stock.h"

#include <layer/display.h>
#include <layer/gdi_surface.h>

#include <new>

namespace {

// The bitmap's cairo context no longer holds this DC's clip.
void LeaveCairo(const DcObject* dc, BitmapObject* bm)
{
    // Another DC may have taken over the shared context since, and its claim must stay.
    if (bm && bm->pCairoDc == dc)
        bm->pCairoDc = nullptr;
}

// Points the DC at bm and resets its clip to the whole bitmap. Reference counts and pSelectedIn
// are left to the caller, which must retain bm.
void SetBitmap(DcObject* dc, BitmapObject* bm)
{
    // Must run before hBitmap changes, since the old handle is the only way to the bitmap being
    // left. A new DC has none, which LeaveCairo accepts.
    LeaveCairo(dc, GdiGet<BitmapObject>(dc->hBitmap));
    dc->hBitmap = static_cast<HBITMAP>(bm->handle);
    dc->rcSurfaceClip = {0, 0, bm->cx, bm->cy};
    DcUpdateClip(dc);
}

// The DC comes back with stock pen, brush and font but no bitmap, clip or handle. The caller
// attaches a bitmap and updates the clip before calling AllocDc.
DcObject* NewDc(bool fMemory)
{
    DcObject* dc = new (std::nothrow) DcObject;
    if (!dc)
        return nullptr;
    dc->fMemory = fMemory;
    dc->hPen = static_cast<HPEN>(GdiStockObject(BLACK_PEN));
    dc->hBrush = static_cast<HBRUSH>(GdiStockObject(WHITE_BRUSH));
    dc->hFont = static_cast<HFONT>(GdiStockObject(SYSTEM_FONT));
    DcUpdateMatrices(dc);
    return dc;
}

HDC AllocDc(DcObject* dc)
{
    HDC h = static_cast<HDC>(GdiAlloc(dc));
    if (!h)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

}  // namespace

DcObject::~DcObject()
{
    DcFreeSaved(this);
    // Both back pointers to this DC are cleared before the release, because letting go of the
    // bitmap can end its life if a delete is pending.
    if (BitmapObject* bm = GdiGet<BitmapObject>(hBitmap)) {
        LeaveCairo(this, bm);
        // If this stayed set, DcSelectBitmap would refuse the bitmap for every other DC. A surface
        // DC never sets it, hence the comparison.
        if (bm->pSelectedIn == this)
            bm->pSelectedIn = nullptr;
        GdiRelease(bm);
    }
    GdiRelease(GdiLookup(hPen, GdiType::Pen));
    GdiRelease(GdiLookup(hBrush, GdiType::Brush));
    GdiRelease(GdiLookup(hFont, GdiType::Font));
}

DcObject* DcLookup(HDC hdc)
{
    return GdiGet<DcObject>(hdc);
}

DcObject* DcLookupOrFail(HDC hdc)
{
    DcObject* dc = DcLookup(hdc);
    if (!dc)
        SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// The member pointer lets one function serve any of the DC's colour fields. The colour is stored
// as given, with no check of its range.
COLORREF DcReplaceColor(HDC hdc, COLORREF DcObject::*pcr, COLORREF color)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->*pcr;
    dc->*pcr = color;
    return old;
}

bool DcSelectBitmap(DcObject* dc, BitmapObject* bm)
{
    // Must come before the pSelectedIn test, which would otherwise refuse a bitmap already held by
    // this very DC. The reference count stays as it was.
    if (dc->hBitmap == bm->handle)
        return true;
    // Only memory DCs take bitmaps, each bitmap in one DC at a time.
    if (!dc->fMemory || bm->pSelectedIn)
        return false;
    // Fetched now because SetBitmap overwrites the handle; the old bitmap is released only once
    // the new one is in place.
    BitmapObject* prev = GdiGet<BitmapObject>(dc->hBitmap);
    // Stock bitmaps are never marked, so the default 1x1 bitmap can sit in many memory DCs at
    // once.
    if (!bm->fStock)
        bm->pSelectedIn = dc;
    GdiRetain(bm);
    SetBitmap(dc, bm);
    if (prev) {
        if (prev->pSelectedIn == dc)
            prev->pSelectedIn = nullptr;
        GdiRelease(prev);
    }
    return true;
}

// Moves the clip region from device to surface pixels and intersects it with the surface clip.
// Call it after changing rcSurfaceClip, ptOrigin or the region fields, since drawing reads only
// the resulting rcClip.
void DcUpdateClip(DcObject* dc)
{
    RECT rc = dc->rcSurfaceClip;
    if (dc->fHasClipRgn) {
        RECT r = dc->rcClipRgn;
        // Region coordinates are device units; offsets stay within 64 bits.
        long long l = (long long)r.left + dc->ptOrigin.x, t = (long long)r.top + dc->ptOrigin.y;
        long long rr = (long long)r.right + dc->ptOrigin.x, b = (long long)r.bottom + dc->ptOrigin.y;
        // Each edge is held within the surface clip, so the 64-bit value fits a LONG again and a
        // miss gives an empty rectangle. With a surface of 0 to 100 and a region of 150 to 200,
        // left becomes 100 and right stays 100.
        if (l > rc.left)
            rc.left = LONG(l < rc.right ? l : rc.right);
        if (t > rc.top)
            rc.top = LONG(t < rc.bottom ? t : rc.bottom);
        if (rr < rc.right)
            rc.right = LONG(rr > rc.left ? rr : rc.left);
        if (b < rc.bottom)
            rc.bottom = LONG(b > rc.top ? b : rc.top);
    }
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    dc->rcClip = rc;
    // Makes the next DcGetCairo load the new clip, even if this DC already holds the context.
    dc->fCairoClipDirty = true;
}

void DcScreenSize(SIZE* pszPixels, SIZE* pszMillimetres)
{
    // The pixel size must be filled first, as the millimetres come from it: 254/960 is 25.4 mm
    // over 96 pixels. A width of 1920 gives 508, and a height of 1080 gives 285.75, which MulDiv
    // rounds to 286.
    LayerDisplayScreenSize(pszPixels);
    *pszMillimetres = SIZE{MulDiv(pszPixels->cx, 254, 960), MulDiv(pszPixels->cy, 254, 960)};
}

DcPixels DcGetPixels(DcObject* dc)
{
    DcPixels px;
    BitmapObject* bm = GdiGet<BitmapObject>(dc->hBitmap);
    // The default DcPixels has depth 0, which tells the caller there is nothing to draw on.
    if (!bm || !bm->pStore)
        return px;
    px.pBits = bm->TopRow();
    px.lStride = bm->Stride();
    px.cx = bm->cx;
    px.cy = bm->cy;
    px.cBitsPixel = bm->cBitsPixel;
    return px;
}

// Surface and context are made on first use and kept on the bitmap, so DCs sharing a bitmap share
// them. Each call then makes sure the clip and matrix belong to the asking DC. A context fetched
// for one DC must not be used after another DC has asked for it.
cairo_t* DcGetCairo(DcObject* dc)
{
    BitmapObject* bm = GdiGet<BitmapObject>(dc->hBitmap);
    if (!bm || bm->cBitsPixel != 32 || !bm->pStore)
        return nullptr;
    if (!bm->pCairo) {
        if (!bm->pCairoSurface) {
            // The surface uses the bitmap's own memory without copying it, so cairo and the
            // per-pixel code see the same pixels. It gets rows in stored order with a positive
            // stride; the matrix below deals with bottom-up stores.
            cairo_surface_t* s =
                cairo_image_surface_create_for_data(bm->pStore, CAIRO_FORMAT_RGB24, bm->cx, bm->cy, int(bm->cbRow));
            if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                // On failure cairo returns an error object, not null, and that object is still
                // destroyed.
                cairo_surface_destroy(s);
                return nullptr;
            }
            // Kept even if the context below cannot be made, so a later call tries only that part
            // again.
            bm->pCairoSurface = s;
        }
        cairo_t* cr = cairo_create(bm->pCairoSurface);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            cairo_destroy(cr);
            return nullptr;
        }
        bm->pCairo = cr;
        bm->pCairoDc = nullptr;
    }
    // Drawing code leaves the context as it found it (cairo_save/restore),
    // so only the clip and the row order are the DC's own.
    if (bm->pCairoDc != dc || dc->fCairoClipDirty) {
        cairo_t* cr = bm->pCairo;
        // cairo_clip can only shrink the current clip, so the last DC's clip has to be removed
        // first.
        cairo_reset_clip(cr);
        cairo_identity_matrix(cr);
        if (!bm->fTopDown) {
            // Stored rows run bottom-up: flip so callers work in y-down pixels.
            cairo_matrix_t m;
            // Maps y to cy - y. In a bitmap 100 rows high, a clip from 10 to 30 lands on stored
            // rows 70 to 90. It must be set before the clip rectangle is added, as cairo
            // transforms the rectangle by the current matrix.
            cairo_matrix_init(&m, 1, 0, 0, -1, 0, bm->cy);
            cairo_set_matrix(cr, &m);
        }
        // A clip of the whole bitmap is the surface's own edge: no clip.
        const RECT& rc = dc->rcClip;
        if (rc.left > 0 || rc.top > 0 || rc.right < bm->cx || rc.bottom < bm->cy) {
            // cairo_save and cairo_restore do not cover the path, so one left by earlier drawing
            // would otherwise join the clip.
            cairo_new_path(cr);
            cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
            cairo_clip(cr);
        }
        // Records the owner and clears the dirty flag together; both must match for the next call
        // to skip this setup.
        bm->pCairoDc = dc;
        dc->fCairoClipDirty = false;
    }
    return bm->pCairo;
}

extern "C" {

HDC WINAPI CreateCompatibleDC(HDC hdc)
{
    // A null hdc is fine. A given one is only validated, and nothing is copied from it.
    if (hdc && !DcLookupOrFail(hdc))
        return nullptr;
    DcObject* dc = NewDc(true);
    if (!dc) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BitmapObject* bm = BitmapDefault();
    // Balances the release in the DC's destructor, which drops whatever bitmap is selected by
    // then.
    GdiRetain(bm);
    SetBitmap(dc, bm);
    return AllocDc(dc);
}

// Makes a DC that draws into part of a shared 32-bit bitmap. The origin places device (0,0) in the
// surface, while prcClip is in surface pixels and is not moved by it. A null prcClip allows the
// whole bitmap.
HDC LayerCreateSurfaceDC(HBITMAP hbmSurface, int xOrigin, int yOrigin, const RECT* prcClip)
{
    BitmapObject* bm = GdiGet<BitmapObject>(hbmSurface);
    if (!bm || bm->cBitsPixel != 32) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DcObject* dc = NewDc(false);
    if (!dc) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Several window DCs may share one surface, so it is retained, not owned.
    GdiRetain(bm);
    dc->ptOrigin = {xOrigin, yOrigin};
    // Set directly and not through DcSelectBitmap, which refuses DCs that are not memory DCs.
    // pSelectedIn stays untouched, so other DCs can share the surface.
    dc->hBitmap = hbmSurface;
    RECT rc = {0, 0, bm->cx, bm->cy};
    if (prcClip) {
        if (prcClip->left > rc.left)
            rc.left = prcClip->left;
        if (prcClip->top > rc.top)
            rc.top = prcClip->top;
        if (prcClip->right < rc.right)
            rc.right = prcClip->right;
        if (prcClip->bottom < rc.bottom)
            rc.bottom = prcClip->bottom;
        // A clip wholly outside the bitmap would leave the edges crossed; this makes it empty
        // instead.
        if (rc.right < rc.left)
            rc.right = rc.left;
        if (rc.bottom < rc.top)
            rc.bottom = rc.top;
    }
    dc->rcSurfaceClip = rc;
    // NewDc computed the matrices with a zero origin, so they are derived again now that ptOrigin
    // is set.
    DcUpdateMatrices(dc);
    DcUpdateClip(dc);
    return AllocDc(dc);
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    if (!DcLookupOrFail(hdc))
        return FALSE;
    GdiFree(hdc);
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    DcObject* dc = DcLookup(hdc);
    // Looked up without naming a type, because the object's own type decides below what gets
    // replaced.
    GdiObject* obj = GdiLookup(h, GdiType::None);
    if (!dc || !obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ* slot = nullptr;
    switch (obj->type) {
    case GdiType::Pen:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->hPen);
        break;
    case GdiType::Brush:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->hBrush);
        break;
    case GdiType::Font:
        slot = reinterpret_cast<HGDIOBJ*>(&dc->hFont);
        break;
    case GdiType::Region: {
        // A region fills no slot in the DC. The caller gets SelectClipRgn's result code cast to a
        // handle, not a previous object to select back.
        int r = SelectClipRgn(hdc, static_cast<HRGN>(h));
        return r == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    case GdiType::Bitmap: {
        // Read before the call, which replaces it. Bitmaps return from here because DcSelectBitmap
        // does its own retain and release.
        HGDIOBJ old = dc->hBitmap;
        if (!DcSelectBitmap(dc, static_cast<BitmapObject*>(obj))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return old;
    }
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGDIOBJ old = *slot;
    // Reselecting the current object changes no counts.
    if (old == h)
        return old;
    // The new object is retained and stored before the old one is released, so the DC never holds
    // a handle it has no count on.
    GdiRetain(obj);
    *slot = h;
    GdiRelease(GdiLookup(old, GdiType::None));
    return old;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->hPen;
    case OBJ_BRUSH:
        return dc->hBrush;
    case OBJ_FONT:
        return dc->hFont;
    case OBJ_BITMAP:
        return dc->hBitmap;
    case OBJ_PAL:
        // The DC keeps no palette of its own, so each one reports the stock palette.
        return GdiStockObject(DEFAULT_PALETTE);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

DWORD WINAPI GetObjectType(HGDIOBJ h)
{
    GdiObject* obj = GdiLookup(h, GdiType::None);
    if (!obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (obj->type) {
    case GdiType::Pen:
        return OBJ_PEN;
    case GdiType::Brush:
        return OBJ_BRUSH;
    case GdiType::Font:
        return OBJ_FONT;
    case GdiType::Bitmap:
        return OBJ_BITMAP;
    case GdiType::Region:
        return OBJ_REGION;
    case GdiType::Palette:
        return OBJ_PAL;
    case GdiType::Dc:
        // One internal type covers two API types; fMemory tells them apart.
        return static_cast<DcObject*>(obj)->fMemory ? OBJ_MEMDC : OBJ_DC;
    default:
        return 0;
    }
}

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv)
{
    GdiObject* obj = GdiLookup(h, GdiType::None);
    // DCs have a handle in the same table but are not objects this call can describe.
    if (!obj || obj->type == GdiType::Dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null pv passes whatever c is, since it only asks for the size.
    if (pv && c <= 0)
        return 0;
    return obj->GetObjectData(c, pv);
}

BOOL WINAPI DeleteObject(HGDIOBJ h)
{
    GdiObject* obj = GdiLookup(h, GdiType::None);
    if (!obj || obj->type == GdiType::Dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Success is reported but nothing happens, so programs may delete stock handles without harm
    // to other users.
    if (obj->fStock)
        return TRUE;
    // Still selected somewhere: it lives until the last DC lets go of it.
    if (obj->cSelected > 0) {
        // The handle stays usable for the DCs that still hold the object, and the caller is told
        // the delete worked.
        obj->fDeletePending = true;
        return TRUE;
    }
    GdiFree(h);
    return TRUE;
}

// The answers describe the display and not the selected bitmap: a memory DC holding a monochrome
// bitmap still reports 32 bits. An unknown index gives 0, the same as a bad hdc, but sets no
// error.
int WINAPI GetDeviceCaps(HDC hdc, int index)
{
    if (!DcLookupOrFail(hdc))
        return 0;
    SIZE px, mm;
    switch (index) {
    case HORZRES:
    case VERTRES:
    case HORZSIZE:
    case VERTSIZE:
        DcScreenSize(&px, &mm);
        return index == HORZRES ? px.cx : index == VERTRES ? px.cy : index == HORZSIZE ? mm.cx : mm.cy;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

BOOL WINAPI GdiFlush(void)
{
    return TRUE;
}

}  // extern "C"
