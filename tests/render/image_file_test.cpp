// The sweep's image files: what is written reads back pixel for pixel, in
// the format each build writes and the other reads.
#include <stdio.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageFile.h"
#include "crafted_images.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that no byte is translated. A file that can't be opened gives an empty
// string, which is why callers check the size before they index into the result.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

uint32_t Field32(const std::string& str, size_t ib)
{
    // The bytes are little-endian. Going through unsigned char stops a byte of 0x80 or more from
    // being sign-extended over the higher ones. The caller must make sure that ib + 3 is inside
    // the string.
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
    // Blends fill rows from the second-lowest upwards, one colour per pixel, and wrap after cy / 3
    // rows, so cy must be at least 3 when blends are asked for. Colour i has i % 256 in red and i
    // / 256 in green: i = 300 gives 0x2C0100. Blend 0 is black like the axis, so 40 blends make 42
    // colours with the face and the cell.
    for (int i = 0; i < cBlends; i++)
        rg[(size_t)(cy - 2 - (i / cx) % (cy / 3)) * cx + i % cx] = 0x010000u * (i % 256) + 0x000100u * (i / 256);
    return rg;
}

class ImageFileTest : public ScratchDirTest {
protected:
    void ExpectRoundTrip(const std::vector<uint32_t>& rg, int cx, int cy, const std::string& strPath)
    {
        std::vector<uint32_t> rgBack;
        int cxBack = 0, cyBack = 0;
        // A fatal failure leaves this helper but not the test that called it, so a caller's later
        // lines still run.
        ASSERT_TRUE(ReadImage(strPath, &rgBack, &cxBack, &cyBack)) << strPath;
        EXPECT_EQ(cxBack, cx);
        EXPECT_EQ(cyBack, cy);
        // Comparing inside EXPECT_TRUE makes a failure print the path instead of two long lists of
        // pixels.
        EXPECT_TRUE(rgBack == rg) << strPath;
    }
};

}  // namespace

TEST_F(ImageFileTest, AFewColoursMakeARunLengthEncodedBmp)
{
    const int cx = 700, cy = 60;  // rows longer than one run of 255
    std::vector<uint32_t> rg = Picture(cx, cy, 40);
    std::string strPath = (dir / "few.bmp").string();
    // The first cx is the distance from one row to the next, counted in pixels, and the second is
    // the width.
    ASSERT_TRUE(WriteBmpImage(strPath, rg.data(), cx, cx, cy));
    std::string str = ReadBytes(strPath);
    ASSERT_GT(str.size(), 54u);
    EXPECT_EQ(str.compare(0, 2, "BM"), 0);
    // The size stored at byte 2 must agree with the real length of the file.
    EXPECT_EQ(Field32(str, 2), str.size());
    EXPECT_EQ(str[28], 8);            // bits per pixel
    EXPECT_EQ(Field32(str, 30), 1u);  // BI_RLE8
    // One byte per pixel would take 42000 bytes; the runs must bring the whole file, headers and
    // palette included, below 10500.
    EXPECT_LT(str.size(), (size_t)cx * cy / 4);
    ExpectRoundTrip(rg, cx, cy, strPath);
}

TEST_F(ImageFileTest, ManyColoursMakeA24BitBmp)
{
    const int cx = 61, cy = 45;  // rows that need padding
    // 600 blends are more than the 256 colours an 8-bit palette can hold, so the writer has to use
    // full colour.
    std::vector<uint32_t> rg = Picture(cx, cy, 600);
    std::string strPath = (dir / "many.bmp").string();
    ASSERT_TRUE(WriteBmpImage(strPath, rg.data(), cx, cx, cy));
    std::string str = ReadBytes(strPath);
    EXPECT_EQ(str[28], 24);
    EXPECT_EQ(Field32(str, 30), 0u);
    // A row of 61 pixels takes 183 bytes, padded to 184 because BMP rows end on a multiple of
    // four. With 45 rows and 54 header bytes the file has 8334 bytes.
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
    // The pointer starts at the last stored row, which is the top of the picture, and the negative
    // stride steps back through the buffer. Here that is index 180, then 160, down to 0.
    ASSERT_TRUE(WriteImage(strPath, rgBottomUp.data() + (size_t)(cy - 1) * cx, -cx, cx, cy));
    ExpectRoundTrip(rg, cx, cy, strPath);
}

// The page decodes only down to a crop's last row: what it gets is the
// whole image's top rows, its size still the whole image's.
TEST_F(ImageFileTest, TheTopRowsAloneReadAsTheWholeImagesTopRows)
{
    // With 900 blends the lowest rows in use are 73, 74 and 75, so reading cy - 3 = 74 rows ends
    // just after the first of them. With 40 blends row 75 alone has them, and that read stops
    // before it.
    const int cx = 333, cy = 77;
    struct {
        const char* pszName;
        int cBlends;
        bool fBmp;
    } rgFiles[] = {{"rle.bmp", 40, true}, {"rgb.bmp", 900, true}, {"own-few", 40, false}, {"own-many", 900, false}};
    for (const auto& file : rgFiles) {
        std::vector<uint32_t> rg = Picture(cx, cy, file.cBlends);
        std::string strPath = (dir / file.pszName).string();
        // The format of WriteImage depends on the build, so the name takes the extension that goes
        // with it. The BMP names already have theirs.
        if (!file.fBmp)
            strPath += std::string(".") + ImageExtension();
        ASSERT_TRUE(file.fBmp ? WriteBmpImage(strPath, rg.data(), cx, cx, cy)
                              : WriteImage(strPath, rg.data(), cx, cx, cy));
        // None, one, the rows of the blends at the bottom only in part, all, more.
        for (int cyRows : {0, 1, cy - 3, cy, cy + 100}) {
            SCOPED_TRACE(strPath + " " + std::to_string(cyRows));
            std::vector<uint32_t> rgTop;
            int cxTop = 0, cyTop = 0;
            ASSERT_TRUE(ReadImage(strPath, &rgTop, &cxTop, &cyTop, nullptr, cyRows));
            EXPECT_EQ(cxTop, cx);
            EXPECT_EQ(cyTop, cy);
            // A request for more rows than the image has must give the whole image and no extra
            // rows, hence the minimum.
            size_t cHeld = (size_t)cx * std::min(cyRows, cy);
            EXPECT_TRUE(rgTop == std::vector<uint32_t>(rg.begin(), rg.begin() + (ptrdiff_t)cHeld));
        }
    }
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
        // The colour type is at byte 25: 8 bytes of signature, 8 of chunk length and type, 8 of
        // width and height, then 1 of bit depth. 40 blends fit a palette of 256 and 900 do not.
        EXPECT_EQ(str[25], cBlends <= 200 ? 3 : 2) << cBlends;
        ExpectRoundTrip(rg, cx, cy, strPath);
    }
}
#endif

TEST_F(ImageFileTest, WhatIsNoImageIsRefused)
{
    std::vector<uint32_t> rg;
    int cx = 0, cy = 0;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before ReadImage opens it. The text begins with BM, so the signature alone can't be the
    // ground for refusing it.
    std::ofstream(dir / "text.bmp") << "BM not really a bitmap";
    EXPECT_FALSE(ReadImage((dir / "text.bmp").string(), &rg, &cx, &cy));
    std::ofstream(dir / "text.png") << "neither";
    EXPECT_FALSE(ReadImage((dir / "text.png").string(), &rg, &cx, &cy));
    EXPECT_FALSE(ReadImage((dir / "missing.png").string(), &rg, &cx, &cy));
    EXPECT_FALSE(WriteImage((dir / "no-such-dir" / "x.png").string(), rg.data(), 0, 0, 0));
}

namespace {

// One file to hand to the reader, held in memory until its test writes it out. The name becomes
// part of the test's name, so it must be unique in its list and made of letters, digits or
// underscores.
struct CraftedCase {
    const char* pszName;
    std::string strFile;
};

// GoogleTest finds this through the type's namespace and shows the name in its messages instead of
// the bytes of the file.
void PrintTo(const CraftedCase& c, std::ostream* pos)
{
    *pos << c.pszName;
}

// Two colours, red and blue, for the run-length cases.
const std::string c_strTwoColours = std::string("\0\0\xff\0\xff\0\0\0", 8);

// Headers for an 8-bit run-length picture with two palette entries of 4 bytes, so the codes start
// at byte 62. CraftBmp appends its data from byte 54 on, so that data must begin with
// c_strTwoColours.
BmpFields Rle8(uint32_t cx, uint32_t cy)
{
    BmpFields f;
    f.biWidth = cx;
    f.biHeight = cy;
    f.biBitCount = 8;
    f.biCompression = 1;
    f.biClrUsed = 2;
    f.bfOffBits = 54 + 8;
    return f;
}

// Takes the fields by value and returns the edited copy, so a case can state the one or two fields
// it gets wrong in a single expression.
template <typename Edit>
BmpFields With(BmpFields f, Edit edit)
{
    edit(&f);
    return f;
}

// The length is given because the codes contain zero bytes, and a plain literal would end at the
// first of them.
const std::string c_strRle2x2 = c_strTwoColours + std::string("\2\0\0\0\2\1\0\1", 8);
// Two 3-byte pixels make 6 bytes, padded to 8, and two such rows make 16. The pixel data is
// complete for the default fields, so a case built on it differs from a good file through the
// fields it edits.
const std::string c_strRgb2x2(16, '\x40');

std::vector<CraftedCase> RefusedBmps()
{
    // In the first case the 14-byte file header, 0xFFFFFFF0 and the 8 palette bytes add up to 6 in
    // 32 bits, which would look like an offset inside the file. A reader has to add them in a
    // wider type or compare before adding.
    return {
        {"InfoSizeWrapsTheOffsetSum",
         CraftBmp(With(Rle8(2, 2), [](BmpFields* p) { p->biSize = 0xFFFFFFF0; }), c_strRle2x2)},
        {"InfoSizePastTheFile", CraftBmp(With(BmpFields(), [](BmpFields* p) { p->biSize = 1000; }), c_strRgb2x2)},
        {"HeightOfTheMostNegative",
         CraftBmp(With(BmpFields(), [](BmpFields* p) { p->biHeight = 0x80000000; }), c_strRgb2x2)},
        {"NegativeWidth", CraftBmp(With(BmpFields(), [](BmpFields* p) { p->biWidth = 0xFFFFFFFE; }), c_strRgb2x2)},
        {"WiderThanTheCap", CraftBmp(With(BmpFields(),
                                          [](BmpFields* p) {
                                              // The row is complete, 16385 * 3 = 49155 bytes
                                              // padded to 49156, so the refusal has to come from
                                              // the width and not from missing data.
                                              p->biWidth = 16385;
                                              p->biHeight = 1;
                                          }),
                                     std::string(49156, '\0'))},
        {"OffsetPastTheFile",
         CraftBmp(With(BmpFields(), [](BmpFields* p) { p->bfOffBits = 0xFFFFFFF0; }), c_strRgb2x2)},
        {"RowsNotInTheFile", CraftBmp(With(BmpFields(),
                                           [](BmpFields* p) {
                                               // These sizes ask for 16384 * 16384 * 4 bytes, one
                                               // gigabyte, from a file with 16 bytes of pixels.
                                               p->biBitCount = 32;
                                               p->biWidth = p->biHeight = 16384;
                                           }),
                                      c_strRgb2x2)},
        {"RowsThatWrapAFourGigabyteSum", CraftBmp(With(BmpFields(),
                                                       [](BmpFields* p) {
                                                           // The rows take 0x40000000 bytes, and adding the
                                                           // offset 0xC0000040 gives 0x100000040. Cut to 32
                                                           // bits that is 64, which would pass as lying within
                                                           // this 70-byte file.
                                                           p->biBitCount = 32;
                                                           p->biWidth = p->biHeight = 16384;
                                                           p->bfOffBits = 0xC0000040;
                                                       }),
                                                  c_strRgb2x2)},
        // 64 bytes that claim a picture of 16384 x 16384, a gigabyte of pixels.
        {"RunsTooFewForTheSize", CraftBmp(Rle8(16384, 16384), c_strTwoColours + std::string("\0\1", 2))},
        {"ColourCountPastTheTable",
         CraftBmp(With(Rle8(2, 2), [](BmpFields* p) { p->biClrUsed = 0xFFFFFFFF; }), c_strRle2x2)},
        {"TopDownRuns", CraftBmp(With(Rle8(2, 2), [](BmpFields* p) { p->biHeight = 0xFFFFFFFE; }), c_strRle2x2)},
        {"AbsoluteRunPastTheEnd", CraftBmp(Rle8(2, 2), c_strTwoColours + std::string("\0\xc8\1\1", 4))},
        {"SixteenBitPixels", CraftBmp(With(BmpFields(), [](BmpFields* p) { p->biBitCount = 16; }), c_strRgb2x2)},
    };
}

// The most memory the process has held so far, in kilobytes.
long PeakKilobytes(void)
{
    // This is a high-water mark that does not fall when memory is freed, so the difference of two
    // readings shows how far a call pushed the peak up.
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A refusal must come before the memory the header claims is taken.
const long c_kbMostForACraftedFile = 64 * 1024;

// ImageFileTest already brings in GoogleTest's Test base, so the parameter comes from
// WithParamInterface; TestWithParam would add a second copy of that base.
class CraftedBmpTest : public ImageFileTest, public ::testing::WithParamInterface<CraftedCase> {};

}  // namespace

TEST_P(CraftedBmpTest, IsRefusedWithAReasonNotRead)
{
    std::string strPath = (dir / "crafted.bmp").string();
    std::ofstream(strPath, std::ios::binary) << GetParam().strFile;
    std::vector<uint32_t> rg;
    int cx = 0, cy = 0;
    std::string strWhy;
    long kbBefore = PeakKilobytes();
    EXPECT_FALSE(ReadImage(strPath, &rg, &cx, &cy, &strWhy));
    // The limit is 65536 kilobytes, while a picture of 16384 x 16384 at 4 bytes a pixel would need
    // 1048576.
    EXPECT_LT(PeakKilobytes() - kbBefore, c_kbMostForACraftedFile);
    EXPECT_NE(strWhy, "");
    // The reason must be a single line.
    EXPECT_EQ(strWhy.find('\n'), std::string::npos);
    EXPECT_TRUE(rg.empty());
    // Asking for the top row only refuses it for the same reason.
    std::string strWhyTop;
    EXPECT_FALSE(ReadImage(strPath, &rg, &cx, &cy, &strWhyTop, 1));
    // Equal reasons show that the checks cover the whole file even when one row is asked for.
    EXPECT_EQ(strWhyTop, strWhy);
    EXPECT_TRUE(rg.empty());
}

INSTANTIATE_TEST_SUITE_P(Headers, CraftedBmpTest, ::testing::ValuesIn(RefusedBmps()),
                         [](const ::testing::TestParamInfo<CraftedCase>& info) { return info.param.pszName; });

// Runs past the right edge and a jump past the top are dropped, not written.
TEST_F(ImageFileTest, RunsPastTheEdgesAreDropped)
{
    // The codes contain zero bytes, so their length of 18 is given.
    std::string strCodes("\x06\x01\0\0\0\x02\x02\0\x05\0\0\x02\0\x09\x03\x01\0\x01", 18);
    std::string strPath = (dir / "edges.bmp").string();
    std::ofstream(strPath, std::ios::binary) << CraftBmp(Rle8(4, 2), c_strTwoColours + strCodes);
    std::vector<uint32_t> rg;
    int cx = 0, cy = 0;
    ASSERT_TRUE(ReadImage(strPath, &rg, &cx, &cy));
    ASSERT_EQ(cx, 4);
    ASSERT_EQ(cy, 2);
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    // BMP rows are stored from the bottom up, so the first run shows in the last four values. Its
    // six blues are cut to the width of 4. In the top row two pixels are jumped over and stay 0,
    // and the five reds from column 2 on are cut to two. The run after the jump past the top
    // leaves no trace.
    EXPECT_EQ(rg, (std::vector<uint32_t>{0, 0, red, red, blue, blue, blue, blue}));
}

TEST_F(ImageFileTest, WhatIsNoFileOfItsOwnIsRefusedUnread)
{
    std::vector<uint32_t> rg;
    int cx = 0, cy = 0;
    std::string strWhy;
    // It never ends: read, it would take all the memory there is.
    EXPECT_FALSE(ReadImage("/dev/zero", &rg, &cx, &cy, &strWhy));
    // The reason has to name the kind of file, which shows that the refusal came from that check
    // and not from the content.
    EXPECT_NE(strWhy.find("regular"), std::string::npos) << strWhy;
    EXPECT_FALSE(ReadImage(dir.string(), &rg, &cx, &cy));
}

#ifdef QV_HAVE_PNG
namespace {

const std::string c_strEnd = PngChunk("IEND", "");

// GoogleTest calls this while it registers the tests, before a fixture and its scratch directory
// exist. The source picture is therefore written to the working directory and removed once its
// bytes are read.
std::vector<CraftedCase> RefusedPngs()
{
    std::string strGood;
    {
        // 600 blends in rows of 40 need 15 rows but wrap after 10, so the last 200 overwrite the
        // first 200. The 400 that remain are still too many for a palette.
        std::vector<uint32_t> rg = Picture(40, 30, 600);
        std::string strPath = "scratch-crafted-source.png";
        WriteImage(strPath, rg.data(), 40, 40, 30);
        strGood = ReadBytes(strPath);
        std::filesystem::remove(strPath);
    }
    std::string strBadCrc = CraftPng(2, 2, 0, PngChunk("IDAT", StoredZlib(std::string("\0\1\2\0\3\4", 6))) + c_strEnd);
    // The CRC starts at byte 29, after 8 bytes of signature, 8 of length and type and 13 of header
    // data. Flipping one bit makes it wrong whatever its value was.
    strBadCrc[29] ^= 1;  // IHDR's CRC
    // WiderThanTheCap has its full row, one filter byte and 16385 grey samples, so the width must
    // be the ground for refusal. CutInHalf starts as a real file of our writer and then stops
    // midway.
    return {
        // A few dozen bytes that claim 16384 x 16384 RGB, 800 MB of rows.
        {"RowsTooManyForTheFile",
         CraftPng(16384, 16384, 2, PngChunk("IDAT", StoredZlib(std::string(100, '\0'))) + c_strEnd)},
        {"WiderThanTheCap", CraftPng(16385, 1, 0, PngChunk("IDAT", StoredZlib(std::string(16386, '\0'))) + c_strEnd)},
        {"ChunkClaimingTwoGigabytes", CraftPng(2, 2, 0, PngChunk("tEXt", "a\0b", 0x7FFFFF00) + c_strEnd)},
        {"TextChunkPastTheChunkLimit",
         CraftPng(2, 2, 0, PngChunk("zTXt", "k\0\0" + std::string(2 * 1024 * 1024, 'x')) + c_strEnd)},
        {"CutInHalf", strGood.substr(0, strGood.size() / 2)},
        {"HeaderCrcWrong", strBadCrc},
        {"NoImageData", CraftPng(2, 2, 0, c_strEnd)},
    };
}

class CraftedPngTest : public ImageFileTest, public ::testing::WithParamInterface<CraftedCase> {};

}  // namespace

// libpng's messages would be lines of their own on standard error.
TEST_P(CraftedPngTest, IsRefusedWithAReasonAndNothingPrinted)
{
    std::string strPath = (dir / "crafted.png").string();
    std::ofstream(strPath, std::ios::binary) << GetParam().strFile;
    std::vector<uint32_t> rg;
    int cx = 0, cy = 0;
    std::string strWhy;
    ::testing::internal::CaptureStderr();
    long kbBefore = PeakKilobytes();
    // Both reads take place while standard error is captured. Their results are kept in variables
    // and checked after the capture has ended.
    bool fRead = ReadImage(strPath, &rg, &cx, &cy, &strWhy);
    EXPECT_LT(PeakKilobytes() - kbBefore, c_kbMostForACraftedFile);
    // Asking for the top row only refuses it for the same reason, before
    // any row: the bounds hold for the whole file.
    std::string strWhyTop;
    std::vector<uint32_t> rgTop;
    bool fReadTop = ReadImage(strPath, &rgTop, &cx, &cy, &strWhyTop, 1);
    std::string strErr = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fRead);
    EXPECT_NE(strWhy, "");
    EXPECT_EQ(strErr, "");
    EXPECT_TRUE(rg.empty());
    EXPECT_FALSE(fReadTop);
    EXPECT_EQ(strWhyTop, strWhy);
    EXPECT_TRUE(rgTop.empty());
}

INSTANTIATE_TEST_SUITE_P(Chunks, CraftedPngTest, ::testing::ValuesIn(RefusedPngs()),
                         [](const ::testing::TestParamInfo<CraftedCase>& info) { return info.param.pszName; });

TEST_F(ImageFileTest, AGreyPngReadsAsItsGreys)
{
    // Each row is a filter byte of 0, meaning unfiltered, and two grey samples. The sample 0x10
    // must come back with the same value in red, green and blue, as 0x101010.
    std::string strRows("\0\x10\x20\0\x30\x40", 6);
    std::string strPath = (dir / "grey.png").string();
    std::ofstream(strPath, std::ios::binary) << CraftPng(2, 2, 0, PngChunk("IDAT", StoredZlib(strRows)) + c_strEnd);
    std::vector<uint32_t> rg;
    int cx = 0, cy = 0;
    std::string strWhy;
    ASSERT_TRUE(ReadImage(strPath, &rg, &cx, &cy, &strWhy)) << strWhy;
    EXPECT_EQ(rg, (std::vector<uint32_t>{0x101010, 0x202020, 0x303030, 0x404040}));
}
#endif
