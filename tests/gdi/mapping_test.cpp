// Page mapping and world transforms as seen through LPtoDP/DPtoLP and the
// Get/Set functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <limits>

#include "dib_dc.h"

namespace {

// Checks how logical points turn into device points and back, and how a DC stores, reports or
// refuses the settings behind that. Table rows pair a page setup, and for some a world transform,
// with a point and its expected image; the setup is applied to a new DC, the point goes through
// LPtoDP, and DPtoLP takes the expected image back. The world transform acts first and the page
// mapping second. Other tests read settings back after a refused or mode-changing call, and the
// last ones check the error code a failure leaves.
struct Page {
    int mode;
    // On each axis, device = (logical - wndOrg) * vpExt / wndExt + vpOrg; MM_TEXT uses 1 for both
    // extents whatever is given here.
    SIZE wndExt, vpExt;
    POINT wndOrg, vpOrg;
};

struct MapCase {
    const char* name;
    Page page;
    POINT in, out;
};

// The mode must come first: setting it can replace the extents, and MM_TEXT ignores the ones set
// after it. Results are not checked, so a table row may carry extents its mode does not use.
void ApplyPage(HDC hdc, const Page& p)
{
    SetMapMode(hdc, p.mode);
    SetWindowExtEx(hdc, p.wndExt.cx, p.wndExt.cy, nullptr);
    SetViewportExtEx(hdc, p.vpExt.cx, p.vpExt.cy, nullptr);
    SetWindowOrgEx(hdc, p.wndOrg.x, p.wndOrg.y, nullptr);
    SetViewportOrgEx(hdc, p.vpOrg.x, p.vpOrg.y, nullptr);
}

POINT LpToDp(HDC hdc, POINT p)
{
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(LPtoDP(hdc, &p, 1));
    return p;
}

TEST(Mapping, PageMappingTable)
{
    // For "origins and scale", x is (-300 + 150) * 2 / 3 = -100 and y is (0 + 150) * 2 / 3 = 100.
    // The rounding rows go to the nearest integer on both sides of zero: 4 * 2 / 3 = 2.67 gives 3,
    // and -4 gives -3.
    const MapCase cases[] = {
        {"identity", {MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}}, {3, 4}, {3, 4}},
        {"text ignores extents", {MM_TEXT, {5, 5}, {9, 9}, {0, 0}, {0, 0}}, {3, 4}, {3, 4}},
        {"anisotropic", {MM_ANISOTROPIC, {2, 3}, {4, -6}, {0, 0}, {0, 0}}, {5, 7}, {10, -14}},
        {"origins", {MM_ANISOTROPIC, {1, 1}, {1, 1}, {10, 20}, {100, 200}}, {15, 25}, {105, 205}},
        {"origins and scale", {MM_ANISOTROPIC, {3, 3}, {2, 2}, {-150, -150}, {0, 0}}, {-300, 0}, {-100, 100}},
        {"window origin in logical units", {MM_ANISOTROPIC, {1, 2}, {1, 1}, {10, 10}, {0, 0}}, {10, 14}, {0, 2}},
        {"round to nearest up", {MM_ANISOTROPIC, {3, 3}, {2, 2}, {0, 0}, {0, 0}}, {1, 4}, {1, 3}},
        {"round to nearest down", {MM_ANISOTROPIC, {3, 3}, {2, 2}, {0, 0}, {0, 0}}, {-1, -4}, {-1, -3}},
        {"text origins", {MM_TEXT, {1, 1}, {1, 1}, {-5, 0}, {0, 7}}, {0, 0}, {5, 7}},
    };
    for (const MapCase& c : cases) {
        DibDc d(2, 2);
        ApplyPage(d.hdc, c.page);
        POINT p = LpToDp(d.hdc, c.in);
        EXPECT_EQ(p.x, c.out.x) << c.name;
        EXPECT_EQ(p.y, c.out.y) << c.name;
        POINT back = c.out;
        ASSERT_TRUE(DPtoLP(d.hdc, &back, 1)) << c.name;
        // Exact inverses only where the scale has no rounding in it.
        if (c.page.wndExt.cx == 1 || c.page.mode == MM_TEXT) {
            // Only x is compared, since the condition looks at the x extent alone; "window origin
            // in logical units" has 1 there but 2 for y.
            EXPECT_EQ(back.x, c.in.x) << c.name;
        }
    }
}

TEST(Mapping, AnisotropicAfterTextKeepsOneToOne)
{
    DibDc d(2, 2);
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SIZE w, v;
    GetWindowExtEx(d.hdc, &w);
    GetViewportExtEx(d.hdc, &v);
    EXPECT_EQ(w.cx, 1);
    EXPECT_EQ(w.cy, 1);
    EXPECT_EQ(v.cx, 1);
    EXPECT_EQ(v.cy, 1);
    // With all extents at 1 the new mode starts as an identity, so the point comes back unchanged.
    POINT p = LpToDp(d.hdc, {7, -9});
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, -9);
}

TEST(Mapping, AnisotropicAfterMetricKeepsTheMetricExtents)
{
    DibDc d(2, 2);
    SetMapMode(d.hdc, MM_LOMETRIC);
    // Extents of opposite sign on the y axis make it point up. Their product is taken in 64 bits
    // because two LONG extents could overflow 32.
    SIZE w0, v0;
    GetWindowExtEx(d.hdc, &w0);
    GetViewportExtEx(d.hdc, &v0);
    // Metric modes are y-up.
    EXPECT_LT((long long)w0.cy * v0.cy, 0);
    // The switch must carry the metric extents over as the starting scale, not reset them to 1.
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SIZE w1, v1;
    GetWindowExtEx(d.hdc, &w1);
    GetViewportExtEx(d.hdc, &v1);
    EXPECT_EQ(w1.cx, w0.cx);
    EXPECT_EQ(w1.cy, w0.cy);
    EXPECT_EQ(v1.cx, v0.cx);
    EXPECT_EQ(v1.cy, v0.cy);
}

TEST(Mapping, FixedModesIgnoreExtentsAndSetTheirOwn)
{
    DibDc d(2, 2);
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(d.hdc, 7, 7, nullptr);
    SetMapMode(d.hdc, MM_TEXT);
    SIZE w;
    GetWindowExtEx(d.hdc, &w);
    EXPECT_EQ(w.cx, 1);
    // Under MM_TEXT these calls leave the extents at 1, just as entering the mode replaced the 7
    // set before.
    SetWindowExtEx(d.hdc, 7, 7, nullptr);
    SetViewportExtEx(d.hdc, 3, 3, nullptr);
    GetWindowExtEx(d.hdc, &w);
    EXPECT_EQ(w.cx, 1);
    EXPECT_EQ(w.cy, 1);

    SetMapMode(d.hdc, MM_LOMETRIC);
    // 100 units of 0.1 mm up is about 38 pixels up at 96 dpi.
    POINT p = LpToDp(d.hdc, {100, 100});
    // 100 units are 10 mm, and 10 / 25.4 * 96 = 37.8; the tolerance of 1 leaves room for rounding
    // in the extents.
    EXPECT_NEAR(p.x, 38, 1);
    EXPECT_NEAR(p.y, -38, 1);
}

TEST(Mapping, SettersReportThePreviousValues)
{
    DibDc d(2, 2);
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SIZE sz;
    POINT pt;
    // Setters are called in pairs: the second call must hand back what the first one stored, while
    // the first reports the default.
    ASSERT_TRUE(SetWindowExtEx(d.hdc, 3, 4, &sz));
    EXPECT_EQ(sz.cx, 1);
    ASSERT_TRUE(SetWindowExtEx(d.hdc, 5, 6, &sz));
    EXPECT_EQ(sz.cx, 3);
    EXPECT_EQ(sz.cy, 4);
    ASSERT_TRUE(SetViewportExtEx(d.hdc, 7, 8, &sz));
    EXPECT_EQ(sz.cx, 1);
    ASSERT_TRUE(SetViewportExtEx(d.hdc, 9, 10, &sz));
    EXPECT_EQ(sz.cx, 7);
    EXPECT_EQ(sz.cy, 8);
    ASSERT_TRUE(SetWindowOrgEx(d.hdc, 11, 12, &pt));
    EXPECT_EQ(pt.x, 0);
    ASSERT_TRUE(SetWindowOrgEx(d.hdc, 0, 0, &pt));
    EXPECT_EQ(pt.x, 11);
    EXPECT_EQ(pt.y, 12);
    ASSERT_TRUE(SetViewportOrgEx(d.hdc, 13, 14, &pt));
    ASSERT_TRUE(SetViewportOrgEx(d.hdc, 0, 0, &pt));
    EXPECT_EQ(pt.x, 13);
    EXPECT_EQ(pt.y, 14);
}

TEST(Mapping, ZeroExtentsAreRefused)
{
    DibDc d(2, 2);
    SetMapMode(d.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(d.hdc, 4, 4, nullptr);
    SetViewportExtEx(d.hdc, 2, 2, nullptr);
    // One zero is enough to refuse the pair, and the other value must not be stored either: both
    // extents stay whole, so 10 still maps to 10 * 2 / 4 = 5.
    EXPECT_FALSE(SetWindowExtEx(d.hdc, 0, 5, nullptr));
    EXPECT_FALSE(SetWindowExtEx(d.hdc, 5, 0, nullptr));
    EXPECT_FALSE(SetViewportExtEx(d.hdc, 0, 0, nullptr));
    SIZE w, v;
    GetWindowExtEx(d.hdc, &w);
    GetViewportExtEx(d.hdc, &v);
    EXPECT_EQ(w.cx, 4);
    EXPECT_EQ(w.cy, 4);
    EXPECT_EQ(v.cx, 2);
    EXPECT_EQ(v.cy, 2);
    POINT p = LpToDp(d.hdc, {10, 10});
    EXPECT_EQ(p.x, 5);
}

TEST(Mapping, IsotropicKeepsUnitsEqualOnBothAxes)
{
    DibDc d(2, 2);
    SetMapMode(d.hdc, MM_ISOTROPIC);
    SetWindowExtEx(d.hdc, 100, 100, nullptr);
    // The axes ask for 2 and 4 pixels a unit. The smaller scale wins for both and the signs are
    // kept, so (10,10) gives (20,-20). The window extent is set first because the viewport is
    // fitted to it.
    SetViewportExtEx(d.hdc, 200, -400, nullptr);
    POINT p = LpToDp(d.hdc, {10, 10});
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, -20);
}

// Points are row vectors: x' = x * m11 + y * m21 + dx and y' = x * m12 + y * m22 + dy.
XFORM Xform(FLOAT m11, FLOAT m12, FLOAT m21, FLOAT m22, FLOAT dx, FLOAT dy)
{
    XFORM x = {m11, m12, m21, m22, dx, dy};
    return x;
}

struct WorldCase {
    const char* name;
    XFORM world;
    Page page;
    POINT in, out;
};

TEST(Mapping, WorldTransformComposesBeforeThePage)
{
    const Page text = {MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {0, 0}};
    const Page scaled = {MM_ANISOTROPIC, {1, 1}, {2, 2}, {0, 0}, {100, 100}};
    const Page twoThirds = {MM_ANISOTROPIC, {3, 3}, {2, 2}, {-150, -150}, {0, 0}};
    // In "rotate then page", (10,0) turns to (0,10), which the page doubles and shifts to
    // (100,120). In "offsets are logical", (1,1) becomes (7,-3) and then (114,94): the offsets 5
    // and -5 are scaled by the page too. In the last row x is (0 + 150 + 150) * 2 / 3 = 200.
    const WorldCase cases[] = {
        {"rotate 90", Xform(0, 1, -1, 0, 0, 0), text, {10, 0}, {0, 10}},
        {"rotate 90, y axis", Xform(0, 1, -1, 0, 0, 0), text, {0, 10}, {-10, 0}},
        {"rotate then page", Xform(0, 1, -1, 0, 0, 0), scaled, {10, 0}, {100, 120}},
        {"shear", Xform(1, 0, 0.5f, 1, 0, 0), text, {0, 10}, {5, 10}},
        {"offsets are logical", Xform(2, 0, 0, 2, 5, -5), scaled, {1, 1}, {114, 94}},
        {"world then 2:3 page", Xform(1, 0, 0, 1, 150, 0), twoThirds, {0, 0}, {200, 100}},
    };
    for (const WorldCase& c : cases) {
        DibDc d(2, 2);
        ApplyPage(d.hdc, c.page);
        // The call returns the previous mode, and it must come before SetWorldTransform, which
        // compatible mode refuses.
        ASSERT_EQ(SetGraphicsMode(d.hdc, GM_ADVANCED), GM_COMPATIBLE) << c.name;
        ASSERT_TRUE(SetWorldTransform(d.hdc, &c.world)) << c.name;
        POINT p = LpToDp(d.hdc, c.in);
        EXPECT_EQ(p.x, c.out.x) << c.name;
        EXPECT_EQ(p.y, c.out.y) << c.name;
        // The expected images are exact in all these rows, so the way back must give the input on
        // both axes.
        POINT back = c.out;
        ASSERT_TRUE(DPtoLP(d.hdc, &back, 1));
        EXPECT_EQ(back.x, c.in.x) << c.name;
        EXPECT_EQ(back.y, c.in.y) << c.name;
    }
}

TEST(Mapping, WorldTransformIsRefusedInCompatibleMode)
{
    DibDc d(2, 2);
    XFORM x = Xform(2, 0, 0, 2, 0, 0);
    EXPECT_FALSE(SetWorldTransform(d.hdc, &x));
    EXPECT_FALSE(ModifyWorldTransform(d.hdc, &x, MWT_RIGHTMULTIPLY));
    // Even a reset to identity is refused here, although it would change nothing.
    EXPECT_FALSE(ModifyWorldTransform(d.hdc, nullptr, MWT_IDENTITY));
    POINT p = LpToDp(d.hdc, {3, 3});
    EXPECT_EQ(p.x, 3);
}

TEST(Mapping, RefusedTransformsKeepTheOldOne)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first four hold an infinity or a NaN; the other three have a zero determinant, such as 1
    // * 4 - 2 * 2, and so no inverse.
    const XFORM bad[] = {
        Xform(inf, 0, 0, 1, 0, 0), Xform(1, 0, 0, 1, -inf, 0), Xform(nan, 0, 0, 1, 0, 0), Xform(1, 0, 0, 1, 0, nan),
        Xform(1, 2, 2, 4, 0, 0),   Xform(0, 0, 0, 0, 0, 0),    Xform(0, 0, 0, 1, 5, 5),
    };
    DibDc d(2, 2);
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    // The values differ from those in the refused transforms, so a partly stored one would show up
    // in the checks after each attempt.
    XFORM good = Xform(2, 0, 0, 3, 1, 1);
    ASSERT_TRUE(SetWorldTransform(d.hdc, &good));
    for (const XFORM& x : bad) {
        EXPECT_FALSE(SetWorldTransform(d.hdc, &x)) << x.eM11 << " " << x.eDx;
        XFORM cur;
        GetWorldTransform(d.hdc, &cur);
        EXPECT_EQ(cur.eM11, 2.0f);
        EXPECT_EQ(cur.eM22, 3.0f);
        EXPECT_EQ(cur.eDx, 1.0f);
    }
    // A multiply that turns singular is refused as well.
    XFORM flat = Xform(1, 0, 0, 0, 0, 0);
    // The product's determinant is 0 * (2 * 3) = 0, although the current transform itself can be
    // inverted.
    EXPECT_FALSE(ModifyWorldTransform(d.hdc, &flat, MWT_LEFTMULTIPLY));
    XFORM cur;
    GetWorldTransform(d.hdc, &cur);
    EXPECT_EQ(cur.eM22, 3.0f);
}

TEST(Mapping, ModifyWorldTransformMultiplyOrders)
{
    DibDc d(2, 2);
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    XFORM translate = Xform(1, 0, 0, 1, 10, 0), scale = Xform(2, 0, 0, 2, 0, 0);
    XFORM got;

    // Left: the new transform applies first (scale, then translate).
    SetWorldTransform(d.hdc, &translate);
    ASSERT_TRUE(ModifyWorldTransform(d.hdc, &scale, MWT_LEFTMULTIPLY));
    GetWorldTransform(d.hdc, &got);
    EXPECT_EQ(got.eM11, 2.0f);
    EXPECT_EQ(got.eDx, 10.0f);
    // 1 scales to 2, then moves to 12.
    POINT p = LpToDp(d.hdc, {1, 0});
    EXPECT_EQ(p.x, 12);

    // Right: the current one applies first (translate, then scale).
    SetWorldTransform(d.hdc, &translate);
    ASSERT_TRUE(ModifyWorldTransform(d.hdc, &scale, MWT_RIGHTMULTIPLY));
    GetWorldTransform(d.hdc, &got);
    EXPECT_EQ(got.eM11, 2.0f);
    EXPECT_EQ(got.eDx, 20.0f);
    // 1 moves to 11, then scales to 22; the stored offset is therefore 10 * 2 = 20.
    p = LpToDp(d.hdc, {1, 0});
    EXPECT_EQ(p.x, 22);

    // MWT_IDENTITY ignores the matrix argument, so null is accepted.
    ASSERT_TRUE(ModifyWorldTransform(d.hdc, nullptr, MWT_IDENTITY));
    GetWorldTransform(d.hdc, &got);
    EXPECT_EQ(got.eM11, 1.0f);
    EXPECT_EQ(got.eDx, 0.0f);
}

TEST(Mapping, CombineTransformAppliesTheFirstThenTheSecond)
{
    XFORM rot = Xform(0, 1, -1, 0, 0, 0), move = Xform(1, 0, 0, 1, 5, 7), out;
    ASSERT_TRUE(CombineTransform(&out, &rot, &move));
    // (1,0) rotates to (0,1), then moves to (5,8).
    EXPECT_FLOAT_EQ(1 * out.eM11 + 0 * out.eM21 + out.eDx, 5.0f);
    // The point is multiplied out by hand, so the result of CombineTransform is checked without a
    // DC.
    EXPECT_FLOAT_EQ(1 * out.eM12 + 0 * out.eM22 + out.eDy, 8.0f);
    ASSERT_TRUE(CombineTransform(&out, &move, &rot));
    // (1,0) moves to (6,7), then rotates to (-7,6).
    EXPECT_FLOAT_EQ(1 * out.eM11 + 0 * out.eM21 + out.eDx, -7.0f);
    EXPECT_FLOAT_EQ(1 * out.eM12 + 0 * out.eM22 + out.eDy, 6.0f);
}

TEST(Mapping, CompatibleModeIsRefusedWhileTheWorldIsNotIdentity)
{
    DibDc d(2, 2);
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    XFORM x = Xform(1, 0, 0, 1, 3, 0);
    SetWorldTransform(d.hdc, &x);
    // An offset of 3 alone is enough to block the change; 0 means failure and the mode stays
    // advanced.
    EXPECT_EQ(SetGraphicsMode(d.hdc, GM_COMPATIBLE), 0);
    EXPECT_EQ(GetGraphicsMode(d.hdc), GM_ADVANCED);
    XFORM id = Xform(1, 0, 0, 1, 0, 0);
    SetWorldTransform(d.hdc, &id);
    // Once the world is identity again the change succeeds and returns the mode it left.
    EXPECT_EQ(SetGraphicsMode(d.hdc, GM_COMPATIBLE), GM_ADVANCED);
}

}  // namespace

namespace {

// Failures say why: a bad handle, or a missing output or bad argument.
struct FailureCase {
    const char* pszName;
    // The lambdas capture nothing, so they convert to a plain function pointer. Rows for a bad
    // handle ignore the hdc they are given.
    BOOL (*pfn)(HDC hdc);
    DWORD dwError;
};

// The integer is brought to pointer size before it is reinterpreted as a handle.
const HDC c_hdcBad = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x7FFF1234));

const FailureCase c_rgFailures[] = {
    {"GetWindowExtEx no output", [](HDC hdc) { return GetWindowExtEx(hdc, nullptr); }, ERROR_INVALID_PARAMETER},
    {"GetViewportExtEx no output", [](HDC hdc) { return GetViewportExtEx(hdc, nullptr); }, ERROR_INVALID_PARAMETER},
    {"GetWindowOrgEx no output", [](HDC hdc) { return GetWindowOrgEx(hdc, nullptr); }, ERROR_INVALID_PARAMETER},
    {"GetViewportOrgEx no output", [](HDC hdc) { return GetViewportOrgEx(hdc, nullptr); }, ERROR_INVALID_PARAMETER},
    {"GetWorldTransform no output", [](HDC hdc) { return GetWorldTransform(hdc, nullptr); }, ERROR_INVALID_PARAMETER},
    {"LPtoDP no points", [](HDC hdc) { return LPtoDP(hdc, nullptr, 1); }, ERROR_INVALID_PARAMETER},
    {"DPtoLP no points", [](HDC hdc) { return DPtoLP(hdc, nullptr, 2); }, ERROR_INVALID_PARAMETER},
    {"LPtoDP negative count",
     [](HDC hdc) {
         // A real point leaves the negative count as the only bad argument.
         POINT pt = {0, 0};
         return LPtoDP(hdc, &pt, -1);
     },
     ERROR_INVALID_PARAMETER},
    {"SetGraphicsMode bad mode", [](HDC hdc) { return BOOL(SetGraphicsMode(hdc, 3)); }, ERROR_INVALID_PARAMETER},
    {"GetWindowExtEx bad handle",
     [](HDC) {
         // The output is valid here, so the error must come from the handle.
         SIZE sz;
         return GetWindowExtEx(c_hdcBad, &sz);
     },
     ERROR_INVALID_HANDLE},
    {"GetWorldTransform bad handle",
     [](HDC) {
         XFORM xf;
         return GetWorldTransform(c_hdcBad, &xf);
     },
     ERROR_INVALID_HANDLE},
    {"LPtoDP bad handle",
     [](HDC) {
         POINT pt = {0, 0};
         return LPtoDP(c_hdcBad, &pt, 1);
     },
     ERROR_INVALID_HANDLE},
};

TEST(Mapping, FailuresSetTheirError)
{
    DibDc d(2, 2);
    for (const FailureCase& c : c_rgFailures) {
        // Clearing the error first keeps a code left by an earlier row from passing for this one.
        SetLastError(0);
        EXPECT_FALSE(c.pfn(d.hdc)) << c.pszName;
        EXPECT_EQ(GetLastError(), c.dwError) << c.pszName;
    }
    // Nothing to convert is no failure.
    EXPECT_TRUE(LPtoDP(d.hdc, nullptr, 0));
}

TEST(Mapping, LeavingAdvancedModeUnderATransformSetsInvalidParameter)
{
    DibDc d(2, 2);
    SetGraphicsMode(d.hdc, GM_ADVANCED);
    XFORM x = {2, 0, 0, 2, 0, 0};
    ASSERT_TRUE(SetWorldTransform(d.hdc, &x));
    // The error is cleared after the setup calls, so the code read below belongs to the refused
    // mode change.
    SetLastError(0);
    EXPECT_EQ(SetGraphicsMode(d.hdc, GM_COMPATIBLE), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
