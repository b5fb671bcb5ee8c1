// The edit field as a user drives it: the caret and the mouse, the editing
// keys, the clipboard, long text, and what the parent hears of it.
#include "controls_fixture.h"

namespace {

// An empty result means that the clipboard holds no text. A clipboard that can't be opened gives a
// marker instead, so a failed comparison shows which of the two happened.
std::string ClipboardText()
{
    std::string str;
    if (!OpenClipboard(NULL))
        return "<not open>";
    HANDLE h = GetClipboardData(CF_TEXT);
    if (h) {
        // The memory belongs to the clipboard, so the text is copied while it is locked and the
        // clipboard still open, and the handle is not freed.
        str = (const char*)GlobalLock((HGLOBAL)h);
        GlobalUnlock((HGLOBAL)h);
    }
    CloseClipboard();
    return str;
}

// ASSERT_TRUE returns from the function it stands in, which is why this one returns void. A
// failure there ends this helper but not the test that called it.
void SetClipboardText(const char* psz)
{
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    size_t cb = strlen(psz) + 1;
    // SetClipboardData wants movable memory. The size counts the terminator, since that is how
    // readers of CF_TEXT find the end.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cb);
    memcpy(GlobalLock(h), psz, cb);
    GlobalUnlock(h);
    // Once this succeeds the system owns the memory, so it is not freed here.
    EXPECT_EQ((HANDLE)h, SetClipboardData(CF_TEXT, h));
    CloseClipboard();
}

// The position is in client coordinates of the window that holds the caret. The starting value of
// -1 lies outside a field, so a call that fills in nothing doesn't pass for a caret at the left
// margin.
POINT CaretPos()
{
    POINT pt = {-1, -1};
    GetCaretPos(&pt);
    return pt;
}

}  // namespace

using Edit = ControlsTest;

// In a right-aligned field the text sits at the right: a click left of it
// puts the caret before the first character, one right of it after the last.
TEST_F(Edit, AClickPlacesTheCaretAtTheNearestBoundary)
{
    HWND hEdit = Item(edt1);
    SetWindowTextA(hEdit, "12345");
    RECT rc;
    GetClientRect(hEdit, &rc);
    // One point lies far left of the right-aligned digits and gives index 0; the other lies past
    // the last digit and gives 5.
    struct {
        int x;
        DWORD iExpected;
    } rgCases[] = {{2, 0}, {rc.right - 2, 5}};
    for (const auto& c : rgCases) {
        Click(hEdit, c.x, rc.bottom / 2);
        DWORD s, e;
        SelectionOf(hEdit, &s, &e);
        EXPECT_EQ(c.iExpected, s) << c.x;
        EXPECT_EQ(c.iExpected, e) << c.x;
        EXPECT_EQ(hEdit, GetFocus());
        // The press takes the mouse capture, and the release has to give it back.
        EXPECT_EQ((HWND)NULL, GetCapture());
    }
    // The caret stands at the boundary clicked: after the last character,
    // at the right margin.
    POINT pt = CaretPos();
    EXPECT_GE(pt.x, rc.right - 5);
    EXPECT_LT(pt.x, rc.right);
    // Clicking between characters: the caret moves left as the click does.
    Click(hEdit, rc.right - 12, rc.bottom / 2);
    DWORD s, e;
    SelectionOf(hEdit, &s, &e);
    // Which index the click hits depends on the widths of the font, so only a place strictly
    // inside the text is required.
    EXPECT_LT(s, 5u);
    EXPECT_GT(s, 0u);
    EXPECT_LT(CaretPos().x, pt.x);
}

TEST_F(Edit, DraggingSelectsAndShiftClickExtends)
{
    HWND hEdit = Item(cmb1);
    hEdit = Field();
    SetWindowTextA(Item(cmb1), "abcdef");
    RECT rc;
    GetClientRect(hEdit, &rc);
    int y = rc.bottom / 2;
    // Pressing at the left edge sets the anchor at 0. Dragging to the right edge passes the end of
    // the text, so all six characters are selected.
    Mouse(hEdit, WM_LBUTTONDOWN, 0, y, MK_LBUTTON);
    EXPECT_EQ(hEdit, GetCapture());
    Mouse(hEdit, WM_MOUSEMOVE, rc.right - 1, y, MK_LBUTTON);
    Mouse(hEdit, WM_LBUTTONUP, rc.right - 1, y, 0);
    EXPECT_EQ((HWND)NULL, GetCapture());
    DWORD s, e;
    SelectionOf(hEdit, &s, &e);
    EXPECT_EQ(0u, s);
    EXPECT_EQ(6u, e);
    // Moving after the release selects nothing more.
    Mouse(hEdit, WM_MOUSEMOVE, 0, y, 0);
    // The button is up and the capture gone, so the move back to 0 must not shrink the selection.
    SelectionOf(hEdit, &s, &e);
    EXPECT_EQ(6u, e);

    Click(hEdit, 0, y);
    // The plain click before it set the anchor at 0, and the Shift click keeps that and moves only
    // the other end.
    Click(hEdit, rc.right - 1, y, MK_SHIFT);
    SelectionOf(hEdit, &s, &e);
    EXPECT_EQ(0u, s);
    EXPECT_EQ(6u, e);
}

TEST_F(Edit, ADoubleClickSelectsAWord)
{
    HWND hEdit = Field();
    SetWindowTextA(Item(cmb1), "12 3456 78");
    Click(hEdit, 0, 3);
    DWORD s, e;
    SelectionOf(hEdit, &s, &e);
    // A click at x 0 giving index 0 shows that the text starts at the left edge, where the search
    // below begins.
    ASSERT_EQ(0u, s);
    // The middle word, wherever it lies: search along the field.
    RECT rc;
    GetClientRect(hEdit, &rc);
    // Double-clicks at every pixel until the selection starts at 3, the index of "3456". If no
    // pixel does that, s keeps its last value and the check after the loop fails.
    for (int x = 0; x < rc.right; x++) {
        Mouse(hEdit, WM_LBUTTONDBLCLK, x, 3, MK_LBUTTON);
        // Each double-click is released, so that no drag or capture carries over to the next
        // pixel.
        Mouse(hEdit, WM_LBUTTONUP, x, 3, 0);
        SelectionOf(hEdit, &s, &e);
        if (s == 3)
            break;
    }
    EXPECT_EQ(3u, s);
    // The word covers indexes 3 to 6, so the end is 7 and the space after it is left out.
    EXPECT_EQ(7u, e);
}

// One row of the table below: a text and selection to start from, the keys, and what must result.
// Control codes and capital letters in keys are sent as characters, the rest as key presses. A
// modifier holds for one key only, so it is repeated before each key that needs it.
struct KeyCase {
    const char* pszName;
    const char* pszText;
    int iStart, iEnd;        // the selection before, anchor first
    std::vector<UINT> keys;  // a key after VK_SHIFT or VK_CONTROL is pressed with it
    const char* pszExpected;
    DWORD iSelStart, iSelEnd;
};

TEST_F(Edit, EditingKeys)
{
    const KeyCase rgCases[] = {
        {"Home", "abcd", 2, 2, {VK_HOME}, "abcd", 0, 0},
        {"End", "abcd", 1, 1, {VK_END}, "abcd", 4, 4},
        {"Shift+Home", "abcd", 3, 3, {VK_SHIFT, VK_HOME}, "abcd", 0, 3},
        {"Shift+End", "abcd", 1, 1, {VK_SHIFT, VK_END}, "abcd", 1, 4},
        {"Shift+Right twice", "abcd", 0, 0, {VK_SHIFT, VK_RIGHT, VK_SHIFT, VK_RIGHT}, "abcd", 0, 2},
        {"Left collapses a selection", "abcd", 1, 3, {VK_LEFT}, "abcd", 1, 1},
        {"Right collapses a selection", "abcd", 1, 3, {VK_RIGHT}, "abcd", 3, 3},
        {"Delete at the caret", "abcd", 1, 1, {VK_DELETE}, "acd", 1, 1},
        {"Delete a selection", "abcd", 1, 3, {VK_DELETE}, "ad", 1, 1},
        {"Backspace at the caret", "abcd", 2, 2, {VK_BACK}, "acd", 1, 1},
        {"Backspace a selection", "abcd", 0, 4, {VK_BACK}, "", 0, 0},
        {"Backspace at the start", "abcd", 0, 0, {VK_BACK}, "abcd", 0, 0},
        {"Delete at the end", "abcd", 4, 4, {VK_DELETE}, "abcd", 4, 4},
        {"typing replaces the selection", "abcd", 1, 3, {'X', 'Y'}, "aXYd", 3, 3},
        {"Ctrl+A selects all", "abcd", 2, 2, {1}, "abcd", 0, 4},
        {"Ctrl+Left to the word's start", "ab cd", 4, 4, {VK_CONTROL, VK_LEFT}, "ab cd", 3, 3},
        {"Ctrl+Left over a space", "ab cd", 3, 3, {VK_CONTROL, VK_LEFT}, "ab cd", 0, 0},
        {"Ctrl+Right to the next word", "ab cd", 0, 0, {VK_CONTROL, VK_RIGHT}, "ab cd", 3, 3},
    };
    HWND hEdit = Item(edt2);
    SetFocus(hEdit);
    for (const KeyCase& c : rgCases) {
        // Each row sets its own text and selection, so no row depends on the one before.
        SetWindowTextA(hEdit, c.pszText);
        SendMessageA(hEdit, EM_SETSEL, c.iStart, c.iEnd);
        for (size_t i = 0; i < c.keys.size(); i++) {
            UINT k = c.keys[i];
            // This test must come first: VK_SHIFT and VK_CONTROL are below 0x20 and would
            // otherwise be sent as characters. It also takes the next entry, so a modifier can't
            // be the last one in a row.
            if (k == VK_SHIFT || k == VK_CONTROL) {
                KeyWith(hEdit, k, c.keys[++i]);
            } else if (k == VK_BACK || k < 0x20 || (k >= 'A' && k <= 'Z')) {
                // These reach an edit control as WM_CHAR, with Ctrl+A arriving as character 1.
                // Keys such as VK_HOME and VK_DELETE lie above 0x20 and outside the letters, so
                // they go the other way.
                SendMessageA(hEdit, WM_CHAR, k, 1);
            } else {
                Key(hEdit, k);
            }
        }
        EXPECT_EQ(c.pszExpected, TextOf(hEdit)) << c.pszName;
        DWORD s, e;
        SelectionOf(hEdit, &s, &e);
        EXPECT_EQ(c.iSelStart, s) << c.pszName;
        EXPECT_EQ(c.iSelEnd, e) << c.pszName;
    }
}

TEST_F(Edit, CutCopyAndPasteGoThroughTheClipboard)
{
    HWND hFrom = Item(edt1), hTo = Item(edt2);
    SetWindowTextA(hFrom, "3.25");
    SetFocus(hFrom);
    Type(hFrom, "\x01\x03");  // Ctrl+A, Ctrl+C
    EXPECT_EQ("3.25", ClipboardText());
    EXPECT_EQ("3.25", TextOf(hFrom));

    // Cuts the first two characters, "3.", which leaves "25" behind.
    SendMessageA(hFrom, EM_SETSEL, 0, 2);
    Type(hFrom, "\x18");  // Ctrl+X
    EXPECT_EQ("3.", ClipboardText());
    EXPECT_EQ("25", TextOf(hFrom));

    SetFocus(hTo);
    SetWindowTextA(hTo, "10");
    // With the caret between the 1 and the 0, pasting "3." gives "13.0" and leaves the caret after
    // the pasted text, at 3.
    SendMessageA(hTo, EM_SETSEL, 1, 1);
    Type(hTo, "\x16");  // Ctrl+V
    EXPECT_EQ("13.0", TextOf(hTo));
    DWORD s, e;
    SelectionOf(hTo, &s, &e);
    EXPECT_EQ(3u, s);

    // The same through the messages and Shift+Insert.
    SendMessageA(hTo, EM_SETSEL, 0, -1);
    SendMessageA(hTo, WM_COPY, 0, 0);
    EXPECT_EQ("13.0", ClipboardText());
    // The caret goes to the start with nothing selected, so the paste adds a second copy instead
    // of replacing the first.
    SendMessageA(hTo, EM_SETSEL, 0, 0);
    KeyWith(hTo, VK_SHIFT, VK_INSERT);
    EXPECT_EQ("13.013.0", TextOf(hTo));
}

TEST_F(Edit, APasteStopsAtTheFirstLineBreak)
{
    HWND hEdit = Item(edt3);
    SetWindowTextA(hEdit, "");
    SetClipboardText("12\r\n34");
    SendMessageA(hEdit, WM_PASTE, 0, 0);
    EXPECT_EQ("12", TextOf(hEdit));
}

TEST_F(Edit, ADisabledFieldRefusesTheMouseAndTheKeys)
{
    HWND hEdit = Item(edt4);
    SetWindowTextA(hEdit, "1");
    // The focus is moved away before the field is disabled, so the check after the click can tell
    // whether the click took it.
    SetFocus(Item(edt1));
    EnableWindow(hEdit, FALSE);
    // Puts text on the clipboard that differs from the field's, so a paste that got through would
    // show.
    SetClipboardText("99");
    TakeNotes();
    Click(hEdit, 3, 3);
    EXPECT_EQ(Item(edt1), GetFocus());
    EXPECT_EQ((HWND)NULL, GetCapture());
    // The characters are a digit, a backspace, Ctrl+V and Ctrl+X, each of which would change an
    // enabled field.
    Type(hEdit, "7\b\x16\x18");
    Key(hEdit, VK_DELETE);
    SendMessageA(hEdit, WM_PASTE, 0, 0);
    SendMessageA(hEdit, WM_CUT, 0, 0);
    EXPECT_EQ("1", TextOf(hEdit));
    EXPECT_EQ(std::vector<Note>(), TakeNotesWithoutFocus());
}

// Text wider than the field scrolls to keep the caret inside it; more than
// the 63 characters the scene reads are taken.
TEST_F(Edit, LongTextScrollsToKeepTheCaretInView)
{
    HWND hEdit = Item(edt1);
    SetFocus(hEdit);
    // Selects the old text so that the first typed digit replaces it.
    SendMessageA(hEdit, EM_SETSEL, 0, -1);
    std::string str;
    for (int i = 0; i < 100; i++)
        str += (char)('0' + i % 10);
    Type(hEdit, str.c_str());
    EXPECT_EQ(str, TextOf(hEdit));
    char sz[64];
    // The buffer has room for 63 characters and the terminator, so the copy is cut there while the
    // field keeps all 100.
    EXPECT_EQ(63u, GetDlgItemTextA(m_hDlg, edt1, sz, sizeof(sz)));
    EXPECT_EQ(str.substr(0, 63), sz);

    RECT rc;
    GetClientRect(hEdit, &rc);
    // After the typing the view is at the end of the text. The keys move it to the start, to the
    // end and back again, and the caret must lie inside the client area after each one.
    for (UINT vk : {VK_HOME, VK_END, VK_LEFT, VK_HOME, VK_RIGHT}) {
        Key(hEdit, vk);
        POINT pt = CaretPos();
        EXPECT_GE(pt.x, 0) << vk;
        EXPECT_LT(pt.x, rc.right) << vk;
    }
    // At the start the first digit shows at the left margin; at the end the
    // text no longer does.
    Key(hEdit, VK_HOME);
    Flush();
    RECT rcDlg = ClientRectOf(hEdit);
    // A strip 7 pixels wide at the left margin, one pixel in from the top and bottom, where the
    // first digit has to leave some pixels of pure text colour.
    RECT rcLeft = {rcDlg.left + 1, rcDlg.top + 1, rcDlg.left + 8, rcDlg.bottom - 1};
    EXPECT_GT(WindowCapture(m_hDlg).Count(rcLeft, GetSysColor(COLOR_WINDOWTEXT)), 0);
    POINT ptHome = CaretPos();
    Key(hEdit, VK_END);
    EXPECT_GT(CaretPos().x, ptHome.x);
}

TEST_F(Edit, ShortTextIsNotScrolledAfterLongTextIsDeleted)
{
    HWND hEdit = Item(edt1);
    SetFocus(hEdit);
    SetWindowTextA(hEdit, "");
    Type(hEdit, "123456789012345678901234567890");
    // Ctrl+A and a backspace empty the field, then a 7 is typed. A scroll offset kept from the
    // thirty digits would put the caret away from the right margin.
    Type(hEdit, "\x01\b7");
    Flush();
    // Right aligned again: the caret after the 7 at the right margin.
    RECT rc;
    GetClientRect(hEdit, &rc);
    EXPECT_GE(CaretPos().x, rc.right - 5);
}

// The action is a plain function pointer, so the lambdas in the table can't capture anything and
// get the field as their argument.
struct NoteCase {
    const char* pszName;
    void (*pfn)(HWND hEdit);
    int cChanges;  // EN_UPDATE + EN_CHANGE pairs expected
};

TEST_F(Edit, EveryChangeOfTheTextIsAnnounced)
{
    const NoteCase rgCases[] = {
        {"the same text again", [](HWND h) { SetWindowTextA(h, "5"); }, 1},
        {"a new text", [](HWND h) { SetWindowTextA(h, "6"); }, 1},
        {"two characters", [](HWND h) { Type(h, "12"); }, 2},
        {"Ctrl+A and Ctrl+C", [](HWND h) { Type(h, "\x01\x03"); }, 0},
        {"Ctrl+X of all", [](HWND h) { Type(h, "\x01\x18"); }, 1},
        {"Ctrl+X of nothing", [](HWND h) { Type(h, "\x18"); }, 0},
        {"Ctrl+V",
         [](HWND h) {
             // Copies the field's own text first, so the paste doesn't depend on what an earlier
             // test left on the clipboard. Moving the caret and copying announce nothing, so the
             // paste gives the one pair expected.
             SendMessageA(h, EM_SETSEL, 0, -1);
             SendMessageA(h, WM_COPY, 0, 0);
             SendMessageA(h, EM_SETSEL, 0, 0);
             Type(h, "\x16");
         },
         1},
        {"arrows and Home",
         [](HWND h) {
             Key(h, VK_LEFT);
             Key(h, VK_HOME);
         },
         0},
        {"Delete at the end",
         [](HWND h) {
             Key(h, VK_END);
             Key(h, VK_DELETE);
         },
         0},
    };
    HWND hEdit = Item(edt5);
    SetFocus(hEdit);
    for (const NoteCase& c : rgCases) {
        SetWindowTextA(hEdit, "5");
        // Setting the text to "5" is itself announced, so its notes are dropped before the action
        // runs.
        TakeNotes();
        c.pfn(hEdit);
        std::vector<Note> expected;
        // Each change gives EN_UPDATE and then EN_CHANGE, so two typed characters make four notes
        // in that order.
        for (int i = 0; i < c.cChanges; i++) {
            expected.push_back(Note{edt5, EN_UPDATE});
            expected.push_back(Note{edt5, EN_CHANGE});
        }
        EXPECT_EQ(expected, TakeNotesWithoutFocus()) << c.pszName;
    }
}

TEST_F(Edit, AsksTheDialogManagerToSelectAllOnTab)
{
    LRESULT code = SendMessageA(Item(edt1), WM_GETDLGCODE, 0, 0);
    // With this flag the dialog manager sends EM_SETSEL to select the whole text when Tab reaches
    // the field.
    EXPECT_TRUE(code & DLGC_HASSETSEL);
    EXPECT_TRUE(code & DLGC_WANTCHARS);
    EXPECT_TRUE(code & DLGC_WANTARROWS);
    // Asking for all keys would keep Tab, Enter and Escape from the dialog manager.
    EXPECT_FALSE(code & DLGC_WANTALLKEYS);
}

// The caret shows in the focused field only, as inverted pixels.
TEST_F(Edit, TheCaretBelongsToTheFocusedField)
{
    HWND hEdit = Item(edt2);
    SetWindowTextA(hEdit, "");
    SetFocus(hEdit);
    Flush();
    POINT pt = CaretPos();
    POINT ptDlg = pt;
    // The caret position is relative to the field but the capture covers the dialog, so the point
    // is converted first.
    MapWindowPoints(hEdit, m_hDlg, &ptDlg, 1);
    // XOR with 0xFFFFFF inverts the background colour: a white 0xFFFFFF becomes 0. The pixel is
    // taken 2 below the top of the caret, inside its height.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW) ^ 0xFFFFFF, WindowCapture(m_hDlg).At(ptDlg.x, ptDlg.y + 2));
    HideCaret(hEdit);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), WindowCapture(m_hDlg).At(ptDlg.x, ptDlg.y + 2));
    // Hiding is counted, so this balances the HideCaret above. Without it the caret would stay
    // hidden anyway, and the next check would say nothing about the focus.
    ShowCaret(hEdit);
    SetFocus(Item(edt3));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), WindowCapture(m_hDlg).At(ptDlg.x, ptDlg.y + 2));
    EXPECT_FALSE(ShowCaret(hEdit));  // the caret went with the focus
}
