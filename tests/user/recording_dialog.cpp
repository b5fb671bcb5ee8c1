/*
 * Drives a modeless dialog that logs its WM_COMMAND notifications in the global g_rec, and copies
 * a window's client pixels for colour checks. SetUp resets g_rec and creates the dialog, whose
 * procedure takes its answers from g_rec and stores there what it receives. The Take methods empty
 * that log as they return it. Capture is independent: its constructor draws the window and At
 * reads the result.
 */
#include "recording_dialog.h"

Recorder g_rec;

INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (uMsg) {
    case WM_INITDIALOG:
        g_rec.hwndInitFocus = (HWND)wParam;
        if (g_rec.fEndInInit)
            EndDialog(hwnd, 42);
        return g_rec.nInitResult;
    case WM_COMMAND:
        g_rec.notes.push_back(Note{LOWORD(wParam), HIWORD(wParam)});
        if (LOWORD(wParam) == chx1 && HIWORD(wParam) == BN_CLICKED)
            g_rec.uCheckAtClick = IsDlgButtonChecked(hwnd, chx1);
        return TRUE;
    case WM_CTLCOLORDLG:
        return (INT_PTR)g_rec.hbrCtlColorDlg;
    }
    return FALSE;
}

void RecordingDialog::SetUp()
{
    // Must come before creation, because WM_INITDIALOG arrives inside CreateDialogParamA and
    // already uses g_rec.
    g_rec = Recorder();
    m_hDlg = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(1), NULL, RecordingDialogProc, 0);
    ASSERT_NE((HWND)NULL, m_hDlg);
    g_rec.notes.clear();
}

void RecordingDialog::TearDown()
{
    if (IsWindow(m_hDlg))
        DestroyWindow(m_hDlg);
}

std::vector<Note> RecordingDialog::TakeNotes()
{
    std::vector<Note> notes;
    notes.swap(g_rec.notes);
    return notes;
}

std::vector<Note> RecordingDialog::TakeNotesWithoutFocus()
{
    std::vector<Note> notes;
    for (const Note& n : TakeNotes())
        if (n.code != EN_SETFOCUS && n.code != EN_KILLFOCUS && n.code != CBN_SETFOCUS && n.code != CBN_KILLFOCUS)
            notes.push_back(n);
    return notes;
}

Capture::Capture(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    m_cx = rc.right;
    m_cy = rc.bottom;
    BITMAPINFO bmi;
    memset(&bmi, 0, sizeof(bmi));
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = m_cx;
    // A negative height makes the bitmap top-down, so row 0 is the top row, as At expects.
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
        // GDI batches drawing, so it must finish before the bits are read directly.
        GdiFlush();
        m_pBits = (const DWORD*)pv;
    }
}

Capture::~Capture()
{
    if (m_hOld)
        SelectObject(m_hdc, m_hOld);
    if (m_hbm)
        DeleteObject(m_hbm);
    if (m_hdc)
        DeleteDC(m_hdc);
}

COLORREF Capture::At(int x, int y) const
{
    if (!m_pBits || x < 0 || y < 0 || x >= m_cx || y >= m_cy)
        return CLR_INVALID;
    DWORD bgra = m_pBits[(size_t)y * (size_t)m_cx + (size_t)x];
    // The pixel holds blue in its low byte, COLORREF red: 0x00FF0000 becomes RGB(255, 0, 0).
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}
