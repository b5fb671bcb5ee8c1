#include "xwd_image.h"

#include <algorithm>
#include <map>

namespace {

uint32_t Be32(const std::string& s, size_t i)
{
    return (uint32_t)(uint8_t)s[i] << 24 | (uint32_t)(uint8_t)s[i + 1] << 16 | (uint32_t)(uint8_t)s[i + 2] << 8 |
           (uint32_t)(uint8_t)s[i + 3];
}

uint32_t Le32(const std::string& s, size_t i)
{
    return (uint32_t)(uint8_t)s[i + 3] << 24 | (uint32_t)(uint8_t)s[i + 2] << 16 | (uint32_t)(uint8_t)s[i + 1] << 8 |
           (uint32_t)(uint8_t)s[i];
}

}  // namespace

PixelImage XwdImage::Rows(int cyRows) const
{
    PixelImage image;
    image.pFirstRow = rgPixels.data();
    image.cStride = cx;
    image.cx = cx;
    image.cy = std::min(cy, cyRows);
    return image;
}

bool ImageFromXwd(const std::string& s, XwdImage* pImg)
{
    // The header's fields are 32-bit big-endian words; the colour map
    // entries after it are 12 bytes each.
    if (s.size() < 100)
        return false;
    uint32_t cbHeader = Be32(s, 0), cx = Be32(s, 16), cy = Be32(s, 20), nByteOrder = Be32(s, 28);
    uint32_t cBits = Be32(s, 44), cbLine = Be32(s, 48), cColors = Be32(s, 76);
    if (cBits != 32 || cx == 0 || cy == 0 || cx > 65536 || cy > 65536 || cbLine < cx * 4)
        return false;
    size_t ibPixels = cbHeader + (size_t)cColors * 12;
    if (s.size() < ibPixels + (size_t)cbLine * cy)
        return false;
    pImg->cx = (int)cx;
    pImg->cy = (int)cy;
    pImg->rgPixels.assign((size_t)cx * cy, 0);
    for (uint32_t y = 0; y < cy; y++)
        for (uint32_t x = 0; x < cx; x++) {
            size_t i = ibPixels + (size_t)y * cbLine + (size_t)x * 4;
            pImg->rgPixels[(size_t)y * cx + x] = (nByteOrder ? Be32(s, i) : Le32(s, i)) & 0xFFFFFF;
        }
    return true;
}

uint32_t CommonestColour(const PixelImage& image)
{
    std::map<uint32_t, long> mapCount;
    for (int y = 0; y < image.cy; y++)
        for (int x = 0; x < image.cx; x++)
            mapCount[image.pFirstRow[(ptrdiff_t)y * image.cStride + x] & 0xFFFFFF]++;
    auto it = std::max_element(mapCount.begin(), mapCount.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
    return it == mapCount.end() ? 0 : it->first;
}
