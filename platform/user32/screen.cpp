// The glue between top-level windows and the display driver: which driver
// the process uses, one display window per shown top-level window, and the
// present of what was drawn into each surface.
#include "internal.h"

#include <layer/display.h>
#include <layer/user_display.h>

namespace {

UINT DisplayFlagsOf(const Wnd* pWnd)
{
    return (pWnd->dwStyle & WS_CAPTION) == WS_CAPTION ? 0 : LAYER_WINDOW_POPUP;
}

// Where the display is to put the client origin: a popup goes by its owner,
// wherever the desktop put that.
POINT DisplayPosition(const Wnd* pTop)
{
    POINT pt = ClientOriginInParent(pTop);
    if ((DisplayFlagsOf(pTop) & LAYER_WINDOW_POPUP) && pTop->pOwner && pTop->pOwner->pDisplay) {
        POINT ptOwner = ClientOriginInParent(pTop->pOwner);
        pt.x -= ptOwner.x;
        pt.y -= ptOwner.y;
    }
    return pt;
}

void CreateDisplayWindow(Wnd* pTop, const LayerDisplayDriver* pDriver)
{
    RECT rcClient = ClientRectOf(pTop);
    POINT pt = DisplayPosition(pTop);
    LayerDisplayWindowDesc desc;
    memset(&desc, 0, sizeof(desc));
    desc.cx = rcClient.right;
    desc.cy = rcClient.bottom;
    desc.x = pt.x;
    desc.y = pt.y;
    desc.pszCaption = pTop->strText.c_str();
    desc.flags = DisplayFlagsOf(pTop);
    desc.owner = pTop->pOwner ? pTop->pOwner->pDisplay : nullptr;
    desc.pvUser = pTop->hwnd;
    pTop->pDisplay = pDriver->createWindow(&desc);
    pTop->sizeDisplay = SIZE{desc.cx, desc.cy};
    // Everything drawn so far is new to the display.
    pTop->surface.rcDirty = RECT{0, 0, pTop->surface.cx, pTop->surface.cy};
}

}  // namespace

void LayerUseDisplay(const char* pszDriver)
{
    LayerDisplayChoose(pszDriver);
}

const char* LayerDisplayFailure(void)
{
    return LayerDisplayChosenFailure();
}

bool HaveDisplay()
{
    return LayerDisplayNeed() != nullptr;
}

bool CanHaveTopLevelWindow()
{
    LayerDisplayNeed();
    return !LayerDisplayChosenFailure();
}

void SyncDisplayWindow(Wnd* pTop)
{
    if (pTop->pParent || pTop->fDestroying)
        return;
    bool fVisible = (pTop->dwStyle & WS_VISIBLE) != 0;
    if (!pTop->pDisplay && !fVisible)
        return;
    const LayerDisplayDriver* pDriver = LayerDisplayNeed();
    if (!pDriver)
        return;
    RECT rcClient = ClientRectOf(pTop);
    if (pTop->pDisplay) {
        // The display cannot resize a window: one of the new size replaces it.
        LayerDisplayWindow* pOld = pTop->pDisplay;
        if (pTop->sizeDisplay.cx != rcClient.right || pTop->sizeDisplay.cy != rcClient.bottom) {
            pTop->pDisplay = nullptr;
            pDriver->destroyWindow(pOld);
        }
    }
    if (!pTop->pDisplay) {
        if (!fVisible)
            return;
        CreateDisplayWindow(pTop, pDriver);
        if (!pTop->pDisplay)
            return;
    } else {
        POINT pt = DisplayPosition(pTop);
        pDriver->setPosition(pTop->pDisplay, pt.x, pt.y);
        pDriver->setCaption(pTop->pDisplay, pTop->strText.c_str());
    }
    pDriver->showWindow(pTop->pDisplay, fVisible ? TRUE : FALSE);
}

void ForgetDisplayWindow(Wnd* pTop)
{
    if (!pTop->pDisplay)
        return;
    if (const LayerDisplayDriver* pDriver = LayerDisplayCurrent())
        pDriver->destroyWindow(pTop->pDisplay);
    pTop->pDisplay = nullptr;
}

void PresentSurfaces()
{
    const LayerDisplayDriver* pDriver = LayerDisplayCurrent();
    if (!pDriver)
        return;
    for (Wnd* pTop : TopLevelWindows()) {
        Surface& s = pTop->surface;
        if (!pTop->pDisplay || !s.pvBits || !(pTop->dwStyle & WS_VISIBLE) || IsRectEmpty(&s.rcDirty))
            continue;
        // GDI may still hold drawing in its own buffers.
        GdiFlush();
        pDriver->present(pTop->pDisplay, s.pvBits, s.cx * 4, s.cx, s.cy, &s.rcDirty);
        SetRectEmpty(&s.rcDirty);
    }
}
