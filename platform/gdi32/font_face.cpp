/*
 * Opens a scalable font through FreeType, derives Windows-style metrics once at opening, and hands
 * out glyph outlines in font units on demand. Open reads the tables in a fixed order, because
 * later readers use values stored by earlier ones: the em size first, then line metrics, widths,
 * decorations and the family. Where a table is missing, values come from FreeType's own face
 * fields or from fractions of the em. Glyph maps a character to Unicode, decomposes its outline
 * through callbacks and caches the result, with a per-face mutex guarding both face and cache.
 */
#include "font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <math.h>
#include <string.h>

#include <atomic>
#include <mutex>

// Keeps the FreeType types out of the header, which only forward-declares this struct. FontFace
// owns it and releases the face with it.
struct FontFaceData {
    FT_Face ft = nullptr;
    std::mutex mu;  // FreeType faces are not thread-safe
};

namespace {

// A failed initialisation is remembered as null and not retried, so Open then returns null for the
// rest of the process.
FT_Library Library()
{
    // Kept for the life of the process, so faces may be released at any time.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

// Code page 1252 in 0x80..0x9F; the rest of the code page equals Latin-1.
const unsigned short c_rgCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                           0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Only 0x80 to 0x9F need the table: 0x85 reads entry 5, while 0xE9 is returned unchanged.
unsigned long AnsiToUnicode(BYTE ch)
{
    return (ch >= 0x80 && ch < 0xA0) ? c_rgCp1252High[ch - 0x80] : ch;
}

// Fixed pitch outranks everything else. PANOSE decides next where it is specific, and the class in
// the high byte of sFamilyClass settles the rest.
BYTE FamilyOf(const TT_OS2* os2, bool fFixed)
{
    if (fFixed)
        return FF_MODERN;
    if (!os2)
        return FF_DONTCARE;
    switch (os2->panose[0]) {
    case 2:  // Latin text: the serif style tells sans from serif
        if (os2->panose[1] >= 11 && os2->panose[1] <= 13)
            return FF_SWISS;
        // Values 0 and 1 match neither test and fall through to the family class.
        if (os2->panose[1] >= 2)
            return FF_ROMAN;
        break;
    case 3:
        return FF_SCRIPT;
    case 4:
        return FF_DECORATIVE;
    default:
        break;
    }
    switch (os2->sFamilyClass >> 8) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        return FF_ROMAN;
    case 8:
        return FF_SWISS;
    case 9:
        return FF_DECORATIVE;
    case 10:
        return FF_SCRIPT;
    default:
        return FF_DONTCARE;
    }
}

// Receives FreeType's decomposition callbacks and appends each to the outline reached through the
// user pointer. An op and its points are pushed together, so pts holds exactly what ops consume;
// returning 0 lets the decomposition go on.
struct OutlineBuilder {
    GlyphOutline* g;
    void AddPoint(const FT_Vector* v) { g->pts.push_back({float(v->x), float(v->y)}); }
    static OutlineBuilder* Self(void* u) { return static_cast<OutlineBuilder*>(u); }
    static int OnMoveTo(const FT_Vector* to, void* u)
    {
        Self(u)->g->ops.push_back(GlyphOutline::Move);
        Self(u)->AddPoint(to);
        return 0;
    }
    static int OnLineTo(const FT_Vector* to, void* u)
    {
        Self(u)->g->ops.push_back(GlyphOutline::Line);
        Self(u)->AddPoint(to);
        return 0;
    }
    static int OnConicTo(const FT_Vector* c, const FT_Vector* to, void* u)
    {
        Self(u)->g->ops.push_back(GlyphOutline::Quad);
        Self(u)->AddPoint(c);
        Self(u)->AddPoint(to);
        return 0;
    }
    static int OnCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u)
    {
        Self(u)->g->ops.push_back(GlyphOutline::Cubic);
        Self(u)->AddPoint(c1);
        Self(u)->AddPoint(c2);
        Self(u)->AddPoint(to);
        return 0;
    }
};

// On a load failure g keeps its defaults, with zero advance. A glyph without points, such as a
// space, gets its advance but stays empty.
void LoadOutline(FT_Face ft, FT_UInt gi, GlyphOutline* g)
{
    // Unscaled, unhinted loading keeps coordinates in font units, so one cached outline serves any
    // text size.
    const FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;
    if (FT_Load_Glyph(ft, gi, flags) != 0)
        return;
    FT_GlyphSlot slot = ft->glyph;
    g->advance = int(slot->metrics.horiAdvance);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0)
        return;
    FT_Outline_Funcs funcs = {};
    funcs.move_to = OutlineBuilder::OnMoveTo;
    funcs.line_to = OutlineBuilder::OnLineTo;
    funcs.conic_to = OutlineBuilder::OnConicTo;
    funcs.cubic_to = OutlineBuilder::OnCubicTo;
    OutlineBuilder b{g};
    // Drops a partly built outline, leaving an empty glyph that keeps its advance.
    if (FT_Outline_Decompose(&slot->outline, &funcs, &b) != 0) {
        g->ops.clear();
        g->pts.clear();
        return;
    }
    FT_BBox box;
    // The box includes control points, so it can be larger than the curves themselves.
    FT_Outline_Get_CBox(&slot->outline, &box);
    g->xMin = int(box.xMin);
    g->yMin = int(box.yMin);
    g->xMax = int(box.xMax);
    g->yMax = int(box.yMax);
}

}  // namespace

FontFace::FontFace()
{
    // Atomic, so faces created on several threads still get distinct numbers.
    static std::atomic<uint64_t> s_next{1};
    m_id = s_next++;
}

FontFace::~FontFace()
{
    if (m_data) {
        if (m_data->ft)
            FT_Done_Face(m_data->ft);
        delete m_data;
    }
}

namespace {

// Ascent, descent and line gap, from the hhea and OS/2 tables where the
// font has them.
void ReadLineMetrics(FT_Face ft, const TT_OS2* os2, FontFace* face)
{
    const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    if (hhea) {
        face->hheaAscender = hhea->Ascender;
        face->hheaDescender = hhea->Descender;
        face->hheaLineGap = hhea->Line_Gap;
        face->maxAdvance = hhea->advance_Width_Max;
    } else {
        face->hheaAscender = ft->ascender;
        face->hheaDescender = ft->descender;
        // Height spans ascent, descent and gap: 2355 - (1854 - -434) leaves a gap of 67.
        face->hheaLineGap = ft->height - (ft->ascender - ft->descender);
        face->maxAdvance = ft->max_advance_width;
    }
    // A version of 0xFFFF counts as having no OS/2 table.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        face->winAscent = os2->usWinAscent;
        face->winDescent = os2->usWinDescent;
    } else {
        face->winAscent = face->hheaAscender;
        // The hhea descender is negative below the baseline while winDescent is positive, so -434
        // becomes 434.
        face->winDescent = -face->hheaDescender;
    }
    // Last resort when neither source gives a usable height: 1000 units per em split into 800 and
    // 200.
    if (face->winAscent + face->winDescent <= 0) {
        face->winAscent = face->unitsPerEm * 4 / 5;
        face->winDescent = face->unitsPerEm / 5;
    }
}

// Pitch, average and widest advance, and weight class.
void ReadWidthAndWeight(FT_Face ft, const TT_OS2* os2, FontFace* face)
{
    // Must run after ReadLineMetrics, whose maxAdvance the fallback average below halves.
    face->fFixedPitch = FT_IS_FIXED_WIDTH(ft);
    if (os2 && os2->version != 0xFFFF) {
        face->avgCharWidth = os2->xAvgCharWidth;
        face->weightClass = os2->usWeightClass ? os2->usWeightClass : FW_NORMAL;
    } else {
        face->avgCharWidth = face->maxAdvance / 2;
        face->weightClass = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    }
}

// Where the underline and strike-out go, and how thick they are.
void ReadDecorations(FT_Face ft, const TT_OS2* os2, FontFace* face)
{
    const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    const int upem = face->unitsPerEm;
    face->underlineTop = post ? post->underlinePosition : ft->underline_position;
    face->underlineSize = post ? post->underlineThickness : ft->underline_thickness;
    // At 2048 units per em the thickness falls back to 102. It is settled before the strike-out,
    // whose fallback reuses it at a top of 512 + 51 = 563.
    if (face->underlineSize <= 0)
        face->underlineSize = upem / 20;
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        face->strikeoutTop = os2->yStrikeoutPosition;
        face->strikeoutSize = os2->yStrikeoutSize;
    } else {
        face->strikeoutTop = upem / 4 + upem / 40;
        face->strikeoutSize = face->underlineSize;
    }
}

// The rest of the tables' metrics, for the outline text metrics.
void ReadOutline(FT_Face ft, const TT_OS2* os2, FontFaceOutline* o)
{
    o->style = ft->style_name ? ft->style_name : "";
    o->xMin = int(ft->bbox.xMin), o->yMin = int(ft->bbox.yMin);
    o->xMax = int(ft->bbox.xMax), o->yMax = int(ft->bbox.yMax);
    if (const TT_Header* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HEAD)))
        o->lowestRecPpem = head->Lowest_Rec_PPEM;
    if (const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA))) {
        o->caretSlopeRise = hhea->caret_Slope_Rise;
        o->caretSlopeRun = hhea->caret_Slope_Run;
    }
    // An angle of -12 degrees is stored as -786432 and becomes floor(-120 + 0.5) = -120.
    if (const TT_Postscript* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST)))
        o->italicAngleTenths = int(floor(post->italicAngle / 65536.0 * 10 + 0.5));  // 16.16 degrees
    if (!os2 || os2->version == 0xFFFF) {
        o->typoAscender = ft->ascender;
        o->typoDescender = ft->descender;
        return;
    }
    memcpy(o->panose, os2->panose, sizeof(o->panose));
    o->fsSelection = os2->fsSelection;
    o->fsType = os2->fsType;
    o->typoAscender = os2->sTypoAscender;
    o->typoDescender = os2->sTypoDescender;
    o->typoLineGap = os2->sTypoLineGap;
    if (os2->version >= 2)
        o->capHeight = os2->sCapHeight, o->xHeight = os2->sxHeight;
    o->subXSize = os2->ySubscriptXSize, o->subYSize = os2->ySubscriptYSize;
    o->subXOffset = os2->ySubscriptXOffset, o->subYOffset = os2->ySubscriptYOffset;
    o->supXSize = os2->ySuperscriptXSize, o->supYSize = os2->ySuperscriptYSize;
    o->supXOffset = os2->ySuperscriptXOffset, o->supYOffset = os2->ySuperscriptYOffset;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const char* pszFile, int index)
{
    FT_Library lib = Library();
    if (!lib || !pszFile)
        return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, pszFile, index, &ft) != 0)
        return nullptr;
    // Bitmap-only faces have no outlines to give. No FontFace owns ft yet, so it is released by
    // hand.
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
        FT_Done_Face(ft);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used. Once ft is stored in m_data, the
    // destructor releases it.
    std::shared_ptr<FontFace> face(new FontFace);
    face->m_data = new FontFaceData;
    face->m_data->ft = ft;
    face->m_family = ft->family_name ? ft->family_name : "";
    face->unitsPerEm = ft->units_per_EM;

    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    ReadLineMetrics(ft, os2, face.get());
    ReadWidthAndWeight(ft, os2, face.get());
    ReadDecorations(ft, os2, face.get());
    ReadOutline(ft, os2, &face->outline);
    face->fItalic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    face->bFamily = FamilyOf(os2, face->fFixedPitch);
    return face;
}

// The lock covers the load too, since FreeType reuses the face's glyph slot. The returned
// reference outlives the lock: an entry, once filled, is not replaced and lives as long as the
// FontFace.
const GlyphOutline& FontFace::Glyph(BYTE ch)
{
    std::lock_guard<std::mutex> lock(m_data->mu);
    std::unique_ptr<GlyphOutline>& slot = m_glyphs[ch];
    if (!slot) {
        auto g = std::make_unique<GlyphOutline>();
        FT_UInt gi = FT_Get_Char_Index(m_data->ft, AnsiToUnicode(ch));
        // A failed load leaves an empty outline, which is cached as well and not tried again.
        LoadOutline(m_data->ft, gi, g.get());
        slot = std::move(g);
    }
    return *slot;
}
