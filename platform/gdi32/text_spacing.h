// Where each character's cell ends along the baseline: the font's advances
// widened by the DC's character extra and, on break characters, by its
// justification -- or, for ExtTextOutA, the distances its caller gave. All
// in text-space units, whole device pixels along the baseline (see
// text_space.h).
#ifndef QV_GDI32_TEXT_SPACING_H
#define QV_GDI32_TEXT_SPACING_H

#include <vector>

#include "text_space.h"

// The break character of every face the layer realises (tmBreakChar).
constexpr BYTE c_chBreak = 0x20;

// The advances of the c characters of psz. With lpDx (logical units, one a
// character) those distances, rounded where their running sum lands;
// otherwise the font's own plus the spacing. fCommit moves the DC's
// justification error on, as drawing does; a measurement leaves it.
void TextAdvances(DcObject* dc, const TextSpace& ts, LPCSTR psz, int c, const INT* lpDx, bool fCommit,
                  std::vector<double>* pAdv);

#endif
