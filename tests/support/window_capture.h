// The client area of a window as it shows now, read back as a Windows test
// would: PrintWindow into a 32-bit top-down DIB section.
#ifndef QV_TESTS_WINDOW_CAPTURE_H
#define QV_TESTS_WINDOW_CAPTURE_H

#include <windows.h>

class WindowCapture {
public:
    explicit WindowCapture(HWND hwnd);
    ~WindowCapture();
    WindowCapture(const WindowCapture&) = delete;
    WindowCapture& operator=(const WindowCapture&) = delete;
    // CLR_INVALID outside the client area or when the capture failed.
    COLORREF At(int x, int y) const;
    bool Ok() const { return m_pBits != nullptr; }
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    // Pixels of colour cr inside rc.
    int Count(const RECT& rc, COLORREF cr) const;
    // The rightmost column inside rc holding a pixel of colour cr; -1 for none.
    int RightmostOf(const RECT& rc, COLORREF cr) const;

private:
    HDC m_hdc = NULL;
    HBITMAP m_hbm = NULL;
    HGDIOBJ m_hOld = NULL;
    const DWORD* m_pBits = nullptr;
    int m_cx = 0, m_cy = 0;
};

#endif
