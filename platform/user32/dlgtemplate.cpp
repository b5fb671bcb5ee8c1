// Decoding dialog templates from resource bytes: little-endian, strings in
// UTF-16 (converted to code page 1252), every read checked against the end.
#include "dlgtemplate.h"

namespace {

// Turns a dialog template's bytes into a DlgTemplate in one forward pass. ParseDialogTemplate
// drives a Reader whose single offset moves past each field, so fields must be read in the order
// they are stored. Reads return false at the end of the bytes, and the parser then gives up,
// leaving its output partly filled. Class ordinals become names through ClassOfAtom. Creation data
// is not copied: items point into the caller's bytes, which must outlive them.
class Reader {
public:
    Reader(const BYTE* pb, DWORD cb) : m_pb(pb), m_cb(cb) {}

    bool Word(WORD* pw)
    {
        if (m_i + 2 > m_cb)
            return false;
        *pw = (WORD)(m_pb[m_i] | (m_pb[m_i + 1] << 8));
        m_i += 2;
        return true;
    }
    // Low word first: the bytes 01 00 02 00 give 0x00020001.
    bool Dword(DWORD* pdw)
    {
        WORD lo, hi;
        if (!Word(&lo) || !Word(&hi))
            return false;
        *pdw = lo | ((DWORD)hi << 16);
        return true;
    }
    bool Short(short* ps)
    {
        WORD w;
        if (!Word(&w))
            return false;
        *ps = (short)w;
        return true;
    }
    bool String(std::string* pstr)
    {
        pstr->clear();
        for (;;) {
            WORD wch;
            if (!Word(&wch))
                return false;
            if (!wch)
                return true;
            *pstr += AnsiOf(wch);
        }
    }
    // An array that is empty, an ordinal (0xFFFF, WORD) or a string.
    bool SzOrOrdinal(std::string* pstr, WORD* pwOrdinal)
    {
        *pwOrdinal = 0;
        pstr->clear();
        WORD w;
        if (m_i + 2 > m_cb)
            return false;
        // Only peeked at: unless it is 0xFFFF, this word is the string's first character or its
        // terminator, and String must read it again.
        w = (WORD)(m_pb[m_i] | (m_pb[m_i + 1] << 8));
        if (w == 0xFFFF) {
            m_i += 2;
            return Word(pwOrdinal);
        }
        return String(pstr);
    }
    // Rounds up to a multiple of cbAlign, counted from the template's start: 18 becomes 20, 20
    // stays. The result may lie past the end, where the next Word fails.
    void AlignTo(DWORD cbAlign) { m_i = (m_i + cbAlign - 1) / cbAlign * cbAlign; }
    DWORD Offset() const { return m_i; }
    // The subtraction needs m_i <= m_cb, which holds right after a successful read but not
    // necessarily after AlignTo.
    bool Skip(DWORD cb)
    {
        if (cb > m_cb - m_i)
            return false;
        m_i += cb;
        return true;
    }
    const BYTE* Here() const { return m_pb + m_i; }

private:
    static char AnsiOf(WORD wch)
    {
        if (wch < 0x80 || (wch >= 0xA0 && wch <= 0xFF))
            return (char)wch;
        // Entry i is the character of byte 0x80 + i, so 0x2019 at index 18 gives 0x92. Zero marks
        // a byte with no character; anything not found becomes '?'.
        static const WORD c_rgHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                          0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
        for (int i = 0; i < 32; i++)
            if (c_rgHigh[i] && c_rgHigh[i] == wch)
                return (char)(0x80 + i);
        return '?';
    }

    const BYTE* m_pb;
    DWORD m_cb;
    DWORD m_i = 0;
};

std::string ClassOfAtom(WORD w)
{
    switch (w) {
    case 0x0080:
        return "Button";
    case 0x0081:
        return "Edit";
    case 0x0082:
        return "Static";
    case 0x0083:
        return "ListBox";
    case 0x0084:
        return "ScrollBar";
    case 0x0085:
        return "ComboBox";
    }
    return std::string();
}

}  // namespace

bool ParseDialogTemplate(const BYTE* pb, DWORD cb, DlgTemplate* pT)
{
    if (!pb)
        return false;
    Reader r(pb, cb);
    WORD cItems;
    if (!r.Dword(&pT->dwStyle) || !r.Dword(&pT->dwExStyle) || !r.Word(&cItems) || !r.Short(&pT->x) ||
        !r.Short(&pT->y) || !r.Short(&pT->cx) || !r.Short(&pT->cy))
        return false;
    // The extended form (version 1, signature 0xFFFF) is not supported.
    if ((pT->dwStyle & 0xFFFF) == 0x0001 && (pT->dwStyle >> 16) == 0xFFFF)
        return false;
    // The menu is read only to step over it to the class.
    std::string strMenu;
    WORD wMenu, wClass;
    if (!r.SzOrOrdinal(&strMenu, &wMenu) || !r.SzOrOrdinal(&pT->strClass, &wClass) || !r.String(&pT->strTitle))
        return false;
    // An unknown ordinal leaves the class empty, which means the system dialog class; for an item
    // it is an error.
    if (wClass)
        pT->strClass = ClassOfAtom(wClass);
    pT->wPointSize = 0;
    pT->strFace.clear();
    if (pT->dwStyle & DS_SETFONT) {
        if (!r.Word(&pT->wPointSize) || !r.String(&pT->strFace))
            return false;
    }
    pT->items.clear();
    for (WORD i = 0; i < cItems; i++) {
        // Each item starts on a 4-byte boundary, whatever length the strings before it had.
        r.AlignTo(4);
        DlgItemTemplate item;
        WORD wItemClass, wText, cbData;
        if (!r.Dword(&item.dwStyle) || !r.Dword(&item.dwExStyle) || !r.Short(&item.x) || !r.Short(&item.y) ||
            !r.Short(&item.cx) || !r.Short(&item.cy) || !r.Word(&item.id))
            return false;
        if (!r.SzOrOrdinal(&item.strClass, &wItemClass) || !r.SzOrOrdinal(&item.strText, &wText))
            return false;
        if (wItemClass) {
            item.strClass = ClassOfAtom(wItemClass);
            if (item.strClass.empty())
                return false;
        }
        item.pbCreateData = nullptr;
        // Taken before the size is read, so that the pointer includes it.
        const BYTE* pbData = r.Here();
        if (!r.Word(&cbData))
            return false;
        // The size counts its own two bytes, already read: 6 skips 4 more, and 1 is impossible.
        if (cbData) {
            if (cbData < 2 || !r.Skip(cbData - 2u))
                return false;
            item.pbCreateData = pbData;
        }
        pT->items.push_back(item);
    }
    return true;
}
