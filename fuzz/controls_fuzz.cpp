// The edit and combo box controls of the scene's dialog: template 1 with
// the program's own dialog procedure on the headless driver, and the bytes
// as a stream of keys, characters, mouse input and EM_ and CB_ messages to
// its controls, painted now and then as the message loop would.
#include <windows.h>
#include <dlgs.h>

#include <layer/user_display.h>

#include "fuzz_input.h"
#include "shell/Quorvina5.h"

#include <string>

namespace {

const int c_rgidControls[] = {edt1, edt2, edt3, edt4, edt5, edt6, cmb1, cmb2, cmb3, cmb4, chx1};
const int c_cControls = sizeof(c_rgidControls) / sizeof(c_rgidControls[0]);

const UINT c_rgvkKeys[] = {VK_LEFT, VK_RIGHT,  VK_UP,     VK_DOWN, VK_HOME,   VK_END,    VK_PRIOR,  VK_NEXT,
                           VK_BACK, VK_DELETE, VK_INSERT, VK_TAB,  VK_RETURN, VK_ESCAPE, VK_F4,     VK_SPACE,
                           'A',     'C',       'V',       'X',     'Z',       VK_SHIFT,  VK_CONTROL};

// The window a step goes to: a control, the drop-down box's field, the
// window holding the mouse capture (a dropped list), or the dialog.
HWND Target(HWND hDlg, FuzzedDataProvider& in)
{
    int i = in.ConsumeIntegralInRange(0, c_cControls + 2);
    if (i < c_cControls)
        return GetDlgItem(hDlg, c_rgidControls[i]);
    if (i == c_cControls)
        return GetWindow(GetDlgItem(hDlg, cmb1), GW_CHILD);
    if (i == c_cControls + 1 && GetCapture())
        return GetCapture();
    return hDlg;
}

// The queue's messages through the dialog manager, as the modal loop
// takes them; a bounded number, since a control may keep posting.
void Pump(HWND hDlg)
{
    MSG msg;
    for (int i = 0; i < 64 && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); i++) {
        if (IsWindow(hDlg) && IsDialogMessageA(hDlg, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

UINT PickKey(FuzzedDataProvider& in)
{
    if (in.ConsumeBool())
        return in.ConsumeIntegral<BYTE>();
    return c_rgvkKeys[in.ConsumeIntegralInRange<size_t>(0, sizeof(c_rgvkKeys) / sizeof(c_rgvkKeys[0]) - 1)];
}

void Step(HWND hDlg, FuzzedDataProvider& in)
{
    HWND hwnd = Target(hDlg, in);
    if (!hwnd)
        return;
    switch (in.ConsumeIntegralInRange(0, 15)) {
    case 0: {  // a key sent, down then up
        UINT vk = PickKey(in);
        bool fAlt = in.ConsumeIntegralInRange(0, 7) == 0;
        LPARAM lAlt = fAlt ? (1 << 29) : 0;
        SendMessageA(hwnd, fAlt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1 | lAlt);
        if (IsWindow(hwnd))
            SendMessageA(hwnd, fAlt ? WM_SYSKEYUP : WM_KEYUP, vk, (LPARAM)(0xC0000001 | lAlt));
        break;
    }
    case 1: {  // a key through the queue, translated into characters
        UINT vk = PickKey(in);
        PostMessageA(hwnd, WM_KEYDOWN, vk, 1);
        PostMessageA(hwnd, WM_KEYUP, vk, (LPARAM)0xC0000001);
        Pump(hDlg);
        break;
    }
    case 2:
        SendMessageA(hwnd, WM_CHAR, in.ConsumeIntegral<BYTE>(), 1);
        break;
    case 3: {  // Shift or Control held or let go, as GetKeyState sees it
        UINT vk = in.ConsumeBool() ? VK_SHIFT : VK_CONTROL;
        bool fDown = in.ConsumeBool();
        PostMessageA(NULL, fDown ? WM_KEYDOWN : WM_KEYUP, vk, fDown ? 1 : (LPARAM)0xC0000001);
        Pump(hDlg);
        break;
    }
    case 4: {  // the mouse, at a point of the target's client area
        static const UINT c_rgMsgs[] = {WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,
                                        WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MOUSEWHEEL};
        UINT msg = c_rgMsgs[in.ConsumeIntegralInRange(0, 5)];
        int x = PickNumber<short>(in, 120), y = PickNumber<short>(in, 40);
        WPARAM wParam = in.ConsumeIntegral<BYTE>() & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL);
        if (msg == WM_MOUSEWHEEL)
            wParam |= (WPARAM)(WORD)PickNumber<short>(in, 240) << 16;
        HWND hTarget = GetCapture() ? GetCapture() : hwnd;
        POINT pt = {x, y};
        MapWindowPoints(hwnd, hTarget, &pt, 1);
        SendMessageA(hTarget, msg, wParam, MAKELPARAM(pt.x, pt.y));
        break;
    }
    case 5:
        SendMessageA(hwnd, in.ConsumeBool() ? EM_SETSEL : CB_SETEDITSEL, PickNumber<int>(in, 40),
                     PickNumber<int>(in, 40));
        break;
    case 6: {
        std::string str = in.ConsumeRandomLengthString(48);
        SendMessageA(hwnd, EM_REPLACESEL, in.ConsumeBool(), (LPARAM)str.c_str());
        break;
    }
    case 7: {
        std::string str = in.ConsumeRandomLengthString(48);
        SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)str.c_str());
        break;
    }
    case 8: {  // what the control holds, into buffers of the sizes asked for
        char sz[64];
        SendMessageA(hwnd, WM_GETTEXT, in.ConsumeIntegralInRange<WPARAM>(0, sizeof(sz)), (LPARAM)sz);
        SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
        DWORD dwStart, dwEnd;
        SendMessageA(hwnd, in.ConsumeBool() ? EM_GETSEL : CB_GETEDITSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
        RECT rc;
        SendMessageA(hwnd, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&rc);
        break;
    }
    case 9: {
        static const UINT c_rgMsgs[] = {WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR};
        SendMessageA(hwnd, c_rgMsgs[in.ConsumeIntegralInRange(0, 3)], 0, 0);
        break;
    }
    case 10:
        SendMessageA(hwnd, in.ConsumeBool() ? EM_LIMITTEXT : CB_LIMITTEXT, PickNumber<int>(in, 40), 0);
        break;
    case 11: {  // the list: choose, drop, find, add, remove
        static const UINT c_rgMsgs[] = {CB_SETCURSEL,    CB_SHOWDROPDOWN,  CB_DELETESTRING,
                                        CB_GETCURSEL,    CB_GETCOUNT,      CB_GETDROPPEDSTATE,
                                        CB_RESETCONTENT, CB_SETITEMHEIGHT, CB_GETITEMHEIGHT};
        SendMessageA(hwnd, c_rgMsgs[in.ConsumeIntegralInRange<size_t>(0, 8)], PickNumber<int>(in, 8),
                     PickNumber<int>(in, 40));
        break;
    }
    case 12: {
        static const UINT c_rgMsgs[] = {CB_ADDSTRING, CB_INSERTSTRING, CB_FINDSTRING, CB_FINDSTRINGEXACT,
                                        CB_SELECTSTRING};
        UINT msg = c_rgMsgs[in.ConsumeIntegralInRange(0, 4)];
        WPARAM wParam = PickNumber<int>(in, 8);
        std::string str = in.ConsumeRandomLengthString(32);
        SendMessageA(hwnd, msg, wParam, (LPARAM)str.c_str());
        break;
    }
    case 13: {  // an item's text, into a buffer its length says is large enough
        char sz[256];
        WPARAM i = PickNumber<int>(in, 8);
        LRESULT cch = SendMessageA(hwnd, CB_GETLBTEXTLEN, i, 0);
        if (cch >= 0 && cch < (LRESULT)sizeof(sz))
            SendMessageA(hwnd, CB_GETLBTEXT, i, (LPARAM)sz);
        break;
    }
    case 14:
        SetFocus(hwnd);
        break;
    default:
        Pump(hDlg);
        RedrawWindow(hDlg, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pargc, char*** pargv)
{
    (void)pargc;
    (void)pargv;
    LayerUseDisplay("null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pb, size_t cb)
{
    FuzzedDataProvider in(pb, cb);
    HWND hDlg = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(1), NULL, DialogProc, 0);
    if (!hDlg)
        return 0;
    ShowWindow(hDlg, SW_SHOW);
    for (int iStep = 0; iStep < 128 && in.remaining_bytes() > 0 && IsWindow(hDlg); iStep++)
        Step(hDlg, in);
    // Nothing carries over to the next input: no key held, no capture, an
    // empty queue.
    for (UINT vk : {VK_SHIFT, VK_CONTROL})
        PostMessageA(NULL, WM_KEYUP, vk, (LPARAM)0xC0000001);
    ReleaseCapture();
    Pump(hDlg);
    if (IsWindow(hDlg))
        DestroyWindow(hDlg);
    Pump(NULL);
    return 0;
}
