/*
 * Runs the dialog that the control tests act on: builds it, feeds it input and records what its
 * controls report. Proc appends notifications and colour requests to two file-wide lists, and the
 * Take methods hand them over and empty them, so a test sees only what came since its last take.
 * Mouse, Key and Type send straight to a window, so the effects of the message are in place when
 * they return. Press goes through the message queue instead, because it is there to change the key
 * state.
 */
#include "controls_fixture.h"

#include <ostream>

namespace {

std::vector<Note> s_notes;
std::vector<ColorAsk> s_asks;

INT_PTR CALLBACK Proc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hwnd;
    (void)lParam;
    if (uMsg == WM_INITDIALOG)
        return TRUE;
    if (uMsg == WM_COMMAND) {
        s_notes.push_back(Note{LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    }
    // These messages are numbered in a row, from edit through list box, button, dialog and scroll
    // bar to static. Returning FALSE afterwards leaves the default colours in force.
    if (uMsg >= WM_CTLCOLOREDIT && uMsg <= WM_CTLCOLORSTATIC)
        s_asks.push_back(ColorAsk{uMsg, (HWND)lParam});
    return FALSE;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << "{" << n.id << ", " << n.code << "}";
}

void ControlsTest::SetUp()
{
    s_notes.clear();
    m_hDlg = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(1), NULL, Proc, 0);
    ASSERT_NE((HWND)NULL, m_hDlg);
    for (const char* psz : {"lfEscapement", "900", "1800", "2700"})
        SendDlgItemMessageA(m_hDlg, cmb1, CB_ADDSTRING, 0, (LPARAM)psz);
    for (const char* psz : {"TA_TOP", "TA_BASELINE", "TA_BOTTOM"})
        SendDlgItemMessageA(m_hDlg, cmb2, CB_ADDSTRING, 0, (LPARAM)psz);
    for (const char* psz : {"1:1", "2:3", "3:2"})
        SendDlgItemMessageA(m_hDlg, cmb3, CB_ADDSTRING, 0, (LPARAM)psz);
    for (const char* psz : {"(offset)", "+80", "-80"})
        SendDlgItemMessageA(m_hDlg, cmb4, CB_ADDSTRING, 0, (LPARAM)psz);
    for (int id : {cmb1, cmb2, cmb3, cmb4})
        SendDlgItemMessageA(m_hDlg, id, CB_SETCURSEL, 0, 0);
    const char* rgpsz[] = {"1", "0", "0", "1", "0", "0"};
    // Relies on edt1 to edt6 having consecutive ids.
    for (int i = 0; i < 6; i++)
        SetDlgItemTextA(m_hDlg, edt1 + i, rgpsz[i]);
    CheckDlgButton(m_hDlg, chx1, BST_CHECKED);
    ShowWindow(GetDlgItem(m_hDlg, chx2), SW_HIDE);
    ShowWindow(m_hDlg, SW_SHOW);
    Flush();
    // Filling and showing the controls can itself raise notifications, so they are dropped before
    // the test begins.
    s_notes.clear();
}

void ControlsTest::TearDown()
{
    // Key state outlives the dialog; a modifier left down would carry into the next test.
    Press(VK_SHIFT, false);
    Press(VK_CONTROL, false);
    if (IsWindow(m_hDlg))
        DestroyWindow(m_hDlg);
}

RECT ControlsTest::WindowRectOf(HWND hwnd) const
{
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // The RECT is mapped as two points, from the screen to the dialog's client area.
    MapWindowPoints(NULL, m_hDlg, (LPPOINT)&rc, 2);
    return rc;
}

RECT ControlsTest::ClientRectOf(HWND hwnd) const
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    MapWindowPoints(hwnd, m_hDlg, (LPPOINT)&rc, 2);
    return rc;
}

void ControlsTest::Flush() const
{
    // Without RDW_INVALIDATE this paints only what is already waiting to be painted.
    RedrawWindow(m_hDlg, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

std::vector<Note> ControlsTest::TakeNotes()
{
    std::vector<Note> notes;
    notes.swap(s_notes);
    return notes;
}

std::vector<ColorAsk> ControlsTest::TakeColorAsks()
{
    std::vector<ColorAsk> asks;
    asks.swap(s_asks);
    return asks;
}

std::vector<Note> ControlsTest::TakeNotesWithoutFocus()
{
    std::vector<Note> notes;
    for (const Note& n : TakeNotes())
        if (n.code != EN_SETFOCUS && n.code != EN_KILLFOCUS && n.code != CBN_SETFOCUS && n.code != CBN_KILLFOCUS)
            notes.push_back(n);
    return notes;
}

void ControlsTest::Press(UINT vk, bool fDown)
{
    // GetKeyState follows the key messages taken from the queue.
    MSG msg;
    PostMessageA(NULL, fDown ? WM_KEYDOWN : WM_KEYUP, vk, fDown ? 1 : (LPARAM)0xC0000001);
    // The messages are removed but not dispatched, so no window sees the key.
    while (PeekMessageA(&msg, NULL, fDown ? WM_KEYDOWN : WM_KEYUP, fDown ? WM_KEYDOWN : WM_KEYUP, PM_REMOVE)) {
    }
}

void ControlsTest::Key(HWND hwnd, UINT vk, bool fAlt)
{
    UINT down = fAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, up = fAlt ? WM_SYSKEYUP : WM_KEYUP;
    // Bit 29 of lParam says that Alt is held.
    LPARAM lAlt = fAlt ? (1 << 29) : 0;
    SendMessageA(hwnd, down, vk, 1 | lAlt);
    SendMessageA(hwnd, up, vk, (LPARAM)(0xC0000001 | lAlt));
}

void ControlsTest::KeyWith(HWND hwnd, UINT vkModifier, UINT vk)
{
    Press(vkModifier, true);
    Key(hwnd, vk);
    Press(vkModifier, false);
}

void ControlsTest::Type(HWND hwnd, const char* psz)
{
    // The cast keeps a byte above 127 from being sign-extended.
    for (; *psz; psz++)
        SendMessageA(hwnd, WM_CHAR, (WPARAM)(unsigned char)*psz, 1);
}

void ControlsTest::Mouse(HWND hwnd, UINT msg, int x, int y, UINT mk)
{
    // A window holding the capture gets the mouse wherever it is.
    HWND hTarget = GetCapture() ? GetCapture() : hwnd;
    POINT pt = {x, y};
    MapWindowPoints(hwnd, hTarget, &pt, 1);
    SendMessageA(hTarget, msg, mk, MAKELPARAM(pt.x, pt.y));
}

void ControlsTest::Click(HWND hwnd, int x, int y, UINT mk)
{
    // Mouse looks up the capture at each step, so when the press opens a list that takes it, the
    // release goes to that list.
    Mouse(hwnd, WM_MOUSEMOVE, x, y, mk);
    Mouse(hwnd, WM_LBUTTONDOWN, x, y, mk | MK_LBUTTON);
    Mouse(hwnd, WM_LBUTTONUP, x, y, mk);
}

std::string TextOf(HWND hwnd)
{
    char sz[512] = "";
    GetWindowTextA(hwnd, sz, sizeof(sz));
    return sz;
}

void SelectionOf(HWND hEdit, DWORD* pStart, DWORD* pEnd)
{
    SendMessageA(hEdit, EM_GETSEL, (WPARAM)pStart, (LPARAM)pEnd);
}
