// quorvina5-render run as a process: its options, exit statuses, messages
// and the file it leaves.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream is(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
}

std::string Quote(const std::string& str)
{
    std::string strQuoted = "'";
    for (char ch : str)
        strQuoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return strQuoted + "'";
}

int CountLines(const std::string& str)
{
    int c = 0;
    for (char ch : str)
        c += ch == '\n';
    return c;
}

class RenderToolTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        dir = fs::path("scratch-render") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string PathOf(const std::string& strName) const { return (dir / strName).string(); }

    RunResult Run(const std::vector<std::string>& rgstrArgs) const
    {
        // A sanitizer build reports the leak suppressions it used on stderr,
        // which is not the renderer's to say.
        const char* pszLsan = getenv("LSAN_OPTIONS");
        std::string strLsan = std::string(pszLsan ? pszLsan : "") + ":print_suppressions=0";
        std::string strCommand = "LSAN_OPTIONS=" + Quote(strLsan) + " " + Quote(QV_RENDER_EXE);
        for (const std::string& str : rgstrArgs)
            strCommand += " " + Quote(str);
        fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        strCommand += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
        int nStatus = std::system(strCommand.c_str());
        RunResult result;
        result.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
        result.strOut = ReadText(out);
        result.strErr = ReadText(err);
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    std::vector<std::string> DirEntries() const
    {
        std::vector<std::string> rgstr;
        for (const auto& entry : fs::directory_iterator(dir))
            rgstr.push_back(entry.path().filename().string());
        return rgstr;
    }
};

struct BmpHeader {
    bool fValid = false;
    uint32_t bfSize = 0, bfOffBits = 0, biSize = 0, biSizeImage = 0, biCompression = 0;
    int32_t biWidth = 0, biHeight = 0;
    uint16_t biPlanes = 0, biBitCount = 0;
    size_t cbFile = 0;
};

template <typename T>
T Field(const std::string& str, size_t ib)
{
    T t;
    memcpy(&t, str.data() + ib, sizeof(T));
    return t;
}

BmpHeader ReadBmpHeader(const std::string& strPath)
{
    std::string str = ReadText(strPath);
    BmpHeader h;
    h.cbFile = str.size();
    if (str.size() < 54 || str.compare(0, 2, "BM") != 0)
        return h;
    h.fValid = true;
    h.bfSize = Field<uint32_t>(str, 2);
    h.bfOffBits = Field<uint32_t>(str, 10);
    h.biSize = Field<uint32_t>(str, 14);
    h.biWidth = Field<int32_t>(str, 18);
    h.biHeight = Field<int32_t>(str, 22);
    h.biPlanes = Field<uint16_t>(str, 26);
    h.biBitCount = Field<uint16_t>(str, 28);
    h.biCompression = Field<uint32_t>(str, 30);
    h.biSizeImage = Field<uint32_t>(str, 34);
    return h;
}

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
    EXPECT_EQ(h.biSizeImage, (uint32_t)cx * cy * 4);
    EXPECT_EQ(h.bfSize, h.bfOffBits + h.biSizeImage);
    EXPECT_EQ(h.cbFile, h.bfSize);
}

}  // namespace

TEST_F(RenderToolTest, HelpListsEveryOption)
{
    RunResult r = Run({"--help"});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strErr, "");
    for (const char* psz : {"--escapement", "--align", "--scale", "--origin", "--xform", "--no-xform", "--size", "-o",
                            "--bench", "--help", "TA_BASELINE", "2:3", "(offset)"})
        EXPECT_NE(r.strOut.find(psz), std::string::npos) << psz;
}

struct BadCase {
    std::vector<std::string> rgstrArgs;
    const char* pszNamed;  // what the message must name
};

class BadOptionTest : public RenderToolTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadOptionTest, ExitsWithTwoAndOneLineNamingIt)
{
    std::vector<std::string> rgstrArgs = {"-o", PathOf("out.bmp")};
    for (const std::string& str : GetParam().rgstrArgs)
        rgstrArgs.push_back(str);
    RunResult r = Run(rgstrArgs);
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(CountLines(r.strErr), 1) << r.strErr;
    EXPECT_NE(r.strErr.find(GetParam().pszNamed), std::string::npos) << r.strErr;
    EXPECT_TRUE(DirEntries().empty());
}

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
    RunResult r = Run({"--scale", "2:3"});
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(CountLines(r.strErr), 1) << r.strErr;
    EXPECT_NE(r.strErr.find("-o"), std::string::npos) << r.strErr;
}

TEST_F(RenderToolTest, UnwritableOutputExitsWithOneAndLeavesNoFile)
{
    std::string strPath = PathOf("no-such-dir/out.bmp");
    RunResult r = Run({"-o", strPath});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(CountLines(r.strErr), 1) << r.strErr;
    EXPECT_NE(r.strErr.find(strPath), std::string::npos) << r.strErr;
    EXPECT_TRUE(DirEntries().empty());
}

TEST_F(RenderToolTest, GoodRenderWritesASane32BitBmp)
{
    std::string strPath = PathOf("scene.bmp");
    RunResult r = Run({"-o", strPath});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(r.strErr, "");
    BmpHeader h = ReadBmpHeader(strPath);
    ASSERT_TRUE(h.fValid);
    EXPECT_GT(h.biWidth, 300);
    EXPECT_GT(h.biHeight, 300);
    ExpectSane32BitBmp(h, h.biWidth, h.biHeight);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"scene.bmp"});
}

TEST_F(RenderToolTest, SizeSetsTheSurfaceAndAnExistingFileIsReplaced)
{
    std::string strPath = PathOf("scene.bmp");
    std::ofstream(strPath) << "an older picture";
    RunResult r = Run({"--size", "700x650", "--scale", "2:3", "--origin", "-80", "-o", strPath});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    ExpectSane32BitBmp(ReadBmpHeader(strPath), 700, 650);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"scene.bmp"});
}

class OddInputTest : public RenderToolTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Anything a control can hold is drawn, never refused.
TEST_P(OddInputTest, RendersWhatTheControlsHold)
{
    std::vector<std::string> rgstrArgs = GetParam();
    std::string strPath = PathOf("odd.bmp");
    rgstrArgs.push_back("-o");
    rgstrArgs.push_back(strPath);
    RunResult r = Run(rgstrArgs);
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(r.strErr, "");
    EXPECT_TRUE(ReadBmpHeader(strPath).fValid);
}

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
    RunResult r = Run({"--bench", "20"});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    double usMedian = -1, us10 = -1, us90 = -1;
    const char* psz = strstr(r.strOut.c_str(), "median ");
    ASSERT_NE(psz, nullptr) << r.strOut;
    ASSERT_EQ(sscanf(psz, "median %lf us, p10 %lf us, p90 %lf us", &usMedian, &us10, &us90), 3) << r.strOut;
    EXPECT_GT(us10, 0.0);
    EXPECT_LE(us10, usMedian);
    EXPECT_LE(usMedian, us90);
    // The least pixel work of the same paint, timed in the same run.
    double usLimit = -1, ratio = -1;
    const char* pszLimit = strstr(r.strOut.c_str(), "\nlimit median ");
    ASSERT_NE(pszLimit, nullptr) << r.strOut;
    ASSERT_EQ(sscanf(pszLimit + 1, "limit median %lf us; paint/limit %lf", &usLimit, &ratio), 2) << r.strOut;
    EXPECT_GT(usLimit, 0.0);
    EXPECT_NEAR(ratio, usMedian / usLimit, 0.01 + 0.05 * ratio) << r.strOut;
    EXPECT_EQ(CountLines(r.strOut), 2) << r.strOut;
    EXPECT_TRUE(DirEntries().empty());
}
