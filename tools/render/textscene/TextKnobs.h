// The knobs of the instrument's own text scene beyond the dialog's five
// settings: the text and font, the angles, the alignment, the page mapping
// and graphics mode, the spacing and the call. Plain data and the names of
// their values, with no GDI, so that the report and the options share them.
#ifndef QUORVINA5_TEXTKNOBS_H
#define QUORVINA5_TEXTKNOBS_H

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A value the knob's option names, and the number GDI takes for it.
struct KnobName {
    const char* pszName;
    int nValue;
};

extern const KnobName c_rgHAligns[3];        // left, center, right: TA_LEFT, TA_CENTER, TA_RIGHT
extern const KnobName c_rgMapModes[8];       // MM_TEXT ... MM_ANISOTROPIC
extern const KnobName c_rgGraphicsModes[2];  // compatible, advanced
extern const KnobName c_rgEtoFlags[2];       // opaque, clipped: ETO_OPAQUE, ETO_CLIPPED
extern const KnobName c_rgBkModes[2];        // opaque, transparent

// Each member's default is what the dialog's scene does; a member that is
// none leaves the dialog's own choice in force.
struct TextKnobs {
    std::string strText = "ABCabc,";
    std::string strFace = "Arial";
    int nHeight = -50;
    int nWidth = 0;
    int nWeight = 0;
    bool fItalic = false;
    bool fUnderline = false;
    bool fStrikeOut = false;
    std::optional<int> nOrientation;  // none: the escapement's value, as the dialog sets both
    int iHAlign = 0;                  // index into c_rgHAligns
    bool fUpdateCP = false;
    int iMapMode = 7;                                // index into c_rgMapModes: MM_ANISOTROPIC
    std::optional<std::pair<int, int>> windowExt;    // none: the scale's
    std::optional<std::pair<int, int>> viewportExt;  // none: the scale's
    std::optional<std::pair<int, int>> windowOrg;    // none: the origin's
    std::pair<int, int> viewportOrg{0, 0};
    std::optional<int> iGraphicsMode;  // none: advanced when the transform box is checked, else untouched
    int nCharExtra = 0;
    std::pair<int, int> justify{0, 0};  // extra, count of break characters
    bool fExtTextOut = false;
    unsigned grfEto = 0;  // bits of c_rgEtoFlags' values
    std::optional<std::array<int, 4>> etoRect;
    std::vector<int> rgdx;  // empty: none passed
    int iBkMode = 0;        // index into c_rgBkModes
};

bool operator==(const TextKnobs& a, const TextKnobs& b);

// The escapement box's text as GetDlgItemInt reads it, signed: leading
// spaces skipped, one '-' honoured, then only decimal digits that fit in an
// int; anything else is 0.
int EscapementOfText(const std::string& str);

// A transform field's text as the dialog reads it: its first 63
// characters, through atof, rounded to single precision.
float XFormElementOfText(const std::string& str);

// "opaque,clipped" and back; "" is no flag.
std::string EtoFlagsText(unsigned grfEto);
bool ParseEtoFlags(const std::string& str, unsigned* pgrfEto);

#endif
