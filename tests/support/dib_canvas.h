// What tests and benchmarks draw into and read back: a 32-bit DIB section,
// top-down unless asked, selected into a memory DC of its own.
#ifndef QV_TESTS_SUPPORT_DIB_CANVAS_H
#define QV_TESTS_SUPPORT_DIB_CANVAS_H

#include <windows.h>

// A cx x cy 32-bit BI_RGB DIB section; *ppBits gets its pixels (0x00RRGGBB,
// rows top-down unless fBottomUp). NULL, and *ppBits NULL, on failure.
HBITMAP CreateDib32(int cx, int cy, DWORD** ppBits, bool fBottomUp = false);

class DibCanvas {
public:
    DibCanvas(int cx, int cy, bool fBottomUp = false);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    bool Ok() const { return m_hdc && m_pBits; }
    HDC Dc() const { return m_hdc; }
    HBITMAP Bitmap() const { return m_hbm; }
    // The bitmap the DC had before the canvas's was selected into it.
    HGDIOBJ OriginalBitmap() const { return m_hOld; }
    DWORD* Bits() const { return m_pBits; }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    bool BottomUp() const { return m_fBottomUp; }

    // The pixel at (x, y), y counted from the top whatever the row order, as
    // 0x00RRGGBB. GDI may still hold drawing in its buffers: GdiFlush first.
    DWORD Pixel(int x, int y) const;
    COLORREF At(int x, int y) const { return ColorOf(Pixel(x, y)); }
    // Every pixel, straight into memory.
    void Fill(COLORREF cr);

    static DWORD PixelOf(COLORREF cr) { return (DWORD)GetRValue(cr) << 16 | (DWORD)GetGValue(cr) << 8 | GetBValue(cr); }
    static COLORREF ColorOf(DWORD px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }

private:
    int m_cx, m_cy;
    bool m_fBottomUp;
    HDC m_hdc = NULL;
    HBITMAP m_hbm = NULL;
    HGDIOBJ m_hOld = NULL;
    DWORD* m_pBits = nullptr;
};

#endif
