/*
 * Picks the image format of the build, writes and reads pictures in it, and reduces a picture to
 * runs of palette indices. The writers encode the whole file in memory and hand it to
 * WriteOwnFile, so a failed encoding leaves the disk alone. ReadImage goes by the first bytes of
 * the data, not by the name's extension, after ReadImageFile has bounded how much is loaded.
 * BuildColourRuns is the base of BuildPalette and of the BMP encoder.
 */
#include "ImageFile.h"

#include "OutputFile.h"

#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <new>

// Depends on the same macro as EncodeImage and WriteImage; the three must change together, or
// names would no longer match their contents.
const char* ImageExtension(void)
{
#ifdef QV_HAVE_PNG
    return "png";
#else
    return "bmp";
#endif
}

bool WriteBmpImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy)
{
    std::string strFile;
    return EncodeBmpImage(pFirstRow, cStride, cx, cy, &strFile) && WriteOwnFile(strPath, strFile);
}

#ifdef QV_HAVE_PNG
bool WritePngImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy)
{
    std::string strFile;
    return EncodePngImage(pFirstRow, cStride, cx, cy, &strFile) && WriteOwnFile(strPath, strFile);
}
#endif

bool EncodeImage(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::string* pstrFile)
{
#ifdef QV_HAVE_PNG
    return EncodePngImage(pFirstRow, cStride, cx, cy, pstrFile);
#else
    return EncodeBmpImage(pFirstRow, cStride, cx, cy, pstrFile);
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

// Returns false at the 257th colour and leaves the three outputs partly filled, so a caller must
// not use them then.
bool BuildColourRuns(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::vector<uint32_t>* prgColors,
                     std::vector<ColourRun>* prgRuns, std::vector<size_t>* prgiRowStart)
{
    std::map<uint32_t, uint8_t> mapIndex;
    prgColors->clear();
    prgRuns->clear();
    // One entry before the first row and one after each row make cy + 1, so row y is always the
    // runs from entry y up to entry y + 1.
    prgiRowStart->assign(1, 0);
    for (int y = 0; y < cy; y++) {
        const uint32_t* pRow = pFirstRow + (ptrdiff_t)y * cStride;
        int x = 0;
        while (x < cx) {
            // The top byte is no part of the colour; unmasked, equal colours could split into
            // several runs and palette entries.
            uint32_t rgb = pRow[x] & 0xFFFFFF;
            int xEnd = x + 1;
            while (xEnd < cx && (pRow[xEnd] & 0xFFFFFF) == rgb)
                xEnd++;
            auto it = mapIndex.find(rgb);
            if (it == mapIndex.end()) {
                // Checked before the insertion, so the new index is at most 255 and fits its byte.
                if (prgColors->size() == 256)
                    return false;
                it = mapIndex.emplace(rgb, (uint8_t)prgColors->size()).first;
                prgColors->push_back(rgb);
            }
            // Runs end with their row. A first row of red, red, blue, red gives (2, 0), (1, 1),
            // (1, 0), and the next row starts at run 3.
            prgRuns->push_back(ColourRun{(uint32_t)(xEnd - x), it->second});
            x = xEnd;
        }
        prgiRowStart->push_back(prgRuns->size());
    }
    return true;
}

bool BuildPalette(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::vector<uint32_t>* prgColors,
                  std::vector<uint8_t>* prgbIndex)
{
    std::vector<ColourRun> rgRuns;
    std::vector<size_t> rgiRowStart;
    if (!BuildColourRuns(pFirstRow, cStride, cx, cy, prgColors, &rgRuns, &rgiRowStart))
        return false;
    // The runs of a row add up to cx pixels, so the fill below ends exactly at the end of this
    // buffer.
    prgbIndex->resize((size_t)cx * cy);
    uint8_t* pbIndex = prgbIndex->data();
    for (const ColourRun& run : rgRuns)
        pbIndex = std::fill_n(pbIndex, run.cPixels, run.iColor);
    return true;
}

// The file's bytes when it is a regular file no larger than an image can be:
// a name in a sweep's lines may be any file, /dev/zero as well.
static bool ReadImageFile(const std::string& strPath, std::string* pstrData, std::string* pstrWhy)
{
    std::error_code ec;
    std::filesystem::path path(HostPath(strPath));
    if (!std::filesystem::is_regular_file(path, ec)) {
        *pstrWhy = ec ? "cannot open it" : "not a regular file";
        return false;
    }
    // The size is tested before anything is loaded, so an oversized file costs no memory.
    uintmax_t cb = std::filesystem::file_size(path, ec);
    if (ec || cb > MAX_IMAGE_FILE) {
        *pstrWhy = ec ? "cannot read it" : "larger than any image read";
        return false;
    }
    FILE* pFile = fopen(HostPath(strPath).c_str(), "rb");
    if (pFile == NULL) {
        *pstrWhy = "cannot open it";
        return false;
    }
    pstrData->clear();
    char rgch[65536];
    size_t cbRead;
    bool fOk = true;
    // The limit is tested before each append, so the string never holds more than MAX_IMAGE_FILE
    // bytes.
    while (fOk && (cbRead = fread(rgch, 1, sizeof(rgch), pFile)) > 0) {
        // It may grow while read.
        if (pstrData->size() + cbRead > MAX_IMAGE_FILE)
            fOk = false;
        else
            pstrData->append(rgch, cbRead);
    }
    fOk = fOk && !ferror(pFile);
    fclose(pFile);
    if (!fOk)
        *pstrWhy = "cannot read it";
    return fOk;
}

bool ReadImage(const std::string& strPath, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy, std::string* pstrWhy,
               int cyRows)
{
    // The reason is gathered in a local string, so the readers can be given a place for it even
    // when the caller passed null.
    std::string strWhy, strData;
    bool fOk = false;
    try {
        if (!ReadImageFile(strPath, &strData, &strWhy))
            fOk = false;
        else if (strData.compare(0, 2, "BM") == 0) {
            // A BMP is read whole: its rows are mostly stored bottom-up, and
            // it takes no inflating.
            fOk = ReadBmpImage(strData, prgPixels, pcx, pcy, &strWhy);
            // Pixels are top-down by now, so cutting the end drops the bottom rows. An image 100
            // wide and 80 high with cyRows 10 keeps 1000 pixels, while *pcy stays 80; a negative
            // cyRows keeps none.
            if (fOk && cyRows < *pcy)
                prgPixels->resize((size_t)*pcx * std::max(cyRows, 0));
        }
#ifdef QV_HAVE_PNG
        else
            fOk = ReadPngImage(strData, prgPixels, pcx, pcy, &strWhy, cyRows);
#else
        else
            strWhy = "not a BMP file";
#endif
    } catch (const std::bad_alloc&) {
        // An image within the bounds may still not fit a 32-bit process.
        strWhy = "not enough memory for it";
        fOk = false;
    }
    if (!fOk) {
        // A failed decoding may have left pixels behind; the caller gets an empty vector instead.
        // *pcx and *pcy are not reset.
        prgPixels->clear();
        if (pstrWhy != nullptr)
            *pstrWhy = strWhy;
    }
    return fOk;
}
