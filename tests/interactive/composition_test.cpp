// The presented frame of the dialog: the scene under and between the
// controls, each control at its template rectangle, the focus rectangle on
// the focused control only, and the look of disabled fields.
#include "session.h"

#include <dlgs.h>

#include <gtest/gtest.h>

namespace {

// The interior of a field, away from its frame and its text (right-aligned).
POINT InsideLeft(HWND hDlg, int id)
{
    RECT rc = ItemRect(hDlg, id);
    return POINT{rc.left + 4, (rc.top + rc.bottom) / 2};
}

int CountInRect(const DialogSession& s, RECT rc, COLORREF cr)
{
    int c = 0;
    for (int y = rc.top; y < rc.bottom; y++)
        for (int x = rc.left; x < rc.right; x++)
            c += s.FramePixel(x, y) == cr;
    return c;
}

// The column of the vertical axis, found in the frame's top row.
int AxisColumn(const DialogSession& s)
{
    RECT rc;
    GetClientRect(s.Dialog(), &rc);
    for (int x = 0; x < rc.right; x++)
        if (s.FramePixel(x, 2) == RGB(0, 0, 0))
            return x;
    return -1;
}

bool InsideAnyItem(HWND hDlg, POINT pt)
{
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (!IsWindowVisible(h))
            continue;
        RECT rc = ItemRect(hDlg, GetDlgCtrlID(h));
        if (PtInRect(&rc, pt))
            return true;
    }
    return false;
}

TEST(Composition, TheSceneRunsBetweenTheControlsAndTheFieldsSitAtTheirTemplatePlaces)
{
    DialogSession s;
    s.Then([](DialogSession& s) {
        RECT rcClient;
        GetClientRect(s.Dialog(), &rcClient);
        int x = AxisColumn(s);
        ASSERT_GE(x, 0) << "no axis in the frame";
        // Down through the strip of controls, wherever no control covers it.
        int cAxis = 0, cOpen = 0;
        for (int y = rcClient.bottom * 3 / 4; y < rcClient.bottom; y++) {
            if (InsideAnyItem(s.Dialog(), POINT{x, y}))
                continue;
            cOpen++;
            cAxis += s.FramePixel(x, y) == RGB(0, 0, 0);
        }
        EXPECT_GT(cOpen, 0);
        EXPECT_EQ(cOpen, cAxis);
        EXPECT_GT(CountInRect(s, rcClient, RGB(255, 255, 0)), 0) << "no text background";

        // The fields are where the template puts them, white inside.
        for (int i = 0; i < 6; i++) {
            RECT rcDlu = {i % 2 ? 216 : 184, 270, 0, 0};
            if (i >= 4)
                rcDlu.left = 248;
            if (i == 2 || i == 3 || i == 5)
                rcDlu.top = 286;
            rcDlu.right = rcDlu.left + 28;
            rcDlu.bottom = rcDlu.top + 14;
            MapDialogRect(s.Dialog(), &rcDlu);
            RECT rcItem = ItemRect(s.Dialog(), edt1 + i);
            EXPECT_EQ(rcDlu.left, rcItem.left);
            EXPECT_EQ(rcDlu.top, rcItem.top);
            POINT pt = InsideLeft(s.Dialog(), edt1 + i);
            EXPECT_EQ(GetSysColor(COLOR_WINDOW), s.FramePixel(pt.x, pt.y)) << "edt" << i + 1;
        }
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Composition, ARedrawOfTheSceneRepaintsTheControlsOnTop)
{
    DialogSession s;
    int cPresents = 0;
    s.Then([](DialogSession& s) { s.ClickItem(edt1); });
    s.Then([&](DialogSession& s) {
        cPresents = s.Presents();
        s.Type("2");  // the dialog erases and draws its scene anew
    });
    s.Then([&](DialogSession& s) {
        ASSERT_GT(s.Presents(), cPresents);
        RECT rcClient, rc = s.PresentedRect(s.Presents() - 1);
        GetClientRect(s.Dialog(), &rcClient);
        EXPECT_EQ(rcClient.right, rc.right - rc.left);
        EXPECT_EQ(rcClient.bottom, rc.bottom - rc.top);
        for (int id : {edt2, edt6}) {
            POINT pt = InsideLeft(s.Dialog(), id);
            EXPECT_EQ(GetSysColor(COLOR_WINDOW), s.FramePixel(pt.x, pt.y)) << id;
        }
        // The combo boxes' sunken frames are back as well.
        RECT rcCmb = ItemRect(s.Dialog(), cmb3);
        EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), s.FramePixel(rcCmb.left + 3, rcCmb.top));
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Composition, TheFocusRectangleComesAndGoesWithTheFocus)
{
    DialogSession s;
    // Its dots invert the face; a few pixels of the label may happen to have
    // that colour already, so the count is compared with the unfocused one.
    COLORREF crInverted = GetSysColor(COLOR_3DFACE) ^ 0xFFFFFF;
    int cUnfocused = 0;
    s.Then([&](DialogSession& s) {
        cUnfocused = CountInRect(s, ItemRect(s.Dialog(), chx1), crInverted);
        s.Key(VK_TAB);
    });
    s.Then([&](DialogSession& s) {
        ASSERT_EQ(chx1, s.FocusId());
        EXPECT_GT(CountInRect(s, ItemRect(s.Dialog(), chx1), crInverted), cUnfocused + 8);
        s.Key(VK_TAB);
    });
    s.Then([&](DialogSession& s) {
        EXPECT_EQ(cUnfocused, CountInRect(s, ItemRect(s.Dialog(), chx1), crInverted));
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

TEST(Composition, DisabledFieldsTakeTheFaceColourAndComeBackWhite)
{
    DialogSession s;
    s.Then([](DialogSession& s) { s.ClickItem(chx1); });
    s.Then([](DialogSession& s) {
        for (int i = 0; i < 6; i++) {
            POINT pt = InsideLeft(s.Dialog(), edt1 + i);
            EXPECT_EQ(GetSysColor(COLOR_3DFACE), s.FramePixel(pt.x, pt.y)) << "edt" << i + 1;
        }
        s.ClickItem(chx1);
    });
    s.Then([](DialogSession& s) {
        for (int i = 0; i < 6; i++) {
            POINT pt = InsideLeft(s.Dialog(), edt1 + i);
            EXPECT_EQ(GetSysColor(COLOR_WINDOW), s.FramePixel(pt.x, pt.y)) << "edt" << i + 1;
        }
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, s.Run());
}

}  // namespace
