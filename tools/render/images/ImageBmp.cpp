// BMP files of a sweep: 8 bits per pixel, run-length encoded, when the
// picture has at most 256 colours (most of the scene is flat), else 24 bits.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <vector>

#include "ImageFile.h"

// Low byte first whatever the host's byte order, as BMP stores its numbers: 0x1234 becomes 34 12.
static void Put16(std::string* pstr, unsigned n)
{
    pstr->push_back((char)(n & 0xFF));
    pstr->push_back((char)((n >> 8) & 0xFF));
}

static void Put32(std::string* pstr, uint32_t n)
{
    Put16(pstr, n & 0xFFFF);
    Put16(pstr, n >> 16);
}

// The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
// others. The caller must know that ib + 3 is inside the string.
static uint32_t Get32(const std::string& str, size_t ib)
{
    return (uint32_t)(unsigned char)str[ib] | (uint32_t)(unsigned char)str[ib + 1] << 8 |
           (uint32_t)(unsigned char)str[ib + 2] << 16 | (uint32_t)(unsigned char)str[ib + 3] << 24;
}

static unsigned Get16(const std::string& str, size_t ib)
{
    return (unsigned)(unsigned char)str[ib] | (unsigned)(unsigned char)str[ib + 1] << 8;
}

static void PutHeaders(std::string* pstr, int cx, int cy, int cBits, uint32_t uCompression, uint32_t cColors,
                       uint32_t cbImage)
{
    // File header, info header, then four bytes a colour: 256 colours put the pixels at 14 + 40 +
    // 1024 = 1078, and no colours at 54.
    uint32_t cbOffset = 14 + 40 + cColors * 4;
    pstr->append("BM");
    Put32(pstr, cbOffset + cbImage);
    Put32(pstr, 0);
    Put32(pstr, cbOffset);
    Put32(pstr, 40);
    Put32(pstr, (uint32_t)cx);
    Put32(pstr, (uint32_t)cy);  // bottom-up
    Put16(pstr, 1);
    Put16(pstr, (unsigned)cBits);
    Put32(pstr, uCompression);
    Put32(pstr, cbImage);
    Put32(pstr, 0);
    Put32(pstr, 0);
    Put32(pstr, cColors);
    Put32(pstr, 0);
}

// RLE8 rows: runs of one index as (count, index), at most 255 pixels a code;
// the end of each row as (0, 0).
static void EncodeRle8Row(const ColourRun* pRun, const ColourRun* pRunEnd, std::string* pstr)
{
    for (; pRun < pRunEnd; pRun++) {
        for (uint32_t c = pRun->cPixels; c > 0;) {
            // A count is one byte, so a run of 600 pixels becomes codes of 255, 255 and 90.
            uint32_t cCode = c < 255 ? c : 255;
            pstr->push_back((char)cCode);
            pstr->push_back((char)pRun->iColor);
            c -= cCode;
        }
    }
    pstr->push_back(0);
    pstr->push_back(0);
}

// Tries the palette form first and falls back to 24 bits when BuildColourRuns gives up past 256
// colours. The sides are not checked here, and the result is true in either form.
bool EncodeBmpImage(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::string* pstrFile)
{
    std::vector<uint32_t> rgColors;
    std::vector<ColourRun> rgRuns;
    std::vector<size_t> rgiRowStart;
    bool fPalette = BuildColourRuns(pFirstRow, cStride, cx, cy, &rgColors, &rgRuns, &rgiRowStart);
    std::string& strFile = *pstrFile;
    strFile.clear();
    if (fPalette) {
        std::string strBits;
        // Two bytes a run, two for each row's end and two for the end of the image. Runs over 255
        // pixels need more, and the string then grows.
        strBits.reserve(rgRuns.size() * 2 + (size_t)cy * 2 + 2);
        // Rows are stored from the bottom up. Index y + 1 is valid for the last row too, since
        // rgiRowStart has cy + 1 entries.
        for (int y = cy - 1; y >= 0; y--)
            EncodeRle8Row(rgRuns.data() + rgiRowStart[y], rgRuns.data() + rgiRowStart[y + 1], &strBits);
        // The code (0, 1) ends the image. It must be in strBits before PutHeaders takes the size.
        strBits.push_back(0);
        strBits.push_back(1);
        PutHeaders(&strFile, cx, cy, 8, 1 /* BI_RLE8 */, (uint32_t)rgColors.size(), (uint32_t)strBits.size());
        for (uint32_t rgb : rgColors)
            Put32(&strFile, rgb);
        strFile += strBits;
    } else {
        // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, so cbRow is 16 and
        // one zero byte is appended below.
        size_t cbRow = ((size_t)cx * 3 + 3) / 4 * 4;
        PutHeaders(&strFile, cx, cy, 24, 0, 0, (uint32_t)(cbRow * cy));
        for (int y = cy - 1; y >= 0; y--) {
            const uint32_t* pRow = pFirstRow + (ptrdiff_t)y * cStride;
            for (int x = 0; x < cx; x++) {
                // Blue, green, red, the order of the file.
                strFile.push_back((char)(pRow[x] & 0xFF));
                strFile.push_back((char)((pRow[x] >> 8) & 0xFF));
                strFile.push_back((char)((pRow[x] >> 16) & 0xFF));
            }
            strFile.append(cbRow - (size_t)cx * 3, '\0');
        }
    }
    return true;
}

// Codes past the image's right or top edge are dropped; the walk stops at
// the top, so no count grows with the file.
static bool DecodeRle8(const std::string& str, size_t ib, int cx, int cy, const std::vector<uint32_t>& rgColors,
                       std::vector<uint32_t>* prgPixels)
{
    // Starts at the bottom row of a top-down array, so y falls as the codes go on.
    int x = 0, y = cy - 1;
    // An index beyond the colour table gives black instead of reading past its end.
    auto Put = [&](uint8_t i) {
        if (x < cx) {
            (*prgPixels)[(size_t)y * cx + x] = i < rgColors.size() ? rgColors[i] : 0;
            x++;
        }
    };
    // Codes that run out between two codes are accepted like an explicit end; pixels not reached
    // keep the zero the caller filled in.
    while (ib + 1 < str.size() && y >= 0) {
        uint8_t c = (uint8_t)str[ib], b = (uint8_t)str[ib + 1];
        ib += 2;
        if (c > 0) {
            for (int i = 0; i < c; i++)
                Put(b);
        } else if (b == 0) {
            x = 0;
            y--;
        } else if (b == 1) {
            return true;
        } else if (b == 2) {
            // A move: two more bytes say how far right and how far up. The pixels skipped stay as
            // they were, and x is held at cx so that Put goes on dropping what lies beyond the
            // edge.
            if (ib + 1 >= str.size())
                return false;
            x = std::min(cx, x + (uint8_t)str[ib]);
            y -= (uint8_t)str[ib + 1];
            ib += 2;
        } else {
            // Here b is a count of 3 or more indices that follow as they are.
            if (b > str.size() - ib)
                return false;
            for (int i = 0; i < b; i++)
                Put((uint8_t)str[ib + i]);
            // Such a block is padded to an even length: 3 indices take 4 bytes. The smaller value
            // lets the padding be absent at the very end of the file.
            ib += std::min<size_t>((b + 1) & ~1u, str.size() - ib);
        }
    }
    return true;
}

static bool Refuse(std::string* pstrWhy, const char* pszWhy)
{
    *pstrWhy = pszWhy;
    return false;
}

// Checks the headers, then decodes either RLE8 or plain rows into top-down pixels. *pcx and *pcy
// are set only on success, but *prgPixels may already be changed when the run-length codes fail.
bool ReadBmpImage(const std::string& str, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy, std::string* pstrWhy)
{
    // Every field is checked against the file's size in 64-bit arithmetic
    // before use: a 32-bit sum of them may wrap.
    uint64_t cbFile = str.size();
    if (cbFile < 54 || str.compare(0, 2, "BM") != 0)
        return Refuse(pstrWhy, "not a BMP file");
    // The 54 bytes checked above cover these fixed offsets; the last field read ends at byte 50.
    uint64_t cbOffset = Get32(str, 10), cbInfo = Get32(str, 14);
    int64_t cx = (int32_t)Get32(str, 18), cyRaw = (int32_t)Get32(str, 22);
    unsigned cBits = Get16(str, 28);
    uint32_t uCompression = Get32(str, 30);
    uint64_t cColors = Get32(str, 46);
    // With cbOffset no larger than cbFile, the subtractions cbFile - cbOffset further down cannot
    // wrap.
    if (cbInfo < 40 || 14 + cbInfo > cbOffset || cbOffset > cbFile)
        return Refuse(pstrWhy, "its headers do not fit in the file");
    bool fTopDown = cyRaw < 0;
    // A negative height marks rows stored from the top. In 64 bits even the lowest 32-bit value
    // can be negated.
    int64_t cy = fTopDown ? -cyRaw : cyRaw;
    if (cx < 1 || cy < 1 || cx > MAX_IMAGE_SIDE || cy > MAX_IMAGE_SIDE)
        return Refuse(pstrWhy, "its size is not 1 to 16384 pixels a side");
    uint64_t cPixels = (uint64_t)cx * (uint64_t)cy;
    if (cBits == 8 && uCompression == 1 /* BI_RLE8 */) {
        if (fTopDown)
            return Refuse(pstrWhy, "a run-length encoded BMP is bottom-up");
        // Zero stands for the full table of an 8-bit image.
        if (cColors == 0)
            cColors = 256;
        if (cColors > 256 || 14 + cbInfo + cColors * 4 > cbOffset)
            return Refuse(pstrWhy, "its colour table does not fit before its pixels");
        // Runs give at most 255 pixels for two bytes; a file that could not
        // fill the image it claims is no image of ours.
        if (cPixels * 2 > (cbFile - cbOffset) * 255)
            return Refuse(pstrWhy, "its file is too short for its size");
        std::vector<uint32_t> rgColors;
        // An entry is blue, green, red and a spare byte, so read low byte first it is already
        // 0x00RRGGBB once the top byte is masked off.
        for (uint64_t i = 0; i < cColors; i++)
            rgColors.push_back(Get32(str, (size_t)(14 + cbInfo + i * 4)) & 0xFFFFFF);
        // Cleared first because moves and early row ends leave pixels that no code sets.
        prgPixels->assign((size_t)cPixels, 0);
        if (!DecodeRle8(str, (size_t)cbOffset, (int)cx, (int)cy, rgColors, prgPixels))
            return Refuse(pstrWhy, "its run-length codes end inside a code");
        *pcx = (int)cx;
        *pcy = (int)cy;
        return true;
    }
    if ((cBits != 24 && cBits != 32) || uCompression != 0 /* BI_RGB */)
        return Refuse(pstrWhy, "not a 24-bit, 32-bit or run-length encoded 8-bit BMP");
    // Bits rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which gives 4 units
    // or 16 bytes.
    uint64_t cbPixel = cBits / 8, cbRow = ((uint64_t)cx * cBits + 31) / 32 * 4;
    if (cbRow * (uint64_t)cy > cbFile - cbOffset)
        return Refuse(pstrWhy, "its file is too short for its size");
    // Allocated only after the file has proved long enough to hold every row.
    prgPixels->assign((size_t)cPixels, 0);
    for (int64_t y = 0; y < cy; y++) {
        // In a bottom-up file the top row is the last one stored, so y = 0 reads row cy - 1.
        size_t ibRow = (size_t)(cbOffset + cbRow * (uint64_t)(fTopDown ? y : cy - 1 - y));
        uint32_t* pOut = prgPixels->data() + (size_t)(y * cx);
        for (int64_t x = 0; x < cx; x++) {
            const unsigned char* pb = (const unsigned char*)str.data() + ibRow + (size_t)x * cbPixel;
            pOut[x] = (uint32_t)pb[2] << 16 | (uint32_t)pb[1] << 8 | pb[0];
        }
    }
    *pcx = (int)cx;
    *pcy = (int)cy;
    return true;
}
