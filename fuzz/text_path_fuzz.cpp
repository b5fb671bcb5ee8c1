// The layer's text path: a font from the bytes' LOGFONT, the mapping, the
// graphics mode and world transform, the alignment, colours, clipping,
// spacing and surface the bytes choose, then text drawn (TextOutA,
// ExtTextOutA, DrawTextA, the current position carried along) and measured
// on a memory DC, as many steps as the bytes hold.
#include <windows.h>

#include "fuzz_input.h"

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const int c_cxSurface = 96, c_cySurface = 96;

HBITMAP Surface()
{
    static HBITMAP s_hbm = [] {
        BITMAPINFO bmi;
        memset(&bmi, 0, sizeof(bmi));
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = c_cxSurface;
        bmi.bmiHeader.biHeight = -c_cySurface;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* pvBits = NULL;
        return CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pvBits, NULL, 0);
    }();
    return s_hbm;
}

void FontFrom(FuzzedDataProvider& in, LOGFONTA* plf)
{
    memset(plf, 0, sizeof(*plf));
    plf->lfHeight = PickNumber<LONG>(in);
    plf->lfWidth = PickNumber<LONG>(in);
    plf->lfEscapement = PickNumber<LONG>(in, 3600);
    plf->lfOrientation = in.ConsumeBool() ? plf->lfEscapement : PickNumber<LONG>(in, 3600);
    plf->lfWeight = PickNumber<LONG>(in, 1000);
    plf->lfItalic = in.ConsumeIntegral<BYTE>();
    plf->lfUnderline = in.ConsumeIntegral<BYTE>();
    plf->lfStrikeOut = in.ConsumeIntegral<BYTE>();
    plf->lfCharSet = in.ConsumeIntegral<BYTE>();
    plf->lfOutPrecision = in.ConsumeIntegral<BYTE>();
    plf->lfClipPrecision = in.ConsumeIntegral<BYTE>();
    plf->lfQuality = in.ConsumeIntegral<BYTE>();
    plf->lfPitchAndFamily = in.ConsumeIntegral<BYTE>();
    static const char* const c_rgpszFaces[] = {"Arial", "Tahoma", "", "Courier New", "Times New Roman", "Symbol"};
    std::string strFace = in.ConsumeBool() ? c_rgpszFaces[in.ConsumeIntegralInRange<size_t>(0, 5)]
                                           : in.ConsumeRandomLengthString(LF_FACESIZE - 1);
    strncpy(plf->lfFaceName, strFace.c_str(), LF_FACESIZE - 1);
}

XFORM XFormFrom(FuzzedDataProvider& in)
{
    XFORM xf;
    xf.eM11 = PickFloat(in);
    xf.eM12 = PickFloat(in);
    xf.eM21 = PickFloat(in);
    xf.eM22 = PickFloat(in);
    xf.eDx = PickFloat(in);
    xf.eDy = PickFloat(in);
    return xf;
}

// What the steps made; deleted once the DC is gone, since a saved state of
// the DC may still name any of them.
struct Made {
    std::vector<HGDIOBJ> rgh;
    HGDIOBJ Keep(HGDIOBJ h)
    {
        if (h)
            rgh.push_back(h);
        return h;
    }
};

// A surface other than the 32-bit DIB section: a bitmap of another depth,
// which GDI draws into without cairo.
HBITMAP BitmapFrom(FuzzedDataProvider& in)
{
    static const UINT c_rgcBits[] = {1, 4, 8, 16, 24, 32};
    int cx = in.ConsumeIntegralInRange(1, 64), cy = in.ConsumeIntegralInRange(1, 64);
    return CreateBitmap(cx, cy, 1, c_rgcBits[in.ConsumeIntegralInRange(0, 5)], NULL);
}

// The caller's distances between the cells: as many as the bytes give, up
// to the text's length, each small, an edge or any value. The array holds
// exactly that many, so reading one past them is caught.
std::vector<INT> DistancesFrom(FuzzedDataProvider& in, size_t cchMax)
{
    std::vector<INT> rgdx(in.ConsumeIntegralInRange<size_t>(0, cchMax));
    for (INT& dx : rgdx)
        dx = PickNumber<INT>(in, 100);
    return rgdx;
}

// ExtTextOutA as the bytes call it: the options, the rectangle or none,
// the text or none (an opaque fill alone), the distances or none.
void ExtTextOutFrom(HDC hdc, FuzzedDataProvider& in, int x, int y)
{
    UINT options =
        in.ConsumeBool() ? in.ConsumeIntegralInRange<UINT>(0, 3) * ETO_OPAQUE : in.ConsumeIntegral<uint32_t>();
    RECT rc;
    const RECT* prc = NULL;
    if (in.ConsumeBool()) {
        rc = RECT{PickNumber<LONG>(in), PickNumber<LONG>(in), PickNumber<LONG>(in), PickNumber<LONG>(in)};
        prc = &rc;
    }
    std::string str = in.ConsumeRandomLengthString(80);
    if (in.ConsumeBool()) {
        ExtTextOutA(hdc, x, y, options, prc, in.ConsumeBool() ? NULL : str.c_str(), 0, NULL);
        return;
    }
    if (in.ConsumeBool()) {
        std::vector<INT> rgdx = DistancesFrom(in, str.size());
        ExtTextOutA(hdc, x, y, options, prc, str.c_str(), UINT(rgdx.size()), rgdx.data());
    } else {
        ExtTextOutA(hdc, x, y, options, prc, str.c_str(), in.ConsumeIntegralInRange<UINT>(0, UINT(str.size())), NULL);
    }
}

// A buffer of exactly cb bytes, so a write past a short one is caught.
void OutlineMetricsFrom(HDC hdc, FuzzedDataProvider& in)
{
    const UINT cbNeeded = GetOutlineTextMetricsA(hdc, 0, NULL);
    UINT cb;
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        cb = cbNeeded;
        break;
    case 1:
        cb = in.ConsumeIntegralInRange<UINT>(0, UINT(sizeof(OUTLINETEXTMETRICA)));
        break;
    case 2:
        cb = in.ConsumeIntegralInRange<UINT>(0, cbNeeded + 64);
        break;
    default:
        GetOutlineTextMetricsA(hdc, PickNumber<UINT>(in), NULL);
        return;
    }
    std::vector<char> buf(cb);
    if (GetOutlineTextMetricsA(hdc, cb, cb ? reinterpret_cast<OUTLINETEXTMETRICA*>(buf.data()) : NULL) > cbNeeded)
        abort();  // no more than the whole is ever given
}

void TextExtentExFrom(HDC hdc, FuzzedDataProvider& in)
{
    std::string str = in.ConsumeRandomLengthString(80);
    const int cch = in.ConsumeBool() ? (int)str.size() : in.ConsumeIntegralInRange<int>(-2, (int)str.size());
    const int nMaxExtent = PickNumber<int>(in);
    INT nFit;
    std::vector<INT> rgdx(cch > 0 ? size_t(cch) : 0);
    SIZE sz;
    // One after another: the order of a call's arguments is the compiler's.
    const char* psz = in.ConsumeBool() ? NULL : str.c_str();
    INT* pnFit = in.ConsumeBool() ? NULL : &nFit;
    INT* pdx = in.ConsumeBool() ? NULL : rgdx.data();
    SIZE* psize = in.ConsumeBool() ? NULL : &sz;
    if (GetTextExtentExPointA(hdc, psz, cch, nMaxExtent, pnFit, pdx, psize) && pnFit && (nFit < 0 || nFit > cch))
        abort();  // what fits is some of the string
}

// Text drawn from the current position, which each call carries on.
void UpdateCpFrom(HDC hdc, FuzzedDataProvider& in)
{
    static const UINT c_rgAlign[] = {TA_LEFT, TA_RIGHT, TA_CENTER};
    static const UINT c_rgVAlign[] = {TA_TOP, TA_BOTTOM, TA_BASELINE};
    UINT align = TA_UPDATECP | c_rgAlign[in.ConsumeIntegralInRange(0, 2)];
    align |= c_rgVAlign[in.ConsumeIntegralInRange(0, 2)];
    align |= in.ConsumeBool() ? TA_RTLREADING : 0;
    SetTextAlign(hdc, align);
    POINT ptOld;
    const int xFrom = PickNumber<int>(in), yFrom = PickNumber<int>(in);
    MoveToEx(hdc, xFrom, yFrom, in.ConsumeBool() ? &ptOld : NULL);
    for (int i = in.ConsumeIntegralInRange(1, 3); i > 0; i--) {
        const int x = PickNumber<int>(in), y = PickNumber<int>(in);
        if (in.ConsumeBool()) {
            std::string str = in.ConsumeRandomLengthString(40);
            TextOutA(hdc, x, y, str.c_str(), (int)str.size());
        } else {
            ExtTextOutFrom(hdc, in, x, y);
        }
        POINT pt;
        GetCurrentPositionEx(hdc, in.ConsumeBool() ? NULL : &pt);
    }
}

// One step: a setting changed or a text call made.
void Step(HDC hdc, Made* pMade, FuzzedDataProvider& in)
{
    // New steps go at the end, so the seeds, whose step bytes are the steps'
    // numbers, keep their meaning.
    switch (in.ConsumeIntegralInRange(0, 24)) {
    case 0: {
        LOGFONTA lf;
        FontFrom(in, &lf);
        if (HGDIOBJ hFont = pMade->Keep(CreateFontIndirectA(&lf)))
            SelectObject(hdc, hFont);
        break;
    }
    case 1:
        SetMapMode(hdc, in.ConsumeIntegralInRange(0, 9));
        break;
    case 2: {
        SIZE sz;
        int cx = PickNumber<int>(in), cy = PickNumber<int>(in);
        if (in.ConsumeBool())
            SetWindowExtEx(hdc, cx, cy, &sz);
        else
            SetViewportExtEx(hdc, cx, cy, NULL);
        break;
    }
    case 3: {
        POINT pt;
        int x = PickNumber<int>(in), y = PickNumber<int>(in);
        if (in.ConsumeBool())
            SetWindowOrgEx(hdc, x, y, &pt);
        else
            SetViewportOrgEx(hdc, x, y, NULL);
        break;
    }
    case 4:
        SetGraphicsMode(hdc, in.ConsumeIntegralInRange(0, 3));
        break;
    case 5: {
        XFORM xf = XFormFrom(in);
        if (in.ConsumeBool())
            SetWorldTransform(hdc, &xf);
        else
            ModifyWorldTransform(hdc, &xf, in.ConsumeIntegralInRange<DWORD>(0, 4));
        break;
    }
    case 6:
        SetTextAlign(hdc, in.ConsumeIntegral<uint16_t>());
        break;
    case 7:
        SetBkMode(hdc, in.ConsumeIntegralInRange(0, 3));
        SetBkColor(hdc, in.ConsumeIntegral<uint32_t>());
        SetTextColor(hdc, in.ConsumeIntegral<uint32_t>());
        break;
    case 8:
        MoveToEx(hdc, PickNumber<int>(in), PickNumber<int>(in), NULL);
        break;
    case 9: {
        int x = PickNumber<int>(in), y = PickNumber<int>(in);
        std::string str = in.ConsumeRandomLengthString(80);
        int c = in.ConsumeBool() ? (int)str.size() : in.ConsumeIntegralInRange<int>(-1, (int)str.size());
        TextOutA(hdc, x, y, str.c_str(), c);
        break;
    }
    case 10: {
        std::string str = in.ConsumeRandomLengthString(80);
        SIZE sz;
        GetTextExtentPoint32A(hdc, str.c_str(), in.ConsumeIntegralInRange<int>(-1, (int)str.size()), &sz);
        break;
    }
    case 11: {
        TEXTMETRICA tm;
        GetTextMetricsA(hdc, &tm);
        char szFace[LF_FACESIZE + 8];
        GetTextFaceA(hdc, in.ConsumeIntegralInRange<int>(-1, (int)sizeof(szFace)), szFace);
        break;
    }
    case 12: {
        POINT rgpt[2] = {{PickNumber<LONG>(in), PickNumber<LONG>(in)}, {PickNumber<LONG>(in), PickNumber<LONG>(in)}};
        if (in.ConsumeBool())
            LPtoDP(hdc, rgpt, 2);
        else
            DPtoLP(hdc, rgpt, 2);
        break;
    }
    case 13:
        SelectObject(hdc, in.ConsumeBool() ? Surface() : pMade->Keep(BitmapFrom(in)));
        break;
    case 14: {
        int x1 = PickNumber<int>(in), y1 = PickNumber<int>(in), x2 = PickNumber<int>(in), y2 = PickNumber<int>(in);
        switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            IntersectClipRect(hdc, x1, y1, x2, y2);
            break;
        case 1:
            SelectClipRgn(hdc, (HRGN)pMade->Keep(CreateRectRgn(x1, y1, x2, y2)));
            break;
        default:
            SelectClipRgn(hdc, NULL);
            break;
        }
        RECT rc;
        GetClipBox(hdc, &rc);
        break;
    }
    case 15:
        if (in.ConsumeBool())
            SaveDC(hdc);
        else
            RestoreDC(hdc, in.ConsumeIntegralInRange(-3, 3));
        break;
    case 16: {
        RECT rc = {PickNumber<LONG>(in), PickNumber<LONG>(in), PickNumber<LONG>(in), PickNumber<LONG>(in)};
        std::string str = in.ConsumeRandomLengthString(80);
        int c = in.ConsumeBool() ? -1 : in.ConsumeIntegralInRange<int>(0, (int)str.size());
        DrawTextA(hdc, str.c_str(), c, &rc, in.ConsumeIntegral<uint32_t>());
        break;
    }
    case 17: {
        XFORM xf;
        GetWorldTransform(hdc, &xf);
        SIZE sz;
        GetWindowExtEx(hdc, &sz);
        GetViewportExtEx(hdc, &sz);
        break;
    }
    case 18: {
        const int x = PickNumber<int>(in), y = PickNumber<int>(in);
        ExtTextOutFrom(hdc, in, x, y);
        break;
    }
    case 19:
        SetTextCharacterExtra(hdc, PickNumber<int>(in, 100));
        GetTextCharacterExtra(hdc);
        break;
    case 20: {
        const int nExtra = PickNumber<int>(in), cBreaks = PickNumber<int>(in, 20);
        SetTextJustification(hdc, nExtra, cBreaks);
        break;
    }
    case 21:
        OutlineMetricsFrom(hdc, in);
        break;
    case 22:
        TextExtentExFrom(hdc, in);
        break;
    case 23: {
        // GetTextExtentPoint32A's edges: no string, no size, a count below none.
        std::string str = in.ConsumeRandomLengthString(80);
        const int c = in.ConsumeIntegralInRange<int>(-2, (int)str.size());
        SIZE sz;
        const char* psz = in.ConsumeBool() ? NULL : str.c_str();
        GetTextExtentPoint32A(hdc, psz, c, in.ConsumeBool() ? NULL : &sz);
        break;
    }
    default:
        UpdateCpFrom(hdc, in);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pb, size_t cb)
{
    FuzzedDataProvider in(pb, cb);
    HDC hdc = CreateCompatibleDC(NULL);
    HGDIOBJ hbmOld = SelectObject(hdc, Surface());
    HGDIOBJ hFontOld = GetCurrentObject(hdc, OBJ_FONT);
    Made made;
    for (int iStep = 0; iStep < 64 && in.remaining_bytes() > 0; iStep++)
        Step(hdc, &made, in);
    GdiFlush();
    SelectObject(hdc, hFontOld);
    SelectObject(hdc, hbmOld);
    DeleteDC(hdc);
    for (HGDIOBJ h : made.rgh)
        DeleteObject(h);
    return 0;
}
