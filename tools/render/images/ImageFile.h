// The image files of a sweep and of a comparison, in the format this build
// writes (PNG with libpng on Linux, BMP on Windows); either can be read back.
#ifndef QUORVINA5_IMAGEFILE_H
#define QUORVINA5_IMAGEFILE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// The largest side of an image read or written, as of the renderer's
// surface. A file is read only when it could hold the image its header
// claims, so that what reading takes is bounded by the file's size as well.
#define MAX_IMAGE_SIDE 16384
// The largest image file read: 32-bit rows of the largest sides, and headers.
#define MAX_IMAGE_FILE ((unsigned long long)MAX_IMAGE_SIDE * MAX_IMAGE_SIDE * 4 + 65536)

// "png" or "bmp", without the dot.
const char* ImageExtension(void);

// Pixels 0x00RRGGBB from pFirstRow (the top row), cStride pixels apart,
// written as a file of the renderer's own folder (WriteOwnFile).
bool WriteImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy);
// The file WriteImage writes, made in memory.
bool EncodeImage(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::string* pstrFile);

// Top-down 0x00RRGGBB pixels of a PNG (where this build reads them) or a BMP
// file; false, with the reason in *pstrWhy when asked, for anything else.
// With cyRows, only the top cyRows rows are held (all when the image has
// fewer), and a PNG is decoded no further; *pcy is still the image's height,
// and the file is refused on the same grounds as when read whole.
bool ReadImage(const std::string& strPath, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy,
               std::string* pstrWhy = nullptr, int cyRows = MAX_IMAGE_SIDE);

// One format each, written as WriteImage writes; the Encode forms make the
// whole file in memory.
bool WriteBmpImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy);
bool EncodeBmpImage(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::string* pstrFile);
bool ReadBmpImage(const std::string& strData, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy,
                  std::string* pstrWhy);
bool WritePngImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy);
bool EncodePngImage(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::string* pstrFile);
bool ReadPngImage(const std::string& strData, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy,
                  std::string* pstrWhy, int cyRows = MAX_IMAGE_SIDE);

// The picture as runs of one colour, row by row from the top, with the
// index of each row's first run and, last, the count of runs in
// prgiRowStart; and its colours in the order of their first pixels; false
// past 256 colours. A flat scene has a few runs a row, so each run, not each
// pixel, is looked up.
struct ColourRun {
    uint32_t cPixels;
    uint8_t iColor;
};
bool BuildColourRuns(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::vector<uint32_t>* prgColors,
                     std::vector<ColourRun>* prgRuns, std::vector<size_t>* prgiRowStart);

// The colours of a picture when there are at most 256 of them, and each
// pixel's index into them, rows top down; false when there are more.
bool BuildPalette(const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy, std::vector<uint32_t>* prgColors,
                  std::vector<uint8_t>* prgbIndex);

#endif
