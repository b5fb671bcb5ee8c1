// Font faces: a FreeType face with the Windows metrics of its font file and
// its glyph outlines in font units, shared by every font object that
// resolves to it (see font_match.h).
#ifndef QV_GDI32_FONT_FACE_H
#define QV_GDI32_FONT_FACE_H

#include <windows.h>

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

// One glyph outline in font units, y up. Each op consumes points: Move 1,
// Line 1, Quad 2 (control, end), Cubic 3. Every contour starts with Move and
// is implicitly closed.
struct GlyphOutline {
    enum Op : unsigned char { Move, Line, Quad, Cubic };
    struct Pt {
        float x, y;
    };
    std::vector<Op> ops;
    std::vector<Pt> pts;
    int advance = 0;                             // font units
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // control box; all 0 when empty
};

struct FontFaceData;

// What an outline font's tables say beyond the Windows metrics, for
// GetOutlineTextMetricsA; font units unless named otherwise.
struct FontFaceOutline {
    BYTE panose[10] = {};
    UINT fsSelection = 0, fsType = 0;                          // OS/2
    int caretSlopeRise = 1, caretSlopeRun = 0;                 // hhea
    int italicAngleTenths = 0;                                 // post, tenths of a degree
    int typoAscender = 0, typoDescender = 0, typoLineGap = 0;  // OS/2
    int capHeight = 0, xHeight = 0;                            // OS/2 version 2 on; 0 when absent
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;                // head's box of all glyphs
    int lowestRecPpem = 0;                                     // head, pixels
    int subXSize = 0, subYSize = 0, subXOffset = 0, subYOffset = 0;
    int supXSize = 0, supYSize = 0, supXOffset = 0, supYOffset = 0;
    std::string style;  // "Regular", "Bold"...
};

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Unique for the life of the process (addresses may be reused).
    uint64_t Id() const { return m_id; }

    // The family fontconfig chose ("Liberation Sans" for "Arial").
    const std::string& Family() const { return m_family; }

    int unitsPerEm = 2048;
    int winAscent = 0, winDescent = 0;  // OS/2 (hhea when there is no OS/2)
    int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
    int avgCharWidth = 0;                     // OS/2 xAvgCharWidth
    int maxAdvance = 0;                       // hhea advanceWidthMax
    int underlineTop = 0, underlineSize = 0;  // post; the top, negative below the baseline
    int strikeoutTop = 0, strikeoutSize = 0;  // OS/2; the top, above the baseline
    int weightClass = FW_NORMAL;
    bool fItalic = false;
    bool fFixedPitch = false;
    BYTE bFamily = FF_DONTCARE;  // FF_SWISS, FF_ROMAN, FF_MODERN...
    FontFaceOutline outline;

    // The outline of an ANSI (code page 1252) character; characters the face
    // lacks get its missing-glyph outline. Built once, then cached.
    const GlyphOutline& Glyph(BYTE ch);

    // Opens face `index` of a font file; NULL if FreeType cannot read it.
    static std::shared_ptr<FontFace> Open(const char* pszFile, int index);

private:
    FontFace();
    uint64_t m_id;
    std::string m_family;
    FontFaceData* m_data = nullptr;
    std::unique_ptr<GlyphOutline> m_glyphs[256];
};

#endif
