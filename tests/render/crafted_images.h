// Image files made field by field from the formats, to hand the readers
// what no writer of ours makes: headers that lie about the file.
#ifndef QUORVINA5_CRAFTED_IMAGES_H
#define QUORVINA5_CRAFTED_IMAGES_H

#include <stdint.h>

#include <string>

inline void Put16(std::string* pstr, uint32_t n)
{
    pstr->push_back((char)(n & 0xFF));
    pstr->push_back((char)((n >> 8) & 0xFF));
}

inline void Put32(std::string* pstr, uint32_t n)
{
    Put16(pstr, n & 0xFFFF);
    Put16(pstr, n >> 16);
}

inline void Put32At(std::string* pstr, size_t ib, uint32_t n)
{
    std::string str;
    Put32(&str, n);
    pstr->replace(ib, 4, str);
}

// The fields of BITMAPFILEHEADER and BITMAPINFOHEADER a reader uses.
struct BmpFields {
    uint32_t bfOffBits = 54;
    uint32_t biSize = 40;
    uint32_t biWidth = 2;
    uint32_t biHeight = 2;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;
    uint32_t biClrUsed = 0;
};

// The headers, then strBits from byte 54 on (a colour table is part of it).
inline std::string CraftBmp(const BmpFields& f, const std::string& strBits)
{
    std::string str = "BM";
    Put32(&str, (uint32_t)(54 + strBits.size()));
    Put32(&str, 0);
    Put32(&str, f.bfOffBits);
    Put32(&str, f.biSize);
    Put32(&str, f.biWidth);
    Put32(&str, f.biHeight);
    Put16(&str, 1);
    Put16(&str, f.biBitCount);
    Put32(&str, f.biCompression);
    Put32(&str, (uint32_t)strBits.size());
    Put32(&str, 0);
    Put32(&str, 0);
    Put32(&str, f.biClrUsed);
    Put32(&str, 0);
    return str + strBits;
}

inline uint32_t Crc32(const std::string& str)
{
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char ch : str) {
        crc ^= ch;
        for (int i = 0; i < 8; i++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// One chunk: length, type, data and the CRC of type and data.
inline std::string PngChunk(const char* pszType, const std::string& strData, uint32_t cbClaimed = 0xFFFFFFFF)
{
    std::string str;
    uint32_t cb = cbClaimed != 0xFFFFFFFF ? cbClaimed : (uint32_t)strData.size();
    for (int i = 3; i >= 0; i--)
        str.push_back((char)((cb >> (i * 8)) & 0xFF));
    std::string strTyped = std::string(pszType, 4) + strData;
    uint32_t crc = Crc32(strTyped);
    str += strTyped;
    for (int i = 3; i >= 0; i--)
        str.push_back((char)((crc >> (i * 8)) & 0xFF));
    return str;
}

inline std::string Big32(uint32_t n)
{
    std::string str;
    for (int i = 3; i >= 0; i--)
        str.push_back((char)((n >> (i * 8)) & 0xFF));
    return str;
}

// Signature and IHDR of a cx x cy 8-bit image of colour type nType, then strRest.
inline std::string CraftPng(uint32_t cx, uint32_t cy, int nType, const std::string& strRest)
{
    std::string strHeader =
        Big32(cx) + Big32(cy) + std::string(1, 8) + std::string(1, (char)nType) + std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", strHeader) + strRest;
}

// A zlib stream of one stored block holding strData (at most 65535 bytes).
inline std::string StoredZlib(const std::string& strData)
{
    std::string str("\x78\x01", 2);
    str.push_back(1);
    Put16(&str, (uint32_t)strData.size());
    Put16(&str, (uint32_t)(~strData.size() & 0xFFFF));
    str += strData;
    uint32_t a = 1, b = 0;
    for (unsigned char ch : strData) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    return str + Big32(b << 16 | a);
}

#endif
