/*
 * Settles render arguments into a scene and draws that scene with GDI on a surface's bitmap.
 * PaintTextScene sets up the page, draws the axes, sets the transform, font and alignment, then
 * the spacing, and draws the text last; this order decides which settings act on what. When the
 * caller passes an answers structure, the outcome of the set-up and text calls and GDI's own view
 * of its state are recorded in it along the way. A step that fails is recorded and the drawing
 * goes on.
 */
#include "TextScene.h"

#include <string.h>

#include "scene/Options.h"

TextScene TextSceneOfArgs(const RenderArgs& args)
{
    TextScene scene;
    if (args.fEscapement)
        scene.strEscapement = args.strEscapement;
    // A negative index means that the option was not given, so the scene keeps its own.
    if (args.iAlign >= 0)
        scene.iAlign = args.iAlign;
    if (args.iScale >= 0)
        scene.iScale = args.iScale;
    if (args.iOrigin >= 0)
        scene.iOrigin = args.iOrigin;
    // The dialog opens with the box checked and the fields at their
    // defaults; unchecking it puts the defaults back.
    scene.xform.fBox = true;
    for (int i = 0; i < CXFORMTEXTS; i++)
        scene.xform.rgstr[i] = c_rgszXFormDefaults[i];
    if (args.fXForm && args.xform.fBox)
        scene.xform = args.xform;
    // Comes after the checked case, so that fNoXForm wins when both are given.
    if (args.fNoXForm || (args.fXForm && !args.xform.fBox)) {
        scene.xform.fBox = false;
        for (int i = 0; i < CXFORMTEXTS; i++)
            scene.xform.rgstr[i] = c_rgszXFormDefaults[i];
    }
    scene.knobs = args.knobs;
    return scene;
}

namespace {

struct Drawing {
    HDC hDC;
    TextSceneAnswers* pAnswers;

    // The GDI call is made while the argument is worked out, so it happens whether or not anyone
    // records it. Entries stand in the order of the calls.
    void Call(const char* pszName, bool fOk)
    {
        if (pAnswers != nullptr)
            pAnswers->rgCalls.push_back(TextSceneCall{pszName, fOk});
    }
};

// The dialog's page set-up, each step replaced by its knob where one is given.
void SetUpPage(const TextScene& scene, Drawing* pDrawing)
{
    HDC hDC = pDrawing->hDC;
    const TextKnobs& k = scene.knobs;
    // The mode goes first because the extents that follow only take effect in MM_ISOTROPIC and
    // MM_ANISOTROPIC; the fixed modes ignore them.
    pDrawing->Call("SetMapMode", SetMapMode(hDC, c_rgMapModes[k.iMapMode].nValue) != 0);
    bool fScale = scene.iScale >= 0 && scene.iScale < CSCALES;
    // The window's extent is set before the viewport's, as MM_ISOTROPIC needs, since it adjusts
    // the viewport to the window. With neither a knob nor a scale in range the step is skipped,
    // and nothing is recorded for it.
    if (k.windowExt || fScale) {
        int cx = k.windowExt ? k.windowExt->first : c_rgScales[scene.iScale].nWindowExt;
        int cy = k.windowExt ? k.windowExt->second : c_rgScales[scene.iScale].nWindowExt;
        pDrawing->Call("SetWindowExtEx", SetWindowExtEx(hDC, cx, cy, NULL) != FALSE);
    }
    if (k.viewportExt || fScale) {
        int cx = k.viewportExt ? k.viewportExt->first : c_rgScales[scene.iScale].nViewportExt;
        int cy = k.viewportExt ? k.viewportExt->second : c_rgScales[scene.iScale].nViewportExt;
        pDrawing->Call("SetViewportExtEx", SetViewportExtEx(hDC, cx, cy, NULL) != FALSE);
    }
    if (k.windowOrg || (scene.iOrigin >= 0 && scene.iOrigin < CORIGINS)) {
        int x = k.windowOrg ? k.windowOrg->first : c_rgOrigins[scene.iOrigin].nWindowOrg;
        int y = k.windowOrg ? k.windowOrg->second : c_rgOrigins[scene.iOrigin].nWindowOrg;
        pDrawing->Call("SetWindowOrgEx", SetWindowOrgEx(hDC, x, y, NULL) != FALSE);
    }
    pDrawing->Call("SetViewportOrgEx", SetViewportOrgEx(hDC, k.viewportOrg.first, k.viewportOrg.second, NULL) != FALSE);
}

// The world transform as the box has it, in the graphics mode the knob
// asks for (the dialog's: advanced when the box is checked); the font; the
// alignment.
void SetUpText(const TextScene& scene, Drawing* pDrawing, LOGFONTA* plf)
{
    HDC hDC = pDrawing->hDC;
    const TextKnobs& k = scene.knobs;
    // Must precede the transform, which GDI accepts only in the advanced mode. A checked box with
    // the "compatible" knob therefore makes SetWorldTransform fail, and that is recorded as its
    // answer.
    if (k.iGraphicsMode)
        pDrawing->Call("SetGraphicsMode", SetGraphicsMode(hDC, c_rgGraphicsModes[*k.iGraphicsMode].nValue) != 0);
    if (scene.xform.fBox) {
        XFORM xf;
        xf.eM11 = XFormElementOfText(scene.xform.rgstr[0]);
        xf.eM12 = XFormElementOfText(scene.xform.rgstr[1]);
        xf.eM21 = XFormElementOfText(scene.xform.rgstr[2]);
        xf.eM22 = XFormElementOfText(scene.xform.rgstr[3]);
        xf.eDx = XFormElementOfText(scene.xform.rgstr[4]);
        xf.eDy = XFormElementOfText(scene.xform.rgstr[5]);
        if (!k.iGraphicsMode)
            pDrawing->Call("SetGraphicsMode", SetGraphicsMode(hDC, GM_ADVANCED) != 0);
        BOOL fOk = SetWorldTransform(hDC, &xf);
        pDrawing->Call("SetWorldTransform", fOk != FALSE);
        if (pDrawing->pAnswers != nullptr)
            pDrawing->pAnswers->fWorldTransform = fOk != FALSE;
    }

    // The fields not set below, such as character set and quality, stay at zero, GDI's default for
    // them.
    ZeroMemory(plf, sizeof(*plf));
    plf->lfHeight = k.nHeight;
    plf->lfWidth = k.nWidth;
    plf->lfWeight = k.nWeight;
    plf->lfItalic = k.fItalic;
    plf->lfUnderline = k.fUnderline;
    plf->lfStrikeOut = k.fStrikeOut;
    // Cuts a longer name to 31 characters and always ends it.
    lstrcpynA(plf->lfFaceName, k.strFace.c_str(), LF_FACESIZE);
    plf->lfEscapement = EscapementOfText(scene.strEscapement);
    // Both angles are in tenths of a degree, so 450 is 45 degrees.
    plf->lfOrientation = k.nOrientation ? *k.nOrientation : plf->lfEscapement;

    bool fAlign = scene.iAlign >= 0 && scene.iAlign < CALIGNS;
    // With nothing asked for, the call is left out and the context keeps its own alignment.
    // Without a vertical choice, center with update-cp gives 0 | 6 | 1 = 7.
    if (fAlign || k.iHAlign != 0 || k.fUpdateCP) {
        UINT uAlign = (fAlign ? c_rgAligns[scene.iAlign].uAlign : 0) | (UINT)c_rgHAligns[k.iHAlign].nValue |
                      (k.fUpdateCP ? TA_UPDATECP : 0);
        pDrawing->Call("SetTextAlign", SetTextAlign(hDC, uAlign) != GDI_ERROR);
    }
}

// The device context's state and the font's answers, as the text is drawn.
void AskGdi(const TextScene& scene, HDC hDC, const LOGFONTA& lf, TextSceneAnswers* pAnswers)
{
    const std::string& strText = scene.knobs.strText;
    int cch = (int)strText.size();
    pAnswers->lf = lf;
    GetWindowOrgEx(hDC, &pAnswers->ptWindowOrg);
    GetWindowExtEx(hDC, &pAnswers->sizeWindowExt);
    GetViewportOrgEx(hDC, &pAnswers->ptViewportOrg);
    GetViewportExtEx(hDC, &pAnswers->sizeViewportExt);
    pAnswers->nGraphicsMode = GetGraphicsMode(hDC);
    XFORM xf;
    // Outside the advanced mode there is no transform to ask for, and xfWorld stays as it was.
    if (pAnswers->nGraphicsMode == GM_ADVANCED && GetWorldTransform(hDC, &xf))
        pAnswers->xfWorld = xf;
    pAnswers->uAlign = GetTextAlign(hDC);
    pAnswers->fFont = true;
    ZeroMemory(&pAnswers->tm, sizeof(pAnswers->tm));
    GetTextMetricsA(hDC, &pAnswers->tm);
    GetTextExtentPoint32A(hDC, strText.c_str(), cch, &pAnswers->sizeExtent);
    char szFace[LF_FACESIZE + 1];
    szFace[0] = '\0';
    int cchFace = GetTextFaceA(hDC, LF_FACESIZE, szFace);
    // The length is taken from the buffer rather than from the count, so the name stops at its
    // terminator; a count out of range gives an empty name.
    pAnswers->strFace = std::string(szFace, cchFace > 0 && cchFace <= LF_FACESIZE ? strnlen(szFace, LF_FACESIZE) : 0);
    // The first call only asks for the size, and a font without outline metrics gives 0. The
    // buffer is longer than the structure because the font's name strings follow it.
    UINT cbOutline = GetOutlineTextMetricsA(hDC, 0, NULL);
    if (cbOutline >= sizeof(OUTLINETEXTMETRICA)) {
        std::vector<BYTE> rgb(cbOutline, 0);
        OUTLINETEXTMETRICA* potm = (OUTLINETEXTMETRICA*)rgb.data();
        if (GetOutlineTextMetricsA(hDC, cbOutline, potm) != 0) {
            pAnswers->fOutline = true;
            pAnswers->nUnderlinePosition = potm->otmsUnderscorePosition;
            pAnswers->nUnderlineSize = (int)potm->otmsUnderscoreSize;
            pAnswers->nStrikeoutPosition = potm->otmsStrikeoutPosition;
            pAnswers->nStrikeoutSize = (int)potm->otmsStrikeoutSize;
        }
    }
}

// The font's own partial extents, asked before any spacing is set.
void AskCharExtents(const TextScene& scene, HDC hDC, TextSceneAnswers* pAnswers)
{
    const std::string& strText = scene.knobs.strText;
    int cch = (int)strText.size();
    // One element more than needed, so that an empty text still has an array to pass; only the
    // first cch are handed on.
    std::vector<INT> rgnExtents((size_t)cch + 1, 0);
    SIZE size;
    // Without lpnFit the maximum extent is ignored and every character's
    // extent is given; with it only those that fit would be.
    if (GetTextExtentExPointA(hDC, strText.c_str(), cch, 0, NULL, rgnExtents.data(), &size))
        pAnswers->rgnCharExtents = std::vector<int>(rgnExtents.begin(), rgnExtents.begin() + cch);
}

// The text's call: TextOutA, or ExtTextOutA with its options, rectangle and
// advances (one per character, the last given repeated for the rest).
bool DrawSceneText(const TextScene& scene, HDC hDC, int x, int y)
{
    const TextKnobs& k = scene.knobs;
    const std::string& strText = k.strText;
    int cch = (int)strText.size();
    // The plain call takes no options, rectangle or advances, so those knobs have no effect
    // without fExtTextOut.
    if (!k.fExtTextOut)
        return TextOutA(hDC, x, y, strText.c_str(), cch) != FALSE;
    RECT rc;
    if (k.etoRect)
        SetRect(&rc, (*k.etoRect)[0], (*k.etoRect)[1], (*k.etoRect)[2], (*k.etoRect)[3]);
    std::vector<INT> rgdx;
    if (!k.rgdx.empty()) {
        // Advances of 40, 20 and 60 for "ABCabc," become 40, 20, 60, 60, 60, 60, 60.
        for (int i = 0; i < cch; i++)
            rgdx.push_back(k.rgdx[(size_t)i < k.rgdx.size() ? i : k.rgdx.size() - 1]);
        // An empty text still hands over an array.
        rgdx.push_back(k.rgdx.back());
    }
    return ExtTextOutA(hDC, x, y, k.grfEto, k.etoRect ? &rc : NULL, strText.c_str(), (UINT)cch,
                       rgdx.empty() ? NULL : rgdx.data()) != FALSE;
}

}  // namespace

// FALSE means that there was no device context or that the bitmap could not be selected. A drawing
// call that fails is told only through the answers, which are cleared first so that none of an
// earlier scene remain.
BOOL PaintTextScene(const TextScene& scene, const SURFACE* pSurface, TextSceneAnswers* pAnswers)
{
    if (pAnswers != nullptr)
        *pAnswers = TextSceneAnswers();
    HDC hDC = CreateCompatibleDC(NULL);
    if (hDC == NULL)
        return FALSE;
    HGDIOBJ hbmOld = SelectObject(hDC, pSurface->hbm);
    // A bitmap can be selected into one device context at a time, so this fails while another
    // still holds it.
    if (hbmOld == NULL) {
        DeleteDC(hDC);
        return FALSE;
    }
    RECT rcAll = {0, 0, pSurface->cx, pSurface->cy};
    // Filled while a logical unit is still a pixel, so the rectangle covers the whole surface
    // whatever mapping follows.
    FillRect(hDC, &rcAll, GetSysColorBrush(COLOR_3DFACE));

    Drawing drawing = {hDC, pAnswers};
    SetUpPage(scene, &drawing);
    int x = 0, y = 0;
    // Drawn between the page set-up and the world transform, so the axes follow the mapping but
    // not the transform. The last line also leaves the current position at its end, which is where
    // text with update-cp starts instead of at x, y.
    MoveToEx(hDC, x - AXIS_HALF_LENGTH, y, NULL);
    LineTo(hDC, x + AXIS_HALF_LENGTH, y);
    MoveToEx(hDC, x, y - AXIS_HALF_LENGTH, NULL);
    LineTo(hDC, x, y + AXIS_HALF_LENGTH);

    LOGFONTA lf;
    SetUpText(scene, &drawing, &lf);
    HFONT hFont = CreateFontIndirectA(&lf);
    if (hFont != NULL) {
        HGDIOBJ hFontOld = SelectObject(hDC, hFont);
        const TextKnobs& k = scene.knobs;
        drawing.Call("SetBkMode", SetBkMode(hDC, c_rgBkModes[k.iBkMode].nValue) != 0);
        SetBkColor(hDC, TEXT_BKCOLOR);
        SetTextColor(hDC, TEXT_COLOR);
        if (pAnswers != nullptr)
            AskCharExtents(scene, hDC, pAnswers);
        // Zero spacing is not set and so not recorded. 0x80000000 is the value by which this call
        // tells a failure.
        if (k.nCharExtra != 0)
            drawing.Call("SetTextCharacterExtra", SetTextCharacterExtra(hDC, k.nCharExtra) != (int)0x80000000);
        if (k.justify != std::make_pair(0, 0))
            drawing.Call("SetTextJustification", SetTextJustification(hDC, k.justify.first, k.justify.second) != FALSE);
        if (pAnswers != nullptr) {
            // Asked with the spacing in force, so the extent includes it, unlike the extents of
            // AskCharExtents.
            AskGdi(scene, hDC, lf, pAnswers);
            GetCurrentPositionEx(hDC, &pAnswers->ptBefore);
        }
        bool fDrawn = DrawSceneText(scene, hDC, x, y);
        drawing.Call(k.fExtTextOut ? "ExtTextOutA" : "TextOutA", fDrawn);
        if (pAnswers != nullptr)
            GetCurrentPositionEx(hDC, &pAnswers->ptAfter);
        // A font must be out of the context before it can be deleted.
        SelectObject(hDC, hFontOld);
        DeleteObject(hFont);
    } else if (pAnswers != nullptr) {
        // Without a font the axes are still there and the result is still TRUE; the answers keep
        // the font that was asked for and the failed call.
        pAnswers->lf = lf;
        drawing.Call("CreateFontIndirectA", false);
    }
    SetWindowOrgEx(hDC, 0, 0, NULL);
    ModifyWorldTransform(hDC, NULL, MWT_IDENTITY);
    // Frees the bitmap from this context, so that the surface can be selected again elsewhere.
    SelectObject(hDC, hbmOld);
    DeleteDC(hDC);
    // GDI may hold drawing calls back in a batch; this completes them before anyone reads the
    // bitmap's memory directly.
    GdiFlush();
    return TRUE;
}
