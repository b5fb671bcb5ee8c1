// quorvina5-render run as a process: its options, exit statuses, messages
// and the file it leaves.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "render_process.h"

namespace {

// Adds nothing itself, but it is the base of the parameterised fixtures below, which get the same
// folder and helpers through it.
class RenderToolTest : public RenderProcessTest {};

// The fields of the two BMP headers under their Windows names, and cbFile, the real length of the
// file. While fValid is false the header fields are just zeros; cbFile is set in either case.
struct BmpHeader {
    bool fValid = false;
    uint32_t bfSize = 0, bfOffBits = 0, biSize = 0, biSizeImage = 0, biCompression = 0;
    int32_t biWidth = 0, biHeight = 0;
    uint16_t biPlanes = 0, biBitCount = 0;
    size_t cbFile = 0;
};

// Copies the bytes instead of casting the pointer, since fields at offsets such as 2 and 10 need
// not be aligned for their type. The caller must make sure that ib + sizeof(T) lies within the
// string. Bytes are taken in the host's order, which fits BMP on a little-endian machine.
template <typename T>
T Field(const std::string& str, size_t ib)
{
    T t;
    memcpy(&t, str.data() + ib, sizeof(T));
    return t;
}

BmpHeader ReadBmpHeader(const std::string& strPath)
{
    std::string str = ReadFileBytes(strPath);
    BmpHeader h;
    h.cbFile = str.size();
    // 54 is the 14-byte file header plus the 40-byte info header. The check has to come first: the
    // last field read ends at byte 38, and a shorter file would be read past its end.
    if (str.size() < 54 || str.compare(0, 2, "BM") != 0)
        return h;
    h.fValid = true;
    h.bfSize = Field<uint32_t>(str, 2);
    h.bfOffBits = Field<uint32_t>(str, 10);
    h.biSize = Field<uint32_t>(str, 14);
    h.biWidth = Field<int32_t>(str, 18);
    // Signed, because BMP uses a negative height for rows stored from the top down. The checks
    // below expect the plain positive size.
    h.biHeight = Field<int32_t>(str, 22);
    h.biPlanes = Field<uint16_t>(str, 26);
    h.biBitCount = Field<uint16_t>(str, 28);
    h.biCompression = Field<uint32_t>(str, 30);
    h.biSizeImage = Field<uint32_t>(str, 34);
    return h;
}

// The ASSERT leaves this helper only, and the calling test goes on.
void ExpectSane32BitBmp(const BmpHeader& h, int cx, int cy)
{
    ASSERT_TRUE(h.fValid);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, cx);
    EXPECT_EQ(h.biHeight, cy);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.bfOffBits, 54u);
    // Rows of 32-bit pixels need no padding. 700 x 650 gives 1,820,000 bytes of pixels and with
    // the headers a file of 1,820,054; the header's sum and the real length must both agree.
    EXPECT_EQ(h.biSizeImage, (uint32_t)cx * cy * 4);
    EXPECT_EQ(h.bfSize, h.bfOffBits + h.biSizeImage);
    EXPECT_EQ(h.cbFile, h.bfSize);
}

}  // namespace

TEST_F(RenderToolTest, HelpListsEveryOption)
{
    RenderRun r = Run({"--help"});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strErr, "");
    // The list also holds a few values, such as TA_BASELINE and 2:3, so the help has to show what
    // the settings accept and not just the option names.
    for (const char* psz : {"--escapement",    "--align",  "--scale",  "--origin",  "--xform",
                            "--no-xform",      "--size",   "-o",       "--bench",   "--help",
                            "TA_BASELINE",     "2:3",      "(offset)", "--report",  "--sweep",
                            "--escapements",   "--aligns", "--scales", "--origins", "--transforms",
                            "--no-images",     "--force",  "--jobs",   "--compare", "--tolerance-cell",
                            "--tolerance-ink", "--html"})
        EXPECT_NE(r.strOut.find(psz), std::string::npos) << psz;
}

struct BadCase {
    std::vector<std::string> rgstrArgs;
    const char* pszNamed;  // what the message must name
};

class BadOptionTest : public RenderToolTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadOptionTest, ExitsWithTwoAndOneLineNamingIt)
{
    // The output option goes first on purpose. In the case that is a bare --align the option must
    // be last on the line; a following -o could be taken for its value.
    std::vector<std::string> rgstrArgs = {"-o", PathOf("out.bmp")};
    for (const std::string& str : GetParam().rgstrArgs)
        rgstrArgs.push_back(str);
    RenderRun r = Run(rgstrArgs);
    EXPECT_TRUE(IsOneLineFailure(r, 2, GetParam().pszNamed));
    // A bad option has to be noticed before the output file is opened.
    EXPECT_TRUE(DirEntries().empty());
}

// Names are matched by case, so ta_top fails. An origin needs its sign and one of the listed
// values, so 80 and +81 both fail. A transform takes exactly six fields, tried here with five and
// seven, and 99999999999 is more than 32 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptionTest,
    ::testing::Values(BadCase{{"--bogus"}, "--bogus"}, BadCase{{"extra"}, "extra"},
                      BadCase{{"--align", "TA_LEFT"}, "--align"}, BadCase{{"--align", "ta_top"}, "--align"},
                      BadCase{{"--scale", "1:2"}, "--scale"}, BadCase{{"--origin", "+81"}, "--origin"},
                      BadCase{{"--origin", "80"}, "--origin"}, BadCase{{"--xform", "1,0,0,1,0"}, "--xform"},
                      BadCase{{"--xform", "1,0,0,1,0,0,0"}, "--xform"}, BadCase{{"--size", "0x10"}, "--size"},
                      BadCase{{"--size", "10"}, "--size"}, BadCase{{"--size", "-5x5"}, "--size"},
                      BadCase{{"--size", "99999x10"}, "--size"}, BadCase{{"--size", "10x"}, "--size"},
                      BadCase{{"--bench", "0"}, "--bench"}, BadCase{{"--bench", "many"}, "--bench"},
                      BadCase{{"--bench", "99999999999"}, "--bench"}, BadCase{{"--align"}, "--align"}));

TEST_F(RenderToolTest, OutputIsRequiredWithoutBench)
{
    RenderRun r = Run({"--scale", "2:3"});
    EXPECT_TRUE(IsOneLineFailure(r, 2, "-o"));
}

// The options are good here and the writing fails, so the status is 1 and not the 2 of a bad
// command line. The missing folder must not be created either.
TEST_F(RenderToolTest, UnwritableOutputExitsWithOneAndLeavesNoFile)
{
    std::string strPath = PathOf("no-such-dir/out.bmp");
    RenderRun r = Run({"-o", strPath});
    EXPECT_TRUE(IsOneLineFailure(r, 1, strPath));
    EXPECT_TRUE(DirEntries().empty());
}

TEST_F(RenderToolTest, GoodRenderWritesASane32BitBmp)
{
    std::string strPath = PathOf("scene.bmp");
    RenderRun r = Run({"-o", strPath});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(r.strErr, "");
    BmpHeader h = ReadBmpHeader(strPath);
    ASSERT_TRUE(h.fValid);
    EXPECT_GT(h.biWidth, 300);
    EXPECT_GT(h.biHeight, 300);
    // The default size is not fixed by this test, so the header's own width and height are passed
    // back in. What is checked is that the remaining fields and the file's length agree with them.
    ExpectSane32BitBmp(h, h.biWidth, h.biHeight);
    EXPECT_EQ(DirEntries(), std::set<std::string>{"scene.bmp"});
}

TEST_F(RenderToolTest, SizeSetsTheSurfaceAndAnExistingFileIsReplaced)
{
    std::string strPath = PathOf("scene.bmp");
    WriteFileBytes(strPath, "an older picture");
    RenderRun r = Run({"--size", "700x650", "--scale", "2:3", "--origin", "-80", "-o", strPath});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    ExpectSane32BitBmp(ReadBmpHeader(strPath), 700, 650);
    // A single entry shows that no temporary file is left beside the replaced one.
    EXPECT_EQ(DirEntries(), std::set<std::string>{"scene.bmp"});
}

class OddInputTest : public RenderToolTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Anything a control can hold is drawn, never refused.
TEST_P(OddInputTest, RendersWhatTheControlsHold)
{
    std::vector<std::string> rgstrArgs = GetParam();
    std::string strPath = PathOf("odd.bmp");
    rgstrArgs.push_back("-o");
    rgstrArgs.push_back(strPath);
    RenderRun r = Run(rgstrArgs);
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(r.strErr, "");
    // Only the form of the file is checked, as no particular picture is expected for such input.
    EXPECT_TRUE(ReadBmpHeader(strPath).fValid);
}

// Text that is no number, an empty text, a number beyond 32 bits, infinities and NaN all have to
// pass. The transform 1,1,1,1 has the determinant 1 * 1 - 1 * 1 = 0, so it flattens the plane onto
// a line. --no-xform is accepted beside --xform, and 1x1 is a surface of one pixel.
INSTANTIATE_TEST_SUITE_P(Settings, OddInputTest,
                         ::testing::Values(std::vector<std::string>{"--escapement", "lfEscapement"},
                                           std::vector<std::string>{"--escapement", ""},
                                           std::vector<std::string>{"--escapement", "-900", "--align", "TA_BOTTOM"},
                                           std::vector<std::string>{"--escapement", "99999999999"},
                                           std::vector<std::string>{"--xform", "inf,nan,1e38,letters,,0"},
                                           std::vector<std::string>{"--xform", "1,1,1,1,0,0"},
                                           std::vector<std::string>{"--xform", "2,0,0,2,0,0", "--no-xform"},
                                           std::vector<std::string>{"--no-xform"},
                                           std::vector<std::string>{"--scale", "3:2", "--origin", "+80", "--size",
                                                                    "1x1"}));

TEST_F(RenderToolTest, BenchPrintsPercentilesAndWritesNoFileWithoutOutput)
{
    RenderRun r = Run({"--bench", "20"});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    double usMedian = -1, us10 = -1, us90 = -1;
    const char* psz = strstr(r.strOut.c_str(), "median ");
    ASSERT_NE(psz, nullptr) << r.strOut;
    // sscanf returns how many numbers it converted, so a change in the wording or the order of the
    // line gives less than 3.
    ASSERT_EQ(sscanf(psz, "median %lf us, p10 %lf us, p90 %lf us", &usMedian, &us10, &us90), 3) << r.strOut;
    EXPECT_GT(us10, 0.0);
    EXPECT_LE(us10, usMedian);
    EXPECT_LE(usMedian, us90);
    // The least pixel work of the same paint, timed in the same run.
    double usLimit = -1, ratio = -1;
    // The leading newline ties the search to the start of the second line; adding 1 skips it again
    // for sscanf.
    const char* pszLimit = strstr(r.strOut.c_str(), "\nlimit median ");
    ASSERT_NE(pszLimit, nullptr) << r.strOut;
    ASSERT_EQ(sscanf(pszLimit + 1, "limit median %lf us; paint/limit %lf", &usLimit, &ratio), 2) << r.strOut;
    EXPECT_GT(usLimit, 0.0);
    // The printed numbers are rounded, so the quotient cannot match exactly. For a ratio of 2 the
    // difference may be 0.01 + 0.05 * 2 = 0.11.
    EXPECT_NEAR(ratio, usMedian / usLimit, 0.01 + 0.05 * ratio) << r.strOut;
    EXPECT_EQ(CountNewlines(r.strOut), 2) << r.strOut;
    EXPECT_TRUE(DirEntries().empty());
}

TEST_F(RenderToolTest, ControlBytesInABadValueAreShownEscapedOnOneLine)
{
    // The second member is the text as the message shows it, where a real newline has become a
    // backslash and an n. In the last row the value itself contains a backslash and an n; its
    // backslash is doubled, so the two can be told apart.
    struct Case {
        std::vector<std::string> rgstrArgs;
        const char* pszShown;
    } rgCases[] = {
        {{"--align", "TA_TOP\nTA_BOTTOM"}, "'TA_TOP\\nTA_BOTTOM'"},
        {{"--scale", "\x1b[31m1:1\r"}, "'\\x1b[31m1:1\\r'"},
        {{"--bogus\t\x7f"}, "'--bogus\\t\\x7f'"},
        {{"--size", "10x\\n10"}, "'10x\\\\n10'"},
    };
    for (const Case& c : rgCases) {
        std::vector<std::string> rgstrArgs = c.rgstrArgs;
        rgstrArgs.push_back("-o");
        rgstrArgs.push_back(PathOf("out.bmp"));
        RenderRun r = Run(rgstrArgs);
        EXPECT_TRUE(IsOneLineFailure(r, 2, c.pszShown));
        // Only the newline that ends the message and bytes that are not control codes may occur.
        // The cast matters where char is signed: bytes from 0x80 up would be negative and fail.
        for (char ch : r.strErr)
            EXPECT_TRUE(ch == '\n' || ((unsigned char)ch >= 0x20 && ch != 0x7f)) << (int)ch;
    }
    EXPECT_TRUE(DirEntries().empty());
}

// Writes to /dev/full fail for lack of space. A short text may sit in the stdio buffer until it is
// flushed, so the renderer has to check the flush too. In the last row help wins over the bad
// option, which makes the status 1 and not 2.
TEST_F(RenderToolTest, AFailedWriteToStandardOutputIsAnError)
{
    for (const std::vector<std::string>& rgstrArgs : std::vector<std::vector<std::string>>{
             {"--bench", "3"}, {"--help"}, {"--report", "-"}, {"--bogus", "--help"}}) {
        RenderLaunch launch;
        launch.strStdout = "/dev/full";
        RenderRun r = Run(rgstrArgs, launch);
        EXPECT_TRUE(IsOneLineFailure(r, 1, "standard output")) << rgstrArgs[0];
    }
}

// Options that end a run with status 2 on their own, such as --align TA_LEFT, must do no harm
// before or after --help.
TEST_F(RenderToolTest, HelpAnywhereOnTheLineWins)
{
    for (const std::vector<std::string>& rgstrArgs :
         std::vector<std::vector<std::string>>{{"--bogus", "--help"},
                                               {"--help", "--bogus"},
                                               {"--align", "TA_LEFT", "--help"},
                                               {"--scale", "2:3", "extra", "--help", "--size", "0x0"},
                                               {"--compare", "a", "b", "--help"}}) {
        RenderRun r = Run(rgstrArgs);
        EXPECT_EQ(r.nExit, 0) << rgstrArgs[0];
        EXPECT_EQ(r.strErr, "");
        EXPECT_EQ(r.strOut.compare(0, 6, "usage:"), 0) << r.strOut;
    }
    EXPECT_TRUE(DirEntries().empty());
}

// The texts go in as one paste each, so long ones cost no more than short
// ones and arrive whole.
TEST_F(RenderToolTest, LongFieldTextsAreEnteredWhole)
{
    // Six fields of 20,000 digits and five commas make one argument of 120,005 characters, which
    // stays below the 131,072 bytes that Linux allows for a single argument.
    std::string strEscapement(30000, '9'), strField(20000, '1');
    std::string strXForm = strField;
    for (int i = 1; i < 6; i++)
        strXForm += "," + strField;
    RenderRun r = Run({"--escapement", strEscapement, "--xform", strXForm, "--report", "-"});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    std::string strExpected = "\"escapement\":\"" + strEscapement + "\"";
    EXPECT_NE(r.strOut.find(strExpected), std::string::npos);
    // The expected text runs from the opening bracket to the closing one, so a field that is cut
    // short, missing or added breaks the match.
    std::string strFields = "\"xform\":[\"" + strField;
    for (int i = 1; i < 6; i++)
        strFields += "\",\"" + strField;
    EXPECT_NE(r.strOut.find(strFields + "\"]"), std::string::npos);
}

TEST_F(RenderToolTest, AnEmptyTextClearsAField)
{
    // Five commas make six fields even where nothing stands between them: 2, empty, 0, 2, empty,
    // empty. The report has to show the empty ones as empty texts, not as defaults.
    RenderRun r = Run({"--escapement", "", "--xform", "2,,0,2,,", "--report", "-"});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_NE(r.strOut.find("\"escapement\":\"\""), std::string::npos) << r.strOut;
    EXPECT_NE(r.strOut.find("\"xform\":[\"2\",\"\",\"0\",\"2\",\"\",\"\"]"), std::string::npos) << r.strOut;
}
