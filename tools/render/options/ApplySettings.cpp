#include "ApplySettings.h"
#include "UserInput.h"

#include <string.h>

#include "scene/Options.h"

// A user leaves alone what already shows the setting; each keystroke spared
// is a message round to the dialog, which a sweep makes for every case.
static bool HoldsText(HWND hwnd, const char* pszText)
{
    char sz[256];
    size_t cch = strlen(pszText);
    if (hwnd == NULL || cch >= sizeof(sz) || GetWindowTextLengthA(hwnd) != (int)cch)
        return false;
    return GetWindowTextA(hwnd, sz, sizeof(sz)) == (int)cch && strcmp(sz, pszText) == 0;
}

static void ChooseItem(HWND hCombo, int iItem)
{
    if (SendMessageA(hCombo, CB_GETCURSEL, 0, 0) != iItem)
        ChooseComboItem(hCombo, iItem);
}

void ApplySettings(HWND hDlg, const RenderArgs& args)
{
    if (args.fEscapement) {
        HWND hCombo = GetDlgItem(hDlg, cmb1);
        if (!HoldsText(GetWindow(hCombo, GW_CHILD), args.strEscapement.c_str()))
            ReplaceComboText(hCombo, args.strEscapement.c_str());
    }
    if (args.iAlign >= 0)
        ChooseItem(GetDlgItem(hDlg, cmb2), args.iAlign);
    if (args.iScale >= 0)
        ChooseItem(GetDlgItem(hDlg, cmb3), args.iScale);
    if (args.iOrigin >= 0)
        ChooseItem(GetDlgItem(hDlg, cmb4), args.iOrigin);
    if (args.fXForm && args.xform.fBox) {
        // A user checks the box before typing into the fields it enables.
        if (IsDlgButtonChecked(hDlg, chx1) != BST_CHECKED)
            ClickButton(GetDlgItem(hDlg, chx1));
        for (int i = 0; i < CXFORMFIELDS; i++) {
            HWND hEdit = GetDlgItem(hDlg, edt1 + i);
            if (!HoldsText(hEdit, args.xform.rgstr[i].c_str()))
                ReplaceEditText(hEdit, args.xform.rgstr[i].c_str());
        }
    }
    bool fUncheck = args.fNoXForm || (args.fXForm && !args.xform.fBox);
    if (fUncheck && IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED)
        ClickButton(GetDlgItem(hDlg, chx1));
}
