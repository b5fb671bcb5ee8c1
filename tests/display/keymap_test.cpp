// The desktop driver's key table, fed with USB HID usages (what SDL calls
// scancodes) and layout characters (what SDL calls keycodes).
#include <keymap.h>

#include <gtest/gtest.h>

namespace {

// Feeds LayerMapSdlKey a key position and a layout character and checks the Windows virtual key,
// scan code and extended flag it writes into the caller's LayerWinKey. The tests go from a table
// of ordinary keys to a non-US layout, then to the keypad under both NumLock states, and last to
// input that must be refused with a false result.
const int kNoChar = 0x40000000;  // a keycode that is no character, as SDL gives for non-character keys

TEST(SdlKeyMap, KeysTheDialogNeeds)
{
    struct Case {
        const char* name;
        int usage, keycode;
        UINT vk, scan;
        // Tells apart keys that share a scan code: Enter and keypad Enter are both 0x1C, left and
        // right Ctrl both 0x1D. Right Shift has its own code, 0x36, so its flag stays clear.
        BOOL ext;
    } cases[] = {
        {"A", 4, 'a', 'A', 0x1E, FALSE},
        {"X", 27, 'x', 'X', 0x2D, FALSE},
        {"Z", 29, 'z', 'Z', 0x2C, FALSE},
        {"1", 30, '1', '1', 0x02, FALSE},
        {"0", 39, '0', '0', 0x0B, FALSE},
        {"Enter", 40, '\r', 0x0D, 0x1C, FALSE},
        {"Escape", 41, 27, 0x1B, 0x01, FALSE},
        {"Backspace", 42, 8, 0x08, 0x0E, FALSE},
        {"Tab", 43, '\t', 0x09, 0x0F, FALSE},
        {"Space", 44, ' ', 0x20, 0x39, FALSE},
        {"minus", 45, '-', 0xBD, 0x0C, FALSE},
        {"period", 55, '.', 0xBE, 0x34, FALSE},
        {"F1", 58, kNoChar, 0x70, 0x3B, FALSE},
        {"F4", 61, kNoChar, 0x73, 0x3E, FALSE},
        {"F10", 67, kNoChar, 0x79, 0x44, FALSE},
        {"F11", 68, kNoChar, 0x7A, 0x57, FALSE},
        {"F12", 69, kNoChar, 0x7B, 0x58, FALSE},
        {"Insert", 73, kNoChar, 0x2D, 0x52, TRUE},
        {"Home", 74, kNoChar, 0x24, 0x47, TRUE},
        {"PageUp", 75, kNoChar, 0x21, 0x49, TRUE},
        {"Delete", 76, 127, 0x2E, 0x53, TRUE},
        {"End", 77, kNoChar, 0x23, 0x4F, TRUE},
        {"PageDown", 78, kNoChar, 0x22, 0x51, TRUE},
        {"Right", 79, kNoChar, 0x27, 0x4D, TRUE},
        {"Left", 80, kNoChar, 0x25, 0x4B, TRUE},
        {"Down", 81, kNoChar, 0x28, 0x50, TRUE},
        {"Up", 82, kNoChar, 0x26, 0x48, TRUE},
        {"keypad Enter", 88, '\r', 0x0D, 0x1C, TRUE},
        {"left Ctrl", 224, kNoChar, 0x11, 0x1D, FALSE},
        {"left Shift", 225, kNoChar, 0x10, 0x2A, FALSE},
        {"left Alt", 226, kNoChar, 0x12, 0x38, FALSE},
        {"right Ctrl", 228, kNoChar, 0x11, 0x1D, TRUE},
        {"right Shift", 229, kNoChar, 0x10, 0x36, FALSE},
        {"right Alt", 230, kNoChar, 0x12, 0x38, TRUE},
    };
    for (const Case& c : cases) {
        LayerWinKey key = {};
        ASSERT_TRUE(LayerMapSdlKey(c.usage, c.keycode, true, &key)) << c.name;
        EXPECT_EQ(key.vk, c.vk) << c.name;
        EXPECT_EQ(key.scanCode, c.scan) << c.name;
        EXPECT_EQ(key.extended, c.ext) << c.name;
    }
}

TEST(SdlKeyMap, LettersFollowTheLayoutAndScanCodesThePosition)
{
    // On a French layout the key in the US "Q" position types 'a'.
    LayerWinKey key = {};
    ASSERT_TRUE(LayerMapSdlKey(20, 'a', true, &key));
    EXPECT_EQ(key.vk, UINT('A'));
    EXPECT_EQ(key.scanCode, 0x10u);
    // ... and its digit row types '&' on the "1" key, still VK '1'.
    ASSERT_TRUE(LayerMapSdlKey(30, '&', true, &key));
    // The letter above took its virtual key from the character; here '&' must not decide, and
    // usage 30 gives '1' by its position.
    EXPECT_EQ(key.vk, UINT('1'));
}

TEST(SdlKeyMap, KeypadDigitsDependOnNumLock)
{
    struct Case {
        int usage;
        UINT vkNumLock, vkNav;
    } cases[] = {
        {89, 0x61, 0x23},  // 1 / End
        {90, 0x62, 0x28},  // 2 / Down
        {95, 0x67, 0x24},  // 7 / Home
        {98, 0x60, 0x2D},  // 0 / Insert
        {99, 0x6E, 0x2E},  // . / Delete
    };
    for (const Case& c : cases) {
        LayerWinKey key = {};
        ASSERT_TRUE(LayerMapSdlKey(c.usage, kNoChar, true, &key));
        EXPECT_EQ(key.vk, c.vkNumLock) << c.usage;
        // Only the NumLock argument differs: usage 89 goes from 0x61 to 0x23, the virtual key End
        // has in the first table.
        ASSERT_TRUE(LayerMapSdlKey(c.usage, kNoChar, false, &key));
        EXPECT_EQ(key.vk, c.vkNav) << c.usage;
        // With NumLock off this clear flag is what still separates the keypad's 0x23 from the End
        // key's, which is extended.
        EXPECT_FALSE(key.extended) << c.usage;
    }
}

TEST(SdlKeyMap, UnknownKeysAreRefused)
{
    LayerWinKey key = {};
    EXPECT_FALSE(LayerMapSdlKey(0, 0, true, &key));
    EXPECT_FALSE(LayerMapSdlKey(0x7F, kNoChar, true, &key));  // a volume key
    // Usage 4 with 'a' maps in the first table, so the null output pointer alone makes this call
    // fail.
    EXPECT_FALSE(LayerMapSdlKey(4, 'a', true, nullptr));
}

}  // namespace
