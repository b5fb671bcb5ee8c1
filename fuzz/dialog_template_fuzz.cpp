// The dialog template reader and the dialog it builds: the bytes as a
// template in memory, created with CreateDialogIndirectParamA on the
// headless driver, shown, painted, walked with the keyboard (Tab, arrows,
// mnemonics, Enter, Escape), clicked and destroyed.
#include <windows.h>

#include <layer/user_display.h>

#include <stdint.h>
#include <string.h>

#include <vector>

namespace {

// A template in memory carries no size; the bytes are followed by zeros so
// that every string and count the fuzzer leaves open ends inside the buffer:
// past the data a string ends at once, an item takes 24 bytes and creation
// data at most 64 KB.
const size_t c_cbPadding = 65536 + 64 * 32 + 64;
// At most this many items; more would only repeat the same path. A dialog
// at most this many units across: a larger one only spends the run filling
// pixels (one too large to draw has a test of its own).
const WORD c_cItemsMost = 64;
const short c_cUnitsMost = 512;
const WORD c_cPointsMost = 36;

// The offset of the WORD after the array at iw (in WORDs): the menu and
// the class are an empty array, an ordinal or a string, the title a string.
size_t SkipArray(const WORD* pw, size_t iw, bool fOrdinal)
{
    if (fOrdinal && pw[iw] == 0xFFFF)
        return iw + 2;
    while (pw[iw])
        iw++;
    return iw + 1;
}

// The dialog's size in pixels follows its font, so the point size is
// bounded as the units are.
void BoundFontSize(DLGTEMPLATE* pTemplate)
{
    if (!(pTemplate->style & DS_SETFONT))
        return;
    const WORD* pw = (const WORD*)pTemplate;
    size_t iw = sizeof(DLGTEMPLATE) / sizeof(WORD);
    for (int i = 0; i < 3; i++)
        iw = SkipArray(pw, iw, i < 2);
    ((WORD*)pTemplate)[iw] %= c_cPointsMost + 1;
}

INT_PTR CALLBACK Proc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    (void)hwnd;
    (void)wParam;
    (void)lParam;
    return uMsg == WM_INITDIALOG;
}

void Drive(HWND hDlg)
{
    ShowWindow(hDlg, SW_SHOW);
    RedrawWindow(hDlg, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HWND hFirst = GetNextDlgTabItem(hDlg, NULL, FALSE);
    for (int i = 0; i < 4; i++) {
        HWND hFocus = GetFocus();
        MSG msg = {hFocus ? hFocus : hDlg, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
        IsDialogMessageA(hDlg, &msg);
        msg.message = WM_KEYDOWN;
        msg.wParam = i % 2 ? VK_DOWN : VK_RIGHT;
        IsDialogMessageA(hDlg, &msg);
    }
    // Mnemonics, the default button and Escape, as the dialog manager takes them.
    static const struct {
        UINT msg;
        WPARAM wParam;
    } c_rgKeys[] = {{WM_SYSCHAR, 'x'}, {WM_SYSCHAR, 'f'},       {WM_CHAR, 'p'},
                    {WM_CHAR, '1'},    {WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_ESCAPE}};
    for (const auto& key : c_rgKeys) {
        if (!IsWindow(hDlg))
            return;
        HWND hFocus = GetFocus();
        MSG msg = {hFocus ? hFocus : hDlg, key.msg, key.wParam, key.msg == WM_SYSCHAR ? (1 << 29) | 1 : 1, 0, {0, 0}};
        IsDialogMessageA(hDlg, &msg);
    }
    for (HWND hCtl = GetWindow(hDlg, GW_CHILD); hCtl; hCtl = GetWindow(hCtl, GW_HWNDNEXT)) {
        char sz[16];
        SendMessageA(hCtl, WM_GETTEXT, sizeof(sz), (LPARAM)sz);
        SendMessageA(hCtl, WM_GETDLGCODE, 0, 0);
        RECT rc;
        GetClientRect(hCtl, &rc);
        LPARAM lCentre = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        SendMessageA(hCtl, WM_LBUTTONDOWN, MK_LBUTTON, lCentre);
        SendMessageA(hCtl, WM_LBUTTONUP, 0, lCentre);
        if (!IsWindow(hDlg))
            return;
    }
    if (hFirst && IsWindow(hFirst))
        SendMessageA(hDlg, WM_NEXTDLGCTL, (WPARAM)hFirst, TRUE);
    RedrawWindow(hDlg, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pargc, char*** pargv)
{
    (void)pargc;
    (void)pargv;
    LayerUseDisplay("null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pb, size_t cb)
{
    static std::vector<DWORD> s_rgdw;
    s_rgdw.assign((cb + c_cbPadding + 3) / 4, 0);
    memcpy(s_rgdw.data(), pb, cb);
    DLGTEMPLATE* pTemplate = (DLGTEMPLATE*)s_rgdw.data();
    pTemplate->cdit %= c_cItemsMost + 1;
    pTemplate->cx %= c_cUnitsMost;
    pTemplate->cy %= c_cUnitsMost;
    BoundFontSize(pTemplate);
    HWND hDlg = CreateDialogIndirectParamA(GetModuleHandleA(NULL), pTemplate, NULL, Proc, 0);
    if (hDlg) {
        Drive(hDlg);
        if (IsWindow(hDlg))
            DestroyWindow(hDlg);
    }
    return 0;
}
