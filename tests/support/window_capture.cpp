/*
 * Copies a window's client area into a canvas once, in the constructor; the queries then read that
 * copy, so later changes to the window do not show.
 */
#include "window_capture.h"

namespace {

SIZE ClientSizeOf(HWND hwnd)
{
    RECT rc = {0, 0, 0, 0};
    GetClientRect(hwnd, &rc);
    return SIZE{rc.right, rc.bottom};
}

}  // namespace

WindowCapture::WindowCapture(HWND hwnd) : m_canvas(ClientSizeOf(hwnd).cx, ClientSizeOf(hwnd).cy)
{
    if (m_canvas.Ok() && PrintWindow(hwnd, m_canvas.Dc(), PW_CLIENTONLY)) {
        // Finishes batched GDI drawing before pixels are read.
        GdiFlush();
        m_fCaptured = true;
    }
}

COLORREF WindowCapture::At(int x, int y) const
{
    if (!m_fCaptured || x < 0 || y < 0 || x >= Width() || y >= Height())
        return CLR_INVALID;
    return m_canvas.At(x, y);
}

// Right and bottom are exclusive: {0, 0, 2, 2} covers four pixels.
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
