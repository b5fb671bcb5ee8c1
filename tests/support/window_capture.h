// The client area of a window as it shows now, read back as a Windows test
// would: PrintWindow into a 32-bit top-down DIB section.
#ifndef QV_TESTS_WINDOW_CAPTURE_H
#define QV_TESTS_WINDOW_CAPTURE_H

#include <windows.h>

#include "dib_canvas.h"

class WindowCapture {
public:
    explicit WindowCapture(HWND hwnd);
    WindowCapture(const WindowCapture&) = delete;
    WindowCapture& operator=(const WindowCapture&) = delete;
    // CLR_INVALID outside the client area or when the capture failed.
    COLORREF At(int x, int y) const;
    bool Ok() const { return m_fCaptured; }
    int Width() const { return m_canvas.Width(); }
    int Height() const { return m_canvas.Height(); }
    // Pixels of colour cr inside rc.
    int Count(const RECT& rc, COLORREF cr) const;
    // The rightmost column inside rc holding a pixel of colour cr; -1 for none.
    int RightmostOf(const RECT& rc, COLORREF cr) const;

private:
    DibCanvas m_canvas;
    bool m_fCaptured = false;
};

#endif
