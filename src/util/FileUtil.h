// The fonts-directory path builder and the BMP file writer.
#ifndef QUORVINA5_FILEUTIL_H
#define QUORVINA5_FILEUTIL_H

#include <windows.h>

// A BITMAPINFO with room for the largest colour table (8 bits per pixel).
typedef struct tagBITMAPINFODX {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
} BITMAPINFODX;

const char* GetFontPath(const char* name);
BOOL SaveBitmapToFile(const char* pszFileName, HBITMAP hbm);

#endif
