/*
 * Keeps rendered glyph masks in a process-wide, least recently used cache. GlyphCacheLookup builds
 * a Key from the arguments and either returns the stored mask or has Render draw one through
 * GlyphPath, evicts old entries to make room and stores the new one. Lookup, rendering and
 * eviction run under one mutex. The cache owns the surfaces: callers get the bare pointer and must
 * not destroy it.
 */
#include "glyph_cache.h"

#include <math.h>
#include <string.h>

#include <list>
#include <mutex>
#include <unordered_map>

#include "glyph_path.h"

namespace {

constexpr int c_cxMaxMask = 512;
constexpr size_t c_cbMax = 8u << 20;
constexpr size_t c_cMaxEntries = 4096;

// The matrix is compared bit by bit, in step with KeyHash, which hashes the same bits. Matrices
// differing only in 0.0 against -0.0 therefore get separate entries.
struct Key {
    uint64_t face;
    double m[4];
    uint16_t ch;
    uint8_t phaseX, phaseY;
    bool fAliased;
    bool fFlipped;
    bool operator==(const Key& o) const
    {
        return face == o.face && ch == o.ch && phaseX == o.phaseX && phaseY == o.phaseY && fAliased == o.fAliased &&
               fFlipped == o.fFlipped && memcmp(m, o.m, sizeof(m)) == 0;
    }
};

struct KeyHash {
    size_t operator()(const Key& k) const
    {
        // The small fields occupy separate bits: ch 65 with phases 1 and 2 packs to 0x410102, and
        // the two flags sit above at bits 24 and 25. ch must stay below 256 for this, which its
        // BYTE source ensures.
        uint64_t h = k.face * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.fFlipped) << 25 | uint64_t(k.fAliased) << 24 |
                                                       uint64_t(k.ch) << 16 | k.phaseX << 8 | k.phaseY);
        for (double d : k.m) {
            uint64_t b;
            memcpy(&b, &d, sizeof(b));
            h = (h ^ b) * 0x100000001B3ull;
        }
        return size_t(h ^ (h >> 29));
    }
};

struct Entry {
    Key key;
    GlyphMask mask;
    size_t bytes;
};

// lru and index hold the same keys, and bytes is the sum of the entries' bytes; an insertion or
// eviction must update all three while mu is held.
struct Cache {
    std::mutex mu;
    std::list<Entry> lru;  // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
    size_t bytes = 0;
};

Cache& TheCache()
{
    static Cache* c = new Cache;  // outlives every static destructor that might draw
    return *c;
}

// Renders the glyph into a new A8 mask, or returns false if it is empty or too large.
bool Render(FontFace& face, BYTE ch, const double m[4], int phaseX, int phaseY, bool fAliased, bool fFlipped,
            GlyphMask* out)
{
    const GlyphOutline& g = face.Glyph(ch);
    if (g.ops.empty())
        return false;
    const double ox = double(phaseX) / c_cGlyphPhases, oy = double(phaseY) / c_cGlyphPhases;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // Rotation or shear can make any corner the extreme one, so all four are mapped.
    for (int corner = 0; corner < 4; corner++) {
        double u = (corner & 1) ? g.xMax : g.xMin, v = (corner & 2) ? g.yMax : g.yMin;
        double x = ox + u * m[0] + v * m[2], y = oy + u * m[1] + v * m[3];
        x0 = fmin(x0, x), x1 = fmax(x1, x), y0 = fmin(y0, y), y1 = fmax(y1, y);
    }
    // The 4 spare pixels cover rounding and the border added below: an extent under 508 rounds out
    // to at most 509 whole pixels, and the border makes 511, which also fits the row buffer used
    // for flipping.
    if (!(x1 - x0 < c_cxMaxMask - 4) || !(y1 - y0 < c_cxMaxMask - 4))
        return false;
    const int left = int(floor(x0)) - 1, top = int(floor(y0)) - 1;
    const int w = int(ceil(x1)) + 1 - left, h = int(ceil(y1)) + 1 - top;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, fAliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    GdiMatrix gm;
    gm.m11 = m[0], gm.m12 = m[1], gm.m21 = m[2], gm.m22 = m[3];
    // Moves the glyph into the mask: with x0 = -1.3, left is -3, so that edge lands at 1.7, clear
    // of the mask's border.
    gm.dx = ox - left, gm.dy = oy - top;
    GlyphPath path(cr, RECT{0, 0, w, h});
    path.AddGlyph(g, gm);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // Coverage is always computed in y-down pixels; a bottom-up target takes
    // the same rows in the other order.
    if (fFlipped) {
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        unsigned char row[c_cxMaxMask + 8];
        // Swapping stops at h / 2, so the middle row of an odd height stays put. top keeps its
        // y-down meaning either way.
        for (int y = 0; y < h / 2; y++) {
            memcpy(row, data + y * stride, size_t(w));
            memcpy(data + y * stride, data + (h - 1 - y) * stride, size_t(w));
            memcpy(data + (h - 1 - y) * stride, row, size_t(w));
        }
        cairo_surface_mark_dirty(s);
    }
    out->surface = s;
    out->left = left;
    out->top = top;
    out->width = w;
    out->height = h;
    return true;
}

}  // namespace

bool GlyphCacheLookup(FontFace& face, BYTE ch, const double m[4], int phaseX, int phaseY, bool fAliased, bool fFlipped,
                      GlyphMask* out)
{
    Key key;
    memset(&key, 0, sizeof(key));
    key.face = face.Id();
    memcpy(key.m, m, sizeof(key.m));
    key.ch = ch;
    key.phaseX = uint8_t(phaseX);
    key.phaseY = uint8_t(phaseY);
    key.fAliased = fAliased;
    key.fFlipped = fFlipped;

    Cache& c = TheCache();
    std::lock_guard<std::mutex> lock(c.mu);
    auto it = c.index.find(key);
    if (it != c.index.end()) {
        // Splicing relinks the node without invalidating its iterator, so index needs no update.
        c.lru.splice(c.lru.begin(), c.lru, it->second);
        *out = it->second->mask;
        return true;
    }
    GlyphMask mask;
    // Failures are not cached; an empty or oversized glyph is tried again on each call.
    if (!Render(face, ch, m, phaseX, phaseY, fAliased, fFlipped, &mask))
        return false;
    size_t bytes = size_t(cairo_image_surface_get_stride(mask.surface)) * cairo_image_surface_get_height(mask.surface);
    // Evicts from the least recently used end. One mask is far smaller than c_cbMax, so this can
    // make room for it. The index entry goes before pop_back, because old.key lives in the list
    // node.
    while (!c.lru.empty() && (c.bytes + bytes > c_cbMax || c.lru.size() >= c_cMaxEntries)) {
        Entry& old = c.lru.back();
        c.bytes -= old.bytes;
        cairo_surface_destroy(old.mask.surface);
        c.index.erase(old.key);
        c.lru.pop_back();
    }
    c.lru.push_front(Entry{key, mask, bytes});
    c.index.emplace(key, c.lru.begin());
    c.bytes += bytes;
    *out = mask;
    return true;
}
