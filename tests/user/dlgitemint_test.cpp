/*
 * Checks the conversion between a control's text and an integer, in both directions, on the
 * fixture's dialog. A table of texts is written into edt1 and read back with GetDlgItemInt,
 * comparing the value and the success flag. Since a failure yields 0, just as the text "0" does,
 * the flag alone tells the two apart.
 */
#include "recording_dialog.h"

#include <climits>

namespace {

// One text with its expected outcome. Negative results are stored as their unsigned bit pattern,
// because GetDlgItemInt returns a UINT even for signed reads.
struct IntCase {
    const char* pszText;
    BOOL bSigned;
    BOOL fTranslated;
    UINT uValue;
};

const IntCase c_rgCases[] = {
    {"0", TRUE, TRUE, 0},
    {"900", TRUE, TRUE, 900},
    {"007", TRUE, TRUE, 7},
    {"  -7", TRUE, TRUE, (UINT)-7},  // leading spaces, then a minus
    {"-0", TRUE, TRUE, 0},
    {"", TRUE, FALSE, 0},
    {"   ", TRUE, FALSE, 0},
    {"-", TRUE, FALSE, 0},
    {"12abc", TRUE, FALSE, 0},  // trailing garbage is no partial success
    {"12 ", TRUE, FALSE, 0},
    {"+5", TRUE, FALSE, 0},
    {"- 5", TRUE, FALSE, 0},
    {"--5", TRUE, FALSE, 0},
    {"1.5", TRUE, FALSE, 0},
    {"2147483647", TRUE, TRUE, (UINT)INT_MAX},
    {"2147483648", TRUE, FALSE, 0},  // overflow
    {"-2147483648", TRUE, TRUE, (UINT)INT_MIN},
    {"-2147483649", TRUE, FALSE, 0},  // underflow
    {"99999999999999999999", TRUE, FALSE, 0},
    {"-7", FALSE, FALSE, 0},  // no sign without bSigned
    {"4294967295", FALSE, TRUE, UINT_MAX},
    {"4294967296", FALSE, FALSE, 0},
    {"2147483648", FALSE, TRUE, 2147483648u},
};

}  // namespace

using DlgItemInt = RecordingDialog;

TEST_F(DlgItemInt, ParsesExactlyAsDocumented)
{
    for (const IntCase& c : c_rgCases) {
        SetDlgItemTextA(m_hDlg, edt1, c.pszText);
        // 12345 is neither TRUE nor FALSE, so a flag the call failed to write would be noticed.
        BOOL fTranslated = 12345;
        UINT u = GetDlgItemInt(m_hDlg, edt1, &fTranslated, c.bSigned);
        EXPECT_EQ(c.fTranslated, fTranslated) << '"' << c.pszText << "\" signed " << c.bSigned;
        EXPECT_EQ(c.uValue, u) << '"' << c.pszText << "\" signed " << c.bSigned;
        // The flag is optional.
        EXPECT_EQ(c.uValue, GetDlgItemInt(m_hDlg, edt1, NULL, c.bSigned));
    }
}

TEST_F(DlgItemInt, ReadsTheComboBoxFieldAndFailsForAMissingItem)
{
    SendMessageA(Item(cmb1), CB_ADDSTRING, 0, (LPARAM) "lfEscapement");
    SendMessageA(Item(cmb1), CB_ADDSTRING, 0, (LPARAM) "-450");
    // Selecting an entry copies its text into the box's field, and that field is what
    // GetDlgItemInt reads. Index 1 is "-450", the second string added.
    SendMessageA(Item(cmb1), CB_SETCURSEL, 1, 0);
    BOOL f = FALSE;
    EXPECT_EQ(-450, (int)GetDlgItemInt(m_hDlg, cmb1, &f, TRUE));
    EXPECT_TRUE(f);
    SendMessageA(Item(cmb1), CB_SETCURSEL, 0, 0);
    EXPECT_EQ(0u, GetDlgItemInt(m_hDlg, cmb1, &f, TRUE));
    EXPECT_FALSE(f);

    // Set to TRUE first, so the FALSE below must come from the call.
    f = TRUE;
    EXPECT_EQ(0u, GetDlgItemInt(m_hDlg, 4242, &f, TRUE));
    EXPECT_FALSE(f);
}

TEST_F(DlgItemInt, SetDlgItemIntWritesDecimalText)
{
    char sz[16];
    SetDlgItemInt(m_hDlg, edt2, (UINT)-12, TRUE);
    GetDlgItemTextA(m_hDlg, edt2, sz, sizeof(sz));
    EXPECT_STREQ("-12", sz);
    SetDlgItemInt(m_hDlg, edt2, (UINT)-12, FALSE);
    GetDlgItemTextA(m_hDlg, edt2, sz, sizeof(sz));
    // The same 32 bits read as unsigned: 4294967296 - 12 = 4294967284.
    EXPECT_STREQ("4294967284", sz);
}
