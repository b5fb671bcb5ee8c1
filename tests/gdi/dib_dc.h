// A memory DC drawing into a top-down 32-bit DIB section, with the pixels at
// hand for checking what was drawn.
#ifndef QV_TESTS_GDI_DIB_DC_H
#define QV_TESTS_GDI_DIB_DC_H

#include <windows.h>

#include <string>
#include <vector>

struct DibDc {
    HDC hdc = nullptr;
    HBITMAP hbm = nullptr;
    HGDIOBJ hOld = nullptr;
    DWORD* pBits = nullptr;
    int cx = 0, cy = 0;

    DibDc(int w, int h, COLORREF crFill = RGB(255, 255, 255)) : cx(w), cy(h)
    {
        BITMAPINFO bmi;
        ZeroMemory(&bmi, sizeof bmi);
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* pv = nullptr;
        hbm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pv, nullptr, 0);
        pBits = static_cast<DWORD*>(pv);
        hdc = CreateCompatibleDC(nullptr);
        hOld = SelectObject(hdc, hbm);
        Fill(crFill);
    }
    ~DibDc()
    {
        SelectObject(hdc, hOld);
        DeleteDC(hdc);
        DeleteObject(hbm);
    }
    DibDc(const DibDc&) = delete;
    DibDc& operator=(const DibDc&) = delete;

    void Fill(COLORREF cr)
    {
        for (int i = 0; i < cx * cy; i++)
            pBits[i] = ToPixel(cr);
    }
    static DWORD ToPixel(COLORREF cr) { return (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr); }
    COLORREF At(int x, int y) const
    {
        DWORD p = pBits[y * cx + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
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
