// The characters TranslateMessage makes of key chords.
#include <layer/display.h>

#include <gtest/gtest.h>

namespace {

// Checks which character LayerKeyEventChar gives for a key chord described by a virtual key and a
// set of modifiers. Every table row goes through one event twice, first as a key down with the
// expected value and then as a key up, where -1 (no character) is due.
TEST(KeyEventChar, ControlCharactersAndAltChords)
{
    const UINT S = LAYER_MOD_SHIFT, C = LAYER_MOD_CONTROL, A = LAYER_MOD_ALT;
    // Ctrl with a letter expects the letter's place in the alphabet: 'C' gives 3, and Shift added
    // to Ctrl+V still gives 22.
    struct Case {
        UINT vk, mods;
        int expected;
        const char* what;
    } cases[] = {
        {VK_BACK, 0, 8, "Backspace"},
        {VK_TAB, 0, 9, "Tab"},
        {VK_TAB, S, 9, "Shift+Tab"},
        {VK_RETURN, 0, 13, "Enter"},
        {VK_ESCAPE, 0, 27, "Escape"},
        {'A', 0, -1, "a plain letter comes as text"},
        {VK_SPACE, 0, -1, "so does a plain space"},
        {VK_LEFT, 0, -1, "arrows make no character"},
        {VK_DELETE, 0, -1, "nor does Delete"},
        {'C', C, 3, "Ctrl+C"},
        {'V', C | S, 22, "Ctrl+Shift+V"},
        {'A', C, 1, "Ctrl+A"},
        {'Z', C, 26, "Ctrl+Z"},
        {0xDB, C, 27, "Ctrl+["},
        {0xDD, C, 29, "Ctrl+]"},
        {VK_BACK, C, 127, "Ctrl+Backspace"},
        {VK_RETURN, C, 10, "Ctrl+Enter"},
        {'1', C, -1, "Ctrl+1"},
        {'X', A, 'x', "Alt+X"},
        {'X', A | S, 'X', "Alt+Shift+X"},
        {'5', A, '5', "Alt+5"},
        {VK_SPACE, A, ' ', "Alt+Space"},
        {VK_MENU, A, -1, "Alt alone"},
        {'Q', A | C, -1, "AltGr chords type text"},
    };
    for (const Case& c : cases) {
        LayerDisplayEvent e = {};
        e.type = LAYER_EVENT_KEYDOWN;
        e.vk = c.vk;
        e.modifiers = c.mods;
        EXPECT_EQ(LayerKeyEventChar(&e), c.expected) << c.what;
        // Only the type changes, so the -1 comes from the key going up and not from another field.
        e.type = LAYER_EVENT_KEYUP;
        EXPECT_EQ(LayerKeyEventChar(&e), -1) << c.what << " (key up)";
    }
    EXPECT_EQ(LayerKeyEventChar(nullptr), -1);
}

}  // namespace
