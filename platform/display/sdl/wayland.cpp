// SDL 2.26's Wayland driver makes a pop-up an xdg_popup whose parent is
// whatever window has the mouse, read as a bare xdg surface: with a framed
// (libdecor) parent, or no window under the mouse, the compositor refuses
// it or the process crashes. A pop-up here is instead a subsurface of its
// owner's surface: placed in the owner's client coordinates, drawn above it
// and beyond its edges, given pointer events under its own SDL window (the
// surface is SDL's) and never the keyboard focus, which stays with the owner
// as a dropped list needs. The subcompositor is bound on a queue of our own,
// so that SDL's dispatching never sees it. SDL presents nothing of a window
// it has not shown, so the pop-up's pixels go to the compositor from here,
// in shared-memory buffers.
#include "wayland.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Globals {
    bool fSeat = false;
    bool fBindSubcompositor = false;
    wl_subcompositor* pSubcompositor = nullptr;
    wl_shm* pShm = nullptr;
};

void OnGlobal(void* pv, wl_registry* pRegistry, uint32_t name, const char* pszInterface, uint32_t)
{
    auto* g = static_cast<Globals*>(pv);
    if (std::strcmp(pszInterface, wl_seat_interface.name) == 0)
        g->fSeat = true;
    else if (g->fBindSubcompositor && !g->pSubcompositor &&
             std::strcmp(pszInterface, wl_subcompositor_interface.name) == 0)
        g->pSubcompositor =
            static_cast<wl_subcompositor*>(wl_registry_bind(pRegistry, name, &wl_subcompositor_interface, 1));
    else if (g->fBindSubcompositor && !g->pShm && std::strcmp(pszInterface, wl_shm_interface.name) == 0)
        g->pShm = static_cast<wl_shm*>(wl_registry_bind(pRegistry, name, &wl_shm_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener s_registryListener = {OnGlobal, OnGlobalRemove};

struct Popup {
    SDL_Window* pSdl;
    wl_surface* pSurface;
    wl_surface* pParent;
    wl_subsurface* pSubsurface;
};

wl_display* s_pDisplay = nullptr;
wl_event_queue* s_pQueue = nullptr;
wl_subcompositor* s_pSubcompositor = nullptr;
wl_shm* s_pShm = nullptr;
std::vector<Popup> s_popups;

bool WmInfo(SDL_Window* pWindow, SDL_SysWMinfo* pInfo)
{
    SDL_VERSION(&pInfo->version);
    return pWindow && SDL_GetWindowWMInfo(pWindow, pInfo) && pInfo->subsystem == SDL_SYSWM_WAYLAND;
}

// Lists the globals of pDisplay on a queue of our own.
bool ReadGlobals(wl_display* pDisplay, wl_event_queue* pQueue, Globals* pGlobals)
{
    auto* pWrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(pDisplay));
    if (!pWrapper)
        return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(pWrapper), pQueue);
    wl_registry* pRegistry = wl_display_get_registry(pWrapper);
    wl_proxy_wrapper_destroy(pWrapper);
    if (!pRegistry)
        return false;
    wl_registry_add_listener(pRegistry, &s_registryListener, pGlobals);
    bool ok = wl_display_roundtrip_queue(pDisplay, pQueue) >= 0;
    wl_registry_destroy(pRegistry);
    return ok;
}

wl_subcompositor* Subcompositor(wl_display* pDisplay)
{
    if (s_pDisplay == pDisplay)
        return s_pSubcompositor;
    if (s_pDisplay)
        return nullptr;  // one connection per process, as SDL has
    s_pDisplay = pDisplay;
    s_pQueue = wl_display_create_queue(pDisplay);
    Globals g;
    g.fBindSubcompositor = true;
    if (s_pQueue && ReadGlobals(pDisplay, s_pQueue, &g)) {
        s_pSubcompositor = g.pSubcompositor;
        s_pShm = g.pShm;
    }
    return s_pShm ? s_pSubcompositor : nullptr;
}

Popup* FindPopup(SDL_Window* pSdl)
{
    auto it = std::find_if(s_popups.begin(), s_popups.end(), [pSdl](const Popup& p) { return p.pSdl == pSdl; });
    return it == s_popups.end() ? nullptr : &*it;
}

}  // namespace

bool LayerWaylandCanStart(const char* pszName, std::string* pWhy)
{
    wl_display* pDisplay = wl_display_connect(pszName);
    if (!pDisplay)
        return true;
    Globals g;
    wl_event_queue* pQueue = wl_display_create_queue(pDisplay);
    bool fRead = pQueue && ReadGlobals(pDisplay, pQueue, &g);
    if (pQueue)
        wl_event_queue_destroy(pQueue);
    wl_display_disconnect(pDisplay);
    // SDL 2.26 sets up its mouse on the seat's record without asking whether
    // there is one, and crashes when the compositor has no seat.
    if (fRead && !g.fSeat) {
        *pWhy = "the compositor has no seat (no keyboard or pointer), which SDL's Wayland driver needs";
        return false;
    }
    return true;
}

bool LayerWaylandConnectionLost(SDL_Window* pAny)
{
    SDL_SysWMinfo info;
    return WmInfo(pAny, &info) && info.info.wl.display && wl_display_get_error(info.info.wl.display) != 0;
}

bool LayerWaylandMapPopup(SDL_Window* pPopup, SDL_Window* pOwner, int x, int y)
{
    SDL_SysWMinfo popup, owner;
    if (!WmInfo(pPopup, &popup) || !WmInfo(pOwner, &owner) || !popup.info.wl.surface || !owner.info.wl.surface)
        return false;
    if (FindPopup(pPopup))
        return true;
    wl_subcompositor* pSubcompositor = Subcompositor(popup.info.wl.display);
    if (!pSubcompositor)
        return false;
    wl_subsurface* pSub = wl_subcompositor_get_subsurface(pSubcompositor, popup.info.wl.surface, owner.info.wl.surface);
    if (!pSub)
        return false;
    // A new subsurface is the topmost of its siblings, above the frame's
    // own (its shadow reaches past the owner's edges and would take the
    // list's clicks as the start of a resize); placing it just above the
    // owner would put it under them.
    wl_subsurface_set_position(pSub, x, y);
    // Its own commits show at once, not with the owner's next frame.
    wl_subsurface_set_desync(pSub);
    wl_surface_commit(owner.info.wl.surface);
    wl_display_flush(popup.info.wl.display);
    s_popups.push_back(Popup{pPopup, popup.info.wl.surface, owner.info.wl.surface, pSub});
    return true;
}

void LayerWaylandMovePopup(SDL_Window* pPopup, int x, int y)
{
    Popup* p = FindPopup(pPopup);
    if (!p)
        return;
    wl_subsurface_set_position(p->pSubsurface, x, y);
    wl_surface_commit(p->pParent);
    wl_display_flush(s_pDisplay);
}

void LayerWaylandUnmapPopup(SDL_Window* pPopup)
{
    Popup* p = FindPopup(pPopup);
    if (!p)
        return;
    wl_subsurface_destroy(p->pSubsurface);
    wl_surface_commit(p->pParent);
    wl_display_flush(s_pDisplay);
    s_popups.erase(s_popups.begin() + (p - s_popups.data()));
}

namespace {

// A buffer goes when the compositor is done with it.
void OnBufferRelease(void*, wl_buffer* pBuffer)
{
    wl_buffer_destroy(pBuffer);
}

const wl_buffer_listener s_bufferListener = {OnBufferRelease};

}  // namespace

bool LayerWaylandPresentPopup(SDL_Window* pPopup, const void* pvBits, int cbStride, int cx, int cy)
{
    Popup* p = FindPopup(pPopup);
    if (!p)
        return false;
    wl_display_dispatch_queue_pending(s_pDisplay, s_pQueue);
    if (cx <= 0 || cy <= 0)
        return true;
    size_t cbRow = size_t(cx) * 4, cb = cbRow * size_t(cy);
    int fd = memfd_create("quorvina5-popup", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    void* pv =
        ftruncate(fd, off_t(cb)) == 0 ? mmap(nullptr, cb, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (pv == MAP_FAILED) {
        close(fd);
        return false;
    }
    // B, G, R, X in memory: the DIB's layout is XRGB8888's.
    for (int y = 0; y < cy; ++y)
        std::memcpy(static_cast<char*>(pv) + size_t(y) * cbRow,
                    static_cast<const char*>(pvBits) + size_t(y) * size_t(cbStride), cbRow);
    munmap(pv, cb);
    wl_shm_pool* pPool = wl_shm_create_pool(s_pShm, fd, int32_t(cb));
    close(fd);
    wl_buffer* pBuffer = wl_shm_pool_create_buffer(pPool, 0, cx, cy, int32_t(cbRow), WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pPool);
    wl_buffer_add_listener(pBuffer, &s_bufferListener, nullptr);
    wl_surface_attach(p->pSurface, pBuffer, 0, 0);
    wl_surface_damage(p->pSurface, 0, 0, cx, cy);
    wl_surface_commit(p->pSurface);
    wl_display_flush(s_pDisplay);
    return true;
}

void LayerWaylandClose()
{
    for (Popup& p : s_popups)
        wl_subsurface_destroy(p.pSubsurface);
    s_popups.clear();
    if (s_pSubcompositor)
        wl_subcompositor_destroy(s_pSubcompositor);
    if (s_pShm)
        wl_shm_destroy(s_pShm);
    s_pShm = nullptr;
    if (s_pQueue)
        wl_event_queue_destroy(s_pQueue);
    s_pSubcompositor = nullptr;
    s_pQueue = nullptr;
    s_pDisplay = nullptr;
}
