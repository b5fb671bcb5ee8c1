/*
 * Exercises the dialog manager on dialogs made from template 1: first focus, tab order, keyboard
 * handling, message results, modal results and clean-up. Tests on the fixture use its m_hDlg and
 * read the notifications it gathered as (id, code) pairs. The others create their own dialog and
 * first reset g_rec, because WM_INITDIALOG arrives inside the creating call and anything meant to
 * steer it must be set beforehand. Messages are sent or handed over directly, so the tests run no
 * message loop of their own.
 */
#include "recording_dialog.h"

using DialogManager = RecordingDialog;

TEST_F(DialogManager, InitDialogNamesTheFirstTabStopAndTheFocusGoesThere)
{
    EXPECT_EQ(Item(cmb1), g_rec.hwndInitFocus);
    // A drop-down box keeps the focus in its field.
    HWND hField = GetWindow(Item(cmb1), GW_CHILD);
    EXPECT_EQ(hField, GetFocus());
    EXPECT_EQ(Item(cmb1), GetParent(GetFocus()));
}

TEST(DialogManagerInit, ReturningFalseLeavesTheFocusAlone)
{
    g_rec = Recorder();
    g_rec.nInitResult = FALSE;
    // The focus is cleared first, so a NULL afterwards shows that creation did not set it.
    SetFocus(NULL);
    HWND hDlg = CreateDialogParamA(NULL, MAKEINTRESOURCEA(1), NULL, RecordingDialogProc, 0);
    ASSERT_NE((HWND)NULL, hDlg);
    EXPECT_EQ((HWND)NULL, GetFocus());
    DestroyWindow(hDlg);
}

TEST_F(DialogManager, CloseSendsCancelAndDefIdIsZero)
{
    // The default handling turns WM_CLOSE into a click on IDCANCEL. Ending the dialog is left to
    // its procedure, so the window still exists afterwards.
    SendMessageA(m_hDlg, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::vector<Note>({{IDCANCEL, BN_CLICKED}}), TakeNotes());
    EXPECT_TRUE(IsWindow(m_hDlg));
    // Zero means there is no default push button: the high word would otherwise hold DC_HASDEFID.
    EXPECT_EQ(0, SendMessageA(m_hDlg, DM_GETDEFID, 0, 0));
}

TEST_F(DialogManager, TabOrderFollowsTheTemplateSkipsHiddenAndDisabledAndWraps)
{
    ShowWindow(Item(chx2), SW_HIDE);
    EnableWindow(Item(edt3), FALSE);
    // The expected stops after cmb1. chx2 and edt3 are left out, being hidden and disabled, and
    // the closing cmb1 shows the wrap past the last control.
    const int rgNext[] = {chx1, cmb2, edt1, edt2, edt4, edt5, edt6, cmb3, cmb4, cmb1};
    HWND hCtl = Item(cmb1);
    for (int id : rgNext) {
        hCtl = GetNextDlgTabItem(m_hDlg, hCtl, FALSE);
        EXPECT_EQ(Item(id), hCtl) << id;
    }
    // The forward walk ended on cmb1, the tenth entry, so the way back begins at index 8, cmb4,
    // and ends at chx1. The size is cast to int because an unsigned index would never fall below
    // 0.
    for (int i = (int)(sizeof(rgNext) / sizeof(rgNext[0])) - 2; i >= 0; i--) {
        hCtl = GetNextDlgTabItem(m_hDlg, hCtl, TRUE);
        EXPECT_EQ(Item(rgNext[i]), hCtl) << rgNext[i];
    }
    // From the box's field, as from the box; from nothing, the first.
    EXPECT_EQ(Item(chx1), GetNextDlgTabItem(m_hDlg, GetWindow(Item(cmb1), GW_CHILD), FALSE));
    EXPECT_EQ(Item(cmb1), GetNextDlgTabItem(m_hDlg, NULL, FALSE));
    EXPECT_EQ(Item(cmb4), GetNextDlgTabItem(m_hDlg, NULL, TRUE));
}

TEST_F(DialogManager, TabItemWithNoOtherCandidateIsTheStart)
{
    for (HWND h = GetWindow(m_hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != Item(edt2))
            EnableWindow(h, FALSE);
    EXPECT_EQ(Item(edt2), GetNextDlgTabItem(m_hDlg, Item(edt2), FALSE));
    // A disabled control still works as a starting point; edt1 itself was disabled in the loop
    // above.
    EXPECT_EQ(Item(edt2), GetNextDlgTabItem(m_hDlg, Item(edt1), FALSE));
    EnableWindow(Item(edt2), FALSE);
    // With no candidate left the start comes back, even though it is disabled, so a result is no
    // proof that the control can take the focus.
    EXPECT_EQ(Item(edt1), GetNextDlgTabItem(m_hDlg, Item(edt1), FALSE));
}

// One MSG is reused and passed straight to IsDialogMessageA. Steps that leave hwnd, message or
// wParam unset rely on the values of the step before, so their order matters.
TEST_F(DialogManager, KeyboardInterface)
{
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.message = WM_KEYDOWN;

    msg.hwnd = GetFocus();
    msg.wParam = VK_TAB;
    EXPECT_TRUE(IsDialogMessageA(m_hDlg, &msg));
    EXPECT_EQ(Item(chx1), GetFocus());

    // A check box takes no arrows: they move through the group (here, all
    // controls); a list box keeps them for its selection.
    msg.hwnd = GetFocus();
    msg.wParam = VK_DOWN;
    EXPECT_TRUE(IsDialogMessageA(m_hDlg, &msg));
    EXPECT_EQ(Item(cmb2), GetFocus());
    msg.hwnd = GetFocus();
    // wParam is still VK_DOWN; the box takes the arrow for itself and the focus stays.
    EXPECT_TRUE(IsDialogMessageA(m_hDlg, &msg));
    EXPECT_EQ(Item(cmb2), GetFocus());
    SetFocus(Item(chx1));

    msg.hwnd = GetFocus();
    msg.wParam = VK_RETURN;
    EXPECT_TRUE(IsDialogMessageA(m_hDlg, &msg));
    msg.wParam = VK_ESCAPE;
    EXPECT_TRUE(IsDialogMessageA(m_hDlg, &msg));
    // The dialog has no default button, so Enter falls back to IDOK; Escape gives IDCANCEL.
    EXPECT_EQ(std::vector<Note>({{IDOK, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}), TakeNotesWithoutFocus());

    // Alt+X: the mnemonic of "&XFORM" clicks the check box.
    msg.message = WM_SYSCHAR;
    // The lower-case letter matches the capital in "&XFORM": mnemonics ignore case.
    msg.wParam = 'x';
    EXPECT_TRUE(IsDialogMessageA(m_hDlg, &msg));
    EXPECT_EQ(std::vector<Note>({{chx1, BN_CLICKED}}), TakeNotesWithoutFocus());
    EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(m_hDlg, chx1));
}

// Shows both ways for a dialog procedure to give a result: through DWLP_MSGRESULT with TRUE
// returned, and, for a few messages such as WM_CTLCOLORDLG, as the return value itself.
static INT_PTR CALLBACK ResultDialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    if (uMsg == WM_USER + 5) {
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 1234);
        return TRUE;
    }
    if (uMsg == WM_CTLCOLORDLG)
        return (INT_PTR)GetStockObject(WHITE_BRUSH);
    return uMsg == WM_INITDIALOG;
}

TEST(DefDlgProc, HonoursMsgResultAndDirectResults)
{
    HWND hDlg = CreateDialogParamA(NULL, MAKEINTRESOURCEA(1), NULL, ResultDialogProc, 0);
    ASSERT_NE((HWND)NULL, hDlg);
    EXPECT_EQ(1234, SendMessageA(hDlg, WM_USER + 5, 0, 0));
    EXPECT_EQ((LRESULT)GetStockObject(WHITE_BRUSH), SendMessageA(hDlg, WM_CTLCOLORDLG, 0, (LPARAM)hDlg));
    // Messages the procedure leaves alone get the default handling.
    EXPECT_EQ(0, SendMessageA(hDlg, WM_USER + 6, 0, 0));

    SetWindowLongPtrA(hDlg, DWLP_USER, (LONG_PTR)&hDlg);
    EXPECT_EQ((LONG_PTR)&hDlg, GetWindowLongPtrA(hDlg, DWLP_USER));
    EXPECT_EQ((LONG_PTR)ResultDialogProc, GetWindowLongPtrA(hDlg, DWLP_DLGPROC));
    DestroyWindow(hDlg);
    EXPECT_FALSE(IsWindow(hDlg));
}

TEST(DialogBox, EndedDuringInitReturnsTheResultOtherwiseMinusOne)
{
    g_rec = Recorder();
    g_rec.fEndInInit = true;
    EXPECT_EQ(42, DialogBoxParamA(NULL, MAKEINTRESOURCEA(1), NULL, RecordingDialogProc, 0));
    g_rec = Recorder();
    // Without a display there is no modal loop to run.
    EXPECT_EQ(-1, DialogBoxParamA(NULL, MAKEINTRESOURCEA(1), NULL, RecordingDialogProc, 0));
    // Template 99 cannot be loaded, and the call reports that with -1 as well.
    EXPECT_EQ(-1, DialogBoxParamA(NULL, MAKEINTRESOURCEA(99), NULL, RecordingDialogProc, 0));
}

TEST(DialogBox, LeavesNoWindowOrGdiObjectBehind)
{
    g_rec = Recorder();
    // A first run makes what lives for the process (system brushes...).
    DialogBoxParamA(NULL, MAKEINTRESOURCEA(1), NULL, RecordingDialogProc, 0);
    // The baseline is taken after the first run, so objects kept for the whole process do not
    // count as leaks.
    DWORD cGdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    DWORD cUser = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 3; i++) {
        HWND hDlg = CreateDialogParamA(NULL, MAKEINTRESOURCEA(1), NULL, RecordingDialogProc, 0);
        ASSERT_NE((HWND)NULL, hDlg);
        // Showing and updating brings in the painting path too, so its objects are counted as well
        // as those of creation. Three rounds make a leak of one object per dialog show as a
        // difference of 3.
        ShowWindow(hDlg, SW_SHOW);
        UpdateWindow(hDlg);
        DestroyWindow(hDlg);
    }
    EXPECT_EQ(cGdi, GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    EXPECT_EQ(cUser, GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
}
