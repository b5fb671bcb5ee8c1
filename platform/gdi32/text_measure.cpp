// Text measurement: GetTextMetricsA, GetTextExtentPoint32A,
// GetTextExtentExPointA, GetTextFaceA, in the logical units of the DC.
#include "text_measure.h"

#include <string.h>

#include "text_spacing.h"

namespace {

// The DC's font realised under its mapping; false (with the error set) when
// there is nothing to measure.
bool Realize(const DcObject* dc, TextSpace* ts)
{
    if (TextSpaceRealize(dc, ts))
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

}  // namespace

void TextMetricsFill(const TextSpace& ts, TEXTMETRICA* ptm)
{
    const FontMetricsPx& px = ts.px;
    const FontFace& face = ts.Face();
    const LOGFONTA& lf = ts.font->lf;
    auto ly = [&](int v) { return TextRoundLong(v * ts.logPerT); };
    auto lx = [&](int v) { return TextRoundLong(v * ts.logPerS); };

    TEXTMETRICA tm = {};
    tm.tmAscent = ly(px.ascent);
    tm.tmDescent = ly(px.descent);
    tm.tmHeight = ly(px.height);
    tm.tmInternalLeading = ly(px.intLeading);
    tm.tmExternalLeading = ly(px.extLeading);
    tm.tmAveCharWidth = lx(px.aveWidth);
    tm.tmMaxCharWidth = lx(px.maxWidth);
    tm.tmWeight = lf.lfWeight > 0 ? lf.lfWeight : face.weightClass;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = c_chBreak;
    tm.tmItalic = lf.lfItalic ? 0xFF : 0;
    tm.tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
    // TMPF_FIXED_PITCH set means *variable* pitch, as GDI has always had it.
    tm.tmPitchAndFamily = BYTE(TMPF_TRUETYPE | TMPF_VECTOR | (face.fFixedPitch ? 0 : TMPF_FIXED_PITCH) | face.bFamily);
    tm.tmCharSet = lf.lfCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET;
    *ptm = tm;
}

extern "C" {

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (!lptm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TextSpace ts;
    if (!Realize(dc, &ts))
        return FALSE;
    TextMetricsFill(ts, lptm);
    return TRUE;
}

// The whole run's extent is the last of GetTextExtentExPointA's partial
// ones, with the DC's character extra and justification as TextOutA spaces.
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    return GetTextExtentExPointA(hdc, lpString, c, 0, nullptr, nullptr, psizl);
}

BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit, LPINT lpnDx,
                                  LPSIZE lpSize)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (!lpSize || cchString < 0 || (cchString > 0 && !lpszString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TextSpace ts;
    if (!Realize(dc, &ts))
        return FALSE;
    std::vector<double> adv;
    TextAdvances(dc, ts, lpszString, cchString, nullptr, false, &adv);
    // Each partial extent is the run up to that character measured whole,
    // so the last equals the string's extent.
    double width = 0;
    int cFit = 0;
    bool fFitting = true;
    for (int i = 0; i < cchString; i++) {
        width += adv[size_t(i)];
        const LONG cx = TextRoundLong(width * ts.logPerS);
        fFitting = fFitting && cx <= nMaxExtent;
        if (fFitting)
            cFit = i + 1;
        if (lpnDx)
            lpnDx[i] = cx;
    }
    if (lpnFit)
        *lpnFit = cFit;
    lpSize->cx = TextRoundLong(width * ts.logPerS);
    lpSize->cy = TextRoundLong(ts.px.height * ts.logPerT);
    return TRUE;
}

int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return 0;
    FontObject* font = FontOfDc(dc);
    if (!font) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The name the program asked for stands for the face that replaced it.
    const char* name = font->lf.lfFaceName[0] ? font->lf.lfFaceName : font->face->Family().c_str();
    int len = int(strlen(name));
    if (!lpName)
        return len + 1;
    if (c <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int n = len < c - 1 ? len : c - 1;
    memcpy(lpName, name, n);
    lpName[n] = '\0';
    return n + 1;
}

}  // extern "C"
