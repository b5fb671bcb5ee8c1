/* Basic Win32 types, handles and macros, with the sizes they have on
   32-bit Windows (LONG and DWORD are 32 bits wide on every host). */
#ifndef QV_WINDEF_H
#define QV_WINDEF_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
/* Fixes the width of the types the other headers are built from, so that structures and packed
   messages keep one layout across hosts. LONG and DWORD come from the 32-bit integer types, while
   the _PTR types and the message parameters follow the pointer size. The macros at the end split
   and join 16-bit halves. C++ sources get C linkage from this pair of macros, and C sources get
   nothing. */
#define QV_EXTERN_C_BEGIN extern "C" {
#define QV_EXTERN_C_END }
#else
#define QV_EXTERN_C_BEGIN
#define QV_EXTERN_C_END
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY
#define CONST const

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif
#define MAX_PATH 260

typedef int BOOL;
typedef BOOL* LPBOOL;
typedef unsigned char BYTE;
typedef BYTE* LPBYTE;
typedef unsigned short WORD;
typedef WORD* LPWORD;
typedef uint32_t DWORD;
typedef DWORD* LPDWORD;
typedef int32_t LONG;
typedef LONG* LPLONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int INT;
typedef INT* LPINT;
typedef unsigned int UINT;
typedef float FLOAT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef void VOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef char* PSTR;
typedef const char* LPCSTR;
typedef char TCHAR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef uint16_t WCHAR;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;

typedef void* HANDLE;
/* Gives each handle kind its own structure type, so that C++ rejects an HPEN passed as an HWND.
   The member is a filler; handles are compared and passed on, not dereferenced. */
#define QV_DECLARE_HANDLE(name)                                                                                        \
    struct name##__ {                                                                                                  \
        int unused;                                                                                                    \
    };                                                                                                                 \
    typedef struct name##__* name
QV_DECLARE_HANDLE(HWND);
QV_DECLARE_HANDLE(HINSTANCE);
QV_DECLARE_HANDLE(HDC);
QV_DECLARE_HANDLE(HBITMAP);
QV_DECLARE_HANDLE(HBRUSH);
QV_DECLARE_HANDLE(HFONT);
QV_DECLARE_HANDLE(HPEN);
QV_DECLARE_HANDLE(HRGN);
QV_DECLARE_HANDLE(HPALETTE);
QV_DECLARE_HANDLE(HMENU);
QV_DECLARE_HANDLE(HICON);
QV_DECLARE_HANDLE(HRSRC);
QV_DECLARE_HANDLE(HGLOBAL);
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
/* Being void*, it accepts pens, brushes, fonts and bitmaps without a cast, but in C++ a result
   needs a cast back to its own kind. */
typedef void* HGDIOBJ;

typedef struct tagPOINT {
    LONG x, y;
} POINT, *PPOINT, *LPPOINT;
typedef struct tagSIZE {
    LONG cx, cy;
} SIZE, *PSIZE, *LPSIZE;
typedef struct tagRECT {
    LONG left, top, right, bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
/* The low byte comes first: MAKEWORD(0x34, 0x12) is 0x1234. */
#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | (((WORD)((BYTE)(b))) << 8)))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | (((DWORD)((WORD)(b))) << 16)))
/* The step through DWORD stops sign extension on 64-bit hosts: two halves of 0xFFFF make a LONG of
   -1, yet the result is 0xFFFFFFFF with the upper half clear. */
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))

#endif
