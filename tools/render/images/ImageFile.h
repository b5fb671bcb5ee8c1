// The image files of a sweep and of a comparison, in the format this build
// writes (PNG with libpng on Linux, BMP on Windows); either can be read back.
#ifndef QUORVINA5_IMAGEFILE_H
#define QUORVINA5_IMAGEFILE_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// "png" or "bmp", without the dot.
const char* ImageExtension(void);

// Pixels 0x00RRGGBB from pFirstRow (the top row), cStride pixels apart.
bool WriteImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy);

// Top-down 0x00RRGGBB pixels of a PNG (where this build reads them) or a BMP file.
bool ReadImage(const std::string& strPath, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy);

bool WriteBmpImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy);
bool ReadBmpImage(const std::string& strData, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy);
bool WritePngImage(const std::string& strPath, const uint32_t* pFirstRow, ptrdiff_t cStride, int cx, int cy);
bool ReadPngImage(const std::string& strPath, std::vector<uint32_t>* prgPixels, int* pcx, int* pcy);

#endif
