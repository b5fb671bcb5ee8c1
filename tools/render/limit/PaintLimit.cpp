#include "PaintLimit.h"

#include <layer/gdi_limit.h>

struct tagPAINTLIMIT {
    LAYER_PIXEL_WORK* pWork;
};

PAINTLIMIT* CreatePaintLimit(HWND hDlg, const SURFACE* pSurface, const char** ppszWhyNot)
{
    LAYER_PIXEL_WORK* pWork = LayerPixelWorkBegin(pSurface->hbm);
    if (pWork == NULL) {
        *ppszWhyNot = "the layer cannot note the surface's pixel work";
        return NULL;
    }
    BOOL fPainted = PaintScene(hDlg, pSurface);
    BOOL fComplete = LayerPixelWorkEnd(pWork);
    if (!fPainted || !fComplete) {
        LayerPixelWorkFree(pWork);
        *ppszWhyNot = fPainted ? "the paint draws what the limit cannot replay" : "the paint failed";
        return NULL;
    }
    PAINTLIMIT* pLimit = new PAINTLIMIT;
    pLimit->pWork = pWork;
    return pLimit;
}

BOOL RunPaintLimit(const PAINTLIMIT* pLimit)
{
    return LayerPixelWorkReplay(pLimit->pWork);
}

void DestroyPaintLimit(PAINTLIMIT* pLimit)
{
    if (pLimit == NULL)
        return;
    LayerPixelWorkFree(pLimit->pWork);
    delete pLimit;
}
