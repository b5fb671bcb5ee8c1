// The window object and the helpers USER's files share; not part of the
// Win32 surface.
#ifndef QV_USER32_INTERNAL_H
#define QV_USER32_INTERNAL_H

#include <windows.h>

#include <string>
#include <vector>

struct WndClass {
    std::string strName;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HBRUSH hbrBackground;
    HCURSOR hCursor;
    bool fSystem;
};

// A top-level window's pixels: a 32-bit DIB section the size of its client
// area, which every DC of the window and its children draws into.
struct Surface {
    HBITMAP hbm = NULL;
    void* pvBits = nullptr;  // top-down rows of cx * 4 bytes
    int cx = 0;
    int cy = 0;
    RECT rcDirty = {0, 0, 0, 0};  // drawn since last shown, for a display to present
};

struct DialogInfo;
struct LayerDisplayWindow;

struct Wnd {
    HWND hwnd = NULL;
    const WndClass* pClass = nullptr;
    WNDPROC lpfnWndProc = nullptr;
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    UINT_PTR id = 0;
    HINSTANCE hInstance = NULL;
    Wnd* pParent = nullptr;  // NULL for top-level windows
    Wnd* pOwner = nullptr;
    std::vector<Wnd*> children;  // z-order: creation order, first on top
    std::string strText;
    RECT rcWindow = {0, 0, 0, 0};  // parent's client coordinates (screen for top level)
    RECT rcClient = {0, 0, 0, 0};  // the same coordinates; WM_NCCALCSIZE sets it
    LONG_PTR lUserData = 0;
    std::vector<BYTE> extra;

    // Update region, as its bounding rectangle in client coordinates.
    bool fUpdate = false;
    bool fErase = false;
    RECT rcUpdate = {0, 0, 0, 0};
    bool fNcUpdate = false;  // the frame awaits WM_NCPAINT

    Surface surface;                         // top-level windows only
    LayerDisplayWindow* pDisplay = nullptr;  // its window on the display, once shown there
    SIZE sizeDisplay = {0, 0};               // that window's client size
    DialogInfo* pDialog = nullptr;
    // A control's state, freed with the window object itself: a handler
    // may destroy the control while the control's code is still running.
    void* pControl = nullptr;
    void (*pfnFreeControl)(void*) = nullptr;

    bool fDestroying = false;
    bool fDead = false;

    Wnd() = default;
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;
    ~Wnd()
    {
        if (pfnFreeControl)
            pfnFreeControl(pControl);
    }
};

// Windows and handles
Wnd* WndFromHandle(HWND hwnd);       // live windows only; sets the error otherwise
Wnd* WndFromHandleQuiet(HWND hwnd);  // live windows only, no error
Wnd* TopLevelOf(Wnd* pWnd);
bool IsDescendant(Wnd* pAncestor, Wnd* pWnd);  // pWnd is pAncestor or below it
RECT ClientRectOf(const Wnd* pWnd);            // (0,0)-based
// The client area inside the frame a window's styles ask for, in the
// coordinates of rcWindow: DefWindowProc's answer to WM_NCCALCSIZE.
RECT FrameInterior(const Wnd* pWnd, const RECT& rcWindow);
POINT ClientOriginInParent(const Wnd* pWnd);   // client origin in the parent's client coordinates
POINT ClientOriginInSurface(const Wnd* pWnd);  // client origin on the top-level surface
std::vector<Wnd*> TopLevelWindows();
void CloseDropListsOf(Wnd* pTop);  // it moved: the combo lists it owns close (droplist.cpp)
void CollectGarbage();

// Destroyed windows may still be on the stack of a message in progress; their
// objects are freed once no scope is open.
struct BusyScope {
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Classes
const WndClass* FindClass(LPCSTR pszName);
void RegisterSystemClasses();

// Messages
LRESULT SendTo(Wnd* pWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void NotifyParent(HWND hwnd, UINT code);  // WM_COMMAND(id, code, hwnd) to the parent

// Painting
void InvalidateWindow(Wnd* pWnd, const RECT* prc, bool fErase, bool fChildren);
void InvalidateFrame(Wnd* pWnd);  // its frame, if it has one, awaits WM_NCPAINT
void FreeSurface(Wnd* pWnd);
void ResizeSurface(Wnd* pWnd);
bool HasVisibleUpdate(Wnd* pWnd);
Wnd* FindWindowToPaint(Wnd* pRoot);
void PaintTree(Wnd* pWnd);

// The display: a visible top-level window shows its surface there.
void SyncDisplayWindow(Wnd* pTop);    // after showing, hiding, moving or renaming it
void ForgetDisplayWindow(Wnd* pTop);  // it is being destroyed
void PresentSurfaces();               // shows what was drawn since the last present
bool HaveDisplay();                   // a driver is open or can be opened
bool CanHaveTopLevelWindow();         // false when the process's display cannot be opened
// Turns one event of the display into the messages Windows would post.
struct LayerDisplayEvent;
void PostDisplayEvent(const LayerDisplayEvent& ev);
// Posts an input message; its key state (MK_ flags and the Alt key) becomes
// what GetKeyState reports once the message is taken.
void PostInputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT mkState, bool fAlt, POINT ptScreen);

// Waiting for messages. The result says whether a message came, WM_QUIT was
// taken, or no input can ever come (no display, or one with nothing left).
enum class WaitResult { Message, Quit, Exhausted };
WaitResult WaitForMessage(LPMSG lpMsg, HWND hWnd, UINT wMin, UINT wMax);

// Timers
bool TakeDueTimer(LPMSG lpMsg, HWND hWnd);
int MillisecondsToNextTimer();  // -1 when no timer runs

// Focus and capture
void ForgetFocusAndCapture(Wnd* pWnd);  // pWnd is being destroyed or disabled
HWND FocusHandle();

// Dialogs
bool IsDialogWindow(Wnd* pWnd);

// What each module keeps of a window, let go of by the module itself when
// the window is destroyed. The focus and the capture go while the window
// still lives, since they send it messages (ForgetFocusAndCapture); the
// rest once it is gone, each called from ForgetDestroyedWindow.
void KillTimersOf(HWND hwnd);              // timer.cpp
void CaretWindowDestroyed(HWND hwnd);      // caret.cpp
void ClipboardWindowDestroyed(HWND hwnd);  // clipboard.cpp
void FreeSurface(Wnd* pWnd);               // paint.cpp
void FreeDialogInfo(Wnd* pWnd);            // dialog.cpp
// (and ForgetDisplayWindow, above)

// Control classes, one file each
LRESULT CALLBACK ButtonWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticWndProc(HWND, UINT, WPARAM, LPARAM);

// Text of a control, in the WM_GETTEXT protocol.
LRESULT CopyTextOut(const std::string& str, WPARAM cchMax, LPARAM lParam);

// GDI objects USER makes for itself (surfaces, system brushes), which do not
// count as the process's own.
void CountOwnGdiObject(int nDelta);

#endif
