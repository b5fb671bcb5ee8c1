// --compare: a sweep against itself, against a copy with one case moved,
// against broken input; and the page of the differences.
#include <stdio.h>

#include <functional>

#include "Json.h"
#include "render_process.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> c_rgstrSpace = {
    "--escapements", "lfEscapement,900", "--aligns", "TA_TOP,TA_BOTTOM", "--scales", "1:1", "--origins",
    "(offset)",      "--transforms",     "none",     "--size",           "600x600"};

class CompareTest : public RenderProcessTest {
protected:
    fs::path a, b;
    void SetUp() override
    {
        RenderProcessTest::SetUp();
        a = dir / "a";
        std::vector<std::string> rgstr = {"--sweep", a.string()};
        rgstr.insert(rgstr.end(), c_rgstrSpace.begin(), c_rgstrSpace.end());
        RenderRun run = Run(rgstr);
        ASSERT_EQ(run.nExit, 0) << run.strErr;
        b = dir / "b";
        fs::copy(a, b);
    }
    // Rewrites line iLine (from 0) of b's sweep.jsonl.
    void EditLine(size_t iLine, const std::function<std::string(const std::string&)>& fnEdit)
    {
        std::vector<std::string> rgstr = SplitLines(ReadFileBytes(b / "sweep.jsonl"));
        ASSERT_LT(iLine, rgstr.size());
        rgstr[iLine] = fnEdit(rgstr[iLine]);
        std::string str;
        for (const std::string& strLine : rgstr)
            str += strLine + "\n";
        WriteFileBytes(b / "sweep.jsonl", str);
    }
};

// Moves the cell box's left and right edges by cPixels.
std::string MoveCell(const std::string& strLine, int cPixels)
{
    const std::string strKey = "\"cell\":{\"box\":[";
    size_t i = strLine.find(strKey);
    if (i == std::string::npos)
        return strLine;
    size_t iNumbers = i + strKey.size(), iEnd = strLine.find(']', iNumbers);
    int left, top, right, bottom;
    if (sscanf(strLine.c_str() + iNumbers, "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4)
        return strLine;
    return strLine.substr(0, iNumbers) + std::to_string(left + cPixels) + "," + std::to_string(top) + "," +
           std::to_string(right + cPixels) + "," + std::to_string(bottom) + strLine.substr(iEnd);
}

std::string Replaced(std::string str, const std::string& strOld, const std::string& strNew)
{
    size_t i = str.find(strOld);
    if (i != std::string::npos)
        str.replace(i, strOld.size(), strNew);
    return str;
}

// The table's line for a group, its words split at runs of spaces.
std::vector<std::string> GroupLine(const std::string& strOut, const std::string& strStart)
{
    for (const std::string& strLine : SplitLines(strOut)) {
        if (strLine.compare(0, strStart.size(), strStart) != 0)
            continue;
        std::vector<std::string> rgstr;
        std::string strWord;
        for (char ch : strLine.substr(strStart.size()) + " ") {
            if (ch != ' ') {
                strWord += ch;
            } else if (!strWord.empty()) {
                rgstr.push_back(strWord);
                strWord.clear();
            }
        }
        return rgstr;
    }
    return {};
}

}  // namespace

TEST_F(CompareTest, ASweepAgreesWithItself)
{
    RenderRun run = Run({"--compare", a.string(), (a / "sweep.jsonl").string()});
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
    EXPECT_EQ(run.strErr, "");
    EXPECT_NE(run.strOut.find("4 matched, 0 differ"), std::string::npos) << run.strOut;
}

TEST_F(CompareTest, ACellMovedByThreePixelsIsNamed)
{
    EditLine(2, [](const std::string& str) { return MoveCell(str, 3); });
    RenderRun run = Run({"--compare", a.string(), b.string()});
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    EXPECT_NE(run.strOut.find("1 differ"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("case 3/3"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("cell box off by 3 px"), std::string::npos) << run.strOut;
    // Grouped by transform, escapement and alignment, with counts.
    std::vector<std::string> rgstrGroup = GroupLine(run.strOut, "box unchecked ");
    ASSERT_GE(rgstrGroup.size(), 5u) << run.strOut;
    EXPECT_EQ(rgstrGroup[0], "900");
    EXPECT_EQ(rgstrGroup[1], "TA_TOP");
    EXPECT_EQ(rgstrGroup[2], "1/1");
    EXPECT_EQ(rgstrGroup[5], "1");  // of the cell kind
}

TEST_F(CompareTest, AMoveWithinTheToleranceAgrees)
{
    EditLine(0, [](const std::string& str) { return MoveCell(str, 1); });
    EXPECT_EQ(Run({"--compare", a.string(), b.string()}).nExit, 0);
    EditLine(0, [](const std::string& str) { return MoveCell(str, 2); });
    EXPECT_EQ(Run({"--compare", a.string(), b.string()}).nExit, 1);
    EXPECT_EQ(Run({"--compare", a.string(), b.string(), "--tolerance-cell", "3"}).nExit, 0);
}

TEST_F(CompareTest, AMalformedLineExitsWithTwoNamingFileAndLine)
{
    EditLine(1, [](const std::string& str) { return str.substr(0, str.size() / 2); });
    RenderRun run = Run({"--compare", a.string(), b.string()});
    EXPECT_TRUE(IsOneLineFailure(run, 2, "sweep.jsonl line 2"));
    EXPECT_NE(run.strErr.find((b / "sweep.jsonl").string()), std::string::npos) << run.strErr;
}

TEST_F(CompareTest, AMissingSweepExitsWithTwo)
{
    RenderRun run = Run({"--compare", a.string(), (dir / "nothing").string()});
    EXPECT_TRUE(IsOneLineFailure(run, 2, "nothing"));
}

TEST_F(CompareTest, CasesOnOneSideOnlyAreListedNotFatal)
{
    std::vector<std::string> rgstr = SplitLines(ReadFileBytes(b / "sweep.jsonl"));
    WriteFileBytes(b / "sweep.jsonl", rgstr[0] + "\n" + rgstr[1] + "\n" + rgstr[2] + "\n");
    RenderRun run = Run({"--compare", a.string(), b.string()});
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    EXPECT_NE(run.strOut.find("only in A: 1 cases"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("case 4 "), std::string::npos) << run.strOut;
}

// A line written by hand may number its case beyond any int: the case is
// then shown without a number, and the comparison goes on.
TEST_F(CompareTest, ACaseNumberedBeyondAnyIntIsShownWithoutANumber)
{
    for (const char* pszNumber : {"6e56", "-1e300", "2147483648"}) {
        EditLine(2, [&](const std::string& str) {
            return MoveCell(Replaced(str, "\"case\":3,", std::string("\"case\":") + pszNumber + ","), 3);
        });
        RenderRun run = Run({"--compare", a.string(), b.string()});
        EXPECT_EQ(run.nExit, 1) << pszNumber << run.strErr;
        EXPECT_NE(run.strOut.find("case 3/0 "), std::string::npos) << pszNumber << run.strOut;
        fs::remove_all(b);
        fs::copy(a, b);
    }
}

TEST_F(CompareTest, AGdiAnswerThatDiffersIsADisagreement)
{
    EditLine(0, [](const std::string& str) { return Replaced(str, "\"ascent\":45", "\"ascent\":46"); });
    RenderRun run = Run({"--compare", a.string(), b.string()});
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strOut.find("metrics"), std::string::npos) << run.strOut;
}

TEST_F(CompareTest, ThePageShowsEachDifferingCaseSideBySideWithAnOverlay)
{
    EditLine(2, [](const std::string& str) { return MoveCell(str, 3); });
    fs::path page = dir / "report" / "diff.html";
    fs::create_directories(page.parent_path());
    RenderRun run = Run({"--compare", a.string(), b.string(), "--html", page.string()});
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    std::string strPage = ReadFileBytes(page);
    EXPECT_NE(strPage.find("src=\"../a/case-0003.png\""), std::string::npos) << strPage;
    EXPECT_NE(strPage.find("src=\"../b/case-0003.png\""), std::string::npos) << strPage;
    EXPECT_NE(strPage.find("src=\"diff_files/overlay-3.png\""), std::string::npos) << strPage;
    EXPECT_TRUE(fs::is_regular_file(page.parent_path() / "diff_files" / "overlay-3.png"));
    EXPECT_EQ(strPage.find("case-0001.png"), std::string::npos);
}

TEST_F(CompareTest, CompareTakesNoRenderOptions)
{
    RenderRun run = Run({"--compare", a.string(), b.string(), "--scale", "2:3"});
    EXPECT_TRUE(IsOneLineFailure(run, 2));
}
