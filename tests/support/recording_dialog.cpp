/*
 * The dialog procedure and the fixture share g_rec: the procedure appends each WM_COMMAND and
 * takes its answers from it, and tests collect the notes through TakeNotes. SetUp must reset it
 * before creating the dialog, since WM_INITDIALOG arrives during creation.
 */
#include "recording_dialog.h"

Recorder g_rec;

INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (uMsg) {
    case WM_INITDIALOG:
        g_rec.hwndInitFocus = (HWND)wParam;
        if (g_rec.fEndInInit)
            EndDialog(hwnd, 42);
        return g_rec.nInitResult;
    case WM_COMMAND:
        g_rec.notes.push_back(Note{LOWORD(wParam), HIWORD(wParam)});
        // Read inside the handler, so it shows whether the box had changed before its notification
        // came.
        if (LOWORD(wParam) == chx1 && HIWORD(wParam) == BN_CLICKED)
            g_rec.uCheckAtClick = IsDlgButtonChecked(hwnd, chx1);
        return TRUE;
    case WM_CTLCOLORDLG:
        return (INT_PTR)g_rec.hbrCtlColorDlg;
    }
    return FALSE;
}

void RecordingDialog::SetUp()
{
    g_rec = Recorder();
    m_hDlg = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(1), NULL, RecordingDialogProc, 0);
    ASSERT_NE((HWND)NULL, m_hDlg);
    // Notifications caused by creation itself are dropped.
    g_rec.notes.clear();
}

void RecordingDialog::TearDown()
{
    if (IsWindow(m_hDlg))
        DestroyWindow(m_hDlg);
}

std::vector<Note> RecordingDialog::TakeNotes()
{
    std::vector<Note> notes;
    // The swap also empties the record for the next call.
    notes.swap(g_rec.notes);
    return notes;
}

std::vector<Note> RecordingDialog::TakeNotesWithoutFocus()
{
    std::vector<Note> notes;
    for (const Note& n : TakeNotes())
        if (n.code != EN_SETFOCUS && n.code != EN_KILLFOCUS && n.code != CBN_SETFOCUS && n.code != CBN_KILLFOCUS)
            notes.push_back(n);
    return notes;
}
