// Plain DC attributes (colours, modes, alignment) and SaveDC/RestoreDC.
#include "dc.h"

#include "bitmap.h"

#include <new>

// Everything SaveDC keeps.
struct Saved {
    // Links to the next older state; dc->pSaved points at the newest, so the states form a stack.
    Saved* prev;
    // SaveDC takes a reference for each of these four handles, so a state can't just be deleted
    // while it still owns them.
    HBITMAP hBitmap;
    HPEN hPen;
    HBRUSH hBrush;
    HFONT hFont;
    COLORREF crText, crBk, crDcBrush, crDcPen;
    int iBkMode, iRop2, iMapMode, iGraphicsMode;
    UINT uTextAlign;
    POINT ptCurrent, ptWndOrg, ptVpOrg;
    SIZE szWndExt, szVpExt;
    XFORM xfWorld;
    bool fHasClipRgn;
    RECT rcClipRgn;
    int nCharExtra, nBreakExtra, cBreaks, nBreakError;
};

// For states that are thrown away, not restored. The caller must unlink s first, since it is freed
// here.
static void ReleaseSaved(Saved* s)
{
    GdiRelease(GdiLookup(s->hBitmap, GdiType::Bitmap));
    GdiRelease(GdiLookup(s->hPen, GdiType::Pen));
    GdiRelease(GdiLookup(s->hBrush, GdiType::Brush));
    GdiRelease(GdiLookup(s->hFont, GdiType::Font));
    delete s;
}

void DcFreeSaved(DcObject* dc)
{
    while (Saved* s = dc->pSaved) {
        // Step to the older state before the release, which frees s and its prev with it.
        dc->pSaved = s->prev;
        ReleaseSaved(s);
    }
    dc->cSaved = 0;
}

extern "C" {

int WINAPI SaveDC(HDC hdc)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return 0;
    // The values are matched to the fields by position, so this list must follow the order of
    // Saved exactly; two swapped ints would still compile.
    Saved* s = new (std::nothrow)
        Saved{dc->pSaved,        dc->hBitmap,    dc->hPen,        dc->hBrush,    dc->hFont,      dc->crText,
              dc->crBk,          dc->crDcBrush,  dc->crDcPen,     dc->iBkMode,   dc->iRop2,      dc->iMapMode,
              dc->iGraphicsMode, dc->uTextAlign, dc->ptCurrent,   dc->ptWndOrg,  dc->ptVpOrg,    dc->szWndExt,
              dc->szVpExt,       dc->xfWorld,    dc->fHasClipRgn, dc->rcClipRgn, dc->nCharExtra, dc->nBreakExtra,
              dc->cBreaks,       dc->nBreakError};
    // No reference has been taken yet, so failing here leaves the DC and its stack as they were.
    if (!s) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // Saved objects stay alive while a saved state refers to them.
    GdiRetain(GdiLookup(s->hBitmap, GdiType::None));
    GdiRetain(GdiLookup(s->hPen, GdiType::None));
    GdiRetain(GdiLookup(s->hBrush, GdiType::None));
    GdiRetain(GdiLookup(s->hFont, GdiType::None));
    dc->pSaved = s;
    // The new depth is the state's number for RestoreDC: the first save returns 1.
    return ++dc->cSaved;
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    // A negative number counts back from the newest: with three states saved, -1 gives 3 and -3
    // gives 1, while -4 gives 0 and is refused below.
    int target = nSavedDC < 0 ? dc->cSaved + 1 + nSavedDC : nSavedDC;
    if (nSavedDC == 0 || target < 1 || target > dc->cSaved) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // States newer than the target are dropped unused: restoring 1 of 3 discards 3, then 2.
    while (dc->cSaved > target) {
        Saved* s = dc->pSaved;
        dc->pSaved = s->prev;
        dc->cSaved--;
        ReleaseSaved(s);
    }
    // The target is popped as well, so its number can't be restored again until another SaveDC
    // reaches that depth.
    Saved* s = dc->pSaved;
    dc->pSaved = s->prev;
    dc->cSaved--;
    // The saved references move into the DC; the DC's current ones are let go.
    GdiObject* oldPen = GdiLookup(dc->hPen, GdiType::Pen);
    GdiObject* oldBrush = GdiLookup(dc->hBrush, GdiType::Brush);
    GdiObject* oldFont = GdiLookup(dc->hFont, GdiType::Font);
    dc->hPen = s->hPen;
    dc->hBrush = s->hBrush;
    dc->hFont = s->hFont;
    dc->crText = s->crText, dc->crBk = s->crBk, dc->crDcBrush = s->crDcBrush, dc->crDcPen = s->crDcPen;
    dc->iBkMode = s->iBkMode, dc->iRop2 = s->iRop2, dc->iMapMode = s->iMapMode;
    dc->iGraphicsMode = s->iGraphicsMode, dc->uTextAlign = s->uTextAlign;
    dc->ptCurrent = s->ptCurrent, dc->ptWndOrg = s->ptWndOrg, dc->ptVpOrg = s->ptVpOrg;
    dc->szWndExt = s->szWndExt, dc->szVpExt = s->szVpExt, dc->xfWorld = s->xfWorld;
    dc->nCharExtra = s->nCharExtra, dc->nBreakExtra = s->nBreakExtra, dc->cBreaks = s->cBreaks;
    dc->nBreakError = s->nBreakError;
    dc->fHasClipRgn = s->fHasClipRgn, dc->rcClipRgn = s->rcClipRgn;
    // The saved bitmap comes back unless it went into another DC meanwhile.
    BitmapObject* bm = GdiGet<BitmapObject>(s->hBitmap);
    // The bitmap is not assigned like the other handles but selected through DcSelectBitmap, with
    // the release only afterwards.
    if (bm) {
        DcSelectBitmap(dc, bm);
        GdiRelease(bm);
    }
    // Not ReleaseSaved: the DC now owns the pen, brush and font references, which that would drop.
    delete s;
    GdiRelease(oldPen);
    GdiRelease(oldBrush);
    GdiRelease(oldFont);
    // These come last, when the mapping, bitmap and clip fields all hold their restored values.
    DcUpdateMatrices(dc);
    DcUpdateClip(dc);
    return TRUE;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align)
{
    DcObject* dc = DcLookupOrFail(hdc);
    // Failure can't be 0 here, because 0 is a valid alignment (TA_LEFT with TA_TOP).
    if (!dc)
        return GDI_ERROR;
    UINT old = dc->uTextAlign;
    dc->uTextAlign = align;
    return old;
}

UINT WINAPI GetTextAlign(HDC hdc)
{
    DcObject* dc = DcLookupOrFail(hdc);
    return dc ? dc->uTextAlign : GDI_ERROR;
}

int WINAPI SetBkMode(HDC hdc, int mode)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return 0;
    // Both valid modes are nonzero, so a return of 0 can only mean failure.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->iBkMode;
    dc->iBkMode = mode;
    return old;
}

int WINAPI GetBkMode(HDC hdc)
{
    DcObject* dc = DcLookupOrFail(hdc);
    return dc ? dc->iBkMode : 0;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
{
    return DcReplaceColor(hdc, &DcObject::crBk, color);
}

COLORREF WINAPI GetBkColor(HDC hdc)
{
    DcObject* dc = DcLookupOrFail(hdc);
    // Black is 0, so failure needs CLR_INVALID.
    return dc ? dc->crBk : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
{
    return DcReplaceColor(hdc, &DcObject::crText, color);
}

COLORREF WINAPI GetTextColor(HDC hdc)
{
    DcObject* dc = DcLookupOrFail(hdc);
    return dc ? dc->crText : CLR_INVALID;
}

int WINAPI SetROP2(HDC hdc, int rop2)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return 0;
    // The mix modes run from R2_BLACK (1) to R2_WHITE (16), which leaves 0 free to report failure.
    if (rop2 < 1 || rop2 > 16) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->iRop2;
    dc->iRop2 = rop2;
    return old;
}

}  // extern "C"
