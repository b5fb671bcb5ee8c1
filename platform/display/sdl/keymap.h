// SDL's keys in Windows' terms. Kept free of SDL's headers: SDL scancodes are
// the USB HID keyboard usages, and SDL keycodes of character keys are the
// characters themselves, so the mapping is a pure function of two numbers.
#ifndef QV_SDL_KEYMAP_H
#define QV_SDL_KEYMAP_H
#include <windef.h>

struct LayerWinKey {
    UINT vk;        // virtual-key code
    UINT scanCode;  // set-1 make code
    BOOL extended;  // the E0-prefixed keys
};

// Letters and digits take their virtual key from the keyboard layout
// (keycode), as Windows does; every other key from its position (scancode).
// With Num Lock off the keypad digits are the navigation keys they carry.
// FALSE for a key with no virtual key here.
bool LayerMapSdlKey(int scancode, int keycode, bool fNumLock, LayerWinKey* pKey);

#endif
