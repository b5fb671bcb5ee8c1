/*
 * Checks where the keyboard focus goes when it is set, and when its window is disabled, destroyed
 * or shown. Two tests put CountingProc in place of an edit's window procedure to count the focus
 * messages, while the others look only at GetFocus and the window's state. The counters and the
 * saved procedure are shared, so a test stores the old procedure and zeroes the counters it uses
 * before it moves the focus.
 */
#include "recording_dialog.h"

namespace {

// Counts WM_SETFOCUS/WM_KILLFOCUS of a window, chaining to its own procedure.
WNDPROC s_pfnOriginal;
int s_cSetFocus, s_cKillFocus;
HWND s_hwndKillFocusTo;

// Records first, then passes every message on to the saved procedure, so the edit behaves as
// usual. For WM_KILLFOCUS, wParam is the window that gains the focus.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SETFOCUS)
        s_cSetFocus++;
    if (msg == WM_KILLFOCUS) {
        s_cKillFocus++;
        s_hwndKillFocusTo = (HWND)wParam;
    }
    return CallWindowProcA(s_pfnOriginal, hwnd, msg, wParam, lParam);
}

}  // namespace

using Focus = RecordingDialog;

TEST_F(Focus, SetFocusSendsKillThenSetAndReturnsThePrevious)
{
    HWND hEdit = Item(edt2);
    s_pfnOriginal = (WNDPROC)SetWindowLongPtrA(hEdit, GWLP_WNDPROC, (LONG_PTR)CountingProc);
    // Zeroed after the replacement and before the first SetFocus, so the counts cover just the
    // moves below.
    s_cSetFocus = s_cKillFocus = 0;
    HWND hwndBefore = GetFocus();
    EXPECT_EQ(hwndBefore, SetFocus(hEdit));
    EXPECT_EQ(hEdit, GetFocus());
    EXPECT_EQ(1, s_cSetFocus);
    EXPECT_EQ(hEdit, SetFocus(hEdit));  // no change, no messages
    EXPECT_EQ(1, s_cSetFocus);
    SetFocus(Item(edt3));
    EXPECT_EQ(1, s_cKillFocus);
    EXPECT_EQ(Item(edt3), s_hwndKillFocusTo);
}

TEST_F(Focus, DisablingTheFocusedControlLeavesNoFocus)
{
    HWND hEdit = Item(edt1);
    SetFocus(hEdit);
    s_pfnOriginal = (WNDPROC)SetWindowLongPtrA(hEdit, GWLP_WNDPROC, (LONG_PTR)CountingProc);
    s_cKillFocus = 0;
    EXPECT_FALSE(EnableWindow(hEdit, FALSE));  // it was enabled
    EXPECT_EQ((HWND)NULL, GetFocus());
    // Disabling the focused control must still tell it with WM_KILLFOCUS, exactly once.
    EXPECT_EQ(1, s_cKillFocus);
    EXPECT_FALSE(IsWindowEnabled(hEdit));
    // A disabled window takes no focus.
    EXPECT_EQ((HWND)NULL, SetFocus(hEdit));
    EXPECT_EQ((HWND)NULL, GetFocus());
    EXPECT_TRUE(EnableWindow(hEdit, TRUE));  // it was disabled
    // Enabling the control again does not give it the focus back.
    EXPECT_EQ((HWND)NULL, GetFocus());
}

TEST_F(Focus, DisablingABoxWithTheFocusInItsField)
{
    // The focus sits in the box's child, not in the box, so disabling the parent has to reach down
    // to the field.
    ASSERT_EQ(GetWindow(Item(cmb1), GW_CHILD), GetFocus());
    EnableWindow(Item(cmb1), FALSE);
    EXPECT_EQ((HWND)NULL, GetFocus());
    EXPECT_FALSE(IsWindowEnabled(GetWindow(Item(cmb1), GW_CHILD)));
}

TEST_F(Focus, DestroyingTheFocusedWindowLeavesNoStaleFocus)
{
    HWND hEdit = Item(edt6);
    SetFocus(hEdit);
    DestroyWindow(hEdit);
    EXPECT_FALSE(IsWindow(hEdit));
    EXPECT_EQ((HWND)NULL, GetFocus());
}

TEST_F(Focus, ShowingTheDialogKeepsTheFocusOnItsControl)
{
    HWND hField = GetFocus();
    ShowWindow(m_hDlg, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(m_hDlg));
    EXPECT_EQ(hField, GetFocus());
    EXPECT_EQ(m_hDlg, GetActiveWindow());
}

TEST_F(Focus, FocusOnADropDownBoxSelectsItsFieldsText)
{
    SetDlgItemTextA(m_hDlg, cmb1, "1350");
    SetFocus(Item(chx1));
    SetFocus(Item(cmb1));
    HWND hField = GetWindow(Item(cmb1), GW_CHILD);
    EXPECT_EQ(hField, GetFocus());
    // 99 lies outside the four-character text, so 0 and 4 must have been written by the edit.
    DWORD dwStart = 99, dwEnd = 99;
    SendMessageA(hField, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
    EXPECT_EQ(0u, dwStart);
    EXPECT_EQ(4u, dwEnd);
}
