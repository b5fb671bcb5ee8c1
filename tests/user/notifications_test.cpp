/*
 * Sends input and control messages to a dialog's controls and compares the notifications noted by
 * the dialog, in order, with the expected ones. The large test runs a table of actions against one
 * dialog, so a case starts from the selections, texts and check marks its predecessors left.
 * Taking the notes marks the boundary between steps: it drops what the preparation caused, then
 * collects what the action caused. The smaller tests each look at one rule, such as silence at
 * creation or on a disabled control.
 */
#include "recording_dialog.h"

#include <functional>
#include <string>

namespace {

// One row of the table. The expected notes compare as a vector, so order and number both count,
// and an empty list demands silence.
struct NotifyCase {
    const char* pszName;
    std::function<void(HWND hDlg)> action;
    std::vector<Note> expected;
};

// Sends a full key stroke straight to the window procedure. No message loop translates it, so no
// WM_CHAR follows. The release's lParam has bits 30 and 31 set, as for a key that was down and is
// going up.
void Key(HWND hwnd, UINT vk)
{
    SendMessageA(hwnd, WM_KEYDOWN, vk, 1);
    SendMessageA(hwnd, WM_KEYUP, vk, (LPARAM)0xC0000001);
}

void Type(HWND hwnd, const char* psz)
{
    // The cast to unsigned char keeps characters above 0x7F from being sign-extended into a huge
    // WPARAM.
    for (; *psz; psz++)
        SendMessageA(hwnd, WM_CHAR, (WPARAM)(unsigned char)*psz, 1);
}

HWND Field(HWND hDlg)
{
    // A drop-down box keeps its edit field as a child window, and a user's typing goes to that
    // child, not to the box.
    return GetWindow(GetDlgItem(hDlg, cmb1), GW_CHILD);
}

void FillBox(HWND hDlg, int id)
{
    for (const char* psz : {"one", "two", "three"})
        SendDlgItemMessageA(hDlg, id, CB_ADDSTRING, 0, (LPARAM)psz);
    // Leaves item 0 of the indexes 0 to 2 selected, the starting point the key cases count from.
    SendDlgItemMessageA(hDlg, id, CB_SETCURSEL, 0, 0);
}

}  // namespace

using Notifications = RecordingDialog;

// What each action tells the dialog, in order: the notifications a user's
// input produces, and none for the program's own changes.
TEST_F(Notifications, MatchWhatTheUsersInputProduces)
{
    // The order of the rows matters: moving or removing one changes the state in which later rows
    // on the same control begin.
    const NotifyCase cases[] = {
        {"SetWindowText on an edit",
         [](HWND h) { SetDlgItemTextA(h, edt1, "2"); },
         {{edt1, EN_UPDATE}, {edt1, EN_CHANGE}}},
        {"the same text again", [](HWND h) { SetDlgItemTextA(h, edt1, "2"); }, {{edt1, EN_UPDATE}, {edt1, EN_CHANGE}}},
        {"typing into an edit",
         [](HWND h) {
             // Selecting everything makes the first character replace any old text. The three
             // characters of "0.5" then give one update and change pair each, six notes in all.
             SendDlgItemMessageA(h, edt4, EM_SETSEL, 0, -1);
             Type(GetDlgItem(h, edt4), "0.5");
         },
         {{edt4, EN_UPDATE},
          {edt4, EN_CHANGE},
          {edt4, EN_UPDATE},
          {edt4, EN_CHANGE},
          {edt4, EN_UPDATE},
          {edt4, EN_CHANGE}}},
        {"Backspace on an empty edit", [](HWND h) { Type(GetDlgItem(h, edt5), "\b"); }, {}},
        {"CB_SETCURSEL", [](HWND h) { SendDlgItemMessageA(h, cmb2, CB_SETCURSEL, 1, 0); }, {}},
        {"Down on a closed list", [](HWND h) { Key(GetDlgItem(h, cmb2), VK_DOWN); }, {{cmb2, CBN_SELCHANGE}}},
        {"Down at the last item",
         [](HWND h) {
             // Index 2 is the last of three items, so Down has nowhere to go and must stay silent.
             SendDlgItemMessageA(h, cmb2, CB_SETCURSEL, 2, 0);
             Key(GetDlgItem(h, cmb2), VK_DOWN);
         },
         {}},
        {"Home then two Downs",
         [](HWND h) {
             // The case before left item 2 selected, so Home moves to 0 and the Downs to 1 and 2:
             // three changes. Had item 0 been selected already, Home would have added no note.
             HWND hBox = GetDlgItem(h, cmb2);
             Key(hBox, VK_HOME);
             Key(hBox, VK_DOWN);
             Key(hBox, VK_DOWN);
         },
         {{cmb2, CBN_SELCHANGE}, {cmb2, CBN_SELCHANGE}, {cmb2, CBN_SELCHANGE}}},
        {"Home on the first item", [](HWND h) { Key(GetDlgItem(h, cmb3), VK_HOME); }, {}},
        {"End and Up",
         [](HWND h) {
             // This box is still at item 0, so End goes to 2 and Up to 1, one note for each move.
             Key(GetDlgItem(h, cmb3), VK_END);
             Key(GetDlgItem(h, cmb3), VK_UP);
         },
         {{cmb3, CBN_SELCHANGE}, {cmb3, CBN_SELCHANGE}}},
        {"WM_SETTEXT on a drop-down box", [](HWND h) { SetDlgItemTextA(h, cmb1, "900"); }, {}},
        {"CB_SETCURSEL on a drop-down box", [](HWND h) { SendDlgItemMessageA(h, cmb1, CB_SETCURSEL, 1, 0); }, {}},
        {"typing into the box's field",
         [](HWND h) {
             // Two characters give two pairs, and they arrive under the box's id with CBN codes,
             // not as EN codes from the inner field.
             SendMessageA(Field(h), EM_SETSEL, 0, -1);
             Type(Field(h), "45");
         },
         {{cmb1, CBN_EDITUPDATE}, {cmb1, CBN_EDITCHANGE}, {cmb1, CBN_EDITUPDATE}, {cmb1, CBN_EDITCHANGE}}},
        {"Down in the box's field", [](HWND h) { Key(Field(h), VK_DOWN); }, {{cmb1, CBN_SELCHANGE}}},
        {"opening and closing the list",
         [](HWND h) {
             SendDlgItemMessageA(h, cmb4, CB_SHOWDROPDOWN, TRUE, 0);
             SendDlgItemMessageA(h, cmb4, CB_SHOWDROPDOWN, FALSE, 0);
         },
         {{cmb4, CBN_DROPDOWN}, {cmb4, CBN_CLOSEUP}}},
        {"BM_CLICK", [](HWND h) { SendDlgItemMessageA(h, chx1, BM_CLICK, 0, 0); }, {{chx1, BN_CLICKED}}},
        {"BM_SETCHECK and CheckDlgButton",
         [](HWND h) {
             SendDlgItemMessageA(h, chx1, BM_SETCHECK, BST_UNCHECKED, 0);
             CheckDlgButton(h, chx2, BST_CHECKED);
         },
         {}},
        {"Space on a check box", [](HWND h) { Key(GetDlgItem(h, chx2), VK_SPACE); }, {{chx2, BN_CLICKED}}},
        {"a click inside",
         [](HWND h) {
             HWND hBox = GetDlgItem(h, chx2);
             SendMessageA(hBox, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
             SendMessageA(hBox, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
         },
         {{chx2, BN_CLICKED}}},
        {"a press inside released outside",
         [](HWND h) {
             HWND hBox = GetDlgItem(h, chx2);
             SendMessageA(hBox, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
             // The release at y = 500 is meant to fall outside the box, which cancels the click
             // begun by the press.
             SendMessageA(hBox, WM_LBUTTONUP, 0, MAKELPARAM(3, 500));
         },
         {}},
    };
    for (int id : {cmb1, cmb2, cmb3, cmb4})
        FillBox(m_hDlg, id);
    // Drops whatever creating and filling the controls recorded, so that the first case sees only
    // its own notes.
    TakeNotes();
    for (const NotifyCase& c : cases) {
        c.action(m_hDlg);
        // Focus changes are not what these cases are about.
        EXPECT_EQ(c.expected, TakeNotesWithoutFocus()) << c.pszName;
    }
}

TEST_F(Notifications, NoneForTheTextAControlIsCreatedWith)
{
    // For a child window the menu argument carries the control id, so 77 is the id expected in the
    // notes below.
    HWND hEdit =
        CreateWindowExA(0, "Edit", "created", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, m_hDlg, (HMENU)77, NULL, NULL);
    ASSERT_NE((HWND)NULL, hEdit);
    EXPECT_EQ(std::vector<Note>(), TakeNotes());
    char sz[16];
    GetWindowTextA(hEdit, sz, sizeof(sz));
    EXPECT_STREQ("created", sz);
    SetWindowTextA(hEdit, "changed");
    EXPECT_EQ(std::vector<Note>({{77, EN_UPDATE}, {77, EN_CHANGE}}), TakeNotes());
}

TEST_F(Notifications, CheckBoxTogglesBeforeTellingTheParent)
{
    // Starting from checked, the first click must already read unchecked when the parent is told,
    // and the second must read checked. Testing both directions rules out a value that merely
    // never changes.
    CheckDlgButton(m_hDlg, chx1, BST_CHECKED);
    SendDlgItemMessageA(m_hDlg, chx1, BM_CLICK, 0, 0);
    EXPECT_EQ((UINT)BST_UNCHECKED, g_rec.uCheckAtClick);
    EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(m_hDlg, chx1));
    SendDlgItemMessageA(m_hDlg, chx1, BM_CLICK, 0, 0);
    EXPECT_EQ((UINT)BST_CHECKED, g_rec.uCheckAtClick);
}

TEST_F(Notifications, ChoosingItemKAsAUserWould)
{
    FillBox(m_hDlg, cmb2);
    HWND hBox = Item(cmb2);
    // Starts away from item 0 so that Home has to move the selection even in the first round.
    SendMessageA(hBox, CB_SETCURSEL, 1, 0);
    for (int k = 0; k < 3; k++) {
        SendMessageA(hBox, WM_KEYDOWN, VK_HOME, 0);
        // For k = 2, Home selects item 0 and two Downs reach item 2, whatever the round before had
        // selected.
        for (int i = 0; i < k; i++)
            SendMessageA(hBox, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(k, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
        char sz[16];
        GetWindowTextA(hBox, sz, sizeof(sz));
        char szItem[16];
        SendMessageA(hBox, CB_GETLBTEXT, (WPARAM)k, (LPARAM)szItem);
        EXPECT_STREQ(szItem, sz);
    }
}

TEST_F(Notifications, DisabledEditRefusesTyping)
{
    EnableWindow(Item(edt1), FALSE);
    TakeNotes();
    SendMessageA(Item(edt1), WM_CHAR, '7', 1);
    SendMessageA(Item(edt1), WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(std::vector<Note>(), TakeNotes());
    EXPECT_EQ(0, GetWindowTextLengthA(Item(edt1)));
    // The program may still write into it.
    SetDlgItemTextA(m_hDlg, edt1, "1");
    EXPECT_EQ(std::vector<Note>({{edt1, EN_UPDATE}, {edt1, EN_CHANGE}}), TakeNotes());
}

TEST_F(Notifications, DisabledCheckBoxIgnoresClicks)
{
    EnableWindow(Item(chx1), FALSE);
    SendDlgItemMessageA(m_hDlg, chx1, BM_CLICK, 0, 0);
    // A check box clicks when Space is released, so both halves of the stroke are needed to try
    // it.
    SendMessageA(Item(chx1), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(Item(chx1), WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(std::vector<Note>(), TakeNotes());
    EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(m_hDlg, chx1));
}
