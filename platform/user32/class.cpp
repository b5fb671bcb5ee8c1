// Window classes: the application's and the system's own (dialog, Button,
// Edit, ComboBox, Static), looked up by name without case or by atom.
#include "internal.h"

#include <deque>

namespace {

// A deque keeps each class at a fixed address for the windows that use it.
std::deque<WndClass>& Classes()
{
    // Built on the first call, so the list is ready however early a class is registered. Entries
    // are added at the end and none is removed, which keeps their addresses and indexes fixed.
    static std::deque<WndClass> s_classes;
    return s_classes;
}

// A class's atom is this plus its index in Classes(): index 2 has atom 0xC002. Removing or
// reordering entries would change the meaning of atoms already handed out.
const ATOM c_atomFirst = 0xC000;

// Folds only the ASCII letters, whatever the locale. Both strings must end together, so "Edit"
// matches "EDIT" but not "EditBox".
bool SameName(const std::string& str, LPCSTR psz)
{
    size_t i = 0;
    for (; psz[i] && i < str.size(); i++) {
        char a = str[i], b = psz[i];
        if (a >= 'a' && a <= 'z')
            a = (char)(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = (char)(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return i == str.size() && !psz[i];
}

ATOM AtomOf(const WndClass* p)
{
    std::deque<WndClass>& classes = Classes();
    for (size_t i = 0; i < classes.size(); i++)
        if (&classes[i] == p)
            return (ATOM)(c_atomFirst + i);
    return 0;
}

ATOM AddClass(const WNDCLASSA* pwc, bool fSystem)
{
    WndClass wc;
    // The name is copied, so the caller's string need not outlive the registration.
    wc.strName = pwc->lpszClassName;
    wc.style = pwc->style;
    wc.lpfnWndProc = pwc->lpfnWndProc;
    wc.cbClsExtra = pwc->cbClsExtra;
    wc.cbWndExtra = pwc->cbWndExtra;
    wc.hInstance = pwc->hInstance;
    wc.hbrBackground = pwc->hbrBackground;
    wc.hCursor = pwc->hCursor;
    wc.fSystem = fSystem;
    Classes().push_back(wc);
    return AtomOf(&Classes().back());
}

}  // namespace

const WndClass* FindClass(LPCSTR pszName)
{
    if (!pszName)
        return nullptr;
    std::deque<WndClass>& classes = Classes();
    if (IS_INTRESOURCE(pszName)) {
        // Below c_atomFirst this subtraction wraps around, so i means something only once the
        // range test in the return below has passed.
        size_t i = (size_t)(ULONG_PTR)pszName - c_atomFirst;
        // Atom 0x8002 names the dialog class, as on Windows.
        if ((ULONG_PTR)pszName == 0x8002)
            return FindClass("#32770");
        return (ULONG_PTR)pszName >= c_atomFirst && i < classes.size() ? &classes[i] : nullptr;
    }
    // Application classes shadow the system's of the same name.
    for (const WndClass& wc : classes)
        if (!wc.fSystem && SameName(wc.strName, pszName))
            return &wc;
    for (const WndClass& wc : classes)
        if (wc.fSystem && SameName(wc.strName, pszName))
            return &wc;
    return nullptr;
}

void RegisterSystemClasses()
{
    static bool s_fDone = false;
    if (s_fDone)
        return;
    s_fDone = true;
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = DefDlgProcA;
    // Room for the dialog slots up to and including DWLP_USER, or DLGWINDOWEXTRA if that is
    // larger.
    wc.cbWndExtra =
        (int)(DWLP_USER + sizeof(LONG_PTR)) > DLGWINDOWEXTRA ? (int)(DWLP_USER + sizeof(LONG_PTR)) : DLGWINDOWEXTRA;
    wc.lpszClassName = "#32770";
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    AddClass(&wc, true);
    // One structure serves all the calls, so a value stays until it is replaced: the extra bytes
    // return to 0 here, and Edit's I-beam cursor gives way to the arrow before ComboBox is added.
    wc.cbWndExtra = 0;
    wc.lpfnWndProc = ButtonWndProc;
    wc.lpszClassName = "Button";
    AddClass(&wc, true);
    wc.lpfnWndProc = EditWndProc;
    wc.lpszClassName = "Edit";
    wc.hCursor = LoadCursorA(NULL, IDC_IBEAM);
    AddClass(&wc, true);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.lpfnWndProc = ComboBoxWndProc;
    wc.lpszClassName = "ComboBox";
    AddClass(&wc, true);
    wc.lpfnWndProc = StaticWndProc;
    wc.lpszClassName = "Static";
    AddClass(&wc, true);
}

ATOM WINAPI RegisterClassA(CONST WNDCLASSA* lpWndClass)
{
    // Adding the system classes first gives them the lowest indexes: the dialog class has atom
    // 0xC000 and Button 0xC001.
    RegisterSystemClasses();
    if (!lpWndClass || !lpWndClass->lpszClassName || IS_INTRESOURCE(lpWndClass->lpszClassName) ||
        !lpWndClass->lpfnWndProc || lpWndClass->cbWndExtra < 0 || lpWndClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Only application classes clash. An application may register its own "button", which
    // FindClass then prefers to the system's.
    for (const WndClass& wc : Classes())
        if (!wc.fSystem && SameName(wc.strName, lpWndClass->lpszClassName)) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    return AddClass(lpWndClass, false);
}

BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass)
{
    (void)hInstance;
    RegisterSystemClasses();
    const WndClass* p = FindClass(lpClassName);
    if (!p || !lpWndClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    // Members not filled in below, such as the icon and the menu name, read as zero.
    memset(lpWndClass, 0, sizeof(*lpWndClass));
    lpWndClass->style = p->style;
    lpWndClass->lpfnWndProc = p->lpfnWndProc;
    lpWndClass->cbClsExtra = p->cbClsExtra;
    lpWndClass->cbWndExtra = p->cbWndExtra;
    lpWndClass->hInstance = p->hInstance;
    lpWndClass->hbrBackground = p->hbrBackground;
    lpWndClass->hCursor = p->hCursor;
    // Points into the class's own entry, which stays valid because entries are not removed.
    lpWndClass->lpszClassName = p->strName.c_str();
    return TRUE;
}
