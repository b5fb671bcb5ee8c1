// The controls as the dialog opens, and which notifications ask for a redraw.
#include <vector>

#include "scene_fixture.h"

namespace {

// Shown, because a hidden window keeps no update region to observe.
class ControlTest : public SceneTest {
protected:
    // The base class has to run first because ShowWindow needs its dialog. SW_SHOWNA shows the
    // window without activating it.
    void SetUp() override
    {
        SceneTest::SetUp();
        ShowWindow(hDlg, SW_SHOWNA);
    }
    // Empties the update region, so that a later RedrawRequested reports only what was invalidated
    // since. Call it right before the action under test.
    void ClearUpdate() { ValidateRect(hDlg, NULL); }
    // Just asks whether the update region is non-empty. The FALSE avoids erasing the background,
    // and nothing is validated, so asking does not change the answer.
    bool RedrawRequested() const { return GetUpdateRect(hDlg, NULL, FALSE) != FALSE; }

    // Reads the list by index. CB_GETLBTEXT is given no buffer size, so item texts must stay below
    // 64 characters. If the count fails with -1, the loop does not run and the result is empty.
    std::vector<std::string> ListItems(int id) const
    {
        std::vector<std::string> rgstr;
        int c = (int)SendMessageA(Item(id), CB_GETCOUNT, 0, 0);
        for (int i = 0; i < c; i++) {
            char sz[64] = "";
            SendMessageA(Item(id), CB_GETLBTEXT, i, (LPARAM)sz);
            rgstr.push_back(sz);
        }
        return rgstr;
    }
    // IsWindowVisible also requires the parent to be visible, so this depends on SetUp having
    // shown the dialog.
    bool IsShown(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
    bool IsChecked() const { return IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED; }
};

typedef std::vector<std::string> Strings;

}  // namespace

// The dialog's texts take the widths of its font, 9-point Tahoma: the
// escapement box's first item, the name of what the box sets, fits its
// field whole, as it does on Windows, where a wider stand-in scrolls it.
TEST_F(ControlTest, TheEscapementFieldShowsItsFirstItemWhole)
{
    HWND hEdit = GetWindow(Item(cmb1), GW_CHILD);  // the field, its only child
    ASSERT_NE(hEdit, (HWND)NULL);
    EXPECT_EQ(ItemText(cmb1), "lfEscapement");
    RECT rc = {0, 0, 0, 0};
    GetClientRect(hEdit, &rc);
    HDC hdc = GetDC(hEdit);
    ASSERT_NE(hdc, (HDC)NULL);
    // A fresh device context does not carry the control's font, so the text would be measured in
    // the wrong one without this. The old font goes back in before the context is released.
    HGDIOBJ hOld = SelectObject(hdc, (HFONT)SendMessageA(hEdit, WM_GETFONT, 0, 0));
    SIZE sz = {0, 0};
    EXPECT_TRUE(GetTextExtentPoint32A(hdc, "lfEscapement", 12, &sz));
    SelectObject(hdc, hOld);
    ReleaseDC(hEdit, hdc);
    EXPECT_GT(sz.cx, 0);
    // An edit keeps a pixel or two of margin on either side.
    EXPECT_LE(sz.cx + 4, rc.right - rc.left) << sz.cx << " of " << rc.right - rc.left;
}

TEST_F(ControlTest, DialogOpensWithFirstChoicesAndIdentityTransform)
{
    // The items in list order; the first one must also be selected and shown in the box.
    struct {
        int id;
        Strings rgstrItems;
    } const rgBoxes[] = {
        {cmb1, {"lfEscapement", "900", "1800", "2700"}},
        {cmb2, {"TA_TOP", "TA_BASELINE", "TA_BOTTOM"}},
        {cmb3, {"1:1", "2:3", "3:2"}},
        {cmb4, {"(offset)", "+80", "-80"}},
    };
    for (const auto& box : rgBoxes) {
        SCOPED_TRACE(box.id);
        EXPECT_EQ(ListItems(box.id), box.rgstrItems);
        EXPECT_EQ(SendMessageA(Item(box.id), CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(ItemText(box.id), box.rgstrItems[0]);
    }
    // Item 2 is "-80". Its first byte is checked by value because a look-alike dash in the source
    // would be hard to see.
    EXPECT_EQ(ListItems(cmb4)[2][0], '\x2D') << "an ASCII hyphen-minus";

    // The four matrix entries 1, 0, 0, 1 and then two zero offsets. The loop relies on the field
    // ids being consecutive, so that edt1 + 3 is edt4.
    const char* const rgpszIdentity[6] = {"1", "0", "0", "1", "0", "0"};
    for (int i = 0; i < CXFORMFIELDS; i++) {
        EXPECT_EQ(ItemText(edt1 + i), rgpszIdentity[i]);
        EXPECT_TRUE(IsWindowEnabled(Item(edt1 + i)));
    }
    EXPECT_TRUE(IsChecked());
    EXPECT_TRUE(IsShown(chx1));
    EXPECT_FALSE(IsShown(chx2));
    EXPECT_FALSE(IsDlgButtonChecked(hDlg, chx2));
}

// One WM_COMMAND notification, by control id and code, and whether the dialog should invalidate
// itself for it.
struct CommandCase {
    int id;
    int nCode;
    bool fRedraw;
};

// Lets GoogleTest print a case readably instead of as raw bytes. It must be in the same namespace
// as CommandCase to be found.
void PrintTo(const CommandCase& c, std::ostream* pos)
{
    *pos << "id " << c.id << ", code " << c.nCode;
}

class CommandTableTest : public ControlTest, public ::testing::WithParamInterface<CommandCase> {};

// Sends the bare notification without operating the control, so the outcome depends on how the
// dialog handles the id and code alone.
TEST_P(CommandTableTest, NotificationRequestsRedrawOrNot)
{
    const CommandCase& c = GetParam();
    ClearUpdate();
    // WM_COMMAND carries the id in the low word, the code in the high word and the control's
    // window in lParam.
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(c.id, c.nCode), (LPARAM)Item(c.id));
    EXPECT_EQ(RedrawRequested(), c.fRedraw);
    // No notification in the table may close the dialog, including those with ids it does not
    // handle.
    EXPECT_TRUE(IsWindow(hDlg));
    EXPECT_TRUE(IsChecked()) << "a notification alone changes no control";
    EXPECT_TRUE(IsWindowEnabled(Item(edt1)));
}

// Codes have meaning only together with the kind of control. 5 is CBN_EDITCHANGE, which redraws
// for cmb1 but must not for the check box chx1, and CBN_SELCHANGE must not for chx2. The last rows
// use ids that must be ignored, up to the 16-bit limit 0xFFFF.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTableTest,
    ::testing::Values(CommandCase{chx1, BN_CLICKED, true}, CommandCase{chx1, 5, false},
                      CommandCase{chx2, BN_CLICKED, true}, CommandCase{chx2, CBN_SELCHANGE, false},
                      CommandCase{cmb1, CBN_SELCHANGE, true}, CommandCase{cmb1, CBN_EDITCHANGE, true},
                      CommandCase{cmb2, CBN_SELCHANGE, true}, CommandCase{cmb3, CBN_SELCHANGE, true},
                      CommandCase{cmb4, CBN_SELCHANGE, true}, CommandCase{cmb4, CBN_EDITCHANGE, true},
                      CommandCase{cmb1, CBN_DROPDOWN, false}, CommandCase{cmb2, CBN_CLOSEUP, false},
                      CommandCase{cmb3, CBN_SETFOCUS, false}, CommandCase{cmb4, CBN_KILLFOCUS, false},
                      CommandCase{cmb1, CBN_EDITUPDATE, false}, CommandCase{cmb2, CBN_SELENDOK, false},
                      CommandCase{cmb1, CBN_DBLCLK, false}, CommandCase{edt1, EN_CHANGE, true},
                      CommandCase{edt4, EN_CHANGE, true}, CommandCase{edt6, EN_CHANGE, true},
                      CommandCase{edt1, EN_UPDATE, false}, CommandCase{edt2, EN_SETFOCUS, false},
                      CommandCase{edt3, EN_KILLFOCUS, false}, CommandCase{edt5, EN_MAXTEXT, false},
                      CommandCase{0, 0, false}, CommandCase{3, 0, false}, CommandCase{1042, BN_CLICKED, false},
                      CommandCase{1140, CBN_SELCHANGE, false}, CommandCase{1158, EN_CHANGE, false},
                      CommandCase{0xFFFF, 0, false}, CommandCase{0x8000, EN_CHANGE, false}));

TEST_F(ControlTest, FieldChangeWhileUncheckedRequestsNothing)
{
    ClickXForm();
    ASSERT_FALSE(IsChecked());
    for (int i = 0; i < CXFORMFIELDS; i++) {
        // Unchecking itself asks for a redraw, so the region has to be emptied before the first
        // notification as well as between fields.
        ClearUpdate();
        SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(edt1 + i, EN_CHANGE), (LPARAM)Item(edt1 + i));
        EXPECT_FALSE(RedrawRequested()) << i;
    }
}

TEST_F(ControlTest, EveryKeystrokeInTheEscapementFieldRequestsARedraw)
{
    HWND hEdit = GetWindow(Item(cmb1), GW_CHILD);
    ASSERT_NE(hEdit, (HWND)NULL);
    // Selects the whole text, so the first character typed replaces "lfEscapement" instead of
    // being inserted into it.
    SendMessageA(hEdit, EM_SETSEL, 0, -1);
    // Each intermediate text counts, even the lone "-" that is not yet a number.
    for (char ch : std::string("-900")) {
        ClearUpdate();
        // The cast to BYTE keeps a character above 0x7F from being sign-extended into the wParam.
        SendMessageA(hEdit, WM_CHAR, (WPARAM)(BYTE)ch, 0);
        EXPECT_TRUE(RedrawRequested()) << ch;
    }
    EXPECT_EQ(ItemText(cmb1), "-900");
    ClearUpdate();
    // The backspace character has the same value as VK_BACK and deletes one character, which is a
    // text change like any other.
    SendMessageA(hEdit, WM_CHAR, VK_BACK, 0);
    EXPECT_TRUE(RedrawRequested());
    EXPECT_EQ(ItemText(cmb1), "-90");
}

TEST_F(ControlTest, ChoosingFromAListRequestsARedraw)
{
    for (int id : {cmb1, cmb2, cmb3, cmb4}) {
        SCOPED_TRACE(id);
        ClearUpdate();
        // The boxes open on item 0, so choosing item 1 is a real change of selection.
        ChooseComboItem(Item(id), 1);
        EXPECT_TRUE(RedrawRequested());
        EXPECT_EQ(SendMessageA(Item(id), CB_GETCURSEL, 0, 0), 1);
    }
    EXPECT_EQ(ItemText(cmb1), "900");
    EXPECT_EQ(ItemText(cmb3), "2:3");
}

TEST_F(ControlTest, OpeningAndClosingAListRequestsNothing)
{
    for (int id : {cmb1, cmb2, cmb3, cmb4}) {
        SCOPED_TRACE(id);
        ClearUpdate();
        // Opens and closes the list without choosing, so the selection must still be item 0
        // afterwards.
        SendMessageA(Item(id), CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageA(Item(id), CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_FALSE(RedrawRequested());
        EXPECT_EQ(SendMessageA(Item(id), CB_GETCURSEL, 0, 0), 0);
    }
}

TEST_F(ControlTest, EveryKeystrokeInACheckedFieldRequestsARedraw)
{
    HWND hEdit = Item(edt1);
    // Replaces the field's "1"; the texts on the way are "0", "0." and "0.5".
    SendMessageA(hEdit, EM_SETSEL, 0, -1);
    for (char ch : std::string("0.5")) {
        ClearUpdate();
        SendMessageA(hEdit, WM_CHAR, (WPARAM)(BYTE)ch, 0);
        EXPECT_TRUE(RedrawRequested()) << ch;
    }
    EXPECT_EQ(ItemText(edt1), "0.5");
}

TEST_F(ControlTest, UncheckingDisablesAndResetsTheFields)
{
    // Moves two fields away from their identity values, 1 and 0, so that the reset below has
    // something to undo.
    ReplaceEditText(Item(edt4), "2");
    ReplaceEditText(Item(edt5), "50");
    ASSERT_EQ(ItemText(edt4), "2");

    ClearUpdate();
    ClickXForm();
    EXPECT_FALSE(IsChecked());
    EXPECT_TRUE(RedrawRequested());
    const char* const rgpszIdentity[6] = {"1", "0", "0", "1", "0", "0"};
    for (int i = 0; i < CXFORMFIELDS; i++) {
        EXPECT_EQ(ItemText(edt1 + i), rgpszIdentity[i]) << i;
        EXPECT_FALSE(IsWindowEnabled(Item(edt1 + i))) << i;
    }

    ClearUpdate();
    // Checking the box again enables the fields but does not bring back the 2 and 50 typed
    // earlier: they stay at the identity.
    ClickXForm();
    EXPECT_TRUE(IsChecked());
    EXPECT_TRUE(RedrawRequested());
    for (int i = 0; i < CXFORMFIELDS; i++) {
        EXPECT_EQ(ItemText(edt1 + i), rgpszIdentity[i]) << i;
        EXPECT_TRUE(IsWindowEnabled(Item(edt1 + i))) << i;
    }
}

TEST_F(ControlTest, HiddenSecondBoxOnlyRequestsARedraw)
{
    Image imgBefore = Render();
    ClearUpdate();
    // The click must invalidate the dialog, yet the scene drawn afterwards has to match the
    // earlier image exactly.
    ClickButton(Item(chx2));
    EXPECT_TRUE(RedrawRequested());
    EXPECT_EQ(Render(), imgBefore);
}
