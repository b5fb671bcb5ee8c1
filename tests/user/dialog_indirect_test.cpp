// Dialogs made from templates in memory, CreateDialogIndirectParamA.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

// Proc writes both values during WM_INITDIALOG. They outlive a single test, so a test that checks
// s_cInits sets it back to 0 before it creates a dialog.
LPARAM s_lInit = 0;
int s_cInits = 0;

// TRUE for WM_INITDIALOG lets the dialog manager set the first focus; FALSE for other messages
// leaves them to the default dialog handling.
INT_PTR CALLBACK Proc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hwnd;
    (void)wParam;
    if (uMsg == WM_INITDIALOG) {
        s_lInit = lParam;
        s_cInits++;
        return TRUE;
    }
    return FALSE;
}

// A template built word by word, as a program lays one out in memory.
class TemplateWords {
public:
    void Word(WORD w) { m_rgw.push_back(w); }
    // The low word goes first, as a DWORD lies in little-endian memory: 0x50010002 is stored as
    // 0x0002, then 0x5001.
    void Dword(DWORD dw)
    {
        Word(LOWORD(dw));
        Word(HIWORD(dw));
    }
    // Each byte is widened to one WORD, which equals UTF-16 for ASCII text. An empty string still
    // writes its terminating zero word, and in the dialog header that lone zero means "none" or
    // "default".
    void String(const char* psz)
    {
        for (; *psz; psz++)
            Word((BYTE)*psz);
        Word(0);
    }
    // An odd count of words gets one zero word of padding, an even count none. Alignment is
    // counted from the first word of the template.
    void AlignToDword()
    {
        if (m_rgw.size() % 2)
            Word(0);
    }
    // The pointer leads into the vector's own storage, so take it after the last append: a later
    // Word call may move the words.
    LPCDLGTEMPLATEA Template() const { return (LPCDLGTEMPLATEA)m_rgw.data(); }

private:
    std::vector<WORD> m_rgw;
};

// Appends one DLGITEMTEMPLATE and its variable part. A nonzero wClassAtom is written as 0xFFFF and
// the atom, and pszClass is then not read and may be NULL; with 0 the class goes in by name.
void Item(TemplateWords* pw, DWORD dwStyle, short x, short y, short cx, short cy, WORD id, WORD wClassAtom,
          const char* pszClass, const char* pszText)
{
    // Items must start on a DWORD boundary, and the strings before them can end on an odd word.
    pw->AlignToDword();
    pw->Dword(dwStyle);
    pw->Dword(0);
    for (short s : {x, y, cx, cy})
        pw->Word((WORD)s);
    pw->Word(id);
    if (wClassAtom) {
        pw->Word(0xFFFF);
        pw->Word(wClassAtom);
    } else {
        pw->String(pszClass);
    }
    pw->String(pszText);
    pw->Word(0);  // no creation data
}

std::string ClassOf(HWND hwnd)
{
    char sz[64] = "";
    GetClassNameA(hwnd, sz, sizeof(sz));
    return sz;
}

std::string TextOf(HWND hwnd)
{
    char sz[64] = "";
    GetWindowTextA(hwnd, sz, sizeof(sz));
    return sz;
}

RECT RectInDialog(HWND hDlg, HWND hCtl)
{
    RECT rc;
    GetWindowRect(hCtl, &rc);
    // A count of 2 maps the RECT as two points, so both corners move from screen to dialog
    // coordinates.
    MapWindowPoints(NULL, hDlg, (LPPOINT)&rc, 2);
    return rc;
}

}  // namespace

TEST(DialogIndirect, TemplateInMemoryMakesItsControlsWithTheirClassesTextsAndUnits)
{
    TemplateWords w;
    // DS_SETFONT announces the point size and face name that follow the title. Without the flag
    // those words would be read as the start of the first item.
    w.Dword(WS_POPUP | WS_CAPTION | DS_SETFONT);
    w.Dword(0);
    // The item count must equal the number of Item calls below, since the dialog manager reads
    // exactly that many.
    w.Word(3);
    for (short s : {0, 0, 200, 100})
        w.Word((WORD)s);
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.String("In memory");
    w.Word(9);
    w.String("Tahoma");
    Item(&w, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 20, 40, 14, 101, 0x0081, NULL, "field");
    Item(&w, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 60, 20, 50, 14, 102, 0x0080, NULL, "&Press");
    Item(&w, WS_CHILD | WS_VISIBLE, 10, 40, 80, 10, 103, 0, "Static", "label");

    s_cInits = 0;
    HWND hDlg = CreateDialogIndirectParamA(GetModuleHandleA(NULL), w.Template(), NULL, Proc, 0x5A5A);
    ASSERT_NE((HWND)NULL, hDlg);
    EXPECT_EQ(1, s_cInits);
    EXPECT_EQ((LPARAM)0x5A5A, s_lInit);
    EXPECT_EQ("In memory", TextOf(hDlg));

    struct {
        int id;
        const char* pszClass;
        const char* pszText;
    } rgExpected[] = {{101, "Edit", "field"}, {102, "Button", "&Press"}, {103, "Static", "label"}};
    // The child list starts at the first control made, so walking it with GW_HWNDNEXT gives the
    // template's order.
    HWND hCtl = GetWindow(hDlg, GW_CHILD);
    for (const auto& e : rgExpected) {
        ASSERT_NE((HWND)NULL, hCtl) << e.id;
        EXPECT_EQ(e.id, GetDlgCtrlID(hCtl));
        EXPECT_EQ(e.pszClass, ClassOf(hCtl));
        EXPECT_EQ(e.pszText, TextOf(hCtl));
        hCtl = GetWindow(hCtl, GW_HWNDNEXT);
    }
    EXPECT_EQ((HWND)NULL, hCtl);

    // Nine-point Tahoma: 7 by 14 pixels for 4 by 8 dialog units.
    RECT rcUnits = {10, 20, 50, 34};
    // With halves rounded up, the mapped edges are 18 (17.5), 35, 88 (87.5) and 60 (59.5). The
    // control's size, 70 by 25 pixels, added to its corner at 18, 35 reaches the same right and
    // bottom edges.
    MapDialogRect(hDlg, &rcUnits);
    RECT rc = RectInDialog(hDlg, GetDlgItem(hDlg, 101));
    EXPECT_EQ(rcUnits.left, rc.left);
    EXPECT_EQ(rcUnits.top, rc.top);
    EXPECT_EQ(rcUnits.right, rc.right);
    EXPECT_EQ(rcUnits.bottom, rc.bottom);
    EXPECT_TRUE(DestroyWindow(hDlg));
}

TEST(DialogIndirect, TheResourcesBytesGiveTheSameDialogAsItsName)
{
    HINSTANCE hInstance = GetModuleHandleA(NULL);
    HRSRC hrsrc = FindResourceA(hInstance, MAKEINTRESOURCEA(1), RT_DIALOG);
    ASSERT_NE((HRSRC)NULL, hrsrc);
    DWORD cb = SizeofResource(hInstance, hrsrc);
    // A DWORD-aligned copy, as a template in memory must be.
    std::vector<DWORD> rgdw((cb + 3) / 4);
    // The vector's size is cb rounded up to whole DWORDs, so the copy fits: 10 bytes would take 3
    // elements, 12 bytes.
    memcpy(rgdw.data(), LockResource(LoadResource(hInstance, hrsrc)), cb);

    HWND hNamed = CreateDialogParamA(hInstance, MAKEINTRESOURCEA(1), NULL, Proc, 0);
    HWND hMemory = CreateDialogIndirectParamA(hInstance, (LPCDLGTEMPLATEA)rgdw.data(), NULL, Proc, 0);
    ASSERT_NE((HWND)NULL, hNamed);
    ASSERT_NE((HWND)NULL, hMemory);
    EXPECT_EQ(TextOf(hNamed), TextOf(hMemory));
    RECT rcNamed, rcMemory;
    GetClientRect(hNamed, &rcNamed);
    GetClientRect(hMemory, &rcMemory);
    EXPECT_EQ(rcNamed.right, rcMemory.right);
    EXPECT_EQ(rcNamed.bottom, rcMemory.bottom);
    int cControls = 0;
    // The loop goes on while either dialog has a control left, so a missing control fails an
    // assertion instead of ending the comparison early.
    for (HWND hA = GetWindow(hNamed, GW_CHILD), hB = GetWindow(hMemory, GW_CHILD); hA || hB;
         hA = GetWindow(hA, GW_HWNDNEXT), hB = GetWindow(hB, GW_HWNDNEXT), cControls++) {
        ASSERT_NE((HWND)NULL, hA);
        ASSERT_NE((HWND)NULL, hB);
        EXPECT_EQ(GetDlgCtrlID(hA), GetDlgCtrlID(hB));
        EXPECT_EQ(ClassOf(hA), ClassOf(hB));
        EXPECT_EQ(GetWindowLongA(hA, GWL_STYLE), GetWindowLongA(hB, GWL_STYLE));
        // Positions are compared relative to each control's own dialog, which keeps the dialogs'
        // places on the screen out of it.
        RECT rcA = RectInDialog(hNamed, hA), rcB = RectInDialog(hMemory, hB);
        EXPECT_TRUE(EqualRect(&rcA, &rcB)) << GetDlgCtrlID(hA);
    }
    // The count also keeps the loop from passing on two dialogs with no controls.
    EXPECT_EQ(12, cControls);
    DestroyWindow(hNamed);
    DestroyWindow(hMemory);
}

TEST(DialogIndirect, NoTemplateOrAnUnknownControlAtomMakesNoDialog)
{
    s_cInits = 0;
    EXPECT_EQ((HWND)NULL, CreateDialogIndirectParamA(GetModuleHandleA(NULL), NULL, NULL, Proc, 0));

    TemplateWords w;
    w.Dword(WS_POPUP);
    w.Dword(0);
    w.Word(1);
    for (short s : {0, 0, 100, 50})
        w.Word((WORD)s);
    w.Word(0);
    w.Word(0);
    w.String("");
    // 0x0099 lies outside the predefined class atoms, 0x0080 to 0x0085, so this control cannot be
    // made and the whole dialog must fail with it.
    Item(&w, WS_CHILD, 0, 0, 10, 10, 7, 0x0099, NULL, "");
    EXPECT_EQ((HWND)NULL, CreateDialogIndirectParamA(GetModuleHandleA(NULL), w.Template(), NULL, Proc, 0));
    // Neither attempt may get as far as WM_INITDIALOG.
    EXPECT_EQ(0, s_cInits);
}
