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

static BOOL WriteAll(HANDLE hFile, LPCVOID pv, DWORD cbWanted)
{
    DWORD cb = 0;
    return WriteFile(hFile, pv, cbWanted, &cb, NULL) && cb == cbWanted;
}

// The temporary file lives beside the target so that the final move is a
// rename within one directory.
static BOOL MakeTempPathBeside(LPCSTR pszFileName, LPSTR pszTemp)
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
    return GetTempFileNameA(szDir, "bmp", 0, pszTemp) != 0;
}

static BOOL WriteBitmapFile(LPCSTR pszFileName, const BITMAPFILEHEADER* pbf, const BITMAPINFODX* pbi, DWORD cbColors,
                            LPCVOID pBits)
{
    CHAR szTemp[MAX_PATH];
    if (!MakeTempPathBeside(pszFileName, szTemp))
        return FALSE;
    HANDLE hFile = CreateFileA(szTemp, GENERIC_WRITE, FILE_SHARE_READ, NULL, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        DeleteFileA(szTemp);
        return FALSE;
    }
    BOOL f = WriteAll(hFile, pbf, sizeof(*pbf)) && WriteAll(hFile, &pbi->bmiHeader, sizeof(pbi->bmiHeader)) &&
             WriteAll(hFile, pbi->bmiColors, cbColors) && WriteAll(hFile, pBits, pbi->bmiHeader.biSizeImage);
    if (!CloseHandle(hFile))
        f = FALSE;
    if (f)
        f = MoveFileExA(szTemp, pszFileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!f)
        DeleteFileA(szTemp);
    return f;
}

BOOL SaveBitmapToFile(LPCTSTR pszFileName, HBITMAP hbm)
{
    BITMAP bm;
    if (GetObjectA(hbm, sizeof(BITMAP), &bm) == 0)
        return FALSE;
    // Bit counts from 9 to 15 would need more colour entries than BITMAPINFODX holds.
    if (bm.bmBitsPixel > 8 && bm.bmBitsPixel < 16)
        return FALSE;

    BITMAPINFODX bi;
    BITMAPINFOHEADER* pbmih = &bi.bmiHeader;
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
    DWORD cbColors = cColors * sizeof(RGBQUAD);
    DWORD cbHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + cbColors;
    if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || cbImage > 0xFFFFFFFFull - cbHeaders)
        return FALSE;
    pbmih->biSizeImage = (DWORD)cbImage;

    BITMAPFILEHEADER bf;
    bf.bfType = 0x4D42;
    bf.bfReserved1 = 0;
    bf.bfReserved2 = 0;
    bf.bfOffBits = pbmih->biSize + cbColors + sizeof(BITMAPFILEHEADER);
    bf.bfSize = bf.bfOffBits + pbmih->biSizeImage;

    LPVOID pBits = HeapAlloc(GetProcessHeap(), 0, pbmih->biSizeImage);
    if (pBits == NULL)
        return FALSE;
    BOOL f = FALSE;
    HDC hDC = GetDC(NULL);
    if (hDC != NULL) {
        if (GetDIBits(hDC, hbm, 0, bm.bmHeight, pBits, (BITMAPINFO*)&bi, DIB_RGB_COLORS) != 0)
            f = WriteBitmapFile(pszFileName, &bf, &bi, cbColors, pBits);
        ReleaseDC(NULL, hDC);
    }
    HeapFree(GetProcessHeap(), 0, pBits);
    return f;
}
