// Scoped DC attribute changes for the style routines, which must leave the
// DC as they found it.
#ifndef QV_USER32_STYLE_DC_H
#define QV_USER32_STYLE_DC_H
#include "style.h"

namespace style {

// Selects a font for the scope when one is given.
class FontScope {
public:
    FontScope(HDC hdc, HFONT hFont) : m_hdc(hdc), m_old(hFont ? SelectObject(hdc, hFont) : nullptr) {}
    ~FontScope()
    {
        if (m_old)
            SelectObject(m_hdc, m_old);
    }
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_old;
};

// Text colour, background colour and mode for the scope.
class TextScope {
public:
    TextScope(HDC hdc, COLORREF text, COLORREF back, int mode)
        : m_hdc(hdc), m_text(SetTextColor(hdc, text)), m_back(SetBkColor(hdc, back)), m_mode(SetBkMode(hdc, mode))
    {
    }
    ~TextScope()
    {
        SetTextColor(m_hdc, m_text);
        SetBkColor(m_hdc, m_back);
        SetBkMode(m_hdc, m_mode);
    }
    TextScope(const TextScope&) = delete;
    TextScope& operator=(const TextScope&) = delete;

private:
    HDC m_hdc;
    COLORREF m_text, m_back;
    int m_mode;
};

// Drawing limited to a rectangle for the scope.
class ClipScope {
public:
    ClipScope(HDC hdc, const RECT& rc) : m_hdc(hdc), m_saved(SaveDC(hdc))
    {
        IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom);
    }
    ~ClipScope()
    {
        if (m_saved)
            RestoreDC(m_hdc, m_saved);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    HDC m_hdc;
    int m_saved;
};

inline COLORREF Sys(int index)
{
    return StyleSchemeColor(index);
}

inline RECT Rect(LONG l, LONG t, LONG r, LONG b)
{
    return RECT{l, t, r, b};
}

inline RECT Deflate(const RECT& rc, LONG d)
{
    return RECT{rc.left + d, rc.top + d, rc.right - d, rc.bottom - d};
}

inline bool Empty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

}  // namespace style

#endif
