// The clipboard: CF_TEXT blocks, kept in USER and handed to the display's
// clipboard so other programs see them; text another program put on the
// display's clipboard is read from there.
#include "controls.h"

#include <layer/display.h>

#include <cstring>

namespace {

// Keeps one text block in s_hText and passes it on to the display driver when there is one.
// Setting, emptying and reading the data need OpenClipboard first, and CloseClipboard leaves the
// text in place. With a display, its text wins and GetClipboardData rebuilds s_hText from it;
// without one, s_hText itself is the clipboard. ReadClipboardText and WriteClipboardText wrap the
// whole sequence from open to close for a std::string.
bool s_fOpen = false;
HWND s_hwndOpener = NULL;
HGLOBAL s_hText = NULL;  // the block last set or handed out

void ForgetText()
{
    if (s_hText)
        GlobalFree(s_hText);
    s_hText = NULL;
}

HGLOBAL BlockOfText(const char* psz, size_t cch)
{
    // The extra byte holds the terminator, so empty text still gets a block of one byte.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cch + 1);
    if (!h)
        return NULL;
    char* p = (char*)GlobalLock(h);
    std::memcpy(p, psz, cch);
    p[cch] = '\0';
    GlobalUnlock(h);
    return h;
}

bool NotOpen()
{
    if (s_fOpen)
        return false;
    SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return true;
}

}  // namespace

BOOL WINAPI OpenClipboard(HWND hWndNewOwner)
{
    if (s_fOpen) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s_fOpen = true;
    s_hwndOpener = hWndNewOwner;
    return TRUE;
}

BOOL WINAPI CloseClipboard(void)
{
    if (NotOpen())
        return FALSE;
    s_fOpen = false;
    s_hwndOpener = NULL;
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void)
{
    if (NotOpen())
        return FALSE;
    ForgetText();
    if (const LayerDisplayDriver* pDriver = LayerDisplayCurrent())
        pDriver->setClipboardText(NULL);
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem)
{
    if (NotOpen())
        return NULL;
    if (uFormat != CF_TEXT || !hMem) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    // The block belongs to the clipboard from now on.
    HGLOBAL h = (HGLOBAL)hMem;
    // Setting the block already held must not free it, as it is read just below.
    if (h != s_hText)
        ForgetText();
    s_hText = h;
    const char* p = (const char*)GlobalLock(h);
    size_t cb = GlobalSize(h);
    // The length is capped at the block's size, so a block without a terminator is not read past
    // its end.
    std::string str(p, strnlen(p, cb));
    GlobalUnlock(h);
    if (const LayerDisplayDriver* pDriver = LayerDisplayCurrent())
        pDriver->setClipboardText(str.c_str());
    return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat)
{
    if (NotOpen())
        return NULL;
    if (uFormat != CF_TEXT)
        return NULL;
    if (const LayerDisplayDriver* pDriver = LayerDisplayCurrent()) {
        // The first call asks only for the length; the buffer then has room for the terminator, so
        // 5 characters get 6 bytes.
        int cch = pDriver->getClipboardText(NULL, 0);
        if (cch <= 0) {
            ForgetText();
            return NULL;
        }
        std::string str((size_t)cch + 1, '\0');
        pDriver->getClipboardText(&str[0], cch + 1);
        str.resize(strlen(str.c_str()));
        // Frees the previous block, so a handle from an earlier call must not be used after this
        // one.
        ForgetText();
        s_hText = BlockOfText(str.data(), str.size());
    }
    return s_hText;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format)
{
    if (format != CF_TEXT)
        return FALSE;
    if (const LayerDisplayDriver* pDriver = LayerDisplayCurrent())
        return pDriver->getClipboardText(NULL, 0) > 0;
    return s_hText != NULL;
}

bool ReadClipboardText(HWND hwnd, std::string* pstr)
{
    if (!OpenClipboard(hwnd))
        return false;
    HANDLE h = GetClipboardData(CF_TEXT);
    bool f = false;
    // The block stays the clipboard's: its text is copied out and the handle is not freed. On
    // failure *pstr keeps its old value.
    if (h) {
        const char* p = (const char*)GlobalLock((HGLOBAL)h);
        if (p) {
            *pstr = std::string(p, strnlen(p, GlobalSize((HGLOBAL)h)));
            GlobalUnlock((HGLOBAL)h);
            f = true;
        }
    }
    CloseClipboard();
    return f;
}

bool WriteClipboardText(HWND hwnd, const std::string& str)
{
    if (!OpenClipboard(hwnd))
        return false;
    EmptyClipboard();
    HGLOBAL h = BlockOfText(str.data(), str.size());
    bool f = h && SetClipboardData(CF_TEXT, h);
    // Once SetClipboardData succeeds the clipboard owns the block; only a refused one is still to
    // be freed here.
    if (h && !f)
        GlobalFree(h);
    CloseClipboard();
    return f;
}

// The clipboard stays open for the thread; the handle of the window that
// opened it is no longer one.
void ClipboardWindowDestroyed(HWND hwnd)
{
    if (s_hwndOpener == hwnd)
        s_hwndOpener = NULL;
}
