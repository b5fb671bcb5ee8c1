/*
 * Creates logical fonts and finds the one a DC draws with. CreateFontA packs its arguments into a
 * LOGFONTA and hands it to CreateFontIndirectA, while FontCreateStock fills one from a table; both
 * routes go through NewFont, which resolves the face before it allocates anything. FontOfDc later
 * fetches the font for drawing and falls back to the system font. Of the objects made here, only a
 * stock font can lack a face.
 */
#include "font_object.h"

#include <string.h>

#include "font_match.h"
#include "stock.h"

namespace {

// Face, height and weight of each stock font; the faces are the Windows names,
// resolved like any other.
struct StockFont {
    int index;
    LONG lHeight;
    LONG lWeight;
    BYTE bPitchAndFamily;
    const char* pszFace;
};
// In a LOGFONT a positive height is a cell height and a negative one a character height, so -11
// asks for characters 11 units high, internal leading not counted.
const StockFont c_rgStockFonts[] = {
    {OEM_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"},
    {ANSI_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"},
    {ANSI_VAR_FONT, 12, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},
    {SYSTEM_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"},
    {DEVICE_DEFAULT_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"},
    {SYSTEM_FIXED_FONT, 16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"},
    {DEFAULT_GUI_FONT, -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"},
};

// Returns NULL, with nothing allocated, when no face resolves. The request is stored unchanged
// next to the face, so GetObjectData reports what the program asked for.
FontObject* NewFont(const LOGFONTA& lf)
{
    std::shared_ptr<FontFace> face = FontFaceResolve(lf.lfFaceName, lf.lfWeight, lf.lfItalic != 0);
    if (!face)
        return nullptr;
    FontObject* f = new FontObject;
    f->lf = lf;
    f->face = std::move(face);
    return f;
}

}  // namespace

int FontObject::GetObjectData(int cb, void* pv) const
{
    if (!pv)
        return sizeof(LOGFONTA);
    // A short buffer gets the leading part, as GDI does for fonts.
    int n = cb < (int)sizeof(LOGFONTA) ? cb : (int)sizeof(LOGFONTA);
    memcpy(pv, &lf, n);
    return n;
}

FontObject* FontOfDc(const DcObject* dc)
{
    FontObject* f = GdiGet<FontObject>(dc->hFont);
    if (f && f->face)
        return f;
    // The DC's handle may yield no font, or a stock font without a face. The system font can be
    // faceless too, hence the second check.
    f = GdiGet<FontObject>(GdiStockObject(SYSTEM_FONT));
    return f && f->face ? f : nullptr;
}

GdiObject* FontCreateStock(int iStockObject)
{
    for (const StockFont& s : c_rgStockFonts) {
        if (s.index != iStockObject)
            continue;
        LOGFONTA lf = {};
        lf.lfHeight = s.lHeight;
        lf.lfWeight = s.lWeight;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfPitchAndFamily = s.bPitchAndFamily;
        // lf starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the last byte remains
        // as terminator.
        strncpy(lf.lfFaceName, s.pszFace, LF_FACESIZE - 1);
        if (FontObject* f = NewFont(lf))
            return f;
        // No font at all on this machine: a faceless object still gives the
        // stock slot its type; text calls on it fail.
        FontObject* empty = new FontObject;
        empty->lf = lf;
        return empty;
    }
    return nullptr;
}

extern "C" {

HFONT WINAPI CreateFontIndirectA(CONST LOGFONTA* lplf)
{
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGFONTA lf = *lplf;
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';  // callers may fill all 32 bytes
    FontObject* f = NewFont(lf);
    if (!f) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HFONT>(GdiAlloc(f));
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName)
{
    LOGFONTA lf = {};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    lf.lfItalic = BYTE(bItalic);
    lf.lfUnderline = BYTE(bUnderline);
    lf.lfStrikeOut = BYTE(bStrikeOut);
    lf.lfCharSet = BYTE(iCharSet);
    lf.lfOutPrecision = BYTE(iOutPrecision);
    lf.lfClipPrecision = BYTE(iClipPrecision);
    lf.lfQuality = BYTE(iQuality);
    lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
    // A NULL name leaves lfFaceName empty, which FontFaceResolve takes as the default sans face.
    if (pszFaceName)
        strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

}  // extern "C"
