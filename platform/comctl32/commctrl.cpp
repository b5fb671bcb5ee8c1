#include <commctrl.h>

// The layer's control classes belong to USER and are registered when it
// starts, so there is nothing left to prepare here.
void WINAPI InitCommonControls(void) {}
