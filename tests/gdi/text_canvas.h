// A white canvas (top-down unless asked), with the pixel queries
// the font and text tests make: where the yellow background cells and the
// dark glyph ink ended up.
#ifndef QV_TESTS_TEXT_CANVAS_H
#define QV_TESTS_TEXT_CANVAS_H

#include <windows.h>

#include "dib_canvas.h"

#include <string.h>

struct TextCanvas {
    static constexpr COLORREF c_crYellow = RGB(255, 255, 0);

    TextCanvas(int width = 640, int height = 480, bool fBottomUp = false)
        : canvas(width, height, fBottomUp), cx(width), cy(height), fBottomUp(fBottomUp), hdc(canvas.Dc()),
          hbm(canvas.Bitmap()), bits(canvas.Bits())
    {
        Clear();
    }

    void Clear()
    {
        PatBlt(hdc, 0, 0, cx, cy, WHITENESS);
        GdiFlush();
    }

    // The pixel at (x, y), y counted from the top whatever the row order.
    DWORD At(int x, int y) const { return canvas.Pixel(x, y); }
    BYTE R(int x, int y) const { return BYTE(At(x, y) >> 16); }
    BYTE G(int x, int y) const { return BYTE(At(x, y) >> 8); }
    BYTE B(int x, int y) const { return BYTE(At(x, y)); }

    bool IsYellow(int x, int y) const { return R(x, y) > 200 && G(x, y) > 200 && B(x, y) < 60; }
    // Dark enough to be glyph ink, not an anti-aliased fringe.
    bool IsInk(int x, int y) const { return R(x, y) < 110 && G(x, y) < 110 && B(x, y) < 110; }
    bool IsWhite(int x, int y) const { return At(x, y) == 0xFFFFFF; }

    // Bounding box of the pixels a member predicate accepts; empty if none.
    template <class Pred>
    RECT Bounds(Pred pred) const
    {
        GdiFlush();
        RECT rc = {cx, cy, 0, 0};
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                if ((this->*pred)(x, y)) {
                    if (x < rc.left)
                        rc.left = x;
                    if (y < rc.top)
                        rc.top = y;
                    if (x + 1 > rc.right)
                        rc.right = x + 1;
                    if (y + 1 > rc.bottom)
                        rc.bottom = y + 1;
                }
        if (rc.right <= rc.left)
            rc = RECT{0, 0, 0, 0};
        return rc;
    }
    RECT YellowBox() const { return Bounds(&TextCanvas::IsYellow); }
    RECT InkBox() const { return Bounds(&TextCanvas::IsInk); }

    template <class Pred>
    int Count(Pred pred) const
    {
        GdiFlush();
        int n = 0;
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                n += (this->*pred)(x, y) ? 1 : 0;
        return n;
    }

    bool SameAs(const TextCanvas& o) const
    {
        GdiFlush();
        if (cx != o.cx || cy != o.cy)
            return false;
        for (int y = 0; y < cy; y++)
            for (int x = 0; x < cx; x++)
                if (At(x, y) != o.At(x, y))
                    return false;
        return true;
    }

    // Draws "text" in black on yellow (OPAQUE) with a font of the given
    // height and escapement, as the program does; returns TextOutA's result.
    BOOL Draw(int x, int y, const char* text, LONG lHeight = -50, LONG lEscapement = 0, const char* face = "Arial")
    {
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = lHeight;
        lf.lfEscapement = lf.lfOrientation = lEscapement;
        lstrcpyA(lf.lfFaceName, face);
        HFONT hf = CreateFontIndirectA(&lf);
        if (!hf)
            return FALSE;
        HGDIOBJ old = SelectObject(hdc, hf);
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, c_crYellow);
        SetTextColor(hdc, RGB(0, 0, 0));
        BOOL ok = TextOutA(hdc, x, y, text, lstrlenA(text));
        SelectObject(hdc, old);
        DeleteObject(hf);
        GdiFlush();
        return ok;
    }

    DibCanvas canvas;
    int cx, cy;
    bool fBottomUp;
    HDC hdc;
    HBITMAP hbm;
    DWORD* bits;
};

// Selects a new font into hdc for a scope and deletes it afterwards.
struct ScopedFont {
    ScopedFont(HDC h, LONG lHeight, const char* face = "Arial", LONG lWeight = 0, LONG lEscapement = 0) : hdc(h)
    {
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lf.lfHeight = lHeight;
        lf.lfWeight = lWeight;
        lf.lfEscapement = lf.lfOrientation = lEscapement;
        lstrcpyA(lf.lfFaceName, face);
        hf = CreateFontIndirectA(&lf);
        old = SelectObject(hdc, hf);
    }
    ~ScopedFont()
    {
        SelectObject(hdc, old);
        DeleteObject(hf);
    }
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;
    HDC hdc;
    HFONT hf;
    HGDIOBJ old;
};

#endif
