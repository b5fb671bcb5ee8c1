// PNG files through libpng. The scene is mostly flat colour, so the fastest
// zlib level with run-length matching keeps the files small and the sweep quick.
#include <stdio.h>
#include <string.h>

#include <png.h>
#include <zlib.h>

#include "ImageFile.h"

// Writes the top 8 bits of nothing: each pixel's low 24 bits go out as RGB, row by row, cStride
// pixels apart. A failed write leaves no file behind.
bool WritePngImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy)
{
    FILE* pFile = fopen(strPath.c_str(), "wb");
    if (pFile == NULL)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png != NULL ? png_create_info_struct(png) : NULL;
    std::vector<png_byte> rgbRow((size_t)cx * 3);
    bool f = false;
    // libpng reports an error by jumping back here with a nonzero value, which skips the block
    // with f still false. The row buffer is built before this point, so the jump passes over no
    // C++ object with a destructor.
    if (info != NULL && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, pFile);
        png_set_IHDR(png, info, (png_uint_32)cx, (png_uint_32)cy, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
        png_write_info(png, info);
        for (int y = 0; y < cy; y++) {
            const uint32_t* pRow = pFirstRow + (ptrdiff_t)y * cStride;
            for (int x = 0; x < cx; x++) {
                // PNG wants red first: 0x123456 becomes the bytes 12, 34, 56.
                rgbRow[(size_t)x * 3] = (png_byte)(pRow[x] >> 16);
                rgbRow[(size_t)x * 3 + 1] = (png_byte)(pRow[x] >> 8);
                rgbRow[(size_t)x * 3 + 2] = (png_byte)pRow[x];
            }
            png_write_row(png, rgbRow.data());
        }
        png_write_end(png, NULL);
        f = true;
    }
    png_destroy_write_struct(&png, info != NULL ? &info : NULL);
    // Closing flushes what stdio still holds, so a full disk may show only here.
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
    // In memory B, G, R, A, which a little-endian machine reads as 0xAARRGGBB.
    image.format = PNG_FORMAT_BGRA;
    // Checked before the buffer is allocated, so a header with huge sides can't ask for the
    // memory.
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
    // Drops alpha, leaving 0x00RRGGBB.
    for (uint32_t& rgb : *prgPixels)
        rgb &= 0xFFFFFF;
    return true;
}
