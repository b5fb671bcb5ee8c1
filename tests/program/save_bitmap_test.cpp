// SaveBitmapToFile: the BMP layout for each bit count, read back from the
// written file, and what is left on disk when it fails.
#include <string.h>

#include "file_test_util.h"
#include "util/FileUtil.h"

namespace {

// The header fields, copied out of the packed file header.
struct BmpFile {
    WORD bfType = 0, bfReserved1 = 0, bfReserved2 = 0;
    DWORD bfSize = 0, bfOffBits = 0;
    BITMAPINFOHEADER bih;
    std::vector<BYTE> rgb;  // the whole file
};

// Copies both headers and the whole file into *pFile, or returns false and leaves *pFile alone
// when there are fewer than 14 + 40 = 54 bytes. The field values go unchecked here, so callers
// assert the result first and then compare them.
bool ParseBmp(const std::vector<BYTE>& rgb, BmpFile* pFile)
{
    if (rgb.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPFILEHEADER bf;
    memcpy(&bf, rgb.data(), sizeof(BITMAPFILEHEADER));
    pFile->bfType = bf.bfType;
    pFile->bfSize = bf.bfSize;
    pFile->bfReserved1 = bf.bfReserved1;
    pFile->bfReserved2 = bf.bfReserved2;
    pFile->bfOffBits = bf.bfOffBits;
    // The information header starts at offset 14, which is not a multiple of its DWORD alignment,
    // so it is copied out and not read through a cast pointer.
    memcpy(&pFile->bih, rgb.data() + sizeof(BITMAPFILEHEADER), sizeof(BITMAPINFOHEADER));
    pFile->rgb = rgb;
    return true;
}

struct SizeCase {
    int cBits;
    int cx;
    int cy;
    // Bytes in one file row, padded to a multiple of 4: 33 one-bit pixels need 5 bytes and take 8.
    // With two colours of 4 bytes each, bfOffBits is 54 + 8 = 62, and two such rows bring bfSize
    // to 78.
    DWORD cbRow;
    DWORD cColors;
    DWORD bfOffBits;
    DWORD bfSize;
};

void PrintTo(const SizeCase& c, std::ostream* pos)
{
    *pos << c.cBits << " bits, " << c.cx << "x" << c.cy;
}

// A bitmap of that depth whose rows (WORD-aligned, top row first) hold a
// recognisable pattern; *prgbRows receives them.
HBITMAP CreatePatternBitmap(const SizeCase& c, std::vector<BYTE>* prgbRows, DWORD* pcbRow)
{
    // Rounds the row's bits up to whole 16-bit words, as CreateBitmap expects: 33 bits give (33 +
    // 15) / 16 * 2 = 6 bytes, where the file's row takes 8.
    DWORD cbRow = ((DWORD)c.cx * c.cBits + 15) / 16 * 2;
    std::vector<BYTE>& rgb = *prgbRows;
    rgb.resize((size_t)cbRow * c.cy);
    for (size_t i = 0; i < rgb.size(); i++) {
        // The step of 7 is odd, so the sequence runs through 256 different values before it
        // repeats, and a row shifted by a byte or swapped with its neighbour shows up in the
        // comparison.
        rgb[i] = (BYTE)(i * 7 + 1);
        // The fourth byte of a 32-bit pixel carries no colour.
        if (c.cBits == 32 && i % 4 == 3)
            rgb[i] = 0;
    }
    *pcbRow = cbRow;
    // CreateBitmap copies the bytes, so the vector stays with the caller as the reference to
    // compare against. The caller also has to delete the returned bitmap.
    return CreateBitmap(c.cx, c.cy, 1, c.cBits, rgb.data());
}

class SaveBitmapTest : public ScratchDirTest {};

class BitmapSizeTest : public SaveBitmapTest, public ::testing::WithParamInterface<SizeCase> {};

}  // namespace

TEST_P(BitmapSizeTest, FileHoldsHeadersColourTableAndRows)
{
    const SizeCase& c = GetParam();
    std::vector<BYTE> rgbRows;
    DWORD cbSourceRow = 0;
    HBITMAP hbm = CreatePatternBitmap(c, &rgbRows, &cbSourceRow);
    ASSERT_NE(hbm, (HBITMAP)NULL);
    std::string strPath = PathOf("out.bmp");
    ASSERT_TRUE(SaveBitmapToFile(strPath.c_str(), hbm));

    BmpFile file;
    ASSERT_TRUE(ParseBmp(ReadBytes(strPath), &file));
    DWORD cbImage = c.cbRow * c.cy;
    EXPECT_EQ(file.rgb.size(), c.bfSize);
    EXPECT_EQ(file.bfType, 0x4D42);
    EXPECT_EQ(file.bfSize, c.bfSize);
    EXPECT_EQ(file.bfReserved1, 0);
    EXPECT_EQ(file.bfReserved2, 0);
    EXPECT_EQ(file.bfOffBits, c.bfOffBits);
    EXPECT_EQ(file.bfOffBits, 14 + 40 + 4 * c.cColors);
    EXPECT_EQ(file.bih.biSize, 40u);
    EXPECT_EQ(file.bih.biWidth, c.cx);
    // A positive height marks the rows as stored bottom row first, which the row comparison below
    // counts on.
    EXPECT_EQ(file.bih.biHeight, c.cy);
    EXPECT_EQ(file.bih.biPlanes, 1);
    EXPECT_EQ(file.bih.biBitCount, c.cBits);
    EXPECT_EQ(file.bih.biCompression, (DWORD)BI_RGB);
    EXPECT_EQ(file.bih.biSizeImage, cbImage);
    // Fatal on a mismatch, because the row comparison indexes the file by these sizes and would
    // read past the end of a shorter one.
    ASSERT_EQ(file.rgb.size(), (size_t)file.bfOffBits + cbImage);

    // Where the bytes are the colours themselves, the file's rows, bottom row
    // first, are the bitmap's; bits past the last whole byte are padding.
    if (c.cBits == 1 || c.cBits == 24 || c.cBits == 32) {
        // The division drops a partly used byte: 33 one-bit pixels compare 4 bytes and leave out
        // the last pixel, which shares its byte with padding.
        DWORD cbPixels = (DWORD)c.cx * c.cBits / 8;
        const BYTE* pFileBits = file.rgb.data() + file.bfOffBits;
        // Each side has its own stride. For 24 bits at 3x2, source rows lie 10 bytes apart and
        // file rows 12, so source row 0 is matched with the file row at byte 12, over 9 bytes.
        for (int y = 0; y < c.cy; y++)
            EXPECT_EQ(0, memcmp(pFileBits + (size_t)(c.cy - 1 - y) * c.cbRow, rgbRows.data() + (size_t)y * cbSourceRow,
                                cbPixels))
                << "row " << y;
    }
    EXPECT_EQ(DirEntries(), std::set<std::string>{"out.bmp"});
    DeleteObject(hbm);
}

INSTANTIATE_TEST_SUITE_P(BitCounts, BitmapSizeTest,
                         ::testing::Values(SizeCase{1, 10, 1, 4, 2, 62, 66}, SizeCase{1, 33, 2, 8, 2, 62, 78},
                                           SizeCase{4, 5, 3, 4, 16, 118, 130}, SizeCase{8, 3, 2, 4, 256, 1078, 1086},
                                           SizeCase{16, 3, 2, 8, 0, 54, 70}, SizeCase{24, 3, 2, 12, 0, 54, 78},
                                           SizeCase{24, 2, 2, 8, 0, 54, 70}, SizeCase{32, 3, 2, 12, 0, 54, 78},
                                           SizeCase{32, 1, 1, 4, 0, 54, 58},
                                           // Rows enough for the pixels to be written in several bands.
                                           SizeCase{32, 600, 700, 2400, 0, 54, 54 + 2400 * 700},
                                           SizeCase{8, 2000, 1200, 2000, 256, 1078, 1078 + 2000 * 1200}));

TEST_F(SaveBitmapTest, MonochromeDeviceBitmapGetsATwoColourTable)
{
    // No initial bits are given, so the pixel values are undefined and go unchecked. One row of 10
    // bits pads to 4 bytes, which makes the file 62 + 4 = 66.
    HBITMAP hbm = CreateBitmap(10, 1, 1, 1, NULL);
    ASSERT_NE(hbm, (HBITMAP)NULL);
    std::string strPath = PathOf("mono.bmp");
    ASSERT_TRUE(SaveBitmapToFile(strPath.c_str(), hbm));
    BmpFile file;
    ASSERT_TRUE(ParseBmp(ReadBytes(strPath), &file));
    EXPECT_EQ(file.rgb.size(), 66u);
    EXPECT_EQ(file.bfOffBits, 62u);
    EXPECT_EQ(file.bih.biBitCount, 1);
    // Two entries of blue, green, red and a reserved zero, directly after the 54 header bytes:
    // index 0 is black, index 1 white.
    const BYTE rgbBlackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    EXPECT_EQ(0, memcmp(file.rgb.data() + 54, rgbBlackWhite, 8));
    DeleteObject(hbm);
}

TEST_F(SaveBitmapTest, InvalidHandleWritesNothing)
{
    std::string strPath = PathOf("none.bmp");
    EXPECT_FALSE(SaveBitmapToFile(strPath.c_str(), NULL));
    EXPECT_FALSE(SaveBitmapToFile(strPath.c_str(), (HBITMAP)(UINT_PTR)0xDEAD0));
    // DeleteObject leaves the variable's value as it was, so the save receives a handle that used
    // to name a bitmap.
    HBITMAP hbm = CreateBitmap(4, 4, 1, 1, NULL);
    DeleteObject(hbm);
    EXPECT_FALSE(SaveBitmapToFile(strPath.c_str(), hbm)) << "a deleted bitmap";
    EXPECT_EQ(GetFileAttributesA(strPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(DirEntries().empty());
}

TEST_F(SaveBitmapTest, UnwritablePathFailsAndLeavesNothing)
{
    HBITMAP hbm = CreateBitmap(4, 4, 1, 1, NULL);
    ASSERT_NE(hbm, (HBITMAP)NULL);
    std::string strMissing = PathOf("no-such-dir/out.bmp");
    EXPECT_FALSE(SaveBitmapToFile(strMissing.c_str(), hbm));
    EXPECT_EQ(GetFileAttributesA(strMissing.c_str()), INVALID_FILE_ATTRIBUTES);

    // A directory where the file should go is not replaced.
    std::filesystem::create_directory(dir / "taken");
    std::string strTaken = PathOf("taken");
    EXPECT_FALSE(SaveBitmapToFile(strTaken.c_str(), hbm));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    // The exact listing also shows that no-such-dir was not created and that neither failed save
    // left a temporary file here.
    EXPECT_EQ(DirEntries(), std::set<std::string>{"taken"});
    DeleteObject(hbm);
}

TEST_F(SaveBitmapTest, ReplacesAnExistingFileWhole)
{
    std::string strPath = PathOf("old.bmp");
    // The 5000 old bytes far outnumber the new 66, so a save that overwrote the start without
    // cutting off the rest would still measure 5000.
    WriteBytes(strPath, std::string(5000, 'x'));
    HBITMAP hbm = CreateBitmap(10, 1, 1, 1, NULL);
    ASSERT_TRUE(SaveBitmapToFile(strPath.c_str(), hbm));
    EXPECT_EQ(ReadBytes(strPath).size(), 66u);
    EXPECT_EQ(DirEntries(), std::set<std::string>{"old.bmp"});
    DeleteObject(hbm);
}
