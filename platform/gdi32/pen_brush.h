// Pen and brush objects, and the colour a DC draws them with (DC_PEN and
// DC_BRUSH take theirs from the DC).
#ifndef QV_GDI32_PEN_BRUSH_H
#define QV_GDI32_PEN_BRUSH_H

#include "dc.h"

struct PenObject : GdiObject {
    static constexpr GdiType c_type = GdiType::Pen;
    PenObject() : GdiObject(GdiType::Pen) {}
    int GetObjectData(int cb, void* pv) const override;
    LOGPEN lp = {PS_SOLID, {0, 0}, 0};
    bool fDcPen = false;
};

struct BrushObject : GdiObject {
    static constexpr GdiType c_type = GdiType::Brush;
    BrushObject() : GdiObject(GdiType::Brush) {}
    int GetObjectData(int cb, void* pv) const override;
    LOGBRUSH lb = {BS_SOLID, 0, 0};
    bool fDcBrush = false;
};

// The DC's current pen/brush colour; false when it draws nothing (PS_NULL, BS_NULL).
bool DcPenColor(const DcObject* dc, COLORREF* pcr);
bool DcBrushColor(const DcObject* dc, COLORREF* pcr);

#endif
