// Every knob of TextOutA and ExtTextOutA drawn by GDI on the scene's
// colours and measured against the documented model of where the run goes
// (ModelTextRun): GDI's own answers in, its bitmap out. Only Win32 calls,
// so the same table holds on any GDI.
#include <windows.h>

#include <ctype.h>
#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneMeasure.h"
#include "dib_canvas.h"

namespace {

// A run that starts at the middle of the surface can reach 450 pixels in any direction before it
// leaves the bitmap. Longer texts, larger fonts or reference points far from the origin must still
// fit in that.
const int c_cxSurface = 900, c_cySurface = 900;
// The logical origin's device pixel, so that a run turned any way fits.
const int c_xOrigin = 450, c_yOrigin = 450;
// Background, cell and ink need three different values, because the measurement tells them apart
// by pixel colour alone. The axes are drawn in the same black as the ink.
const COLORREF c_crFace = RGB(240, 240, 240), c_crCell = RGB(255, 255, 0), c_crInk = RGB(0, 0, 0);
// The renderer flags a case whose cell or ink lies less inside than this.
const double c_rInsideFlag = 0.98;
// A bar a pixel thick or more is ink across nearly every pixel it covers.
const double c_rBarCovered = 0.9;
// Seven characters: the spacing checks multiply by 7 and the lpDx tables hold seven entries, so a
// change of length here has to be carried into those cases.
const char c_szScene[] = "ABCabc,";
// Eight characters with a single space, so that justification has exactly one break character to
// widen.
const char c_szSpaced[] = "ABC abc,";

// KnobCase stores a callback that takes an Outcome by reference, so the name must be known before
// the full definition further down.
struct Outcome;

// One row of the table. The defaults describe a plain run: compatible mode, one unit to the pixel,
// opaque background, left top alignment at the origin, no added spacing. A case sets just the
// fields it is about, so changing a default changes the cases that don't set it.
struct KnobCase {
    const char* pszName = "";
    int nGraphicsMode = GM_COMPATIBLE;
    int nMapMode = MM_TEXT;
    SIZE szWindowExt = {1, 1}, szViewportExt = {1, 1};  // MM_ISOTROPIC and MM_ANISOTROPIC only
    bool fWorld = false;
    // Applied only when fWorld is set, and then nGraphicsMode must be GM_ADVANCED:
    // SetWorldTransform fails in compatible mode and the assertion ends the case.
    XFORM xf = {1, 0, 0, 1, 0, 0};
    // In logical units. A negative height asks for the em height, a positive one for the cell
    // height, and zero width leaves the proportions to the font.
    LONG lHeight = -50, lWidth = 0, lWeight = 0;
    BYTE bItalic = 0, bUnderline = 0, bStrikeOut = 0;
    // In tenths of a degree, counter-clockwise: 900 is a quarter turn.
    LONG nEscapement = 0;
    bool fOwnOrientation = false;  // else lfOrientation is the escapement
    LONG nOrientation = 0;
    UINT uAlign = TA_TOP | TA_LEFT;
    const char* pszText = c_szScene;
    POINT ptRef = {0, 0};
    POINT ptCurrent = {0, 0};  // MoveToEx's just before the text
    int nCharExtra = 0;
    // The extra is handed to GDI only when the count is above zero.
    int nJustifyExtra = 0, nJustifyCount = 0;
    bool fTransparent = false;
    bool fExt = false;
    // Options, rectangle and distances reach GDI only through ExtTextOutA, so they need fExt. The
    // two ETO flags used here also need fRect, as GDI is given a NULL rectangle without it.
    UINT fuOptions = 0;
    bool fRect = false;
    RECT rc = {0, 0, 0, 0};
    // Empty means the font's own advances. Otherwise it must hold one entry for each character of
    // pszText, since ExtTextOutA reads that many from the array.
    std::vector<INT> rgDx;
    // Run after the general assertions. It may stay empty, and then those assertions are the whole
    // test of the case.
    std::function<void(const Outcome&)> check;
};

// What GDI answered and drew, and the model made of its answers.
struct Outcome {
    // Metrics come in logical units, so on a scaled page a check has to multiply them by the
    // page's scale before comparing with pixels.
    TEXTMETRICA tm;
    OUTLINETEXTMETRICA otm;
    SIZE szExtent;  // GetTextExtentPoint32A with the spacing in force
    double cxFont;  // the font's advances summed, no spacing
    // Logical coordinates, read back straight after the text call.
    POINT ptCpAfter;
    TextCellInput input;
    TextRunModel model;
    TextRunMeasurement m;
    PixelBox boxModel;
    // Edges of the cell-coloured pixels, exclusive right and bottom.
    int Left() const { return m.scene.cell.left; }
    int Top() const { return m.scene.cell.top; }
    // The measured box holds the last coloured column itself, hence the added one: pixels 450 to
    // 459 give 460, and Right() less Left() is the true width, 10.
    int Right() const { return m.scene.cell.right + 1; }
    int Bottom() const { return m.scene.cell.bottom + 1; }
    // The model's reference point in device pixels, directly comparable with the four edges above.
    double RefX() const { return model.ptReference.x; }
    double RefY() const { return model.ptReference.y; }
};

// Order matters here. SetMapMode comes before the extents because it sets extents itself, and the
// fixed modes ignore calls that change them.
void SetUpPage(HDC hdc, const KnobCase& c)
{
    SetGraphicsMode(hdc, c.nGraphicsMode);
    SetMapMode(hdc, c.nMapMode);
    if (c.nMapMode == MM_ISOTROPIC || c.nMapMode == MM_ANISOTROPIC) {
        // The window extent goes first: under MM_ISOTROPIC GDI fits the viewport to the window
        // extent in force when the viewport is set. Swapped, the viewport would be fitted to the
        // wrong window.
        SetWindowExtEx(hdc, c.szWindowExt.cx, c.szWindowExt.cy, NULL);
        SetViewportExtEx(hdc, c.szViewportExt.cx, c.szViewportExt.cy, NULL);
    }
    // Given in device pixels and allowed in any mapping mode, so logical (0, 0) falls on the same
    // pixel for all cases.
    SetViewportOrgEx(hdc, c_xOrigin, c_yOrigin, NULL);
}

// As the scene draws them: through the logical origin, before the world
// transform, with the DC's pen; 300 pixels each way whatever the page.
void DrawAxes(HDC hdc)
{
    SIZE szWindow, szViewport;
    GetWindowExtEx(hdc, &szWindow);
    GetViewportExtEx(hdc, &szViewport);
    // Window over viewport extent is logical units per pixel: on a page of 2 pixels a unit, 300 *
    // 0.5 gives 150 units. The cast avoids integer division, and fabs keeps the length positive on
    // a flipped page.
    int cxHalf = (int)(300.0 * fabs((double)szWindow.cx / szViewport.cx));
    int cyHalf = (int)(300.0 * fabs((double)szWindow.cy / szViewport.cy));
    // These calls move the DC's current position, so it has to be set afresh before text that uses
    // TA_UPDATECP.
    MoveToEx(hdc, -cxHalf, 0, NULL);
    LineTo(hdc, cxHalf, 0);
    MoveToEx(hdc, 0, -cyHalf, NULL);
    LineTo(hdc, 0, cyHalf);
}

// The model's input from what the device context holds and the font says.
void AskGdi(HDC hdc, const KnobCase& c, const LOGFONTA& lf, Outcome* pOut)
{
    // The values are read back from the DC where GDI has a getter, because it may hold something
    // other than what was asked for. The assertions return from this function only, so the caller
    // has to look for a fatal failure before it goes on.
    TextCellInput& in = pOut->input;
    POINT pt;
    SIZE sz;
    GetWindowOrgEx(hdc, &pt);
    in.page.xWindowOrg = pt.x, in.page.yWindowOrg = pt.y;
    GetWindowExtEx(hdc, &sz);
    in.page.xWindowExt = sz.cx, in.page.yWindowExt = sz.cy;
    GetViewportOrgEx(hdc, &pt);
    in.page.xViewportOrg = pt.x, in.page.yViewportOrg = pt.y;
    // Under MM_ISOTROPIC this differs from the case's own field: a requested 300 by -200 for a
    // window of 100 by 100 comes back as 200 by -200.
    GetViewportExtEx(hdc, &sz);
    in.page.xViewportExt = sz.cx, in.page.yViewportExt = sz.cy;
    XFORM xf;
    ASSERT_TRUE(GetWorldTransform(hdc, &xf));
    in.world = WorldMatrix{xf.eM11, xf.eM12, xf.eM21, xf.eM22, xf.eDx, xf.eDy};
    in.graphicsMode = GetGraphicsMode(hdc) == GM_ADVANCED ? TEXTGM_ADVANCED : TEXTGM_COMPATIBLE;
    in.ptRef = MeasurePoint{(double)c.ptRef.x, (double)c.ptRef.y};
    in.nEscapement = (int)lf.lfEscapement;
    in.nOrientation = (int)lf.lfOrientation;
    UINT uAlign = GetTextAlign(hdc);
    // The flags share bits: TA_BASELINE is 24 and TA_BOTTOM is 8. Baseline must be tested first
    // and as a whole value, or baseline text would be taken for bottom-aligned.
    in.align = (uAlign & TA_BASELINE) == TA_BASELINE ? VALIGN_BASELINE
               : (uAlign & TA_BOTTOM)                ? VALIGN_BOTTOM
                                                     : VALIGN_TOP;
    // The same overlap sideways: TA_CENTER is 6 and contains TA_RIGHT, which is 2, so centre is
    // tested first.
    in.halign = (uAlign & TA_CENTER) == TA_CENTER ? HALIGN_CENTER : (uAlign & TA_RIGHT) ? HALIGN_RIGHT : HALIGN_LEFT;
    in.fUpdateCp = (uAlign & TA_UPDATECP) != 0;

    ASSERT_TRUE(GetTextMetricsA(hdc, &pOut->tm));
    in.tmAscent = pOut->tm.tmAscent;
    in.tmDescent = pOut->tm.tmDescent;
    // Justification widens this character, so the model has to know which one it is. The cast
    // keeps codes above 127 from turning negative.
    in.chBreak = (unsigned char)pOut->tm.tmBreakChar;
    memset(&pOut->otm, 0, sizeof(pOut->otm));
    // GDI expects the structure's size to be filled in before the call. The call fails for a font
    // without outlines, so the bars' positions depend on the mapper choosing an outline font.
    pOut->otm.otmSize = sizeof(pOut->otm);
    ASSERT_NE(GetOutlineTextMetricsA(hdc, sizeof(pOut->otm), &pOut->otm), 0u);
    // Position and thickness are logical units measured from the baseline, positive upwards: an
    // underline's position is negative, a strike-out's positive.
    in.underline = TextBarInput{lf.lfUnderline != 0, (double)pOut->otm.otmsUnderscorePosition,
                                (double)pOut->otm.otmsUnderscoreSize};
    in.strikeOut =
        TextBarInput{lf.lfStrikeOut != 0, (double)pOut->otm.otmsStrikeoutPosition, (double)pOut->otm.otmsStrikeoutSize};

    // The font's own advances, asked before any spacing is set.
    int cch = lstrlenA(c.pszText);
    std::vector<INT> rgnPartial(cch);
    // With no fit count requested the maximum width of 0 is ignored, so the array is filled for
    // the whole string. Entry i is the width of the text up to and including character i.
    ASSERT_TRUE(GetTextExtentExPointA(hdc, c.pszText, cch, 0, NULL, rgnPartial.data(), &sz));
    in.strText = c.pszText;
    // The last partial width is the whole run's. Empty text has no last entry, hence the test.
    pOut->cxFont = cch > 0 ? rgnPartial[cch - 1] : 0;
    // Differences of neighbouring partial widths give single advances: 33, 66, 102 become 33, 33,
    // 36.
    for (int i = 0; i < cch; i++)
        in.rgdxGlyph.push_back(rgnPartial[i] - (i > 0 ? rgnPartial[i - 1] : 0));
    // rgdxGlyph keeps the font's advances in either branch, while rgdxAdvance holds the step to
    // the next origin. The two part ways only when the caller supplies distances.
    if (c.rgDx.empty()) {
        in.rgdxAdvance = in.rgdxGlyph;
    } else {
        in.fCallerDx = true;
        for (INT dx : c.rgDx)
            in.rgdxAdvance.push_back(dx);
    }

    in.fRect = c.fRect;
    in.rect = LogicalRect{(double)c.rc.left, (double)c.rc.top, (double)c.rc.right, (double)c.rc.bottom};
    // Both flags need ExtTextOutA and a rectangle as well as the option bit, matching what the
    // drawing call is actually given.
    in.fOpaque = c.fExt && c.fRect && (c.fuOptions & ETO_OPAQUE);
    in.fClipped = c.fExt && c.fRect && (c.fuOptions & ETO_CLIPPED);
}

// Draws one case on a fresh bitmap, then models and measures it. The sequence is strict: page,
// axes, world transform, font, questions about the unspaced font, spacing, extent, current
// position, text. After a fatal failure the Outcome is only partly filled and must not be used.
void DrawAndMeasure(const KnobCase& c, Outcome* pOut)
{
    DibCanvas canvas(c_cxSurface, c_cySurface);
    ASSERT_TRUE(canvas.Ok());
    // The surface starts in the background colour, so cell-coloured pixels found later come from
    // the text call.
    canvas.Fill(c_crFace);
    HDC hdc = canvas.Dc();
    SetUpPage(hdc, c);
    DrawAxes(hdc);
    // Set after the axes, which are to stay unturned, and before the font is queried, so AskGdi
    // reads the transform in force.
    if (c.fWorld) {
        ASSERT_TRUE(SetWorldTransform(hdc, &c.xf));
    }

    LOGFONTA lf;
    // Fields not set below stay zero, which GDI takes as its defaults for quality, precision and
    // the like.
    memset(&lf, 0, sizeof(lf));
    lf.lfHeight = c.lHeight;
    lf.lfWidth = c.lWidth;
    lf.lfWeight = c.lWeight;
    lf.lfItalic = c.bItalic;
    lf.lfUnderline = c.bUnderline;
    lf.lfStrikeOut = c.bStrikeOut;
    lf.lfEscapement = c.nEscapement;
    // The usual case turns glyphs and baseline together. Only a case with fOwnOrientation makes
    // them differ.
    lf.lfOrientation = c.fOwnOrientation ? c.nOrientation : c.nEscapement;
    lstrcpyA(lf.lfFaceName, "Arial");
    HFONT hFont = CreateFontIndirectA(&lf);
    ASSERT_NE(hFont, (HFONT)NULL);
    HGDIOBJ hOld = SelectObject(hdc, hFont);
    SetTextAlign(hdc, c.uAlign);
    // OPAQUE makes GDI paint the run's cell in the cell colour. TRANSPARENT leaves the cell out,
    // though an ETO_OPAQUE rectangle is still filled with the background colour.
    SetBkMode(hdc, c.fTransparent ? TRANSPARENT : OPAQUE);
    SetBkColor(hdc, c_crCell);
    SetTextColor(hdc, c_crInk);

    AskGdi(hdc, c, lf, pOut);
    // A fatal assertion in a helper leaves only that helper, so without this test the code would
    // draw and model from half-filled input.
    if (testing::Test::HasFatalFailure())
        return;
    SetTextCharacterExtra(hdc, c.nCharExtra);
    // When skipped, the new DC's justification of zero stays in force.
    if (c.nJustifyCount > 0)
        SetTextJustification(hdc, c.nJustifyExtra, c.nJustifyCount);
    TextCellInput& in = pOut->input;
    // The character extra is read back from the DC. GDI has no getter for justification, so the
    // next two values come from the case.
    in.nCharExtra = GetTextCharacterExtra(hdc);
    in.nJustifyExtra = c.nJustifyExtra;
    in.nJustifyCount = c.nJustifyCount;
    int cch = lstrlenA(c.pszText);
    // Taken with the spacing already set, so it includes the character extra and justification. It
    // knows nothing of lpDx, so the lpDx checks work from the sum of the distances instead.
    ASSERT_TRUE(GetTextExtentPoint32A(hdc, c.pszText, cch, &pOut->szExtent));
    in.cxExtent = pOut->szExtent.cx;
    // Overwrites the position the axes left behind. It matters to the text only with TA_UPDATECP,
    // but the final position is compared in all cases.
    MoveToEx(hdc, c.ptCurrent.x, c.ptCurrent.y, NULL);
    in.ptCurrent = MeasurePoint{(double)c.ptCurrent.x, (double)c.ptCurrent.y};

    // TextOutA takes neither options, rectangle nor distances, so a case that sets those without
    // fExt would draw as if they were absent.
    BOOL fDrawn = c.fExt ? ExtTextOutA(hdc, c.ptRef.x, c.ptRef.y, c.fuOptions, c.fRect ? &c.rc : NULL, c.pszText,
                                       (UINT)cch, c.rgDx.empty() ? NULL : c.rgDx.data())
                         : TextOutA(hdc, c.ptRef.x, c.ptRef.y, c.pszText, cch);
    // A non-fatal check, so a failed call still reaches the release of the font below.
    EXPECT_TRUE(fDrawn);
    // GDI may hold drawing calls in a batch. The bitmap's memory is read directly further down, so
    // the batch must be carried out first.
    GdiFlush();
    GetCurrentPositionEx(hdc, &pOut->ptCpAfter);
    // A font can't be deleted while it is selected, so the old one goes back first.
    SelectObject(hdc, hOld);
    DeleteObject(hFont);

    // The model sees the input alone, never the bitmap, so agreement between the two is evidence
    // and not circular. All of the input must be filled in by now.
    ModelTextRun(in, &pOut->model);
    pOut->boxModel = QuadPixelBox(pOut->model.cell);
    PixelImage image;
    // The image points into the canvas's own memory and copies nothing, so it is valid only while
    // canvas lives.
    image.pFirstRow = reinterpret_cast<const uint32_t*>(canvas.Bits());
    // The stride is counted in pixels. Rows of 32-bit pixels need no padding, so it equals the
    // width.
    image.cStride = c_cxSurface;
    image.cx = c_cxSurface;
    image.cy = c_cySurface;
    SceneColors colors;
    // COLORREF and bitmap pixels order their bytes differently, so the constants are converted
    // before pixels are compared with them.
    colors.rgbFace = DibCanvas::PixelOf(c_crFace);
    colors.rgbCell = DibCanvas::PixelOf(c_crCell);
    colors.rgbInk = DibCanvas::PixelOf(c_crInk);
    colors.rgbAxis = DibCanvas::PixelOf(RGB(0, 0, 0));
    MeasureTextRun(image, colors, pOut->model, 1.0, &pOut->m);
}

// Rotations and a shear of the world, in the row-vector form.
const double c_rCos30 = 0.8660254037844386;
// x' = x * eM11 + y * eM21 and y' = x * eM12 + y * eM22, so (100, 0) goes to about (86.6, 50).
// With y down that is a clockwise turn on the device.
const XFORM c_xfTurn30 = {(FLOAT)c_rCos30, 0.5f, -0.5f, (FLOAT)c_rCos30, 0, 0};
// (0, 100) goes to (50, 100): the cell's lower edge slides right by half its height and the top
// edge stays put.
const XFORM c_xfShear = {1, 0, 0.5f, 1, 0, 0};

// The name is kept as a pointer, so it must outlive the table; string literals do.
KnobCase Case(const char* pszName)
{
    KnobCase c;
    c.pszName = pszName;
    return c;
}

// The nine alignments: where the cell's edges (or middle) lie against the
// reference point, in device pixels on an MM_TEXT page.
void CheckAlignment(const Outcome& o, UINT uAlign)
{
    // Each mask covers a whole field, so TA_UPDATECP or other bits drop out and the fields can be
    // compared as values.
    UINT uH = uAlign & (TA_LEFT | TA_CENTER | TA_RIGHT), uV = uAlign & (TA_TOP | TA_BASELINE | TA_BOTTOM);
    if (uH == TA_CENTER)
        EXPECT_NEAR((o.Left() + o.Right()) / 2.0, o.RefX(), 1);
    else if (uH == TA_RIGHT)
        EXPECT_NEAR(o.Right(), o.RefX(), 1);
    else
        EXPECT_NEAR(o.Left(), o.RefX(), 1);
    // Device y grows downwards, so the ascent is subtracted: with an ascent of 45 the cell's top
    // lies 45 pixels above the reference point.
    if (uV == TA_BASELINE)
        EXPECT_NEAR(o.Top(), o.RefY() - o.tm.tmAscent, 1);
    else if (uV == TA_BOTTOM)
        EXPECT_NEAR(o.Bottom(), o.RefY(), 1);
    else
        EXPECT_NEAR(o.Top(), o.RefY(), 1);
    // Extent and height are compared with pixels unscaled, so this helper suits only a cell that
    // is unturned and drawn at one pixel a unit.
    EXPECT_NEAR(o.Right() - o.Left(), o.szExtent.cx, 1);
    EXPECT_NEAR(o.Bottom() - o.Top(), o.tm.tmHeight, 1);
}

// Builds the table the suite runs over. push_back copies the case, so its fields and its check
// must be complete before that call.
std::vector<KnobCase> Cases()
{
    std::vector<KnobCase> rg;
    const struct {
        const char* pszName;
        UINT uAlign;
    } rgAligns[] = {
        {"left top", TA_LEFT | TA_TOP},
        {"center top", TA_CENTER | TA_TOP},
        {"right top", TA_RIGHT | TA_TOP},
        {"left baseline", TA_LEFT | TA_BASELINE},
        {"center baseline", TA_CENTER | TA_BASELINE},
        {"right baseline", TA_RIGHT | TA_BASELINE},
        {"left bottom", TA_LEFT | TA_BOTTOM},
        {"center bottom", TA_CENTER | TA_BOTTOM},
        {"right bottom", TA_RIGHT | TA_BOTTOM},
    };
    for (const auto& a : rgAligns) {
        KnobCase c = Case(a.pszName);
        c.uAlign = a.uAlign;
        UINT uAlign = a.uAlign;
        // Captured by value, because the callback runs long after this loop has ended and a
        // reference into it would dangle.
        c.check = [uAlign](const Outcome& o) { CheckAlignment(o, uAlign); };
        rg.push_back(c);
    }

    // Escapements: the baseline turns counter-clockwise on the device.
    {
        KnobCase c = Case("escapement 450");
        c.nEscapement = 450;
        c.check = [](const Outcome& o) {
            // At 45 degrees width and height both project by 1 / sqrt(2) on each axis, so the
            // bounding box is a square: a cell of 160 by 56 gives 216 / 1.414, about 153.
            double rSide = (o.szExtent.cx + o.tm.tmHeight) / sqrt(2.0);
            EXPECT_NEAR(o.Right() - o.Left(), rSide, 2);
            EXPECT_NEAR(o.Bottom() - o.Top(), rSide, 2);
            // The cell's top-left corner, the start of the baseline's top edge, is the reference point.
            EXPECT_NEAR(o.Left(), o.RefX(), 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("escapement 900");
        c.nEscapement = 900;
        // Turned a quarter left, the run goes up and the cell's downward side points right, so the
        // reference point is the box's lower left corner.
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.Left(), o.RefX(), 1);
            EXPECT_NEAR(o.Bottom(), o.RefY(), 1);
            EXPECT_NEAR(o.Bottom() - o.Top(), o.szExtent.cx, 1);
            EXPECT_NEAR(o.Right() - o.Left(), o.tm.tmHeight, 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("escapement 900 center baseline");
        c.nEscapement = 900;
        c.uAlign = TA_CENTER | TA_BASELINE;
        c.check = [](const Outcome& o) {
            EXPECT_NEAR((o.Top() + o.Bottom()) / 2.0, o.RefY(), 1);
            // The ascent points left after this turn, so the baseline lies one ascent in from the
            // box's left edge.
            EXPECT_NEAR(o.Left(), o.RefX() - o.tm.tmAscent, 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("escapement 2700");
        c.nEscapement = 2700;
        // Three quarters of a turn: the run goes down and the cell's downward side points left, so
        // the reference point is the upper right corner.
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.Right(), o.RefX(), 1);
            EXPECT_NEAR(o.Top(), o.RefY(), 1);
            EXPECT_NEAR(o.Bottom() - o.Top(), o.szExtent.cx, 1);
        };
        rg.push_back(c);
    }

    // Orientation apart from the escapement turns each glyph in advanced
    // mode: the first glyph stood up about its origin puts its ascent to
    // the left of the reference point. Compatible mode takes the
    // escapement for both, so the glyphs stay upright.
    {
        KnobCase c = Case("orientation 900 advanced");
        c.nGraphicsMode = GM_ADVANCED;
        c.fOwnOrientation = true;
        c.nOrientation = 900;
        c.check = [](const Outcome& o) {
            // The turned glyph reaches left of the cell while the painted cell itself stays
            // unturned, which is why the plain alignment check still holds here.
            EXPECT_LT(o.m.scene.ink.left, o.RefX() - 20);
            CheckAlignment(o, TA_LEFT | TA_TOP);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("orientation 900 compatible");
        c.fOwnOrientation = true;
        c.nOrientation = 900;
        c.check = [](const Outcome& o) {
            EXPECT_GE(o.m.scene.ink.left, o.RefX() - 2);
            EXPECT_LE(o.m.scene.ink.bottom, o.Bottom());
        };
        rg.push_back(c);
    }

    // Compatible mode writes upright, left to right, whatever the page; its
    // sizes are logical units of the page's scales.
    {
        KnobCase c = Case("compatible lometric");
        c.nMapMode = MM_LOMETRIC;
        // A unit is a tenth of a millimetre: 132 * 96 / 254 is about 50 pixels, the size of the
        // default font.
        c.lHeight = -132;
        // The page's y points up, so -50 lies below the origin: about 38 pixels right and 19 down.
        c.ptRef = {100, -50};
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.Left(), o.RefX(), 1);
            EXPECT_NEAR(o.Top(), o.RefY(), 1);
            // 254 units to the inch at 96 pixels to the inch, so the check rests on a DC of that
            // resolution.
            double rScale = 96.0 / 254;
            EXPECT_NEAR(o.Bottom() - o.Top(), o.tm.tmHeight * rScale, 1);
            EXPECT_NEAR(o.Right() - o.Left(), o.szExtent.cx * rScale, 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("compatible x-flipped");
        c.nMapMode = MM_ANISOTROPIC;
        // One negative unit to the pixel mirrors x: logical 40 lands on 450 - 40 = 410, yet the
        // run still extends to the right from there.
        c.szWindowExt = {-1, 1};
        c.ptRef = {40, 20};
        c.check = [](const Outcome& o) {
            EXPECT_DOUBLE_EQ(o.RefX(), c_xOrigin - 40);
            EXPECT_NEAR(o.Left(), o.RefX(), 1);
            EXPECT_NEAR(o.Top(), o.RefY(), 1);
        };
        rg.push_back(c);
    }
    {
        // Advanced mode follows the flip: the run is mirrored, ending at the reference point.
        KnobCase c = Case("advanced x-flipped");
        c.nGraphicsMode = GM_ADVANCED;
        c.nMapMode = MM_ANISOTROPIC;
        c.szWindowExt = {-1, 1};
        c.ptRef = {40, 20};
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.Right(), o.RefX(), 1);
            EXPECT_NEAR(o.Top(), o.RefY(), 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("advanced lometric");
        c.nGraphicsMode = GM_ADVANCED;
        c.nMapMode = MM_LOMETRIC;
        c.lHeight = -132;
        c.uAlign = TA_LEFT | TA_BASELINE;
        c.check = [](const Outcome& o) {
            // The run follows the page's y up: upside down on the device,
            // its ascent below the baseline.
            EXPECT_NEAR(o.Bottom(), o.RefY() + o.tm.tmAscent * 96.0 / 254, 1);
            EXPECT_NEAR(o.Left(), o.RefX(), 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("twips");
        c.nMapMode = MM_TWIPS;
        // 1440 twips to the inch over 96 pixels is 15 units a pixel, so 750 makes a 50 pixel font.
        c.lHeight = -750;
        c.uAlign = TA_RIGHT | TA_BOTTOM;
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.Bottom() - o.Top(), o.tm.tmHeight / 15.0, 1);
            EXPECT_NEAR(o.Right(), o.RefX(), 1);
            EXPECT_NEAR(o.Bottom(), o.RefY(), 1);
        };
        rg.push_back(c);
    }
    {
        // The viewport's larger scale shrinks to the smaller: 2 pixels a unit.
        KnobCase c = Case("isotropic");
        c.nMapMode = MM_ISOTROPIC;
        c.szWindowExt = {100, 100};
        // Asks for 3 pixels a unit across and 2 down, with y pointing up. Compatible mode still
        // writes upright, so the cell's top stays at the reference point.
        c.szViewportExt = {300, -200};
        c.lHeight = -25;
        c.check = [](const Outcome& o) {
            EXPECT_DOUBLE_EQ(fabs(o.input.page.xViewportExt / o.input.page.xWindowExt), 2);
            EXPECT_DOUBLE_EQ(fabs(o.input.page.yViewportExt / o.input.page.yWindowExt), 2);
            EXPECT_NEAR(o.Bottom() - o.Top(), o.tm.tmHeight * 2, 1);
            EXPECT_NEAR(o.Top(), o.RefY(), 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("world turned 30");
        c.nGraphicsMode = GM_ADVANCED;
        c.fWorld = true;
        c.xf = c_xfTurn30;
        c.check = [](const Outcome& o) {
            // Width times sin 30 plus height times cos 30: a cell of 160 by 56 spans 80 + 48.5
            // pixels. The turn carries the run downwards, so the reference corner is the topmost.
            EXPECT_NEAR(o.Bottom() - o.Top(), o.szExtent.cx * 0.5 + o.tm.tmHeight * c_rCos30, 2);
            EXPECT_NEAR(o.Top(), o.RefY(), 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("world sheared");
        c.nGraphicsMode = GM_ADVANCED;
        c.fWorld = true;
        c.xf = c_xfShear;
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.Left(), o.RefX(), 1);
            // The sheared lower edge sticks out to the right by half the height, which adds to the
            // width and leaves the left edge alone.
            EXPECT_NEAR(o.Right() - o.Left(), o.szExtent.cx + o.tm.tmHeight * 0.5, 2);
        };
        rg.push_back(c);
    }

    // The font's knobs.
    {
        KnobCase c = Case("positive lfHeight");
        c.lHeight = 50;
        c.check = [](const Outcome& o) {
            EXPECT_EQ(o.tm.tmHeight, 50);
            CheckAlignment(o, TA_LEFT | TA_TOP);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("negative lfHeight");
        c.lHeight = -50;
        // The negative height fixes the em, which is the cell height less the internal leading;
        // tmHeight itself comes out larger.
        c.check = [](const Outcome& o) { EXPECT_EQ(o.tm.tmHeight - o.tm.tmInternalLeading, 50); };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("lfWidth");
        c.lWidth = 12;
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.tm.tmAveCharWidth, 12, 1);
            // A loose bound showing the run got narrower. Seven characters at 12 would be 84, but
            // these letters needn't be of average width.
            EXPECT_LT(o.szExtent.cx, 170);
            CheckAlignment(o, TA_LEFT | TA_TOP);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("bold");
        c.lWeight = FW_BOLD;
        c.check = [](const Outcome& o) {
            // A lower bound and not equality, since the font mapper may answer with a neighbouring
            // weight.
            EXPECT_GE(o.tm.tmWeight, FW_SEMIBOLD);
            CheckAlignment(o, TA_LEFT | TA_TOP);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("italic");
        c.bItalic = TRUE;
        c.check = [](const Outcome& o) {
            EXPECT_NE(o.tm.tmItalic, 0);
            CheckAlignment(o, TA_LEFT | TA_TOP);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("underline");
        c.bUnderline = TRUE;
        c.check = [](const Outcome& o) {
            EXPECT_NE(o.tm.tmUnderlined, 0);
            EXPECT_LT(o.otm.otmsUnderscorePosition, 0);
            // Even a bar one pixel thick has as many pixels as the run is long.
            EXPECT_GE(o.m.underline.cPixels, o.szExtent.cx);
        };
        rg.push_back(c);
    }
    {
        // Compatible mode on a y-up page: the bar still goes below the baseline on the device.
        KnobCase c = Case("underline lometric");
        c.nMapMode = MM_LOMETRIC;
        c.lHeight = -132;
        c.bUnderline = TRUE;
        c.uAlign = TA_LEFT | TA_BASELINE;
        c.check = [](const Outcome& o) {
            // Device y grows downwards, so a greater y means below the baseline although the
            // page's own y points up.
            EXPECT_GT(o.model.underline.rgpt[0].y, o.RefY());
            EXPECT_GT(o.m.underline.cPixels, 0);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("strike-out");
        c.bStrikeOut = TRUE;
        c.nEscapement = 900;
        c.check = [](const Outcome& o) {
            EXPECT_NE(o.tm.tmStruckOut, 0);
            EXPECT_GT(o.otm.otmsStrikeoutPosition, 0);
            EXPECT_GE(o.m.strikeOut.cPixels, o.szExtent.cx);
        };
        rg.push_back(c);
    }

    // Spacing.
    {
        KnobCase c = Case("character extra");
        c.nCharExtra = 6;
        c.check = [](const Outcome& o) {
            // The extra follows each character, the last one included: 7 * 6 = 42 units more than
            // the font's own width.
            EXPECT_EQ(o.szExtent.cx, o.cxFont + 7 * 6);
            CheckAlignment(o, TA_LEFT | TA_TOP);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("character extra turned");
        c.nCharExtra = 6;
        c.nEscapement = 900;
        c.uAlign = TA_RIGHT | TA_TOP;
        c.check = [](const Outcome& o) {
            // Uses the unspaced width plus the extra instead of GDI's extent, so the drawing is
            // checked apart from that answer. Right-aligned and turned upwards, the run ends at
            // the reference point, which is its top.
            EXPECT_NEAR(o.Bottom() - o.Top(), o.cxFont + 7 * 6, 1);
            EXPECT_NEAR(o.Top(), o.RefY(), 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("justification");
        c.pszText = c_szSpaced;
        c.nJustifyExtra = 30;
        c.nJustifyCount = 1;
        c.check = [](const Outcome& o) {
            EXPECT_EQ(o.szExtent.cx, o.cxFont + 30);
            CheckAlignment(o, TA_LEFT | TA_TOP);
        };
        rg.push_back(c);
    }

    // ExtTextOutA.
    {
        KnobCase c = Case("ETO_OPAQUE");
        c.fExt = true;
        c.fuOptions = ETO_OPAQUE;
        c.fRect = true;
        c.rc = {-30, -20, 260, 90};
        c.check = [](const Outcome& o) {
            // The rectangle's pixels beyond the run's cell, 290 x 110 less 56 high by the run.
            long cRectOnly = 290L * 110 - (long)o.tm.tmHeight * o.szExtent.cx;
            // The subtraction holds only while the whole run lies inside the rectangle, so a wider
            // text or font would need a larger one. Five percent is left as slack.
            EXPECT_GE(o.m.cOpaqueOnly, cRectOnly * 95 / 100);
            EXPECT_EQ(o.Left(), c_xOrigin - 30);
            EXPECT_EQ(o.Top(), c_yOrigin - 20);
            EXPECT_EQ(o.Right(), c_xOrigin + 260);
            EXPECT_EQ(o.Bottom(), c_yOrigin + 90);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("ETO_OPAQUE transparent");
        c.fExt = true;
        c.fTransparent = true;
        c.fuOptions = ETO_OPAQUE;
        c.fRect = true;
        c.rc = {-30, -20, 100, 90};
        // The run goes on past 100 as bare ink, so the cell colour has to stop at the rectangle's
        // right edge.
        c.check = [](const Outcome& o) { EXPECT_EQ(o.Right(), c_xOrigin + 100); };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("ETO_CLIPPED");
        c.fExt = true;
        c.fuOptions = ETO_CLIPPED;
        c.fRect = true;
        c.rc = {40, 10, 140, 40};
        c.check = [](const Outcome& o) {
            EXPECT_GE(o.Left(), c_xOrigin + 40);
            EXPECT_LE(o.Right(), c_xOrigin + 140);
            EXPECT_GE(o.Top(), c_yOrigin + 10);
            EXPECT_LE(o.Bottom(), c_yOrigin + 40);
            // The clip is 100 by 30 pixels and lies within the run. Ink takes some of it, so half,
            // 1500 pixels, is the least to expect in the cell colour.
            EXPECT_GT(o.m.scene.cell.cPixels, 100 * 30 / 2);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("ETO_CLIPPED opaque turned world");
        c.nGraphicsMode = GM_ADVANCED;
        c.fWorld = true;
        c.xf = c_xfTurn30;
        c.fExt = true;
        c.fuOptions = ETO_CLIPPED | ETO_OPAQUE;
        c.fRect = true;
        c.rc = {40, 10, 140, 55};
        c.bUnderline = TRUE;
        // The rectangle turns with the world but keeps its area, 100 * 45 = 4500 pixels, so 1500
        // is a loose floor that shows it was filled at all.
        c.check = [](const Outcome& o) { EXPECT_GT(o.m.scene.cell.cPixels, 100 * 30 / 2); };
        rg.push_back(c);
    }
    {
        // The caller's distances replace the font's and the character extra.
        KnobCase c = Case("lpDx");
        c.fExt = true;
        c.rgDx = {40, 40, 40, 40, 40, 40, 40};
        c.nCharExtra = 5;
        c.bUnderline = TRUE;
        c.check = [](const Outcome& o) {
            // Seven steps of 40 make 280. Had the character extra been added, the width would be
            // 315.
            EXPECT_NEAR(o.Right() - o.Left(), 280, 1);
            EXPECT_NEAR(o.Left(), o.RefX(), 1);
        };
        rg.push_back(c);
    }
    {
        // A negative distance puts the next origin before this one: the
        // glyphs run backwards, each drawn forwards from its own origin,
        // and the run ends 70 units before its start.
        KnobCase c = Case("lpDx backwards");
        c.fExt = true;
        c.rgDx = {-10, -10, -10, -10, -10, -10, -10};
        c.check = [](const Outcome& o) {
            // The last origin is the run's end and not a glyph's: glyphs start at 0, -10 and so on
            // to -60, and the end is at -70.
            EXPECT_NEAR(o.model.rgptOrigin.back().x, o.RefX() - 70, 1e-9);
            EXPECT_NEAR(o.Right(), o.RefX(), 1);
            EXPECT_NEAR(o.Left(), o.RefX() - 70, 1);
            // The first glyph's ink lies ahead of the run's start.
            EXPECT_GT(o.m.scene.ink.right, o.RefX() + 20);
        };
        rg.push_back(c);
    }
    {
        // Backwards, right-aligned and turned: the run ends at the
        // reference point, so it starts 90 units after it along the turn.
        KnobCase c = Case("lpDx backwards right turned");
        c.fExt = true;
        // The distances sum to -90, a net step backwards with one forward step in it.
        c.rgDx = {40, -30, -30, -20, -30, -10, -10};
        c.uAlign = TA_RIGHT | TA_BASELINE;
        c.nEscapement = 450;
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.model.rgptOrigin.back().x, o.RefX(), 1e-9);
            EXPECT_NEAR(o.model.rgptOrigin.back().y, o.RefY(), 1e-9);
            // At 45 degrees the 90 units project on x as 90 * sqrt(0.5), about 63.6 pixels to the
            // right of the end.
            EXPECT_NEAR(o.model.rgptOrigin.front().x, o.RefX() + 90 * sqrt(0.5), 1e-9);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("lpDx updates the position");
        c.fExt = true;
        c.rgDx = {30, 30, 30, 30, 30, 30, 30};
        c.uAlign = TA_UPDATECP | TA_LEFT | TA_BASELINE;
        c.ptCurrent = {-100, 30};
        c.check = [](const Outcome& o) {
            // Seven steps of 30 move the position from -100 to 110. The escapement is zero, so y
            // stays.
            EXPECT_EQ(o.ptCpAfter.x, -100 + 210);
            EXPECT_EQ(o.ptCpAfter.y, 30);
        };
        rg.push_back(c);
    }

    // TA_UPDATECP: the text goes at the current position, x and y ignored,
    // and the position moves along the escapement by the run.
    const struct {
        const char* pszName;
        int nGraphicsMode, nMapMode;
        SIZE szWindowExt;
        LONG lHeight, nEscapement;
        UINT uHorizontal;
    } rgCp[] = {
        {"updatecp left", GM_COMPATIBLE, MM_TEXT, {1, 1}, -50, 0, TA_LEFT},
        {"updatecp right", GM_COMPATIBLE, MM_TEXT, {1, 1}, -50, 0, TA_RIGHT},
        {"updatecp center", GM_COMPATIBLE, MM_TEXT, {1, 1}, -50, 0, TA_CENTER},
        {"updatecp 900", GM_COMPATIBLE, MM_TEXT, {1, 1}, -50, 900, TA_LEFT},
        {"updatecp 2700 right", GM_COMPATIBLE, MM_TEXT, {1, 1}, -50, 2700, TA_RIGHT},
        {"updatecp lometric", GM_COMPATIBLE, MM_LOMETRIC, {1, 1}, -132, 0, TA_LEFT},
        {"updatecp lometric 900", GM_COMPATIBLE, MM_LOMETRIC, {1, 1}, -132, 900, TA_LEFT},
        {"updatecp x-flipped compatible", GM_COMPATIBLE, MM_ANISOTROPIC, {-1, 1}, -50, 0, TA_LEFT},
        {"updatecp x-flipped advanced", GM_ADVANCED, MM_ANISOTROPIC, {-1, 1}, -50, 0, TA_LEFT},
    };
    for (const auto& p : rgCp) {
        KnobCase c = Case(p.pszName);
        c.nGraphicsMode = p.nGraphicsMode;
        c.nMapMode = p.nMapMode;
        c.szWindowExt = p.szWindowExt;
        c.lHeight = p.lHeight;
        c.nEscapement = p.nEscapement;
        c.uAlign = TA_UPDATECP | TA_TOP | p.uHorizontal;
        // Kept well away from the current position, so that a run wrongly placed at x and y would
        // fail the check.
        c.ptRef = {200, 200};
        c.ptCurrent = {10, 20};
        c.check = [](const Outcome& o) {
            // The expected point is worked out from the current position through the page mapping.
            // Where the position ends up is compared with the model in the test body.
            MeasurePoint ptCp = PageToDevice(o.input.page, o.input.ptCurrent);
            EXPECT_DOUBLE_EQ(o.RefX(), ptCp.x);
            EXPECT_DOUBLE_EQ(o.RefY(), ptCp.y);
        };
        rg.push_back(c);
    }

    // Knobs together, where one rule feeds another.
    {
        // Compatible mode scales lengths along the run by the x scale, heights by the y scale.
        KnobCase c = Case("compatible unequal scales");
        c.nMapMode = MM_ANISOTROPIC;
        // With a viewport of 2 by 2 this makes 2 pixels a unit across and 1 down, so the run
        // doubles in width and its height stays.
        c.szWindowExt = {1, 2};
        c.szViewportExt = {2, 2};
        c.nCharExtra = 3;
        c.check = [](const Outcome& o) {
            EXPECT_NEAR(o.Right() - o.Left(), o.szExtent.cx * 2, 2);
            EXPECT_NEAR(o.Bottom() - o.Top(), o.tm.tmHeight, 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("advanced unequal scales turned");
        c.nGraphicsMode = GM_ADVANCED;
        c.nMapMode = MM_ANISOTROPIC;
        c.szWindowExt = {1, 2};
        c.szViewportExt = {2, 2};
        c.nEscapement = 300;
        c.uAlign = TA_CENTER | TA_BASELINE;
        // No check of its own: the comparison with the model in the test body decides.
        rg.push_back(c);
    }
    {
        KnobCase c = Case("escapement 900 orientation 0 advanced");
        c.nGraphicsMode = GM_ADVANCED;
        c.nEscapement = 900;
        c.fOwnOrientation = true;
        // The baseline climbs while the glyphs stay upright, the reverse of the earlier
        // orientation case.
        c.nOrientation = 0;
        c.uAlign = TA_LEFT | TA_BASELINE;
        rg.push_back(c);
    }
    {
        KnobCase c = Case("positive lfHeight lometric");
        c.nMapMode = MM_LOMETRIC;
        c.lHeight = 150;
        // One pixel is 254 / 96, about 2.6 units, so a font height rounded to whole pixels can
        // miss 150 by that much.
        c.check = [](const Outcome& o) { EXPECT_NEAR(o.tm.tmHeight, 150, 3); };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("spacing lometric turned");
        c.nMapMode = MM_LOMETRIC;
        c.lHeight = -132;
        c.pszText = c_szSpaced;
        // Eight characters at 10 units and one space at 60 should add about 140 units to the run,
        // here measured along a vertical baseline.
        c.nCharExtra = 10;
        c.nJustifyExtra = 60;
        c.nJustifyCount = 1;
        c.nEscapement = 900;
        c.uAlign = TA_UPDATECP | TA_RIGHT | TA_BOTTOM;
        c.ptCurrent = {-50, 300};
        rg.push_back(c);
    }
    {
        KnobCase c = Case("every style turned 450");
        c.lWeight = FW_BOLD;
        c.bItalic = TRUE;
        c.bUnderline = TRUE;
        c.bStrikeOut = TRUE;
        c.nEscapement = 450;
        c.nCharExtra = 4;
        c.uAlign = TA_CENTER | TA_BOTTOM;
        rg.push_back(c);
    }
    {
        KnobCase c = Case("lpDx right turned clipped");
        c.fExt = true;
        c.rgDx = {20, 45, 20, 45, 20, 45, 20};
        c.nEscapement = 900;
        c.uAlign = TA_RIGHT | TA_TOP;
        c.fuOptions = ETO_CLIPPED;
        c.fRect = true;
        // The distances sum to 215, and the right-aligned run climbs to end at the origin, so it
        // starts 215 pixels below. The clip keeps the stretch from 30 to 150.
        c.rc = {0, 30, 40, 150};
        c.bStrikeOut = TRUE;
        rg.push_back(c);
    }
    {
        KnobCase c = Case("lpDx center updatecp 2700");
        c.fExt = true;
        c.rgDx = {30, 30, 30, 30, 30, 30, 30};
        c.nEscapement = 2700;
        c.uAlign = TA_UPDATECP | TA_CENTER | TA_TOP;
        c.ptCurrent = {40, -60};
        c.check = [](const Outcome& o) {
            // Centred text leaves the current position where it was; the 210 pixel run spreads 105
            // above and below it.
            EXPECT_EQ(o.ptCpAfter.x, 40);
            EXPECT_EQ(o.ptCpAfter.y, -60);
            EXPECT_NEAR((o.Top() + o.Bottom()) / 2.0, o.RefY(), 1);
        };
        rg.push_back(c);
    }
    {
        KnobCase c = Case("updatecp advanced world turned");
        c.nGraphicsMode = GM_ADVANCED;
        c.fWorld = true;
        c.xf = c_xfTurn30;
        c.uAlign = TA_UPDATECP | TA_LEFT | TA_BASELINE;
        c.ptCurrent = {-100, 20};
        c.check = [](const Outcome& o) {
            // The position is logical: the world turns the run, not the step.
            EXPECT_EQ(o.ptCpAfter.x, -100 + o.szExtent.cx);
            EXPECT_EQ(o.ptCpAfter.y, 20);
        };
        rg.push_back(c);
    }

    {
        KnobCase c = Case("transparent");
        c.fTransparent = true;
        c.nEscapement = 450;
        // With no background mode and no opaque rectangle, nothing may paint the cell colour.
        c.check = [](const Outcome& o) { EXPECT_EQ(o.m.scene.cell.cPixels, 0); };
        rg.push_back(c);
    }
    return rg;
}

// Found by GoogleTest through overload lookup. Without it a failing case would be printed as raw
// bytes instead of its name.
void PrintTo(const KnobCase& c, std::ostream* pos)
{
    *pos << c.pszName;
}

class LayerTextRun : public testing::TestWithParam<KnobCase> {};

// Everything the model says holds for every knob; then the knob's own numbers.
TEST_P(LayerTextRun, DrawsWhereTheDocumentedModelPutsTheRun)
{
    // The general assertions go from presence to placement: counts are checked before the shares,
    // so that a share is never judged on an empty set of pixels.
    const KnobCase& c = GetParam();
    Outcome o;
    DrawAndMeasure(c, &o);
    if (HasFatalFailure())
        return;
    const SceneMeasurement& s = o.m.scene;
    ASSERT_GT(s.ink.cPixels, 50) << "no text drawn";
    EXPECT_GE(s.rInkInside, c_rInsideFlag);
    // An opaque rectangle paints the cell colour even when the background mode is transparent.
    bool fBackground = !c.fTransparent || o.input.fOpaque;
    if (fBackground) {
        ASSERT_GT(s.cell.cPixels, 0);
        EXPECT_GE(s.rCellInside, c_rInsideFlag);
    } else {
        EXPECT_EQ(s.cell.cPixels, 0);
    }
    if (o.model.fClip) {
        // No tolerance here: a single pixel beyond the clip is an error.
        EXPECT_EQ(o.m.cCellOutsideClip, 0);
        EXPECT_EQ(o.m.cInkOutsideClip, 0);
    }
    if (o.model.fUnderline) {
        EXPECT_GT(o.m.underline.cPixels, 0);
        EXPECT_GE(o.m.underline.rInk, c_rBarCovered);
    }
    if (o.model.fStrikeOut) {
        EXPECT_GT(o.m.strikeOut.cPixels, 0);
        EXPECT_GE(o.m.strikeOut.rInk, c_rBarCovered);
    }
    // Both sides are logical units, and for text without TA_UPDATECP this also catches a position
    // that moved when it shouldn't.
    EXPECT_NEAR(o.ptCpAfter.x, o.model.ptCurrentAfter.x, 1);
    EXPECT_NEAR(o.ptCpAfter.y, o.model.ptCurrentAfter.y, 1);
    // Where only the run paints the background, its pixels fill the model's box.
    if (!c.fTransparent && !c.fRect) {
        // Cases with a rectangle are left out, because a fill would widen the coloured box and a
        // clip would cut it.
        EXPECT_NEAR(s.cell.left, o.boxModel.left, 2);
        EXPECT_NEAR(s.cell.top, o.boxModel.top, 2);
        EXPECT_NEAR(s.cell.right, o.boxModel.right, 2);
        EXPECT_NEAR(s.cell.bottom, o.boxModel.bottom, 2);
    }
    // Calling an empty std::function throws, and several cases have no check.
    if (c.check)
        c.check(o);
}

INSTANTIATE_TEST_SUITE_P(Knobs, LayerTextRun, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<KnobCase>& info) {
                             std::string s;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique. "strike-out" becomes "strike_out", so
                             // two case names that differ only in punctuation or spaces would
                             // collide.
                             for (const char* p = info.param.pszName; *p; p++)
                                 s += isalnum((unsigned char)*p) ? *p : '_';
                             return s;
                         });

}  // namespace
