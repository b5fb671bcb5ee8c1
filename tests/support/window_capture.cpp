#include "window_capture.h"

WindowCapture::WindowCapture(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    m_cx = rc.right;
    m_cy = rc.bottom;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = m_cx;
    bmi.bmiHeader.biHeight = -m_cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pv = NULL;
    m_hdc = CreateCompatibleDC(NULL);
    m_hbm = CreateDIBSection(m_hdc, &bmi, DIB_RGB_COLORS, &pv, NULL, 0);
    if (!m_hdc || !m_hbm)
        return;
    m_hOld = SelectObject(m_hdc, m_hbm);
    if (PrintWindow(hwnd, m_hdc, PW_CLIENTONLY)) {
        GdiFlush();
        m_pBits = (const DWORD*)pv;
    }
}

WindowCapture::~WindowCapture()
{
    if (m_hOld)
        SelectObject(m_hdc, m_hOld);
    if (m_hbm)
        DeleteObject(m_hbm);
    if (m_hdc)
        DeleteDC(m_hdc);
}

COLORREF WindowCapture::At(int x, int y) const
{
    if (!m_pBits || x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return CLR_INVALID;
    DWORD bgra = m_pBits[(size_t)y * (size_t)m_cx + (size_t)x];
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

int WindowCapture::Count(const RECT& rc, COLORREF cr) const
{
    int c = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            c += At(x, y) == cr;
    return c;
}

int WindowCapture::RightmostOf(const RECT& rc, COLORREF cr) const
{
    for (int x = rc.right - 1; x >= rc.left; x--)
        for (int y = rc.top; y < rc.bottom; y++)
            if (At(x, y) == cr)
                return x;
    return -1;
}
