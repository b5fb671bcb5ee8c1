#include "ImageFile.h"

#include "OutputFile.h"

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
    if (!ReadWholeFile(strPath, &strData))
        return false;
    if (strData.compare(0, 2, "BM") == 0)
        return ReadBmpImage(strData, prgPixels, pcx, pcy);
#ifdef QV_HAVE_PNG
    return ReadPngImage(strPath, prgPixels, pcx, pcy);
#else
    return false;
#endif
}
