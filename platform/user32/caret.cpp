// The caret: one per thread, a rectangle inverted in its window's pixels.
// It blinks on a timer of its window while shown.
#include "controls.h"

namespace {

struct Caret {
    HWND hwnd = NULL;
    POINT pt = {0, 0};
    int cx = 0, cy = 0;
    int cHide = 0;        // shown when 0; a new caret starts hidden
    bool fDrawn = false;  // its pixels are inverted now
};

Caret s_caret;

// The caret's timer on its window; no control of USER uses this identifier.
const UINT_PTR c_idBlinkTimer = 0xCA7E;

void Invert()
{
    HDC hdc = GetDC(s_caret.hwnd);
    if (!hdc)
        return;
    PatBlt(hdc, s_caret.pt.x, s_caret.pt.y, s_caret.cx, s_caret.cy, DSTINVERT);
    ReleaseDC(s_caret.hwnd, hdc);
}

void SetDrawn(bool fDrawn)
{
    if (s_caret.hwnd && s_caret.fDrawn != fDrawn) {
        Invert();
        s_caret.fDrawn = fDrawn;
    }
}

void CALLBACK BlinkTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (s_caret.hwnd && s_caret.cHide == 0)
        SetDrawn(!s_caret.fDrawn);
}

// Restarting the timer keeps a caret that just moved or appeared on for a
// whole period.
void RestartBlink()
{
    if (s_caret.hwnd)
        SetTimer(s_caret.hwnd, c_idBlinkTimer, GetCaretBlinkTime(), BlinkTimerProc);
}

bool Owns(HWND hWnd)
{
    // NULL stands for the caret in whatever window holds it.
    return s_caret.hwnd && (!hWnd || hWnd == s_caret.hwnd);
}

}  // namespace

BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight)
{
    (void)hBitmap;
    if (!WndFromHandle(hWnd))
        return FALSE;
    DestroyCaret();
    s_caret.hwnd = hWnd;
    s_caret.pt = POINT{0, 0};
    s_caret.cx = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
    s_caret.cy = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
    s_caret.cHide = 1;
    s_caret.fDrawn = false;
    RestartBlink();
    return TRUE;
}

BOOL WINAPI DestroyCaret(void)
{
    if (!s_caret.hwnd) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (IsWindow(s_caret.hwnd)) {
        SetDrawn(false);
        KillTimer(s_caret.hwnd, c_idBlinkTimer);
    }
    s_caret = Caret();
    return TRUE;
}

BOOL WINAPI ShowCaret(HWND hWnd)
{
    if (!Owns(hWnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (s_caret.cHide > 0 && --s_caret.cHide == 0) {
        SetDrawn(true);
        RestartBlink();
    }
    return TRUE;
}

BOOL WINAPI HideCaret(HWND hWnd)
{
    if (!Owns(hWnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (s_caret.cHide++ == 0)
        SetDrawn(false);
    return TRUE;
}

BOOL WINAPI SetCaretPos(int X, int Y)
{
    if (!s_caret.hwnd) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (s_caret.pt.x == X && s_caret.pt.y == Y)
        return TRUE;
    bool fWasDrawn = s_caret.fDrawn;
    SetDrawn(false);
    s_caret.pt = POINT{X, Y};
    // A moved caret shows at once, whatever phase the blink was in.
    if (fWasDrawn || s_caret.cHide == 0) {
        SetDrawn(s_caret.cHide == 0);
        RestartBlink();
    }
    return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT lpPoint)
{
    if (!lpPoint || !s_caret.hwnd) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *lpPoint = s_caret.pt;
    return TRUE;
}

UINT WINAPI GetCaretBlinkTime(void)
{
    return 530;
}

void CaretBeforePaint(HWND hwnd)
{
    if (s_caret.hwnd == hwnd)
        SetDrawn(false);
}

void CaretAfterPaint(HWND hwnd)
{
    if (s_caret.hwnd == hwnd && s_caret.cHide == 0)
        SetDrawn(true);
}

// The caret goes with its window; nothing is left to restore in pixels that
// are gone.
void CaretWindowDestroyed(HWND hwnd)
{
    if (s_caret.hwnd == hwnd)
        s_caret = Caret();
}
