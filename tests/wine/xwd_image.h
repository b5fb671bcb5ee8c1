// An X window dump's pixels as quorvina5_measure reads them, so that a
// screenshot of the program under Wine is measured by the same code as the
// renderers' reports.
#ifndef QV_TESTS_WINE_XWD_IMAGE_H
#define QV_TESTS_WINE_XWD_IMAGE_H

#include <stdint.h>

#include "SceneMeasure.h"
#include "xwd_dump.h"

// The top cyRows rows of img (all of them when there are fewer).
PixelImage TopRows(const XwdImage& img, int cyRows);

// The colour most pixels of the view have: the face the erase left.
uint32_t CommonestColour(const PixelImage& image);

#endif
