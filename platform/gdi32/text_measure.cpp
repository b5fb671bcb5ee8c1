// Text measurement: GetTextMetricsA, GetTextExtentPoint32A, GetTextFaceA, in
// the logical units of the DC.
#include <string.h>

#include "text_space.h"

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
    if (!TextSpaceRealize(dc, &ts)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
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
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 0xFF : 0;
    tm.tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
    // TMPF_FIXED_PITCH set means *variable* pitch, as GDI has always had it.
    tm.tmPitchAndFamily = BYTE(TMPF_TRUETYPE | TMPF_VECTOR | (face.fFixedPitch ? 0 : TMPF_FIXED_PITCH) | face.bFamily);
    tm.tmCharSet = lf.lfCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET;
    *lptm = tm;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (!psizl || c < 0 || (c > 0 && !lpString)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    TextSpace ts;
    if (!TextSpaceRealize(dc, &ts)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    double width = 0;
    for (int i = 0; i < c; i++)
        width += FontAdvancePx(ts.Face(), ts.px, BYTE(lpString[i]));
    psizl->cx = TextRoundLong(width * ts.logPerS);
    psizl->cy = TextRoundLong(ts.px.height * ts.logPerT);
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
