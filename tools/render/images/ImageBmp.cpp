// BMP files of a sweep: 8 bits per pixel, run-length encoded, when the
// picture has at most 256 colours (most of the scene is flat), else 24 bits.
#include <stdio.h>
#include <string.h>

#include <map>

#include "ImageFile.h"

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

static bool WriteAllTo(const std::string& strPath, const std::string& strData)
{
    FILE* pFile = fopen(strPath.c_str(), "wb");
    if (pFile == NULL)
        return false;
    bool f = fwrite(strData.data(), 1, strData.size(), pFile) == strData.size();
    if (fclose(pFile) != 0)
        f = false;
    if (!f)
        remove(strPath.c_str());
    return f;
}

// RLE8 rows: runs of one index as (count, index); the end of each row as (0, 0).
static void EncodeRle8Row(const uint8_t* pb, int cx, std::string* pstr)
{
    int x = 0;
    while (x < cx) {
        int cRun = 1;
        while (x + cRun < cx && cRun < 255 && pb[x + cRun] == pb[x])
            cRun++;
        pstr->push_back((char)cRun);
        pstr->push_back((char)pb[x]);
        x += cRun;
    }
    pstr->push_back(0);
    pstr->push_back(0);
}

bool WriteBmpImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy)
{
    std::map<uint32_t, uint8_t> mapIndex;
    std::vector<uint32_t> rgColors;
    std::vector<uint8_t> rgbIndex((size_t)cx * cy);
    bool fPalette = true;
    for (int y = 0; y < cy && fPalette; y++) {
        const uint32_t* pRow = pFirstRow + (ptrdiff_t)y * cStride;
        uint32_t rgbLast = 0xFFFFFFFF;
        uint8_t iLast = 0;
        for (int x = 0; x < cx; x++) {
            uint32_t rgb = pRow[x] & 0xFFFFFF;
            if (rgb != rgbLast) {
                auto it = mapIndex.find(rgb);
                if (it == mapIndex.end()) {
                    if (rgColors.size() == 256) {
                        fPalette = false;
                        break;
                    }
                    it = mapIndex.emplace(rgb, (uint8_t)rgColors.size()).first;
                    rgColors.push_back(rgb);
                }
                rgbLast = rgb;
                iLast = it->second;
            }
            rgbIndex[(size_t)y * cx + x] = iLast;
        }
    }
    std::string strFile;
    if (fPalette) {
        std::string strBits;
        for (int y = cy - 1; y >= 0; y--)
            EncodeRle8Row(&rgbIndex[(size_t)y * cx], cx, &strBits);
        strBits.push_back(0);
        strBits.push_back(1);
        PutHeaders(&strFile, cx, cy, 8, 1 /* BI_RLE8 */, (uint32_t)rgColors.size(), (uint32_t)strBits.size());
        for (uint32_t rgb : rgColors)
            Put32(&strFile, rgb);
        strFile += strBits;
    } else {
        size_t cbRow = ((size_t)cx * 3 + 3) / 4 * 4;
        PutHeaders(&strFile, cx, cy, 24, 0, 0, (uint32_t)(cbRow * cy));
        for (int y = cy - 1; y >= 0; y--) {
            const uint32_t* pRow = pFirstRow + (ptrdiff_t)y * cStride;
            for (int x = 0; x < cx; x++) {
                strFile.push_back((char)(pRow[x] & 0xFF));
                strFile.push_back((char)((pRow[x] >> 8) & 0xFF));
                strFile.push_back((char)((pRow[x] >> 16) & 0xFF));
            }
            strFile.append(cbRow - (size_t)cx * 3, '\0');
        }
    }
    return WriteAllTo(strPath, strFile);
}

static bool DecodeRle8(const std::string& str, size_t ib, int cx, int cy, const std::vector<uint32_t>& rgColors,
                       std::vector<uint32_t>* prgPixels)
{
    int x = 0, y = cy - 1;
    auto Put = [&](uint8_t i) {
        if (x < cx && y >= 0)
            (*prgPixels)[(size_t)y * cx + x] = i < rgColors.size() ? rgColors[i] : 0;
        x++;
    };
    while (ib + 1 < str.size()) {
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
            if (ib + 1 >= str.size())
                return false;
            x += (uint8_t)str[ib];
            y -= (uint8_t)str[ib + 1];
            ib += 2;
        } else {
            if (ib + b > str.size())
                return false;
            for (int i = 0; i < b; i++)
                Put((uint8_t)str[ib + i]);
            ib += (b + 1) & ~1u;
        }
    }
    return true;
}

bool ReadBmpImage(const std::string& str, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy)
{
    if (str.size() < 54 || str.compare(0, 2, "BM") != 0)
        return false;
    uint32_t cbOffset = Get32(str, 10), cbInfo = Get32(str, 14);
    int cx = (int)Get32(str, 18), cyRaw = (int)Get32(str, 22);
    unsigned cBits = Get16(str, 28);
    uint32_t uCompression = Get32(str, 30), cColors = Get32(str, 46);
    bool fTopDown = cyRaw < 0;
    int cy = fTopDown ? -cyRaw : cyRaw;
    if (cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384 || cbOffset > str.size())
        return false;
    prgPixels->assign((size_t)cx * cy, 0);
    *pcx = cx;
    *pcy = cy;
    if (cBits == 8 && uCompression == 1) {
        if (cColors == 0)
            cColors = 256;
        std::vector<uint32_t> rgColors;
        for (uint32_t i = 0; i < cColors && 14 + cbInfo + i * 4 + 4 <= str.size(); i++)
            rgColors.push_back(Get32(str, 14 + cbInfo + i * 4) & 0xFFFFFF);
        return !fTopDown && DecodeRle8(str, cbOffset, cx, cy, rgColors, prgPixels);
    }
    if ((cBits != 24 && cBits != 32) || uCompression != 0)
        return false;
    size_t cbPixel = cBits / 8, cbRow = ((size_t)cx * cBits + 31) / 32 * 4;
    if (cbOffset + cbRow * cy > str.size())
        return false;
    for (int y = 0; y < cy; y++) {
        size_t ibRow = cbOffset + cbRow * (fTopDown ? y : cy - 1 - y);
        for (int x = 0; x < cx; x++) {
            const unsigned char* pb = (const unsigned char*)str.data() + ibRow + x * cbPixel;
            (*prgPixels)[(size_t)y * cx + x] = (uint32_t)pb[2] << 16 | (uint32_t)pb[1] << 8 | pb[0];
        }
    }
    return true;
}
