/*
 * Lends a dump's pixels out as a view and finds the view's commonest colour.
 */
#include "xwd_image.h"

#include <algorithm>
#include <map>

PixelImage TopRows(const XwdImage& img, int cyRows)
{
    PixelImage image;
    // Not a copy: img must outlive the view and keep its pixels where they are.
    image.pFirstRow = img.rgPixels.data();
    image.cStride = img.cx;
    image.cx = img.cx;
    image.cy = std::min(img.cy, cyRows);
    return image;
}

uint32_t CommonestColour(const PixelImage& image)
{
    std::map<uint32_t, long> mapCount;
    for (int y = 0; y < image.cy; y++)
        for (int x = 0; x < image.cx; x++)
            mapCount[image.pFirstRow[(ptrdiff_t)y * image.cStride + x] & 0xFFFFFF]++;
    auto it = std::max_element(mapCount.begin(), mapCount.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
    // On a tie the lowest colour value wins; an empty view gives 0.
    return it == mapCount.end() ? 0 : it->first;
}
