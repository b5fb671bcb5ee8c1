// Coordinate spaces: mapping modes, window/viewport extents and origins, the
// world transform, and the composed logical -> device matrices.
#include "dc.h"

#include <math.h>

namespace {

// In the fixed modes SetExtent leaves the extents alone. Only MM_ISOTROPIC and MM_ANISOTROPIC take
// extents from the program.
bool IsFixedMode(int mode)
{
    return mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC;
}

GdiMatrix FromXform(const XFORM& x)
{
    return {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy};
}

bool IsIdentity(const XFORM& x)
{
    return x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1 && x.eDx == 0 && x.eDy == 0;
}

// A world transform GDI accepts: finite in single precision and invertible.
bool ToValidXform(const GdiMatrix& m, XFORM* out)
{
    // The checks run on the narrowed values, since a product that is finite in double can become
    // infinite as a FLOAT. Nothing is written to out unless every check passes.
    XFORM x = {FLOAT(m.m11), FLOAT(m.m12), FLOAT(m.m21), FLOAT(m.m22), FLOAT(m.dx), FLOAT(m.dy)};
    const FLOAT* f = &x.eM11;
    for (int i = 0; i < 6; i++)
        if (!isfinite(f[i]))
            return false;
    double det = double(x.eM11) * x.eM22 - double(x.eM12) * x.eM21;
    if (det == 0 || !isfinite(det))
        return false;
    *out = x;
    return true;
}

// The extents a fixed mode uses: the device's physical size against its
// resolution (y up for all but MM_TEXT).
void SetFixedExtents(DcObject* dc, int mode)
{
    SIZE px, mm;
    DcScreenSize(&px, &mm);
    // Held as long because the products below are scaled by up to 14400 before the division.
    const long hs = mm.cx, vs = mm.cy, hr = px.cx, vr = px.cy;
    long wx = 1, wy = 1, vx = 1, vy = 1;
    switch (mode) {
    case MM_TEXT:
        break;
    case MM_LOMETRIC:
    case MM_ISOTROPIC:
        wx = hs * 10, wy = vs * 10;
        break;
    case MM_HIMETRIC:
        wx = hs * 100, wy = vs * 100;
        break;
    case MM_LOENGLISH:
        // 254 mm is ten inches, so 1000 units over 254 mm gives hundredths of an inch in whole
        // numbers. A 508 mm wide screen gets wx = 2000. The other inch-based modes differ only in
        // their units per ten inches.
        wx = hs * 1000 / 254, wy = vs * 1000 / 254;
        break;
    case MM_HIENGLISH:
        wx = hs * 10000 / 254, wy = vs * 10000 / 254;
        break;
    case MM_TWIPS:
        wx = hs * 14400 / 254, wy = vs * 14400 / 254;
        break;
    }
    if (mode != MM_TEXT)
        vx = hr, vy = -vr;
    dc->szWndExt = {LONG(wx), LONG(wy)};
    dc->szVpExt = {LONG(vx), LONG(vy)};
}

// MM_ISOTROPIC: shrink the viewport extent along the axis with the larger
// scale so both axes get the same units.
void FixIsotropic(DcObject* dc)
{
    if (dc->iMapMode != MM_ISOTROPIC)
        return;
    // Signs are dropped for the comparison and put back by adj, so a flipped axis stays flipped.
    // With window 100 x 100 and viewport 200 x 50, sx is 2 and sy 0.5, so the viewport width
    // becomes 50. The window extent is never changed here.
    double sx = fabs(double(dc->szVpExt.cx) / dc->szWndExt.cx);
    double sy = fabs(double(dc->szVpExt.cy) / dc->szWndExt.cy);
    double s = sx < sy ? sx : sy;
    auto adj = [s](LONG vp, LONG wnd) {
        double v = floor(fabs(double(wnd)) * s + 0.5);
        // An extent rounded down to 0 would collapse the axis and make the matrix singular.
        if (v < 1)
            v = 1;
        return LONG(vp < 0 ? -v : v);
    };
    if (sx < sy)
        dc->szVpExt.cy = adj(dc->szVpExt.cy, dc->szWndExt.cy);
    else if (sy < sx)
        dc->szVpExt.cx = adj(dc->szVpExt.cx, dc->szWndExt.cx);
}

// Halves round towards positive infinity: 2.5 gives 3 and -2.5 gives -2. Results outside the LONG
// range are clamped, because converting such a double directly is undefined.
LONG RoundToLong(double v)
{
    v = floor(v + 0.5);
    if (!(v > -2147483648.0))
        return LONG(-2147483647 - 1);  // also catches nan
    if (v > 2147483647.0)
        return 2147483647;
    return LONG(v);
}

// Points are row vectors, x' = x * m11 + y * m21 + dx, so the inverse offset is the negated old
// offset taken through the inverted 2 x 2 part. A scale of 2 with dx 10 inverts to 0.5 with dx -5,
// which takes 30 back to 10. A singular matrix leaves out untouched.
bool Invert(const GdiMatrix& m, GdiMatrix* out)
{
    double det = m.m11 * m.m22 - m.m12 * m.m21;
    if (det == 0 || !isfinite(det))
        return false;
    GdiMatrix r;
    r.m11 = m.m22 / det;
    r.m12 = -m.m12 / det;
    r.m21 = -m.m21 / det;
    r.m22 = m.m11 / det;
    r.dx = -(m.dx * r.m11 + m.dy * r.m21);
    r.dy = -(m.dx * r.m12 + m.dy * r.m22);
    *out = r;
    return true;
}

}  // namespace

// The product applies a first and b second, so a's offset passes through b. Moving by 1 and then
// scaling by 2 gives dx = 2, while the opposite order gives 1.
GdiMatrix GdiMatrixMultiply(const GdiMatrix& a, const GdiMatrix& b)
{
    GdiMatrix r;
    r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
    r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
    r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
    r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
    return r;
}

// Recomputes everything derived from the extents, origins and world transform, so each setter that
// changes one of them must call this before the matrices are used again. The divisions need
// non-zero window extents, which is why SetExtent refuses 0.
void DcUpdateMatrices(DcObject* dc)
{
    double sx = double(dc->szVpExt.cx) / dc->szWndExt.cx;
    double sy = double(dc->szVpExt.cy) / dc->szWndExt.cy;
    GdiMatrix& p = dc->mxPage;
    // Maps the window origin onto the viewport origin. With a scale of 2, window origin 100 and
    // viewport origin 10, dx is 10 - 200 = -190, so logical 100 lands on 10.
    p = {sx, 0, 0, sy, dc->ptVpOrg.x - dc->ptWndOrg.x * sx, dc->ptVpOrg.y - dc->ptWndOrg.y * sy};
    // The world transform acts before the page mapping. When it is the identity the multiplication
    // is skipped.
    dc->mxLogToDev = IsIdentity(dc->xfWorld) ? p : GdiMatrixMultiply(FromXform(dc->xfWorld), p);
    // Surface coordinates are device coordinates moved by the DC's origin. The two matrices stay
    // separate because LPtoDP and DPtoLP must not include that origin.
    dc->mxLogToSurf = dc->mxLogToDev;
    dc->mxLogToSurf.dx += dc->ptOrigin.x;
    dc->mxLogToSurf.dy += dc->ptOrigin.y;
    // Invertible exactly when Invert would succeed, without its divisions.
    const GdiMatrix& d = dc->mxLogToDev;
    const double det = d.m11 * d.m22 - d.m12 * d.m21;
    dc->fInvertible = det != 0 && isfinite(det);
}

// The DC behind hdc for a getter that writes through pv: a bad handle sets
// ERROR_INVALID_HANDLE, a missing output ERROR_INVALID_PARAMETER.
static DcObject* DcForOutput(HDC hdc, const void* pv)
{
    DcObject* dc = DcLookupOrFail(hdc);
    // The handle is checked first, so when both arguments are bad the handle's error is the one
    // reported.
    if (dc && !pv) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return dc;
}

// LPtoDP and DPtoLP: the DC, with points to convert unless c is 0.
static DcObject* DcForPoints(HDC hdc, const POINT* ppt, int c)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (dc && (c < 0 || (c > 0 && !ppt))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return dc;
}

extern "C" {

int WINAPI SetMapMode(HDC hdc, int iMode)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return 0;
    if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->iMapMode;
    // MM_ANISOTROPIC keeps whatever extents it finds; re-selecting MM_ISOTROPIC
    // keeps the ones the program set.
    if (iMode != MM_ANISOTROPIC && !(iMode == MM_ISOTROPIC && old == MM_ISOTROPIC))
        SetFixedExtents(dc, iMode);
    // Set after the extents are chosen, since that choice depends on the previous mode. Origins
    // and the world transform carry over to the new mode.
    dc->iMapMode = iMode;
    DcUpdateMatrices(dc);
    return old;
}

int WINAPI GetMapMode(HDC hdc)
{
    DcObject* dc = DcLookupOrFail(hdc);
    return dc ? dc->iMapMode : 0;
}

// Window and viewport extents share their rules: ignored in the fixed modes,
// refused when zero, and rebalanced in MM_ISOTROPIC.
static BOOL SetExtent(HDC hdc, int x, int y, LPSIZE lpsz, SIZE DcObject::*pExt)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    // The old extent is reported before any check, so the caller gets it even when the new one is
    // ignored or refused.
    if (lpsz)
        *lpsz = dc->*pExt;
    // Fixed modes succeed without looking at x and y, so even a zero extent returns TRUE here.
    if (IsFixedMode(dc->iMapMode))
        return TRUE;
    if (x == 0 || y == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->*pExt = {x, y};
    // Rebalancing needs the new extent in place, and the matrices need the balanced result, so
    // these steps must keep their order.
    FixIsotropic(dc);
    DcUpdateMatrices(dc);
    return TRUE;
}

// In MM_ISOTROPIC this can also shrink the stored viewport extent.
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, x, y, lpsz, &DcObject::szWndExt);
}

BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, x, y, lpsz, &DcObject::szVpExt);
}

// Unlike extents, origins are accepted in every mapping mode, with no value refused.
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->ptWndOrg;
    dc->ptWndOrg = {x, y};
    DcUpdateMatrices(dc);
    return TRUE;
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->ptVpOrg;
    dc->ptVpOrg = {x, y};
    DcUpdateMatrices(dc);
    return TRUE;
}

BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize)
{
    DcObject* dc = DcForOutput(hdc, lpsize);
    if (!dc)
        return FALSE;
    *lpsize = dc->szWndExt;
    return TRUE;
}

// Returns the stored extent, which in MM_ISOTROPIC may be smaller than the one last set, and whose
// cy is negative in the metric and English modes.
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize)
{
    DcObject* dc = DcForOutput(hdc, lpsize);
    if (!dc)
        return FALSE;
    *lpsize = dc->szVpExt;
    return TRUE;
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint)
{
    DcObject* dc = DcForOutput(hdc, lppoint);
    if (!dc)
        return FALSE;
    *lppoint = dc->ptWndOrg;
    return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint)
{
    DcObject* dc = DcForOutput(hdc, lppoint);
    if (!dc)
        return FALSE;
    *lppoint = dc->ptVpOrg;
    return TRUE;
}

int WINAPI SetGraphicsMode(HDC hdc, int iMode)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return 0;
    if (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The world transform must be reset before leaving GM_ADVANCED; the
    // request is refused as one with a bad mode is.
    if (iMode == GM_COMPATIBLE && !IsIdentity(dc->xfWorld)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int old = dc->iGraphicsMode;
    // No matrix update is needed, since the mode itself does not enter into them. The refusal
    // above keeps the world transform at identity in GM_COMPATIBLE.
    dc->iGraphicsMode = iMode;
    return old;
}

int WINAPI GetGraphicsMode(HDC hdc)
{
    DcObject* dc = DcLookupOrFail(hdc);
    return dc ? dc->iGraphicsMode : 0;
}

BOOL WINAPI SetWorldTransform(HDC hdc, CONST XFORM* lpxf)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    XFORM x;
    // The null test must come first, because FromXform reads through the pointer. On failure the
    // current transform stays in force.
    if (!lpxf || dc->iGraphicsMode != GM_ADVANCED || !ToValidXform(FromXform(*lpxf), &x)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->xfWorld = x;
    DcUpdateMatrices(dc);
    return TRUE;
}

BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf)
{
    DcObject* dc = DcForOutput(hdc, lpxf);
    if (!dc)
        return FALSE;
    *lpxf = dc->xfWorld;
    return TRUE;
}

BOOL WINAPI ModifyWorldTransform(HDC hdc, CONST XFORM* lpxf, DWORD mode)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (dc->iGraphicsMode != GM_ADVANCED) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    XFORM x;
    // An unknown mode matches no case and leaves this false, so it is refused like a bad matrix.
    bool fOk = false;
    switch (mode) {
    // lpxf is not read in this case and may be null.
    case MWT_IDENTITY:
        x = {1, 0, 0, 1, 0, 0};
        fOk = true;
        break;
    case MWT_LEFTMULTIPLY:
        // Left means lpxf acts before the current world transform, right means after it. With a
        // world scale of 2 and an lpxf that moves by 5, left gives an offset of 10 and right gives
        // 5.
        fOk = lpxf && ToValidXform(GdiMatrixMultiply(FromXform(*lpxf), FromXform(dc->xfWorld)), &x);
        break;
    case MWT_RIGHTMULTIPLY:
        fOk = lpxf && ToValidXform(GdiMatrixMultiply(FromXform(dc->xfWorld), FromXform(*lpxf)), &x);
        break;
    }
    if (!fOk) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->xfWorld = x;
    DcUpdateMatrices(dc);
    return TRUE;
}

BOOL WINAPI CombineTransform(LPXFORM lpxfOut, CONST XFORM* lpxf1, CONST XFORM* lpxf2)
{
    if (!lpxfOut || !lpxf1 || !lpxf2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // lpxf1 acts first. The result is built in locals, so lpxfOut may point to either input. Only
    // finiteness is required here, so a singular product is accepted, unlike in SetWorldTransform.
    GdiMatrix m = GdiMatrixMultiply(FromXform(*lpxf1), FromXform(*lpxf2));
    XFORM x = {FLOAT(m.m11), FLOAT(m.m12), FLOAT(m.m21), FLOAT(m.m22), FLOAT(m.dx), FLOAT(m.dy)};
    const FLOAT* f = &x.eM11;
    for (int i = 0; i < 6; i++)
        if (!isfinite(f[i])) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    *lpxfOut = x;
    return TRUE;
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c)
{
    DcObject* dc = DcForPoints(hdc, lppt, c);
    if (!dc)
        return FALSE;
    const GdiMatrix& m = dc->mxLogToDev;
    for (int i = 0; i < c; i++) {
        // Both coordinates are copied first, since the y result still needs the old x after it is
        // overwritten.
        double x = lppt[i].x, y = lppt[i].y;
        lppt[i].x = RoundToLong(x * m.m11 + y * m.m21 + m.dx);
        lppt[i].y = RoundToLong(x * m.m12 + y * m.m22 + m.dy);
    }
    return TRUE;
}

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c)
{
    DcObject* dc = DcForPoints(hdc, lppt, c);
    if (!dc)
        return FALSE;
    GdiMatrix m;
    // Inverted once for the whole array and before any point is touched, so a singular mapping
    // fails with the points unchanged, even when c is 0.
    if (!Invert(dc->mxLogToDev, &m))
        return FALSE;
    for (int i = 0; i < c; i++) {
        double x = lppt[i].x, y = lppt[i].y;
        // Rounding can keep a round trip from being exact: at a scale of 0.5, logical 5 becomes
        // device 3 and comes back as 6.
        lppt[i].x = RoundToLong(x * m.m11 + y * m.m21 + m.dx);
        lppt[i].y = RoundToLong(x * m.m12 + y * m.m22 + m.dy);
    }
    return TRUE;
}

}  // extern "C"
