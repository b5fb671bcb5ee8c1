/* How USER reaches a display. The driver is named once (the process entry
   names "sdl", tests name "null") and opened only when a top-level window is
   made, input awaited or the screen measured (SM_CXSCREEN, SM_CYSCREEN, or
   HORZRES and VERTRES of a DC), so a program that does none of these needs
   none. */
#ifndef QV_LAYER_USER_DISPLAY_H
#define QV_LAYER_USER_DISPLAY_H
#include <windef.h>

QV_EXTERN_C_BEGIN

/* The driver USER opens on first need; NULL for none, in which case windows
   stay unseen, an empty queue ends a message loop at once and the screen is
   the headless driver's. A driver already opened with LayerDisplayOpen is
   used as it is. */
void LayerUseDisplay(const char* pszDriver);

/* Why the driver named with LayerUseDisplay could not be opened, in one
   line; NULL while it has not failed. Once it has, creating a top-level
   window fails (ERROR_ACCESS_DENIED), so CreateWindowExA and
   CreateDialogParamA return NULL and DialogBoxParamA -1; ending the process
   over it is the process entry's decision, not USER's. */
const char* LayerDisplayFailure(void);

/* Called whenever the thread has nothing left to do and is about to wait for
   input: every message handled, every paint done and presented. A test
   drives a modal loop from here (inject events, read the frame, end it). */
typedef void (*LAYERIDLEPROC)(void* pvContext);
void LayerSetIdleProc(LAYERIDLEPROC pfnIdle, void* pvContext);

QV_EXTERN_C_END
#endif
