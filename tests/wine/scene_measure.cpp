/*
 * Turns a BMP file or an X window dump into one in-memory form, RGB pixels with the top row first,
 * and measures the drawn scene in it. Both readers check the sizes in the header against the data
 * before they touch the image, so a false return leaves it as it was. Measuring finds the axes
 * first, because ink is counted only off their lines. Boxes are half-open: right and bottom lie
 * one past the last pixel.
 */
#include "scene_measure.h"

#include <stdint.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>

namespace {

// Starts at the last of cb bytes, the most significant: 36 00 00 00 gives 54. The caller must have
// checked that they lie within s.
uint32_t Le(const std::string& s, size_t i, int cb)
{
    uint32_t v = 0;
    for (int k = cb - 1; k >= 0; k--)
        v = v << 8 | (uint8_t)s[i + k];
    return v;
}

uint32_t Be32(const std::string& s, size_t i)
{
    return (uint32_t)(uint8_t)s[i] << 24 | (uint32_t)(uint8_t)s[i + 1] << 16 | (uint32_t)(uint8_t)s[i + 2] << 8 |
           (uint32_t)(uint8_t)s[i + 3];
}

bool OnAxis(const Axes& axes, int x, int y)
{
    return x == axes.xVertical || y == axes.yHorizontal;
}

}  // namespace

bool ReadBmpFile(const std::string& strPath, Image* pImg, std::string* pstrError)
{
    std::ifstream is(strPath, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    // The file header's 14 bytes and the info header's 40, which hold the fields read below.
    if (s.size() < 54 || s[0] != 'B' || s[1] != 'M') {
        *pstrError = strPath + ": not a BMP file (" + std::to_string(s.size()) + " bytes)";
        return false;
    }
    uint32_t ibBits = Le(s, 10, 4);
    int32_t cx = (int32_t)Le(s, 18, 4), cy = (int32_t)Le(s, 22, 4);
    uint32_t cBits = Le(s, 28, 2), nCompression = Le(s, 30, 4);
    // A negative height marks rows stored from the top; otherwise the bottom row comes first.
    bool fTopDown = cy < 0;
    if (fTopDown)
        cy = -cy;
    if ((cBits != 24 && cBits != 32) || nCompression != 0 || cx <= 0 || cy <= 0 || cx > 65536 || cy > 65536) {
        *pstrError = strPath + ": not an uncompressed 24- or 32-bit BMP";
        return false;
    }
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12
    // bytes.
    size_t cbRow = ((size_t)cx * cBits + 31) / 32 * 4;
    if (s.size() < ibBits + cbRow * cy) {
        *pstrError = strPath + ": the pixels are cut short";
        return false;
    }
    pImg->cx = cx;
    pImg->cy = cy;
    pImg->rgPixels.assign((size_t)cx * cy, 0);
    for (int y = 0; y < cy; y++) {
        size_t ibRow = ibBits + cbRow * (size_t)(fTopDown ? y : cy - 1 - y);
        for (int x = 0; x < cx; x++) {
            size_t i = ibRow + (size_t)x * (cBits / 8);
            pImg->rgPixels[(size_t)y * cx + x] = RGB((uint8_t)s[i + 2], (uint8_t)s[i + 1], (uint8_t)s[i]);
        }
    }
    return true;
}

bool ImageFromXwd(const std::string& s, Image* pImg)
{
    if (s.size() < 100)
        return false;
    uint32_t cbHeader = Be32(s, 0), cx = Be32(s, 16), cy = Be32(s, 20), nByteOrder = Be32(s, 28);
    uint32_t cBits = Be32(s, 44), cbLine = Be32(s, 48), cColors = Be32(s, 76);
    // The colour table, 12 bytes an entry, stands between header and pixels.
    size_t ibPixels = cbHeader + (size_t)cColors * 12;
    if (cBits != 32 || cx == 0 || cy == 0 || s.size() < ibPixels + (size_t)cbLine * cy)
        return false;
    pImg->cx = (int)cx;
    pImg->cy = (int)cy;
    pImg->rgPixels.assign((size_t)cx * cy, 0);
    for (uint32_t y = 0; y < cy; y++)
        for (uint32_t x = 0; x < cx; x++) {
            size_t i = ibPixels + (size_t)y * cbLine + (size_t)x * 4;
            // The header is big-endian, but the pixels follow the byte order it names.
            uint32_t v = nByteOrder ? Be32(s, i) : Le(s, i, 4);
            pImg->rgPixels[(size_t)y * cx + x] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        }
    return true;
}

std::ostream& operator<<(std::ostream& os, const SceneGeometry& g)
{
    return os << "axes crossing (" << g.axes.xVertical << "," << g.axes.yHorizontal << "), cell " << g.cell << ", ink "
              << g.ink;
}

int CountInkOffAxes(const Image& img, const Axes& axes, const Box& box)
{
    // An empty box asks for the whole image; the loops clip any other box to it.
    Box within = box.Empty() ? Box{0, 0, img.cx, img.cy} : box;
    int c = 0;
    for (int y = std::max(0, within.top); y < std::min(img.cy, within.bottom); y++)
        for (int x = std::max(0, within.left); x < std::min(img.cx, within.right); x++)
            c += !OnAxis(axes, x, y) && IsInk(img.At(x, y));
    return c;
}

SceneGeometry MeasureScene(const Image& img)
{
    SceneGeometry g;
    g.axes = FindAxes(img);
    g.cell = YellowBox(img);
    // The whole image, not the cell grown by a margin: a peer may draw the
    // ink without the cell, or the cell elsewhere.
    for (int y = 0; y < img.cy; y++)
        for (int x = 0; x < img.cx; x++)
            if (!OnAxis(g.axes, x, y) && IsInk(img.At(x, y))) {
                // An empty box means no ink yet. Ink at (7,4), then (3,5), gives {7,4,8,5}, then
                // {3,4,8,6}.
                if (g.ink.Empty()) {
                    g.ink = Box{x, y, x + 1, y + 1};
                    continue;
                }
                g.ink.left = std::min(g.ink.left, x);
                g.ink.top = std::min(g.ink.top, y);
                g.ink.right = std::max(g.ink.right, x + 1);
                g.ink.bottom = std::max(g.ink.bottom, y + 1);
            }
    return g;
}
