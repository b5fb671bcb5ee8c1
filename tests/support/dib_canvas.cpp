/*
 * Gives callers a 32-bit DIB section both as a drawing target and as plain memory. The constructor
 * selects it into a memory DC of its own and leaves failures as null handles. Pixel and Fill go
 * straight to the memory, past the DC.
 */
#include "dib_canvas.h"

#include <stddef.h>

HBITMAP CreateDib32(int cx, int cy, DWORD** ppBits, bool fBottomUp)
{
    BITMAPINFO bmi;
    ZeroMemory(&bmi, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = fBottomUp ? cy : -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pv = NULL;
    HBITMAP hbm = CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pv, NULL, 0);
    *ppBits = hbm ? (DWORD*)pv : NULL;
    return hbm;
}

DibCanvas::DibCanvas(int cx, int cy, bool fBottomUp) : m_cx(cx), m_cy(cy), m_fBottomUp(fBottomUp)
{
    m_hbm = CreateDib32(cx, cy, &m_pBits, fBottomUp);
    m_hdc = CreateCompatibleDC(NULL);
    if (m_hdc && m_hbm)
        m_hOld = SelectObject(m_hdc, m_hbm);
}

DibCanvas::~DibCanvas()
{
    // The bitmap must leave the DC first, as GDI does not delete a selected one.
    if (m_hOld)
        SelectObject(m_hdc, m_hOld);
    if (m_hdc)
        DeleteDC(m_hdc);
    if (m_hbm)
        DeleteObject(m_hbm);
}

DWORD DibCanvas::Pixel(int x, int y) const
{
    // Bottom-up rows are stored last first: with m_cy 80, y 0 is row 79.
    int row = m_fBottomUp ? m_cy - 1 - y : y;
    return m_pBits[(size_t)row * (size_t)m_cx + (size_t)x] & 0xFFFFFF;
}

void DibCanvas::Fill(COLORREF cr)
{
    DWORD px = PixelOf(cr);
    for (size_t i = 0, c = (size_t)m_cx * (size_t)m_cy; i < c; i++)
        m_pBits[i] = px;
}
