// The fonts-directory path builder, the BMP file writer and the whole-file
// writer under it.
#ifndef QUORVINA5_FILEUTIL_H
#define QUORVINA5_FILEUTIL_H

#include <windows.h>

// A BITMAPINFO with room for the largest colour table (8 bits per pixel).
typedef struct tagBITMAPINFO256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
} BITMAPINFO256;

// What a whole-file write puts in the file: cbSize bytes, written from the
// start by pfnWrite, which is FALSE when any write fails.
typedef struct tagFILECONTENT {
    DWORD cbSize;
    BOOL (*pfnWrite)(HANDLE hFile, LPVOID pv);
    LPVOID pv;
} FILECONTENT;

const char* GetFontPath(const char* name);
BOOL SaveBitmapToFile(const char* pszFileName, HBITMAP hbm);

// Writes the file so that no reader sees half of it and a failure leaves the
// old content: beside the target and moved into place (pszPrefix names the
// temporary file), or in place with the old bytes kept when the folder takes
// no new file. An existing file keeps what it was; a device or pipe is
// written directly.
BOOL WriteWholeFile(const char* pszFileName, const char* pszPrefix, const FILECONTENT* pc);

#endif
