/*
 * Checks that the dialog made from template 1 matches that template: its size, title, controls,
 * rectangles and font. The table c_rgItems holds the expected controls in template order, and
 * several tests walk it beside the live window list or look its ids up with Item. Sizes in the
 * table are dialog units, turned into pixels with the base units 7 by 14 that the first test
 * establishes. If that font measure changes, the pixel figures in the other tests change with it.
 */
#include "recording_dialog.h"

#include <string>

namespace {

// One expected control. dwStyle is the complete GWL_STYLE value, compared bit for bit, so it
// includes WS_CHILD and WS_VISIBLE and lacks the border bit that the edits lose.
struct ItemCase {
    int id;
    const char* pszClass;
    DWORD dwStyle;
    const char* pszText;
    int x, y, cx, cy;  // dialog units, as in the template
};

// Template 1, in template order. The edits' WS_BORDER (0x00800000) becomes
// the dialog's 3-D look, WS_EX_CLIENTEDGE.
const ItemCase c_rgItems[] = {
    {cmb1, "ComboBox", 0x50210242, "", 2, 290, 60, 300},  {chx1, "Button", 0x50010003, "&XFORM", 135, 269, 39, 15},
    {cmb2, "ComboBox", 0x50210243, "", 67, 290, 60, 300}, {edt1, "Edit", 0x50010002, "", 184, 270, 28, 14},
    {edt2, "Edit", 0x50010002, "", 216, 270, 28, 14},     {edt3, "Edit", 0x50010002, "", 184, 286, 28, 14},
    {edt4, "Edit", 0x50010002, "", 216, 286, 28, 14},     {edt5, "Edit", 0x50010002, "", 248, 270, 28, 14},
    {edt6, "Edit", 0x50010002, "", 248, 286, 28, 14},     {chx2, "Button", 0x50010003, "&FreeType", 133, 288, 46, 14},
    {cmb3, "ComboBox", 0x50210243, "", 2, 273, 60, 300},  {cmb4, "ComboBox", 0x50210243, "", 66, 273, 60, 300},
};

RECT RectInDialog(HWND hDlg, HWND hCtl)
{
    RECT rc;
    GetWindowRect(hCtl, &rc);
    MapWindowPoints(NULL, hDlg, (LPPOINT)&rc, 2);
    return rc;
}

}  // namespace

using DialogTemplate = RecordingDialog;

TEST_F(DialogTemplate, BaseUnitsComeFromNinePointTahoma)
{
    // A rectangle of 4 by 8 units maps to exactly one base unit each way, so its corner gives the
    // base units directly.
    RECT rc = {0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(m_hDlg, &rc));
    EXPECT_EQ(7, rc.right);
    EXPECT_EQ(14, rc.bottom);

    RECT rcClient;
    GetClientRect(m_hDlg, &rcClient);
    // 328 by 308 dialog units: 328 * 7 / 4 = 574 and 308 * 14 / 8 = 539.
    EXPECT_EQ(574, rcClient.right);
    EXPECT_EQ(539, rcClient.bottom);

    char sz[32];
    GetWindowTextA(m_hDlg, sz, sizeof(sz));
    EXPECT_STREQ("Quorvina5", sz);
    EXPECT_FALSE(IsWindowVisible(m_hDlg));  // the template has no WS_VISIBLE
}

TEST_F(DialogTemplate, TwelveControlsInTemplateOrder)
{
    // The list is walked by window order and each control is also looked up by id, so a wrong
    // order and a wrong id both show.
    HWND hCtl = GetWindow(m_hDlg, GW_CHILD);
    for (const ItemCase& c : c_rgItems) {
        ASSERT_NE((HWND)NULL, hCtl) << c.id;
        EXPECT_EQ(c.id, GetDlgCtrlID(hCtl));
        EXPECT_EQ(hCtl, GetDlgItem(m_hDlg, c.id));
        EXPECT_EQ(m_hDlg, GetParent(hCtl));
        char sz[64];
        GetClassNameA(hCtl, sz, sizeof(sz));
        EXPECT_STREQ(c.pszClass, sz) << c.id;
        EXPECT_EQ(c.dwStyle, (DWORD)GetWindowLongA(hCtl, GWL_STYLE)) << c.id;
        bool fEdit = lstrcmpA(c.pszClass, "Edit") == 0;
        EXPECT_EQ(fEdit, (GetWindowLongA(hCtl, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0) << c.id;
        EXPECT_EQ(c.id, GetWindowLongA(hCtl, GWL_ID));
        GetWindowTextA(hCtl, sz, sizeof(sz));
        EXPECT_STREQ(c.pszText, sz) << c.id;
        hCtl = GetWindow(hCtl, GW_HWNDNEXT);
    }
    // Nothing may follow the twelfth control.
    EXPECT_EQ((HWND)NULL, hCtl);
}

TEST_F(DialogTemplate, ControlRectanglesFollowTheBaseUnits)
{
    for (const ItemCase& c : c_rgItems) {
        HWND hCtl = Item(c.id);
        RECT rc = RectInDialog(m_hDlg, hCtl);
        // MulDiv rounds to the nearest pixel. For chx1, x = 135 gives 236.25, so 236, and y = 269
        // gives 470.75, so 471.
        EXPECT_EQ(MulDiv(c.x, 7, 4), rc.left) << c.id;
        EXPECT_EQ(MulDiv(c.y, 14, 8), rc.top) << c.id;
        EXPECT_EQ(MulDiv(c.cx, 7, 4), rc.right - rc.left) << c.id;
        if (lstrcmpA(c.pszClass, "ComboBox") != 0) {
            EXPECT_EQ(MulDiv(c.cy, 14, 8), rc.bottom - rc.top) << c.id;
            continue;
        }
        // A closed box is as tall as its field; the template's height is
        // the dropped list's.
        RECT rcDropped;
        // The rectangle comes back in screen coordinates and is mapped to the dialog before it is
        // compared.
        ASSERT_EQ(CB_OKAY, SendMessageA(hCtl, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&rcDropped));
        MapWindowPoints(NULL, m_hDlg, (LPPOINT)&rcDropped, 2);
        EXPECT_EQ(rc.left, rcDropped.left);
        EXPECT_EQ(rc.top, rcDropped.top);
        // For a template height of 300 units the dropped rectangle is 300 * 14 / 8 = 525 pixels
        // tall.
        EXPECT_EQ(MulDiv(c.cy, 14, 8), rcDropped.bottom - rcDropped.top) << c.id;
        // The closed height follows from the font and borders, so only a plausible range is
        // checked.
        EXPECT_GT(rc.bottom - rc.top, 14) << c.id;
        EXPECT_LT(rc.bottom - rc.top, 40) << c.id;
    }
}

// The low style bits decide it: cmb1 ends in 2, CBS_DROPDOWN, and has an edit child with the fixed
// id 1001; the others end in 3, CBS_DROPDOWNLIST, and have no child window.
TEST_F(DialogTemplate, DropDownBoxHasAnEditFieldAndListBoxesNone)
{
    HWND hField = GetWindow(Item(cmb1), GW_CHILD);
    ASSERT_NE((HWND)NULL, hField);
    char sz[16];
    GetClassNameA(hField, sz, sizeof(sz));
    EXPECT_STREQ("Edit", sz);
    EXPECT_EQ(1001, GetDlgCtrlID(hField));
    EXPECT_EQ(Item(cmb1), GetParent(hField));
    for (int id : {cmb2, cmb3, cmb4})
        EXPECT_EQ((HWND)NULL, GetWindow(Item(id), GW_CHILD)) << id;
}

TEST_F(DialogTemplate, EveryControlGetsTheDialogFont)
{
    HFONT hFont = (HFONT)SendMessageA(m_hDlg, WM_GETFONT, 0, 0);
    ASSERT_NE((HFONT)NULL, hFont);
    for (const ItemCase& c : c_rgItems)
        EXPECT_EQ(hFont, (HFONT)SendMessageA(Item(c.id), WM_GETFONT, 0, 0)) << c.id;
    LOGFONTA lf;
    ASSERT_EQ((int)sizeof(lf), GetObjectA(hFont, sizeof(lf), &lf));
    // Nine points at 96 dots an inch are 9 * 96 / 72 = 12 pixels. The minus sign marks a character
    // height instead of a cell height.
    EXPECT_EQ(-12, lf.lfHeight);
    EXPECT_STREQ("Tahoma", lf.lfFaceName);
}
