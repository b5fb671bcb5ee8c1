// An X window dump (xwd) as the pixels quorvina5_measure reads, so that a
// screenshot of the program under Wine is measured by the same code as the
// renderers' reports.
#ifndef QV_TESTS_WINE_XWD_IMAGE_H
#define QV_TESTS_WINE_XWD_IMAGE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "SceneMeasure.h"

struct XwdImage {
    int cx = 0;
    int cy = 0;
    std::vector<uint32_t> rgPixels;  // 0x00RRGGBB, top row first

    // The top cyRows rows (all of them when there are fewer).
    PixelImage Rows(int cyRows) const;
};

// A dump of a 24-bit TrueColor visual at 32 bits a pixel, either byte order;
// false for anything else or a dump cut short.
bool ImageFromXwd(const std::string& strDump, XwdImage* pImg);

// The colour most pixels of the view have: the face the erase left.
uint32_t CommonestColour(const PixelImage& image);

#endif
