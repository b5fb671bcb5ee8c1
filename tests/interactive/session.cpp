/*
 * Runs the program's dialog modally on the null display and plays a scripted session against it.
 * Queued steps are run from the idle callback, one per call; they inject display events, which the
 * dialog's own message loop then turns into messages. A procedure placed in front of the real one
 * notes the dialog's handle, its commands and its paints before passing each message on. Steps are
 * queued before the run, which does not return until the dialog has ended.
 */
#include "session.h"

#include <layer/user_display.h>
#include <null_display.h>
#include <shell/Quorvina5.h>

#include <gtest/gtest.h>

namespace {

// Gives the static dialog procedure its session, as the dialog is created without a parameter.
// Only one session can run at a time.
DialogSession* s_pCurrent = nullptr;

// Key codes of letters are those of the capitals, so 'a' and 'A' both give 0x41. A character not
// listed gives 0, and Type then still sends its text.
UINT VkOfChar(char ch)
{
    if (ch >= 'a' && ch <= 'z')
        return (UINT)(ch - 'a' + 'A');
    if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ')
        return (UINT)ch;
    switch (ch) {
    case '.':
        return 0xBE;
    case '-':
        return 0xBD;
    case ',':
        return 0xBC;
    }
    return 0;
}

}  // namespace

RECT ItemRect(HWND hDlg, int id)
{
    RECT rc = {0, 0, 0, 0};
    HWND hCtl = GetDlgItem(hDlg, id);
    GetWindowRect(hCtl, &rc);
    // Passing 2 points converts both corners of the rectangle from screen to dialog client
    // coordinates, the ones Click takes.
    MapWindowPoints(NULL, hDlg, (LPPOINT)&rc, 2);
    return rc;
}

DialogSession::DialogSession()
{
    LayerUseDisplay("null");
}

DialogSession::~DialogSession()
{
    LayerSetIdleProc(nullptr, nullptr);
    LayerDisplayClose();
    LayerUseDisplay(nullptr);
}

DialogSession& DialogSession::Then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

INT_PTR DialogSession::Run()
{
    // Has to be set before the dialog is created, because WM_INITDIALOG arrives inside
    // DialogBoxParamA and is where the handle is learned.
    s_pCurrent = this;
    LayerSetIdleProc(OnIdle, this);
    INT_PTR n = DialogBoxParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDD_QUORVINA5), NULL, Proc, 0);
    LayerSetIdleProc(nullptr, nullptr);
    s_pCurrent = nullptr;
    return n;
}

// Does nothing until the dialog has its handle or once the steps are used up. The index moves on
// before the step runs, so a step that lets the loop go idle again is not entered twice.
void DialogSession::OnIdle(void* pv)
{
    DialogSession* p = (DialogSession*)pv;
    if (!p->m_hDlg || p->m_iNext >= p->m_steps.size())
        return;
    // A step that fails an assertion still lets the following steps run: the
    // dialog must end all the same.
    Step& step = p->m_steps[p->m_iNext++];
    step(*p);
}

INT_PTR CALLBACK DialogSession::Proc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DialogSession* p = s_pCurrent;
    if (uMsg == WM_INITDIALOG && p)
        p->m_hDlg = hwnd;
    if (uMsg == WM_COMMAND && p)
        p->m_commands.push_back({wParam, lParam});
    if (uMsg == WM_PAINT && p) {
        RECT rcUpdate, rcClient;
        // The update region must be read before DialogProc runs, since painting validates it and
        // leaves nothing to measure.
        GetUpdateRect(hwnd, &rcUpdate, FALSE);
        GetClientRect(hwnd, &rcClient);
        p->m_cPaints++;
        if (rcUpdate.left == rcClient.left && rcUpdate.top == rcClient.top && rcUpdate.right == rcClient.right &&
            rcUpdate.bottom == rcClient.bottom)
            p->m_cFullRedraws++;
    }
    return DialogProc(hwnd, uMsg, wParam, lParam);
}

// The focus may lie deeper than the control, as in the edit field of a combo box, so this climbs
// to the dialog's direct child. It gives 0 when the focus is nowhere, on the dialog itself or in
// another window.
int DialogSession::FocusId() const
{
    HWND hwnd = GetFocus();
    while (hwnd && GetParent(hwnd) && GetParent(hwnd) != m_hDlg)
        hwnd = GetParent(hwnd);
    return hwnd && GetParent(hwnd) == m_hDlg ? GetDlgCtrlID(hwnd) : 0;
}

std::string DialogSession::Text(int id) const
{
    char sz[256];
    GetDlgItemTextA(m_hDlg, id, sz, sizeof(sz));
    return sz;
}

LayerDisplayWindow* DialogSession::Window() const
{
    for (int i = 0; i < LayerNullWindowCount(); i++) {
        LayerNullWindowInfo info;
        // Matched by the dialog's handle rather than by position, so another display window is not
        // taken for the dialog's.
        if (LayerNullGetWindowInfo(LayerNullWindowAt(i), &info) && info.pvUser == m_hDlg)
            return LayerNullWindowAt(i);
    }
    return nullptr;
}

// A failed assertion returns from this function only; the calling step carries on.
void DialogSession::Inject(LayerDisplayEvent ev)
{
    ev.window = Window();
    ASSERT_NE(nullptr, ev.window);
    ASSERT_TRUE(LayerNullInjectEvent(&ev));
}

void DialogSession::KeyDown(UINT vk, UINT modifiers)
{
    LayerDisplayEvent ev = {};
    ev.type = LAYER_EVENT_KEYDOWN;
    ev.vk = vk;
    ev.modifiers = modifiers;
    Inject(ev);
}

void DialogSession::KeyUp(UINT vk, UINT modifiers)
{
    LayerDisplayEvent ev = {};
    ev.type = LAYER_EVENT_KEYUP;
    ev.vk = vk;
    ev.modifiers = modifiers;
    Inject(ev);
}

void DialogSession::Key(UINT vk, UINT modifiers)
{
    KeyDown(vk, modifiers);
    KeyUp(vk, modifiers);
}

// Each character is a key press, a text event and a release, as keys and text reach the layer
// separately. No Shift is sent: case lives in the text alone.
void DialogSession::Type(const char* psz)
{
    for (; *psz; psz++) {
        UINT vk = VkOfChar(*psz);
        KeyDown(vk);
        LayerDisplayEvent ev = {};
        ev.type = LAYER_EVENT_TEXT;
        ev.text[0] = *psz;
        ev.cchText = 1;
        Inject(ev);
        KeyUp(vk);
    }
}

void DialogSession::Click(int x, int y)
{
    LayerDisplayEvent ev = {};
    ev.x = x;
    ev.y = y;
    ev.type = LAYER_EVENT_MOUSEMOVE;
    Inject(ev);
    ev.type = LAYER_EVENT_BUTTONDOWN;
    ev.button = MK_LBUTTON;
    ev.keyState = MK_LBUTTON;
    ev.clicks = 1;
    Inject(ev);
    ev.type = LAYER_EVENT_BUTTONUP;
    ev.keyState = 0;
    Inject(ev);
}

void DialogSession::ClickItem(int id)
{
    RECT rc = ItemRect(m_hDlg, id);
    Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void DialogSession::Close()
{
    LayerDisplayEvent ev = {};
    ev.type = LAYER_EVENT_CLOSE;
    Inject(ev);
}

// Frame pixels hold red in bits 16 to 23 and blue in the lowest byte, the reverse of a COLORREF:
// 0xFFFF00 in the frame comes back as RGB(255, 255, 0), which is 0x00FFFF. Points outside the
// client area give CLR_INVALID.
DWORD DialogSession::FramePixel(int x, int y) const
{
    LayerNullWindowInfo info;
    if (!LayerNullGetWindowInfo(Window(), &info) || x < 0 || y < 0 || x >= info.cx || y >= info.cy)
        return CLR_INVALID;
    DWORD bgra = LayerNullFrame(Window())[(size_t)y * (size_t)info.cx + (size_t)x];
    return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

int DialogSession::Presents() const
{
    return LayerNullPresentCount(Window());
}

// Presents are numbered from 0, so the latest is Presents() - 1.
RECT DialogSession::PresentedRect(int i) const
{
    RECT rc = {0, 0, 0, 0};
    LayerNullPresentedRect(Window(), i, &rc);
    return rc;
}
