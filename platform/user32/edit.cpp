// The "Edit" class, single line: the text, the selection (an anchor and a
// caret), typing, the editing keys, the mouse, the clipboard, and a view
// scrolled to keep the caret in sight. Every change of the text is
// announced to the parent with EN_UPDATE and then EN_CHANGE; the text it
// is created with is not a change.
#include "controls.h"

#include <algorithm>

namespace {

const int c_cchDefaultLimit = 30000;
const int c_cchMaxLimit = 0x7FFFFFFE;
const int c_cxMargin = 1;  // between the client edge and the text

struct Edit {
    std::string strText;
    int iAnchor = 0;
    int iCaret = 0;
    int cchLimit = c_cchDefaultLimit;
    HFONT hFont = NULL;
    bool fFocus = false;
    bool fMouseDown = false;
    int xScroll = 0;  // pixels of text left of the formatting rectangle
    // The x of every boundary from the text's start, kept with the text so
    // that placing the caret and painting cost only what they show. The
    // extent of a text is the sum of its characters' advances, measured once
    // per character code and font.
    std::vector<int> rgxBoundary = std::vector<int>(1, 0);
    int rgcxChar[256];  // -1 until measured
    Edit() { std::fill(std::begin(rgcxChar), std::end(rgcxChar), -1); }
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

DWORD StyleOf(HWND hwnd)
{
    return (DWORD)GetWindowLongA(hwnd, GWL_STYLE);
}

bool AcceptsInput(HWND hwnd)
{
    return !(StyleOf(hwnd) & (WS_DISABLED | ES_READONLY));
}

// Where the text goes: the client area less the margins.
RECT TextRect(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.left += c_cxMargin;
    rc.right -= c_cxMargin;
    if (rc.right < rc.left)
        rc.right = rc.left;
    return rc;
}

StyleEditState ViewOf(HWND hwnd, const Edit* p)
{
    StyleEditState s = {};
    s.pszText = p->strText.c_str();
    s.cchText = (int)p->strText.size();
    s.fRightAlign = (StyleOf(hwnd) & ES_RIGHT) != 0;
    s.fEnabled = !(StyleOf(hwnd) & WS_DISABLED);
    s.fShowSelection = p->fFocus;
    s.iSelStart = p->iAnchor;
    s.iSelEnd = p->iCaret;
    s.xScroll = p->xScroll;
    s.hFont = p->hFont;
    s.pxBoundaries = p->rgxBoundary.data();
    return s;
}

// Measures with the screen DC: what the field's own DC would give.
struct MeasureDC {
    HDC hdc = GetDC(NULL);
    ~MeasureDC()
    {
        if (hdc)
            ReleaseDC(NULL, hdc);
    }
};

int CharX(HWND hwnd, const Edit* p, int i)
{
    MeasureDC dc;
    if (!dc.hdc)
        return 0;
    RECT rc = TextRect(hwnd);
    StyleEditState s = ViewOf(hwnd, p);
    return StyleEditCharX(dc.hdc, &rc, &s, i);
}

int TextWidth(const Edit* p)
{
    return p->rgxBoundary.back();
}

// Measures the characters of the field's font as its own DC would, each
// code once; the DC is taken only when a code is new.
class CharWidths {
public:
    explicit CharWidths(Edit* p) : m_p(p) {}
    ~CharWidths()
    {
        if (m_hOld)
            SelectObject(m_hdc, m_hOld);
        if (m_hdc)
            ReleaseDC(NULL, m_hdc);
    }
    CharWidths(const CharWidths&) = delete;
    CharWidths& operator=(const CharWidths&) = delete;

    int Of(BYTE ch)
    {
        if (m_p->rgcxChar[ch] < 0)
            m_p->rgcxChar[ch] = Measure((char)ch);
        return m_p->rgcxChar[ch];
    }

private:
    int Measure(char ch)
    {
        if (!m_hdc && !m_fTried) {
            m_fTried = true;
            m_hdc = GetDC(NULL);
            if (m_hdc && m_p->hFont)
                m_hOld = SelectObject(m_hdc, m_p->hFont);
        }
        SIZE size = {0, 0};
        if (m_hdc)
            GetTextExtentPoint32A(m_hdc, &ch, 1, &size);
        return (int)size.cx;
    }

    Edit* m_p;
    HDC m_hdc = NULL;
    HGDIOBJ m_hOld = NULL;
    bool m_fTried = false;
};

// Replaces cchOld characters at i by str, in the text and its boundaries.
void Splice(Edit* p, int i, int cchOld, const std::string& str)
{
    p->strText.replace((size_t)i, (size_t)cchOld, str);
    std::vector<int>& rgx = p->rgxBoundary;
    int xFrom = rgx[(size_t)i];
    int cxOld = rgx[(size_t)(i + cchOld)] - xFrom;
    std::vector<int> rgxNew(str.size());
    int x = xFrom;
    CharWidths widths(p);
    for (size_t k = 0; k < str.size(); k++) {
        x += widths.Of((BYTE)str[k]);
        rgxNew[k] = x;
    }
    int dx = (x - xFrom) - cxOld;
    auto itFirst = rgx.begin() + i + 1;
    itFirst = rgx.erase(itFirst, itFirst + cchOld);
    itFirst = rgx.insert(itFirst, rgxNew.begin(), rgxNew.end()) + (long)rgxNew.size();
    if (dx != 0)
        for (auto it = itFirst; it != rgx.end(); ++it)
            *it += dx;
}

void SetText(Edit* p, const std::string& str)
{
    Splice(p, 0, (int)p->strText.size(), str);
}

// A new font measures the whole text again.
void SetFont(Edit* p, HFONT hFont)
{
    p->hFont = hFont;
    std::fill(std::begin(p->rgcxChar), std::end(p->rgcxChar), -1);
    std::string str;
    str.swap(p->strText);
    p->rgxBoundary.assign(1, 0);
    SetText(p, str);
}

int LineHeight(const Edit* p)
{
    MeasureDC dc;
    TEXTMETRICA tm;
    int cy = 16;
    if (!dc.hdc)
        return cy;
    HGDIOBJ hOld = p->hFont ? SelectObject(dc.hdc, p->hFont) : NULL;
    if (GetTextMetricsA(dc.hdc, &tm))
        cy = tm.tmHeight;
    if (hOld)
        SelectObject(dc.hdc, hOld);
    return cy;
}

// The boundary nearest to x, in client coordinates. Boundaries only move
// right along the text, so a binary search finds it.
int HitTest(HWND hwnd, const Edit* p, int x)
{
    MeasureDC dc;
    if (!dc.hdc)
        return 0;
    RECT rc = TextRect(hwnd);
    StyleEditState s = ViewOf(hwnd, p);
    int iLow = 0, iHigh = (int)p->strText.size();
    while (iLow < iHigh) {
        int iMid = (iLow + iHigh) / 2;
        if (StyleEditCharX(dc.hdc, &rc, &s, iMid) < x)
            iLow = iMid + 1;
        else
            iHigh = iMid;
    }
    if (iLow > 0 && x - StyleEditCharX(dc.hdc, &rc, &s, iLow - 1) <= StyleEditCharX(dc.hdc, &rc, &s, iLow) - x)
        iLow--;
    return iLow;
}

// Scrolls so that the caret stands inside the formatting rectangle; text
// that fits is never scrolled.
bool ScrollToCaret(HWND hwnd, Edit* p)
{
    RECT rc = TextRect(hwnd);
    int cxView = rc.right - rc.left;
    int cxText = TextWidth(p);
    int xOld = p->xScroll;
    if (cxText <= cxView) {
        p->xScroll = 0;
    } else {
        int x = CharX(hwnd, p, p->iCaret);
        // Jump a quarter of the field further, so typing does not scroll at
        // every character.
        if (x < rc.left)
            p->xScroll -= (rc.left - x) + cxView / 4;
        else if (x >= rc.right)
            p->xScroll += (x - rc.right + 1) + cxView / 4;
        p->xScroll = std::max(0, std::min(p->xScroll, cxText - cxView + 1));
    }
    return p->xScroll != xOld;
}

void PlaceCaret(HWND hwnd, Edit* p)
{
    if (ScrollToCaret(hwnd, p))
        InvalidateRect(hwnd, NULL, FALSE);
    if (p->fFocus) {
        RECT rc = TextRect(hwnd);
        // The caret stands on the pixel left of the boundary, inside the field.
        int x = std::max((int)rc.left, std::min(CharX(hwnd, p, p->iCaret), (int)rc.right)) - 1;
        SetCaretPos(std::max(x, 0), rc.top);
    }
}

void Changed(HWND hwnd, Edit* p)
{
    InvalidateRect(hwnd, NULL, FALSE);
    PlaceCaret(hwnd, p);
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
    PlaceCaret(hwnd, p);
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
    Splice(p, iStart, iEnd - iStart, strInsert);
    p->iAnchor = p->iCaret = iStart + (int)strInsert.size();
    return true;
}

void Copy(HWND hwnd, const Edit* p)
{
    if (SelStart(p) != SelEnd(p))
        WriteClipboardText(hwnd, p->strText.substr((size_t)SelStart(p), (size_t)(SelEnd(p) - SelStart(p))));
}

void Clear(HWND hwnd, Edit* p)
{
    if (AcceptsInput(hwnd) && SelStart(p) != SelEnd(p) && ReplaceSelection(hwnd, p, std::string()))
        Changed(hwnd, p);
}

void Cut(HWND hwnd, Edit* p)
{
    if (!AcceptsInput(hwnd))
        return;
    Copy(hwnd, p);
    Clear(hwnd, p);
}

void Paste(HWND hwnd, Edit* p)
{
    if (!AcceptsInput(hwnd))
        return;
    std::string str;
    if (!ReadClipboardText(hwnd, &str))
        return;
    // One line: the text stops at the first line break.
    size_t iBreak = str.find_first_of("\r\n");
    if (iBreak != std::string::npos)
        str.resize(iBreak);
    if (ReplaceSelection(hwnd, p, str))
        Changed(hwnd, p);
}

bool IsWordChar(char ch)
{
    return ch != ' ' && ch != '\t';
}

// The start of the word before i, or the start of the one after it.
int WordLeft(const std::string& str, int i)
{
    while (i > 0 && !IsWordChar(str[(size_t)i - 1]))
        i--;
    while (i > 0 && IsWordChar(str[(size_t)i - 1]))
        i--;
    return i;
}

int WordRight(const std::string& str, int i)
{
    int n = (int)str.size();
    while (i < n && IsWordChar(str[(size_t)i]))
        i++;
    while (i < n && !IsWordChar(str[(size_t)i]))
        i++;
    return i;
}

void Backspace(HWND hwnd, Edit* p)
{
    if (SelStart(p) == SelEnd(p)) {
        if (p->iCaret == 0)
            return;
        p->iAnchor = p->iCaret - 1;
    }
    ReplaceSelection(hwnd, p, std::string());
    Changed(hwnd, p);
}

// Ctrl+A, C, V and X; false for any other character.
bool CommandChar(HWND hwnd, Edit* p, UINT ch)
{
    switch (ch) {
    case 1:
        SetSelection(hwnd, p, 0, (int)p->strText.size());
        return true;
    case 3:
        Copy(hwnd, p);
        return true;
    case 22:
        Paste(hwnd, p);
        return true;
    case 24:
        Cut(hwnd, p);
        return true;
    }
    return false;
}

LRESULT OnChar(HWND hwnd, Edit* p, UINT ch)
{
    if ((StyleOf(hwnd) & WS_DISABLED) || CommandChar(hwnd, p, ch) || !AcceptsInput(hwnd))
        return 0;
    if (ch == VK_BACK) {
        Backspace(hwnd, p);
        return 0;
    }
    // Other control characters (Tab, Enter, Ctrl+letter) are no text.
    if (ch < 0x20 || ch == 0x7F || ch > 0xFF)
        return 0;
    if (ReplaceSelection(hwnd, p, std::string(1, (char)ch)))
        Changed(hwnd, p);
    else
        MessageBeep(0);
    return 0;
}

// Delete removes the selection or the character after the caret; with
// Shift it cuts.
void DeleteKey(HWND hwnd, Edit* p, bool fShift)
{
    if (!AcceptsInput(hwnd))
        return;
    if (fShift) {
        Cut(hwnd, p);
        return;
    }
    if (SelStart(p) == SelEnd(p)) {
        if (p->iCaret >= (int)p->strText.size())
            return;
        p->iAnchor = p->iCaret + 1;
    }
    ReplaceSelection(hwnd, p, std::string());
    Changed(hwnd, p);
}

// Where a caret key puts the caret; -1 for a key that moves none. Without
// Shift, a selection collapses to its near end.
int CaretAfterKey(const Edit* p, UINT vk, bool fShift, bool fControl)
{
    bool fSelection = SelStart(p) != SelEnd(p);
    switch (vk) {
    case VK_LEFT:
        if (fControl)
            return WordLeft(p->strText, p->iCaret);
        return (!fShift && fSelection) ? SelStart(p) : std::max(p->iCaret - 1, 0);
    case VK_RIGHT:
        if (fControl)
            return WordRight(p->strText, p->iCaret);
        return (!fShift && fSelection) ? SelEnd(p) : std::min(p->iCaret + 1, (int)p->strText.size());
    case VK_HOME:
        return 0;
    case VK_END:
        return (int)p->strText.size();
    }
    return -1;
}

LRESULT OnKeyDown(HWND hwnd, Edit* p, UINT vk)
{
    if (StyleOf(hwnd) & WS_DISABLED)
        return 0;
    bool fShift = GetKeyState(VK_SHIFT) < 0;
    bool fControl = GetKeyState(VK_CONTROL) < 0;
    if (vk == VK_INSERT && fControl)
        Copy(hwnd, p);
    else if (vk == VK_INSERT && fShift)
        Paste(hwnd, p);
    else if (vk == VK_DELETE)
        DeleteKey(hwnd, p, fShift);
    int iCaret = CaretAfterKey(p, vk, fShift, fControl);
    if (iCaret >= 0)
        SetSelection(hwnd, p, fShift ? p->iAnchor : iCaret, iCaret);
    return 0;
}

LRESULT OnLButtonDown(HWND hwnd, Edit* p, WPARAM wParam, LPARAM lParam)
{
    if (StyleOf(hwnd) & WS_DISABLED)
        return 0;
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    int i = HitTest(hwnd, p, (SHORT)LOWORD(lParam));
    SetSelection(hwnd, p, (wParam & MK_SHIFT) ? p->iAnchor : i, i);
    p->fMouseDown = true;
    SetCapture(hwnd);
    return 0;
}

// Selects the word under the mouse.
LRESULT OnLButtonDblClk(HWND hwnd, Edit* p, LPARAM lParam)
{
    if (StyleOf(hwnd) & WS_DISABLED)
        return 0;
    // The first click of the two may have gone elsewhere (to close a list).
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    int i = HitTest(hwnd, p, (SHORT)LOWORD(lParam));
    int iStart = i, iEnd = i, n = (int)p->strText.size();
    while (iStart > 0 && IsWordChar(p->strText[(size_t)iStart - 1]))
        iStart--;
    while (iEnd < n && IsWordChar(p->strText[(size_t)iEnd]))
        iEnd++;
    SetSelection(hwnd, p, iStart, iEnd);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, Edit* p, LPARAM lParam)
{
    // Dragging past either end scrolls, since the caret follows.
    if (p->fMouseDown)
        SetSelection(hwnd, p, p->iAnchor, HitTest(hwnd, p, (SHORT)LOWORD(lParam)));
    return 0;
}

LRESULT OnLButtonUp(HWND hwnd, Edit* p)
{
    if (p->fMouseDown) {
        p->fMouseDown = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    return 0;
}

LRESULT OnPaint(HWND hwnd, Edit* p)
{
    CaretBeforePaint(hwnd);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc) {
        // Disabled and read-only fields take the colours of static text.
        HBRUSH hbr = SendControlColor(hwnd, hdc, AcceptsInput(hwnd) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (hbr)
            FillRect(hdc, &rc, hbr);
        RECT rcText = TextRect(hwnd);
        rcText.bottom = std::min(rcText.bottom, rcText.top + LineHeight(p));
        StyleEditState s = ViewOf(hwnd, p);
        StyleDrawEditText(hdc, &rcText, &s);
        EndPaint(hwnd, &ps);
    }
    CaretAfterPaint(hwnd);
    return 0;
}

LRESULT OnNcCreate(HWND hwnd, const CREATESTRUCTA* pcs)
{
    Edit* p = AttachControlState<Edit>(hwnd);
    if (!p)
        return FALSE;
    if (pcs && pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName))
        SetText(p, pcs->lpszName);
    return TRUE;
}

// Even the same text again is a change to the parent.
LRESULT OnSetText(HWND hwnd, Edit* p, const char* psz)
{
    SetText(p, psz ? psz : "");
    p->iAnchor = p->iCaret = 0;
    p->xScroll = 0;
    Changed(hwnd, p);
    return TRUE;
}

LRESULT OnGetSel(const Edit* p, DWORD* pdwStart, DWORD* pdwEnd)
{
    DWORD dwStart = (DWORD)SelStart(p), dwEnd = (DWORD)SelEnd(p);
    if (pdwStart)
        *pdwStart = dwStart;
    if (pdwEnd)
        *pdwEnd = dwEnd;
    return MAKELRESULT(std::min<DWORD>(dwStart, 0xFFFF), std::min<DWORD>(dwEnd, 0xFFFF));
}

// A start of -1 drops the selection and keeps the caret.
LRESULT OnSetSel(HWND hwnd, Edit* p, int iStart, int iEnd)
{
    if (iStart == -1)
        SetSelection(hwnd, p, p->iCaret, p->iCaret);
    else
        SetSelection(hwnd, p, Clamp(p, iStart), Clamp(p, iEnd));
    return 0;
}

LRESULT OnReplaceSel(HWND hwnd, Edit* p, const char* psz)
{
    if (ReplaceSelection(hwnd, p, psz ? psz : ""))
        Changed(hwnd, p);
    return 0;
}

LRESULT OnLimitText(Edit* p, WPARAM cchMax)
{
    p->cchLimit = cchMax == 0 || cchMax > (WPARAM)c_cchMaxLimit ? c_cchMaxLimit : (int)cchMax;
    return 0;
}

// The caret is the focus's: made on WM_SETFOCUS, gone on WM_KILLFOCUS.
LRESULT OnSetFocus(HWND hwnd, Edit* p)
{
    p->fFocus = true;
    CreateCaret(hwnd, NULL, 1, LineHeight(p));
    PlaceCaret(hwnd, p);
    ShowCaret(hwnd);
    InvalidateRect(hwnd, NULL, FALSE);
    NotifyParent(hwnd, EN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(HWND hwnd, Edit* p)
{
    p->fFocus = false;
    DestroyCaret();
    InvalidateRect(hwnd, NULL, FALSE);
    NotifyParent(hwnd, EN_KILLFOCUS);
    return 0;
}

LRESULT OnDestroy(Edit* p)
{
    // The caret goes with its window.
    if (p->fFocus)
        DestroyCaret();
    p->fFocus = false;
    return 0;
}

LRESULT OnSetFont(HWND hwnd, Edit* p, HFONT hFont, BOOL fRedraw)
{
    SetFont(p, hFont);
    if (p->fFocus) {
        CreateCaret(hwnd, NULL, 1, LineHeight(p));
        PlaceCaret(hwnd, p);
        ShowCaret(hwnd);
    }
    if (fRedraw)
        InvalidateRect(hwnd, NULL, TRUE);
    return 0;
}

}  // namespace

LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        return OnNcCreate(hwnd, (const CREATESTRUCTA*)lParam);
    Edit* p = EditOf(hwnd);
    if (!p)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT:
        return OnSetText(hwnd, p, (const char*)lParam);
    case WM_GETTEXT:
        return CopyTextOut(p->strText, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return (LRESULT)p->strText.size();
    case EM_GETSEL:
        return OnGetSel(p, (DWORD*)wParam, (DWORD*)lParam);
    case EM_SETSEL:
        return OnSetSel(hwnd, p, (int)wParam, (int)lParam);
    case EM_REPLACESEL:
        return OnReplaceSel(hwnd, p, (const char*)lParam);
    case EM_LIMITTEXT:
        return OnLimitText(p, wParam);
    case EM_GETLIMITTEXT:
        return p->cchLimit;
    case WM_CLEAR:
        Clear(hwnd, p);
        return 0;
    case WM_CUT:
        Cut(hwnd, p);
        return 0;
    case WM_COPY:
        Copy(hwnd, p);
        return 0;
    case WM_PASTE:
        Paste(hwnd, p);
        return 0;
    case WM_CHAR:
        return OnChar(hwnd, p, (UINT)wParam);
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, p, (UINT)wParam);
    case WM_LBUTTONDOWN:
        return OnLButtonDown(hwnd, p, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(hwnd, p, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(hwnd, p, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(hwnd, p);
    case WM_CAPTURECHANGED:
        p->fMouseDown = false;
        return 0;
    case WM_SETFOCUS:
        return OnSetFocus(hwnd, p);
    case WM_KILLFOCUS:
        return OnKillFocus(hwnd, p);
    case WM_ENABLE:
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_DESTROY:
        return OnDestroy(p);
    case WM_SIZE:
        PlaceCaret(hwnd, p);
        return 0;
    case WM_PAINT:
        return OnPaint(hwnd, p);
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT covers the whole client area
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        return OnSetFont(hwnd, p, (HFONT)wParam, LOWORD(lParam));
    case WM_GETFONT:
        return (LRESULT)p->hFont;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
