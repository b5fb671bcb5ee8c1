// PNG files through libpng, written for speed: the scene is mostly flat
// colour, so the fastest zlib level with run-length matching keeps the
// files small and the sweep quick.
#include <stdio.h>
#include <string.h>

#include <png.h>
#include <zlib.h>

#include <map>

#include "ImageFile.h"

// The picture's colours when there are at most 256 of them, and each
// pixel's index; false when there are more.
static bool BuildPalette(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::vector<uint32_t>* prgColors,
                         std::vector<png_byte>* prgbIndex)
{
    std::map<uint32_t, png_byte> mapIndex;
    prgColors->clear();
    prgbIndex->resize((size_t)cx * cy);
    for (int y = 0; y < cy; y++) {
        const uint32_t* pRow = pFirstRow + (ptrdiff_t)y * cStride;
        png_byte* pbIndex = prgbIndex->data() + (size_t)y * cx;
        uint32_t rgbLast = 0xFFFFFFFF;
        png_byte iLast = 0;
        for (int x = 0; x < cx; x++) {
            uint32_t rgb = pRow[x] & 0xFFFFFF;
            if (rgb != rgbLast) {
                auto it = mapIndex.find(rgb);
                if (it == mapIndex.end()) {
                    if (prgColors->size() == 256)
                        return false;
                    it = mapIndex.emplace(rgb, (png_byte)prgColors->size()).first;
                    prgColors->push_back(rgb);
                }
                rgbLast = rgb;
                iLast = it->second;
            }
            pbIndex[x] = iLast;
        }
    }
    return true;
}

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
static bool Encode(png_structp png, png_infop info, FILE* pFile, const PngSource& src)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, pFile);
    WriteRows(png, info, src);
    return true;
}

bool WritePngImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy)
{
    // Most of the scene is a few flat colours: a palette of them keeps the
    // rows a third as long, which zlib's run-length matching then packs fast.
    PngSource src;
    src.pFirstRow = pFirstRow;
    src.cStride = cStride;
    src.cx = cx;
    src.cy = cy;
    src.fPalette = BuildPalette(pFirstRow, cStride, cx, cy, &src.rgColors, &src.rgbIndex);
    FILE* pFile = fopen(strPath.c_str(), "wb");
    if (pFile == NULL)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
    bool f = info != NULL && Encode(png, info, pFile, src);
    png_destroy_write_struct(&png, info != NULL ? &info : NULL);
    if (fclose(pFile) != 0)
        f = false;
    if (!f)
        remove(strPath.c_str());
    return f;
}

bool ReadPngImage(const std::string& strPath, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, strPath.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        return false;
    }
    prgPixels->assign((size_t)image.width * image.height, 0);
    if (!png_image_finish_read(&image, NULL, prgPixels->data(), 0, NULL)) {
        png_image_free(&image);
        return false;
    }
    *pcx = (int)image.width;
    *pcy = (int)image.height;
    for (uint32_t& rgb : *prgPixels)
        rgb &= 0xFFFFFF;
    return true;
}
