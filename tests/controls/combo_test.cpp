// The combo box's dropped list, by mouse and keys.
#include "controls_fixture.h"

#include <layer/display.h>
#include <layer/user_display.h>
#include <null_display.h>

namespace {

// The dropped list: the window that holds the mouse while a box is open.
HWND List()
{
    HWND h = GetCapture();
    char sz[32] = "";
    if (h)
        GetClassNameA(h, sz, sizeof(sz));
    return strcmp(sz, "ComboLBox") == 0 ? h : NULL;
}

bool Dropped(HWND hBox)
{
    return SendMessageA(hBox, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// The middle of item i of the dropped list, in the list's client area.
POINT ItemPoint(HWND hBox, int i)
{
    int cy = (int)SendMessageA(hBox, CB_GETITEMHEIGHT, 0, 0);
    RECT rc;
    GetClientRect(List(), &rc);
    return POINT{rc.right / 2, 1 + i * cy + cy / 2};
}

}  // namespace

using Combo = ControlsTest;

struct DropCase {
    const char* pszName;
    int id;
    void (*pfn)(HWND hBox, HWND hFocus);
};

TEST_F(Combo, TheListDropsByClickF4AndAltDown)
{
    const DropCase rgCases[] = {
        {"a click on a drop-down list", cmb2, [](HWND h, HWND) { Click(h, 10, 5); }},
        {"a click on the button", cmb1,
         [](HWND h, HWND) {
             RECT rc;
             GetClientRect(h, &rc);
             Click(h, rc.right - 6, rc.bottom / 2);
         }},
        {"F4", cmb3, [](HWND, HWND hFocus) { Key(hFocus, VK_F4); }},
        {"Alt+Down", cmb4, [](HWND, HWND hFocus) { Key(hFocus, VK_DOWN, true); }},
        {"F4 in the field", cmb1, [](HWND, HWND hFocus) { Key(hFocus, VK_F4); }},
        {"Alt+Down in the field", cmb1, [](HWND, HWND hFocus) { Key(hFocus, VK_DOWN, true); }},
    };
    for (const DropCase& c : rgCases) {
        HWND hBox = Item(c.id);
        SetFocus(hBox);
        TakeNotes();
        c.pfn(hBox, GetFocus());
        EXPECT_TRUE(Dropped(hBox)) << c.pszName;
        ASSERT_NE((HWND)NULL, List()) << c.pszName;
        EXPECT_TRUE(IsWindowVisible(List()));
        EXPECT_FALSE(GetWindowLongA(List(), GWL_STYLE) & WS_TABSTOP);
        EXPECT_EQ(m_hDlg, GetParent(List()));
        EXPECT_EQ(std::vector<Note>({{c.id, CBN_DROPDOWN}}), TakeNotesWithoutFocus()) << c.pszName;
        // While open, Enter and Escape are the box's.
        EXPECT_TRUE(SendMessageA(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_WANTMESSAGE) << c.pszName;
        Key(GetFocus(), VK_F4);
        EXPECT_FALSE(Dropped(hBox)) << c.pszName;
        EXPECT_EQ((HWND)NULL, GetCapture());
        EXPECT_FALSE(SendMessageA(GetFocus(), WM_GETDLGCODE, 0, 0) & DLGC_WANTMESSAGE) << c.pszName;
    }
}

// The list is a pop-up window of its own, owned by the dialog: below its box
// and past the dialog's edge, as on Windows. The box keeps the focus.
TEST_F(Combo, TheListIsAPopupBelowItsBoxPastTheDialogsEdge)
{
    HWND hBox = Item(cmb2);
    SetFocus(hBox);
    Key(hBox, VK_F4);
    HWND hList = List();
    ASSERT_NE((HWND)NULL, hList);
    DWORD dwStyle = (DWORD)GetWindowLongA(hList, GWL_STYLE);
    EXPECT_TRUE(dwStyle & WS_POPUP);
    EXPECT_FALSE(dwStyle & WS_CHILD);
    EXPECT_FALSE(IsChild(m_hDlg, hList));
    EXPECT_EQ(m_hDlg, GetWindow(hList, GW_OWNER));
    RECT rcBox = WindowRectOf(hBox), rcList = WindowRectOf(hList);
    EXPECT_EQ(rcBox.bottom, rcList.top);
    EXPECT_EQ(rcBox.left, rcList.left);
    EXPECT_EQ(rcBox.right, rcList.right);
    int cy = (int)SendMessageA(hBox, CB_GETITEMHEIGHT, 0, 0);
    EXPECT_EQ(3 * cy + 2, rcList.bottom - rcList.top);  // its three items
    RECT rcDlg;
    GetClientRect(m_hDlg, &rcDlg);
    EXPECT_GT(rcList.bottom, rcDlg.bottom);
    EXPECT_EQ(hBox, GetFocus());
    EXPECT_EQ(m_hDlg, GetActiveWindow());
    Key(hBox, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(hList));
}

// The dialog on a headless display whose screen a test sizes: the
// desktop's size is the display's.
class ComboOnScreen : public ControlsTest {
protected:
    void SetUp() override
    {
        LayerUseDisplay("null");
        LayerNullSetScreenSize(1280, 720);
        ControlsTest::SetUp();
    }
    void TearDown() override
    {
        ControlsTest::TearDown();
        LayerDisplayClose();
        LayerUseDisplay(nullptr);
    }

    // Moves the dialog so that the box's bottom edge is at y on the screen.
    void PutBoxBottomAt(HWND hBox, int y)
    {
        RECT rcDlg, rcBox;
        GetWindowRect(m_hDlg, &rcDlg);
        GetWindowRect(hBox, &rcBox);
        SetWindowPos(m_hDlg, NULL, rcDlg.left, rcDlg.top + y - rcBox.bottom, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The dialog's window on the display.
    LayerDisplayWindow* DialogOnDisplay() const
    {
        for (int i = 0; i < LayerNullWindowCount(); i++) {
            LayerNullWindowInfo info;
            if (LayerNullGetWindowInfo(LayerNullWindowAt(i), &info) && info.pvUser == (void*)m_hDlg)
                return LayerNullWindowAt(i);
        }
        return nullptr;
    }
};

struct ScreenCase {
    int cyScreen;
    int yBoxBottom;  // on the screen
    bool fAbove;
};

// Above the box only when the screen, as tall as the display, has no room
// below it.
TEST_F(ComboOnScreen, TheListOpensAboveOnlyWhenTheScreenHasNoRoomBelow)
{
    const ScreenCase rgCases[] = {
        {720, 710, true},     // 10 px left below
        {720, 600, false},    // room for the three items
        {600, 590, true},     // a screen shorter than the fallback's
        {1440, 1200, false},  // taller: below, past where 1080 would end
        {1440, 1430, true},
    };
    HWND hBox = Item(cmb2);
    int cyList = 3 * (int)SendMessageA(hBox, CB_GETITEMHEIGHT, 0, 0) + 2;
    for (const ScreenCase& c : rgCases) {
        LayerNullSetScreenSize(1280, c.cyScreen);
        ASSERT_EQ(c.cyScreen, GetSystemMetrics(SM_CYSCREEN));
        PutBoxBottomAt(hBox, c.yBoxBottom);
        SetFocus(hBox);
        Key(hBox, VK_F4);
        ASSERT_NE((HWND)NULL, List()) << c.cyScreen << " " << c.yBoxBottom;
        RECT rcBox, rcList;
        GetWindowRect(hBox, &rcBox);
        GetWindowRect(List(), &rcList);
        EXPECT_EQ(c.fAbove ? rcBox.top : rcBox.bottom + cyList, rcList.bottom) << c.cyScreen << " " << c.yBoxBottom;
        EXPECT_EQ(rcBox.left, rcList.left);
        Key(hBox, VK_ESCAPE);
    }
}

struct MoveCase {
    const char* pszName;
    void (*pfn)(HWND hDlg, LayerDisplayWindow* pDisplay);
};

void TakeMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// A list left where the dialog was would hang off nothing: when the dialog
// moves, by the program or by the user on the desktop, the list closes as a
// click outside closes it, keeping the selection the keys made.
TEST_F(ComboOnScreen, TheListClosesWhenTheDialogMoves)
{
    const MoveCase rgCases[] = {
        {"the program moves the dialog",
         [](HWND hDlg, LayerDisplayWindow*) {
             RECT rc;
             GetWindowRect(hDlg, &rc);
             SetWindowPos(hDlg, NULL, rc.left + 30, rc.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
        {"the user drags it on the desktop",
         [](HWND, LayerDisplayWindow* pDisplay) {
             LayerNullWindowInfo info;
             ASSERT_TRUE(LayerNullGetWindowInfo(pDisplay, &info));
             LayerDisplayEvent e = {};
             e.type = LAYER_EVENT_MOVE;
             e.window = pDisplay;
             e.x = info.pos.x - 40;
             e.y = info.pos.y + 25;
             ASSERT_TRUE(LayerNullInjectEvent(&e));
             TakeMessages();
         }},
    };
    for (const MoveCase& c : rgCases) {
        HWND hBox = Item(cmb3);
        SendMessageA(hBox, CB_SETCURSEL, 0, 0);
        SetFocus(hBox);
        Key(hBox, VK_F4);
        HWND hList = List();
        ASSERT_NE((HWND)NULL, hList) << c.pszName;
        Key(hBox, VK_DOWN);
        TakeNotes();
        RECT rcDlg;
        GetWindowRect(m_hDlg, &rcDlg);
        c.pfn(m_hDlg, DialogOnDisplay());
        RECT rcMoved;
        GetWindowRect(m_hDlg, &rcMoved);
        EXPECT_NE(rcDlg.left, rcMoved.left) << c.pszName;
        EXPECT_FALSE(Dropped(hBox)) << c.pszName;
        EXPECT_FALSE(IsWindow(hList)) << c.pszName;
        EXPECT_EQ((HWND)NULL, GetCapture()) << c.pszName;
        EXPECT_EQ(std::vector<Note>({{cmb3, CBN_SELENDCANCEL}, {cmb3, CBN_CLOSEUP}}), TakeNotesWithoutFocus())
            << c.pszName;
        EXPECT_EQ(1, SendMessageA(hBox, CB_GETCURSEL, 0, 0)) << c.pszName;
        EXPECT_EQ(hBox, GetFocus()) << c.pszName;
    }
}

// Only the list's own dialog moving closes it.
TEST_F(ComboOnScreen, AnotherWindowMovingLeavesTheListOpen)
{
    HWND hOther = CreateWindowExA(0, "Static", "other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, NULL, NULL, NULL, NULL);
    ASSERT_NE((HWND)NULL, hOther);
    HWND hBox = Item(cmb2);
    SetFocus(hBox);
    Key(hBox, VK_F4);
    ASSERT_NE((HWND)NULL, List());
    TakeNotes();
    SetWindowPos(hOther, NULL, 200, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(Dropped(hBox));
    EXPECT_EQ(std::vector<Note>(), TakeNotesWithoutFocus());
    Key(hBox, VK_ESCAPE);
    DestroyWindow(hOther);
}

TEST_F(Combo, TheHighlightFollowsTheMouseWithoutChoosing)
{
    HWND hBox = Item(cmb3);
    SetFocus(hBox);
    Key(hBox, VK_F4);
    TakeNotes();
    COLORREF crHighlight = GetSysColor(COLOR_HIGHLIGHT);
    for (int i : {2, 1, 2}) {
        POINT pt = ItemPoint(hBox, i);
        SendMessageA(List(), WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        UpdateWindow(List());
        WindowCapture px(List());
        for (int j = 0; j < 3; j++) {
            POINT ptItem = ItemPoint(hBox, j);
            EXPECT_EQ(j == i, px.At(3, ptItem.y) == crHighlight) << i << " " << j;
        }
    }
    EXPECT_EQ(0, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(std::vector<Note>(), TakeNotesWithoutFocus());
    Key(hBox, VK_ESCAPE);
}

TEST_F(Combo, AClickOnAnItemChoosesIt)
{
    HWND hBox = Item(cmb4);
    SetFocus(hBox);
    Click(hBox, 10, 5);
    ASSERT_NE((HWND)NULL, List());
    TakeNotes();
    POINT pt = ItemPoint(hBox, 2);
    Click(List(), pt.x, pt.y);
    EXPECT_FALSE(Dropped(hBox));
    EXPECT_EQ(2, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    EXPECT_EQ("-80", TextOf(hBox));
    EXPECT_EQ(std::vector<Note>({{cmb4, CBN_SELENDOK}, {cmb4, CBN_CLOSEUP}, {cmb4, CBN_SELCHANGE}}),
              TakeNotesWithoutFocus());
    EXPECT_EQ((HWND)NULL, GetCapture());
}

// Pressed on the box, dragged onto an item and released there: chosen.
TEST_F(Combo, ReleasingADragOnAnItemChoosesIt)
{
    HWND hBox = Item(cmb2);
    Mouse(hBox, WM_LBUTTONDOWN, 10, 5, MK_LBUTTON);
    ASSERT_NE((HWND)NULL, List());
    POINT pt = ItemPoint(hBox, 1);
    Mouse(List(), WM_MOUSEMOVE, pt.x, pt.y, MK_LBUTTON);
    Mouse(List(), WM_LBUTTONUP, pt.x, pt.y, 0);
    EXPECT_FALSE(Dropped(hBox));
    EXPECT_EQ(1, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
}

// The release of the click that opened the list leaves it open.
TEST_F(Combo, TheReleaseOfTheOpeningClickKeepsTheListOpen)
{
    HWND hBox = Item(cmb2);
    Click(hBox, 10, 5);
    EXPECT_TRUE(Dropped(hBox));
    EXPECT_EQ(0, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    Key(hBox, VK_ESCAPE);
}

struct CloseCase {
    const char* pszName;
    int id;
    std::vector<UINT> keys;
    int iExpected;
    std::vector<UINT> codes;  // after the list opened
};

// Keys in an open list change the selection at once: the field shows the
// item and the parent hears CBN_SELCHANGE at each change. Enter closes the
// list with CBN_SELENDOK, Escape with CBN_SELENDCANCEL; either way the
// selection stays as the keys left it.
TEST_F(Combo, KeysInAnOpenListChangeTheSelectionAtOnce)
{
    const CloseCase rgCases[] = {
        {"Down, Down, Enter",
         cmb2,
         {VK_DOWN, VK_DOWN, VK_RETURN},
         2,
         {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
        {"Down past the end, Enter",
         cmb3,
         {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN},
         2,
         {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
        {"Down, Escape", cmb3, {VK_DOWN, VK_ESCAPE}, 1, {CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
        {"Down, Up, Escape",
         cmb3,
         {VK_DOWN, VK_UP, VK_ESCAPE},
         0,
         {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
        {"Down, Up, Enter",
         cmb4,
         {VK_DOWN, VK_UP, VK_RETURN},
         0,
         {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
        {"End, F4", cmb4, {VK_END, VK_F4}, 2, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
        {"a letter, Enter", cmb2, {'T', VK_RETURN}, 1, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
        {"in the field: Down, Enter", cmb1, {VK_DOWN, VK_RETURN}, 1, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
        {"in the field: Down, Escape", cmb1, {VK_DOWN, VK_ESCAPE}, 1, {CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}},
        {"in the field: Down, Up, Enter",
         cmb1,
         {VK_DOWN, VK_UP, VK_RETURN},
         0,
         {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}},
    };
    for (const CloseCase& c : rgCases) {
        HWND hBox = Item(c.id);
        SendMessageA(hBox, CB_SETCURSEL, 0, 0);
        SetFocus(hBox);
        Key(GetFocus(), VK_F4);
        TakeNotes();
        for (UINT vk : c.keys) {
            if (vk == 'T')
                SendMessageA(GetFocus(), WM_CHAR, vk, 1);
            else
                Key(GetFocus(), vk);
            if (!Dropped(hBox))
                continue;
            // The field shows the selection as it moves.
            int i = (int)SendMessageA(hBox, CB_GETCURSEL, 0, 0);
            char sz[32] = "";
            SendMessageA(hBox, CB_GETLBTEXT, (WPARAM)i, (LPARAM)sz);
            EXPECT_EQ(sz, TextOf(hBox)) << c.pszName;
        }
        EXPECT_FALSE(Dropped(hBox)) << c.pszName;
        EXPECT_EQ(c.iExpected, SendMessageA(hBox, CB_GETCURSEL, 0, 0)) << c.pszName;
        std::vector<Note> expected;
        for (UINT code : c.codes)
            expected.push_back(Note{c.id, code});
        EXPECT_EQ(expected, TakeNotesWithoutFocus()) << c.pszName;
    }
    EXPECT_EQ("lfEscapement", TextOf(Item(cmb1)));
}

// Text typed into the field gives way to the item a key chooses, which
// stays when the list is cancelled.
TEST_F(Combo, EscapeAfterKeysKeepsTheirItemOverTypedText)
{
    HWND hBox = Item(cmb1);
    SetFocus(hBox);
    SendMessageA(Field(), EM_SETSEL, 0, -1);
    Type(Field(), "45");
    Key(GetFocus(), VK_F4);
    Key(GetFocus(), VK_DOWN);
    EXPECT_EQ("900", TextOf(hBox));
    Key(GetFocus(), VK_ESCAPE);
    EXPECT_EQ("900", TextOf(hBox));
    EXPECT_EQ(1, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
}

TEST_F(Combo, AClickOutsideClosesWithoutAChange)
{
    for (int id : {cmb2, cmb1}) {
        HWND hBox = Item(id);
        SetFocus(hBox);
        Key(GetFocus(), VK_F4);
        Key(GetFocus(), VK_DOWN);
        TakeNotes();
        Click(m_hDlg, 300, 20);
        EXPECT_FALSE(Dropped(hBox)) << id;
        // What the key chose stays; the click changes nothing.
        EXPECT_EQ(1, SendMessageA(hBox, CB_GETCURSEL, 0, 0)) << id;
        EXPECT_EQ(std::vector<Note>({{id, CBN_SELENDCANCEL}, {id, CBN_CLOSEUP}}), TakeNotesWithoutFocus()) << id;
        EXPECT_EQ((HWND)NULL, GetCapture());
    }
}

TEST_F(Combo, AClickOnTheOpenBoxClosesIt)
{
    HWND hBox = Item(cmb3);
    Click(hBox, 10, 5);
    ASSERT_TRUE(Dropped(hBox));
    Click(hBox, 10, 5);
    EXPECT_FALSE(Dropped(hBox));
    EXPECT_EQ(0, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
}

// The list covers nothing of the dialog: opening and closing it without a
// change leaves the dialog nothing to paint, and its pixels as they were.
TEST_F(Combo, OpeningAndClosingLeavesNothingToRepaint)
{
    for (int id : {cmb1, cmb2, cmb3, cmb4}) {
        HWND hBox = Item(id);
        SetFocus(hBox);
        Flush();
        Key(GetFocus(), VK_F4);
        HWND hList = List();
        ASSERT_NE((HWND)NULL, hList) << id;
        EXPECT_FALSE(GetUpdateRect(m_hDlg, NULL, FALSE)) << id;
        UpdateWindow(hList);
        RECT rc;
        GetClientRect(hList, &rc);
        WindowCapture pxList(hList);
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), pxList.At(2, rc.bottom - 2)) << id;
        EXPECT_EQ(RGB(0, 0, 0), pxList.At(0, rc.bottom - 1)) << id;  // its frame
        Key(GetFocus(), VK_ESCAPE);
        EXPECT_FALSE(IsWindow(hList)) << id;
        EXPECT_FALSE(GetUpdateRect(m_hDlg, NULL, FALSE)) << id;
    }
}

TEST_F(Combo, ADisabledBoxDoesNotOpen)
{
    HWND hBox = Item(cmb2);
    EnableWindow(hBox, FALSE);
    Click(hBox, 10, 5);
    Key(hBox, VK_F4);
    EXPECT_FALSE(Dropped(hBox));
    EXPECT_EQ((HWND)NULL, GetCapture());
}

TEST_F(Combo, LosingTheFocusClosesTheList)
{
    for (int id : {cmb2, cmb1}) {
        HWND hBox = Item(id);
        SetFocus(hBox);
        Key(GetFocus(), VK_F4);
        TakeNotes();
        SetFocus(Item(edt1));
        EXPECT_FALSE(Dropped(hBox));
        EXPECT_EQ((HWND)NULL, GetCapture());
        EXPECT_EQ(std::vector<Note>({{id, CBN_SELENDCANCEL}, {id, CBN_CLOSEUP}}), TakeNotesWithoutFocus()) << id;
    }
}

// The field of a drop-down box selects all of its text with the focus and
// gives the selection up without it.
TEST_F(Combo, TheFieldSelectsAllWhileTheBoxHasTheFocus)
{
    SetFocus(Item(cmb1));
    DWORD s, e;
    SelectionOf(Field(), &s, &e);
    EXPECT_EQ(0u, s);
    EXPECT_EQ(12u, e);  // "lfEscapement"
    SetFocus(Item(edt1));
    SelectionOf(Field(), &s, &e);
    EXPECT_EQ(0u, s);
    EXPECT_EQ(0u, e);
}

// Through the dialog manager, Enter and Escape in an open list close the
// list only: no IDOK or IDCANCEL reaches the dialog.
TEST_F(Combo, EnterAndEscapeInAnOpenListStayWithTheBox)
{
    for (int id : {cmb2, cmb1}) {
        for (UINT vk : {VK_ESCAPE, VK_RETURN}) {
            HWND hBox = Item(id);
            SetFocus(hBox);
            Key(GetFocus(), VK_F4);
            ASSERT_TRUE(Dropped(hBox));
            TakeNotes();
            MSG msg = {GetFocus(), WM_KEYDOWN, vk, 1, 0, {0, 0}};
            EXPECT_TRUE(IsDialogMessageA(m_hDlg, &msg));
            EXPECT_FALSE(Dropped(hBox)) << id << " " << vk;
            for (const Note& n : TakeNotesWithoutFocus())
                EXPECT_EQ(id, n.id) << n;
            EXPECT_TRUE(IsWindow(m_hDlg));
        }
    }
}

// Typing into the field of an open drop-down box moves the highlight to the
// first item the text begins; Enter then chooses it.
TEST_F(Combo, TypingInAnOpenBoxHighlightsTheItemItBegins)
{
    HWND hBox = Item(cmb1);
    SetFocus(hBox);
    Key(GetFocus(), VK_F4);
    SendMessageA(Field(), EM_SETSEL, 0, -1);
    Type(Field(), "18");
    EXPECT_EQ(0, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    TakeNotes();
    Key(GetFocus(), VK_RETURN);
    EXPECT_EQ(2, SendMessageA(hBox, CB_GETCURSEL, 0, 0));
    EXPECT_EQ("1800", TextOf(hBox));
}

// Text typed before the list opens: the list opens on the first item the
// text begins and the field shows that item at once, and the parent hears
// of the change when the list opens, not only when it closes. Text that
// begins no item stays as typed, and the case of the typing does not count.
TEST_F(Combo, OpeningTheListOnTypedTextShowsTheItemItBegins)
{
    struct {
        const char* pszTyped;
        const char* pszShown;
        int iCur;
        bool fSelChange;
    } c_rgCases[] = {
        {"180", "1800", 2, true},
        {"LFESC", "lfEscapement", 0, true},
        {"45", "45", 0, false},
    };
    for (const auto& c : c_rgCases) {
        HWND hBox = Item(cmb1);
        SendMessageA(hBox, CB_SETCURSEL, 0, 0);
        SetFocus(hBox);
        SendMessageA(Field(), EM_SETSEL, 0, -1);
        Type(Field(), c.pszTyped);
        TakeNotes();
        Key(GetFocus(), VK_F4);
        ASSERT_TRUE(Dropped(hBox)) << c.pszTyped;
        EXPECT_EQ(c.pszShown, TextOf(hBox)) << c.pszTyped;
        EXPECT_EQ(c.iCur, SendMessageA(hBox, CB_GETCURSEL, 0, 0)) << c.pszTyped;
        std::vector<Note> expected = {{cmb1, CBN_DROPDOWN}};
        if (c.fSelChange)
            expected.push_back({cmb1, CBN_SELCHANGE});
        EXPECT_EQ(expected, TakeNotesWithoutFocus()) << c.pszTyped;
        Key(GetFocus(), VK_ESCAPE);
        EXPECT_FALSE(Dropped(hBox));
        EXPECT_EQ(c.pszShown, TextOf(hBox)) << c.pszTyped;
    }
}

// The list goes with its box, whichever is destroyed first.
TEST_F(Combo, DestroyingWhileOpenLeavesNoListBehind)
{
    HWND hBox = Item(cmb3);
    SetFocus(hBox);
    Key(hBox, VK_F4);
    HWND hList = List();
    ASSERT_NE((HWND)NULL, hList);
    DestroyWindow(hBox);
    EXPECT_FALSE(IsWindow(hList));
    EXPECT_EQ((HWND)NULL, GetCapture());

    hBox = Item(cmb4);
    SetFocus(hBox);
    Key(hBox, VK_F4);
    hList = List();
    ASSERT_NE((HWND)NULL, hList);
    DestroyWindow(m_hDlg);
    EXPECT_FALSE(IsWindow(hList));
    EXPECT_EQ((HWND)NULL, GetCapture());
}

// Text typed over the selection is replaced when the same item is chosen
// again, and the parent hears of it: what the box shows changed.
TEST_F(Combo, ChoosingTheSelectedItemReplacesTypedText)
{
    HWND hBox = Item(cmb1);
    SetFocus(hBox);
    SendMessageA(Field(), EM_SETSEL, 0, -1);
    Type(Field(), "45");
    Key(GetFocus(), VK_F4);
    TakeNotes();
    Key(GetFocus(), VK_RETURN);
    EXPECT_EQ("lfEscapement", TextOf(hBox));
    EXPECT_EQ(std::vector<Note>({{cmb1, CBN_SELENDOK}, {cmb1, CBN_CLOSEUP}, {cmb1, CBN_SELCHANGE}}),
              TakeNotesWithoutFocus());
    // Chosen again as it stands: nothing changes, nothing is said.
    Key(GetFocus(), VK_F4);
    TakeNotes();
    Key(GetFocus(), VK_RETURN);
    EXPECT_EQ(std::vector<Note>({{cmb1, CBN_SELENDOK}, {cmb1, CBN_CLOSEUP}}), TakeNotesWithoutFocus());
}

TEST_F(Combo, TheWheelMovesAClosedBoxsSelection)
{
    struct {
        int id;
        HWND (*pfnTarget)(HWND hBox, HWND hField);
    } rgCases[] = {{cmb2, [](HWND hBox, HWND) { return hBox; }}, {cmb1, [](HWND, HWND hField) { return hField; }}};
    for (const auto& c : rgCases) {
        HWND hBox = Item(c.id);
        HWND hTarget = c.pfnTarget(hBox, Field());
        SetFocus(hBox);
        TakeNotes();
        SendMessageA(hTarget, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(SHORT)-WHEEL_DELTA), 0);
        EXPECT_EQ(1, SendMessageA(hBox, CB_GETCURSEL, 0, 0)) << c.id;
        SendMessageA(hTarget, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(SHORT)(2 * WHEEL_DELTA)), 0);
        EXPECT_EQ(0, SendMessageA(hBox, CB_GETCURSEL, 0, 0)) << c.id;
        EXPECT_EQ(std::vector<Note>({{c.id, CBN_SELCHANGE}, {c.id, CBN_SELCHANGE}}), TakeNotesWithoutFocus());
    }
}
