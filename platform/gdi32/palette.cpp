/*
 * Supplies the fixed colour tables for 1, 4 and 8 bit pixels and finds the index that best stands
 * for a colour. Both functions draw on one set of tables, built on first use and constant
 * afterwards, so the pointers handed out stay valid.
 */
#include "palette.h"

namespace {

struct Tables {
    RGBQUAD mono[2];
    RGBQUAD vga[16];
    RGBQUAD mix[256];
};

const Tables& tables()
{
    static const Tables t = [] {
        Tables t{};
        // RGBQUAD stores blue first, so the arguments are swapped into place here.
        auto q = [](int r, int g, int b) { return RGBQUAD{BYTE(b), BYTE(g), BYTE(r), 0}; };
        t.mono[0] = q(0, 0, 0);
        t.mono[1] = q(255, 255, 255);
        static const BYTE vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                        {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (int i = 0; i < 16; i++)
            t.vga[i] = q(vga[i][0], vga[i][1], vga[i][2]);
        // The 20 system colours at both ends, an RGB 3-3-2 spread between.
        static const BYTE sys[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                        {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                        {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                        {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (int i = 0; i < 256; i++) {
            if (i < 10)
                t.mix[i] = q(sys[i][0], sys[i][1], sys[i][2]);
            else if (i >= 246)
                t.mix[i] = q(sys[i - 236][0], sys[i - 236][1], sys[i - 236][2]);
            else
                t.mix[i] = q((i & 7) << 5, ((i >> 3) & 7) << 5, ((i >> 6) & 3) << 6);
        }
        return t;
    }();
    return t;
}

}  // namespace

const RGBQUAD* PaletteTable(int cBitsPixel)
{
    const Tables& t = tables();
    return cBitsPixel == 1 ? t.mono : cBitsPixel == 4 ? t.vga : t.mix;
}

// cBitsPixel must be 1, 4 or 8, so that n matches the length of the table searched.
int PaletteNearest(int cBitsPixel, COLORREF cr)
{
    const RGBQUAD* tab = PaletteTable(cBitsPixel);
    int n = 1 << cBitsPixel;
    int r = GetRValue(cr), g = GetGValue(cr), b = GetBValue(cr);
    // Monochrome goes by average brightness, not distance: pure red averages 85 and becomes black.
    if (cBitsPixel == 1)
        return (r + g + b) / 3 >= 128 ? 1 : 0;
    int best = 0;
    // Larger than the greatest possible distance, 3 * 255 * 255 = 195075, so the first entry
    // always replaces it.
    long bestD = 1L << 30;
    for (int i = 0; i < n; i++) {
        long dr = tab[i].rgbRed - r, dg = tab[i].rgbGreen - g, db = tab[i].rgbBlue - b;
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie: (128, 128, 0) is at both 3 and
        // 36, and 3 is returned.
        if (d < bestD) {
            bestD = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}
