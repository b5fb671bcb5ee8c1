// The instrument's BMP reader: the bytes as a BMP file's content.
#include "ImageFile.h"

#include <stdint.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pb, size_t cb)
{
    std::vector<uint32_t> rgPixels;
    int cx = 0, cy = 0;
    std::string strWhy;
    if (ReadBmpImage(std::string((const char*)pb, cb), &rgPixels, &cx, &cy, &strWhy) &&
        rgPixels.size() != (size_t)cx * cy)
        __builtin_trap();
    return 0;
}
