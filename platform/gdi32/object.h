// The GDI handle table. Every GDI object (pen, brush, font, bitmap, region,
// DC) derives from GdiObject and is owned by the table once allocated. A
// handle carries a slot index and a generation, so a deleted or recycled
// handle, or one of the wrong type, looks up as NULL. Other files add their
// own payloads by deriving (the font files derive FontObject with c_type Font).
#ifndef QV_GDI32_OBJECT_H
#define QV_GDI32_OBJECT_H

#include <windows.h>

#include <stdint.h>

enum class GdiType : uint8_t { None = 0, Pen, Brush, Font, Bitmap, Region, Dc, Palette };

struct GdiObject {
    explicit GdiObject(GdiType t) : type(t) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    // GetObjectA for this object: copies at most cb bytes into pv (pv NULL
    // asks for the size) and returns the bytes written, 0 on failure.
    virtual int GetObjectData(int cb, void* pv) const
    {
        (void)cb;
        (void)pv;
        return 0;
    }

    const GdiType type;
    bool fStock = false;          // never freed; DeleteObject succeeds and does nothing
    bool fDeletePending = false;  // DeleteObject while selected: freed when the last DC lets go
    int cSelected = 0;            // DCs holding it as a current object
    HGDIOBJ handle = nullptr;     // set by GdiAlloc
};

// Takes ownership of obj and returns its new handle (NULL if the table is full,
// after deleting obj).
HGDIOBJ GdiAlloc(GdiObject* obj);
// The live object behind h if it has type t (GdiType::None accepts any type);
// NULL otherwise. Sets no error: callers report ERROR_INVALID_HANDLE.
GdiObject* GdiLookup(HGDIOBJ h, GdiType t);
// Frees a non-stock object at once, whether selected or not (callers check).
void GdiFree(HGDIOBJ h);

template <class T>
inline T* GdiGet(HGDIOBJ h)
{
    return static_cast<T*>(GdiLookup(h, T::c_type));
}

// Selection bookkeeping for DC current objects: GdiRelease frees an object
// whose deletion was deferred while it was selected.
void GdiRetain(GdiObject* obj);
void GdiRelease(GdiObject* obj);

// Stock fonts are made by the font files (index is the GetStockObject value:
// OEM_FIXED_FONT .. DEFAULT_GUI_FONT). Returns a new object of type Font.
GdiObject* FontCreateStock(int iStockObject);

#endif
