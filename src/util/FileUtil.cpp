#include "FileUtil.h"

static CHAR path[MAX_PATH];

// Returns NULL when the Windows directory, "\Fonts\" and name do not fit.
const char* GetFontPath(const char* name)
{
    static const CHAR szFonts[] = "\\Fonts\\";
    UINT cch = GetWindowsDirectoryA(path, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return NULL;
    if ((size_t)cch + lstrlenA(szFonts) + lstrlenA(name) >= MAX_PATH)
        return NULL;
    lstrcatA(path, szFonts);
    lstrcatA(path, name);
    return path;
}

// What a save writes: the headers, then the rows, a band of them at a time,
// taken from the bitmap as they are written so that no second copy of the
// whole image is made.
typedef struct tagBMPSAVE {
    HDC hDC;
    HBITMAP hbm;
    BITMAPFILEHEADER bf;
    BITMAPINFO256 bi;
    DWORD cbColors;
    DWORD cbRow;
    UINT cRowsPerBand;
    LPBYTE pBand;
} BMPSAVE;

static const DWORD c_cbBand = 1 << 20;

static BOOL WriteAll(HANDLE hFile, LPCVOID pv, DWORD cbWanted)
{
    DWORD cb = 0;
    return WriteFile(hFile, pv, cbWanted, &cb, NULL) && cb == cbWanted;
}

static BOOL WriteBitmapTo(HANDLE hFile, LPVOID pv)
{
    const BMPSAVE* ps = (const BMPSAVE*)pv;
    BITMAPINFO256 bi = ps->bi;
    UINT cRows = (UINT)ps->bi.bmiHeader.biHeight;
    for (UINT yStart = 0; yStart < cRows; yStart += ps->cRowsPerBand) {
        UINT cBand = cRows - yStart < ps->cRowsPerBand ? cRows - yStart : ps->cRowsPerBand;
        // Scan lines count from the bottom row, the order the file keeps.
        if (GetDIBits(ps->hDC, ps->hbm, yStart, cBand, ps->pBand, (BITMAPINFO*)&bi, DIB_RGB_COLORS) != (int)cBand)
            return FALSE;
        // The colour table comes with the first band.
        if (yStart == 0 && !(WriteAll(hFile, &ps->bf, sizeof(ps->bf)) &&
                             WriteAll(hFile, &ps->bi.bmiHeader, sizeof(ps->bi.bmiHeader)) &&
                             WriteAll(hFile, bi.bmiColors, ps->cbColors)))
            return FALSE;
        if (!WriteAll(hFile, ps->pBand, cBand * ps->cbRow))
            return FALSE;
    }
    return TRUE;
}

static BOOL WriteAndClose(HANDLE hFile, const FILECONTENT* pc)
{
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL f = pc->pfnWrite(hFile, pc->pv);
    if (!CloseHandle(hFile))
        f = FALSE;
    return f;
}

// The temporary file lives beside the target so that the final move is a
// rename within one directory.
static BOOL MakeTempPathBeside(LPCSTR pszFileName, LPCSTR pszPrefix, LPSTR pszTemp)
{
    CHAR szDir[MAX_PATH];
    int cch = lstrlenA(pszFileName);
    int iSep = cch;
    while (iSep > 0 && pszFileName[iSep - 1] != '\\' && pszFileName[iSep - 1] != '/')
        iSep--;
    if (iSep == 0)
        lstrcpyA(szDir, ".");
    else if (iSep < MAX_PATH)
        lstrcpynA(szDir, pszFileName, iSep + 1);
    else
        return FALSE;
    return GetTempFileNameA(szDir, pszPrefix, 0, pszTemp) != 0;
}

// Puts back the old bytes a failed write covered, and cuts off what it added.
static void RestoreOldBytes(HANDLE hFile, LPCVOID pOld, DWORD cbKeep, DWORD cbOld, DWORD cbOldHigh)
{
    LONG lPosHigh = 0;
    DWORD dwPos = SetFilePointer(hFile, 0, &lPosHigh, FILE_CURRENT);
    DWORD cbBack = cbKeep;
    if ((dwPos != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR) && lPosHigh == 0 && dwPos < cbKeep)
        cbBack = dwPos;
    LONG lOldHigh = (LONG)cbOldHigh;
    if (SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == 0 && (cbBack == 0 || WriteAll(hFile, pOld, cbBack)))
        if (SetFilePointer(hFile, (LONG)cbOld, &lOldHigh, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
            GetLastError() == NO_ERROR)
            SetEndOfFile(hFile);
}

// For a file whose folder takes no new file: the file is written where it
// is, after its old bytes are read, and they are put back if any write
// fails, so it is never left half-written. Only the part the new content
// covers is overwritten before the file is cut to length.
static BOOL WriteInPlace(LPCSTR pszFileName, const FILECONTENT* pc)
{
    HANDLE hFile = CreateFileA(pszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD cbOldHigh = 0;
    DWORD cbOld = GetFileSize(hFile, &cbOldHigh);
    BOOL f = cbOld != INVALID_FILE_SIZE || GetLastError() == NO_ERROR;
    DWORD cbKeep = cbOldHigh != 0 || cbOld > pc->cbSize ? pc->cbSize : cbOld;
    LPBYTE pOld = NULL;
    if (f && cbKeep > 0) {
        pOld = (LPBYTE)HeapAlloc(GetProcessHeap(), 0, cbKeep);
        DWORD cbRead = 0;
        f = pOld != NULL && ReadFile(hFile, pOld, cbKeep, &cbRead, NULL) && cbRead == cbKeep;
    }
    if (f) {
        f = SetFilePointer(hFile, 0, NULL, FILE_BEGIN) == 0 && pc->pfnWrite(hFile, pc->pv) && SetEndOfFile(hFile);
        if (!f)
            RestoreOldBytes(hFile, pOld, cbKeep, cbOld, cbOldHigh);
    }
    if (!CloseHandle(hFile))
        f = FALSE;
    if (pOld != NULL)
        HeapFree(GetProcessHeap(), 0, pOld);
    return f;
}

// A new file is written beside the target and moved into place; an existing
// one is replaced so that it keeps its attributes and security. A device or
// pipe takes the bytes as they come and is never replaced.
BOOL WriteWholeFile(const char* pszFileName, const char* pszPrefix, const FILECONTENT* pc)
{
    // The full name throughout, since Wine's ReplaceFileA refuses a relative
    // one; the name as given where it has none that fits.
    CHAR szFull[MAX_PATH];
    DWORD cchFull = GetFullPathNameA(pszFileName, MAX_PATH, szFull, NULL);
    if (cchFull > 0 && cchFull < MAX_PATH)
        pszFileName = szFull;
    HANDLE hFile = CreateFileA(pszFileName, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                               OPEN_EXISTING, 0, NULL);
    BOOL fExists = hFile != INVALID_HANDLE_VALUE;
    if (!fExists && GetLastError() != ERROR_FILE_NOT_FOUND)
        return FALSE;
    DWORD dwType = FILE_TYPE_DISK;
    if (fExists) {
        dwType = GetFileType(hFile);
        CloseHandle(hFile);
    }
    if (dwType != FILE_TYPE_DISK)
        return WriteAndClose(
            CreateFileA(pszFileName, GENERIC_WRITE, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL),
            pc);

    CHAR szTemp[MAX_PATH];
    if (!MakeTempPathBeside(pszFileName, pszPrefix, szTemp))
        return fExists && WriteInPlace(pszFileName, pc);
    BOOL f = WriteAndClose(CreateFileA(szTemp, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, NULL),
                           pc);
    BOOL fInPlace = FALSE;
    if (f && fExists) {
        f = ReplaceFileA(pszFileName, szTemp, NULL, REPLACEFILE_WRITE_THROUGH, NULL, NULL);
        DWORD dwError = f ? ERROR_SUCCESS : GetLastError();
        // The replaced file is gone and the new one still has its temporary name.
        if (dwError == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            return MoveFileExA(szTemp, pszFileName, MOVEFILE_WRITE_THROUGH);
        // The folder of a link's target may refuse what the file allows.
        fInPlace = dwError == ERROR_UNABLE_TO_REMOVE_REPLACED;
    } else if (f) {
        f = MoveFileExA(szTemp, pszFileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!f)
        DeleteFileA(szTemp);
    return fInPlace ? WriteInPlace(pszFileName, pc) : f;
}

BOOL SaveBitmapToFile(const char* pszFileName, HBITMAP hbm)
{
    BITMAP bm;
    if (GetObjectA(hbm, sizeof(BITMAP), &bm) == 0)
        return FALSE;
    // Bit counts from 9 to 15 would need more colour entries than BITMAPINFO256 holds.
    if (bm.bmBitsPixel > 8 && bm.bmBitsPixel < 16)
        return FALSE;

    BMPSAVE s;
    BITMAPINFOHEADER* pbmih = &s.bi.bmiHeader;
    ZeroMemory(pbmih, sizeof(*pbmih));
    pbmih->biSize = sizeof(BITMAPINFOHEADER);
    pbmih->biWidth = bm.bmWidth;
    pbmih->biHeight = bm.bmHeight;
    pbmih->biPlanes = 1;
    pbmih->biBitCount = bm.bmBitsPixel;
    pbmih->biCompression = BI_RGB;
    unsigned long long cbRow = ((unsigned long long)bm.bmWidth * bm.bmBitsPixel + 31) / 32 * 4;
    unsigned long long cbImage = cbRow * (unsigned long long)bm.bmHeight;

    DWORD cColors = bm.bmBitsPixel <= 8 ? 1u << bm.bmBitsPixel : 0;
    s.cbColors = cColors * sizeof(RGBQUAD);
    DWORD cbHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + s.cbColors;
    if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || cbImage > 0xFFFFFFFFull - cbHeaders)
        return FALSE;
    pbmih->biSizeImage = (DWORD)cbImage;
    s.cbRow = (DWORD)cbRow;
    s.cRowsPerBand = s.cbRow < c_cbBand ? c_cbBand / s.cbRow : 1;
    if (s.cRowsPerBand > (UINT)bm.bmHeight)
        s.cRowsPerBand = (UINT)bm.bmHeight;

    s.bf.bfType = 0x4D42;
    s.bf.bfReserved1 = 0;
    s.bf.bfReserved2 = 0;
    s.bf.bfOffBits = pbmih->biSize + s.cbColors + sizeof(BITMAPFILEHEADER);
    s.bf.bfSize = s.bf.bfOffBits + pbmih->biSizeImage;

    s.hbm = hbm;
    s.pBand = (LPBYTE)HeapAlloc(GetProcessHeap(), 0, (SIZE_T)s.cRowsPerBand * s.cbRow);
    if (s.pBand == NULL)
        return FALSE;
    BOOL f = FALSE;
    s.hDC = GetDC(NULL);
    if (s.hDC != NULL) {
        FILECONTENT c = {s.bf.bfSize, WriteBitmapTo, &s};
        f = WriteWholeFile(pszFileName, "bmp", &c);
        ReleaseDC(NULL, s.hDC);
    }
    HeapFree(GetProcessHeap(), 0, s.pBand);
    return f;
}
