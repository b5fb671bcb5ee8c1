// The renderer's settings entered into the dialog.
#ifndef QUORVINA5_APPLYSETTINGS_H
#define QUORVINA5_APPLYSETTINGS_H

#include <windows.h>

#include "RenderArgs.h"

// The settings of args, entered as a user's clicks and keys would.
void ApplySettings(HWND hDlg, const RenderArgs& args);

#endif
