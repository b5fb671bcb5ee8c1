/*
 * Converts NUL-terminated text between UTF-8 and code page 1252, one character at a time, keeping
 * no state between calls. Towards 1252 each code point is decoded and then looked up by value;
 * towards UTF-8 each byte is widened to its code point and encoded. Both directions read the same
 * table for 0x80..0x9F, so those bytes survive a round trip.
 */
#include "cp1252.h"

#include <cstdint>

namespace {

// Code points of bytes 0x80..0x9F; the rest of the page is Latin-1.
const char16_t k_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Gives -1 for a code point the page lacks. The table is searched by value and the index is the
// byte: 0x20AC sits at index 0 and yields 0x80, while code point 0x80 itself is not in the table
// and yields -1.
int ByteOf(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < 32; ++i)
        if (k_high[i] == cp)
            return 0x80 + i;
    return -1;
}

// Decodes one code point at *pp, advancing past it; -1 for a malformed
// sequence (then only its first byte is consumed).
int32_t NextCodePoint(const unsigned char*& p)
{
    unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int extra;
    uint32_t cp, min;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
        min = 0x10000;
    } else
        return -1;
    // q runs ahead while p stays just behind the lead byte, so a failure consumes that byte alone.
    // The terminating NUL is no continuation byte, so a sequence cut short stops there.
    const unsigned char* q = p;
    for (int i = 0; i < extra; ++i, ++q) {
        if ((*q & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (*q & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below its min of 0x80), surrogates and values
    // past Unicode's end.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    p = q;
    return int32_t(cp);
}

// Three bytes are the longest form needed: the caller passes a byte's own value or a table entry,
// none above 0xFFFF. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string LayerUtf8ToCp1252(const char* pszUtf8, char chReplacement)
{
    std::string out;
    if (!pszUtf8)
        return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszUtf8);
    while (*p) {
        int32_t cp = NextCodePoint(p);
        int b = cp < 0 ? -1 : ByteOf(uint32_t(cp));
        if (b >= 0)
            out += char(b);
        else if (chReplacement)
            out += chReplacement;
    }
    return out;
}

std::string LayerCp1252ToUtf8(const char* psz)
{
    std::string out;
    if (!psz)
        return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(psz); *p; ++p)
        AppendUtf8(out, *p >= 0x80 && *p < 0xA0 ? uint32_t(k_high[*p - 0x80]) : uint32_t(*p));
    return out;
}
