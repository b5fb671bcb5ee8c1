// The characters that key chords make on Windows, where a desktop's text
// input has none (control characters) or is withheld (Alt chords).
#include <layer/display.h>

int LayerKeyEventChar(const LayerDisplayEvent* pEvent)
{
    if (!pEvent || pEvent->type != LAYER_EVENT_KEYDOWN)
        return -1;
    UINT vk = pEvent->vk;
    bool shift = (pEvent->modifiers & LAYER_MOD_SHIFT) != 0;
    bool ctrl = (pEvent->modifiers & LAYER_MOD_CONTROL) != 0;
    bool alt = (pEvent->modifiers & LAYER_MOD_ALT) != 0;
    bool letter = vk >= 'A' && vk <= 'Z';
    if (ctrl && alt)
        return -1;  // AltGr: its characters come as text
    if (alt) {
        if (letter)
            return int(shift ? vk : vk - 'A' + 'a');
        if ((vk >= '0' && vk <= '9') || vk == VK_SPACE)
            return int(vk);
        return -1;
    }
    if (ctrl) {
        if (letter)
            return int(vk - 'A' + 1);
        switch (vk) {
        case 0xDB:
            return 27;  // [
        case 0xDC:
            return 28;  // backslash
        case 0xDD:
            return 29;  // ]
        case VK_BACK:
            return 127;
        case VK_RETURN:
            return 10;
        default:
            return -1;
        }
    }
    switch (vk) {
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        return -1;
    }
}
