// Template 1 as a shown dialog whose procedure records the notifications,
// with the input a user gives and the pixels the controls show.
#ifndef QV_TESTS_CONTROLS_FIXTURE_H
#define QV_TESTS_CONTROLS_FIXTURE_H

#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include "window_capture.h"

#include <string>
#include <vector>

struct Note {
    int id;
    UINT code;
    bool operator==(const Note& o) const { return id == o.id && code == o.code; }
};
std::ostream& operator<<(std::ostream& os, const Note& n);

// A WM_CTLCOLOR* message the dialog received, and the control it named.
struct ColorAsk {
    UINT msg;
    HWND hwnd;
    bool operator==(const ColorAsk& o) const { return msg == o.msg && hwnd == o.hwnd; }
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Item(int id) const { return GetDlgItem(m_hDlg, id); }
    // The field of the drop-down box cmb1.
    HWND Field() const { return GetWindow(Item(cmb1), GW_CHILD); }
    // A control's window and client rectangles in the dialog's client area.
    RECT WindowRectOf(HWND hwnd) const;
    RECT ClientRectOf(HWND hwnd) const;
    // Paints what is pending, as the message loop would.
    void Flush() const;

    std::vector<Note> TakeNotes();
    std::vector<Note> TakeNotesWithoutFocus();
    std::vector<ColorAsk> TakeColorAsks();

    // Input, as the message loop delivers it to the focus or under the mouse.
    static void Key(HWND hwnd, UINT vk, bool fAlt = false);
    static void KeyWith(HWND hwnd, UINT vkModifier, UINT vk);
    static void Type(HWND hwnd, const char* psz);
    static void Press(UINT vk, bool fDown);  // the key state GetKeyState reports
    static void Click(HWND hwnd, int x, int y, UINT mk = 0);
    static void Mouse(HWND hwnd, UINT msg, int x, int y, UINT mk);

    HWND m_hDlg = NULL;
};

std::string TextOf(HWND hwnd);
void SelectionOf(HWND hEdit, DWORD* pStart, DWORD* pEnd);

#endif
