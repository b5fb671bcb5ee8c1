#include "SceneReport.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "scene/Options.h"
#include "scene/Scene.h"

const double c_rModelMargin = 1.0;

static std::string WindowText(HWND hwnd)
{
    int cch = GetWindowTextLengthA(hwnd);
    if (cch <= 0)
        return "";
    std::vector<char> rgch(cch + 1, '\0');
    int cchGot = GetWindowTextA(hwnd, rgch.data(), cch + 1);
    return std::string(rgch.data(), cchGot > 0 ? cchGot : 0);
}

static int ComboSelection(HWND hDlg, int nID)
{
    return (int)SendMessageA(GetDlgItem(hDlg, nID), CB_GETCURSEL, 0, 0);
}

template <typename T>
static std::string ChoiceText(const T* rgChoices, int cChoices, int i)
{
    return i >= 0 && i < cChoices ? std::string(rgChoices[i].pszText) : std::string();
}

static void ReadSettings(HWND hDlg, const SURFACE* pSurface, SceneSettings* pSettings)
{
    pSettings->strEscapement = WindowText(GetDlgItem(hDlg, cmb1));
    pSettings->strAlign = ChoiceText(c_rgAligns, CALIGNS, ComboSelection(hDlg, cmb2));
    pSettings->strScale = ChoiceText(c_rgScales, CSCALES, ComboSelection(hDlg, cmb3));
    pSettings->strOrigin = ChoiceText(c_rgOrigins, CORIGINS, ComboSelection(hDlg, cmb4));
    pSettings->fXFormBox = IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED;
    for (int i = 0; i < CXFORMTEXTS; i++)
        pSettings->rgstrXForm[i] = WindowText(GetDlgItem(hDlg, edt1 + i));
    pSettings->cx = pSurface->cx;
    pSettings->cy = pSurface->cy;
}

// The scene's page mapping: a fresh device context is MM_TEXT with 1:1
// extents, which MM_ANISOTROPIC keeps when no scale is chosen.
static PageMapping SceneMapping(HWND hDlg)
{
    PageMapping page;
    int iScale = ComboSelection(hDlg, cmb3);
    if (iScale >= 0 && iScale < CSCALES) {
        page.xWindowExt = page.yWindowExt = c_rgScales[iScale].nWindowExt;
        page.xViewportExt = page.yViewportExt = c_rgScales[iScale].nViewportExt;
    }
    int iOrigin = ComboSelection(hDlg, cmb4);
    if (iOrigin >= 0 && iOrigin < CORIGINS)
        page.xWindowOrg = page.yWindowOrg = c_rgOrigins[iOrigin].nWindowOrg;
    return page;
}

static XFORM SceneXForm(HWND hDlg)
{
    XFORM xf;
    xf.eM11 = GetDlgItemFloat(hDlg, edt1);
    xf.eM12 = GetDlgItemFloat(hDlg, edt2);
    xf.eM21 = GetDlgItemFloat(hDlg, edt3);
    xf.eM22 = GetDlgItemFloat(hDlg, edt4);
    xf.eDx = GetDlgItemFloat(hDlg, edt5);
    xf.eDy = GetDlgItemFloat(hDlg, edt6);
    return xf;
}

// The same calls as the scene's paint, in its order, on a memory device
// context holding the surface, with the questions in place of the drawing.
static void QueryGdi(HWND hDlg, const SURFACE* pSurface, GdiAnswers* pGdi)
{
    ZeroMemory(&pGdi->tm, sizeof(pGdi->tm));
    pGdi->sizeExtent.cx = pGdi->sizeExtent.cy = 0;
    HDC hDC = CreateCompatibleDC(NULL);
    if (hDC == NULL)
        return;
    HGDIOBJ hbmOld = SelectObject(hDC, pSurface->hbm);
    SetMapMode(hDC, MM_ANISOTROPIC);
    int iScale = ComboSelection(hDlg, cmb3);
    if (iScale >= 0 && iScale < CSCALES) {
        SetWindowExtEx(hDC, c_rgScales[iScale].nWindowExt, c_rgScales[iScale].nWindowExt, NULL);
        SetViewportExtEx(hDC, c_rgScales[iScale].nViewportExt, c_rgScales[iScale].nViewportExt, NULL);
    }
    int iOrigin = ComboSelection(hDlg, cmb4);
    if (iOrigin >= 0 && iOrigin < CORIGINS)
        SetWindowOrgEx(hDC, c_rgOrigins[iOrigin].nWindowOrg, c_rgOrigins[iOrigin].nWindowOrg, NULL);
    SetViewportOrgEx(hDC, 0, 0, NULL);
    if (IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED) {
        XFORM xf = SceneXForm(hDlg);
        SetGraphicsMode(hDC, GM_ADVANCED);
        pGdi->fWorldTransformTried = true;
        pGdi->fWorldTransformSet = SetWorldTransform(hDC, &xf) != FALSE;
    }
    LOGFONTA lf;
    ZeroMemory(&lf, sizeof(lf));
    lf.lfHeight = TEXT_HEIGHT;
    lstrcpyA(lf.lfFaceName, TEXT_FACE);
    lf.lfEscapement = lf.lfOrientation = (LONG)GetDlgItemInt(hDlg, cmb1, NULL, TRUE);
    int iAlign = ComboSelection(hDlg, cmb2);
    if (iAlign >= 0 && iAlign < CALIGNS)
        SetTextAlign(hDC, c_rgAligns[iAlign].uAlign);
    HFONT hFont = CreateFontIndirectA(&lf);
    if (hFont != NULL) {
        HGDIOBJ hFontOld = SelectObject(hDC, hFont);
        pGdi->fFont = true;
        GetTextMetricsA(hDC, &pGdi->tm);
        GetTextExtentPoint32A(hDC, g_szText, lstrlenA(g_szText), &pGdi->sizeExtent);
        char szFace[LF_FACESIZE + 1];
        szFace[0] = '\0';
        int cch = GetTextFaceA(hDC, LF_FACESIZE, szFace);
        pGdi->strFace = std::string(szFace, cch > 0 && cch <= LF_FACESIZE ? strnlen(szFace, LF_FACESIZE) : 0);
        SelectObject(hDC, hFontOld);
        DeleteObject(hFont);
    }
    ModifyWorldTransform(hDC, NULL, MWT_IDENTITY);
    if (hbmOld != NULL)
        SelectObject(hDC, hbmOld);
    DeleteDC(hDC);
}

static uint32_t RgbOfColorRef(COLORREF cr)
{
    return ((uint32_t)GetRValue(cr) << 16) | ((uint32_t)GetGValue(cr) << 8) | GetBValue(cr);
}

void BuildSceneReport(HWND hDlg, const SURFACE* pSurface, SceneReport* pReport)
{
    ReadSettings(hDlg, pSurface, &pReport->settings);
    QueryGdi(hDlg, pSurface, &pReport->gdi);

    TextCellInput input;
    input.page = SceneMapping(hDlg);
    if (pReport->gdi.fWorldTransformSet) {
        XFORM xf = SceneXForm(hDlg);
        input.world.eM11 = xf.eM11;
        input.world.eM12 = xf.eM12;
        input.world.eM21 = xf.eM21;
        input.world.eM22 = xf.eM22;
        input.world.eDx = xf.eDx;
        input.world.eDy = xf.eDy;
    }
    input.nEscapement = (int)GetDlgItemInt(hDlg, cmb1, NULL, TRUE);
    // Without a selection the device context keeps its default, TA_TOP.
    int iAlign = ComboSelection(hDlg, cmb2);
    UINT uAlign = iAlign >= 0 && iAlign < CALIGNS ? c_rgAligns[iAlign].uAlign : TA_TOP;
    input.align = (uAlign & TA_BASELINE) == TA_BASELINE ? VALIGN_BASELINE
                  : (uAlign & TA_BOTTOM)                ? VALIGN_BOTTOM
                                                        : VALIGN_TOP;
    input.cxExtent = pReport->gdi.sizeExtent.cx;
    input.tmAscent = pReport->gdi.tm.tmAscent;
    input.tmDescent = pReport->gdi.tm.tmDescent;
    ModelTextCell(input, &pReport->model);
    pReport->boxModel = ModelPixelBox(pReport->model);

    SceneColors colors;
    colors.rgbFace = RgbOfColorRef(GetSysColor(COLOR_3DFACE));
    colors.rgbCell = RgbOfColorRef(TEXT_BKCOLOR);
    colors.rgbInk = RgbOfColorRef(TEXT_COLOR);
    colors.rgbAxis = RgbOfColorRef(RGB(0, 0, 0));
    PixelImage image;
    // The surface is a bottom-up DIB.
    image.pFirstRow = (const uint32_t*)pSurface->pBits + (ptrdiff_t)(pSurface->cy - 1) * pSurface->cx;
    image.cStride = -(ptrdiff_t)pSurface->cx;
    image.cx = pSurface->cx;
    image.cy = pSurface->cy;
    MeasureScene(image, colors, pReport->gdi.fFont ? pReport->model.rgptCell : nullptr, c_rModelMargin,
                 &pReport->pixels);
}

// Thousandths at most, no trailing zeros, and no "-0".
static std::string JsonNumber(double r)
{
    if (!(r > -1e15 && r < 1e15))
        return "null";
    char sz[48];
    snprintf(sz, sizeof(sz), "%.3f", r);
    std::string str = sz;
    while (str.back() == '0')
        str.pop_back();
    if (str.back() == '.')
        str.pop_back();
    if (str == "-0")
        str = "0";
    return str;
}

static std::string JsonPoint(MeasurePoint pt)
{
    return "[" + JsonNumber(pt.x) + "," + JsonNumber(pt.y) + "]";
}

static std::string JsonBox(const PixelBox& box)
{
    if (box.fEmpty)
        return "null";
    return "[" + std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," +
           std::to_string(box.bottom) + "]";
}

static std::string JsonOptional(const std::string& str)
{
    return str.empty() ? "null" : JsonString(str);
}

static std::string JsonFraction(double r)
{
    return r < 0 ? "null" : JsonNumber(r);
}

static std::string JsonIndex(int i)
{
    return i < 0 ? "null" : std::to_string(i);
}

std::string SceneReportToJson(const SceneReport& report, const std::string& strPrefix, const std::string& strSuffix)
{
    const SceneSettings& s = report.settings;
    std::string str = "{";
    if (!strPrefix.empty())
        str += strPrefix + ",";
    str += "\"settings\":{\"escapement\":" + JsonString(s.strEscapement) + ",\"align\":" + JsonOptional(s.strAlign) +
           ",\"scale\":" + JsonOptional(s.strScale) + ",\"origin\":" + JsonOptional(s.strOrigin) +
           ",\"xform_box\":" + (s.fXFormBox ? "true" : "false") + ",\"xform\":[";
    for (int i = 0; i < CXFORMTEXTS; i++)
        str += (i ? "," : "") + JsonString(s.rgstrXForm[i]);
    str += "],\"size\":[" + std::to_string(s.cx) + "," + std::to_string(s.cy) + "]}";

    const GdiAnswers& g = report.gdi;
    str += ",\"gdi\":{\"world_transform\":";
    str += g.fWorldTransformTried ? (g.fWorldTransformSet ? "true" : "false") : "null";
    if (g.fFont) {
        const TEXTMETRICA& tm = g.tm;
        str += ",\"metrics\":{\"height\":" + std::to_string(tm.tmHeight) +
               ",\"ascent\":" + std::to_string(tm.tmAscent) + ",\"descent\":" + std::to_string(tm.tmDescent) +
               ",\"internal_leading\":" + std::to_string(tm.tmInternalLeading) +
               ",\"external_leading\":" + std::to_string(tm.tmExternalLeading) +
               ",\"ave_char_width\":" + std::to_string(tm.tmAveCharWidth) +
               ",\"max_char_width\":" + std::to_string(tm.tmMaxCharWidth) + "}";
        str += ",\"extent\":[" + std::to_string(g.sizeExtent.cx) + "," + std::to_string(g.sizeExtent.cy) + "]";
        str += ",\"face\":" + JsonString(g.strFace);
    } else {
        str += ",\"metrics\":null,\"extent\":null,\"face\":null";
    }
    str += "}";

    str += ",\"model\":{\"crossing\":" + JsonPoint(report.model.ptCrossing);
    if (g.fFont) {
        str += ",\"cell\":[";
        for (int i = 0; i < 4; i++)
            str += (i ? "," : "") + JsonPoint(report.model.rgptCell[i]);
        str += "],\"box\":" + JsonBox(report.boxModel);
    } else {
        str += ",\"cell\":null,\"box\":null";
    }
    str += "}";

    const SceneMeasurement& p = report.pixels;
    str += ",\"pixels\":{\"crossing\":[" + JsonIndex(p.xAxisColumn) + "," + JsonIndex(p.yAxisRow) + "]";
    str += ",\"cell\":{\"box\":" + JsonBox(p.cell) + ",\"count\":" + std::to_string(p.cell.cPixels) + "}";
    str += ",\"ink\":{\"box\":" + JsonBox(p.ink) + ",\"count\":" + std::to_string(p.ink.cPixels) + "}";
    str += ",\"cell_inside\":" + JsonFraction(p.rCellInside) + ",\"ink_inside\":" + JsonFraction(p.rInkInside) + "}";
    if (!strSuffix.empty())
        str += "," + strSuffix;
    return str + "}";
}
