// GetDIBits: a bitmap's pixels converted to a device-independent layout.
#include "bitmap.h"

#include "palette.h"

#include <string.h>

namespace {

bool ValidBpp(int bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Rows are padded to whole 32-bit units. Five pixels at 24 bpp are 120 bits: (120 + 31) / 32 = 4
// units, so 16 bytes. The product is taken in 64 bits so it cannot overflow before the division.
long DibStride(long cx, int bpp)
{
    return long(((long long)cx * bpp + 31) / 32 * 4);
}

// Fills the space after the header, which must hold the full table for the depth whatever
// biClrUsed says: at 8 bpp that is 256 RGBQUADs, or 256 WORDs for DIB_PAL_COLORS.
void WriteColorTable(BITMAPINFO* bmi, int bpp, UINT usage, bool fBitfields)
{
    if (bpp == 16 && fBitfields) {
        DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        memcpy(bmi->bmiColors, masks, sizeof masks);
        return;
    }
    if (bpp > 8)
        return;
    int n = 1 << bpp;
    if (usage == DIB_PAL_COLORS) {
        WORD* idx = reinterpret_cast<WORD*>(bmi->bmiColors);
        for (int i = 0; i < n; i++)
            idx[i] = WORD(i);
    } else {
        memcpy(bmi->bmiColors, PaletteTable(bpp), n * sizeof(RGBQUAD));
    }
}

void PutPixel(BYTE* row, int x, int bpp, bool fBitfields, COLORREF cr)
{
    switch (bpp) {
    case 32:
        row[x * 4] = GetBValue(cr), row[x * 4 + 1] = GetGValue(cr), row[x * 4 + 2] = GetRValue(cr);
        row[x * 4 + 3] = 0;
        break;
    case 24:
        row[x * 3] = GetBValue(cr), row[x * 3 + 1] = GetGValue(cr), row[x * 3 + 2] = GetRValue(cr);
        break;
    case 16: {
        // RGB(255, 128, 0) becomes (31 << 11) | (32 << 5) = 0xFC00 with bitfields, matching the
        // masks in WriteColorTable, and (31 << 10) | (16 << 5) = 0x7E00 without.
        WORD w = fBitfields ? WORD(((GetRValue(cr) >> 3) << 11) | ((GetGValue(cr) >> 2) << 5) | (GetBValue(cr) >> 3))
                            : WORD(((GetRValue(cr) >> 3) << 10) | ((GetGValue(cr) >> 3) << 5) | (GetBValue(cr) >> 3));
        row[x * 2] = BYTE(w), row[x * 2 + 1] = BYTE(w >> 8);
        break;
    }
    default: {
        // The leftmost pixel takes the highest bits. At 4 bpp, x = 3 gives bit 12: byte 1, shift 8
        // - 4 - 4 = 0, the low half.
        int bit = x * bpp, shift = 8 - bpp - (bit & 7);
        row[bit >> 3] |= BYTE(PaletteNearest(bpp, cr) << shift);
        break;
    }
    }
}

}  // namespace

// With null lpvBits it only describes the bitmap in the header; otherwise it converts up to cLines
// lines beginning at start. Zero means failure or no line in range.
extern "C" int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
                                UINT usage)
{
    BitmapObject* bm = GdiGet<BitmapObject>(hbm);
    if (!DcLookup(hdc) || !bm) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!lpbmi || lpbmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
        (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A bitmap selected into a DC may be drawn on meanwhile; GDI refuses.
    if (bm->pSelectedIn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;

    // A zero bit count asks for the bitmap's own format. No colour table is written here, so a
    // bare header is enough room.
    if (!lpvBits && h.biBitCount == 0) {
        h.biWidth = bm->cx;
        h.biHeight = bm->cy;
        h.biPlanes = 1;
        h.biBitCount = WORD(bm->cBitsPixel);
        h.biCompression = bm->cBitsPixel == 16 ? BI_BITFIELDS : BI_RGB;
        h.biSizeImage = DWORD(DibStride(bm->cx, bm->cBitsPixel) * bm->cy);
        h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
        h.biClrUsed = h.biClrImportant = 0;
        return bm->cy;
    }

    int bpp = h.biBitCount;
    bool fBitfields = h.biCompression == BI_BITFIELDS;
    if (!ValidBpp(bpp) || (h.biCompression != BI_RGB && !(fBitfields && (bpp == 16 || bpp == 32)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }

    if (!lpvBits) {
        bool fTopDown = h.biHeight < 0;
        h.biWidth = bm->cx;
        h.biHeight = fTopDown ? -bm->cy : bm->cy;
        h.biPlanes = 1;
        h.biSizeImage = DWORD(DibStride(bm->cx, bpp) * bm->cy);
        h.biClrUsed = h.biClrImportant = 0;
        WriteColorTable(lpbmi, bpp, usage, fBitfields);
        return bm->cy;
    }

    // The most negative height is refused because its negation below does not fit in a LONG.
    if (h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == LONG(-2147483647 - 1)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool fTopDown = h.biHeight < 0;
    long dibCy = fTopDown ? -h.biHeight : h.biHeight;
    long stride = DibStride(h.biWidth, bpp);
    h.biSizeImage = DWORD(stride * dibCy);
    h.biClrUsed = h.biClrImportant = 0;
    WriteColorTable(lpbmi, bpp, usage, fBitfields);

    // DIB line s is bitmap row s (top-down) or cy-1-s (bottom-up), counted
    // from the bitmap's own edge so a shorter DIB takes the rows nearest it.
    long lines = dibCy < bm->cy ? dibCy : bm->cy;
    if (start >= UINT(lines))
        return 0;
    // Comparing with the lines left avoids wrapping start + cLines. With 10 lines, start 8 and
    // cLines 5, end is 10.
    UINT end = cLines > UINT(lines) - start ? UINT(lines) : start + cLines;
    int cxCopy = h.biWidth < bm->cx ? int(h.biWidth) : bm->cx;
    BYTE* out = static_cast<BYTE*>(lpvBits);
    // Rows are copied directly only when both layouts agree; 16 bpp without bitfields is 5-5-5 and
    // goes through PutPixel.
    bool fRaw = bpp == bm->cBitsPixel && (bpp != 16 || fBitfields);
    for (UINT s = start; s < end; s++) {
        int y = fTopDown ? int(s) : bm->cy - 1 - int(s);
        BYTE* dst = out + (long long)(s - start) * stride;
        // Clears the padding and any columns beyond the bitmap's width. PutPixel also needs the
        // zeroed row, as it ORs palette indices into shared bytes.
        memset(dst, 0, size_t(stride));
        if (fRaw) {
            const BYTE* src = bm->TopRow() + bm->Stride() * y;
            long n = ((long long)cxCopy * bpp + 7) / 8;
            memcpy(dst, src, size_t(n));
            // Five pixels at 1 bpp fill part of one byte; the mask 0xFF << 3 = 0xF8 keeps them and
            // clears the bits past the copied width.
            if (bpp < 8 && (cxCopy * bpp) % 8)
                dst[n - 1] &= BYTE(0xFF << (8 - (cxCopy * bpp) % 8));
            if (bpp == 32)
                for (int x = 0; x < cxCopy; x++)
                    dst[x * 4 + 3] = 0;
        } else {
            for (int x = 0; x < cxCopy; x++)
                PutPixel(dst, x, bpp, fBitfields, BitmapGetPixel(bm, x, y));
        }
    }
    return int(end - start);
}
