/*
 * Turns a painted surface into a SceneReport, either by asking the dialog and GDI afresh or from
 * answers recorded while a text scene was painted. Both ways first fill the settings and the GDI
 * part, then gather a model input from the mapping, world transform, escapement and alignment, and
 * last compare the modelled cell with the surface's pixels. The dialog's path and a text scene
 * without knobs share ModelAndMeasure; a scene with knobs goes through the fuller run model
 * instead. The surface must be painted before either builder is called, since its pixels are read
 * and not drawn here. Without a font the model's cell stays unset and the inside shares are not
 * judged against one.
 */
#include "SceneReport.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "scene/Options.h"
#include "scene/Scene.h"

// In pixels, and passed to both MeasureScene and MeasureTextRun, so that reports with and without
// knobs are judged alike. The contact sheet's introduction states a 1-pixel margin as fixed text,
// so a change here has to be made there too.
const double c_rModelMargin = 1.0;

static std::string WindowText(HWND hwnd)
{
    // GetWindowTextLengthA may answer more than the text's real length, so it only sizes the
    // buffer, with one byte more for the terminator. The string's length comes from what
    // GetWindowTextA says it copied.
    int cch = GetWindowTextLengthA(hwnd);
    if (cch <= 0)
        return "";
    std::vector<char> rgch(cch + 1, '\0');
    int cchGot = GetWindowTextA(hwnd, rgch.data(), cch + 1);
    return std::string(rgch.data(), cchGot > 0 ? cchGot : 0);
}

static int ComboSelection(HWND hDlg, int nID)
{
    // With nothing selected CB_GETCURSEL answers CB_ERR, which is -1; ChoiceText turns that into
    // the empty string.
    return (int)SendMessageA(GetDlgItem(hDlg, nID), CB_GETCURSEL, 0, 0);
}

template <typename T>
static std::string ChoiceText(const T* rgChoices, int cChoices, int i)
{
    // The index is checked at both ends because it may be CB_ERR or come from a scene. With 3
    // choices, 0 to 2 give a text, and -1 and 3 give "".
    return i >= 0 && i < cChoices ? std::string(rgChoices[i].pszText) : std::string();
}

// Takes the texts as they stand in the controls, with no parsing, so a field that is not a number
// is still reported as typed. The knobs are not touched, as the dialog has none.
static void ReadSettings(HWND hDlg, const SURFACE* pSurface, ReportSettings* pSettings)
{
    pSettings->strEscapement = WindowText(GetDlgItem(hDlg, cmb1));
    pSettings->strAlign = ChoiceText(c_rgAligns, CALIGNS, ComboSelection(hDlg, cmb2));
    pSettings->strScale = ChoiceText(c_rgScales, CSCALES, ComboSelection(hDlg, cmb3));
    pSettings->strOrigin = ChoiceText(c_rgOrigins, CORIGINS, ComboSelection(hDlg, cmb4));
    pSettings->fXFormBox = IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED;
    // The transform's fields are reached by counting up from edt1, so their control identifiers
    // must stay consecutive and in the order of rgstrXForm.
    for (int i = 0; i < CREPORTXFORM; i++)
        pSettings->rgstrXForm[i] = WindowText(GetDlgItem(hDlg, edt1 + i));
    pSettings->cx = pSurface->cx;
    pSettings->cy = pSurface->cy;
}

// TA_BASELINE is 24 and contains the bit of TA_BOTTOM, 8, so baseline has to be tested first and
// against its whole mask. For 24 the first test holds; for 8 it gives 8, not 24, and the second
// test picks bottom; with neither bit set the answer is top.
static VerticalAlign VerticalAlignOf(UINT uAlign)
{
    return (uAlign & TA_BASELINE) == TA_BASELINE ? VALIGN_BASELINE : (uAlign & TA_BOTTOM) ? VALIGN_BOTTOM : VALIGN_TOP;
}

// GetTextMetricsA's answers as the report gives them.
static ReportMetrics MetricsOf(const TEXTMETRICA& tm)
{
    ReportMetrics m;
    m.nHeight = tm.tmHeight;
    m.nAscent = tm.tmAscent;
    m.nDescent = tm.tmDescent;
    m.nInternalLeading = tm.tmInternalLeading;
    m.nExternalLeading = tm.tmExternalLeading;
    m.nAveCharWidth = tm.tmAveCharWidth;
    m.nMaxCharWidth = tm.tmMaxCharWidth;
    return m;
}

// A memory device context holding the surface, set up by the paint's own
// set-up routines; the answers, and the mapping, transform and alignment
// the model takes, are what that device context then holds.
static void QueryGdi(HWND hDlg, const SURFACE* pSurface, ReportGdi* pGdi, TextCellInput* pInput)
{
    *pGdi = ReportGdi();
    // If no device context can be had, the GDI part stays empty and the model input keeps its
    // defaults; the caller goes on and reports a case without a font.
    HDC hDC = CreateCompatibleDC(NULL);
    if (hDC == NULL)
        return;
    // GDI lets a bitmap be selected into one device context at a time, so the paint must have let
    // go of the surface's bitmap by now.
    HGDIOBJ hbmOld = SelectObject(hDC, pSurface->hbm);
    SetUpScenePage(hDlg, hDC);
    LOGFONTA lf;
    // SetUpSceneText also fills lf, which is used below for the escapement and to create the font.
    BOOL fWorldTransform = SetUpSceneText(hDlg, hDC, &lf);
    // A fresh device context is GM_COMPATIBLE; the set-up changes the mode
    // only to call SetWorldTransform.
    bool fTried = GetGraphicsMode(hDC) == GM_ADVANCED;
    if (fTried)
        pGdi->fWorldTransform = fWorldTransform != FALSE;

    // These starting values make an identity mapping, so a query that fails leaves usable numbers
    // and no zero extent.
    POINT ptWindowOrg = {0, 0}, ptViewportOrg = {0, 0};
    SIZE sizeWindowExt = {1, 1}, sizeViewportExt = {1, 1};
    GetWindowOrgEx(hDC, &ptWindowOrg);
    GetWindowExtEx(hDC, &sizeWindowExt);
    GetViewportOrgEx(hDC, &ptViewportOrg);
    GetViewportExtEx(hDC, &sizeViewportExt);
    pInput->page.xWindowOrg = ptWindowOrg.x;
    pInput->page.yWindowOrg = ptWindowOrg.y;
    pInput->page.xWindowExt = sizeWindowExt.cx;
    pInput->page.yWindowExt = sizeWindowExt.cy;
    pInput->page.xViewportOrg = ptViewportOrg.x;
    pInput->page.yViewportOrg = ptViewportOrg.y;
    pInput->page.xViewportExt = sizeViewportExt.cx;
    pInput->page.yViewportExt = sizeViewportExt.cy;
    XFORM xf;
    // The world transform is read only when the set-up switched the mode. Otherwise the input
    // keeps its default world.
    if (fTried && GetWorldTransform(hDC, &xf)) {
        pInput->world.eM11 = xf.eM11;
        pInput->world.eM12 = xf.eM12;
        pInput->world.eM21 = xf.eM21;
        pInput->world.eM22 = xf.eM22;
        pInput->world.eDx = xf.eDx;
        pInput->world.eDy = xf.eDy;
    }
    pInput->nEscapement = (int)lf.lfEscapement;
    pInput->align = VerticalAlignOf(GetTextAlign(hDC));

    HFONT hFont = CreateFontIndirectA(&lf);
    if (hFont != NULL) {
        HGDIOBJ hFontOld = SelectObject(hDC, hFont);
        TEXTMETRICA tm;
        // Cleared first, so that a failing GetTextMetricsA gives zeros and not whatever was on the
        // stack.
        ZeroMemory(&tm, sizeof(tm));
        GetTextMetricsA(hDC, &tm);
        SIZE size = {0, 0};
        // The extent is answered in logical units for the selected font, so both the font and the
        // mapping must be in place before this call.
        GetTextExtentPoint32A(hDC, g_szText, lstrlenA(g_szText), &size);
        char szFace[LF_FACESIZE + 1];
        szFace[0] = '\0';
        int cch = GetTextFaceA(hDC, LF_FACESIZE, szFace);
        pGdi->metrics = MetricsOf(tm);
        pGdi->extent = std::array<int, 2>{(int)size.cx, (int)size.cy};
        // strnlen finds the end of the name within LF_FACESIZE bytes, whatever the returned count
        // includes; the count itself serves only to tell failure, which gives an empty name.
        pGdi->strFace = std::string(szFace, cch > 0 && cch <= LF_FACESIZE ? strnlen(szFace, LF_FACESIZE) : 0);
        // The old font goes back before the deletion, because DeleteObject fails on a font that is
        // still selected.
        SelectObject(hDC, hFontOld);
        DeleteObject(hFont);
    }
    SetWindowOrgEx(hDC, 0, 0, NULL);
    ModifyWorldTransform(hDC, NULL, MWT_IDENTITY);
    // Releases the surface's bitmap so that it can be selected elsewhere; it belongs to the caller
    // and is not deleted here.
    if (hbmOld != NULL)
        SelectObject(hDC, hbmOld);
    DeleteDC(hDC);
}

static uint32_t RgbOfColorRef(COLORREF cr)
{
    // A COLORREF holds red in its low byte, while a 32-bit DIB pixel read as an integer holds blue
    // there. Pure red, 0x0000FF as a COLORREF, becomes 0xFF0000.
    return ((uint32_t)GetRValue(cr) << 16) | ((uint32_t)GetGValue(cr) << 8) | GetBValue(cr);
}

static SceneColors SurfaceColors(void)
{
    SceneColors colors;
    // The face colour is asked of the system on each call, so it is the colour in force when the
    // pixels are measured.
    colors.rgbFace = RgbOfColorRef(GetSysColor(COLOR_3DFACE));
    colors.rgbCell = RgbOfColorRef(TEXT_BKCOLOR);
    colors.rgbInk = RgbOfColorRef(TEXT_COLOR);
    colors.rgbAxis = RgbOfColorRef(RGB(0, 0, 0));
    return colors;
}

// The surface is a bottom-up DIB.
static PixelImage SurfaceImage(const SURFACE* pSurface)
{
    PixelImage image;
    // The top row lies last in memory, so the image starts there and steps backwards. For 200 by
    // 100 pixels the first row begins 99 * 200 = 19800 pixels in and the second at 19600. The
    // image only points into the surface's bits, so the surface must outlive it.
    image.pFirstRow = (const uint32_t*)pSurface->pBits + (ptrdiff_t)(pSurface->cy - 1) * pSurface->cx;
    image.cStride = -(ptrdiff_t)pSurface->cx;
    image.cx = pSurface->cx;
    image.cy = pSurface->cy;
    return image;
}

// The model's cell from the GDI answers, and the pixels measured against it.
static void ModelAndMeasure(TextCellInput input, const SURFACE* pSurface, SceneReport* pReport)
{
    // The metrics stand for the font as a whole: both builders set the extent along with them,
    // which is why the extent is dereferenced without a test of its own. The input is taken by
    // value, so the additions here do not reach the caller.
    bool fFont = pReport->gdi.metrics.has_value();
    if (fFont) {
        input.cxExtent = (*pReport->gdi.extent)[0];
        input.tmAscent = pReport->gdi.metrics->nAscent;
        input.tmDescent = pReport->gdi.metrics->nDescent;
    }
    TextCellModel model;
    // Run even without a font, because the crossing point is reported either way; the cell and its
    // box are kept only with one.
    ModelTextCell(input, &model);
    pReport->model.ptCrossing = model.ptCrossing;
    pReport->model.cell.reset();
    pReport->model.box = PixelBox();
    if (fFont) {
        pReport->model.cell =
            std::array<MeasurePoint, 4>{model.rgptCell[0], model.rgptCell[1], model.rgptCell[2], model.rgptCell[3]};
        pReport->model.box = ModelPixelBox(model);
    }

    SceneMeasurement pixels;
    // A null cell tells the measuring that there is no model to compare with, while the axes and
    // coloured boxes are still looked for.
    MeasureScene(SurfaceImage(pSurface), SurfaceColors(), fFont ? model.rgptCell : nullptr, c_rModelMargin, &pixels);
    pReport->pixels.xAxisColumn = pixels.xAxisColumn;
    pReport->pixels.yAxisRow = pixels.yAxisRow;
    pReport->pixels.cell = pixels.cell;
    pReport->pixels.ink = pixels.ink;
    pReport->pixels.rCellInside = pixels.rCellInside;
    pReport->pixels.rInkInside = pixels.rInkInside;
}

void BuildSceneReport(HWND hDlg, const SURFACE* pSurface, SceneReport* pReport)
{
    ReadSettings(hDlg, pSurface, &pReport->settings);
    TextCellInput input;
    // Must come before ModelAndMeasure, which reads the metrics and extent from the report as well
    // as the mapping from input.
    QueryGdi(hDlg, pSurface, &pReport->gdi, &input);
    ModelAndMeasure(input, pSurface, pReport);
}

ReportSettings TextSceneSettings(const TextScene& scene, bool fKnobs, int cx, int cy)
{
    ReportSettings settings;
    settings.strEscapement = scene.strEscapement;
    settings.strAlign = ChoiceText(c_rgAligns, CALIGNS, scene.iAlign);
    settings.strScale = ChoiceText(c_rgScales, CSCALES, scene.iScale);
    settings.strOrigin = ChoiceText(c_rgOrigins, CORIGINS, scene.iOrigin);
    settings.fXFormBox = scene.xform.fBox;
    for (int i = 0; i < CREPORTXFORM; i++)
        settings.rgstrXForm[i] = scene.xform.rgstr[i];
    settings.cx = cx;
    settings.cy = cy;
    // Setting the member at all is what marks the report as one with knobs, even if their values
    // equal the defaults.
    if (fKnobs)
        settings.knobs = scene.knobs;
    return settings;
}

void BuildTextSceneReport(const TextScene& scene, bool fKnobs, const SURFACE* pSurface, const TextSceneAnswers& answers,
                          SceneReport* pReport)
{
    pReport->settings = TextSceneSettings(scene, fKnobs, pSurface->cx, pSurface->cy);
    ReportGdi& gdi = pReport->gdi;
    gdi = ReportGdi();
    gdi.fWorldTransform = answers.fWorldTransform;
    if (answers.fFont) {
        const TEXTMETRICA& tm = answers.tm;
        gdi.metrics = MetricsOf(tm);
        gdi.extent = std::array<int, 2>{(int)answers.sizeExtent.cx, (int)answers.sizeExtent.cy};
        gdi.strFace = answers.strFace;
    }
    if (fKnobs) {
        ReportTextGdi text;
        if (answers.fOutline)
            text.outline = std::array<int, 4>{answers.nUnderlinePosition, answers.nUnderlineSize,
                                              answers.nStrikeoutPosition, answers.nStrikeoutSize};
        text.charExtents = answers.rgnCharExtents;
        text.ptBefore = {(int)answers.ptBefore.x, (int)answers.ptBefore.y};
        text.ptAfter = {(int)answers.ptAfter.x, (int)answers.ptAfter.y};
        // A call whose result is unset was not made and is left out; one that was made and failed
        // is kept with fOk false.
        for (const TextSceneCall& call : answers.rgCalls)
            if (call.fOk)
                text.rgCalls.push_back(ReportCall{call.pszName, *call.fOk});
        gdi.text = text;
    }

    TextCellInput input;
    input.page.xWindowOrg = answers.ptWindowOrg.x;
    input.page.yWindowOrg = answers.ptWindowOrg.y;
    input.page.xWindowExt = answers.sizeWindowExt.cx;
    input.page.yWindowExt = answers.sizeWindowExt.cy;
    input.page.xViewportOrg = answers.ptViewportOrg.x;
    input.page.yViewportOrg = answers.ptViewportOrg.y;
    input.page.xViewportExt = answers.sizeViewportExt.cx;
    input.page.yViewportExt = answers.sizeViewportExt.cy;
    // Outside GM_ADVANCED the recorded transform is not used and the input keeps its default
    // world, as in QueryGdi.
    if (answers.nGraphicsMode == GM_ADVANCED) {
        input.world.eM11 = answers.xfWorld.eM11;
        input.world.eM12 = answers.xfWorld.eM12;
        input.world.eM21 = answers.xfWorld.eM21;
        input.world.eM22 = answers.xfWorld.eM22;
        input.world.eDx = answers.xfWorld.eDx;
        input.world.eDy = answers.xfWorld.eDy;
    }
    input.nEscapement = (int)answers.lf.lfEscapement;
    input.align = VerticalAlignOf(answers.uAlign);
    // Without a knob the report is the dialog's, model and measuring included.
    if (!fKnobs) {
        ModelAndMeasure(input, pSurface, pReport);
        return;
    }
    const TextKnobs& k = scene.knobs;
    input.graphicsMode = answers.nGraphicsMode == GM_COMPATIBLE ? TEXTGM_COMPATIBLE : TEXTGM_ADVANCED;
    input.nOrientation = (int)answers.lf.lfOrientation;
    // TA_CENTER is 6 and contains the bit of TA_RIGHT, 2, so centre is tested first against its
    // whole mask: 6 gives centre, 2 gives right, 0 gives left.
    input.halign = (answers.uAlign & TA_CENTER) == TA_CENTER ? HALIGN_CENTER
                   : (answers.uAlign & TA_RIGHT)             ? HALIGN_RIGHT
                                                             : HALIGN_LEFT;
    input.fUpdateCp = (answers.uAlign & TA_UPDATECP) != 0;
    input.ptCurrent.x = answers.ptBefore.x;
    input.ptCurrent.y = answers.ptBefore.y;
    input.strText = k.strText;
    if (answers.fFont) {
        input.cxExtent = answers.sizeExtent.cx;
        input.tmAscent = answers.tm.tmAscent;
        input.tmDescent = answers.tm.tmDescent;
        input.chBreak = (unsigned char)answers.tm.tmBreakChar;
    }
    // The caller's advances count only for ExtTextOut. If there are fewer than characters, the
    // last one repeats: four characters with {10, 12} get 10, 12, 12, 12. The test for an empty
    // list keeps the index size() - 1 from wrapping.
    if (k.fExtTextOut && !k.rgdx.empty()) {
        input.fCallerDx = true;
        for (size_t i = 0; i < k.strText.size(); i++)
            input.rgdxAdvance.push_back(k.rgdx[i < k.rgdx.size() ? i : k.rgdx.size() - 1]);
    }
    // Partial extents are running totals, so neighbours are subtracted to get single widths: 7,
    // 15, 20 become 7, 8, 5. These serve as the advances too, unless the caller gave its own
    // above.
    if (answers.rgnCharExtents) {
        int nLast = 0;
        for (int n : *answers.rgnCharExtents) {
            input.rgdxGlyph.push_back(n - nLast);
            nLast = n;
        }
        if (!input.fCallerDx)
            input.rgdxAdvance = input.rgdxGlyph;
    }
    input.nCharExtra = k.nCharExtra;
    input.nJustifyExtra = k.justify.first;
    input.nJustifyCount = k.justify.second;
    // Position and size come from the outline metrics, so without them neither bar is switched on
    // here, even if the font asks for it.
    if (answers.fOutline) {
        input.underline.fOn = answers.lf.lfUnderline != 0;
        input.underline.position = answers.nUnderlinePosition;
        input.underline.size = answers.nUnderlineSize;
        input.strikeOut.fOn = answers.lf.lfStrikeOut != 0;
        input.strikeOut.position = answers.nStrikeoutPosition;
        input.strikeOut.size = answers.nStrikeoutSize;
    }
    if (k.fExtTextOut) {
        if (k.etoRect) {
            input.fRect = true;
            input.rect.left = (*k.etoRect)[0];
            input.rect.top = (*k.etoRect)[1];
            input.rect.right = (*k.etoRect)[2];
            input.rect.bottom = (*k.etoRect)[3];
        }
        // The flags are taken whether or not a rectangle was given, but only for ExtTextOut.
        input.fOpaque = (k.grfEto & ETO_OPAQUE) != 0;
        input.fClipped = (k.grfEto & ETO_CLIPPED) != 0;
    }
    input.axisHalfLength = AXIS_HALF_LENGTH;

    TextRunModel run;
    ModelTextRun(input, &run);
    pReport->model.ptCrossing = run.ptCrossing;
    pReport->model.cell.reset();
    pReport->model.box = PixelBox();
    if (answers.fFont) {
        pReport->model.cell =
            std::array<MeasurePoint, 4>{run.cell.rgpt[0], run.cell.rgpt[1], run.cell.rgpt[2], run.cell.rgpt[3]};
        pReport->model.box = QuadPixelBox(run.cell);
    }
    TextRunMeasurement measured;
    MeasureTextRun(SurfaceImage(pSurface), SurfaceColors(), run, c_rModelMargin, &measured);
    const SceneMeasurement& pixels = measured.scene;
    pReport->pixels.xAxisColumn = pixels.xAxisColumn;
    pReport->pixels.yAxisRow = pixels.yAxisRow;
    pReport->pixels.cell = pixels.cell;
    pReport->pixels.ink = pixels.ink;
    // The run is measured even without a font, so the shares are forced to -1, the report's mark
    // for none.
    pReport->pixels.rCellInside = answers.fFont ? pixels.rCellInside : -1;
    pReport->pixels.rInkInside = answers.fFont ? pixels.rInkInside : -1;
    ReportRunPixels runPixels;
    // A bar the model does not draw is reported as -1, to be told apart from 0, a bar that was
    // expected but shows no ink.
    runPixels.rUnderlineInk = run.fUnderline ? measured.underline.rInk : -1;
    runPixels.rStrikeOutInk = run.fStrikeOut ? measured.strikeOut.rInk : -1;
    runPixels.cCellOutsideClip = measured.cCellOutsideClip;
    runPixels.cInkOutsideClip = measured.cInkOutsideClip;
    runPixels.cOpaqueOnly = measured.cOpaqueOnly;
    pReport->pixels.run = runPixels;
    pReport->model.ptCurrentAfter = run.ptCurrentAfter;
}
