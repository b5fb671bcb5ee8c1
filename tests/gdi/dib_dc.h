// A memory DC drawing into a top-down 32-bit DIB section, with the pixels at
// hand for checking what was drawn.
#ifndef QV_TESTS_GDI_DIB_DC_H
#define QV_TESTS_GDI_DIB_DC_H

#include <windows.h>

#include "dib_canvas.h"

#include <string>
#include <vector>

struct DibDc {
    DibCanvas canvas;
    HDC hdc;
    HBITMAP hbm;
    HGDIOBJ hOld;
    DWORD* pBits;
    int cx, cy;

    DibDc(int w, int h, COLORREF crFill = RGB(255, 255, 255))
        : canvas(w, h), hdc(canvas.Dc()), hbm(canvas.Bitmap()), hOld(canvas.OriginalBitmap()), pBits(canvas.Bits()),
          cx(w), cy(h)
    {
        Fill(crFill);
    }

    void Fill(COLORREF cr) { canvas.Fill(cr); }
    static DWORD ToPixel(COLORREF cr) { return DibCanvas::PixelOf(cr); }
    COLORREF At(int x, int y) const { return canvas.At(x, y); }
    // Every pixel not of the background colour.
    std::vector<POINT> Marked(COLORREF crBackground = RGB(255, 255, 255)) const
    {
        std::vector<POINT> v;
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                if (At(x, y) != crBackground)
                    v.push_back(POINT{x, y});
        return v;
    }
    // The picture as rows of '#' (marked) and '.', for readable failures.
    std::string Picture(COLORREF crBackground = RGB(255, 255, 255)) const
    {
        std::string s;
        for (int y = 0; y < cy; y++) {
            for (int x = 0; x < cx; x++)
                s += At(x, y) != crBackground ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

#endif
