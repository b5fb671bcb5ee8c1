// The headless display driver: windows are frames in memory, input is what
// tests inject. Everything is single-threaded except wake.
#include "null_display.h"
#include "../drivers.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Each driver has its own window record behind the opaque handle type, so
// that no two of them define LayerDisplayWindow.
struct NullWindow {
    int cx = 0, cy = 0;
    POINT pos = {0, 0};
    bool visible = false;
    UINT flags = 0;
    std::string caption;
    // Either NULL or a live window: creation drops an unknown owner, and destroying a window
    // clears this in those it owns.
    LayerDisplayWindow* owner = nullptr;
    void* pvUser = nullptr;
    // Pixels row by row without padding, cx * cy of them. The size is fixed at creation, and
    // NullPresent indexes by it.
    std::vector<DWORD> frame;
    // One clipped rectangle for each successful present, oldest first, until
    // LayerNullForgetPresents clears them.
    std::vector<RECT> presents;
};

bool s_open = false;
// Owns the windows. A handle is the record's own address, so the records sit behind pointers and
// stay put when the vector grows.
std::vector<std::unique_ptr<NullWindow>> s_windows;
std::deque<LayerDisplayEvent> s_queue;
LayerDisplayWindow* s_capture = nullptr;
LayerDisplayCursor s_cursor = LAYER_CURSOR_ARROW;
std::string s_clipboard;
bool s_hasClipboard = false;
const SIZE c_defaultScreen = {LAYER_NULL_SCREEN_CX, LAYER_NULL_SCREEN_CY};
SIZE s_screen = c_defaultScreen;
// Guards s_wakePending alone; the rest of the state is touched without a lock.
std::mutex s_wakeLock;
bool s_wakePending = false;

LayerDisplayWindow* HandleOf(NullWindow* w)
{
    return reinterpret_cast<LayerDisplayWindow*>(w);
}

// The live window behind a handle, or nullptr.
NullWindow* Find(const LayerDisplayWindow* h)
{
    // The handle is only compared, never dereferenced, so one that matches no window simply yields
    // nullptr.
    for (auto& p : s_windows)
        if (h && HandleOf(p.get()) == h)
            return p.get();
    return nullptr;
}

bool IsLive(const LayerDisplayWindow* h)
{
    return Find(h) != nullptr;
}

// Where a window's client origin given as (x, y) lies on the screen: a
// popup's point is from its owner's client origin.
POINT ScreenPoint(const NullWindow* w, int x, int y)
{
    // With an owner at (100, 50), a popup given (10, 20) lies at (110, 70). A popup without a live
    // owner takes the point as a screen position.
    const NullWindow* owner = (w->flags & LAYER_WINDOW_POPUP) ? Find(w->owner) : nullptr;
    return owner ? POINT{owner->pos.x + x, owner->pos.y + y} : POINT{x, y};
}

// The largest frame kept: as many pixels as the largest bitmap GDI makes,
// so a window whose surface could be drawn can be shown.
const size_t c_cPixelsMost = (size_t(1) << 30) / sizeof(DWORD);

LayerDisplayWindow* NullCreate(const LayerDisplayWindowDesc* d)
{
    if (!s_open || !d || d->cx < 0 || d->cy < 0)
        return nullptr;
    // Dividing keeps the product from overflowing. The limit is 268435456 pixels, so at a height
    // of 1000 the widest window accepted is 268435. A zero height skips the division.
    if (d->cy && size_t(d->cx) > c_cPixelsMost / size_t(d->cy))
        return nullptr;
    auto w = std::make_unique<NullWindow>();
    w->cx = d->cx;
    w->cy = d->cy;
    w->flags = d->flags;
    w->caption = d->pszCaption ? d->pszCaption : "";
    // Must be set before ScreenPoint below, which reads it to place a popup.
    w->owner = IsLive(d->owner) ? d->owner : nullptr;
    // One default coordinate is enough to centre both. On an 800 by 600 screen a 200 by 100 window
    // goes to (300, 250); a popup is centred on the screen too, not on its owner.
    if (d->x == LAYER_WINDOW_DEFAULT_POS || d->y == LAYER_WINDOW_DEFAULT_POS)
        w->pos = POINT{(s_screen.cx - d->cx) / 2, (s_screen.cy - d->cy) / 2};
    else
        w->pos = ScreenPoint(w.get(), d->x, d->y);
    w->pvUser = d->pvUser;
    w->frame.assign(size_t(d->cx) * size_t(d->cy), 0);
    s_windows.push_back(std::move(w));
    return HandleOf(s_windows.back().get());
}

void NullDestroy(LayerDisplayWindow* h)
{
    NullWindow* w = Find(h);
    if (!w)
        return;
    if (s_capture == h)
        s_capture = nullptr;
    // Popups outlive their owner: they keep their place and from now on are positioned in screen
    // coordinates.
    for (auto& other : s_windows)
        if (other->owner == h)
            other->owner = nullptr;
    // Events still queued for it would reach a dangling window.
    s_queue.erase(
        std::remove_if(s_queue.begin(), s_queue.end(), [h](const LayerDisplayEvent& e) { return e.window == h; }),
        s_queue.end());
    s_windows.erase(std::find_if(s_windows.begin(), s_windows.end(),
                                 [w](const std::unique_ptr<NullWindow>& p) { return p.get() == w; }));
}

void NullShow(LayerDisplayWindow* h, BOOL fShow)
{
    NullWindow* w = Find(h);
    if (w)
        w->visible = fShow != FALSE;
}

void NullSetCaption(LayerDisplayWindow* h, const char* psz)
{
    NullWindow* w = Find(h);
    if (w)
        w->caption = psz ? psz : "";
}

void NullSetPosition(LayerDisplayWindow* h, int x, int y)
{
    // Positions are stored as screen points, so moving an owner leaves the stored positions of its
    // popups as they were.
    NullWindow* w = Find(h);
    if (w)
        w->pos = ScreenPoint(w, x, y);
}

BOOL NullGetPosition(LayerDisplayWindow* h, POINT* ppt)
{
    NullWindow* w = Find(h);
    if (!w || !ppt)
        return FALSE;
    *ppt = w->pos;
    return TRUE;
}

BOOL NullPresent(LayerDisplayWindow* h, const void* pvBits, int cbStride, int cx, int cy, const RECT* prc)
{
    NullWindow* w = Find(h);
    if (!w || !pvBits || cx < 0 || cy < 0 || cbStride < cx * 4)
        return FALSE;
    // Clips to both the surface and the window. For a 100 by 80 surface and a 60 by 90 window,
    // (-5, 10)-(200, 200) becomes (0, 10)-(60, 80).
    RECT r = prc ? *prc : RECT{0, 0, cx, cy};
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, std::min(cx, w->cx));
    r.bottom = std::min<LONG>(r.bottom, std::min(cy, w->cy));
    // A rectangle clipped to nothing is stored as all zeros. The copy loop then does nothing, but
    // the present still counts and succeeds.
    if (r.right <= r.left || r.bottom <= r.top)
        r = RECT{0, 0, 0, 0};
    const BYTE* src = static_cast<const BYTE*>(pvBits);
    // The two sides step differently: source rows are cbStride bytes apart, frame rows w->cx
    // pixels.
    for (LONG y = r.top; y < r.bottom; ++y)
        std::memcpy(&w->frame[size_t(y) * size_t(w->cx) + size_t(r.left)],
                    src + size_t(y) * size_t(cbStride) + size_t(r.left) * 4, size_t(r.right - r.left) * 4);
    w->presents.push_back(r);
    return TRUE;
}

// The timeout is ignored: with nothing pending this returns FALSE at once, even where the caller
// asked to wait without limit.
BOOL NullWaitEvent(LayerDisplayEvent* pEvent, int)
{
    if (!pEvent)
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(s_wakeLock);
        // A wake overtakes queued events, and several wakes before this call give a single WAKE
        // event, since only a flag is kept.
        if (s_wakePending) {
            s_wakePending = false;
            *pEvent = LayerDisplayEvent{};
            pEvent->type = LAYER_EVENT_WAKE;
            return TRUE;
        }
    }
    if (s_queue.empty())
        return FALSE;
    *pEvent = s_queue.front();
    s_queue.pop_front();
    return TRUE;
}

void NullWake()
{
    std::lock_guard<std::mutex> lock(s_wakeLock);
    s_wakePending = true;
}

void NullSetCapture(LayerDisplayWindow* w)
{
    s_capture = IsLive(w) ? w : nullptr;
}

int NullGetClipboard(char* psz, int cch)
{
    if (psz && cch > 0) {
        // One byte is left for the terminator. With "hello" and cch 3 the caller gets "he" and a
        // return of 5, which tells it the size to ask for.
        size_t n = std::min(s_clipboard.size(), size_t(cch - 1));
        std::memcpy(psz, s_clipboard.data(), n);
        psz[n] = '\0';
    }
    return s_hasClipboard ? int(s_clipboard.size()) : 0;
}

BOOL NullSetClipboard(const char* psz)
{
    s_clipboard = psz ? psz : "";
    s_hasClipboard = psz != nullptr;
    return TRUE;
}

void NullGetScreenSize(SIZE* psz)
{
    if (psz)
        *psz = s_screen;
}

void NullSetCursor(LayerDisplayCursor cursor)
{
    s_cursor = cursor;
}

// Filled by position, so the order must follow the members of LayerDisplayDriver.
const LayerDisplayDriver s_driver = {
    "null",          NullCreate,       NullDestroy,      NullShow,          NullSetCaption,
    NullSetPosition, NullGetPosition,  NullPresent,      NullWaitEvent,     NullWake,
    NullSetCapture,  NullGetClipboard, NullSetClipboard, NullGetScreenSize, NullSetCursor,
};

const LayerDisplayDriver* NullOpen(std::string*)
{
    s_open = true;
    return &s_driver;
}

void NullClose()
{
    // Every handle given out ends here, along with the queued events and recorded presents.
    s_windows.clear();
    s_queue.clear();
    s_capture = nullptr;
    s_cursor = LAYER_CURSOR_ARROW;
    s_clipboard.clear();
    s_hasClipboard = false;
    s_screen = c_defaultScreen;
    std::lock_guard<std::mutex> lock(s_wakeLock);
    s_wakePending = false;
    s_open = false;
}

}  // namespace

const LayerDriverEntry g_layerNullDriver = {"null", NullOpen, NullClose};

BOOL LayerNullInjectEvent(const LayerDisplayEvent* pEvent)
{
    if (!s_open || !pEvent)
        return FALSE;
    // A wake sets the flag instead of joining the queue, so it needs no window and
    // LayerNullPendingEvents doesn't count it.
    if (pEvent->type == LAYER_EVENT_WAKE) {
        NullWake();
        return TRUE;
    }
    NullWindow* w = Find(pEvent->window);
    if (!w)
        return FALSE;
    // A popup takes no keyboard focus, so it has no focus to gain or lose;
    // and only the program places it.
    bool fFocus = pEvent->type == LAYER_EVENT_FOCUSIN || pEvent->type == LAYER_EVENT_FOCUSOUT;
    if ((fFocus || pEvent->type == LAYER_EVENT_MOVE) && (w->flags & LAYER_WINDOW_POPUP))
        return FALSE;
    // The position changes at injection, before the program takes the MOVE event from the queue.
    if (pEvent->type == LAYER_EVENT_MOVE)
        w->pos = POINT{pEvent->x, pEvent->y};
    LayerDisplayEvent e = *pEvent;
    e.pvUser = w->pvUser;
    // Terminated before strlen runs; the length is then counted afresh, so the caller's cchText
    // and pvUser don't matter.
    e.text[sizeof e.text - 1] = '\0';
    e.cchText = int(std::strlen(e.text));
    s_queue.push_back(e);
    return TRUE;
}

int LayerNullPendingEvents(void)
{
    return int(s_queue.size());
}

int LayerNullWindowCount(void)
{
    return int(s_windows.size());
}

LayerDisplayWindow* LayerNullWindowAt(int i)
{
    // Windows are in creation order, and destroying one shifts the later ones down by an index.
    return i >= 0 && size_t(i) < s_windows.size() ? HandleOf(s_windows[size_t(i)].get()) : nullptr;
}

BOOL LayerNullGetWindowInfo(LayerDisplayWindow* h, LayerNullWindowInfo* pInfo)
{
    NullWindow* w = Find(h);
    if (!w || !pInfo)
        return FALSE;
    pInfo->cx = w->cx;
    pInfo->cy = w->cy;
    pInfo->pos = w->pos;
    pInfo->fVisible = w->visible;
    pInfo->flags = w->flags;
    // Points into the window's own string, so it holds only until the caption changes or the
    // window is destroyed.
    pInfo->pszCaption = w->caption.c_str();
    pInfo->owner = w->owner;
    pInfo->pvUser = w->pvUser;
    return TRUE;
}

const DWORD* LayerNullFrame(LayerDisplayWindow* h)
{
    NullWindow* w = Find(h);
    return w ? w->frame.data() : nullptr;
}

int LayerNullPresentCount(LayerDisplayWindow* h)
{
    NullWindow* w = Find(h);
    return w ? int(w->presents.size()) : 0;
}

BOOL LayerNullPresentedRect(LayerDisplayWindow* h, int i, RECT* prc)
{
    NullWindow* w = Find(h);
    if (!w || !prc || i < 0 || size_t(i) >= w->presents.size())
        return FALSE;
    *prc = w->presents[size_t(i)];
    return TRUE;
}

void LayerNullForgetPresents(LayerDisplayWindow* h)
{
    NullWindow* w = Find(h);
    if (w)
        w->presents.clear();
}

LayerDisplayWindow* LayerNullCapture(void)
{
    return s_capture;
}

LayerDisplayCursor LayerNullCursor(void)
{
    return s_cursor;
}

void LayerNullSetScreenSize(int cx, int cy)
{
    // Both sizes must be positive, or the default returns. Existing windows stay where they are;
    // only later centring uses the new size.
    s_screen = cx > 0 && cy > 0 ? SIZE{cx, cy} : c_defaultScreen;
}
