/* The display driver interface: top-level windows that show a 32-bit pixel
   surface, and the input they receive, already in Win32 terms. USER is its
   only user; a driver is chosen by name, never by fallback. */
#ifndef QV_LAYER_DISPLAY_H
#define QV_LAYER_DISPLAY_H
#include <windef.h>
#include <winuser.h>

#ifndef MK_MBUTTON
#define MK_MBUTTON 0x0010
#endif
#ifndef WHEEL_DELTA
#define WHEEL_DELTA 120
#endif

QV_EXTERN_C_BEGIN

typedef struct LayerDisplayWindow LayerDisplayWindow;

/* Window creation flags. A popup (a dropped combo list) has no frame, sits
   above its owner and takes no keyboard focus: showing it leaves the focus
   where it is, and it reports no focus events; key events keep coming to the
   window that has the focus. */
#define LAYER_WINDOW_POPUP 0x0001
/* Position value that lets the desktop place the window (centred). */
#define LAYER_WINDOW_DEFAULT_POS ((int)0x80000000)

typedef struct LayerDisplayWindowDesc {
    int cx, cy; /* client size in pixels */
    /* Client origin on the screen, or LAYER_WINDOW_DEFAULT_POS. A popup with
       an owner is placed relative to the owner's client origin, wherever the
       desktop put the owner. */
    int x, y;
    const char* pszCaption;    /* code page 1252; NULL for none */
    UINT flags;                /* LAYER_WINDOW_ */
    LayerDisplayWindow* owner; /* for popups; may be NULL */
    void* pvUser;              /* returned in every event of the window (e.g. its HWND) */
} LayerDisplayWindowDesc;

typedef enum LayerDisplayEventType {
    LAYER_EVENT_NONE = 0,
    LAYER_EVENT_MOUSEMOVE,  /* x, y, keyState */
    LAYER_EVENT_BUTTONDOWN, /* x, y, button, keyState (includes button), clicks */
    LAYER_EVENT_BUTTONUP,   /* x, y, button, keyState (without button) */
    LAYER_EVENT_WHEEL,      /* x, y, keyState, wheelDelta */
    LAYER_EVENT_KEYDOWN,    /* vk, scanCode, extended, repeat, modifiers */
    LAYER_EVENT_KEYUP,      /* vk, scanCode, extended, modifiers */
    LAYER_EVENT_TEXT,       /* text, cchText */
    LAYER_EVENT_CLOSE,      /* the close box: WM_CLOSE */
    LAYER_EVENT_EXPOSE,     /* the window's contents were lost: present it whole again */
    LAYER_EVENT_FOCUSIN,    /* the window became the keyboard focus of the desktop */
    LAYER_EVENT_FOCUSOUT,
    LAYER_EVENT_WAKE, /* LayerDisplayDriver.wake was called */
    LAYER_EVENT_MOVE  /* the desktop moved the window (never a popup): x, y its client origin on the screen */
} LayerDisplayEventType;

/* Modifier keys held during a key event. */
#define LAYER_MOD_SHIFT 0x0001
#define LAYER_MOD_CONTROL 0x0002
#define LAYER_MOD_ALT 0x0004

typedef struct LayerDisplayEvent {
    LayerDisplayEventType type;
    LayerDisplayWindow* window; /* NULL only for WAKE */
    void* pvUser;               /* the window's pvUser */
    /* Mouse, in client coordinates (outside the client area while captured). */
    int x, y;
    UINT button;    /* MK_LBUTTON, MK_RBUTTON or MK_MBUTTON */
    UINT keyState;  /* MK_ flags as the matching WM_ message's wParam carries them */
    UINT clicks;    /* 1 for a single click, 2 for a double click... */
    int wheelDelta; /* multiples of WHEEL_DELTA, positive away from the user */
    /* Keys: the Windows virtual-key code (VK_SHIFT, not the left/right kinds),
       its set-1 scan code and extended-key flag for lParam. */
    UINT vk;
    UINT scanCode;
    BOOL extended;
    BOOL repeat;    /* auto-repeat: the key was already down */
    UINT modifiers; /* LAYER_MOD_ */
    /* Text typed, in code page 1252, NUL-terminated; one WM_CHAR per byte.
       Characters outside the code page are dropped; control characters
       (Backspace, Tab, Enter, Escape, Ctrl+letter) and Alt+letter never come
       as text: TranslateMessage derives them from the key events, as on
       Windows. */
    int cchText;
    char text[32];
} LayerDisplayEvent;

/* Pointer shapes: the class cursors of the controls. */
typedef enum LayerDisplayCursor {
    LAYER_CURSOR_ARROW = 0, /* IDC_ARROW */
    LAYER_CURSOR_IBEAM      /* IDC_IBEAM, over edit fields */
} LayerDisplayCursor;

/* One table per driver. Every window function accepts only windows of the
   driver that created them. */
typedef struct LayerDisplayDriver {
    const char* name;
    LayerDisplayWindow* (*createWindow)(const LayerDisplayWindowDesc* pDesc); /* hidden; NULL on failure */
    void (*destroyWindow)(LayerDisplayWindow* pWindow);
    void (*showWindow)(LayerDisplayWindow* pWindow, BOOL fShow);
    void (*setCaption)(LayerDisplayWindow* pWindow, const char* pszCaption);
    /* Moves the client origin to screen point (x, y); a popup with an owner
       to (x, y) from the owner's client origin. */
    void (*setPosition)(LayerDisplayWindow* pWindow, int x, int y);
    /* The client origin in screen coordinates. */
    BOOL (*getPosition)(LayerDisplayWindow* pWindow, POINT* ppt);
    /* Copies prc (surface coordinates, clipped to the window and the surface;
       NULL for all) of a top-down 32-bit BGRA surface to the screen. */
    BOOL (*present)(LayerDisplayWindow* pWindow, const void* pvBits, int cbStride, int cx, int cy, const RECT* prc);
    /* Takes the next event: blocks up to msTimeout ms (< 0: without limit,
       0: only what is pending), sleeping while nothing happens. FALSE when
       none came in time. */
    BOOL (*waitEvent)(LayerDisplayEvent* pEvent, int msTimeout);
    /* Makes a waitEvent in progress (or the next one) return a WAKE event.
       The only function callable from any thread. */
    void (*wake)(void);
    /* While pWindow (a window of the capture's top-level window) holds the
       capture, the program gets the mouse wherever it is: presses and moves
       outside all its windows come as events of one of them, in that
       window's client coordinates (SetCapture); NULL releases. */
    void (*setCapture)(LayerDisplayWindow* pWindow);
    /* Copies the clipboard's text (code page 1252, '?' for what it lacks) to
       psz (at most cch - 1 characters, NUL-terminated) and returns its whole
       length; 0 when the clipboard holds no text. */
    int (*getClipboardText)(char* psz, int cch);
    BOOL (*setClipboardText)(const char* psz);
    /* The size in pixels of the display the program's first top-level window
       is on (the first display before there is one): SM_CXSCREEN and
       SM_CYSCREEN. 0 by 0 when the desktop cannot tell. */
    void (*getScreenSize)(SIZE* psz);
    /* The mouse pointer's shape from now on (what WM_SETCURSOR chose). */
    void (*setCursor)(LayerDisplayCursor cursor);
} LayerDisplayDriver;

/* Starts the driver named pszName ("sdl" or "null") and makes it current. NULL
   on failure, with LayerDisplayError() saying why in one line. Opening while
   a driver is open closes it first. */
const LayerDisplayDriver* LayerDisplayOpen(const char* pszName);
/* Destroys the current driver's windows and shuts it down. */
void LayerDisplayClose(void);
/* The open driver, or NULL. */
const LayerDisplayDriver* LayerDisplayCurrent(void);
/* Why the last LayerDisplayOpen failed ("" when it did not). */
const char* LayerDisplayError(void);

/* The display the process is to use: named once (pszName NULL for none),
   opened by LayerDisplayNeed on first need and only once. A driver already
   opened with LayerDisplayOpen is used as it is. */
void LayerDisplayChoose(const char* pszName);
/* The open driver, opening the chosen one if need be; NULL when there is
   none or it could not be opened. */
const LayerDisplayDriver* LayerDisplayNeed(void);
/* Why the chosen driver could not be opened, in one line; NULL while it has
   not failed. */
const char* LayerDisplayChosenFailure(void);
/* The size in pixels of the screen, for USER's metrics and GDI's device
   caps alike: the display's, opened if need be; the headless driver's
   without one, or when the desktop cannot tell. */
void LayerDisplayScreenSize(SIZE* psz);

/* The lParam of WM_KEYDOWN/WM_KEYUP/WM_SYS... for a key event: repeat count
   1, scan code, extended flag, Alt context, previous state, transition. */
static inline LPARAM LayerKeyEventLParam(const LayerDisplayEvent* pEvent)
{
    DWORD l = 1u | ((pEvent->scanCode & 0xFFu) << 16);
    if (pEvent->extended)
        l |= 1u << 24;
    if (pEvent->modifiers & LAYER_MOD_ALT)
        l |= 1u << 29;
    if (pEvent->type == LAYER_EVENT_KEYUP)
        l |= (1u << 30) | (1u << 31);
    else if (pEvent->repeat)
        l |= 1u << 30;
    return (LPARAM)l;
}

QV_EXTERN_C_END
#endif
