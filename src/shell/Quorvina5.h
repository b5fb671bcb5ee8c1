// The dialog procedure that routes the dialog's messages to their handlers.
#ifndef QUORVINA5_H
#define QUORVINA5_H

#include <windows.h>

#define IDD_QUORVINA5 1

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

#endif
