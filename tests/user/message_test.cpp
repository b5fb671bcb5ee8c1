/*
 * Exercises the thread's message queue and window procedures: sending, posting, filtering,
 * quitting, key translation and a window destroyed during its own message. Most tests create a
 * window of one shared class whose procedure logs the messages from WM_USER up into s_received.
 * The queue and the key state belong to the thread and carry over between tests, so tests that
 * read the queue call Drain first. A test that needs the log clears it after creating its window,
 * and then pulls messages with PeekMessageA or GetMessageA and dispatches them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> s_received;

// Only messages from WM_USER up are logged, which keeps those of window creation and destruction
// out. WM_USER + 100 returns the sum of its parameters, so a sender can see that both arrived and
// that the result came back.
LRESULT CALLBACK ReceivingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg >= WM_USER)
        s_received.push_back(msg);
    if (msg == WM_USER + 100)
        return (LRESULT)(wParam + lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND CreateReceiver()
{
    // A class name can be registered only once in a process, so the flag lets later calls go
    // straight to creating a window.
    static bool s_fRegistered = false;
    if (!s_fRegistered) {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = ReceivingProc;
        wc.lpszClassName = "QvReceiver";
        RegisterClassA(&wc);
        s_fRegistered = true;
    }
    return CreateWindowExA(0, "QvReceiver", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
}

// Removes and dispatches what earlier tests left, including a pending WM_QUIT, which would
// otherwise end a later GetMessageA.
void Drain()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

}  // namespace

TEST(Messages, SendCallsTheProcedureAndReturnsItsResult)
{
    HWND hwnd = CreateReceiver();
    EXPECT_EQ(7, SendMessageA(hwnd, WM_USER + 100, 3, 4));
    DestroyWindow(hwnd);
}

TEST(Messages, PostedMessagesComeInOrderThenQuit)
{
    Drain();
    HWND hwnd = CreateReceiver();
    s_received.clear();
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    // The quit is requested between the two posts, yet it must come out after both.
    PostQuitMessage(3);
    PostMessageA(hwnd, WM_USER + 2, 0, 0);
    EXPECT_TRUE(s_received.empty());  // nothing runs before it is taken

    MSG msg;
    // PM_NOREMOVE leaves the message in the queue, so the GetMessageA below takes the same one
    // again.
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    EXPECT_EQ((UINT)WM_USER + 1, msg.message);
    EXPECT_TRUE(GetMessageA(&msg, NULL, 0, 0));
    DispatchMessageA(&msg);
    EXPECT_TRUE(GetMessageA(&msg, NULL, 0, 0));
    DispatchMessageA(&msg);
    EXPECT_EQ(std::vector<UINT>({WM_USER + 1, WM_USER + 2}), s_received);
    // WM_QUIT waits until the posted messages are taken.
    EXPECT_FALSE(GetMessageA(&msg, NULL, 0, 0));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
    EXPECT_EQ(3u, msg.wParam);
    // WM_QUIT is handed out once; after that the queue is empty.
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
}

TEST(Messages, FiltersByRangeAndWindow)
{
    Drain();
    HWND hA = CreateReceiver();
    HWND hB = CreateReceiver();
    PostMessageA(hA, WM_USER + 1, 0, 0);
    PostMessageA(hB, WM_USER + 2, 0, 0);
    PostMessageA(hA, WM_USER + 3, 0, 0);
    MSG msg;
    // The window filter skips the older message for hA, and the range filter then skips WM_USER +
    // 1. Skipped messages stay queued, so the last unfiltered call still finds it.
    ASSERT_TRUE(PeekMessageA(&msg, hB, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER + 2, msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER + 3, msg.message);
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_USER + 1, msg.message);
    DestroyWindow(hA);
    DestroyWindow(hB);
}

// Without a display nothing can arrive: an empty queue ends a loop at once.
TEST(Messages, GetMessageOnAnEmptyQueueReturnsFalseAtOnce)
{
    Drain();
    MSG msg;
    EXPECT_FALSE(GetMessageA(&msg, NULL, 0, 0));
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
}

TEST(Messages, TranslateMakesCharactersOfControlKeysAndKeyStateFollowsTheQueue)
{
    Drain();
    HWND hwnd = CreateReceiver();
    MSG msg;
    memset(&msg, 0, sizeof(msg));
    msg.hwnd = hwnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_BACK;
    EXPECT_TRUE(TranslateMessage(&msg));
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ((UINT)WM_CHAR, msg.message);
    EXPECT_EQ(8u, msg.wParam);

    // The high bit of the SHORT means the key is down, so a held key reads as negative.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    PostMessageA(hwnd, WM_KEYDOWN, VK_SHIFT, 1);
    // The key state changes when the message is taken from the queue, not when it is posted.
    PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    // Bits 31 and 30 mark a release of a key that was down; the low word is a repeat count of 1.
    PostMessageA(hwnd, WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
    PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    DestroyWindow(hwnd);
}

// The characters of Windows' keyboard layouts that text input does not
// carry, with the modifiers as the thread's key state has them. A key that
// makes none still counts as translated.
TEST(Messages, TranslateMakesTheCharactersOfKeyChords)
{
    Drain();
    HWND hwnd = CreateReceiver();
    // Modifier bits that can be combined: C | S is 3, Ctrl and Shift held together.
    const BYTE S = 1, C = 2, A = 4;
    const UINT KD = WM_KEYDOWN, SKD = WM_SYSKEYDOWN;
    struct Case {
        UINT message, vk;
        BYTE mods;
        // Ctrl with a letter gives the low five bits of its code: 'V' is 0x56, and 0x56 & 0x1F =
        // 22.
        int ch;  // -1: no character
        const char* what;
    } cases[] = {
        {KD, VK_BACK, 0, 8, "Backspace"},
        {KD, VK_BACK, S, 8, "Shift+Backspace"},
        {KD, VK_BACK, C, 0x7F, "Ctrl+Backspace"},
        {KD, VK_TAB, 0, 9, "Tab"},
        {KD, VK_TAB, S, 9, "Shift+Tab"},
        {KD, VK_RETURN, 0, 13, "Enter"},
        {KD, VK_RETURN, C, 10, "Ctrl+Enter"},
        {KD, VK_ESCAPE, 0, 27, "Escape"},
        {KD, VK_ESCAPE, C, 27, "Ctrl+Escape"},
        {KD, 'A', 0, -1, "a plain letter comes as text"},
        {KD, VK_SPACE, 0, -1, "so does a plain space"},
        {KD, VK_LEFT, 0, -1, "arrows make no character"},
        {KD, VK_DELETE, 0, -1, "nor does Delete"},
        {KD, 'A', C, 1, "Ctrl+A"},
        {KD, 'C', C, 3, "Ctrl+C"},
        {KD, 'V', C | S, 22, "Ctrl+Shift+V"},
        {KD, 'Z', C, 26, "Ctrl+Z"},
        {KD, 0xDB, C, 27, "Ctrl+["},
        {KD, 0xDC, C, 28, "Ctrl+backslash"},
        {KD, 0xDD, C, 29, "Ctrl+]"},
        {KD, '1', C, -1, "Ctrl+1"},
        {KD, 'Q', C | A, -1, "AltGr chords type text"},
        {SKD, 'X', A, 'x', "Alt+X"},
        {SKD, 'X', A | S, 'X', "Alt+Shift+X"},
        {SKD, '5', A, '5', "Alt+5"},
        {SKD, VK_SPACE, A, ' ', "Alt+Space"},
        {SKD, VK_MENU, A, -1, "Alt alone"},
        {SKD, VK_F10, 0, -1, "F10"},
    };
    for (const Case& c : cases) {
        // The whole table is set anew for each case, so no modifier stays down from the one
        // before. 0x80 is the bit for a key held down.
        BYTE rgbState[256] = {0};
        rgbState[VK_SHIFT] = (c.mods & S) ? 0x80 : 0;
        rgbState[VK_CONTROL] = (c.mods & C) ? 0x80 : 0;
        rgbState[VK_MENU] = (c.mods & A) ? 0x80 : 0;
        ASSERT_TRUE(SetKeyboardState(rgbState));
        MSG msg;
        memset(&msg, 0, sizeof(msg));
        msg.hwnd = hwnd;
        msg.message = c.message;
        msg.wParam = c.vk;
        msg.lParam = 1;
        EXPECT_TRUE(TranslateMessage(&msg)) << c.what;
        MSG msgChar;
        // The range from WM_CHAR to WM_SYSCHAR lets a character of the wrong kind be found too,
        // and the message check below then reports it.
        BOOL fChar = PeekMessageA(&msgChar, NULL, WM_CHAR, WM_SYSCHAR, PM_REMOVE);
        if (c.ch < 0) {
            EXPECT_FALSE(fChar) << c.what << " made " << msgChar.wParam;
            continue;
        }
        ASSERT_TRUE(fChar) << c.what;
        EXPECT_EQ(c.message == WM_SYSKEYDOWN ? (UINT)WM_SYSCHAR : (UINT)WM_CHAR, msgChar.message) << c.what;
        EXPECT_EQ((WPARAM)c.ch, msgChar.wParam) << c.what;
        EXPECT_EQ(hwnd, msgChar.hwnd) << c.what;

        // The key's release makes nothing, and counts as translated too.
        msg.message = c.message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP;
        EXPECT_TRUE(TranslateMessage(&msg)) << c.what;
        EXPECT_FALSE(PeekMessageA(&msgChar, NULL, WM_CHAR, WM_SYSCHAR, PM_REMOVE)) << c.what << " (key up)";
    }
    // Lets go of all keys, since the state set for the last case would otherwise stay with the
    // thread.
    BYTE rgbUp[256] = {0};
    SetKeyboardState(rgbUp);

    MSG msgOther;
    memset(&msgOther, 0, sizeof(msgOther));
    msgOther.hwnd = hwnd;
    msgOther.message = WM_USER;
    EXPECT_FALSE(TranslateMessage(&msgOther)) << "only key messages are translated";
    DestroyWindow(hwnd);
}

TEST(Messages, DestroyingAWindowInsideItsOwnMessageIsSafe)
{
    struct Local {
        static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
        {
            if (msg == WM_USER + 9) {
                DestroyWindow(hwnd);
                // Returns 2 when the handle is already dead and 1 when it is not. A result of 2 at
                // the sender therefore shows that the window died at once and that its return
                // value still got through.
                return IsWindow(hwnd) ? 1 : 2;
            }
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        }
    };
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = Local::Proc;
    wc.lpszClassName = "QvSelfDestroying";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "QvSelfDestroying", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    EXPECT_EQ(2, SendMessageA(hwnd, WM_USER + 9, 0, 0));
    EXPECT_FALSE(IsWindow(hwnd));
}
