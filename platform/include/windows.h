/* The Win32 subset that this layer provides. */
#ifndef QV_WINDOWS_H
#define QV_WINDOWS_H
#include <windef.h>
#include <winbase.h>
#include <wingdi.h>
#include <winuser.h>

QV_EXTERN_C_BEGIN
/* The program's entry point, called by the layer's process entry. */
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
QV_EXTERN_C_END
#endif
