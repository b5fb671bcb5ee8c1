// An opaque colour blended through an 8-bit coverage mask onto 32-bit
// pixels: each channel, the unused byte counted as alpha, becomes
// src * m / 255 + dst * (255 - m) / 255, each product rounded and the sum
// saturated, byte for byte what pixman's OVER of a solid source through an
// A8 mask stores (checked over every source, coverage and destination byte).
// One call a glyph costs less than pixman's set-up of a composite.
#ifndef QV_GDI32_MASK_BLEND_H
#define QV_GDI32_MASK_BLEND_H

#include <stddef.h>
#include <stdint.h>

// cy rows of cx pixels from pDst, cbDstRow bytes apart, under as many rows
// of coverage bytes from pMask, cbMaskRow apart; pxSrc is 0xRRGGBB.
void MaskBlendRect(uint8_t* pDst, long cbDstRow, const uint8_t* pMask, long cbMaskRow, size_t cx, int cy,
                   uint32_t pxSrc);

#endif
