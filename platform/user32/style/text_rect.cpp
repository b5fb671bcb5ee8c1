// Text in a rectangle (single lines and line breaks, '&' mnemonics,
// alignment, measuring) and the dotted focus rectangle: what USER's
// DrawTextA and DrawFocusRect draw.
#include "style.h"
#include "style_dc.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace style;

namespace {

// Bottom alignment of a single line; not among the flags the headers name.
const UINT kDtBottom = 0x0008;

struct Line {
    std::string text;
    int mnemonic = -1;  // index in text of the underlined character
    int width = 0;
};

// "&x" underlines x, "&&" is one '&', a final lone '&' shows nothing. When
// several letters are marked, the last one is underlined.
Line StripPrefixes(const char* p, int n, bool fNoPrefix)
{
    Line line;
    for (int i = 0; i < n; ++i) {
        if (p[i] != '&' || fNoPrefix) {
            line.text += p[i];
            continue;
        }
        if (i + 1 >= n)
            break;
        if (p[i + 1] == '&') {
            line.text += '&';
            ++i;
            continue;
        }
        line.mnemonic = int(line.text.size());
    }
    return line;
}

std::vector<Line> SplitLines(const char* p, int n, UINT format)
{
    std::vector<Line> lines;
    bool noPrefix = (format & DT_NOPREFIX) != 0;
    if (format & DT_SINGLELINE) {
        lines.push_back(StripPrefixes(p, n, noPrefix));
        return lines;
    }
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        if (i < n && p[i] != '\r' && p[i] != '\n')
            continue;
        // A break after the last line starts no new one.
        if (i < n || start < n)
            lines.push_back(StripPrefixes(p + start, i - start, noPrefix));
        if (i < n && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// Positions are worked out in 64 bits and brought back into the coordinate
// range: a rectangle at the ends of it puts lines beyond, where nothing shows.
int Clamped(long long v)
{
    return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : int(v);
}

int Extent(HDC hdc, const char* psz, int cch)
{
    SIZE size = {0, 0};
    if (cch > 0)
        GetTextExtentPoint32A(hdc, psz, cch, &size);
    return int(size.cx);
}

}  // namespace

int StyleDrawText(HDC hdc, const char* lpchText, int cchText, RECT* lprc, UINT format)
{
    if (!hdc || !lprc || (!lpchText && cchText != 0))
        return 0;
    int n = cchText < 0 ? (lpchText ? int(std::strlen(lpchText)) : 0) : cchText;
    TEXTMETRICA tm;
    if (!GetTextMetricsA(hdc, &tm))
        return 0;
    std::vector<Line> lines = n > 0 ? SplitLines(lpchText, n, format) : std::vector<Line>();
    int maxWidth = 0;
    for (Line& line : lines) {
        line.width = Extent(hdc, line.text.data(), int(line.text.size()));
        if (line.width > maxWidth)
            maxWidth = line.width;
    }
    int height = Clamped((long long)lines.size() * tm.tmHeight);
    if (format & DT_CALCRECT) {
        lprc->right = Clamped((long long)lprc->left + maxWidth);
        lprc->bottom = Clamped((long long)lprc->top + height);
        return height;
    }
    if (lines.empty())
        return 0;

    int y = lprc->top;
    bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER))
        y = Clamped(lprc->top + ((long long)lprc->bottom - lprc->top - tm.tmHeight) / 2);
    else if (single && (format & kDtBottom))
        y = Clamped((long long)lprc->bottom - tm.tmHeight);

    int saved = 0;
    if (!(format & DT_NOCLIP)) {
        saved = SaveDC(hdc);
        IntersectClipRect(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    }
    UINT oldAlign = SetTextAlign(hdc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    long long lineY = y;
    for (const Line& line : lines) {
        int x = lprc->left;
        if (format & DT_CENTER)
            x = Clamped(lprc->left + ((long long)lprc->right - lprc->left - line.width) / 2);
        else if (format & DT_RIGHT)
            x = Clamped((long long)lprc->right - line.width);
        TextOutA(hdc, x, Clamped(lineY), line.text.data(), int(line.text.size()));
        if (line.mnemonic >= 0 && !(format & DT_HIDEPREFIX)) {
            int x0 = Clamped((long long)x + Extent(hdc, line.text.data(), line.mnemonic));
            int x1 = Clamped((long long)x + Extent(hdc, line.text.data(), line.mnemonic + 1));
            RECT underline = Rect(x0, Clamped(lineY + tm.tmAscent + 1), x1, Clamped(lineY + tm.tmAscent + 2));
            StyleFillRect(hdc, &underline, GetTextColor(hdc));
        }
        lineY += tm.tmHeight;
    }
    SetTextAlign(hdc, oldAlign);
    if (saved)
        RestoreDC(hdc, saved);
    return single && (format & (DT_VCENTER | kDtBottom)) ? Clamped((long long)y + tm.tmHeight - lprc->top) : height;
}

void StyleDrawFocusRect(HDC hDC, const RECT* lprc)
{
    if (!hDC || !lprc)
        return;
    RECT rc = *lprc;
    if (Empty(rc))
        return;
    // The dots sit on the pixels whose device x + y is even, so that drawing
    // the same rectangle again, anywhere the DC's origin puts it, erases it.
    POINT origin = {rc.left, rc.top};
    LPtoDP(hDC, &origin, 1);
    int parity = int((origin.x - rc.left) + (origin.y - rc.top)) & 1;
    auto dot = [&](LONG x, LONG y) {
        if (((x + y + parity) & 1) == 0)
            PatBlt(hDC, x, y, 1, 1, DSTINVERT);
    };
    for (LONG x = rc.left; x < rc.right; ++x) {
        dot(x, rc.top);
        if (rc.bottom - 1 > rc.top)
            dot(x, rc.bottom - 1);
    }
    for (LONG y = rc.top + 1; y < rc.bottom - 1; ++y) {
        dot(rc.left, y);
        if (rc.right - 1 > rc.left)
            dot(rc.right - 1, y);
    }
}
