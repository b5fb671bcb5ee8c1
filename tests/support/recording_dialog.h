// A dialog on template 1 whose procedure records what it is told, so tests
// can see the notifications a user's input produces.
#ifndef QV_TESTS_SUPPORT_RECORDING_DIALOG_H
#define QV_TESTS_SUPPORT_RECORDING_DIALOG_H

#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include "window_capture.h"

#include <ostream>
#include <vector>

struct Note {
    int id;
    UINT code;
    bool operator==(const Note& o) const { return id == o.id && code == o.code; }
};
inline std::ostream& operator<<(std::ostream& os, const Note& n)
{
    return os << "{" << n.id << ", " << n.code << "}";
}

struct Recorder {
    std::vector<Note> notes;       // every WM_COMMAND, in order
    HWND hwndInitFocus = NULL;     // wParam of WM_INITDIALOG
    INT_PTR nInitResult = TRUE;    // what WM_INITDIALOG returns
    HBRUSH hbrCtlColorDlg = NULL;  // returned for WM_CTLCOLORDLG when set
    UINT uCheckAtClick = 99;       // chx1's state when its BN_CLICKED arrived
    bool fEndInInit = false;       // EndDialog(42) from WM_INITDIALOG
};

extern Recorder g_rec;

INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Creates template 1 with the recording procedure, destroys it afterwards.
class RecordingDialog : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HWND Item(int id) const { return GetDlgItem(m_hDlg, id); }
    // The notifications since the last call.
    std::vector<Note> TakeNotes();
    // The same without the focus notifications of edits and combo boxes.
    std::vector<Note> TakeNotesWithoutFocus();

    HWND m_hDlg = NULL;
};

#endif
