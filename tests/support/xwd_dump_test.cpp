// The X window dump reader: the pixels of small dumps made here, in each
// layout it takes, and the dumps it refuses whole.
#include "xwd_dump.h"

#include <gtest/gtest.h>

#include <stdint.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The header's words by their offsets.
enum {
    c_ibHeaderSize = 0,
    c_ibFormat = 8,
    c_ibDepth = 12,
    c_ibWidth = 16,
    c_ibHeight = 20,
    c_ibByteOrder = 28,
    c_ibBitsPerPixel = 44,
    c_ibBytesPerLine = 48,
    c_ibClass = 52,
    c_ibRedMask = 56,
    c_ibGreenMask = 60,
    c_ibBlueMask = 64,
    c_ibColours = 76,
};

// 2 x 2 pixels; the top byte at 32 bits a pixel is not part of the colour.
const std::vector<uint32_t> c_rgPixels = {0xFF112233, 0x00445566, 0x80778899, 0x00AABBCC};

void PutBe32(std::string* ps, size_t i, uint32_t v)
{
    for (int k = 0; k < 4; k++)
        (*ps)[i + k] = (char)(v >> (24 - 8 * k));
}

// A dump as xwd writes one: a window name after the fixed header, two
// colour map entries, and lines padded past the pixels; 146 bytes at 32
// bits a pixel.
std::string Dump(int cBits, int nByteOrder, uint32_t nClass = 4)
{
    const std::string strName("w", 2);
    const uint32_t cx = 2, cy = 2, cbPixel = cBits / 8, cbLine = cx * cbPixel + 2, cColours = 2;
    std::string s(100, '\0');
    PutBe32(&s, c_ibHeaderSize, (uint32_t)(100 + strName.size()));
    PutBe32(&s, 4, 7);
    PutBe32(&s, c_ibFormat, 2);
    PutBe32(&s, c_ibDepth, 24);
    PutBe32(&s, c_ibWidth, cx);
    PutBe32(&s, c_ibHeight, cy);
    PutBe32(&s, c_ibByteOrder, nByteOrder);
    PutBe32(&s, c_ibBitsPerPixel, cBits);
    PutBe32(&s, c_ibBytesPerLine, cbLine);
    PutBe32(&s, c_ibClass, nClass);
    PutBe32(&s, c_ibRedMask, 0xFF0000);
    PutBe32(&s, c_ibGreenMask, 0x00FF00);
    PutBe32(&s, c_ibBlueMask, 0x0000FF);
    PutBe32(&s, c_ibColours, cColours);
    s += strName;
    s += std::string(cColours * 12, '\x5A');
    for (uint32_t y = 0; y < cy; y++) {
        for (uint32_t x = 0; x < cx; x++) {
            uint32_t v = c_rgPixels[y * cx + x];
            for (uint32_t k = 0; k < cbPixel; k++)
                s += (char)(v >> (8 * (nByteOrder ? cbPixel - 1 - k : k)));
        }
        s += "\x5A\x5A";
    }
    return s;
}

struct Layout {
    int cBits;
    int nByteOrder;
    uint32_t nClass;
};

void PrintTo(const Layout& layout, std::ostream* pos)
{
    *pos << layout.cBits << " bits, byte order " << layout.nByteOrder << ", class " << layout.nClass;
}

class XwdLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(XwdLayout, ReadsThePixelsTopRowFirst)
{
    XwdImage img;
    ASSERT_TRUE(ImageFromXwd(Dump(GetParam().cBits, GetParam().nByteOrder, GetParam().nClass), &img));
    EXPECT_EQ(2, img.cx);
    EXPECT_EQ(2, img.cy);
    EXPECT_EQ((std::vector<uint32_t>{0x112233, 0x445566, 0x778899, 0xAABBCC}), img.rgPixels);
    EXPECT_EQ(0x778899u, img.At(0, 1));
}

// TrueColor, and DirectColor as Xvfb's default visual is.
INSTANTIATE_TEST_SUITE_P(BitsByteOrderAndClass, XwdLayout,
                         ::testing::Values(Layout{32, 0, 4}, Layout{32, 1, 4}, Layout{24, 0, 4}, Layout{24, 1, 4},
                                           Layout{32, 0, 5}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             return std::to_string(info.param.cBits) + (info.param.nByteOrder ? "Msb" : "Lsb") +
                                    (info.param.nClass == 5 ? "DirectColor" : "");
                         });

struct Refusal {
    const char* pszName;
    size_t ib;  // the header word changed, or npos for none
    uint32_t v;
    size_t cbCut;  // bytes taken off the end
};

void PrintTo(const Refusal& r, std::ostream* pos)
{
    *pos << r.pszName;
}

class XwdRefused : public ::testing::TestWithParam<Refusal> {};

// A refused dump leaves the image as it was, so a caller keeps no half-read
// picture.
TEST_P(XwdRefused, LeavesTheImageAsItWas)
{
    const Refusal& r = GetParam();
    std::string s = Dump(32, 0);
    if (r.ib != std::string::npos)
        PutBe32(&s, r.ib, r.v);
    s.resize(s.size() - r.cbCut);
    XwdImage img;
    img.cx = 1;
    img.cy = 1;
    img.rgPixels = {0x010203};
    EXPECT_FALSE(ImageFromXwd(s, &img));
    EXPECT_EQ(1, img.cx);
    EXPECT_EQ(1, img.cy);
    EXPECT_EQ(std::vector<uint32_t>{0x010203}, img.rgPixels);
}

const size_t c_none = std::string::npos;

INSTANTIATE_TEST_SUITE_P(
    Dumps, XwdRefused,
    ::testing::Values(Refusal{"CutInTheLastLine", c_none, 0, 1}, Refusal{"CutInTheFixedHeader", c_none, 0, 47},
                      Refusal{"SixteenBitsAPixel", c_ibBitsPerPixel, 16, 0}, Refusal{"EightBitsDeep", c_ibDepth, 8, 0},
                      Refusal{"PseudoColor", c_ibClass, 3, 0}, Refusal{"BlueAndRedSwapped", c_ibRedMask, 0x0000FF, 0},
                      Refusal{"XYPixmap", c_ibFormat, 1, 0}, Refusal{"AnUnknownByteOrder", c_ibByteOrder, 2, 0},
                      Refusal{"NoWidth", c_ibWidth, 0, 0}, Refusal{"NoHeight", c_ibHeight, 0, 0},
                      Refusal{"AHeaderShorterThanItsFields", c_ibHeaderSize, 96, 0},
                      Refusal{"AHeaderPastTheEnd", c_ibHeaderSize, 0xFFFFFFF0, 0},
                      Refusal{"AColourMapThatWrapsIn32Bits", c_ibColours, 0x40000000, 0},
                      Refusal{"ALinePastTheEnd", c_ibBytesPerLine, 0xFFFFFFFF, 0},
                      Refusal{"ALineShorterThanItsPixels", c_ibBytesPerLine, 7, 0},
                      // 0x40000001 pixels of 4 bytes are 4 bytes in 32 bits.
                      Refusal{"AWidthWhoseLineWrapsIn32Bits", c_ibWidth, 0x40000001, 0},
                      Refusal{"AHeightPastTheEnd", c_ibHeight, 0x80000000, 0}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.pszName); });

}  // namespace
