// The handle table: a flat slot array with a FIFO free list, so a freed slot
// is reused as late as possible and its generation bump makes old handles stale.
#include "object.h"

#include <layer/gdi_surface.h>

#include <vector>

namespace {

constexpr uint32_t c_cMaxSlots = 0xFFFF;

struct Slot {
    GdiObject* obj = nullptr;
    uint16_t gen = 1;
    uint32_t nextFree = 0;  // index + 1 of the next free slot, 0 for none
};

struct Table {
    std::vector<Slot> slots;
    uint32_t freeHead = 0, freeTail = 0;  // index + 1
    DWORD cLive = 0;                      // non-stock objects
};

// Never destroyed: stock objects live as long as the process, and other
// statics may still release handles while the process exits.
Table& TheTable()
{
    static Table* t = new Table;
    return *t;
}

inline HGDIOBJ Encode(uint32_t index, uint16_t gen)
{
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>((uint32_t(gen) << 16) | index));
}

}  // namespace

HGDIOBJ GdiAlloc(GdiObject* obj)
{
    Table& t = TheTable();
    uint32_t index;
    if (t.freeHead) {
        index = t.freeHead - 1;
        t.freeHead = t.slots[index].nextFree;
        if (!t.freeHead)
            t.freeTail = 0;
    } else if (t.slots.size() < c_cMaxSlots) {
        if (t.slots.empty())
            t.slots.reserve(1024);
        t.slots.emplace_back();
        index = uint32_t(t.slots.size() - 1);
    } else {
        delete obj;
        return nullptr;
    }
    Slot& s = t.slots[index];
    s.obj = obj;
    s.nextFree = 0;
    obj->handle = Encode(index, s.gen);
    if (!obj->fStock)
        t.cLive++;
    return obj->handle;
}

GdiObject* GdiLookup(HGDIOBJ h, GdiType type)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v >> 32)
        return nullptr;
    uint32_t index = uint32_t(v) & 0xFFFF;
    uint16_t gen = uint16_t(uint32_t(v) >> 16);
    Table& t = TheTable();
    if (index >= t.slots.size())
        return nullptr;
    const Slot& s = t.slots[index];
    if (!s.obj || s.gen != gen)
        return nullptr;
    if (type != GdiType::None && s.obj->type != type)
        return nullptr;
    return s.obj;
}

void GdiFree(HGDIOBJ h)
{
    GdiObject* obj = GdiLookup(h, GdiType::None);
    if (!obj || obj->fStock)
        return;
    Table& t = TheTable();
    uint32_t index = uint32_t(reinterpret_cast<uintptr_t>(h)) & 0xFFFF;
    Slot& s = t.slots[index];
    s.obj = nullptr;
    // Generation 0 would let a handle look like a small integer; skip it.
    s.gen = uint16_t(s.gen + 1) ? uint16_t(s.gen + 1) : 1;
    if (t.freeTail)
        t.slots[t.freeTail - 1].nextFree = index + 1;
    else
        t.freeHead = index + 1;
    t.freeTail = index + 1;
    t.cLive--;
    delete obj;
}

void GdiRetain(GdiObject* obj)
{
    if (obj)
        obj->cSelected++;
}

void GdiRelease(GdiObject* obj)
{
    if (!obj)
        return;
    if (obj->cSelected > 0)
        obj->cSelected--;
    if (obj->cSelected == 0 && obj->fDeletePending)
        GdiFree(obj->handle);
}

extern "C" DWORD LayerGdiObjectCount(void)
{
    return TheTable().cLive;
}
