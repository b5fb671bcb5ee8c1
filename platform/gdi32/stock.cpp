// GetStockObject's list. Fonts come from the font files; the rest is here.
#include "stock.h"

#include "pen_brush.h"

namespace {

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(GdiType::Palette) {}
    int GetObjectData(int cb, void* pv) const override
    {
        // A palette's GetObject data is its entry count (WORD); the default has 20.
        if (!pv)
            return sizeof(WORD);
        if (cb < (int)sizeof(WORD))
            return 0;
        *static_cast<WORD*>(pv) = 20;
        return sizeof(WORD);
    }
};

constexpr int kStockCount = DC_PEN + 1;

GdiObject* makePen(UINT style, COLORREF cr, bool dc = false)
{
    PenObject* p = new PenObject;
    p->lp.lopnStyle = style;
    p->lp.lopnColor = cr;
    p->bDcPen = dc;
    return p;
}

GdiObject* makeBrush(UINT style, COLORREF cr, bool dc = false)
{
    BrushObject* b = new BrushObject;
    b->lb.lbStyle = style;
    b->lb.lbColor = cr;
    b->bDcBrush = dc;
    return b;
}

GdiObject* make(int i)
{
    switch (i) {
    case WHITE_BRUSH:
        return makeBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return makeBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return makeBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return makeBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return makeBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
        return makeBrush(BS_NULL, 0);
    case WHITE_PEN:
        return makePen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return makePen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
        return makePen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
        return FontCreateStock(i);
    case DC_BRUSH:
        return makeBrush(BS_SOLID, RGB(255, 255, 255), true);
    case DC_PEN:
        return makePen(PS_SOLID, RGB(0, 0, 0), true);
    case DEFAULT_PALETTE:
        return new PaletteObject;
    default:
        return nullptr;  // 9 is unused
    }
}

}  // namespace

HGDIOBJ GdiStockObject(int i)
{
    static HGDIOBJ s_h[kStockCount];
    if (i < 0 || i >= kStockCount)
        return nullptr;
    if (!s_h[i]) {
        GdiObject* obj = make(i);
        if (!obj)
            return nullptr;
        obj->bStock = true;
        s_h[i] = GdiAlloc(obj);
    }
    return s_h[i];
}

extern "C" HGDIOBJ WINAPI GetStockObject(int i)
{
    return GdiStockObject(i);
}
