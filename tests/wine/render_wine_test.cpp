// quorvina5-render.exe under Wine against the Linux renderer: the same
// settings drawn by both, each measured by its own build's --report, so the
// Windows build's report is checked too. Wine is a peer here, not the
// reference: the dialogs hold the same settings, the axes cross at the same
// pixel, and the text's ink (and for level text its cell) land within a
// pixel or two, which is what both implementations owe the GDI's documented
// mapping. Bad options and an unwritable target end the Windows build as
// they end the Linux one.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Report.h"
#include "process_run.h"
#include "wine_files.h"

namespace {

const int c_msRun = 30000;

std::string WindowsRenderer()
{
    return WindowsBuildFile("quorvina5-render.exe");
}

ProcessRun RunOnWine(std::vector<std::string> rgstrArgs)
{
    rgstrArgs.insert(rgstrArgs.begin(), {"wine", WindowsRenderer()});
    ProcessOptions options;
    options.msTimeout = c_msRun;
    return RunProcess(rgstrArgs, options);
}

ProcessRun RunOnLinux(std::vector<std::string> rgstrArgs)
{
    rgstrArgs.insert(rgstrArgs.begin(), QV_RENDER);
    ProcessOptions options;
    options.msTimeout = c_msRun;
    return RunProcess(rgstrArgs, options);
}

class WineRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string strFault = WineRunFault(WindowsRenderer());
        ASSERT_TRUE(strFault.empty()) << strFault;
    }
    TempDir dir;
};

struct RenderCase {
    const char* pszName;
    std::vector<std::string> rgstrOptions;
    bool fLevel;  // escapement 0: the cell is compared too
    // How far the cell may differ: a pixel for each unit of scale. Its height
    // is the realized font's ascent plus descent, which no documentation
    // says how to round; at twice the size Wine's is 2 pixels taller than
    // twice its level cell, where the layer's is exactly twice its own.
    int dCell = 1;
};

void PrintTo(const RenderCase& c, std::ostream* pos)
{
    *pos << c.pszName;
}

class RenderComparison : public WineRenderer, public ::testing::WithParamInterface<RenderCase> {};

// The report's member names, nested; values left out.
std::string Shape(const ReportJson& value)
{
    if (!value.is_object())
        return "";
    std::string str = "{";
    for (const auto& member : value.items())
        str += member.key() + Shape(member.value()) + ",";
    return str + "}";
}

// The file's one line, as JSON and as a report read with the renderer's reader.
bool ReadReport(const std::string& strPath, ReportJson* pJson, SceneReport* pReport, std::string* pstrError)
{
    std::ifstream is(strPath, std::ios::binary);
    std::string strText((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    std::string strLine = strText.substr(0, strText.find('\n'));
    if (!ParseReportLine(strLine, pReport, pstrError)) {
        *pstrError = strPath + ": " + *pstrError + " in '" + strText + "'";
        return false;
    }
    *pJson = ReportJson::parse(strLine);
    return true;
}

// Two inclusive [left, top, right, bottom] boxes of a report, each edge within d.
void ExpectNearBox(const ReportJson& wine, const ReportJson& linux, int d, const char* pszWhat)
{
    std::string strBoth = std::string(pszWhat) + ": Wine " + wine.dump() + ", Linux " + linux.dump();
    ASSERT_TRUE(linux.is_array()) << strBoth;
    ASSERT_TRUE(wine.is_array()) << strBoth;
    ASSERT_EQ(wine.size(), 4u) << strBoth;
    ASSERT_EQ(linux.size(), 4u) << strBoth;
    for (size_t i = 0; i < 4; i++)
        EXPECT_NEAR(wine[i].get<double>(), linux[i].get<double>(), d) << strBoth;
}

TEST_P(RenderComparison, ReportsTheSceneAsTheLinuxBuildDoes)
{
    const RenderCase& c = GetParam();
    std::string strLinux = dir.PathOf("linux.json"), strWine = dir.PathOf("wine.json");

    std::vector<std::string> rgstrArgs = c.rgstrOptions;
    rgstrArgs.insert(rgstrArgs.end(), {"--report", strLinux});
    ProcessRun linux = RunOnLinux(rgstrArgs);
    ASSERT_EQ(linux.nExit, 0) << linux.strErr;

    rgstrArgs = c.rgstrOptions;
    rgstrArgs.insert(rgstrArgs.end(), {"--report", WinePath(strWine)});
    ProcessRun wine = RunOnWine(rgstrArgs);
    ASSERT_EQ(wine.nExit, 0) << wine.strErr;

    ReportJson reportLinux, reportWine;
    SceneReport typedLinux, typedWine;
    std::string strError;
    ASSERT_TRUE(ReadReport(strLinux, &reportLinux, &typedLinux, &strError)) << strError;
    ASSERT_TRUE(ReadReport(strWine, &reportWine, &typedWine, &strError)) << strError;
    // Where the two stand, for whoever reads the log of a passing run too.
    printf("%s\n  Linux: %s\n  Wine:  %s\n", c.pszName, reportLinux["pixels"].dump().c_str(),
           reportWine["pixels"].dump().c_str());
    EXPECT_EQ(Shape(reportWine), Shape(reportLinux));
    EXPECT_EQ(reportWine["settings"].dump(), reportLinux["settings"].dump());

    const ReportJson &pxLinux = reportLinux["pixels"], &pxWine = reportWine["pixels"];
    ASSERT_GE(typedLinux.pixels.xAxisColumn, 0) << pxLinux.dump();
    EXPECT_EQ(pxWine["crossing"].dump(), pxLinux["crossing"].dump());
    if (c.fLevel)
        ExpectNearBox(pxWine["cell"]["box"], pxLinux["cell"]["box"], c.dCell, "cell");
    ExpectNearBox(pxWine["ink"]["box"], pxLinux["ink"]["box"], 2, "ink");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RenderComparison,
    ::testing::Values(RenderCase{"Default", {}, true}, RenderCase{"Scale23", {"--scale", "2:3"}, true},
                      RenderCase{"OriginPlus80", {"--origin", "+80"}, true},
                      RenderCase{"Doubling", {"--xform", "2,0,0,2,0,0"}, true, 2},
                      RenderCase{"OffsetRight50", {"--xform", "1,0,0,1,50,0"}, true},
                      RenderCase{"Escapement900Baseline", {"--escapement", "900", "--align", "TA_BASELINE"}, false},
                      RenderCase{"Escapement1800Baseline", {"--escapement", "1800", "--align", "TA_BASELINE"}, false}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.pszName); });

int CountLines(const std::string& str)
{
    int c = 0;
    for (char ch : str)
        c += ch == '\n';
    return c;
}

struct FailureCase {
    const char* pszName;
    std::vector<std::string> rgstrOptions;
    int nStatus;
};

void PrintTo(const FailureCase& c, std::ostream* pos)
{
    *pos << c.pszName;
}

class RenderFailure : public WineRenderer, public ::testing::WithParamInterface<FailureCase> {};

// "@" stands for a file in the test's folder, "@dir" for the folder itself.
TEST_P(RenderFailure, EndsWithItsStatusAndOneLine)
{
    const FailureCase& c = GetParam();
    std::string strTarget = dir.PathOf("out.bmp");
    std::vector<std::string> rgstrArgs;
    for (const std::string& str : c.rgstrOptions)
        rgstrArgs.push_back(str == "@" ? WinePath(strTarget) : str == "@dir" ? WinePath(dir.Path()) : str);
    ProcessRun wine = RunOnWine(rgstrArgs);
    EXPECT_EQ(wine.nExit, c.nStatus) << wine.strErr;
    EXPECT_EQ(CountLines(wine.strErr), 1) << wine.strErr;
    EXPECT_NE(wine.strErr.find("quorvina5-render: "), std::string::npos) << wine.strErr;
    EXPECT_TRUE(wine.strOut.empty()) << wine.strOut;
    EXPECT_FALSE(FileExists(strTarget)) << "a failed render leaves no file";
}

INSTANTIATE_TEST_SUITE_P(
    Options, RenderFailure,
    ::testing::Values(FailureCase{"UnknownOption", {"--bogus", "-o", "@"}, 2},
                      FailureCase{"BadScale", {"--scale", "5:7", "-o", "@"}, 2},
                      FailureCase{"ShortTransform", {"--xform", "1,0,0", "-o", "@"}, 2},
                      FailureCase{"MissingValue", {"-o"}, 2}, FailureCase{"NoOutput", {"--scale", "2:3"}, 2},
                      FailureCase{"TargetInAMissingFolder", {"-o", "Z:\\nonexistent-qv-folder\\out.bmp"}, 1},
                      FailureCase{"TargetIsAFolder", {"-o", "@dir"}, 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.pszName); });

TEST_F(WineRenderer, HelpExitsZero)
{
    ProcessRun wine = RunOnWine({"--help"});
    EXPECT_EQ(wine.nExit, 0) << wine.strErr;
    EXPECT_NE(wine.strOut.find("usage: quorvina5-render"), std::string::npos) << wine.strOut;
}

}  // namespace
