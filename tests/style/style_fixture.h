// A 32-bit DIB section to draw into and read back, filled with a sentinel
// colour so that untouched pixels show, and a dialog-sized font.
#ifndef QV_TESTS_STYLE_FIXTURE_H
#define QV_TESTS_STYLE_FIXTURE_H
#include <windows.h>

#include <gtest/gtest.h>

#include "dib_canvas.h"

#include <memory>

class StyleCanvas : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 80;
    static constexpr COLORREF kSentinel = RGB(1, 2, 3);

    void SetUp() override
    {
        m_canvas = std::make_unique<DibCanvas>(kWidth, kHeight);
        ASSERT_TRUE(m_canvas->Ok());
        m_hdc = m_canvas->Dc();
        m_hbm = m_canvas->Bitmap();
        m_bits = m_canvas->Bits();
        // 9-point Tahoma at 96 DPI, the dialog's font.
        m_font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma");
        ASSERT_NE(m_font, nullptr);
        Clear(kSentinel);
    }

    void TearDown() override
    {
        m_canvas.reset();
        if (m_font)
            DeleteObject(m_font);
    }

    void Clear(COLORREF c)
    {
        GdiFlush();
        for (int i = 0; i < kWidth * kHeight; ++i)
            m_bits[i] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }

    COLORREF At(int x, int y)
    {
        GdiFlush();
        DWORD p = m_bits[y * kWidth + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

    // Pixels of rc that are not colour c.
    int CountOther(const RECT& rc, COLORREF c)
    {
        int n = 0;
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x)
                n += At(int(x), int(y)) != c;
        return n;
    }

    int Count(const RECT& rc, COLORREF c)
    {
        return int((rc.right - rc.left) * (rc.bottom - rc.top)) - CountOther(rc, c);
    }

    // The darkest pixel of rc by its green channel (text is grey or black).
    int Darkest(const RECT& rc)
    {
        int best = 256;
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x) {
                int g = GetGValue(At(int(x), int(y)));
                if (g < best)
                    best = g;
            }
        return best;
    }

    // The largest red channel in rc: white text on the blue highlight shows
    // where the highlight alone has none.
    int MaxRed(const RECT& rc)
    {
        int best = -1;
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x) {
                int r = GetRValue(At(int(x), int(y)));
                if (r > best)
                    best = r;
            }
        return best;
    }

    // Columns [first, last] of rc holding any pixel other than background;
    // false when there is none.
    bool InkColumns(const RECT& rc, COLORREF background, int* pFirst, int* pLast)
    {
        *pFirst = -1;
        *pLast = -1;
        for (LONG x = rc.left; x < rc.right; ++x)
            for (LONG y = rc.top; y < rc.bottom; ++y)
                if (At(int(x), int(y)) != background) {
                    if (*pFirst < 0)
                        *pFirst = int(x);
                    *pLast = int(x);
                    break;
                }
        return *pFirst >= 0;
    }

    std::unique_ptr<DibCanvas> m_canvas;
    HDC m_hdc = nullptr;
    HBITMAP m_hbm = nullptr;
    HFONT m_font = nullptr;
    DWORD* m_bits = nullptr;
};

#endif
