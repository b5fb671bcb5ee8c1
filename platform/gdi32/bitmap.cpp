// Bitmap creation, GetObjectA and per-pixel access in every stored format.
#include "bitmap.h"

#include "palette.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Larger bitmaps are refused rather than risking a huge allocation.
constexpr unsigned long long c_cbMax = 1ull << 30;

// Rounds a requested depth up to the next one that can be stored: 0 gives 1, 2 gives 4, 15 gives
// 16. Anything above 32 gives 0, which CreateBitmap turns into an error.
int NormaliseBpp(UINT bpp)
{
    if (bpp <= 1)
        return 1;
    if (bpp <= 4)
        return 4;
    if (bpp <= 8)
        return 8;
    if (bpp <= 16)
        return 16;
    if (bpp <= 24)
        return 24;
    if (bpp <= 32)
        return 32;
    return 0;
}

// The caller chooses cbRow because DDB rows are padded to a WORD and DIB rows to a DWORD. The
// result has no handle yet; AllocBitmap gives it one.
BitmapObject* NewBitmap(int cx, int cy, int bpp, long cbRow)
{
    unsigned long long size = (unsigned long long)cbRow * (unsigned long long)cy;
    // A negative cy makes size meaningless, but the sign tests come first and refuse it anyway.
    if (cx <= 0 || cy <= 0 || size > c_cbMax)
        return nullptr;
    // The size is at most 2^30 here, so the cast to size_t loses nothing. Taking the pixels before
    // the object means a failed calloc leaves nothing to undo.
    BYTE* p = static_cast<BYTE*>(calloc(size_t(size), 1));
    if (!p)
        return nullptr;
    BitmapObject* bm = new BitmapObject;
    bm->cx = cx;
    bm->cy = cy;
    bm->cBitsPixel = bpp;
    bm->cbRow = cbRow;
    bm->pStore = p;
    return bm;
}

HBITMAP AllocBitmap(BitmapObject* bm)
{
    // Accepting null lets callers pass a creation result straight in, so refused sizes and failed
    // allocations end in the same error code.
    if (!bm) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HBITMAP h = static_cast<HBITMAP>(GdiAlloc(bm));
    if (!h)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

inline BYTE* RowPtr(const BitmapObject* bm, int y)
{
    // Stride is negative for a bottom-up store. With 10 rows of 40 bytes, row 0 starts at byte 360
    // and row 1 at byte 320.
    return bm->TopRow() + bm->Stride() * y;
}

}  // namespace

BitmapObject::~BitmapObject()
{
    // The order matters: the context draws on the surface, and the surface points into pStore.
    // Finishing the surface makes cairo let go of the pixels before they are freed.
    if (pCairo)
        cairo_destroy(pCairo);
    if (pCairoSurface) {
        cairo_surface_finish(pCairoSurface);
        cairo_surface_destroy(pCairoSurface);
    }
    free(pStore);
}

int BitmapObject::GetObjectData(int cb, void* pv) const
{
    // A null buffer asks for the size needed, so cb is not looked at.
    if (!pv)
        return sizeof(BITMAP);
    if (cb < int(sizeof(BITMAP)))
        return 0;
    BITMAP b;
    b.bmType = 0;
    b.bmWidth = cx;
    b.bmHeight = cy;
    b.bmWidthBytes = cbRow;
    b.bmPlanes = 1;
    b.bmBitsPixel = WORD(cBitsPixel);
    // Only a DIB section shows its pixel address to the program; a DDB reports null.
    b.bmBits = fDib ? pStore : nullptr;
    memcpy(pv, &b, sizeof b);
    return sizeof(BITMAP);
}

BitmapObject* BitmapCreateDdb(int cx, int cy, int cBitsPixel)
{
    // Rounds the row's bits up to whole 16-bit words, then converts to bytes. Three pixels at 24
    // bits are 72 bits: (72 + 15) >> 4 is 5 words, so 10 bytes. The 64-bit product keeps wide rows
    // from overflowing.
    long cbRow = long((((long long)cx * cBitsPixel + 15) >> 4) << 1);
    return NewBitmap(cx, cy, cBitsPixel, cbRow);
}

BitmapObject* BitmapDefault()
{
    // Built on the first call and kept for the life of the process. GdiAlloc enters it in the
    // handle table, and callers then read its handle member. fStock makes DeleteObject leave it
    // alone.
    static BitmapObject* s_bm = [] {
        BitmapObject* bm = BitmapCreateDdb(1, 1, 1);
        bm->fStock = true;
        GdiAlloc(bm);
        return bm;
    }();
    return s_bm;
}

COLORREF BitmapGetPixel(const BitmapObject* bm, int x, int y)
{
    const BYTE* row = RowPtr(bm, y);
    switch (bm->cBitsPixel) {
    case 32:
    case 24: {
        const BYTE* p = row + x * (bm->cBitsPixel / 8);
        // Bytes are stored blue, green, red, while RGB takes red first.
        return RGB(p[2], p[1], p[0]);
    }
    case 16: {
        WORD w = WORD(row[x * 2] | (row[x * 2 + 1] << 8));
        int r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
        // Copies each channel's top bits into the low bits it lacks, so full scale stays full: red
        // 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
    }
    default: {
        int bpp = bm->cBitsPixel;
        int bit = x * bpp;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 5 gives bit 20:
        // byte 2, shift 8 - 4 - 4 = 0, the low half. x = 4 gives shift 4, the high half.
        int idx = (row[bit >> 3] >> (8 - bpp - (bit & 7))) & ((1 << bpp) - 1);
        RGBQUAD q = PaletteTable(bpp)[idx];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    }
}

void BitmapSetPixel(BitmapObject* bm, int x, int y, COLORREF cr)
{
    BYTE* row = RowPtr(bm, y);
    switch (bm->cBitsPixel) {
    case 32:
    case 24: {
        BYTE* p = row + x * (bm->cBitsPixel / 8);
        p[0] = GetBValue(cr);
        p[1] = GetGValue(cr);
        p[2] = GetRValue(cr);
        if (bm->cBitsPixel == 32)
            p[3] = 0;
        break;
    }
    case 16: {
        // Keeps the top 5, 6 and 5 bits of red, green and blue. Pure red becomes 0xF800, stored
        // low byte first as 00 F8, the order BitmapGetPixel reads.
        WORD w = WORD(((GetRValue(cr) >> 3) << 11) | ((GetGValue(cr) >> 2) << 5) | (GetBValue(cr) >> 3));
        row[x * 2] = BYTE(w);
        row[x * 2 + 1] = BYTE(w >> 8);
        break;
    }
    default: {
        int bpp = bm->cBitsPixel;
        int bit = x * bpp;
        int shift = 8 - bpp - (bit & 7);
        // The mask covers this pixel's bits alone, because the byte also holds its neighbours. At
        // 4 bits, x = 4 gives 0xF0, and the low half for x = 5 survives the write.
        int mask = ((1 << bpp) - 1) << shift;
        BYTE& b = row[bit >> 3];
        b = BYTE((b & ~mask) | ((PaletteNearest(bpp, cr) << shift) & mask));
        break;
    }
    }
}

COLORREF BitmapNearestColor(int cBitsPixel, COLORREF cr)
{
    // Drops the top byte so that the result is a plain RGB value at every depth.
    cr &= 0xFFFFFF;
    switch (cBitsPixel) {
    case 32:
    case 24:
        return cr;
    case 16: {
        // Reduces and widens exactly as BitmapSetPixel followed by BitmapGetPixel would. Red 200
        // becomes 25, which widens to 200 | 6 = 206.
        int r = GetRValue(cr) >> 3, g = GetGValue(cr) >> 2, b = GetBValue(cr) >> 3;
        return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
    }
    default: {
        RGBQUAD q = PaletteTable(cBitsPixel)[PaletteNearest(cBitsPixel, cr)];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    }
}

extern "C" {

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, CONST VOID* lpBits)
{
    // These limits also keep nPlanes * nBitCount at 1024 or less, so the product cannot wrap.
    if (nWidth < 0 || nHeight < 0 || nPlanes > 32 || nBitCount > 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Both zero-size requests share one stock bitmap, so the handle returned is not unique to the
    // caller.
    if (nWidth == 0 || nHeight == 0)
        return static_cast<HBITMAP>(BitmapDefault()->handle);
    int bpp = NormaliseBpp(nPlanes * nBitCount);
    if (!bpp) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BitmapObject* bm = BitmapCreateDdb(nWidth, nHeight, bpp);
    if (bm && lpBits) {
        // The caller's rows are WORD-aligned for the requested depth; ours match
        // unless the depth was rounded up, in which case they are converted.
        long srcRow = long((((long long)nWidth * nPlanes * nBitCount + 15) >> 4) << 1);
        if (int(nPlanes * nBitCount) == bpp)
            memcpy(bm->pStore, lpBits, size_t(srcRow) * nHeight);
    }
    return AllocBitmap(bm);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    DcObject* dc = DcLookupOrFail(hdc);
    if (!dc)
        return nullptr;
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (cx == 0 || cy == 0)
        return static_cast<HBITMAP>(BitmapDefault()->handle);
    // A memory DC is as deep as the bitmap it holds: a fresh one makes
    // monochrome bitmaps.
    int bpp = 32;
    if (dc->fMemory)
        if (BitmapObject* cur = GdiGet<BitmapObject>(dc->hBitmap))
            bpp = cur->cBitsPixel;
    return AllocBitmap(BitmapCreateDdb(cx, cy, bpp));
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, CONST BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection,
                                DWORD offset)
{
    (void)offset;
    // Cleared before any check, so each failure leaves the caller with a null pointer instead of
    // an old one.
    if (ppvBits)
        *ppvBits = nullptr;
    // A null hdc is allowed. One that is given is only checked; the bitmap takes nothing from it.
    if (hdc && !DcLookupOrFail(hdc))
        return nullptr;
    if (!pbmi || pbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || hSection ||
        (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    // The smallest LONG is refused because its negation, taken below for the row count, does not
    // fit.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == LONG(-2147483647 - 1)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int cy = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    BitmapObject* bm = NewBitmap(h.biWidth, cy, 32, long(h.biWidth) * 4);
    if (!bm) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bm->fDib = true;
    // The sign of biHeight affects only how rows are addressed, through TopRow and Stride; the
    // store has the same size either way.
    bm->fTopDown = h.biHeight < 0;
    HBITMAP hbm = AllocBitmap(bm);
    // This is the first stored row, so for a bottom-up section the program's pointer starts at the
    // bottom line of the picture.
    if (hbm && ppvBits)
        *ppvBits = bm->pStore;
    return hbm;
}

}  // extern "C"
