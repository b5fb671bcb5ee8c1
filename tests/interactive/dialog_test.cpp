// The program's dialog driven as a user drives it: display events through
// the modal loop, the dialog manager and the controls.
#include "session.h"

#include <dlgs.h>
#include <null_display.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tab tests compare against this list, and its length of 11 sets how many steps their loops
// queue. chx2 is left out because it starts hidden, so Tab never stops on it.
const int c_rgTabOrder[] = {cmb1, chx1, cmb2, edt1, edt2, edt3, edt4, edt5, edt6, cmb3, cmb4};

// The checks sit in a queued step because the dialog exists only while Run is inside its modal
// loop. The closing Escape is what gives Run its IDCANCEL. A failing ASSERT leaves only the
// lambda, so that Escape is then not sent and the check on Run fails as well.
TEST(Dialog, OpensInOneWindowSizedFromItsTemplateWithItsInitialState)
{
    DialogSession s;
    s.Then([](DialogSession& s) {
        LayerNullWindowInfo info;
        ASSERT_TRUE(LayerNullGetWindowInfo(s.Window(), &info));
        EXPECT_EQ(1, LayerNullWindowCount());
        EXPECT_STREQ("Quorvina5", info.pszCaption);
        EXPECT_TRUE(info.fVisible);
        EXPECT_EQ(0u, info.flags & LAYER_WINDOW_POPUP);
        // The size is in dialog units. MapDialogRect turns it into pixels with the dialog's own
        // font, so the comparison does not depend on the font's metrics.
        RECT rc = {0, 0, 328, 308};
        MapDialogRect(s.Dialog(), &rc);
        EXPECT_EQ(rc.right, info.cx);
        EXPECT_EQ(rc.bottom, info.cy);

        EXPECT_EQ("lfEscapement", s.Text(cmb1));
        EXPECT_EQ("TA_TOP", s.Text(cmb2));
        EXPECT_EQ("1:1", s.Text(cmb3));
        EXPECT_EQ("(offset)", s.Text(cmb4));
        // The identity transform in the member order of XFORM: eM11, eM12, eM21, eM22, eDx, eDy.
        // Adding i to edt1 works because dlgs.h numbers edt1 to edt6 consecutively.
        const char* rgszXForm[] = {"1", "0", "0", "1", "0", "0"};
        for (int i = 0; i < 6; i++) {
            EXPECT_EQ(rgszXForm[i], s.Text(edt1 + i));
            EXPECT_TRUE(IsWindowEnabled(s.Item(edt1 + i)));
        }
        // The checked box and the enabled fields belong together: clearing chx1 disables all six,
        // which several tests below rely on.
        EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(s.Dialog(), chx1));
        EXPECT_FALSE(IsWindowVisible(s.Item(chx2)));
        EXPECT_EQ(cmb1, s.FocusId());
        // Shown: painted and presented whole.
        ASSERT_GE(s.Presents(), 1);
        // Index 0 is the first present, which has to cover the whole window since nothing was on
        // the display before it. Later ones may be smaller.
        RECT rcShown = s.PresentedRect(0);
        EXPECT_EQ(0, rcShown.left);
        EXPECT_EQ(0, rcShown.top);
        EXPECT_EQ(info.cx, rcShown.right);
        EXPECT_EQ(info.cy, rcShown.bottom);
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

struct EndCase {
    const char* pszName;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must do
    // all their work through the session passed in.
    void (*pfnAct)(DialogSession&);
    INT_PTR nResult;
};

const EndCase c_rgEnds[] = {
    {"Enter", [](DialogSession& s) { s.Key(VK_RETURN); }, IDOK},
    {"Escape", [](DialogSession& s) { s.Key(VK_ESCAPE); }, IDCANCEL},
    {"close box", [](DialogSession& s) { s.Close(); }, IDCANCEL},
    {"Alt+F4",
     [](DialogSession& s) {
         // Each key event carries its own modifier state, so F4 is sent with LAYER_MOD_ALT as well
         // as between the press and release of Alt.
         s.KeyDown(VK_MENU, LAYER_MOD_ALT);
         s.Key(VK_F4, LAYER_MOD_ALT);
         s.KeyUp(VK_MENU);
     },
     IDCANCEL},
    {"Enter in a transform field",
     [](DialogSession& s) {
         // The click and Enter go out in one step. Enter must end the dialog with IDOK even when
         // an edit control has the focus.
         s.ClickItem(edt3);
         s.Key(VK_RETURN);
     },
     IDOK},
};

TEST(Dialog, EndsWithTheResultOfItsKey)
{
    // Each case gets a session of its own, since a dialog can end only once. The window count of
    // zero after Run shows that nothing is carried over into the next case.
    for (const EndCase& c : c_rgEnds) {
        SCOPED_TRACE(c.pszName);
        DialogSession s;
        s.Then(c.pfnAct);
        EXPECT_EQ(c.nResult, s.Run());
        EXPECT_EQ(0, LayerNullWindowCount());
        // The dialog has no buttons: the command comes from no control.
        auto it = std::find_if(s.Commands().begin(), s.Commands().end(),
                               [&](const std::pair<WPARAM, LPARAM>& cmd) { return LOWORD(cmd.first) == c.nResult; });
        // The search goes by the low word because controls may have sent commands of their own
        // before the final one. It has to be an ASSERT: the iterator is dereferenced just below.
        ASSERT_NE(s.Commands().end(), it);
        // BN_CLICKED is 0, so the whole WPARAM equals the command id. With a zero LPARAM there is
        // no control handle either.
        EXPECT_EQ(MAKEWPARAM(c.nResult, BN_CLICKED), it->first);
        EXPECT_EQ(0, it->second);
    }
}

TEST(Dialog, TabVisitsTheControlsInTemplateOrderWrappingAndShiftTabGoesBack)
{
    DialogSession s;
    // The steps capture these by reference and run only inside Run, so the vectors must live until
    // it returns and hold nothing before that.
    std::vector<int> forward, backward;
    for (size_t i = 0; i < sizeof(c_rgTabOrder) / sizeof(c_rgTabOrder[0]); i++)
        s.Then([&](DialogSession& s) {
            // Focus is recorded before Tab is sent, so the first entry is the control focused at
            // the start and the eleventh Tab, from cmb4, leaves the focus on cmb1 for the way
            // back.
            forward.push_back(s.FocusId());
            s.Key(VK_TAB);
        });
    // Back from cmb1, where the last Tab wrapped to.
    for (size_t i = 0; i <= sizeof(c_rgTabOrder) / sizeof(c_rgTabOrder[0]); i++)
        s.Then([&](DialogSession& s) {
            backward.push_back(s.FocusId());
            // The modifier state of the key event itself is what counts.
            s.Key(VK_TAB, LAYER_MOD_SHIFT);
        });
    s.Then([](DialogSession& s) { s.Key(VK_ESCAPE); });
    EXPECT_EQ(IDCANCEL, s.Run());
    EXPECT_EQ(std::vector<int>(std::begin(c_rgTabOrder), std::end(c_rgTabOrder)), forward);
    // Twelve entries for eleven controls: the backward loop runs one step more, so the list shows
    // both the wrap from cmb1 to cmb4 and the return to cmb1.
    std::vector<int> expectedBack = {cmb1, cmb4, cmb3, edt6, edt5, edt4, edt3, edt2, edt1, cmb2, chx1, cmb1};
    EXPECT_EQ(expectedBack, backward);
}

TEST(Dialog, TabSkipsTheTransformFieldsWhileTheyAreDisabled)
{
    DialogSession s;
    std::vector<int> order;
    s.Then([](DialogSession& s) { s.Key(VK_TAB); });
    s.Then([](DialogSession& s) { s.Key(VK_SPACE); });  // clears chx1
    for (int i = 0; i < 5; i++)
        s.Then([&](DialogSession& s) {
            order.push_back(s.FocusId());
            s.Key(VK_TAB);
        });
    s.Then([](DialogSession& s) { s.Key(VK_ESCAPE); });
    EXPECT_EQ(IDCANCEL, s.Run());
    // With edt1 to edt6 disabled, Tab goes from cmb2 straight to cmb3. Five recorded steps are
    // enough to show the skip and the wrap to cmb1.
    EXPECT_EQ(std::vector<int>({chx1, cmb2, cmb3, cmb4, cmb1}), order);
}

TEST(Dialog, EachKeystrokeInATransformFieldRequestsOneRedraw)
{
    DialogSession s;
    int cBefore = 0;
    std::vector<int> redraws;
    s.Then([&](DialogSession& s) { s.ClickItem(edt1); });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ(edt1, s.FocusId());
        // Select everything so the typing replaces "1".
        SendMessageA(s.Item(edt1), EM_SETSEL, 0, -1);
        // The baseline is read after the selection and before the typing, so only the keystrokes
        // count.
        cBefore = s.FullRedraws();
        s.Type("0");
    });
    // Each step first records what the previous key caused and then types the next one, because a
    // key takes effect only after its step has returned. psz is captured by value since the loop
    // variable has changed by the time the step runs.
    for (const char* psz : {".", "5"})
        s.Then([&, psz](DialogSession& s) {
            redraws.push_back(s.FullRedraws() - cBefore);
            s.Type(psz);
        });
    s.Then([&](DialogSession& s) {
        redraws.push_back(s.FullRedraws() - cBefore);
        EXPECT_EQ("0.5", s.Text(edt1));
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
    // The counts are cumulative: "0", "0." and "0.5" ask for one redraw each, the unfinished
    // number "0." included.
    EXPECT_EQ(std::vector<int>({1, 2, 3}), redraws);
}

TEST(Dialog, TypingRightAfterTabGoesToTheFieldTabReached)
{
    DialogSession s;
    s.Then([](DialogSession& s) { s.ClickItem(edt1); });
    s.Then([](DialogSession& s) {
        // All at once, as a fast typist's keys arrive.
        s.Key(VK_TAB);
        // Reaching an edit control by Tab selects its text, so "7" replaces the initial "0"
        // instead of giving "07" or "70". The same holds for "8" in edt3.
        s.Type("7");
        s.Key(VK_TAB);
        s.Type("8");
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ("1", s.Text(edt1));
        EXPECT_EQ("7", s.Text(edt2));
        EXPECT_EQ("8", s.Text(edt3));
        EXPECT_EQ(edt3, s.FocusId());
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, KeystrokesInTheEscapementFieldRequestARedrawEach)
{
    DialogSession s;
    int cBefore = 0;
    s.Then([&](DialogSession& s) {
        ASSERT_EQ(cmb1, s.FocusId());
        cBefore = s.FullRedraws();
        // The box starts with "lfEscapement". The typing has to replace that text without a
        // selection message first, which is why the result below is exactly "90".
        s.Type("9");
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ(1, s.FullRedraws() - cBefore);
        s.Type("0");
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ(2, s.FullRedraws() - cBefore);
        EXPECT_EQ("90", s.Text(cmb1));
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

// The display window that is not the dialog's: a dropped list.
LayerDisplayWindow* OtherWindow(DialogSession& s)
{
    for (int i = 0; i < LayerNullWindowCount(); i++)
        if (LayerNullWindowAt(i) != s.Window())
            return LayerNullWindowAt(i);
    // Null when the dialog's window is the only one, so callers must know that a list is dropped
    // before they use the result.
    return nullptr;
}

// A box at the bottom drops its list below it, past the dialog's edge, in a
// pop-up window of its own on the display; keys change the scene at once,
// and a click on an item of that window chooses it.
TEST(Dialog, ABottomBoxDropsItsListBelowInAPopupOfItsOwn)
{
    DialogSession s;
    int cBefore = 0;
    s.Then([](DialogSession& s) { s.ClickItem(cmb2); });
    s.Then([&](DialogSession& s) {
        ASSERT_EQ(2, LayerNullWindowCount());
        LayerDisplayWindow* pList = OtherWindow(s);
        LayerNullWindowInfo dlg, list;
        ASSERT_TRUE(LayerNullGetWindowInfo(s.Window(), &dlg));
        ASSERT_TRUE(LayerNullGetWindowInfo(pList, &list));
        EXPECT_TRUE(list.flags & LAYER_WINDOW_POPUP);
        EXPECT_TRUE(list.fVisible);
        EXPECT_EQ(s.Window(), list.owner);
        RECT rcBox = ItemRect(s.Dialog(), cmb2);
        // ItemRect is relative to the dialog while window positions are relative to the display,
        // so the dialog's own position is added before comparing.
        EXPECT_EQ(dlg.pos.x + rcBox.left, list.pos.x);
        EXPECT_EQ(dlg.pos.y + rcBox.bottom, list.pos.y);
        // The list reaches below the dialog's bottom edge, so it could not be shown whole inside
        // the dialog's window.
        EXPECT_GT(list.pos.y + list.cy, dlg.pos.y + dlg.cy);
        // Presented: the window colour inside its black frame.
        const DWORD* px = LayerNullFrame(pList);
        // The frame is stored row by row, list.cx pixels to a row. A pixel has red in bits 16 to
        // 23, while a COLORREF has it in the lowest byte, so the channels are repacked before they
        // are compared with GetSysColor.
        auto at = [&](int x, int y) {
            DWORD bgra = px[(size_t)y * (size_t)list.cx + (size_t)x];
            return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
        };
        EXPECT_EQ(RGB(0, 0, 0), at(0, 0));
        EXPECT_EQ(GetSysColor(COLOR_WINDOW), at(list.cx - 3, list.cy / 2));
        EXPECT_EQ(cmb2, s.FocusId());
        cBefore = s.FullRedraws();
        s.Key(VK_DOWN);
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ("TA_BASELINE", s.Text(cmb2));
        // The scene follows the highlighted item while the list is still open; the redraw does not
        // wait for the choice to be confirmed.
        EXPECT_EQ(1, s.FullRedraws() - cBefore);
        int cy = (int)SendDlgItemMessageA(s.Dialog(), cmb2, CB_GETITEMHEIGHT, 0, 0);
        LayerDisplayEvent ev = {};
        ev.window = OtherWindow(s);
        ev.x = 10;
        // The coordinate is relative to the list's window: one pixel of frame, two whole items,
        // then half an item. With items 13 pixels high that is 1 + 26 + 6 = 33, in the middle of
        // the third item, which covers rows 27 to 39.
        ev.y = 1 + 2 * cy + cy / 2;  // the third item
        for (LayerDisplayEventType type : {LAYER_EVENT_MOUSEMOVE, LAYER_EVENT_BUTTONDOWN, LAYER_EVENT_BUTTONUP}) {
            ev.type = type;
            ev.button = type == LAYER_EVENT_MOUSEMOVE ? 0 : MK_LBUTTON;
            // keyState has the button only on the press; on the release it is already up, so the
            // state is 0 while ev.button still names it.
            ev.keyState = type == LAYER_EVENT_BUTTONDOWN ? MK_LBUTTON : 0;
            ev.clicks = 1;
            ASSERT_TRUE(LayerNullInjectEvent(&ev));
        }
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ("TA_BOTTOM", s.Text(cmb2));
        EXPECT_EQ(1, LayerNullWindowCount());
        // One redraw for Down and one for the click that changes TA_BASELINE to TA_BOTTOM. Closing
        // the list adds none.
        EXPECT_EQ(2, s.FullRedraws() - cBefore);
        s.ClickItem(cmb2);
    });
    s.Then([](DialogSession& s) {
        ASSERT_EQ(2, LayerNullWindowCount());
        // The point lies in the dialog, so the click only closes the list and the choice stays as
        // it was.
        s.Click(300, 20);  // outside the list
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ(1, LayerNullWindowCount());
        EXPECT_EQ("TA_BOTTOM", s.Text(cmb2));
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, OpeningAndClosingAListRequestsNoRedrawAndEscapeOnlyClosesIt)
{
    DialogSession s;
    int cBefore = 0;
    HWND hCmb = NULL;
    s.Then([&](DialogSession& s) {
        hCmb = s.Item(cmb2);
        s.ClickItem(cmb2);  // a drop-down list box opens on a click
    });
    s.Then([&](DialogSession& s) {
        ASSERT_TRUE(SendMessageA(hCmb, CB_GETDROPPEDSTATE, 0, 0));
        cBefore = s.FullRedraws();
        // A dropped list takes Escape before the dialog does. Only the Escape in the last step,
        // sent with the list closed, ends the dialog.
        s.Key(VK_ESCAPE);
    });
    s.Then([&](DialogSession& s) {
        EXPECT_FALSE(SendMessageA(hCmb, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_TRUE(IsWindowVisible(s.Dialog()));
        EXPECT_EQ(0, s.FullRedraws() - cBefore);
        EXPECT_EQ("TA_TOP", s.Text(cmb2));
        // F4 both opens and closes the list, and the redraw count below covers the two presses
        // together with the Escape.
        s.Key(VK_F4);
    });
    s.Then([&](DialogSession& s) {
        EXPECT_TRUE(SendMessageA(hCmb, CB_GETDROPPEDSTATE, 0, 0));
        s.Key(VK_F4);
    });
    s.Then([&](DialogSession& s) {
        EXPECT_FALSE(SendMessageA(hCmb, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(0, s.FullRedraws() - cBefore);
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, ChoosingFromTheEscapementListRequestsARedraw)
{
    DialogSession s;
    int cBefore = 0;
    s.Then([&](DialogSession& s) {
        ASSERT_EQ(cmb1, s.FocusId());
        s.Key(VK_F4);
    });
    s.Then([&](DialogSession& s) {
        // Read once the list is down, so that opening it cannot enter the count.
        cBefore = s.FullRedraws();
        s.Key(VK_DOWN);
    });
    s.Then([&](DialogSession& s) {
        // Enter takes the choice; the list wants it, so the dialog goes on.
        s.Key(VK_RETURN);
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ("900", s.Text(cmb1));
        EXPECT_FALSE(SendDlgItemMessageA(s.Dialog(), cmb1, CB_GETDROPPEDSTATE, 0, 0));
        // Down and Enter together cost a single redraw: confirming a choice that is already shown
        // changes nothing in the scene.
        EXPECT_EQ(1, s.FullRedraws() - cBefore);
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

// A list closed from the keyboard leaves nothing behind: no capture in USER
// or on the display, so the very next click on another box opens that one.
TEST(Dialog, AfterAListClosesWithEnterTheNextClickOpensAnotherBox)
{
    DialogSession s;
    s.Then([](DialogSession& s) {
        ASSERT_EQ(cmb1, s.FocusId());
        s.Key(VK_F4);
    });
    s.Then([](DialogSession& s) {
        ASSERT_TRUE(SendDlgItemMessageA(s.Dialog(), cmb1, CB_GETDROPPEDSTATE, 0, 0));
        // While the list is down it holds the mouse capture. This makes the later checks for no
        // capture meaningful, as there was one to release.
        EXPECT_NE(nullptr, GetCapture());
        s.Key(VK_RETURN);
    });
    s.Then([](DialogSession& s) {
        EXPECT_FALSE(SendDlgItemMessageA(s.Dialog(), cmb1, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(nullptr, GetCapture());
        // USER and the display each keep a capture. If either outlived the list, the click on cmb4
        // could go to the wrong window, so both are checked.
        EXPECT_EQ(nullptr, LayerNullCapture());
        EXPECT_EQ(1, LayerNullWindowCount());
        EXPECT_EQ(cmb1, s.FocusId());
        EXPECT_TRUE(IsWindowVisible(s.Dialog()));
        s.ClickItem(cmb4);
    });
    s.Then([](DialogSession& s) {
        EXPECT_TRUE(SendDlgItemMessageA(s.Dialog(), cmb4, CB_GETDROPPEDSTATE, 0, 0)) << "the first click was lost";
        EXPECT_EQ(cmb4, s.FocusId());
        EXPECT_EQ(2, LayerNullWindowCount());
        s.Key(VK_ESCAPE);
    });
    s.Then([](DialogSession& s) {
        EXPECT_FALSE(SendDlgItemMessageA(s.Dialog(), cmb4, CB_GETDROPPEDSTATE, 0, 0));
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, ADisabledFieldTakesNeitherFocusNorTyping)
{
    DialogSession s;
    int cBefore = 0;
    s.Then([](DialogSession& s) { s.ClickItem(chx1); });
    s.Then([&](DialogSession& s) {
        ASSERT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(s.Dialog(), chx1));
        EXPECT_FALSE(IsWindowEnabled(s.Item(edt1)));
        cBefore = s.FullRedraws();
        // The click and the key are sent together. Focus stays on chx1, so the "5" goes to a check
        // box, which ignores it, and neither the text nor the redraw count changes.
        s.ClickItem(edt1);
        s.Type("5");
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ("1", s.Text(edt1));
        EXPECT_EQ(chx1, s.FocusId());
        EXPECT_EQ(0, s.FullRedraws() - cBefore);
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, UncheckingDiscardsWhatWasTypedAndCheckingAgainKeepsTheIdentity)
{
    DialogSession s;
    s.Then([](DialogSession& s) { s.ClickItem(edt4); });
    s.Then([](DialogSession& s) {
        // edt4 starts as "1", and typing "2" over it gives a value that differs from the identity,
        // so a reset can be told from text that was simply kept.
        SendMessageA(s.Item(edt4), EM_SETSEL, 0, -1);
        s.Type("2");
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ("2", s.Text(edt4));
        s.ClickItem(chx1);
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ("1", s.Text(edt4));
        EXPECT_FALSE(IsWindowEnabled(s.Item(edt4)));
        s.ClickItem(chx1);
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(s.Dialog(), chx1));
        // Checking the box again enables the fields with the identity values; the discarded "2"
        // does not come back.
        EXPECT_EQ("1", s.Text(edt4));
        EXPECT_TRUE(IsWindowEnabled(s.Item(edt4)));
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, AltXTogglesTheTransformBoxLikeAClick)
{
    DialogSession s;
    int cBefore = 0;
    auto altX = [](DialogSession& s) {
        s.KeyDown(VK_MENU, LAYER_MOD_ALT);
        s.Key('X', LAYER_MOD_ALT);
        s.KeyUp(VK_MENU);
    };
    s.Then([&](DialogSession& s) {
        cBefore = s.FullRedraws();
        altX(s);
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(s.Dialog(), chx1));
        EXPECT_FALSE(IsWindowEnabled(s.Item(edt1)));
        // One toggle flips the box and disables six fields, yet it must count as a single redraw.
        EXPECT_EQ(1, s.FullRedraws() - cBefore);
        altX(s);
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(s.Dialog(), chx1));
        EXPECT_TRUE(IsWindowEnabled(s.Item(edt1)));
        EXPECT_EQ(2, s.FullRedraws() - cBefore);
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, SpaceTogglesTheFocusedCheckBox)
{
    DialogSession s;
    s.Then([](DialogSession& s) { s.Key(VK_TAB); });
    s.Then([](DialogSession& s) {
        ASSERT_EQ(chx1, s.FocusId());
        s.Key(VK_SPACE);
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ((UINT)BST_UNCHECKED, IsDlgButtonChecked(s.Dialog(), chx1));
        s.Key(VK_SPACE);
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ((UINT)BST_CHECKED, IsDlgButtonChecked(s.Dialog(), chx1));
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, FocusFollowsClicks)
{
    DialogSession s;
    std::vector<int> focus;
    for (int id : {edt3, cmb2, edt6, chx1}) {
        // id is captured by value because the step runs after the loop has moved on. The focus is
        // recorded before the click, so each entry shows the effect of the click before it.
        s.Then([&, id](DialogSession& s) {
            focus.push_back(s.FocusId());
            s.ClickItem(id);
        });
        // A click drops the list of a drop-down list box; the next click only
        // closes it.
        if (id == cmb2)
            s.Then([](DialogSession& s) { s.ClickItem(edt6); });
    }
    s.Then([&](DialogSession& s) {
        focus.push_back(s.FocusId());
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
    // Five entries for four clicks, since the first is the focus at the start. The extra click on
    // edt6 only closes the list of cmb2, so the next recorded focus is still cmb2.
    EXPECT_EQ(std::vector<int>({cmb1, edt3, cmb2, edt6, chx1}), focus);
}

TEST(Dialog, LeavingTheWindowTakesTheFocusAndComingBackRestoresIt)
{
    DialogSession s;
    s.Then([](DialogSession& s) { s.ClickItem(edt3); });
    s.Then([](DialogSession& s) {
        ASSERT_EQ(edt3, s.FocusId());
        LayerDisplayEvent ev = {};
        ev.type = LAYER_EVENT_FOCUSOUT;
        ev.window = s.Window();
        LayerNullInjectEvent(&ev);
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ(NULL, GetFocus());
        LayerDisplayEvent ev = {};
        ev.type = LAYER_EVENT_FOCUSIN;
        // The event names only the window, not a control, so the return to edt3 has to come from
        // the focus remembered when the window was left.
        ev.window = s.Window();
        LayerNullInjectEvent(&ev);
    });
    s.Then([](DialogSession& s) {
        EXPECT_EQ(edt3, s.FocusId());
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, ThePointerIsAnIBeamOverTheFieldsAndAnArrowElsewhere)
{
    DialogSession s;
    std::vector<LayerDisplayCursor> shapes;
    auto moveTo = [](DialogSession& s, int x, int y) {
        LayerDisplayEvent ev = {};
        ev.type = LAYER_EVENT_MOUSEMOVE;
        ev.x = x;
        ev.y = y;
        ev.window = s.Window();
        LayerNullInjectEvent(&ev);
    };
    s.Then([&](DialogSession& s) {
        RECT rc = ItemRect(s.Dialog(), edt2);
        moveTo(s, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
    s.Then([&](DialogSession& s) {
        // The shape is read one step after the move, once the loop has handled the event.
        shapes.push_back(LayerNullCursor());
        moveTo(s, 10, 10);
    });
    s.Then([&](DialogSession& s) {
        shapes.push_back(LayerNullCursor());
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
    EXPECT_EQ(std::vector<LayerDisplayCursor>({LAYER_CURSOR_IBEAM, LAYER_CURSOR_ARROW}), shapes);
}

TEST(Dialog, AControlDisabledWhileFocusedLosesTheFocus)
{
    DialogSession s;
    s.Then([](DialogSession& s) { s.ClickItem(edt2); });
    s.Then([](DialogSession& s) {
        ASSERT_EQ(edt2, s.FocusId());
        // EnableWindow acts at once, so the loss of focus can be checked in the same step without
        // another round of the loop.
        EnableWindow(s.Item(edt2), FALSE);
        EXPECT_EQ(NULL, GetFocus());
        s.Close();
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, APresentCoversOnlyWhatChanged)
{
    DialogSession s;
    int cPresents = 0;
    s.Then([&](DialogSession& s) {
        cPresents = s.Presents();
        // A round in which nothing is drawn presents nothing.
        PostMessageA(s.Dialog(), WM_NULL, 0, 0);
    });
    s.Then([&](DialogSession& s) {
        // WM_NULL only takes the loop through a round. With nothing invalid there is nothing to
        // paint, so the count must not move.
        EXPECT_EQ(cPresents, s.Presents());
        // This only marks the field as needing paint. The painting and the present happen in the
        // round that follows, so they are checked in the next step.
        InvalidateRect(s.Item(edt5), NULL, TRUE);
        PostMessageA(s.Dialog(), WM_NULL, 0, 0);
    });
    s.Then([&](DialogSession& s) {
        // Exactly one more present is required, and since presents are indexed from zero,
        // cPresents is the index of the new one.
        ASSERT_EQ(cPresents + 1, s.Presents());
        // The field repaints its client area and may redraw its own frame:
        // no more than the field is presented.
        RECT rc = s.PresentedRect(cPresents);
        RECT rcClient;
        GetClientRect(s.Item(edt5), &rcClient);
        // Passing two points converts both corners of the rectangle to dialog coordinates, the
        // ones ItemRect and the presented rectangle use.
        MapWindowPoints(s.Item(edt5), s.Dialog(), (LPPOINT)&rcClient, 2);
        RECT rcItem = ItemRect(s.Dialog(), edt5);
        // The presented rectangle is bounded from both sides: it may not go beyond the field's
        // full rectangle, and it must contain at least the client area.
        EXPECT_LE(rcItem.left, rc.left);
        EXPECT_LE(rcItem.top, rc.top);
        EXPECT_GE(rcItem.right, rc.right);
        EXPECT_GE(rcItem.bottom, rc.bottom);
        EXPECT_GE(rcClient.left, rc.left);
        EXPECT_GE(rcClient.top, rc.top);
        EXPECT_LE(rcClient.right, rc.right);
        EXPECT_LE(rcClient.bottom, rc.bottom);
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Dialog, EndDialogOutsideAnyMessageEndsTheLoopWithItsResult)
{
    DialogSession s;
    // Called from a step and not from a message handler, so the loop has to notice the ended
    // dialog by itself and pass 5 through unchanged.
    s.Then([](DialogSession& s) { EndDialog(s.Dialog(), 5); });
    EXPECT_EQ(5, s.Run());
    EXPECT_EQ(0, LayerNullWindowCount());
}

TEST(Dialog, InputEndingWithoutAResultEndsTheLoopWithoutOne)
{
    DialogSession s;
    // The only step types a key and asks for no end. When the steps run out, the loop must still
    // return, with -1 instead of a command id, and leave no window open.
    s.Then([](DialogSession& s) { s.Type("1"); });
    EXPECT_EQ(-1, s.Run());
    EXPECT_EQ(0, LayerNullWindowCount());
}

}  // namespace
