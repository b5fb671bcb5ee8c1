// Filling the controls when the dialog opens, and turning their
// notifications into redraw requests.
#ifndef QUORVINA5_PANEL_H
#define QUORVINA5_PANEL_H

#include <windows.h>

BOOL OnInitDialog(HWND hwnd, HWND hwndFocus, LPARAM lParam);
void OnCommand(HWND hwnd, int id, HWND hwndCtl, UINT codeNotify);
void InitXForm(HWND hwnd);

#endif
