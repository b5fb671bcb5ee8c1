// The layer's text path: a font from the bytes' LOGFONT, the mapping, the
// graphics mode and world transform, the alignment, colours, clipping and
// surface the bytes choose, then text drawn (TextOutA, DrawTextA) and
// measured on a memory DC, as many steps as the bytes hold.
#include <windows.h>

#include "fuzz_input.h"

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

// One step: a setting changed or a text call made.
void Step(HDC hdc, Made* pMade, FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 17)) {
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
    default: {
        XFORM xf;
        GetWorldTransform(hdc, &xf);
        SIZE sz;
        GetWindowExtEx(hdc, &sz);
        GetViewportExtEx(hdc, &sz);
        break;
    }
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
