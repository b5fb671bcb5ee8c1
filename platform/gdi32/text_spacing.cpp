// SetTextCharacterExtra, GetTextCharacterExtra and SetTextJustification, and
// the advances they give a run.
#include "text_spacing.h"

#include <limits.h>
#include <math.h>

namespace {

// What SetTextCharacterExtra and GetTextCharacterExtra return on failure.
constexpr int c_nExtraError = INT_MIN;  // 0x80000000

// A logical distance along the baseline in whole text-space units.
double ToTextUnits(double v, const TextSpace& ts)
{
    const double px = floor(v / ts.logPerS + 0.5);
    return fabs(px) < 1e15 ? px : copysign(1e15, px);
}

}  // namespace

void TextAdvances(DcObject* dc, const TextSpace& ts, LPCSTR psz, int c, const INT* lpDx, bool fCommit,
                  std::vector<double>* pAdv)
{
    std::vector<double>& adv = *pAdv;
    adv.assign(size_t(c > 0 ? c : 0), 0.0);
    if (lpDx) {
        // The cells' origins where the sum of the logical distances puts
        // them, so rounding never accumulates along the run.
        double sum = 0, prev = 0;
        for (int i = 0; i < c; i++) {
            sum += lpDx[i];
            const double at = ToTextUnits(sum, ts);
            adv[size_t(i)] = at - prev;
            prev = at;
        }
        return;
    }
    FontFace& face = ts.Face();
    const double extra = dc->nCharExtra ? ToTextUnits(dc->nCharExtra, ts) : 0;
    // The justification's pixels spread over the breaks as evenly as whole
    // pixels allow; the running error carries the remainder from break to
    // break and from run to run.
    const long long n = dc->cBreaks;
    const long long total = n > 0 ? (long long)ToTextUnits(dc->nBreakExtra, ts) : 0;
    long long each = 0, rem = 0, err = 0;
    if (n > 0) {
        each = total / n;
        rem = total % n;
        if (rem < 0)
            rem += n, each--;
        err = dc->nBreakError % n;  // a segment's count may differ from the last one's
    }
    for (int i = 0; i < c; i++) {
        const BYTE ch = BYTE(psz[i]);
        double a = FontAdvancePx(face, ts.px, ch) + extra;
        if (n > 0 && ch == c_chBreak) {
            a += double(each);
            err += rem;
            if (err >= n) {
                err -= n;
                a += 1;
            }
        }
        adv[size_t(i)] = a;
    }
    if (fCommit)
        dc->nBreakError = int(err);
}

extern "C" {

int WINAPI SetTextCharacterExtra(HDC hdc, int extra)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return c_nExtraError;
    const int old = dc->nCharExtra;
    dc->nCharExtra = extra;
    return old;
}

int WINAPI GetTextCharacterExtra(HDC hdc)
{
    DcObject* dc = DcLookupOrFail(hdc);
    return dc ? dc->nCharExtra : c_nExtraError;
}

BOOL WINAPI SetTextJustification(HDC hdc, int extra, int count)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return FALSE;
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->nBreakExtra = count > 0 ? extra : 0;
    dc->cBreaks = count;
    // Segments of one line share the error; no extra ends the line.
    if (extra == 0)
        dc->nBreakError = 0;
    return TRUE;
}

}  // extern "C"
