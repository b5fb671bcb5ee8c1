/*
 * Drives the edit, combo box and button controls through window messages and checks the text,
 * selection, check state and notifications that follow. Tests built on the dialog fixture fetch a
 * control by id, act on it, then read it back through the helpers here; notifications collect in
 * the fixture, so a test that compares them first calls TakeNotes to drop the ones from its own
 * setup. The last three tests create their own dialog or parent window and destroy it themselves.
 * Shift is part of the thread's key state, not of a message, so a test that presses it must
 * release it again.
 */
#include "recording_dialog.h"

#include <string>

namespace {

// Meant for short texts: the buffer takes 255 characters and the terminator, and GetWindowTextA
// cuts anything longer.
std::string TextOf(HWND hwnd)
{
    char sz[256];
    GetWindowTextA(hwnd, sz, sizeof(sz));
    return sz;
}

// EM_GETSEL writes both ends through the pointers. The start is the lower index even for a
// selection made backwards, and the end is the index after the last selected character.
void Selection(HWND hEdit, DWORD* pStart, DWORD* pEnd)
{
    SendMessageA(hEdit, EM_GETSEL, (WPARAM)pStart, (LPARAM)pEnd);
}

// The key state changes when the key's message is taken from the queue, so
// take messages up to that one: an earlier test may have left others there.
void PressShift(bool fDown)
{
    MSG msg;
    UINT uMsg = fDown ? WM_KEYDOWN : WM_KEYUP;
    // Posted without a window, the message goes to this thread's own queue. In the lParam, 1 is
    // the repeat count; 0xC0000001 adds bits 30 and 31, which mark a key that was down and is
    // being released.
    PostMessageA(NULL, uMsg, VK_SHIFT, fDown ? 1 : (LPARAM)0xC0000001);
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == NULL && msg.message == uMsg && msg.wParam == VK_SHIFT)
            break;
        // Messages met on the way are dispatched, not dropped, so their windows still get them.
        // The Shift message itself names no window and ends the loop before it gets here.
        DispatchMessageA(&msg);
    }
}

}  // namespace

using Controls = RecordingDialog;

TEST_F(Controls, EditTypingReplacesTheSelectionAndBackspaceDeletes)
{
    HWND hEdit = Item(edt1);
    SetWindowTextA(hEdit, "hello");
    // Characters 1 to 3, "ell", are selected, so the X takes their place and the caret ends after
    // it, at 2.
    SendMessageA(hEdit, EM_SETSEL, 1, 4);
    SendMessageA(hEdit, WM_CHAR, 'X', 1);
    EXPECT_EQ("hXo", TextOf(hEdit));
    DWORD s, e;
    Selection(hEdit, &s, &e);
    EXPECT_EQ(2u, s);
    EXPECT_EQ(2u, e);
    // From caret 2 the first backspace removes the X and the second the h, which leaves the caret
    // before the "o".
    SendMessageA(hEdit, WM_CHAR, VK_BACK, 1);
    SendMessageA(hEdit, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ("o", TextOf(hEdit));
    SendMessageA(hEdit, WM_CHAR, VK_BACK, 1);  // at the start: nothing
    EXPECT_EQ("o", TextOf(hEdit));
    SendMessageA(hEdit, WM_CHAR, '\t', 1);  // control characters are no text
    EXPECT_EQ("o", TextOf(hEdit));
}

TEST_F(Controls, EditKeysMoveTheCaretAndShiftSelects)
{
    HWND hEdit = Item(edt2);
    SetWindowTextA(hEdit, "abcdef");
    DWORD s, e;
    // End puts the caret at 6 and Left moves it to 5. The two Lefts with Shift then keep 5 as the
    // anchor and move the other end to 3, so "de" is selected.
    SendMessageA(hEdit, WM_KEYDOWN, VK_END, 1);
    SendMessageA(hEdit, WM_KEYDOWN, VK_LEFT, 1);
    PressShift(true);
    SendMessageA(hEdit, WM_KEYDOWN, VK_LEFT, 1);
    SendMessageA(hEdit, WM_KEYDOWN, VK_LEFT, 1);
    // Shift has to be up before the Delete below, because Shift+Delete means cut in an edit
    // control, and because the key state would last into later tests.
    PressShift(false);
    Selection(hEdit, &s, &e);
    EXPECT_EQ(3u, s);
    EXPECT_EQ(5u, e);
    SendMessageA(hEdit, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ("abcf", TextOf(hEdit));
    SendMessageA(hEdit, WM_KEYDOWN, VK_HOME, 1);
    SendMessageA(hEdit, WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ("bcf", TextOf(hEdit));
    SendMessageA(hEdit, WM_KEYDOWN, VK_END, 1);
    // Drops the notes of the edits above, so that the comparison sees the last Delete alone.
    TakeNotes();
    SendMessageA(hEdit, WM_KEYDOWN, VK_DELETE, 1);  // at the end: nothing, no notification
    EXPECT_EQ("bcf", TextOf(hEdit));
    EXPECT_EQ(std::vector<Note>(), TakeNotes());
}

TEST_F(Controls, EditSelectionMessagesClampAndReplace)
{
    HWND hEdit = Item(edt3);
    SetWindowTextA(hEdit, "1234");
    // An end of -1 stands for the end of the text, so this selects all four characters.
    SendMessageA(hEdit, EM_SETSEL, 0, -1);
    DWORD s, e;
    Selection(hEdit, &s, &e);
    EXPECT_EQ(0u, s);
    EXPECT_EQ(4u, e);
    // With null pointers the selection comes back in the result only: the start in the low word,
    // the end in the high word.
    EXPECT_EQ(MAKELRESULT(0, 4), SendMessageA(hEdit, EM_GETSEL, 0, 0));
    SendMessageA(hEdit, EM_SETSEL, 3, 1);  // backwards is a selection too
    Selection(hEdit, &s, &e);
    EXPECT_EQ(1u, s);
    EXPECT_EQ(3u, e);
    // The selection 1 to 3 covers "23", which "ab" replaces.
    SendMessageA(hEdit, EM_REPLACESEL, FALSE, (LPARAM) "ab");
    EXPECT_EQ("1ab4", TextOf(hEdit));
    // The end lies beyond the four characters and is cut back to 4.
    SendMessageA(hEdit, EM_SETSEL, 2, 100);
    Selection(hEdit, &s, &e);
    EXPECT_EQ(4u, e);
}

TEST_F(Controls, EditLimitsWhatTheUserTypesButNotWhatTheProgramSets)
{
    HWND hEdit = Item(edt4);
    EXPECT_EQ(30000, SendMessageA(hEdit, EM_GETLIMITTEXT, 0, 0));
    // The limit binds typing only: the five characters set next are kept whole although it is 3.
    SendMessageA(hEdit, EM_LIMITTEXT, 3, 0);
    SetWindowTextA(hEdit, "12345");
    EXPECT_EQ("12345", TextOf(hEdit));
    SetWindowTextA(hEdit, "12");
    // Setting the text does not leave the caret at the end, so it is put there to make the 3 and
    // the 4 follow the 12.
    SendMessageA(hEdit, EM_SETSEL, 2, 2);
    TakeNotes();
    SendMessageA(hEdit, WM_CHAR, '3', 1);
    SendMessageA(hEdit, WM_CHAR, '4', 1);
    EXPECT_EQ("123", TextOf(hEdit));
    // The 3 fills the field to its limit and gives the update and change pair. The 4 no longer
    // fits and gives EN_MAXTEXT alone, with no change.
    EXPECT_EQ(std::vector<Note>({{edt4, EN_UPDATE}, {edt4, EN_CHANGE}, {edt4, EN_MAXTEXT}}), TakeNotes());
}

TEST_F(Controls, ComboStringsSelectionAndSearch)
{
    HWND hBox = Item(cmb3);
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "1:1"));
    EXPECT_EQ(1, SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "2:3"));
    // Inserting at 0 shifts the two strings already there, and index -1 appends. The list is then
    // "first", "1:1", "2:3", "last", and the indexes below refer to that order.
    EXPECT_EQ(0, SendMessageA(hBox, CB_INSERTSTRING, 0, (LPARAM) "first"));
    EXPECT_EQ(3, SendMessageA(hBox, CB_INSERTSTRING, (WPARAM)-1, (LPARAM) "last"));
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_INSERTSTRING, 9, (LPARAM) "x"));
    EXPECT_EQ(4, SendMessageA(hBox, CB_GETCOUNT, 0, 0));

    char sz[16];
    // The result is the length without the terminator, which is 3 for "2:3".
    EXPECT_EQ(3, SendMessageA(hBox, CB_GETLBTEXT, 2, (LPARAM)sz));
    EXPECT_STREQ("2:3", sz);
    EXPECT_EQ(4, SendMessageA(hBox, CB_GETLBTEXTLEN, 3, 0));
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_GETLBTEXTLEN, 4, 0));

    // CB_FINDSTRING matches the start of an item without regard to case, so "LA" finds "last". The
    // exact search needs the whole string, so "la" finds nothing.
    EXPECT_EQ(3, SendMessageA(hBox, CB_FINDSTRING, (WPARAM)-1, (LPARAM) "LA"));
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "la"));
    EXPECT_EQ(1, SendMessageA(hBox, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "1:1"));
    EXPECT_EQ(0, SendMessageA(hBox, CB_FINDSTRING, 3, (LPARAM) "f"));  // wraps around

    EXPECT_EQ(2, SendMessageA(hBox, CB_SETCURSEL, 2, 0));
    EXPECT_EQ("2:3", TextOf(hBox));
    // Clearing the selection with -1 returns CB_ERR even though it works, so the two checks that
    // follow are what show the effect.
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_SETCURSEL, (WPARAM)-1, 0));
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    EXPECT_EQ("", TextOf(hBox));

    EXPECT_EQ(1, SendMessageA(hBox, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "1:"));
    EXPECT_EQ(1, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    // A search that finds nothing leaves the earlier selection in place.
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "zzz"));
    EXPECT_EQ(1, SendMessageA(hBox, CB_GETCURSEL, 0, 0));

    // The result is the number of items left, 3. The selected "1:1" moves from index 1 to 0.
    EXPECT_EQ(3, SendMessageA(hBox, CB_DELETESTRING, 0, 0));  // the selection moves with its item
    EXPECT_EQ(0, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    SendMessageA(hBox, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(0, SendMessageA(hBox, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    // A list box has no field to type into.
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, WM_SETTEXT, 0, (LPARAM) "x"));
    EXPECT_EQ(CB_ERR, SendMessageA(hBox, CB_SETEDITSEL, 0, MAKELPARAM(0, -1)));
}

TEST_F(Controls, DropDownFieldTextAndSelection)
{
    HWND hBox = Item(cmb1);
    // The field is a child window of the box. Text set on either one is read back from the other.
    HWND hField = GetWindow(hBox, GW_CHILD);
    SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "lfEscapement");
    SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "900");
    SendMessageA(hBox, CB_SETCURSEL, 1, 0);
    EXPECT_EQ("900", TextOf(hBox));
    EXPECT_EQ("900", TextOf(hField));
    SetWindowTextA(hBox, "45");
    EXPECT_EQ("45", TextOf(hField));
    // The low word is the start and the high word the end, where -1 again means the end of the
    // text.
    EXPECT_TRUE(SendMessageA(hBox, CB_SETEDITSEL, 0, MAKELPARAM(0, -1)));
    DWORD s, e;
    Selection(hField, &s, &e);
    EXPECT_EQ(0u, s);
    EXPECT_EQ(2u, e);
    // Replacing a text as a user would.
    SendMessageA(hField, EM_SETSEL, 0, -1);
    // The first character replaces the selected "45"; the others follow at the caret.
    for (char ch : std::string("1350"))
        SendMessageA(hField, WM_CHAR, (WPARAM)ch, 1);
    EXPECT_EQ("1350", TextOf(hBox));
    SendMessageA(hField, EM_SETSEL, 0, -1);
    SendMessageA(hField, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ("", TextOf(hBox));
}

TEST_F(Controls, DroppedStateFollowsShowDropDown)
{
    HWND hBox = Item(cmb2);
    EXPECT_FALSE(SendMessageA(hBox, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(hBox, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessageA(hBox, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(hBox, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessageA(hBox, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(Controls, CheckBoxStates)
{
    HWND hBox = Item(chx2);
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(hBox, BM_GETCHECK, 0, 0));
    SendMessageA(hBox, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(m_hDlg, chx2));
    // A two-state box has no third state.
    SendMessageA(hBox, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageA(hBox, BM_GETCHECK, 0, 0));
    // Space going down only pushes the button in; the check changes when the key comes up.
    SendMessageA(hBox, WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_TRUE(SendMessageA(hBox, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessageA(hBox, WM_KEYUP, VK_SPACE, (LPARAM)0xC0000001);
    // The mask keeps the two check bits and leaves out the pushed and focus bits, which
    // BM_GETSTATE reports as well.
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(hBox, BM_GETSTATE, 0, 0) & 3);
    EXPECT_EQ(0u, IsDlgButtonChecked(m_hDlg, 4242));
}

// lParam holds the control's handle when a control sends WM_COMMAND, and is zero for menus and
// accelerators. The control is still inside its own message handler, waiting for this call to
// return, when its window goes away.
static INT_PTR CALLBACK DestroyingDialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hwnd;
    (void)wParam;
    // The first notification of a control destroys it.
    if (uMsg == WM_COMMAND && lParam)
        DestroyWindow((HWND)lParam);
    return uMsg == WM_INITDIALOG;
}

TEST(ControlsDestroyedByTheirParent, FinishTheirMessageSafely)
{
    HWND hDlg = CreateDialogParamA(NULL, MAKEINTRESOURCEA(1), NULL, DestroyingDialogProc, 0);
    ASSERT_NE((HWND)NULL, hDlg);
    // Each message makes its control notify the parent at least once: typing changes the text, F4
    // opens the list, and a click reports itself.
    struct {
        int id;
        UINT msg;
        WPARAM wParam;
    } cases[] = {
        {edt1, WM_CHAR, 'x'},
        {cmb2, WM_KEYDOWN, VK_F4},
        {chx1, BM_CLICK, 0},
    };
    for (const auto& c : cases) {
        HWND hCtl = GetDlgItem(hDlg, c.id);
        ASSERT_NE((HWND)NULL, hCtl) << c.id;
        if (c.id == cmb2)
            SendMessageA(hCtl, CB_ADDSTRING, 0, (LPARAM) "item");
        SendMessageA(hCtl, c.msg, c.wParam, 0);
        EXPECT_FALSE(IsWindow(hCtl)) << c.id;
    }
    // The edit was limited to nothing, then typed into.
    HWND hEdit = GetDlgItem(hDlg, edt2);
    // The limit is 1 and not 0, since 0 gives an edit control its largest limit.
    SendMessageA(hEdit, EM_LIMITTEXT, 1, 0);
    // Typing the a also notifies the parent, which would destroy the edit too early. The recording
    // procedure takes over for that one character, and then the field is full.
    SetWindowLongPtrA(hDlg, DWLP_DLGPROC, (LONG_PTR)RecordingDialogProc);
    SendMessageA(hEdit, WM_CHAR, 'a', 0);
    SetWindowLongPtrA(hDlg, DWLP_DLGPROC, (LONG_PTR)DestroyingDialogProc);
    SendMessageA(hEdit, WM_CHAR, 'b', 0);  // EN_MAXTEXT comes first and destroys it
    EXPECT_FALSE(IsWindow(hEdit));
    DestroyWindow(hDlg);
}

TEST(RadioButtons, AutomaticOnesClearTheRestOfTheirGroup)
{
    HWND hParent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 200, NULL, NULL, NULL, NULL);
    // A group starts at a button with WS_GROUP and runs, in creation order, up to the next one
    // that has it: a, b and c form one group, d the next.
    DWORD dwRadio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    HWND hA = CreateWindowExA(0, "Button", "a", dwRadio | WS_GROUP, 0, 0, 50, 20, hParent, (HMENU)1, NULL, NULL);
    HWND hB = CreateWindowExA(0, "Button", "b", dwRadio, 0, 20, 50, 20, hParent, (HMENU)2, NULL, NULL);
    HWND hC = CreateWindowExA(0, "Button", "c", dwRadio, 0, 40, 50, 20, hParent, (HMENU)3, NULL, NULL);
    HWND hOther = CreateWindowExA(0, "Button", "d", dwRadio | WS_GROUP, 0, 60, 50, 20, hParent, (HMENU)4, NULL, NULL);
    SendMessageA(hA, BM_CLICK, 0, 0);
    SendMessageA(hOther, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, SendMessageA(hA, BM_GETCHECK, 0, 0));
    SendMessageA(hC, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(hA, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_UNCHECKED, SendMessageA(hB, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(hC, BM_GETCHECK, 0, 0));
    EXPECT_EQ(BST_CHECKED, SendMessageA(hOther, BM_GETCHECK, 0, 0));  // another group
    DestroyWindow(hParent);
}

TEST(SortedComboBox, AddsInOrderWithoutCase)
{
    HWND hParent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 200, NULL, NULL, NULL, NULL);
    HWND hBox = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS, 0, 0, 100,
                                200, hParent, (HMENU)1, NULL, NULL);
    // Each result is the index where the string landed: B goes before m, x after both, and c
    // between B and m.
    EXPECT_EQ(0, SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "m"));
    EXPECT_EQ(0, SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "B"));
    EXPECT_EQ(2, SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "x"));
    EXPECT_EQ(1, SendMessageA(hBox, CB_ADDSTRING, 0, (LPARAM) "c"));
    char sz[4];
    const char* rgExpected[] = {"B", "c", "m", "x"};
    for (int i = 0; i < 4; i++) {
        SendMessageA(hBox, CB_GETLBTEXT, (WPARAM)i, (LPARAM)sz);
        EXPECT_STREQ(rgExpected[i], sz);
    }
    // Typing a letter into a list box chooses the next item starting with it.
    SendMessageA(hBox, WM_CHAR, 'M', 0);
    // The typed M matches the item "m", at index 2 of the sorted list.
    EXPECT_EQ(2, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    DestroyWindow(hParent);
}
