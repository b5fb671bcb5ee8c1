// Rectangular regions and the DC's clip region.
#include "region.h"

#include "dc.h"

namespace {

// Corners may come in any order: (30, 5, 10, 20) becomes (10, 5, 30, 20). A rectangle without
// area, such as (10, 5, 10, 20), becomes all zeros, the one form these helpers give an empty
// result.
RECT Normalise(int x1, int y1, int x2, int y2)
{
    RECT r = {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
    if (RectIsEmpty(r))
        r = {0, 0, 0, 0};
    return r;
}

int Complexity(const RECT& r)
{
    return RectIsEmpty(r) ? NULLREGION : SIMPLEREGION;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    // The larger of the left and top edges and the smaller of the right and bottom ones. Disjoint
    // rectangles come out inverted and rectangles that only touch come out with no area; both then
    // become zeros.
    RECT r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
              a.bottom < b.bottom ? a.bottom : b.bottom};
    if (RectIsEmpty(r))
        r = {0, 0, 0, 0};
    return r;
}

// The union when it is itself a rectangle (one contains the other, or they
// share a full edge); false otherwise.
bool UnionRect(const RECT& a, const RECT& b, RECT* out)
{
    // Empty inputs must go first: their zeros would otherwise stretch the bound to the origin.
    if (RectIsEmpty(a))
        return *out = b, true;
    if (RectIsEmpty(b))
        return *out = a, true;
    RECT bound = {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                  a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
    // Touching counts, as edges are half-open: (0, 0, 10, 5) and (0, 5, 10, 9) join to (0, 0, 10,
    // 9). If the second began at 6, a row would be missing and the test fails.
    bool fSameCols = a.left == b.left && a.right == b.right && a.bottom >= b.top && b.bottom >= a.top;
    bool fSameRows = a.top == b.top && a.bottom == b.bottom && a.right >= b.left && b.right >= a.left;
    RECT i = Intersect(a, b);
    auto eq = [](const RECT& x, const RECT& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    // An intersection equal to one input means that the other contains it, so the bound is simply
    // the larger rectangle.
    if (fSameCols || fSameRows || eq(i, a) || eq(i, b))
        return *out = bound, true;
    return false;
}

// Stores r as given, so the caller must have normalised it.
HRGN AllocRegion(const RECT& r)
{
    RegionObject* rg = new RegionObject;
    rg->rc = r;
    HRGN h = static_cast<HRGN>(GdiAlloc(rg));
    if (!h)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

}  // namespace

extern "C" {

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return AllocRegion(Normalise(x1, y1, x2, y2));
}

HRGN WINAPI CreateRectRgnIndirect(CONST RECT* lprect)
{
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    RegionObject* rg = GdiGet<RegionObject>(hrgn);
    if (!rg || !lprc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    *lprc = rg->rc;
    return Complexity(rg->rc);
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    RegionObject* dst = GdiGet<RegionObject>(hrgnDst);
    RegionObject* a = GdiGet<RegionObject>(hrgnSrc1);
    // A copy ignores hrgnSrc2, which may be null. Using a for b lets one test serve every mode.
    RegionObject* b = iMode == RGN_COPY ? a : GdiGet<RegionObject>(hrgnSrc2);
    if (!dst || !a || !b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // The result is built apart from the objects, so the destination may also be one of the
    // sources.
    RECT r;
    switch (iMode) {
    case RGN_COPY:
        r = a->rc;
        break;
    case RGN_AND:
        r = Intersect(a->rc, b->rc);
        break;
    case RGN_OR:
        // Only rectangles are represented: a union that is not one is refused
        // and the destination is left as it was.
        if (!UnionRect(a->rc, b->rc, &r)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        break;
    // RGN_XOR and RGN_DIFF end here too, with the destination unchanged.
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    dst->rc = r;
    return Complexity(r);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return ERROR;
    // A null region lifts the clip region rather than clipping everything away.
    if (!hrgn) {
        dc->fHasClipRgn = false;
    } else {
        RegionObject* rg = GdiGet<RegionObject>(hrgn);
        if (!rg) {
            SetLastError(ERROR_INVALID_HANDLE);
            return ERROR;
        }
        // The DC keeps a copy: the region stays the caller's.
        dc->fHasClipRgn = true;
        dc->rcClipRgn = rg->rc;
    }
    // Must follow the changes above: the drawing code reads rcClip, not the clip region. The value
    // returned also describes that updated clip, not the region passed in.
    DcUpdateClip(dc);
    return Complexity(dc->rcClip);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return ERROR;
    // The rectangle is logical; a rotated mapping clips to its device bounds.
    POINT p[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    LPtoDP(hdc, p, 4);
    // The mapping may flip an axis, so the edges are sorted again: with y pointing up, a top of 0
    // and a bottom of 10 can map to 0 and -10, giving t = -10 and b = 0.
    LONG l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
    for (const POINT& q : p) {
        l = q.x < l ? q.x : l, r = q.x > r ? q.x : r;
        t = q.y < t ? q.y : t, b = q.y > b ? q.y : b;
    }
    RECT rc = {l, t, r, b};
    if (RectIsEmpty(rc))
        rc = {0, 0, 0, 0};
    if (dc->fHasClipRgn) {
        // Repeated calls can only shrink the clip. SelectClipRgn is the way to widen it again.
        rc = Intersect(rc, dc->rcClipRgn);
    } else {
        // Without a clip region the whole surface clip (in device units) is the start.
        RECT all = {dc->rcSurfaceClip.left - dc->ptOrigin.x, dc->rcSurfaceClip.top - dc->ptOrigin.y,
                    dc->rcSurfaceClip.right - dc->ptOrigin.x, dc->rcSurfaceClip.bottom - dc->ptOrigin.y};
        // Clip regions are kept relative to ptOrigin, the surface clip is not: with an origin at x
        // = 100, a surface edge at 120 becomes 20 before the two are compared.
        rc = Intersect(rc, all);
    }
    dc->fHasClipRgn = true;
    dc->rcClipRgn = rc;
    DcUpdateClip(dc);
    return Complexity(dc->rcClip);
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect)
{
    DcObject* dc = DcLookup(hdc);
    if (!dc || !lprect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    const RECT& c = dc->rcClip;
    // An empty clip skips the mapping and is reported as zeros. This is still a success, unlike
    // ERROR.
    if (RectIsEmpty(c)) {
        *lprect = {0, 0, 0, 0};
        return NULLREGION;
    }
    // Back to logical units: the bounds of the clip's corners.
    POINT p[4] = {{c.left - dc->ptOrigin.x, c.top - dc->ptOrigin.y},
                  {c.right - dc->ptOrigin.x, c.top - dc->ptOrigin.y},
                  {c.left - dc->ptOrigin.x, c.bottom - dc->ptOrigin.y},
                  {c.right - dc->ptOrigin.x, c.bottom - dc->ptOrigin.y}};
    // rcClip is in surface pixels, so the origin had to come off before this mapping, the reverse
    // of the path IntersectClipRect takes.
    DPtoLP(hdc, p, 4);
    LONG l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
    for (const POINT& q : p) {
        l = q.x < l ? q.x : l, r = q.x > r ? q.x : r;
        t = q.y < t ? q.y : t, b = q.y > b ? q.y : b;
    }
    *lprect = {l, t, r, b};
    return SIMPLEREGION;
}

}  // extern "C"
