// The fixed colour tables of the palette formats: black/white for 1 bit, the
// 16 VGA colours for 4 bits and GDI's 256-colour mix for 8 bits.
#ifndef QV_GDI32_PALETTE_H
#define QV_GDI32_PALETTE_H

#include <windows.h>

// The table for cBitsPixel (1, 4 or 8): 2, 16 or 256 entries.
const RGBQUAD* PaletteTable(int cBitsPixel);
// The index of the entry nearest cr (exact matches first).
int PaletteNearest(int cBitsPixel, COLORREF cr);

#endif
