// PNG files through libpng, written for speed: the scene is mostly flat
// colour, so the fastest zlib level with run-length matching keeps the
// files small and the sweep quick.
#include <stdio.h>
#include <string.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <new>

#include "ImageFile.h"

static void AppendBytes(png_structp png, png_bytep pb, png_size_t cb)
{
    ((std::string*)png_get_io_ptr(png))->append((const char*)pb, cb);
}

static void FlushNothing(png_structp) {}

struct PngSource {
    const uint32_t* pFirstRow;
    ptrdiff_t cStride;
    int cx;
    int cy;
    bool fPalette;
    std::vector<uint32_t> rgColors;
    std::vector<png_byte> rgbIndex;
};

static void WriteRows(png_structp png, png_infop info, const PngSource& src)
{
    png_set_IHDR(png, info, (png_uint_32)src.cx, (png_uint_32)src.cy, 8,
                 src.fPalette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> rgPalette;
    for (uint32_t rgb : src.rgColors)
        rgPalette.push_back(png_color{(png_byte)(rgb >> 16), (png_byte)(rgb >> 8), (png_byte)rgb});
    if (src.fPalette)
        png_set_PLTE(png, info, rgPalette.data(), (int)rgPalette.size());
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    std::vector<png_byte> rgbRow((size_t)src.cx * 3);
    for (int y = 0; y < src.cy; y++) {
        if (src.fPalette) {
            png_write_row(png, src.rgbIndex.data() + (size_t)y * src.cx);
            continue;
        }
        const uint32_t* pRow = src.pFirstRow + (ptrdiff_t)y * src.cStride;
        for (int x = 0; x < src.cx; x++) {
            rgbRow[(size_t)x * 3] = (png_byte)(pRow[x] >> 16);
            rgbRow[(size_t)x * 3 + 1] = (png_byte)(pRow[x] >> 8);
            rgbRow[(size_t)x * 3 + 2] = (png_byte)pRow[x];
        }
        png_write_row(png, rgbRow.data());
    }
    png_write_end(png, NULL);
}

// libpng reports its errors by longjmp, so nothing here lives across the
// jump but what the caller owns.
static bool Encode(png_structp png, png_infop info, std::string* pstrFile, const PngSource& src)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_write_fn(png, pstrFile, AppendBytes, FlushNothing);
    WriteRows(png, info, src);
    return true;
}

// The file is made in memory and written whole by the caller, so that a
// failed write is reported once, as every other file's, and libpng says
// nothing of its own.
static void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

static void OnPngWarning(png_structp, png_const_charp) {}

bool EncodePngImage(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::string* pstrFile)
{
    // Most of the scene is a few flat colours: a palette of them keeps the
    // rows a third as long, which zlib's run-length matching then packs fast.
    PngSource src;
    src.pFirstRow = pFirstRow;
    src.cStride = cStride;
    src.cx = cx;
    src.cy = cy;
    src.fPalette = BuildPalette(pFirstRow, cStride, cx, cy, &src.rgColors, &src.rgbIndex);
    pstrFile->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, OnPngError, OnPngWarning);
    png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
    bool f = info != NULL && Encode(png, info, pstrFile, src);
    png_destroy_write_struct(&png, info != NULL ? &info : NULL);
    return f;
}

// zlib's greatest ratio of what it inflates to what it reads.
#define ZLIB_MAX_RATIO 1032
// The most memory one chunk beside the pixels may take, as a text or a
// colour profile, when read.
#define PNG_MAX_CHUNK (1024 * 1024)

static uint32_t Big32(const std::string& str, size_t ib)
{
    return (uint32_t)(unsigned char)str[ib] << 24 | (uint32_t)(unsigned char)str[ib + 1] << 16 |
           (uint32_t)(unsigned char)str[ib + 2] << 8 | (uint32_t)(unsigned char)str[ib + 3];
}

// Each chunk must lie inside the file, and but the image data be no larger
// than PNG_MAX_CHUNK, before libpng sees them: it takes memory for the
// length a chunk claims. Gives the image data's size.
static bool CheckChunks(const std::string& str, uint64_t* pcbImageData, const char** ppszWhy)
{
    *pcbImageData = 0;
    size_t ib = 8;
    while (ib < str.size()) {
        if (str.size() - ib < 12) {
            *ppszWhy = "the file ends inside a chunk";
            return false;
        }
        uint64_t cb = Big32(str, ib);
        if (cb > str.size() - ib - 12) {
            *ppszWhy = "a chunk runs past the end of the file";
            return false;
        }
        std::string strType = str.substr(ib + 4, 4);
        if (strType == "IDAT")
            *pcbImageData += cb;
        else if (cb > PNG_MAX_CHUNK) {
            *ppszWhy = "a chunk beside the image data is larger than 1 MiB";
            return false;
        }
        ib += (size_t)cb + 12;
        if (strType == "IEND")
            break;
    }
    return true;
}

struct PngRead {
    const std::string* pstrData;
    size_t ib;
    uint64_t cbImageData;
    char szError[128];
};

static void ReadFromMemory(png_structp png, png_bytep pb, size_t cb)
{
    PngRead* pRead = (PngRead*)png_get_io_ptr(png);
    if (cb > pRead->pstrData->size() - pRead->ib)
        png_error(png, "the file ends inside a chunk");
    memcpy(pb, pRead->pstrData->data() + pRead->ib, cb);
    pRead->ib += cb;
}

// libpng's own handlers would print on standard error; the message is kept
// for the caller's one line instead.
static void OnPngReadError(png_structp png, png_const_charp psz)
{
    PngRead* pRead = (PngRead*)png_get_error_ptr(png);
    snprintf(pRead->szError, sizeof(pRead->szError), "%s", psz);
    png_longjmp(png, 1);
}

// As Encode: nothing lives across the jump but what the caller owns.
static bool Decode(png_structp png, png_infop info, PngRead* pRead, int cyRows, std::vector<uint32_t>* prgPixels,
                   int* pcx, int* pcy, const char** ppszWhy)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, pRead, ReadFromMemory);
    // The limits apply before anything is allocated for the image.
    png_set_user_limits(png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    png_set_chunk_malloc_max(png, PNG_MAX_CHUNK);
    png_set_chunk_cache_max(png, 256);
    png_read_info(png, info);
    png_uint_32 cx = png_get_image_width(png, info), cy = png_get_image_height(png, info);
    // The rows as stored, before the transforms; image data that could not
    // inflate to them is refused before they are made.
    uint64_t cbRows = (uint64_t)cy * (1 + png_get_rowbytes(png, info));
    if (cbRows > pRead->cbImageData * ZLIB_MAX_RATIO) {
        *ppszWhy = "its file is too short for its size";
        return false;
    }
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    int cPasses = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != (size_t)cx * 4) {
        *ppszWhy = "its pixels are of a kind not read";
        return false;
    }
    // Rows are inflated in order, so those below the last one asked for are
    // never touched; an interlaced image has every row in every pass.
    png_uint_32 cyHeld = cPasses == 1 && (png_uint_32)cyRows < cy ? (png_uint_32)cyRows : cy;
    prgPixels->assign((size_t)cx * cyHeld, 0);
    for (int iPass = 0; iPass < cPasses; iPass++)
        for (png_uint_32 y = 0; y < cyHeld; y++)
            png_read_row(png, (png_bytep)(prgPixels->data() + (size_t)y * cx), NULL);
    if ((png_uint_32)cyRows < cyHeld)
        prgPixels->resize((size_t)cx * cyRows);
    *pcx = (int)cx;
    *pcy = (int)cy;
    return true;
}

bool ReadPngImage(const std::string& strData, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy,
                  std::string* pstrWhy, int cyRows)
{
    if (strData.size() < 8 || png_sig_cmp((png_const_bytep)strData.data(), 0, 8) != 0) {
        *pstrWhy = "not a PNG or BMP file";
        return false;
    }
    PngRead read;
    read.pstrData = &strData;
    read.ib = 0;
    const char* pszWhy = NULL;
    if (!CheckChunks(strData, &read.cbImageData, &pszWhy)) {
        *pstrWhy = pszWhy;
        return false;
    }
    read.szError[0] = '\0';
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnPngReadError, OnPngWarning);
    png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
    int cx = 0, cy = 0;
    bool fOk = false;
    try {
        fOk = info != NULL && Decode(png, info, &read, std::max(cyRows, 0), prgPixels, &cx, &cy, &pszWhy);
    } catch (const std::bad_alloc&) {
        pszWhy = "not enough memory for it";
    }
    png_destroy_read_struct(&png, info != NULL ? &info : NULL, NULL);
    if (!fOk) {
        *pstrWhy = pszWhy != NULL ? pszWhy : read.szError[0] != '\0' ? read.szError : "cannot decode it";
        return false;
    }
    *pcx = cx;
    *pcy = cy;
    for (uint32_t& rgb : *prgPixels)
        rgb &= 0xFFFFFF;
    return true;
}
