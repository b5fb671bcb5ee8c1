// Resources of the process's module, read from the .res images the
// executable registers before main.
#include "internal.h"

#include <layer/resources.h>

#include <mutex>
#include <vector>

namespace {

// A type or a name: an ordinal, or an upper-cased string as Windows keeps them.
struct ResId {
    WORD wOrdinal = 0;
    std::string str;
    bool operator==(const ResId& o) const { return wOrdinal == o.wOrdinal && str == o.str; }
};

struct Resource {
    ResId type;
    ResId name;
    WORD wLanguage;
    const BYTE* pbData;
    DWORD cbData;
};

std::mutex s_mutex;

// Entries are never removed, so a handle to one stays valid. Built on first
// use, since images register from other files' static initialisers, and
// kept to the very end of the process.
std::vector<Resource*>& Resources()
{
    static std::vector<Resource*>* s_pResources = new std::vector<Resource*>;
    return *s_pResources;
}

DWORD ReadDword(const BYTE* pb)
{
    return (DWORD)pb[0] | ((DWORD)pb[1] << 8) | ((DWORD)pb[2] << 16) | ((DWORD)pb[3] << 24);
}

WORD ReadWord(const BYTE* pb)
{
    return (WORD)(pb[0] | (pb[1] << 8));
}

char UpperAscii(char ch)
{
    return (ch >= 'a' && ch <= 'z') ? (char)(ch - 'a' + 'A') : ch;
}

// Reads an ordinal or a UTF-16 string at *pi within [0, cb); false if it
// runs past the end.
bool ReadId(const BYTE* pb, DWORD cb, DWORD* pi, ResId* pId)
{
    DWORD i = *pi;
    if (i + 2 > cb)
        return false;
    if (ReadWord(pb + i) == 0xFFFF) {
        if (i + 4 > cb)
            return false;
        pId->wOrdinal = ReadWord(pb + i + 2);
        *pi = i + 4;
        return true;
    }
    for (;;) {
        if (i + 2 > cb)
            return false;
        WORD wch = ReadWord(pb + i);
        i += 2;
        if (wch == 0)
            break;
        pId->str += wch < 0x80 ? UpperAscii((char)wch) : '?';
    }
    *pi = i;
    return true;
}

// "#123" names ordinal 123, as on Windows.
ResId IdFromArgument(LPCSTR psz)
{
    ResId id;
    if (IS_INTRESOURCE(psz)) {
        id.wOrdinal = (WORD)(ULONG_PTR)psz;
        return id;
    }
    if (psz[0] == '#' && psz[1]) {
        unsigned long ul = 0;
        const char* p = psz + 1;
        for (; *p >= '0' && *p <= '9' && ul <= 0xFFFF; p++)
            ul = ul * 10 + (unsigned long)(*p - '0');
        if (!*p && ul <= 0xFFFF) {
            id.wOrdinal = (WORD)ul;
            return id;
        }
    }
    for (const char* p = psz; *p; p++)
        id.str += UpperAscii(*p);
    return id;
}

Resource* FromHandle(HRSRC h)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    for (Resource* p : Resources())
        if ((HRSRC)p == h)
            return p;
    return NULL;
}

bool IsOurModule(HMODULE hModule)
{
    return hModule == NULL || hModule == GetModuleHandleA(NULL);
}

}  // namespace

void LayerRegisterResources(const void* pvRes, DWORD cbRes)
{
    const BYTE* pb = (const BYTE*)pvRes;
    std::lock_guard<std::mutex> lock(s_mutex);
    // Each entry: DataSize, HeaderSize, type, name, DWORD padding, then the
    // fixed tail; its data follows the header and is padded to a DWORD.
    // A malformed entry ends the walk.
    DWORD i = 0;
    while (pb && i + 8 <= cbRes) {
        DWORD cbData = ReadDword(pb + i);
        DWORD cbHeader = ReadDword(pb + i + 4);
        if (cbHeader < 8 + 4 + 4 + 16 || cbHeader > cbRes - i || cbData > cbRes - i - cbHeader)
            break;
        const BYTE* pbHeader = pb + i;
        DWORD j = 8;
        Resource res;
        if (!ReadId(pbHeader, cbHeader, &j, &res.type) || !ReadId(pbHeader, cbHeader, &j, &res.name))
            break;
        j = (j + 3) & ~3u;
        if (j + 16 > cbHeader)
            break;
        res.wLanguage = ReadWord(pbHeader + j + 6);
        res.pbData = pbHeader + cbHeader;
        res.cbData = cbData;
        // The empty first entry (type 0) marks a 32-bit image; it is no resource.
        if (!(res.type.str.empty() && res.type.wOrdinal == 0))
            Resources().push_back(new Resource(res));
        DWORD cbEntry = cbHeader + ((cbData + 3) & ~3u);
        if (cbEntry > cbRes - i)
            break;
        i += cbEntry;
    }
}

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType)
{
    if (!lpName || !lpType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    if (!IsOurModule(hModule)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return NULL;
    }
    ResId name = IdFromArgument(lpName);
    ResId type = IdFromArgument(lpType);
    std::lock_guard<std::mutex> lock(s_mutex);
    bool fTypeSeen = false;
    for (Resource* p : Resources()) {
        if (!(p->type == type))
            continue;
        fTypeSeen = true;
        if (p->name == name)
            return (HRSRC)p;
    }
    SetLastError(fTypeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return NULL;
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo)
{
    Resource* p = IsOurModule(hModule) ? FromHandle(hResInfo) : NULL;
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return NULL;
    }
    return (HGLOBAL)p->pbData;
}

LPVOID WINAPI LockResource(HGLOBAL hResData)
{
    return (LPVOID)hResData;
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo)
{
    Resource* p = IsOurModule(hModule) ? FromHandle(hResInfo) : NULL;
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return p->cbData;
}
