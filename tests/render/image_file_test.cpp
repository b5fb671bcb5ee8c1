// The sweep's image files: what is written reads back pixel for pixel, in
// the format each build writes and the other reads.
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageFile.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path)
{
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

uint32_t Field32(const std::string& str, size_t ib)
{
    return (uint32_t)(unsigned char)str[ib] | (uint32_t)(unsigned char)str[ib + 1] << 8 |
           (uint32_t)(unsigned char)str[ib + 2] << 16 | (uint32_t)(unsigned char)str[ib + 3] << 24;
}

// A scene-like picture: a flat face, a long axis, a cell, and as many
// distinct blend colours as asked.
std::vector<uint32_t> Picture(int cx, int cy, int cBlends)
{
    std::vector<uint32_t> rg((size_t)cx * cy, 0xF0F0F0);
    for (int x = 0; x < cx; x++)
        rg[(size_t)(cy / 2) * cx + x] = 0x000000;
    for (int y = 3; y < cy / 2; y++)
        for (int x = 5; x < cx - 5; x++)
            rg[(size_t)y * cx + x] = 0xFFFF00;
    for (int i = 0; i < cBlends; i++)
        rg[(size_t)(cy - 2 - (i / cx) % (cy / 3)) * cx + i % cx] = 0x010000u * (i % 256) + 0x000100u * (i / 256);
    return rg;
}

class ImageFileTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        dir = fs::path("scratch-images") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void ExpectRoundTrip(const std::vector<uint32_t>& rg, int cx, int cy, const std::string& strPath)
    {
        std::vector<uint32_t> rgBack;
        int cxBack = 0, cyBack = 0;
        ASSERT_TRUE(ReadImage(strPath, &rgBack, &cxBack, &cyBack)) << strPath;
        EXPECT_EQ(cxBack, cx);
        EXPECT_EQ(cyBack, cy);
        EXPECT_TRUE(rgBack == rg) << strPath;
    }
};

}  // namespace

TEST_F(ImageFileTest, AFewColoursMakeARunLengthEncodedBmp)
{
    const int cx = 700, cy = 60;  // rows longer than one run of 255
    std::vector<uint32_t> rg = Picture(cx, cy, 40);
    std::string strPath = (dir / "few.bmp").string();
    ASSERT_TRUE(WriteBmpImage(strPath, rg.data(), cx, cx, cy));
    std::string str = ReadBytes(strPath);
    ASSERT_GT(str.size(), 54u);
    EXPECT_EQ(str.compare(0, 2, "BM"), 0);
    EXPECT_EQ(Field32(str, 2), str.size());
    EXPECT_EQ(str[28], 8);            // bits per pixel
    EXPECT_EQ(Field32(str, 30), 1u);  // BI_RLE8
    EXPECT_LT(str.size(), (size_t)cx * cy / 4);
    ExpectRoundTrip(rg, cx, cy, strPath);
}

TEST_F(ImageFileTest, ManyColoursMakeA24BitBmp)
{
    const int cx = 61, cy = 45;  // rows that need padding
    std::vector<uint32_t> rg = Picture(cx, cy, 600);
    std::string strPath = (dir / "many.bmp").string();
    ASSERT_TRUE(WriteBmpImage(strPath, rg.data(), cx, cx, cy));
    std::string str = ReadBytes(strPath);
    EXPECT_EQ(str[28], 24);
    EXPECT_EQ(Field32(str, 30), 0u);
    EXPECT_EQ(str.size(), 54u + (size_t)((cx * 3 + 3) / 4 * 4) * cy);
    ExpectRoundTrip(rg, cx, cy, strPath);
}

TEST_F(ImageFileTest, ABottomUpSourceIsWrittenTheRightWayUp)
{
    const int cx = 20, cy = 10;
    std::vector<uint32_t> rg = Picture(cx, cy, 3), rgBottomUp(rg.size());
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
            rgBottomUp[(size_t)(cy - 1 - y) * cx + x] = rg[(size_t)y * cx + x];
    std::string strPath = (dir / "flip.").string() + ImageExtension();
    ASSERT_TRUE(WriteImage(strPath, rgBottomUp.data() + (size_t)(cy - 1) * cx, -cx, cx, cy));
    ExpectRoundTrip(rg, cx, cy, strPath);
}

#ifdef QV_HAVE_PNG
TEST_F(ImageFileTest, PngsReadBackExactlyWithAPaletteOrWithout)
{
    const int cx = 333, cy = 77;
    for (int cBlends : {40, 900}) {
        std::vector<uint32_t> rg = Picture(cx, cy, cBlends);
        std::string strPath = (dir / ("scene-" + std::to_string(cBlends) + ".png")).string();
        ASSERT_TRUE(WriteImage(strPath, rg.data(), cx, cx, cy));
        std::string str = ReadBytes(strPath);
        EXPECT_EQ(str.compare(1, 3, "PNG"), 0);
        // IHDR's colour type: 3 indexed, 2 RGB.
        ASSERT_GT(str.size(), 26u);
        EXPECT_EQ(str[25], cBlends <= 200 ? 3 : 2) << cBlends;
        ExpectRoundTrip(rg, cx, cy, strPath);
    }
}
#endif

TEST_F(ImageFileTest, WhatIsNoImageIsRefused)
{
    std::vector<uint32_t> rg;
    int cx = 0, cy = 0;
    std::ofstream(dir / "text.bmp") << "BM not really a bitmap";
    EXPECT_FALSE(ReadImage((dir / "text.bmp").string(), &rg, &cx, &cy));
    std::ofstream(dir / "text.png") << "neither";
    EXPECT_FALSE(ReadImage((dir / "text.png").string(), &rg, &cx, &cy));
    EXPECT_FALSE(ReadImage((dir / "missing.png").string(), &rg, &cx, &cy));
    EXPECT_FALSE(WriteImage((dir / "no-such-dir" / "x.png").string(), rg.data(), 0, 0, 0));
}
