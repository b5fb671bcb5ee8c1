// The "Edit" class, single line: the text, the selection (an anchor and a
// caret), typing and the editing keys. Every change of the text is
// announced to the parent with EN_UPDATE and then EN_CHANGE; the text it
// is created with is not a change.
#include "internal.h"

#include <algorithm>

namespace {

const int c_cchDefaultLimit = 30000;
const int c_cchMaxLimit = 0x7FFFFFFE;

struct Edit {
    std::string strText;
    int iAnchor = 0;
    int iCaret = 0;
    int cchLimit = c_cchDefaultLimit;
    HFONT hFont = NULL;
    bool fFocus = false;
};

Edit* EditOf(HWND hwnd)
{
    Wnd* p = WndFromHandleQuiet(hwnd);
    return p ? (Edit*)p->pControl : nullptr;
}

int SelStart(const Edit* p)
{
    return std::min(p->iAnchor, p->iCaret);
}

int SelEnd(const Edit* p)
{
    return std::max(p->iAnchor, p->iCaret);
}

int Clamp(const Edit* p, LONG_PTR i)
{
    if (i < 0 || i > (LONG_PTR)p->strText.size())
        return (int)p->strText.size();
    return (int)i;
}

void Changed(HWND hwnd)
{
    InvalidateRect(hwnd, NULL, FALSE);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

void SetSelection(HWND hwnd, Edit* p, int iAnchor, int iCaret)
{
    if (p->iAnchor != iAnchor || p->iCaret != iCaret) {
        p->iAnchor = iAnchor;
        p->iCaret = iCaret;
        InvalidateRect(hwnd, NULL, FALSE);
    }
}

// Replaces the selection with what fits under the limit; true when the
// text changed.
bool ReplaceSelection(HWND hwnd, Edit* p, const std::string& strNew)
{
    int iStart = SelStart(p), iEnd = SelEnd(p);
    int cchKept = (int)p->strText.size() - (iEnd - iStart);
    int cchRoom = std::max(p->cchLimit - cchKept, 0);
    std::string strInsert = strNew.substr(0, (size_t)cchRoom);
    if (strInsert.size() < strNew.size())
        NotifyParent(hwnd, EN_MAXTEXT);
    if (iStart == iEnd && strInsert.empty())
        return false;
    p->strText.replace((size_t)iStart, (size_t)(iEnd - iStart), strInsert);
    p->iAnchor = p->iCaret = iStart + (int)strInsert.size();
    return true;
}

bool AcceptsInput(HWND hwnd)
{
    return !(GetWindowLongA(hwnd, GWL_STYLE) & (WS_DISABLED | ES_READONLY));
}

void OnChar(HWND hwnd, Edit* p, UINT ch)
{
    if (!AcceptsInput(hwnd))
        return;
    if (ch == VK_BACK) {
        if (SelStart(p) == SelEnd(p)) {
            if (p->iCaret == 0)
                return;
            p->iAnchor = p->iCaret - 1;
        }
        ReplaceSelection(hwnd, p, std::string());
        Changed(hwnd);
        return;
    }
    // Control characters (Tab, Enter, Ctrl+letter) are no text.
    if (ch < 0x20 || ch == 0x7F || ch > 0xFF)
        return;
    if (ReplaceSelection(hwnd, p, std::string(1, (char)ch)))
        Changed(hwnd);
    else
        MessageBeep(0);
}

void OnKeyDown(HWND hwnd, Edit* p, UINT vk)
{
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_DISABLED)
        return;
    bool fShift = GetKeyState(VK_SHIFT) < 0;
    int cch = (int)p->strText.size();
    int iCaret = p->iCaret;
    bool fSelection = SelStart(p) != SelEnd(p);
    switch (vk) {
    case VK_LEFT:
        // Without Shift, a selection collapses to its near end.
        iCaret = (!fShift && fSelection) ? SelStart(p) : std::max(iCaret - 1, 0);
        break;
    case VK_RIGHT:
        iCaret = (!fShift && fSelection) ? SelEnd(p) : std::min(iCaret + 1, cch);
        break;
    case VK_HOME:
        iCaret = 0;
        break;
    case VK_END:
        iCaret = cch;
        break;
    case VK_DELETE:
        if (!AcceptsInput(hwnd))
            return;
        if (!fSelection) {
            if (p->iCaret >= cch)
                return;
            p->iAnchor = p->iCaret + 1;
        }
        ReplaceSelection(hwnd, p, std::string());
        Changed(hwnd);
        return;
    default:
        return;
    }
    SetSelection(hwnd, p, fShift ? p->iAnchor : iCaret, iCaret);
}

} // namespace

LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Edit* p = EditOf(hwnd);
    if (msg == WM_NCCREATE) {
        Wnd* pWnd = WndFromHandleQuiet(hwnd);
        if (!pWnd)
            return FALSE;
        pWnd->pControl = p = new Edit;
        pWnd->pfnFreeControl = [](void* pv) { delete (Edit*)pv; };
        const CREATESTRUCTA* pcs = (const CREATESTRUCTA*)lParam;
        if (pcs && pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName))
            p->strText = pcs->lpszName;
        return TRUE;
    }
    if (!p)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT: {
        std::string strNew = lParam ? (const char*)lParam : "";
        p->iAnchor = p->iCaret = 0;
        if (strNew == p->strText)
            return TRUE;
        p->strText = strNew;
        Changed(hwnd);
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyTextOut(p->strText, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return (LRESULT)p->strText.size();
    case EM_GETSEL: {
        DWORD dwStart = (DWORD)SelStart(p), dwEnd = (DWORD)SelEnd(p);
        if (wParam)
            *(DWORD*)wParam = dwStart;
        if (lParam)
            *(DWORD*)lParam = dwEnd;
        return MAKELRESULT(std::min<DWORD>(dwStart, 0xFFFF), std::min<DWORD>(dwEnd, 0xFFFF));
    }
    case EM_SETSEL: {
        // A start of -1 drops the selection and keeps the caret.
        if ((int)wParam == -1) {
            SetSelection(hwnd, p, p->iCaret, p->iCaret);
            return 0;
        }
        SetSelection(hwnd, p, Clamp(p, (LONG_PTR)(INT_PTR)(int)wParam), Clamp(p, (LONG_PTR)(int)lParam));
        return 0;
    }
    case EM_REPLACESEL:
        if (ReplaceSelection(hwnd, p, lParam ? (const char*)lParam : ""))
            Changed(hwnd);
        return 0;
    case EM_LIMITTEXT:
        p->cchLimit = wParam == 0 || wParam > (WPARAM)c_cchMaxLimit ? c_cchMaxLimit : (int)wParam;
        return 0;
    case EM_GETLIMITTEXT:
        return p->cchLimit;
    case WM_CLEAR:
        if (AcceptsInput(hwnd) && SelStart(p) != SelEnd(p) && ReplaceSelection(hwnd, p, std::string()))
            Changed(hwnd);
        return 0;
    case WM_CHAR:
        OnChar(hwnd, p, (UINT)wParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, p, (UINT)wParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (!(GetWindowLongA(hwnd, GWL_STYLE) & WS_DISABLED))
            SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        p->fFocus = true;
        InvalidateRect(hwnd, NULL, FALSE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        p->fFocus = false;
        InvalidateRect(hwnd, NULL, FALSE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        p->hFont = (HFONT)wParam;
        if (LOWORD(lParam))
            InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_GETFONT:
        return (LRESULT)p->hFont;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
