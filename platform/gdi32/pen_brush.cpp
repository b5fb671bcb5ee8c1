// CreatePen, CreateSolidBrush and the DC pen and brush colours.
#include "pen_brush.h"

#include <string.h>

// A null pv asks for the size and ignores cb. Otherwise a cb below sizeof(LOGPEN) returns 0 with
// nothing written, and a larger one still copies just the struct.
int PenObject::GetObjectData(int cb, void* pv) const
{
    if (!pv)
        return sizeof(LOGPEN);
    if (cb < int(sizeof(LOGPEN)))
        return 0;
    memcpy(pv, &lp, sizeof lp);
    return sizeof(LOGPEN);
}

int BrushObject::GetObjectData(int cb, void* pv) const
{
    if (!pv)
        return sizeof(LOGBRUSH);
    if (cb < int(sizeof(LOGBRUSH)))
        return 0;
    memcpy(pv, &lb, sizeof lb);
    return sizeof(LOGBRUSH);
}

// On false *pcr is left unwritten, so callers must test the result first. A pen with fDcPen set
// takes crDcPen at the time of the call, so a new DC colour shows without reselecting the pen. The
// mask drops the COLORREF's high byte.
bool DcPenColor(const DcObject* dc, COLORREF* pcr)
{
    const PenObject* p = GdiGet<PenObject>(dc->hPen);
    if (!p || p->lp.lopnStyle == PS_NULL)
        return false;
    *pcr = (p->fDcPen ? dc->crDcPen : p->lp.lopnColor) & 0xFFFFFF;
    return true;
}

bool DcBrushColor(const DcObject* dc, COLORREF* pcr)
{
    const BrushObject* b = GdiGet<BrushObject>(dc->hBrush);
    if (!b || b->lb.lbStyle == BS_NULL)
        return false;
    *pcr = (b->fDcBrush ? dc->crDcBrush : b->lb.lbColor) & 0xFFFFFF;
    return true;
}

extern "C" {

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color)
{
    // The range ends at PS_NULL, so PS_INSIDEFRAME and the geometric style flags are refused.
    if (iStyle < PS_SOLID || iStyle > PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PenObject* p = new PenObject;
    p->lp.lopnStyle = UINT(iStyle);
    // Negative widths act as their magnitude; styled pens are always 1 pixel.
    int w = cWidth < 0 ? (cWidth == -2147483647 - 1 ? 2147483647 : -cWidth) : cWidth;
    // PS_SOLID with -3 becomes 3, PS_DASH with 5 becomes 1, and a width of 0 stays 0 for every
    // style.
    p->lp.lopnWidth = {iStyle == PS_SOLID || iStyle == PS_NULL ? w : (w > 1 ? 1 : w), 0};
    p->lp.lopnColor = color;
    HPEN h = static_cast<HPEN>(GdiAlloc(p));
    if (!h)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    BrushObject* b = new BrushObject;
    b->lb.lbColor = color;
    HBRUSH h = static_cast<HBRUSH>(GdiAlloc(b));
    if (!h)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color)
{
    // The member pointer picks the field that DcBrushColor reads for brushes with fDcBrush set.
    return DcReplaceColor(hdc, &DcObject::crDcBrush, color);
}

COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color)
{
    return DcReplaceColor(hdc, &DcObject::crDcPen, color);
}

}  // extern "C"
