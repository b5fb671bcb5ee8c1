// The desktop display driver over SDL2: one SDL window per top-level window,
// the surface copied into SDL's window surface (on X11 a shared-memory image:
// no GPU needed, the cheapest path there and under Xvfb), and SDL's events
// turned into Win32 terms. The only code in the project that includes SDL.
#include "../drivers.h"
#include "cp1252.h"
#include "keymap.h"
#include "wayland.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// This driver's window record behind the opaque handle type.
struct SdlWindow {
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    void* pvUser = nullptr;
    int cx = 0, cy = 0;
    bool popup = false;
    LayerDisplayWindow* owner = nullptr;  // a popup's, placed relative to it
    int xOwner = 0, yOwner = 0;           // a popup's place in its owner's client area
};

std::vector<std::unique_ptr<SdlWindow>> s_windows;
std::atomic<Uint32> s_wakeType{0};  // 0 while closed
UINT s_buttons = 0;                 // MK_ buttons held, as the events told them
Uint16 s_mod = 0;                   // modifiers as of the last key event
SdlWindow* s_focus = nullptr;
SDL_Cursor* s_cursors[2] = {nullptr, nullptr};  // by LayerDisplayCursor, made when first used
bool s_wayland = false;                         // SDL runs on a Wayland compositor
std::string s_displayName;                      // the display as the environment names it

LayerDisplayWindow* HandleOf(SdlWindow* w)
{
    return reinterpret_cast<LayerDisplayWindow*>(w);
}

// The live window behind a handle, or nullptr.
SdlWindow* Find(const LayerDisplayWindow* h)
{
    for (auto& p : s_windows)
        if (h && HandleOf(p.get()) == h)
            return p.get();
    return nullptr;
}

SdlWindow* FindWindow(Uint32 id)
{
    for (auto& w : s_windows)
        if (w->id == id)
            return w.get();
    return nullptr;
}

const char* EnvValue(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// A popup's point (x, y) from its owner's client origin, on the screen.
void PlaceByOwner(const SdlWindow* w, int* px, int* py)
{
    SdlWindow* owner = w->popup ? Find(w->owner) : nullptr;
    if (!owner)
        return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(owner->sdl, &x, &y);
    *px += x;
    *py += y;
}

LayerDisplayWindow* SdlCreate(const LayerDisplayWindowDesc* d)
{
    if (!s_wakeType || !d || d->cx < 0 || d->cy < 0)
        return nullptr;
    auto w = std::make_unique<SdlWindow>();
    w->popup = (d->flags & LAYER_WINDOW_POPUP) != 0;
    w->owner = Find(d->owner) ? d->owner : nullptr;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    // On Wayland a popup is shown by wayland.cpp, never by SDL's own popups.
    if (w->popup)
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | (s_wayland ? 0 : SDL_WINDOW_POPUP_MENU);
    int x = d->x, y = d->y;
    w->xOwner = x;
    w->yOwner = y;
    if (x == LAYER_WINDOW_DEFAULT_POS || y == LAYER_WINDOW_DEFAULT_POS)
        x = y = int(SDL_WINDOWPOS_CENTERED);
    else
        PlaceByOwner(w.get(), &x, &y);
    std::string title = LayerCp1252ToUtf8(d->pszCaption ? d->pszCaption : "");
    // A window of no size still exists on Windows; the desktop needs a pixel.
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), x, y, std::max(d->cx, 1), std::max(d->cy, 1), flags);
    if (!sdl)
        return nullptr;
    w->sdl = sdl;
    w->id = SDL_GetWindowID(sdl);
    w->pvUser = d->pvUser;
    w->cx = d->cx;
    w->cy = d->cy;
    s_windows.push_back(std::move(w));
    return HandleOf(s_windows.back().get());
}

void SdlDestroy(LayerDisplayWindow* h)
{
    SdlWindow* w = Find(h);
    if (!w)
        return;
    if (s_focus == w)
        s_focus = nullptr;
    for (auto& other : s_windows)
        if (other->owner == h) {
            LayerWaylandUnmapPopup(other->sdl);
            other->owner = nullptr;
        }
    LayerWaylandUnmapPopup(w->sdl);
    SDL_DestroyWindow(w->sdl);
    s_windows.erase(std::find_if(s_windows.begin(), s_windows.end(),
                                 [w](const std::unique_ptr<SdlWindow>& p) { return p.get() == w; }));
}

// Without a window manager SDL gives every window it shows the keyboard
// focus, which a popup must not take from its owner: X maps it directly
// (SDL learns of it from the map notification).
bool MapPopup(SdlWindow* w, bool fShow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w->popup || !SDL_GetWindowWMInfo(w->sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    if (fShow)
        XMapRaised(info.info.x11.display, info.info.x11.window);
    else
        XUnmapWindow(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
    return true;
}

// A Wayland popup is a part of its owner's surface, shown and hidden there.
bool MapWaylandPopup(SdlWindow* w, bool fShow)
{
    SdlWindow* owner = w->popup && s_wayland ? Find(w->owner) : nullptr;
    if (!owner)
        return false;
    if (!fShow)
        LayerWaylandUnmapPopup(w->sdl);
    else if (!LayerWaylandMapPopup(w->sdl, owner->sdl, w->xOwner, w->yOwner))
        return false;
    return true;
}

void SdlShow(LayerDisplayWindow* h, BOOL fShow)
{
    SdlWindow* w = Find(h);
    if (!w || MapPopup(w, fShow != FALSE) || MapWaylandPopup(w, fShow != FALSE))
        return;
    if (fShow)
        SDL_ShowWindow(w->sdl);
    else
        SDL_HideWindow(w->sdl);
}

void SdlSetCaption(LayerDisplayWindow* h, const char* psz)
{
    SdlWindow* w = Find(h);
    if (w)
        SDL_SetWindowTitle(w->sdl, LayerCp1252ToUtf8(psz ? psz : "").c_str());
}

void SdlSetPosition(LayerDisplayWindow* h, int x, int y)
{
    SdlWindow* w = Find(h);
    if (!w)
        return;
    w->xOwner = x;
    w->yOwner = y;
    if (w->popup && s_wayland) {
        LayerWaylandMovePopup(w->sdl, x, y);
        return;
    }
    PlaceByOwner(w, &x, &y);
    // USER answers a move the desktop made with the point it already has;
    // asking for it again would fight a drag in progress.
    int xNow = 0, yNow = 0;
    SDL_GetWindowPosition(w->sdl, &xNow, &yNow);
    if (x != xNow || y != yNow)
        SDL_SetWindowPosition(w->sdl, x, y);
}

BOOL SdlGetPosition(LayerDisplayWindow* h, POINT* ppt)
{
    SdlWindow* w = Find(h);
    if (!w || !ppt)
        return FALSE;
    int x = 0, y = 0;
    SDL_GetWindowPosition(w->sdl, &x, &y);
    *ppt = POINT{x, y};
    return TRUE;
}

BOOL SdlPresent(LayerDisplayWindow* h, const void* pvBits, int cbStride, int cx, int cy, const RECT* prc)
{
    SdlWindow* w = Find(h);
    if (!w || !pvBits || cx < 0 || cy < 0 || cbStride < cx * 4)
        return FALSE;
    if (w->popup && s_wayland && LayerWaylandPresentPopup(w->sdl, pvBits, cbStride, cx, cy))
        return TRUE;
    SDL_Surface* s = SDL_GetWindowSurface(w->sdl);
    if (!s)
        return FALSE;
    RECT r = prc ? *prc : RECT{0, 0, cx, cy};
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, std::min(cx, s->w));
    r.bottom = std::min<LONG>(r.bottom, std::min(cy, s->h));
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)
        return FALSE;
    const BYTE* src = static_cast<const BYTE*>(pvBits) + size_t(r.top) * size_t(cbStride) + size_t(r.left) * 4;
    BYTE* dst = static_cast<BYTE*>(s->pixels) + size_t(r.top) * size_t(s->pitch) + size_t(r.left) * 4;
    int width = int(r.right - r.left), height = int(r.bottom - r.top);
    bool ok = true;
    Uint32 fmt = s->format->format;
    if (fmt == SDL_PIXELFORMAT_RGB888 || fmt == SDL_PIXELFORMAT_ARGB8888) {
        // B, G, R, X in memory: the DIB's own layout, so rows copy as they are.
        for (int y = 0; y < height; ++y)
            std::memcpy(dst + size_t(y) * size_t(s->pitch), src + size_t(y) * size_t(cbStride), size_t(width) * 4);
    } else {
        ok = SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, src, cbStride, fmt,
                               static_cast<BYTE*>(s->pixels) + size_t(r.top) * size_t(s->pitch) +
                                   size_t(r.left) * s->format->BytesPerPixel,
                               s->pitch) == 0;
    }
    if (SDL_MUSTLOCK(s))
        SDL_UnlockSurface(s);
    SDL_Rect rect = {int(r.left), int(r.top), width, height};
    return ok && SDL_UpdateWindowSurfaceRects(w->sdl, &rect, 1) == 0;
}

UINT MouseKeyState()
{
    UINT state = s_buttons;
    if (s_mod & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (s_mod & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

UINT ButtonOf(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

UINT ModifiersOf(Uint16 mod)
{
    UINT m = 0;
    if (mod & KMOD_SHIFT)
        m |= LAYER_MOD_SHIFT;
    if (mod & KMOD_CTRL)
        m |= LAYER_MOD_CONTROL;
    if (mod & KMOD_ALT)
        m |= LAYER_MOD_ALT;
    return m;
}

// Each TranslateX fills *pev from one kind of SDL event and returns the
// window it belongs to; nullptr for events that mean nothing here.

SdlWindow* TranslateMotion(const SDL_MouseMotionEvent& e, LayerDisplayEvent* pev)
{
    SdlWindow* w = FindWindow(e.windowID);
    if (!w)
        return nullptr;
    pev->type = LAYER_EVENT_MOUSEMOVE;
    pev->x = e.x;
    pev->y = e.y;
    pev->keyState = MouseKeyState();
    return w;
}

SdlWindow* TranslateButton(const SDL_MouseButtonEvent& e, LayerDisplayEvent* pev)
{
    SdlWindow* w = FindWindow(e.windowID);
    UINT button = ButtonOf(e.button);
    if (!w || !button)
        return nullptr;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    s_buttons = down ? (s_buttons | button) : (s_buttons & ~button);
    pev->type = down ? LAYER_EVENT_BUTTONDOWN : LAYER_EVENT_BUTTONUP;
    pev->x = e.x;
    pev->y = e.y;
    pev->button = button;
    pev->clicks = e.clicks;
    pev->keyState = MouseKeyState();
    return w;
}

SdlWindow* TranslateWheel(const SDL_MouseWheelEvent& e, LayerDisplayEvent* pev)
{
    SdlWindow* w = FindWindow(e.windowID);
    if (!w || e.y == 0)
        return nullptr;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    int delta = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
    pev->type = LAYER_EVENT_WHEEL;
    pev->x = x;
    pev->y = y;
    pev->wheelDelta = delta * WHEEL_DELTA;
    pev->keyState = MouseKeyState();
    return w;
}

SdlWindow* TranslateKey(const SDL_KeyboardEvent& e, LayerDisplayEvent* pev)
{
    SdlWindow* w = FindWindow(e.windowID);
    s_mod = e.keysym.mod;
    LayerWinKey key;
    if (!w || !LayerMapSdlKey(e.keysym.scancode, e.keysym.sym, (s_mod & KMOD_NUM) != 0, &key))
        return nullptr;
    pev->type = e.type == SDL_KEYDOWN ? LAYER_EVENT_KEYDOWN : LAYER_EVENT_KEYUP;
    pev->vk = key.vk;
    pev->scanCode = key.scanCode;
    pev->extended = key.extended;
    pev->repeat = e.repeat != 0;
    pev->modifiers = ModifiersOf(s_mod);
    return w;
}

SdlWindow* TranslateText(const SDL_TextInputEvent& e, LayerDisplayEvent* pev)
{
    SdlWindow* w = FindWindow(e.windowID);
    if (!w)
        return nullptr;
    // Ctrl+key and Alt+key make no text on Windows (TranslateMessage gives
    // control characters and WM_SYSCHAR); Ctrl+Alt is AltGr and does.
    bool ctrl = (s_mod & KMOD_CTRL) != 0, alt = (s_mod & KMOD_ALT) != 0;
    if ((ctrl != alt) && !(s_mod & KMOD_MODE))
        return nullptr;
    std::string text = LayerUtf8ToCp1252(e.text, 0);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7F; }),
               text.end());
    if (text.empty())
        return nullptr;
    text.resize(std::min(text.size(), sizeof pev->text - 1));
    pev->type = LAYER_EVENT_TEXT;
    std::memcpy(pev->text, text.data(), text.size());
    pev->cchText = int(text.size());
    return w;
}

// A compositor may give the keyboard to the part of a window a click lands
// in, a list dropped from it included; to USER the focus stays where it was.
bool IsPopupOf(const SdlWindow* pPopup, const SdlWindow* w)
{
    return pPopup && pPopup->popup && pPopup->owner == HandleOf(const_cast<SdlWindow*>(w));
}

SdlWindow* TranslateWindowEvent(const SDL_WindowEvent& e, LayerDisplayEvent* pev)
{
    SdlWindow* w = FindWindow(e.windowID);
    if (!w)
        return nullptr;
    bool focus = e.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.event == SDL_WINDOWEVENT_FOCUS_LOST;
    if (focus && w->popup)
        return nullptr;  // should the desktop give it the focus, it is still its owner's
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        pev->type = LAYER_EVENT_EXPOSE;
        return w;
    case SDL_WINDOWEVENT_CLOSE:
        pev->type = LAYER_EVENT_CLOSE;
        return w;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (s_focus == w)
            return nullptr;  // back from its popup, which it never lost it to
        s_focus = w;
        s_mod = Uint16(SDL_GetModState());
        pev->type = LAYER_EVENT_FOCUSIN;
        return w;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (IsPopupOf(FindWindow(SDL_GetWindowID(SDL_GetKeyboardFocus())), w))
            return nullptr;
        if (s_focus == w)
            s_focus = nullptr;
        pev->type = LAYER_EVENT_FOCUSOUT;
        return w;
    case SDL_WINDOWEVENT_MOVED:
        if (w->popup)
            return nullptr;  // only the program places a popup
        pev->type = LAYER_EVENT_MOVE;
        pev->x = e.data1;
        pev->y = e.data2;
        return w;
    default:
        return nullptr;
    }
}

// The session asks the program to quit: close what the user works in.
SdlWindow* TranslateQuit(LayerDisplayEvent* pev)
{
    SdlWindow* w = s_focus ? s_focus : (s_windows.empty() ? nullptr : s_windows.front().get());
    if (w)
        pev->type = LAYER_EVENT_CLOSE;
    return w;
}

SdlWindow* TranslateAny(const SDL_Event& e, LayerDisplayEvent* pev)
{
    switch (e.type) {
    case SDL_MOUSEMOTION:
        return TranslateMotion(e.motion, pev);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return TranslateButton(e.button, pev);
    case SDL_MOUSEWHEEL:
        return TranslateWheel(e.wheel, pev);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return TranslateKey(e.key, pev);
    case SDL_TEXTINPUT:
        return TranslateText(e.text, pev);
    case SDL_WINDOWEVENT:
        return TranslateWindowEvent(e.window, pev);
    case SDL_QUIT:
        return TranslateQuit(pev);
    default:
        return nullptr;
    }
}

// Fills *pev from an SDL event; false for events that mean nothing here.
bool Translate(const SDL_Event& e, LayerDisplayEvent* pev)
{
    *pev = LayerDisplayEvent{};
    if (e.type == s_wakeType.load() && e.type != 0) {
        pev->type = LAYER_EVENT_WAKE;
        return true;
    }
    SdlWindow* w = TranslateAny(e, pev);
    if (!w)
        return false;
    pev->window = HandleOf(w);
    pev->pvUser = w->pvUser;
    return true;
}

// A display that went away takes the program's windows with it; SDL would
// go on reporting no events at once, forever. Ends the process in one line.
[[noreturn]] void DisplayLost(const char* pszWhy)
{
    fprintf(stderr, "%s: lost the connection to the display %s%s%s\n", program_invocation_short_name,
            s_displayName.c_str(), pszWhy ? ": " : "", pszWhy ? pszWhy : "");
    _exit(1);
}

// Xlib calls this when the connection fails and ends the process if it
// returns, after lines of its own.
int OnXConnectionLost(Display*)
{
    DisplayLost(nullptr);
}

void CheckConnection()
{
    if (!s_wayland)
        return;
    for (auto& w : s_windows)
        if (LayerWaylandConnectionLost(w->sdl))
            DisplayLost(nullptr);
}

// USER takes a wait that ends empty before its time for input that has
// ended. SDL counts a wait on a millisecond clock of its own and may end it
// up to a millisecond early when something it handles itself comes in the
// meantime, so the wait goes on until its time is over by the steady clock,
// GetTickCount's; a wait without limit ends only with an event.
BOOL SdlWaitEvent(LayerDisplayEvent* pev, int msTimeout)
{
    if (!pev || !s_wakeType)
        return FALSE;
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(msTimeout, 0));
    for (;;) {
        SDL_Event e;
        int got;
        if (msTimeout < 0) {
            got = SDL_WaitEvent(&e);
        } else {
            int left = int(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count());
            got = left > 0 ? SDL_WaitEventTimeout(&e, left) : SDL_PollEvent(&e);
        }
        // SDL's Wayland driver reports its lost connection as a quit.
        if (!got || e.type == SDL_QUIT)
            CheckConnection();
        if (!got) {
            if (msTimeout >= 0 && Clock::now() >= deadline)
                return FALSE;
            continue;
        }
        if (Translate(e, pev))
            return TRUE;
    }
}

void SdlWake()
{
    Uint32 type = s_wakeType.load();
    if (!type)
        return;
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    SDL_PushEvent(&e);
}

void SdlSetCapture(LayerDisplayWindow* w)
{
    SDL_CaptureMouse(Find(w) ? SDL_TRUE : SDL_FALSE);
}

int SdlGetClipboard(char* psz, int cch)
{
    if (psz && cch > 0)
        psz[0] = '\0';
    if (!SDL_HasClipboardText())
        return 0;
    char* utf8 = SDL_GetClipboardText();
    std::string text = LayerUtf8ToCp1252(utf8, '?');
    SDL_free(utf8);
    if (psz && cch > 0) {
        size_t n = std::min(text.size(), size_t(cch - 1));
        std::memcpy(psz, text.data(), n);
        psz[n] = '\0';
    }
    return int(text.size());
}

BOOL SdlSetClipboard(const char* psz)
{
    return SDL_SetClipboardText(LayerCp1252ToUtf8(psz ? psz : "").c_str()) == 0;
}

// The display the program works on: that of its first top-level window.
int CurrentDisplay()
{
    for (auto& w : s_windows)
        if (!w->popup)
            return std::max(SDL_GetWindowDisplayIndex(w->sdl), 0);
    return 0;
}

void SdlGetScreenSize(SIZE* psz)
{
    if (!psz)
        return;
    SDL_Rect r;
    if (SDL_GetDisplayBounds(CurrentDisplay(), &r) == 0)
        *psz = SIZE{r.w, r.h};
    else
        *psz = SIZE{0, 0};
}

void SdlSetCursor(LayerDisplayCursor cursor)
{
    size_t i = cursor == LAYER_CURSOR_IBEAM ? 1 : 0;
    if (!s_cursors[i])
        s_cursors[i] = SDL_CreateSystemCursor(i ? SDL_SYSTEM_CURSOR_IBEAM : SDL_SYSTEM_CURSOR_ARROW);
    if (s_cursors[i])
        SDL_SetCursor(s_cursors[i]);
}

const LayerDisplayDriver s_driver = {
    "sdl",          SdlCreate,       SdlDestroy,      SdlShow,          SdlSetCaption,
    SdlSetPosition, SdlGetPosition,  SdlPresent,      SdlWaitEvent,     SdlWake,
    SdlSetCapture,  SdlGetClipboard, SdlSetClipboard, SdlGetScreenSize, SdlSetCursor,
};

// Without a session bus libdbus would try to launch one for SDL (and leak
// the failed attempt); a desktop always names its bus, so say there is none.
bool s_setBusAddress = false;

// X reports a request that names a window another client has just destroyed
// (a race between clients) asynchronously, and Xlib's default handler ends
// the process for it; a window system's hiccup must not end the program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib has one handler per process. SDL records the handler current at its
// start as the one to chain to and puts it back before it closes its
// connection, whose last errors arrive then; so ours goes in first, once,
// and stays: SDL chains to it, every close hands it back, and no open ever
// takes SDL's own for the original (SDL's calling itself, forever).
void InstallXErrorHandler()
{
    static bool s_fInstalled = false;
    if (!s_fInstalled) {
        XSetErrorHandler(IgnoreXError);
        XSetIOErrorHandler(OnXConnectionLost);
    }
    s_fInstalled = true;
}

void RefuseBusAutolaunch()
{
    s_setBusAddress = !std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (s_setBusAddress)
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

void RestoreBusAddress()
{
    if (s_setBusAddress)
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    s_setBusAddress = false;
}

const LayerDisplayDriver* SdlOpen(std::string* pError)
{
    const char* x11 = EnvValue("DISPLAY");
    const char* wayland = EnvValue("WAYLAND_DISPLAY");
    // SDL would otherwise try the console's KMS device with no desktop at all.
    if (!EnvValue("SDL_VIDEODRIVER")) {
        if (!x11 && !wayland) {
            *pError = "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return nullptr;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
        std::string why;
        if (!x11 && !LayerWaylandCanStart(wayland, &why)) {
            *pError = std::string("cannot open a window on the display WAYLAND_DISPLAY=") + wayland + ": " + why;
            return nullptr;
        }
    }
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    RefuseBusAutolaunch();
    InstallXErrorHandler();
    // Connecting to an X server can fail with EAGAIN while it is busy
    // accepting (measured under Xvfb); a few quick tries get through.
    bool ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    for (int attempt = 1; !ok && attempt < 5; ++attempt) {
        SDL_Delay(20);
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!ok) {
        std::string named = x11       ? std::string("DISPLAY=") + x11
                            : wayland ? std::string("WAYLAND_DISPLAY=") + wayland
                                      : std::string("SDL_VIDEODRIVER=") + EnvValue("SDL_VIDEODRIVER");
        *pError = "cannot open a window on the display " + named + ": " + SDL_GetError();
        RestoreBusAddress();
        return nullptr;
    }
    // X11 shows a window surface straight from shared memory, cheaper than any
    // renderer and the only choice without a GPU; other desktops keep SDL's.
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && std::strcmp(video, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s_wayland = video && std::strcmp(video, "wayland") == 0;
    s_displayName = s_wayland ? std::string("WAYLAND_DISPLAY=") + (wayland ? wayland : "wayland-0")
                    : x11     ? std::string("DISPLAY=") + x11
                              : std::string(video ? video : "");
    Uint32 wake = SDL_RegisterEvents(1);
    if (wake == Uint32(-1)) {
        *pError = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        RestoreBusAddress();
        return nullptr;
    }
    for (Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE})
        SDL_EventState(type, SDL_DISABLE);
    SDL_StartTextInput();
    s_buttons = 0;
    s_mod = 0;
    s_focus = nullptr;
    s_wakeType = wake;
    return &s_driver;
}

void SdlClose()
{
    s_wakeType = 0;
    LayerWaylandClose();
    for (auto& w : s_windows)
        SDL_DestroyWindow(w->sdl);
    s_windows.clear();
    s_focus = nullptr;
    for (SDL_Cursor*& cursor : s_cursors) {
        if (cursor)
            SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    SDL_Quit();
    s_wayland = false;
    RestoreBusAddress();
}

}  // namespace

const LayerDriverEntry g_layerSdlDriver = {"sdl", SdlOpen, SdlClose};
