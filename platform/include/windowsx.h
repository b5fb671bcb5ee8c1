/* Message-cracking helpers. */
#ifndef QV_WINDOWSX_H
#define QV_WINDOWSX_H
#include <windows.h>
/* Sign-extends each packed 16-bit coordinate, so 0xFFFF gives -1, not 65535. */
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))
#endif
