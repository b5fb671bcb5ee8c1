/*
 * Turns an SDL scancode and keycode into a Windows virtual key, scan code and extended flag. A
 * search of a constant table answers by key position, then the virtual key alone may be replaced:
 * by the layout's letter or digit outside the keypad, or by a navigation key on the keypad with
 * Num Lock off. Scan code and extended flag therefore keep naming the physical key whatever the
 * layout or Num Lock state.
 */
#include "keymap.h"

namespace {

// A row is found by its usage, not its place in the table, and the highest usage listed, 231,
// still fits a byte. ext separates keys that share a scan code: Home and keypad 7 both have 0x47,
// and only Home is extended.
struct Entry {
    unsigned char usage, vk, scan;
    bool ext;
};

// USB HID usage → Windows virtual key and set-1 scan code.
const Entry k_keys[] = {
    {4, 'A', 0x1E, false},    {5, 'B', 0x30, false},   {6, 'C', 0x2E, false},   {7, 'D', 0x20, false},
    {8, 'E', 0x12, false},    {9, 'F', 0x21, false},   {10, 'G', 0x22, false},  {11, 'H', 0x23, false},
    {12, 'I', 0x17, false},   {13, 'J', 0x24, false},  {14, 'K', 0x25, false},  {15, 'L', 0x26, false},
    {16, 'M', 0x32, false},   {17, 'N', 0x31, false},  {18, 'O', 0x18, false},  {19, 'P', 0x19, false},
    {20, 'Q', 0x10, false},   {21, 'R', 0x13, false},  {22, 'S', 0x1F, false},  {23, 'T', 0x14, false},
    {24, 'U', 0x16, false},   {25, 'V', 0x2F, false},  {26, 'W', 0x11, false},  {27, 'X', 0x2D, false},
    {28, 'Y', 0x15, false},   {29, 'Z', 0x2C, false},  {30, '1', 0x02, false},  {31, '2', 0x03, false},
    {32, '3', 0x04, false},   {33, '4', 0x05, false},  {34, '5', 0x06, false},  {35, '6', 0x07, false},
    {36, '7', 0x08, false},   {37, '8', 0x09, false},  {38, '9', 0x0A, false},  {39, '0', 0x0B, false},
    {40, 0x0D, 0x1C, false},  // Enter
    {41, 0x1B, 0x01, false},  // Escape
    {42, 0x08, 0x0E, false},  // Backspace
    {43, 0x09, 0x0F, false},  // Tab
    {44, 0x20, 0x39, false},  // Space
    {45, 0xBD, 0x0C, false},  // - _
    {46, 0xBB, 0x0D, false},  // = +
    {47, 0xDB, 0x1A, false},  // [ {
    {48, 0xDD, 0x1B, false},  // ] }
    {49, 0xDC, 0x2B, false},  // backslash |
    {50, 0xDC, 0x2B, false},  // the ISO key beside Enter
    {51, 0xBA, 0x27, false},  // ; :
    {52, 0xDE, 0x28, false},  // ' "
    {53, 0xC0, 0x29, false},  // ` ~
    {54, 0xBC, 0x33, false},  // , <
    {55, 0xBE, 0x34, false},  // . >
    {56, 0xBF, 0x35, false},  // / ?
    {57, 0x14, 0x3A, false},  // Caps Lock
    {58, 0x70, 0x3B, false},  {59, 0x71, 0x3C, false}, {60, 0x72, 0x3D, false}, {61, 0x73, 0x3E, false},
    {62, 0x74, 0x3F, false},  {63, 0x75, 0x40, false}, {64, 0x76, 0x41, false}, {65, 0x77, 0x42, false},
    {66, 0x78, 0x43, false},  {67, 0x79, 0x44, false}, {68, 0x7A, 0x57, false}, {69, 0x7B, 0x58, false},
    {70, 0x2C, 0x37, true},   // Print Screen
    {71, 0x91, 0x46, false},  // Scroll Lock
    {72, 0x13, 0x45, false},  // Pause
    {73, 0x2D, 0x52, true},   // Insert
    {74, 0x24, 0x47, true},   // Home
    {75, 0x21, 0x49, true},   // Page Up
    {76, 0x2E, 0x53, true},   // Delete
    {77, 0x23, 0x4F, true},   // End
    {78, 0x22, 0x51, true},   // Page Down
    {79, 0x27, 0x4D, true},   // Right
    {80, 0x25, 0x4B, true},   // Left
    {81, 0x28, 0x50, true},   // Down
    {82, 0x26, 0x48, true},   // Up
    {83, 0x90, 0x45, true},   // Num Lock
    {84, 0x6F, 0x35, true},   // keypad /
    {85, 0x6A, 0x37, false},  // keypad *
    {86, 0x6D, 0x4A, false},  // keypad -
    {87, 0x6B, 0x4E, false},  // keypad +
    {88, 0x0D, 0x1C, true},   // keypad Enter
    {89, 0x61, 0x4F, false},  {90, 0x62, 0x50, false}, {91, 0x63, 0x51, false}, {92, 0x64, 0x4B, false},
    {93, 0x65, 0x4C, false},  {94, 0x66, 0x4D, false}, {95, 0x67, 0x47, false}, {96, 0x68, 0x48, false},
    {97, 0x69, 0x49, false},  {98, 0x60, 0x52, false}, {99, 0x6E, 0x53, false},  // keypad .
    {100, 0xE2, 0x56, false},                                                    // the ISO key beside left Shift
    {101, 0x5D, 0x5D, true},                                                     // Application (menu)
    {224, 0x11, 0x1D, false},                                                    // left Ctrl
    {225, 0x10, 0x2A, false},                                                    // left Shift
    {226, 0x12, 0x38, false},                                                    // left Alt
    {227, 0x5B, 0x5B, true},                                                     // left Windows
    {228, 0x11, 0x1D, true},                                                     // right Ctrl
    {229, 0x10, 0x36, false},                                                    // right Shift
    {230, 0x12, 0x38, true},                                                     // right Alt
    {231, 0x5C, 0x5C, true},                                                     // right Windows
};

// What the keypad digits and point are with Num Lock off, by HID usage 89..99.
const unsigned char k_keypadNav[11] = {
    0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21, 0x2D, 0x2E,
};

}  // namespace

// *pKey is written only on success. On a layout with A where the US has Q, scancode 20 with
// keycode 'a' gives vk 'A' but keeps scan code 0x10 from the table.
bool LayerMapSdlKey(int scancode, int keycode, bool fNumLock, LayerWinKey* pKey)
{
    if (!pKey)
        return false;
    const Entry* found = nullptr;
    for (const Entry& e : k_keys)
        if (e.usage == scancode) {
            found = &e;
            break;
        }
    // Only unshifted ASCII letters and digits count. Where the top row gives '&' for usage 30, the
    // test fails and the key keeps the table's '1'; punctuation likewise stays with its position.
    bool layoutChar = (keycode >= 'a' && keycode <= 'z') || (keycode >= '0' && keycode <= '9');
    // From keypad / to the keypad point; Num Lock, 83, lies outside. Their keycode is ignored
    // below, so the layout cannot rename them.
    bool keypad = scancode >= 84 && scancode <= 99;
    // A position missing from the table is still accepted when the layout makes it a letter or
    // digit; it then reports scan code 0 and not extended.
    if (!found && !layoutChar)
        return false;
    pKey->scanCode = found ? found->scan : 0;
    pKey->extended = found ? found->ext : FALSE;
    pKey->vk = found ? found->vk : 0;
    // Virtual keys of letters are the capitals, so 'q' becomes 'Q'; those of digits are the
    // characters themselves. Digits sort below 'a', which lets one comparison separate the two.
    if (layoutChar && !keypad)
        pKey->vk = UINT(keycode >= 'a' ? keycode - 'a' + 'A' : keycode);
    // Starting at 89 leaves the keypad operators and Enter alone and, with the upper limit of 99,
    // keeps the index within 0..10. Keypad 7 is usage 95, index 6, giving 0x24 as Home does; its
    // extended flag stays false, so the two can still be told apart.
    if (keypad && scancode >= 89 && !fNumLock)
        pKey->vk = k_keypadNav[scancode - 89];
    return true;
}
