/*
 * Holds the tables that tie option names to GDI's numbers, the comparison of two sets of knobs,
 * and the conversions between texts and values. A knob with a table is kept as an index into it,
 * except the ExtTextOut options, which are kept as the bits themselves. The two number readers
 * never fail: a text they cannot use becomes a number all the same.
 */
#include "TextKnobs.h"

#include <limits.h>
#include <stdlib.h>

// The entries' order counts, since knobs store indexes. Center's 6 contains right's 2, so these
// values cannot be told apart by testing single bits.
const KnobName c_rgHAligns[3] = {{"left", 0}, {"center", 6}, {"right", 2}};
const KnobName c_rgMapModes[8] = {{"MM_TEXT", 1},      {"MM_LOMETRIC", 2}, {"MM_HIMETRIC", 3},  {"MM_LOENGLISH", 4},
                                  {"MM_HIENGLISH", 5}, {"MM_TWIPS", 6},    {"MM_ISOTROPIC", 7}, {"MM_ANISOTROPIC", 8}};
const KnobName c_rgGraphicsModes[2] = {{"compatible", 1}, {"advanced", 2}};
const KnobName c_rgEtoFlags[2] = {{"opaque", 2}, {"clipped", 4}};
const KnobName c_rgBkModes[2] = {{"opaque", 2}, {"transparent", 1}};

// A member added to TextKnobs has to be added here too, or sets that differ in it would compare
// equal. An optional that is none differs from one holding the value it would lead to.
bool operator==(const TextKnobs& a, const TextKnobs& b)
{
    return a.strText == b.strText && a.strFace == b.strFace && a.nHeight == b.nHeight && a.nWidth == b.nWidth &&
           a.nWeight == b.nWeight && a.fItalic == b.fItalic && a.fUnderline == b.fUnderline &&
           a.fStrikeOut == b.fStrikeOut && a.nOrientation == b.nOrientation && a.iHAlign == b.iHAlign &&
           a.fUpdateCP == b.fUpdateCP && a.iMapMode == b.iMapMode && a.windowExt == b.windowExt &&
           a.viewportExt == b.viewportExt && a.windowOrg == b.windowOrg && a.viewportOrg == b.viewportOrg &&
           a.iGraphicsMode == b.iGraphicsMode && a.nCharExtra == b.nCharExtra && a.justify == b.justify &&
           a.fExtTextOut == b.fExtTextOut && a.grfEto == b.grfEto && a.etoRect == b.etoRect && a.rgdx == b.rgdx &&
           a.iBkMode == b.iBkMode;
}

int EscapementOfText(const std::string& str)
{
    const char* p = str.c_str();
    while (*p == ' ')
        p++;
    bool fNegative = *p == '-';
    if (fNegative)
        p++;
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long ull = 0, ullMax = fNegative ? (unsigned long long)INT_MAX + 1 : INT_MAX;
    for (; *p >= '0' && *p <= '9'; p++) {
        ull = ull * 10 + (unsigned)(*p - '0');
        // Tested after every digit, so the sum cannot overflow. The limit is 2147483647, or
        // 2147483648 after a minus sign.
        if (ull > ullMax)
            return 0;
    }
    // Anything behind the digits spoils the whole text: "90x" and "90 " both give 0.
    if (*p != '\0')
        return 0;
    return fNegative ? (int)(0 - (long long)ull) : (int)ull;
}

float XFormElementOfText(const std::string& str)
{
    // Unlike the escapement, a number with something behind it still counts: "1.5x" gives 1.5, and
    // a text with no number gives 0.
    return (float)atof(str.substr(0, 63).c_str());
}

std::string EtoFlagsText(unsigned grfEto)
{
    std::string str;
    for (const KnobName& flag : c_rgEtoFlags)
        if (grfEto & (unsigned)flag.nValue)
            str += (str.empty() ? "" : ",") + std::string(flag.pszName);
    return str;
}

bool ParseEtoFlags(const std::string& str, unsigned* pgrfEto)
{
    unsigned grf = 0;
    size_t iStart = 0;
    // A start equal to the length still gets a turn, so "opaque," ends in an empty flag and is
    // refused. "opaque,clipped" gives 2 | 4 = 6, and a repeated flag changes nothing. The caller's
    // value is written only on success.
    while (!str.empty() && iStart <= str.size()) {
        size_t iEnd = str.find(',', iStart);
        std::string strFlag = str.substr(iStart, iEnd == std::string::npos ? std::string::npos : iEnd - iStart);
        bool fKnown = false;
        for (const KnobName& flag : c_rgEtoFlags)
            if (strFlag == flag.pszName) {
                grf |= (unsigned)flag.nValue;
                fKnown = true;
            }
        if (!fKnown)
            return false;
        if (iEnd == std::string::npos)
            break;
        iStart = iEnd + 1;
    }
    *pgrfEto = grf;
    return true;
}
