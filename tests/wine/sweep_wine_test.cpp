// quorvina5-render.exe sweeps a reduced setting space under Wine, the Linux
// renderer sweeps the same, and --compare pairs them with the classes of
// known/wine.json. Wine is a peer with known faults, not the reference, so
// the test does not ask for agreement: it asks that every disagreement falls
// into one of those classes, each a departure of Wine's from Windows'
// documented behaviour with its reason, and that each class still explains
// something, so that the file holds no stale knowledge. The classes judge
// Wine wrong, never the layer, and explain a case only while the layer's
// cell and ink lie in the documented model's box.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <set>
#include <vector>

#include "process_run.h"
#include "wine_files.h"

namespace {

const int c_msSweep = 60000;

// Each axis of the setting space at least twice, the 30-degree rotation as
// the default sweep has it.
const std::vector<std::string> c_rgstrSpace = {
    "--escapements", "lfEscapement,900,450",
    "--aligns",      "TA_TOP,TA_BASELINE,TA_BOTTOM",
    "--scales",      "1:1,2:3",
    "--origins",     "(offset),+80",
    "--transforms",  "none;1,0,0,1,0,0;2,0,0,2,0,0;0.866025,0.5,-0.5,0.866025,0,0;1,0,0.5,1,0,0;-1,0,0,1,0,0",
    "--no-images"};
const int c_cCases = 3 * 3 * 2 * 2 * 6;
// And the few cases of the scale 3:2 where a transform makes the font's
// device size fractional (66.7 pixels) or shears it.
const std::vector<std::string> c_rgstrFractional = {
    "--escapements", "lfEscapement,900",          "--aligns",   "TA_TOP", "--scales", "3:2", "--origins", "(offset)",
    "--transforms",  "2,0,0,2,0,0;1,0,0.5,1,0,0", "--no-images"};
const int c_cFractional = 2 * 2;

ProcessRun RunBounded(const std::vector<std::string>& rgstrArgv)
{
    ProcessOptions options;
    options.msTimeout = c_msSweep;
    return RunProcess(rgstrArgv, options);
}

std::string Ended(const ProcessRun& run)
{
    return (run.fTimedOut ? "timed out; " : "") + std::string("exit ") + std::to_string(run.nExit) + ", signal " +
           std::to_string(run.nSignal) + "; " + run.strErr;
}

class WineSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string strFault = WineRunFault(WindowsRenderer());
        ASSERT_TRUE(strFault.empty()) << strFault;
    }
    static std::string WindowsRenderer() { return WindowsBuildFile("quorvina5-render.exe"); }
    TempDir dir;
};

std::vector<std::string> Lines(const std::string& str)
{
    std::vector<std::string> rgstr;
    for (size_t i = 0; i < str.size();) {
        size_t iEnd = str.find('\n', i);
        if (iEnd == std::string::npos)
            iEnd = str.size();
        rgstr.push_back(str.substr(i, iEnd - i));
        i = iEnd + 1;
    }
    return rgstr;
}

// A comparison of the two sweeps of a space, and which classes it used.
void CompareSpace(const std::string& strDir, const std::vector<std::string>& rgstrSpace, int cCases,
                  const std::string& strRenderer, std::vector<std::string>* prgstrClassLines)
{
    std::string strWine = strDir + "/win", strLinux = strDir + "/lin";
    std::vector<std::string> rgstrArgs = {"wine", strRenderer, "--sweep", WinePath(strWine)};
    rgstrArgs.insert(rgstrArgs.end(), rgstrSpace.begin(), rgstrSpace.end());
    ProcessRun wine = RunBounded(rgstrArgs);
    ASSERT_EQ(wine.nExit, 0) << Ended(wine);
    rgstrArgs = {QV_RENDER, "--sweep", strLinux};
    rgstrArgs.insert(rgstrArgs.end(), rgstrSpace.begin(), rgstrSpace.end());
    ProcessRun linux = RunBounded(rgstrArgs);
    ASSERT_EQ(linux.nExit, 0) << Ended(linux);

    ProcessRun compare = RunBounded({QV_RENDER, "--compare", strWine, strLinux, "--known", QV_KNOWN_FILE});
    printf("%s", compare.strOut.c_str());
    EXPECT_EQ(compare.nExit, 0) << Ended(compare) << compare.strOut;
    std::string strCount = std::to_string(cCases) + " matched, ";
    EXPECT_NE(compare.strOut.find(strCount), std::string::npos) << compare.strOut;
    EXPECT_NE(compare.strOut.find(" explained, 0 unexplained\n"), std::string::npos) << compare.strOut;
    EXPECT_EQ(compare.strOut.find("only in"), std::string::npos) << compare.strOut;
    for (const std::string& strLine : Lines(compare.strOut))
        if (strLine.find(" wrong)") != std::string::npos)
            prgstrClassLines->push_back(strLine);
}

// The count and the name of a class's line ("   162  name (A wrong): unused").
std::string ClassName(const std::string& strLine)
{
    size_t i = strLine.find_first_not_of(' ');
    i = strLine.find(' ', i);
    i = strLine.find_first_not_of(' ', i);
    return strLine.substr(i, strLine.find(" (", i) - i);
}

TEST_F(WineSweep, DiffersFromTheLinuxSweepOnlyByTheKnownClasses)
{
    std::vector<std::string> rgstrLines;
    ASSERT_NO_FATAL_FAILURE(
        CompareSpace(dir.PathOf("reduced"), c_rgstrSpace, c_cCases, WindowsRenderer(), &rgstrLines));
    ASSERT_NO_FATAL_FAILURE(
        CompareSpace(dir.PathOf("fractional"), c_rgstrFractional, c_cFractional, WindowsRenderer(), &rgstrLines));
    // Each class explains some case of one space or the other, and judges
    // Wine's side (A) wrong.
    std::set<std::string> setUsed, setAll;
    for (const std::string& strLine : rgstrLines) {
        setAll.insert(ClassName(strLine));
        if (strLine.find(": unused") == std::string::npos)
            setUsed.insert(ClassName(strLine));
        EXPECT_NE(strLine.find("(A wrong)"), std::string::npos) << "a class excuses the layer: " << strLine;
    }
    EXPECT_FALSE(setAll.empty());
    for (const std::string& strName : setAll)
        EXPECT_TRUE(setUsed.count(strName)) << "a class of " << QV_KNOWN_FILE << " explains nothing: " << strName;
}

}  // namespace
