/* Test access to the null display driver ("null"). Its windows keep their
   last presented frame in memory and record every presented rectangle; its
   input comes only from LayerNullInjectEvent. waitEvent hands out the
   injected events in order and, once the queue is empty, returns FALSE at
   once whatever the timeout: tests drive everything synchronously, so a
   modal loop on this driver never sleeps. */
#ifndef QV_NULL_DISPLAY_H
#define QV_NULL_DISPLAY_H
#include <layer/display.h>
QV_EXTERN_C_BEGIN

typedef struct LayerNullWindowInfo {
    int cx, cy;
    POINT pos; /* client origin on the screen */
    BOOL fVisible;
    UINT flags;             /* LAYER_WINDOW_ */
    const char* pszCaption; /* valid until the caption changes or the window goes */
    LayerDisplayWindow* owner;
    void* pvUser;
} LayerNullWindowInfo;

/* The screen the null driver pretends to have, unless a test sets another
   with LayerNullSetScreenSize. Windows at LAYER_WINDOW_DEFAULT_POS are
   centred on it. */
#define LAYER_NULL_SCREEN_CX 1920
#define LAYER_NULL_SCREEN_CY 1080

/* Queues an event for waitEvent. The window must be a live null window (NULL
   only for LAYER_EVENT_WAKE), and no popup for a focus or move event; pvUser
   is filled in from it. A move event moves the window first, as the desktop
   does before it tells. */
BOOL LayerNullInjectEvent(const LayerDisplayEvent* pEvent);
int LayerNullPendingEvents(void);
/* Live windows in creation order. */
int LayerNullWindowCount(void);
LayerDisplayWindow* LayerNullWindowAt(int i);
BOOL LayerNullGetWindowInfo(LayerDisplayWindow* pWindow, LayerNullWindowInfo* pInfo);
/* The frame: cx * cy top-down BGRA pixels, all 0 until presented. */
const DWORD* LayerNullFrame(LayerDisplayWindow* pWindow);
/* Presents since creation (or the last LayerNullForgetPresents), and the
   rectangle each one changed, already clipped; empty ones are counted too. */
int LayerNullPresentCount(LayerDisplayWindow* pWindow);
BOOL LayerNullPresentedRect(LayerDisplayWindow* pWindow, int i, RECT* prc);
void LayerNullForgetPresents(LayerDisplayWindow* pWindow);
/* The window that holds the mouse capture, or NULL. */
LayerDisplayWindow* LayerNullCapture(void);
/* The pointer shape last set. */
LayerDisplayCursor LayerNullCursor(void);
/* The screen size reported from now on, until the driver closes (closing
   restores the default); a size of 0 or less is the default. Settable before
   the driver opens, and kept by opening. */
void LayerNullSetScreenSize(int cx, int cy);

QV_EXTERN_C_END
#endif
