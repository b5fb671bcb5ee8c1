#include "ApplySettings.h"
#include "UserInput.h"

#include "scene/Options.h"

void ApplySettings(HWND hDlg, const RenderArgs& args)
{
    if (args.fEscapement)
        ReplaceComboText(GetDlgItem(hDlg, cmb1), args.strEscapement.c_str());
    if (args.iAlign >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb2), args.iAlign);
    if (args.iScale >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb3), args.iScale);
    if (args.iOrigin >= 0)
        ChooseComboItem(GetDlgItem(hDlg, cmb4), args.iOrigin);
    if (args.fXForm) {
        // A user checks the box before typing into the fields it enables.
        if (IsDlgButtonChecked(hDlg, chx1) != BST_CHECKED)
            ClickButton(GetDlgItem(hDlg, chx1));
        for (int i = 0; i < CXFORMFIELDS; i++)
            ReplaceEditText(GetDlgItem(hDlg, edt1 + i), args.rgstrXForm[i].c_str());
    }
    if (args.fNoXForm && IsDlgButtonChecked(hDlg, chx1) == BST_CHECKED)
        ClickButton(GetDlgItem(hDlg, chx1));
}
