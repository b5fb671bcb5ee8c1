// The drawing TextOutA and ExtTextOutA share.
#ifndef QV_GDI32_TEXT_OUT_H
#define QV_GDI32_TEXT_OUT_H

#include "dc.h"

// Draws the c characters of psz (c may be 0) with dc's font, alignment and
// colours from (x, y) -- or from the current position with TA_UPDATECP,
// which then moves past the run. lpDx: ExtTextOutA's logical distances
// between the cells' origins (NULL: the font's advances and the DC's
// spacing). prcClip: a further clip, in surface pixels; pClipQuad, when
// the clip is a turned or sheared rectangle, its corners in order round it
// (surface pixels), prcClip then their bounds. False when the font or the
// mapping gives nothing drawable.
bool TextOutRun(DcObject* dc, int x, int y, LPCSTR psz, int c, const INT* lpDx, const RECT* prcClip,
                const double (*pClipQuad)[2] = nullptr);

#endif
