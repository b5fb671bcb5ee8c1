/*
 * Checks window behaviour through plain Win32 calls: creation and destruction order, failed
 * creation, stale handles, the window tree, system colours and rectangle arithmetic. The order
 * tests use a window class whose procedure appends a line to s_events for the messages it logs,
 * and the tests compare that list. s_events and s_lCreateResult are shared by the tests, so a test
 * clears or restores them around its own calls. The other tests look only at return values, last
 * errors and output structures.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> s_events;
// The answer to WM_CREATE. With 0 creation goes on; with -1 the window is destroyed and
// CreateWindowExA returns NULL.
LRESULT s_lCreateResult = 0;

LRESULT CALLBACK LoggingWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    char szName[32] = "";
    // The text is still stored in the window at these three messages, so it can name the event.
    if (msg == WM_CREATE || msg == WM_DESTROY || msg == WM_NCDESTROY)
        GetWindowTextA(hwnd, szName, sizeof(szName));
    switch (msg) {
    // The window has no text yet, since DefWindowProcA stores it while handling this message. The
    // name therefore comes from the creation parameters.
    case WM_NCCREATE:
        s_events.push_back(std::string("nccreate ") + ((CREATESTRUCTA*)lParam)->lpszName);
        break;
    case WM_CREATE:
        s_events.push_back(std::string("create ") + szName);
        return s_lCreateResult;
    case WM_DESTROY:
        s_events.push_back(std::string("destroy ") + szName);
        break;
    case WM_NCDESTROY:
        s_events.push_back(std::string("ncdestroy ") + szName);
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* RegisterLoggingClass()
{
    static const char c_szClass[] = "QvLoggingWindow";
    static bool s_fDone = false;
    // A second registration of the same class name would fail, so several tests can call this but
    // only the first call registers.
    if (!s_fDone) {
        WNDCLASSA wc;
        memset(&wc, 0, sizeof(wc));
        wc.lpfnWndProc = LoggingWndProc;
        // LongsTextAndTree stores a value at offset 8 of these bytes.
        wc.cbWndExtra = 16;
        wc.lpszClassName = c_szClass;
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        EXPECT_NE(0, RegisterClassA(&wc));
        s_fDone = true;
    }
    return c_szClass;
}

}  // namespace

TEST(Window, CreationAndDestructionOrder)
{
    const char* pszClass = RegisterLoggingClass();
    s_events.clear();
    HWND hParent = CreateWindowExA(0, pszClass, "parent", WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    HWND hChild = CreateWindowExA(0, pszClass, "child", WS_CHILD, 0, 0, 10, 10, hParent, (HMENU)5, NULL, NULL);
    ASSERT_NE((HWND)NULL, hChild);
    EXPECT_EQ(std::vector<std::string>({"nccreate parent", "create parent", "nccreate child", "create child"}),
              s_events);
    // Leaves only the destruction events for the second comparison.
    s_events.clear();
    EXPECT_TRUE(DestroyWindow(hParent));
    // WM_DESTROY parent first; the children are gone before the parent's WM_NCDESTROY.
    EXPECT_EQ(std::vector<std::string>({"destroy parent", "destroy child", "ncdestroy child", "ncdestroy parent"}),
              s_events);
    EXPECT_FALSE(IsWindow(hParent));
    EXPECT_FALSE(IsWindow(hChild));
}

TEST(Window, CreateFailingInWmCreateReturnsNull)
{
    const char* pszClass = RegisterLoggingClass();
    s_events.clear();
    // Set just for this one call. Left at -1, it would make later windows of the class fail as
    // well.
    s_lCreateResult = -1;
    HWND hwnd = CreateWindowExA(0, pszClass, "doomed", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    s_lCreateResult = 0;
    EXPECT_EQ((HWND)NULL, hwnd);
    ASSERT_FALSE(s_events.empty());
    // Only the last event is pinned down: the half-made window still gets its WM_NCDESTROY, with
    // its text readable.
    EXPECT_EQ("ncdestroy doomed", s_events.back());
}

TEST(Window, ChildNeedsAParentAndTheClassMustExist)
{
    EXPECT_EQ((HWND)NULL, CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 1, 1, NULL, NULL, NULL, NULL));
    // The last error has to be read before another call can replace it.
    EXPECT_EQ((DWORD)ERROR_TLW_WITH_WSCHILD, GetLastError());
    EXPECT_EQ((HWND)NULL, CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL));
    EXPECT_EQ((DWORD)ERROR_CANNOT_FIND_WND_CLASS, GetLastError());
}

TEST(Window, StaleHandlesFail)
{
    HWND hwnd = CreateWindowExA(0, "Edit", "text", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(IsWindow(hwnd));
    ASSERT_TRUE(DestroyWindow(hwnd));
    // Created right after the destruction, when a recycled handle value would be most likely to
    // show up.
    HWND hNew = CreateWindowExA(0, "Edit", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    EXPECT_NE(hwnd, hNew);  // handles are not reused

    char sz[8] = "x";
    RECT rc;
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    EXPECT_EQ(0, GetWindowLongA(hwnd, GWL_STYLE));
    EXPECT_EQ((DWORD)ERROR_INVALID_WINDOW_HANDLE, GetLastError());
    EXPECT_EQ(0, SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
    EXPECT_FALSE(SetWindowTextA(hwnd, "y"));
    EXPECT_EQ(0, GetWindowTextA(hwnd, sz, sizeof(sz)));
    EXPECT_FALSE(GetClientRect(hwnd, &rc));
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
    EXPECT_FALSE(InvalidateRect(hwnd, NULL, TRUE));
    EXPECT_EQ((HDC)NULL, GetDC(hwnd));
    EXPECT_EQ((HWND)NULL, SetFocus(hwnd));
    EXPECT_EQ((HWND)NULL, GetDlgItem(hwnd, 1));
    EXPECT_FALSE(IsWindow((HWND)NULL));
    EXPECT_FALSE(IsWindow((HWND)(ULONG_PTR)0x12345678));
    DestroyWindow(hNew);
}

TEST(Window, LongsTextAndTree)
{
    const char* pszClass = RegisterLoggingClass();
    // A popup without border or caption has its client origin at its window origin, here (10, 20).
    // The coordinates expected below build on that.
    HWND hParent = CreateWindowExA(0, pszClass, "p", WS_POPUP, 10, 20, 200, 100, NULL, NULL, NULL, NULL);
    HWND hA = CreateWindowExA(0, "Button", "a", WS_CHILD | WS_VISIBLE, 5, 6, 50, 20, hParent, (HMENU)11, NULL, NULL);
    HWND hB = CreateWindowExA(0, "Edit", "b", WS_CHILD, 5, 30, 50, 20, hParent, (HMENU)12, NULL, NULL);

    EXPECT_EQ(hA, GetWindow(hParent, GW_CHILD));
    // Siblings are linked in creation order here, a before b, and b ends the chain.
    EXPECT_EQ(hB, GetWindow(hA, GW_HWNDNEXT));
    EXPECT_EQ(hA, GetWindow(hB, GW_HWNDPREV));
    EXPECT_EQ((HWND)NULL, GetWindow(hB, GW_HWNDNEXT));
    EXPECT_EQ(hParent, GetParent(hB));
    EXPECT_TRUE(IsChild(hParent, hB));
    EXPECT_FALSE(IsChild(hB, hParent));
    EXPECT_EQ(12, GetDlgCtrlID(hB));

    // The call returns the previous value, which is 0 for a new window, so 0 is no sign of failure
    // here.
    EXPECT_EQ(0, SetWindowLongPtrA(hB, GWLP_USERDATA, 77));
    EXPECT_EQ(77, GetWindowLongPtrA(hB, GWLP_USERDATA));
    EXPECT_EQ(0, SetWindowLongPtrA(hParent, 8, 0x55));
    EXPECT_EQ(0x55, GetWindowLongPtrA(hParent, 8));
    // A result of 0 could also be a stored value. Clearing the error first makes the check below
    // prove that this call set it.
    SetLastError(0);
    EXPECT_EQ(0, GetWindowLongPtrA(hParent, 12));  // past the 16 extra bytes
    EXPECT_EQ((DWORD)ERROR_INVALID_INDEX, GetLastError());

    // Changes the identifier that GetDlgItem searches for, from 12 to 99.
    SetWindowLongA(hB, GWL_ID, 99);
    EXPECT_EQ(hB, GetDlgItem(hParent, 99));

    // Room for three characters and the terminator. The returned count leaves out the terminator,
    // and the stored text keeps its full length of 6.
    char sz[4];
    SetWindowTextA(hA, "longer");
    EXPECT_EQ(3, GetWindowTextA(hA, sz, sizeof(sz)));  // truncated to the buffer
    EXPECT_STREQ("lon", sz);
    EXPECT_EQ(6, GetWindowTextLengthA(hA));

    RECT rc;
    // Window rectangles are in screen coordinates: 10 + 5 = 15 and 20 + 30 = 50.
    GetWindowRect(hB, &rc);
    EXPECT_EQ(15, rc.left);
    EXPECT_EQ(50, rc.top);
    MoveWindow(hB, 1, 2, 30, 40, TRUE);
    GetClientRect(hB, &rc);
    EXPECT_EQ(30, rc.right);
    EXPECT_EQ(40, rc.bottom);
    // The child's client origin after the move is 10 + 1 = 11 and 20 + 2 = 22 on the screen.
    POINT pt = {0, 0};
    ClientToScreen(hB, &pt);
    EXPECT_EQ(11, pt.x);
    EXPECT_EQ(22, pt.y);

    EXPECT_TRUE(IsWindowVisible(hA) == FALSE);  // its parent is hidden
    ShowWindow(hParent, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(hA));
    // ShowWindow reports whether the window was visible before, not whether it succeeded. The edit
    // was created without WS_VISIBLE, so the first call gives FALSE and the second TRUE.
    EXPECT_FALSE(ShowWindow(hB, SW_SHOW));
    EXPECT_TRUE(ShowWindow(hB, SW_HIDE));
    DestroyWindow(hParent);
}

TEST(Window, BorderedChildHasASmallerClientArea)
{
    HWND hParent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, NULL, NULL, NULL, NULL);
    // The border takes one pixel on each side: 49 - 2 = 47 and 24 - 2 = 22.
    HWND hEdit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_BORDER, 0, 0, 49, 24, hParent, NULL, NULL, NULL);
    RECT rc;
    GetClientRect(hEdit, &rc);
    EXPECT_EQ(47, rc.right);
    EXPECT_EQ(22, rc.bottom);
    DestroyWindow(hParent);
}

struct SysColorCase {
    int nIndex;
    COLORREF cr;
};

TEST(SysColors, CurrentWindowsDefaults)
{
    const SysColorCase cases[] = {
        {COLOR_3DFACE, RGB(240, 240, 240)},
        {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(0, 120, 215)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_GRAYTEXT, RGB(109, 109, 109)},
        {COLOR_3DSHADOW, RGB(160, 160, 160)},
        {COLOR_3DHIGHLIGHT, RGB(255, 255, 255)},
        {COLOR_3DDKSHADOW, RGB(105, 105, 105)},
        {COLOR_3DLIGHT, RGB(227, 227, 227)},
        {COLOR_BTNTEXT, RGB(0, 0, 0)},
    };
    for (const SysColorCase& c : cases) {
        EXPECT_EQ(c.cr, GetSysColor(c.nIndex)) << c.nIndex;
        // System colour brushes belong to the system, so the test does not delete them.
        HBRUSH hbr = GetSysColorBrush(c.nIndex);
        ASSERT_NE((HBRUSH)NULL, hbr);
        EXPECT_EQ(hbr, GetSysColorBrush(c.nIndex));  // one brush per colour
        LOGBRUSH lb;
        ASSERT_EQ((int)sizeof(lb), GetObjectA(hbr, sizeof(lb), &lb));
        EXPECT_EQ(c.cr, lb.lbColor) << c.nIndex;
    }
    EXPECT_EQ((HBRUSH)NULL, GetSysColorBrush(-1));
    EXPECT_EQ((HBRUSH)NULL, GetSysColorBrush(1000));
}

TEST(Rects, HelpersTreatRightAndBottomAsOutside)
{
    RECT a, b, r;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 20, 20);
    // The overlap runs from the larger left, 5, to the smaller right, 10.
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_EQ(5, r.left);
    EXPECT_EQ(10, r.right);
    SetRect(&b, 10, 0, 20, 10);  // touching only
    EXPECT_FALSE(IntersectRect(&r, &a, &b));
    // A failed intersection also sets the output to an empty rectangle.
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(UnionRect(&r, &a, &b));
    EXPECT_EQ(20, r.right);
    SetRectEmpty(&b);
    EXPECT_TRUE(UnionRect(&r, &a, &b));  // an empty rectangle adds nothing
    EXPECT_EQ(10, r.right);
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    // Moving gives (3, 4, 13, 14). Inflating by 1 and 2 then pushes each side outwards, giving (2,
    // 2, 14, 16).
    OffsetRect(&a, 3, 4);
    InflateRect(&a, 1, 2);
    EXPECT_EQ(2, a.left);
    EXPECT_EQ(2, a.top);
    EXPECT_EQ(14, a.right);
    EXPECT_EQ(16, a.bottom);
}

// What USER keeps of a window goes with it: its caret, its timers, the
// capture it held.
TEST(Window, DestroyingAWindowTakesItsCaretTimersAndCapture)
{
    HWND hwnd = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(CreateCaret(hwnd, NULL, 1, 10));
    ASSERT_TRUE(SetCaretPos(3, 4));
    ASSERT_NE(0u, SetTimer(hwnd, 7, 10, NULL));
    SetCapture(hwnd);
    // Kept in a variable because ASSERT_TRUE leaves the test at once, and the timer must be
    // stopped before that if the window survived.
    BOOL fDestroyed = DestroyWindow(hwnd);
    if (!fDestroyed)
        KillTimer(hwnd, 7);  // so that no later test gets its WM_TIMER
    ASSERT_TRUE(fDestroyed);
    POINT pt;
    EXPECT_FALSE(GetCaretPos(&pt));
    EXPECT_FALSE(ShowCaret(NULL));
    EXPECT_FALSE(KillTimer(hwnd, 7));
    EXPECT_EQ((HWND)NULL, GetCapture());
}
