// GetStockObject's list. Fonts come from the font files; the rest is here.
#include "stock.h"

#include "pen_brush.h"

namespace {

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(GdiType::Palette) {}
    // Follows the pen and brush convention: null pv returns the size needed, a short buffer
    // returns 0 and stays untouched.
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

// DC_PEN is the highest index handled, so the table has one slot for each index from 0 up to it.
constexpr int c_cStock = DC_PEN + 1;

// The width keeps PenObject's default of 0. With dc true, DcPenColor ignores cr and uses the DC's
// own colour; cr is then seen only through GetObjectData.
GdiObject* MakePen(UINT style, COLORREF cr, bool dc = false)
{
    PenObject* p = new PenObject;
    p->lp.lopnStyle = style;
    p->lp.lopnColor = cr;
    p->fDcPen = dc;
    return p;
}

GdiObject* MakeBrush(UINT style, COLORREF cr, bool dc = false)
{
    BrushObject* b = new BrushObject;
    b->lb.lbStyle = style;
    b->lb.lbColor = cr;
    b->fDcBrush = dc;
    return b;
}

// Builds a new object on each call and registers nothing. GdiStockObject calls it once a slot is
// found empty, and passes on the null it gives for an unlisted index.
GdiObject* Make(int i)
{
    switch (i) {
    case WHITE_BRUSH:
        return MakeBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
        return MakeBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
        return MakeBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
        return MakeBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
        return MakeBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
        return MakeBrush(BS_NULL, 0);
    case WHITE_PEN:
        return MakePen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
        return MakePen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
        return MakePen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
        return FontCreateStock(i);
    case DC_BRUSH:
        return MakeBrush(BS_SOLID, RGB(255, 255, 255), true);
    case DC_PEN:
        return MakePen(PS_SOLID, RGB(0, 0, 0), true);
    case DEFAULT_PALETTE:
        return new PaletteObject;
    default:
        return nullptr;  // 9 is unused
    }
}

}  // namespace

HGDIOBJ GdiStockObject(int i)
{
    static HGDIOBJ s_h[c_cStock];
    // The range test must come before the table is indexed, as i comes straight from the caller of
    // GetStockObject.
    if (i < 0 || i >= c_cStock)
        return nullptr;
    // Later calls return the same handle. If GdiAlloc gave null, the slot stays empty and the next
    // call tries again.
    if (!s_h[i]) {
        GdiObject* obj = Make(i);
        if (!obj)
            return nullptr;
        // Marked before GdiAlloc, so the handle never names an object that lacks the stock flag.
        obj->fStock = true;
        s_h[i] = GdiAlloc(obj);
    }
    return s_h[i];
}

extern "C" HGDIOBJ WINAPI GetStockObject(int i)
{
    return GdiStockObject(i);
}
