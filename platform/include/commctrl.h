/* Common controls. */
#ifndef QV_COMMCTRL_H
#define QV_COMMCTRL_H
#include <windows.h>
/* Declares the start-up call for common controls, with C linkage. */
QV_EXTERN_C_BEGIN
void WINAPI InitCommonControls(void);
QV_EXTERN_C_END
#endif
