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

void OnChar(HWND hwnd, Edit* p, UINT ch)
{
    if (StyleOf(hwnd) & WS_DISABLED)
        return;
    switch (ch) {
    case 1:  // Ctrl+A
        SetSelection(hwnd, p, 0, (int)p->strText.size());
        return;
    case 3:  // Ctrl+C
        Copy(hwnd, p);
        return;
    case 22:  // Ctrl+V
        Paste(hwnd, p);
        return;
    case 24:  // Ctrl+X
        Cut(hwnd, p);
        return;
    }
    if (!AcceptsInput(hwnd))
        return;
    if (ch == VK_BACK) {
        if (SelStart(p) == SelEnd(p)) {
            if (p->iCaret == 0)
                return;
            p->iAnchor = p->iCaret - 1;
        }
        ReplaceSelection(hwnd, p, std::string());
        Changed(hwnd, p);
        return;
    }
    // Other control characters (Tab, Enter, Ctrl+letter) are no text.
    if (ch < 0x20 || ch == 0x7F || ch > 0xFF)
        return;
    if (ReplaceSelection(hwnd, p, std::string(1, (char)ch)))
        Changed(hwnd, p);
    else
        MessageBeep(0);
}

void OnKeyDown(HWND hwnd, Edit* p, UINT vk)
{
    if (StyleOf(hwnd) & WS_DISABLED)
        return;
    bool fShift = GetKeyState(VK_SHIFT) < 0;
    bool fControl = GetKeyState(VK_CONTROL) < 0;
    int cch = (int)p->strText.size();
    int iCaret = p->iCaret;
    bool fSelection = SelStart(p) != SelEnd(p);
    switch (vk) {
    case VK_LEFT:
        // Without Shift, a selection collapses to its near end.
        if (fControl)
            iCaret = WordLeft(p->strText, iCaret);
        else
            iCaret = (!fShift && fSelection) ? SelStart(p) : std::max(iCaret - 1, 0);
        break;
    case VK_RIGHT:
        if (fControl)
            iCaret = WordRight(p->strText, iCaret);
        else
            iCaret = (!fShift && fSelection) ? SelEnd(p) : std::min(iCaret + 1, cch);
        break;
    case VK_HOME:
        iCaret = 0;
        break;
    case VK_END:
        iCaret = cch;
        break;
    case VK_INSERT:
        if (fControl)
            Copy(hwnd, p);
        else if (fShift)
            Paste(hwnd, p);
        return;
    case VK_DELETE:
        if (!AcceptsInput(hwnd))
            return;
        if (fShift) {
            Cut(hwnd, p);
            return;
        }
        if (!fSelection) {
            if (p->iCaret >= cch)
                return;
            p->iAnchor = p->iCaret + 1;
        }
        ReplaceSelection(hwnd, p, std::string());
        Changed(hwnd, p);
        return;
    default:
        return;
    }
    SetSelection(hwnd, p, fShift ? p->iAnchor : iCaret, iCaret);
}

void OnMouse(HWND hwnd, Edit* p, UINT msg, WPARAM wParam, LPARAM lParam)
{
    int x = (SHORT)LOWORD(lParam);
    switch (msg) {
    case WM_LBUTTONDOWN: {
        if (StyleOf(hwnd) & WS_DISABLED)
            return;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        int i = HitTest(hwnd, p, x);
        SetSelection(hwnd, p, (wParam & MK_SHIFT) ? p->iAnchor : i, i);
        p->fMouseDown = true;
        SetCapture(hwnd);
        return;
    }
    case WM_LBUTTONDBLCLK: {
        if (StyleOf(hwnd) & WS_DISABLED)
            return;
        // The first click of the two may have gone elsewhere (to close a list).
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        int i = HitTest(hwnd, p, x);
        int iStart = i, iEnd = i, n = (int)p->strText.size();
        while (iStart > 0 && IsWordChar(p->strText[(size_t)iStart - 1]))
            iStart--;
        while (iEnd < n && IsWordChar(p->strText[(size_t)iEnd]))
            iEnd++;
        SetSelection(hwnd, p, iStart, iEnd);
        return;
    }
    case WM_MOUSEMOVE:
        // Dragging past either end scrolls, since the caret follows.
        if (p->fMouseDown)
            SetSelection(hwnd, p, p->iAnchor, HitTest(hwnd, p, x));
        return;
    case WM_LBUTTONUP:
        if (p->fMouseDown) {
            p->fMouseDown = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return;
    }
}

void OnPaint(HWND hwnd, Edit* p)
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
}

}  // namespace

LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Edit* p = EditOf(hwnd);
    if (msg == WM_NCCREATE) {
        p = AttachControlState<Edit>(hwnd);
        if (!p)
            return FALSE;
        const CREATESTRUCTA* pcs = (const CREATESTRUCTA*)lParam;
        if (pcs && pcs->lpszName && !IS_INTRESOURCE(pcs->lpszName))
            SetText(p, pcs->lpszName);
        return TRUE;
    }
    if (!p)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT:
        // Even the same text again is a change to the parent.
        SetText(p, lParam ? (const char*)lParam : "");
        p->iAnchor = p->iCaret = 0;
        p->xScroll = 0;
        Changed(hwnd, p);
        return TRUE;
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
            Changed(hwnd, p);
        return 0;
    case EM_LIMITTEXT:
        p->cchLimit = wParam == 0 || wParam > (WPARAM)c_cchMaxLimit ? c_cchMaxLimit : (int)wParam;
        return 0;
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
        OnChar(hwnd, p, (UINT)wParam);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hwnd, p, (UINT)wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        OnMouse(hwnd, p, msg, wParam, lParam);
        return 0;
    case WM_CAPTURECHANGED:
        p->fMouseDown = false;
        return 0;
    case WM_SETFOCUS:
        p->fFocus = true;
        CreateCaret(hwnd, NULL, 1, LineHeight(p));
        PlaceCaret(hwnd, p);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, NULL, FALSE);
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        p->fFocus = false;
        DestroyCaret();
        InvalidateRect(hwnd, NULL, FALSE);
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_DESTROY:
        // The caret goes with its window.
        if (p->fFocus)
            DestroyCaret();
        p->fFocus = false;
        return 0;
    case WM_SIZE:
        PlaceCaret(hwnd, p);
        return 0;
    case WM_PAINT:
        OnPaint(hwnd, p);
        return 0;
    case WM_ERASEBKGND:
        // WM_PAINT covers the whole client area.
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
        SetFont(p, (HFONT)wParam);
        if (p->fFocus) {
            CreateCaret(hwnd, NULL, 1, LineHeight(p));
            PlaceCaret(hwnd, p);
            ShowCaret(hwnd);
        }
        if (LOWORD(lParam))
            InvalidateRect(hwnd, NULL, TRUE);
        return 0;
    case WM_GETFONT:
        return (LRESULT)p->hFont;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
