// Logical font objects: the LOGFONTA a program created, and the face it
// resolved to.
#ifndef QV_GDI32_FONT_OBJECT_H
#define QV_GDI32_FONT_OBJECT_H

#include "dc.h"
#include "font_face.h"

struct FontObject : GdiObject {
    static constexpr GdiType c_type = GdiType::Font;
    FontObject() : GdiObject(GdiType::Font) {}
    int GetObjectData(int cb, void* pv) const override;

    LOGFONTA lf = {};
    std::shared_ptr<FontFace> face;  // never NULL once allocated
};

// The font selected into dc (every DC holds one), or NULL if it has none usable.
FontObject* FontOfDc(const DcObject* dc);

#endif
