#include "xwd_dump.h"

#include <limits.h>

#include <utility>

#include "process_run.h"

namespace {

// The fixed part of the header: 25 big-endian 32-bit words, the window's
// name after them and the colour map after that, 12 bytes an entry.
const size_t c_cbFixedHeader = 100;
const size_t c_cbColour = 12;

uint32_t Be32(const std::string& s, size_t i)
{
    return (uint32_t)(uint8_t)s[i] << 24 | (uint32_t)(uint8_t)s[i + 1] << 16 | (uint32_t)(uint8_t)s[i + 2] << 8 |
           (uint32_t)(uint8_t)s[i + 3];
}

}  // namespace

bool ImageFromXwd(const std::string& s, XwdImage* pImg)
{
    if (s.size() < c_cbFixedHeader)
        return false;
    uint32_t cbHeader = Be32(s, 0), nFormat = Be32(s, 8), nDepth = Be32(s, 12), cx = Be32(s, 16), cy = Be32(s, 20),
             nByteOrder = Be32(s, 28), cBits = Be32(s, 44), cbLine = Be32(s, 48), nClass = Be32(s, 52),
             rgbRed = Be32(s, 56), rgbGreen = Be32(s, 60), rgbBlue = Be32(s, 64), cColours = Be32(s, 76);
    // Xvfb's visuals of depth 24 are DirectColor, with a default colour map
    // that maps each field to itself, so its pixels read as TrueColor's.
    const uint32_t c_zPixmap = 2, c_trueColor = 4, c_directColor = 5;
    if (nFormat != c_zPixmap || nDepth != 24 || (nClass != c_trueColor && nClass != c_directColor) ||
        rgbRed != 0xFF0000 || rgbGreen != 0x00FF00 || rgbBlue != 0x0000FF)
        return false;
    if ((cBits != 32 && cBits != 24) || nByteOrder > 1)
        return false;
    if (cx == 0 || cy == 0 || cx > INT_MAX || cy > INT_MAX || cbHeader < c_cbFixedHeader)
        return false;
    // In 64 bits, so that no field of 32 can wrap a sum past the dump's end.
    uint64_t cbPixel = cBits / 8;
    if ((uint64_t)cbLine < cx * cbPixel)
        return false;
    uint64_t ibPixels = (uint64_t)cbHeader + (uint64_t)cColours * c_cbColour;
    if (ibPixels > s.size() || (uint64_t)cbLine * cy > s.size() - ibPixels)
        return false;

    XwdImage img;
    img.cx = (int)cx;
    img.cy = (int)cy;
    img.rgPixels.resize((size_t)cx * cy);
    for (uint32_t y = 0; y < cy; y++)
        for (uint32_t x = 0; x < cx; x++) {
            size_t i = (size_t)(ibPixels + (uint64_t)y * cbLine + x * cbPixel);
            uint32_t v = 0;
            for (size_t k = 0; k < cbPixel; k++)
                v |= (uint32_t)(uint8_t)s[i + k] << (8 * (nByteOrder ? cbPixel - 1 - k : k));
            img.rgPixels[(size_t)y * cx + x] = v & 0xFFFFFF;
        }
    *pImg = std::move(img);
    return true;
}

bool DumpWindow(const std::string& strXid, XwdImage* pImg, int msTimeout)
{
    ProcessOptions options;
    options.msTimeout = msTimeout;
    return ImageFromXwd(RunProcess({"xwd", "-silent", "-id", strXid}, options).strOut, pImg);
}
