/* The GDI subset: device contexts, coordinate spaces, pens, brushes, fonts,
   text output and bitmaps. */
#ifndef QV_WINGDI_H
#define QV_WINGDI_H

#include <windef.h>

/* Declares drawing through a device context: objects are made, selected into the context, used by
   the drawing calls, then deselected and deleted. Coordinates given to those calls are logical,
   and pass through the world transform and the window and viewport settings before they reach
   device pixels. Text calls also read the selected font, the alignment, the colours and the
   spacing kept in the context. Bitmaps are reached either by selecting them into a memory context
   or through the DIB calls, which describe pixels with the header structures below. */
QV_EXTERN_C_BEGIN

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

/* Mapping modes */
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

/* Graphics modes and world transforms */
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3

typedef struct tagXFORM {
    /* A point maps to x*eM11 + y*eM21 + eDx and x*eM12 + y*eM22 + eDy. With eM11 = eM22 = 2, eDx =
       5 and the rest zero, (3, 4) becomes (11, 8). */
    FLOAT eM11, eM12, eM21, eM22, eDx, eDy;
} XFORM, *PXFORM, *LPXFORM;

/* Background modes */
#define TRANSPARENT 1
#define OPAQUE 2

/* Text alignment */
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
/* Contains the TA_RIGHT bit: 6 & 2 is not zero. Mask with TA_CENTER and compare the whole result,
   or centred text is taken for right-aligned. */
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
/* Contains the TA_BOTTOM bit in the same way, 24 being 16 + 8, so the vertical setting is also
   masked with 24 and compared whole. */
#define TA_BASELINE 24
#define TA_RTLREADING 256

/* ExtTextOut options */
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

/* Stock objects */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
/* This stock brush has no fixed colour: it paints with what SetDCBrushColor last set on the
   context. DC_PEN pairs with SetDCPenColor likewise. */
#define DC_BRUSH 18
#define DC_PEN 19

/* Object types */
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

/* Pens and brushes */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
#define BS_SOLID 0
#define BS_NULL 1

/* Raster operations */
#define SRCCOPY 0x00CC0020
/* Bits 16 to 23 hold the result for each mix of pattern, source and destination: 0xCC is the
   source alone, 0xF0 the pattern alone and 0x55 the destination inverted. PatBlt has no source, so
   it takes the codes that do not depend on one. */
#define PATCOPY 0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define R2_COPYPEN 13
#define R2_XORPEN 7
#define R2_NOT 6

/* Device capabilities */
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

/* Region results */
#define ERROR 0
/* Clipping and region calls return these as the shape of the result. An empty region is a success
   with value 1, distinct from a failure with value 0. */
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_COPY 5

/* Fonts */
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_NORMAL 400
#define FW_BOLD 700
#define FW_LIGHT 300
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
/* The pitch sits in the low bits and the family in the high four, so one of each is joined in a
   byte: VARIABLE_PITCH with FF_SWISS is 0x22. */
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50
/* In tmPitchAndFamily this bit reads the opposite of its name: it is set for a variable-pitch font
   and clear for a fixed one. */
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

typedef struct tagLOGFONTA {
    /* The sign picks what is measured: a negative value asks for that character height, a positive
       one for the cell height including internal leading, and zero for a default. So -13 and 13
       give different sizes of the same face. */
    LONG lfHeight;
    LONG lfWidth;
    /* In tenths of a degree, counter-clockwise from the x axis, so 900 runs text straight up. */
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    /* The 32 bytes include the terminating null, which leaves 31 characters for the name. */
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;
typedef LOGFONTA LOGFONT;

typedef struct tagTEXTMETRICA {
    /* The sum of tmAscent and tmDescent. External leading lies outside it, so the distance between
       lines is tmHeight + tmExternalLeading. */
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;

typedef struct tagPANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} PANOSE, *LPPANOSE;

/* The four name members hold offsets from the start of the structure to
   strings stored after it. */
typedef struct _OUTLINETEXTMETRICA {
    UINT otmSize;
    TEXTMETRICA otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
    /* Despite the pointer type, this must be added to the structure's own address before it is
       read. A copy of the structure alone loses the strings, so copy the full otmSize bytes. */
    PSTR otmpFamilyName;
    PSTR otmpFaceName;
    PSTR otmpStyleName;
    PSTR otmpFullName;
} OUTLINETEXTMETRICA, *POUTLINETEXTMETRICA, *LPOUTLINETEXTMETRICA;
typedef OUTLINETEXTMETRICA OUTLINETEXTMETRIC;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    /* The pen width is the x member; y is not used. */
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH;

/* Bitmaps */
#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    /* Bytes from one row to the next, padding included. Step through rows with this rather than
       with the width times the pixel size. */
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
    /* Blue comes first in memory, the reverse of a COLORREF, which keeps red in its low byte. Pure
       red is 0x000000FF as a COLORREF but the bytes 00 00 FF 00 here, so the two cannot be copied
       across as they are. */
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    /* Set to the size of this header before the structure is passed, since it tells the reader
       which header version follows. */
    DWORD biSize;
    LONG biWidth;
    /* A positive height means the first row in memory is the bottom one; a negative height means
       it is the top one. Code that computes a size from it needs the absolute value. */
    LONG biHeight;
    WORD biPlanes;
    /* With the width this sets the row length, which is rounded up to 4 bytes: 5 pixels at 24 bits
       take 15 bytes and are stored in 16. */
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* Declared with one entry but standing for a table of the needed length. Allocate room for the
       full count, such as 256 entries for an 8-bit palette; with BI_BITFIELDS three colour masks
       lie here instead. */
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
/* The packing around it keeps the structure at 14 bytes, as it is in a bitmap file. With natural
   alignment bfSize would move from offset 2 to 4, and a header read straight from disk would be
   misread. */
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

/* Device contexts */
HDC WINAPI CreateCompatibleDC(HDC hdc);
/* For contexts made by CreateCompatibleDC. One obtained from GetDC or GetWindowDC goes back
   through ReleaseDC instead. */
BOOL WINAPI DeleteDC(HDC hdc);
int WINAPI SaveDC(HDC hdc);
/* A negative number counts back from the latest save, so -1 undoes the last SaveDC. A positive one
   names a saved level and also discards the levels saved after it. */
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
int WINAPI GetDeviceCaps(HDC hdc, int index);

/* Objects */
HGDIOBJ WINAPI GetStockObject(int i);
/* Returns the object it displaced. Keep it and select it back before deleting the new object,
   because an object should not be deleted while a context still uses it. */
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
BOOL WINAPI DeleteObject(HGDIOBJ ho);
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
DWORD WINAPI GetObjectType(HGDIOBJ h);
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);

/* Coordinate spaces */
int WINAPI SetMapMode(HDC hdc, int iMode);
int WINAPI GetMapMode(HDC hdc);
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize);
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize);
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
int WINAPI SetGraphicsMode(HDC hdc, int iMode);
int WINAPI GetGraphicsMode(HDC hdc);
/* Takes effect only in GM_ADVANCED mode, so SetGraphicsMode comes first. Reset the transform to
   the identity before going back to GM_COMPATIBLE. */
BOOL WINAPI SetWorldTransform(HDC hdc, CONST XFORM* lpxf);
BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf);
BOOL WINAPI ModifyWorldTransform(HDC hdc, CONST XFORM* lpxf, DWORD mode);
/* The result applies lpxf1 first and lpxf2 second, and the order matters: scaling by 2 then moving
   by 5 takes 3 to 11, while the reverse takes it to 16. */
BOOL WINAPI CombineTransform(LPXFORM lpxfOut, CONST XFORM* lpxf1, CONST XFORM* lpxf2);
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c);
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c);

/* Lines and fills */
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
/* The right and bottom edges are excluded in the compatible graphics mode, so a rectangle from 0
   to 10 covers pixels 0 to 9. */
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
int WINAPI SetROP2(HDC hdc, int rop2);
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

/* Clipping */
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN WINAPI CreateRectRgnIndirect(CONST RECT* lprect);
/* Works from a copy of the region, so the caller still owns hrgn and deletes it. A NULL region
   removes the clipping. */
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);

/* Fonts and text */
HFONT WINAPI CreateFontIndirectA(CONST LOGFONTA* lplf);
HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
UINT WINAPI GetTextAlign(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
/* With lpDx each character advances by the caller's distance, so the array needs an entry for
   every character counted by c. Without it the font's advances and the context's extra spacing
   apply. */
BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, CONST RECT* lprect, LPCSTR lpString, UINT c,
                        CONST INT* lpDx);
int WINAPI SetTextCharacterExtra(HDC hdc, int extra);
int WINAPI GetTextCharacterExtra(HDC hdc);
/* Spreads the extra units over count break characters. The rounding error is carried in the
   context from one drawn run to the next, while measuring leaves it alone, so call with zeros
   before starting a new line. */
BOOL WINAPI SetTextJustification(HDC hdc, int extra, int count);
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
/* lpnFit receives how many characters fit in nMaxExtent, and lpnDx the running width after each
   one, so the array needs cchString entries. The size covers the whole string whatever the limit. */
BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit, LPINT lpnDx,
                                  LPSIZE lpSize);
BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
UINT WINAPI GetOutlineTextMetricsA(HDC hdc, UINT cjCopy, LPOUTLINETEXTMETRICA potm);
int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName);

/* Bitmaps */
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, CONST VOID* lpBits);
/* Stores the address of the pixels in ppvBits. With a NULL hSection that memory belongs to the
   bitmap and goes when the bitmap is deleted, so the pointer must not outlive it. */
HBITMAP WINAPI CreateDIBSection(HDC hdc, CONST BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection,
                                DWORD offset);
/* With NULL for lpvBits and a zero biBitCount it fills in the header only, which lets a caller
   learn the size before allocating. The bitmap should not be selected into a context during the
   call. */
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
/* Call it before touching the pixels of a DIB section directly, so that drawing still held in a
   batch has reached them. */
BOOL WINAPI GdiFlush(void);

QV_EXTERN_C_END

#endif
