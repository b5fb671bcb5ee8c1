/*
 * Picks the picture format: PNG when QV_HAVE_PNG is defined, BMP otherwise, with ImageExtension
 * and WriteImage making the same choice. Reading goes by content instead.
 */
#include "ImageFile.h"

#include <stdio.h>

static bool ReadBytes(const std::string& strPath, std::string* pstrData)
{
    pstrData->clear();
    FILE* pFile = fopen(strPath.c_str(), "rb");
    if (pFile == NULL)
        return false;
    char rgch[65536];
    size_t cb;
    while ((cb = fread(rgch, 1, sizeof(rgch), pFile)) > 0)
        pstrData->append(rgch, cb);
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    bool f = !ferror(pFile);
    fclose(pFile);
    return f;
}

const char* ImageExtension(void)
{
#ifdef QV_HAVE_PNG
    return "png";
#else
    return "bmp";
#endif
}

bool WriteImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy)
{
#ifdef QV_HAVE_PNG
    return WritePngImage(strPath, pFirstRow, cStride, cx, cy);
#else
    return WriteBmpImage(strPath, pFirstRow, cStride, cx, cy);
#endif
}

bool ReadImage(const std::string& strPath, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy)
{
    std::string strData;
    if (!ReadBytes(strPath, &strData))
        return false;
    // The first two bytes decide, not the file's extension, so a PNG build reads BMP files too. A
    // file shorter than two bytes just doesn't match.
    if (strData.compare(0, 2, "BM") == 0)
        return ReadBmpImage(strData, prgPixels, pcx, pcy);
#ifdef QV_HAVE_PNG
    return ReadPngImage(strPath, prgPixels, pcx, pcy);
#else
    return false;
#endif
}
