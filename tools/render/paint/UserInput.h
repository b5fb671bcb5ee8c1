// Drives the dialog's controls the way a user does: each helper sends the
// messages that the user's own clicks and keys would, so the controls send
// the same notifications, on this layer and on Windows alike.
#ifndef QUORVINA5_USERINPUT_H
#define QUORVINA5_USERINPUT_H

#include <windows.h>

// A click on a check box: it toggles and sends BN_CLICKED.
void ClickButton(HWND hButton);

// Home, then Down k times: item k of a drop-down list, one CBN_SELCHANGE
// per change of selection.
void ChooseComboItem(HWND hCombo, int iItem);

// Select all, then put pszText in its place in one step, as a paste does
// (an empty text deletes): one EN_CHANGE.
void ReplaceEditText(HWND hEdit, LPCSTR pszText);

// The same in a drop-down combo box's own edit field, which reports the
// change as CBN_EDITCHANGE.
void ReplaceComboText(HWND hCombo, LPCSTR pszText);

#endif
