// Region objects. Regions here are single rectangles (possibly empty), which
// covers clipping a paint to its update rectangle and a child window.
#ifndef QV_GDI32_REGION_H
#define QV_GDI32_REGION_H

#include "object.h"

struct RegionObject : GdiObject {
    static constexpr GdiType c_type = GdiType::Region;
    RegionObject() : GdiObject(GdiType::Region) {}
    RECT rc = {0, 0, 0, 0};  // normalised; empty when left >= right or top >= bottom
};

inline bool RectIsEmpty(const RECT& r)
{
    return r.left >= r.right || r.top >= r.bottom;
}

#endif
