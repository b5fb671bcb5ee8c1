// GetOutlineTextMetricsA: the font's outline metrics at its realised size,
// in the DC's logical units, with its names after the structure.
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "text_measure.h"

namespace {

// Font units to logical units, through the whole device pixels GDI
// realises the font at: across the baseline (y) or along it (x).
struct Scaler {
    const TextSpace& ts;
    double g, gx;  // pixels per font unit
    explicit Scaler(const TextSpace& t)
        : ts(t), g(t.px.em / t.Face().unitsPerEm), gx(t.px.em * t.px.stretch / t.Face().unitsPerEm)
    {
    }
    static double Px(double v) { return floor(v + 0.5); }
    int Y(double units) const { return int(TextRoundLong(Px(g * units) * ts.logPerT)); }
    int X(double units) const { return int(TextRoundLong(Px(gx * units) * ts.logPerS)); }
    // A stroke's thickness: never thinner than a pixel, as it is drawn.
    int Stroke(double units) const { return int(TextRoundLong(fmax(1, Px(g * units)) * ts.logPerT)); }
};

void Fill(const TextSpace& ts, OUTLINETEXTMETRICA* p)
{
    const FontFace& face = ts.Face();
    const FontFaceOutline& o = face.outline;
    const LOGFONTA& lf = ts.font->lf;
    const Scaler s(ts);
    TextMetricsFill(ts, &p->otmTextMetrics);
    memcpy(&p->otmPanoseNumber, o.panose, sizeof(p->otmPanoseNumber));
    // Italic, underscore, negative, outline, strike-out, bold: the face's
    // own, with what the logical font adds.
    UINT sel = o.fsSelection & 0x2D;
    if (lf.lfItalic)
        sel |= 0x01;
    if (lf.lfUnderline)
        sel |= 0x02;
    if (lf.lfStrikeOut)
        sel |= 0x10;
    p->otmfsSelection = sel;
    p->otmfsType = o.fsType;
    p->otmsCharSlopeRise = o.caretSlopeRise;
    p->otmsCharSlopeRun = o.caretSlopeRun;
    p->otmItalicAngle = o.italicAngleTenths;
    p->otmEMSquare = UINT(face.unitsPerEm);
    p->otmAscent = s.Y(o.typoAscender);
    p->otmDescent = s.Y(o.typoDescender);
    p->otmLineGap = UINT(s.Y(o.typoLineGap));
    FontFace& mface = ts.Face();
    p->otmsCapEmHeight = UINT(s.Y(o.capHeight ? o.capHeight : mface.Glyph('H').yMax));
    p->otmsXHeight = UINT(s.Y(o.xHeight ? o.xHeight : mface.Glyph('x').yMax));
    p->otmrcFontBox = RECT{s.X(o.xMin), s.Y(o.yMax), s.X(o.xMax), s.Y(o.yMin)};
    p->otmMacAscent = s.Y(face.hheaAscender);
    p->otmMacDescent = s.Y(face.hheaDescender);
    p->otmMacLineGap = UINT(s.Y(face.hheaLineGap));
    p->otmusMinimumPPEM = UINT(o.lowestRecPpem);
    p->otmptSubscriptSize = POINT{s.X(o.subXSize), s.Y(o.subYSize)};
    p->otmptSubscriptOffset = POINT{s.X(o.subXOffset), s.Y(o.subYOffset)};
    p->otmptSuperscriptSize = POINT{s.X(o.supXSize), s.Y(o.supYSize)};
    p->otmptSuperscriptOffset = POINT{s.X(o.supXOffset), s.Y(o.supYOffset)};
    // Where TextOutA draws the bars: each position is the bar's top.
    p->otmsStrikeoutSize = UINT(s.Stroke(face.strikeoutSize));
    p->otmsStrikeoutPosition = s.Y(face.strikeoutTop);
    p->otmsUnderscoreSize = s.Stroke(face.underlineSize);
    p->otmsUnderscorePosition = s.Y(face.underlineTop);
}

}  // namespace

extern "C" UINT WINAPI GetOutlineTextMetricsA(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICA potm)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return 0;
    if (potm && cjCopy == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    TextSpace ts;
    if (!TextSpaceRealize(dc, &ts)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The names as GetTextFaceA gives the face: the one asked for stands for
    // the face that replaced it.
    const LOGFONTA& lf = ts.font->lf;
    const std::string family = lf.lfFaceName[0] ? lf.lfFaceName : ts.Face().Family();
    const std::string& style = ts.Face().outline.style;
    const std::string full = style.empty() || style == "Regular" ? family : family + " " + style;
    const std::string* names[4] = {&family, &full, &style, &full};

    size_t cb = sizeof(OUTLINETEXTMETRICA);
    size_t offsets[4];
    for (int i = 0; i < 4; i++) {
        offsets[i] = cb;
        cb += names[i]->size() + 1;
    }
    if (!potm)
        return UINT(cb);
    std::vector<char> buf(cb, 0);
    OUTLINETEXTMETRICA* p = reinterpret_cast<OUTLINETEXTMETRICA*>(buf.data());
    p->otmSize = UINT(cb);
    Fill(ts, p);
    PSTR* pnames[4] = {&p->otmpFamilyName, &p->otmpFaceName, &p->otmpStyleName, &p->otmpFullName};
    for (int i = 0; i < 4; i++) {
        *pnames[i] = reinterpret_cast<PSTR>(offsets[i]);
        memcpy(buf.data() + offsets[i], names[i]->c_str(), names[i]->size() + 1);
    }
    const size_t n = cjCopy < cb ? cjCopy : cb;
    memcpy(potm, buf.data(), n);
    return UINT(n);
}
