// --compare: a sweep against itself, against a copy with one case moved,
// against broken input; and the page of the differences.
#include <stdio.h>

#include <functional>

#include "ImageFile.h"
#include "crafted_images.h"
#include "render_process.h"

namespace fs = std::filesystem;

namespace {

// Runs the renderer's comparison as a separate process and judges it by its exit code, its two
// output streams and the page it writes. A fixture renders a small sweep into a, copies it to b,
// and each test then edits lines of b's report before comparing. The exit code carries the
// verdict: 0 when nothing is left to explain, 1 when differences remain or an overlay fails, 2
// when the input or the options cannot be used. Later fixtures add a file of known classes and a
// sweep of text knobs on top of the same edit helpers. Most edits rest on exact text of the
// report, so a change in how reports are written can leave an edit without effect.
const std::vector<std::string> c_rgstrSpace = {
    "--escapements", "lfEscapement,900", "--aligns", "TA_TOP,TA_BOTTOM", "--scales", "1:1", "--origins",
    "(offset)",      "--transforms",     "none",     "--size",           "600x600"};

// Every test starts from two equal sweeps of four cases: case 1 and 2 use the dialog's escapement,
// 3 and 4 use 900, and within each pair TA_TOP comes before TA_BOTTOM.
class CompareTest : public RenderProcessTest {
protected:
    // a stays as rendered in most tests and serves as the reference; b is the side that gets
    // edited.
    fs::path a, b;
    void SetUp() override
    {
        // The base class goes first, since the paths below are built on dir.
        RenderProcessTest::SetUp();
        a = dir / "a";
        std::vector<std::string> rgstr = {"--sweep", a.string()};
        rgstr.insert(rgstr.end(), c_rgstrSpace.begin(), c_rgstrSpace.end());
        RenderRun run = Run(rgstr);
        ASSERT_EQ(run.nExit, 0) << run.strErr;
        b = dir / "b";
        // Copies the files directly in the folder, images as well as the report, so b can be
        // spoiled without touching a.
        fs::copy(a, b);
    }
    // Rewrites line iLine (from 0) of b's sweep.jsonl.
    void EditLine(size_t iLine, const std::function<std::string(const std::string&)>& fnEdit)
    {
        // Reads the file as it is now, so edits add up: a second call sees what the first one
        // wrote. Lines count from 0 here but from 1 in messages and case numbers, so EditLine(2,
        // ...) changes case 3.
        std::vector<std::string> rgstr = SplitLines(ReadFileBytes(b / "sweep.jsonl"));
        // Leaves only this helper when it fails; the calling test goes on, already marked as
        // failed.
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
    // The key takes in the opening of the box, so the numbers start right behind it. A line
    // without it, or without four whole numbers there, comes back unchanged.
    const std::string strKey = "\"cell\":{\"box\":[";
    size_t i = strLine.find(strKey);
    if (i == std::string::npos)
        return strLine;
    size_t iNumbers = i + strKey.size(), iEnd = strLine.find(']', iNumbers);
    int left, top, right, bottom;
    if (sscanf(strLine.c_str() + iNumbers, "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4)
        return strLine;
    // Both edges move together, so the width stays: [10,20,30,40] moved by 3 becomes
    // [13,20,33,40]. The text from ']' on is kept as it was.
    return strLine.substr(0, iNumbers) + std::to_string(left + cPixels) + "," + std::to_string(top) + "," +
           std::to_string(right + cPixels) + "," + std::to_string(bottom) + strLine.substr(iEnd);
}

std::string Replaced(std::string str, const std::string& strOld, const std::string& strNew)
{
    // Changes the first occurrence only and returns the text unchanged when there is none. A
    // caller that must know the edit took hold has to compare the result with the original.
    size_t i = str.find(strOld);
    if (i != std::string::npos)
        str.replace(i, strOld.size(), strNew);
    return str;
}

// The table's line for a group, its words split at runs of spaces.
std::vector<std::string> GroupLine(const std::string& strOut, const std::string& strStart)
{
    for (const std::string& strLine : SplitLines(strOut)) {
        // The first line with this start wins; later ones are not looked at.
        if (strLine.compare(0, strStart.size(), strStart) != 0)
            continue;
        std::vector<std::string> rgstr;
        std::string strWord;
        // The blank added at the end closes the last word, which would otherwise be lost. Runs of
        // blanks give no empty words, so the table's column widths do not matter.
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
    // No such line gives an empty list, which is why callers assert the size before they index.
    return {};
}

}  // namespace

TEST_F(CompareTest, ASweepAgreesWithItself)
{
    // One side is named by its folder and the other by the report file itself; both forms must
    // lead to the same report.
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
    // The two numbers are the case's number in A and in B.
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
    // This move comes on top of the first, so the box is now off by 3. An offset of 1 agrees by
    // default and 3 does not; with --tolerance-cell 3 it agrees again, so the limit itself is
    // still allowed.
    EditLine(0, [](const std::string& str) { return MoveCell(str, 2); });
    EXPECT_EQ(Run({"--compare", a.string(), b.string()}).nExit, 1);
    EXPECT_EQ(Run({"--compare", a.string(), b.string(), "--tolerance-cell", "3"}).nExit, 0);
}

TEST_F(CompareTest, AMalformedLineExitsWithTwoNamingFileAndLine)
{
    EditLine(1, [](const std::string& str) { return str.substr(0, str.size() / 2); });
    RenderRun run = Run({"--compare", a.string(), b.string()});
    EXPECT_TRUE(IsOneLineFailure(run, 2, "sweep.jsonl:2: not JSON"));
    EXPECT_NE(run.strErr.find((b / "sweep.jsonl").string()), std::string::npos) << run.strErr;
}

// Input the comparison must refuse before trusting it: each case is one
// line put in place of line 2, and the message names file, line and fault.
struct BadLine {
    const char* pszName;
    std::function<std::string(const std::string&)> fnEdit;
    const char* pszSaid;
};

TEST_F(CompareTest, ALineThatIsNotAReportIsRefusedNamingFileLineAndFault)
{
    // Most rows spoil a single value and leave the rest of the line good, so the message must name
    // that value's path. The size 4294967896 is 2^32 + 600: cut to 32 bits it would be 600, the
    // true size, so the range has to be checked before the number is narrowed.
    const BadLine rgCases[] = {
        // 20 MB of numbers, refused at the line cap before any parse.
        {"long line",
         [](const std::string&) {
             // The list is closed properly, about 20 million bytes of good JSON, so nothing but
             // its length can be at fault.
             std::string str = "[";
             for (int i = 0; i < 10 * 1000 * 1000; i++)
                 str += "1,";
             return str + "1]";
         },
         "a line of more than 65536 bytes"},
        {"huge case", [](const std::string& str) { return Replaced(str, "\"case\":2", "\"case\":1e300"); },
         "case: 1e+300 is out of range"},
        {"fractional case", [](const std::string& str) { return Replaced(str, "\"case\":2", "\"case\":2.5"); },
         "case: 2.5 is not a whole number"},
        {"negative count", [](const std::string& str) { return Replaced(str, "\"count\":", "\"count\":-"); },
         "pixels.cell.count: -"},
        {"size beyond int",
         [](const std::string& str) { return Replaced(str, "\"size\":[600,", "\"size\":[4294967896,"); },
         "asked.size[0]: 4294967896 is out of range"},
        {"share above one",
         [](const std::string& str) { return Replaced(str, "\"cell_inside\":1", "\"cell_inside\":7"); },
         "pixels.cell_inside: 7 is out of range"},
        {"coordinate out of range",
         [](const std::string& str) { return Replaced(str, "\"crossing\":[250", "\"crossing\":[1e20"); },
         "model.crossing[0]: 1e+20 is out of range"},
        {"not an object", [](const std::string&) { return std::string("[1,2,3]"); },
         "not a report (an object expected)"},
        {"nested deeper than a report",
         [](const std::string&) { return "{\"settings\":" + std::string(10000, '[') + std::string(10000, ']') + "}"; },
         "not a report (nested deeper than a report)"},
        {"missing part", [](const std::string& str) { return Replaced(str, "\"gdi\":", "\"gdx\":"); }, "gdi: missing"},
        {"wrong type", [](const std::string& str) { return Replaced(str, "\"xform_box\":false", "\"xform_box\":0"); },
         "asked.xform_box: true or false expected"},
        {"wide character",
         [](const std::string& str) { return Replaced(str, "\"escapement\":\"", "\"escapement\":\"\\u20ac"); },
         "asked.escapement: a character beyond 8 bits"},
    };
    // Taken from a, which is never edited here, so each row starts from the good line and replaces
    // the bad line of the row before.
    std::string strLine2 = SplitLines(ReadFileBytes(a / "sweep.jsonl"))[1];
    for (const BadLine& c : rgCases) {
        SCOPED_TRACE(c.pszName);
        std::string strBad = c.fnEdit(strLine2);
        // Fails when an edit's text was not found in the report; the row would otherwise compare
        // two equal sweeps.
        ASSERT_NE(strBad, strLine2);
        EditLine(1, [&](const std::string&) { return strBad; });
        RenderRun run = Run({"--compare", a.string(), b.string()});
        EXPECT_TRUE(IsOneLineFailure(run, 2, (b / "sweep.jsonl").string() + ":2: " + c.pszSaid));
        // Nothing may be printed before the whole input has been accepted.
        EXPECT_EQ(run.strOut, "");
    }
}

TEST_F(CompareTest, AFileBeyondTheCapIsRefusedWhereItPassesIt)
{
    // Blank lines hold no report, so only the file's length refuses it.
    std::string str = ReadFileBytes(b / "sweep.jsonl");
    // 64 MiB, the 67108864 bytes of the message.
    size_t cbCap = 64 * 1024 * 1024, cbReports = str.size();
    int cLines = CountNewlines(str);
    str.append(cbCap + 1 - cbReports, '\n');
    WriteFileBytes(b / "sweep.jsonl", str);
    RenderRun run = Run({"--compare", a.string(), b.string()});
    // The byte past the cap ends the last blank line.
    std::string strLine = std::to_string(cLines + (int)(cbCap + 1 - cbReports));
    EXPECT_TRUE(IsOneLineFailure(
        run, 2, (b / "sweep.jsonl").string() + ":" + strLine + ": the file is longer than 67108864 bytes"));
}

TEST_F(CompareTest, AMissingSweepExitsWithTwo)
{
    // The message must name the missing path, and the exit code is that of unusable input, not of
    // a difference.
    RenderRun run = Run({"--compare", a.string(), (dir / "nothing").string()});
    EXPECT_TRUE(IsOneLineFailure(run, 2, "nothing"));
}

TEST_F(CompareTest, CasesOnOneSideOnlyAreListedNotFatal)
{
    std::vector<std::string> rgstr = SplitLines(ReadFileBytes(b / "sweep.jsonl"));
    // Drops b's last line, so case 4 stands in A alone. That counts as a difference, exit 1, while
    // the error stream stays empty.
    WriteFileBytes(b / "sweep.jsonl", rgstr[0] + "\n" + rgstr[1] + "\n" + rgstr[2] + "\n");
    RenderRun run = Run({"--compare", a.string(), b.string()});
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    EXPECT_NE(run.strOut.find("only in A: 1 cases"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("case 4 "), std::string::npos) << run.strOut;
}

TEST_F(CompareTest, AGdiAnswerThatDiffersIsADisagreement)
{
    // An offset of 1 is enough here: the tolerance that lets a cell move by 1 does not apply to
    // the metrics.
    EditLine(0, [](const std::string& str) { return Replaced(str, "\"ascent\":45", "\"ascent\":46"); });
    RenderRun run = Run({"--compare", a.string(), b.string()});
    EXPECT_EQ(run.nExit, 1);
    EXPECT_NE(run.strOut.find("metrics"), std::string::npos) << run.strOut;
}

TEST_F(CompareTest, ThePageShowsEachDifferingCaseCroppedWithAnOverlay)
{
    EditLine(2, [](const std::string& str) { return MoveCell(str, 3); });
    // The page lies one folder deeper than the sweeps, so its links to the whole images must climb
    // with "../", while its crops lie in diff_files beside it.
    fs::path page = dir / "report" / "diff.html";
    fs::create_directories(page.parent_path());
    RenderRun run = Run({"--compare", a.string(), b.string(), "--html", page.string()});
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    std::string strPage = ReadFileBytes(page);
    // The crops link to the whole images.
    for (const char* psz :
         {"src=\"diff_files/a-3.png\"", "src=\"diff_files/b-3.png\"", "src=\"diff_files/overlay-3.png\"",
          "href=\"../a/case-0003.png\"", "href=\"../b/case-0003.png\""})
        EXPECT_NE(strPage.find(psz), std::string::npos) << psz << " in " << strPage;
    for (const char* psz : {"a-3.png", "b-3.png", "overlay-3.png"}) {
        std::vector<uint32_t> rgPixels;
        int cx = 0, cy = 0;
        // Cropped around the text: far less than the 600 x 600 surface.
        EXPECT_TRUE(ReadImage((page.parent_path() / "diff_files" / psz).string(), &rgPixels, &cx, &cy)) << psz;
        EXPECT_GT(cx, 0) << psz;
        // The bound is a quarter of the surface, 90000 pixels.
        EXPECT_LT(cx * cy, 600 * 600 / 4) << psz;
    }
    // Case 1 agrees, so the page must not mention its image.
    EXPECT_EQ(strPage.find("case-0001.png"), std::string::npos);
}

TEST_F(CompareTest, CompareTakesNoRenderOptions)
{
    // An option of another kind of run is refused before anything is compared, with the exit code
    // of unusable input.
    RenderRun run = Run({"--compare", a.string(), b.string(), "--scale", "2:3"});
    EXPECT_TRUE(IsOneLineFailure(run, 2));
}

// An image the page's overlay reads may be anything: its headers are
// checked against its file, and what it cannot be is one line, not a crash
// or gigabytes taken.
TEST_F(CompareTest, ACraftedImageCostsItsOverlayAndOneLine)
{
    BmpFields wrapping;
    // A header size so near 2^32 that adding 16 more to it in 32 bits gives 0. A sum tested
    // against the file's length must not be allowed to wrap.
    wrapping.biSize = 0xFFFFFFF0;
    wrapping.biBitCount = 8;
    wrapping.biCompression = 1;
    BmpFields huge = wrapping;
    // 40 is the true size of a BITMAPINFOHEADER, so this header is well formed and only its
    // dimensions are out of proportion: 16384 x 16384 pixels at 4 bytes each would take 1 GiB for
    // a file of a few bytes.
    huge.biSize = 40;
    huge.biWidth = huge.biHeight = 16384;
    struct {
        const char* pszName;
        std::string strFile;
    } rgCases[] = {
        {"info size that wraps", CraftBmp(wrapping, std::string(8, '\0') + std::string("\2\0\0\1", 4))},
        {"64 bytes of runs for 16384 x 16384", CraftBmp(huge, std::string(8, '\0') + std::string("\0\1", 2))},
        {"PNG rows for 16384 x 16384",
         CraftPng(16384, 16384, 2, PngChunk("IDAT", StoredZlib(std::string(64, '\0'))) + PngChunk("IEND", ""))},
    };
    // Edited once, outside the loop, because the rows change only the image. Case 3 must differ,
    // or the page would have no reason to read its image.
    EditLine(2, [](const std::string& str) { return MoveCell(str, 3); });
    fs::path page = dir / "diff.html";
    for (const auto& c : rgCases) {
        WriteFileBytes(b / "case-0003.png", c.strFile);
        RenderRun run = Run({"--compare", a.string(), b.string(), "--html", page.string()});
        // The exit code stays 1, that of the moved cell: a bad image does not undo the comparison.
        EXPECT_TRUE(IsOneLineFailure(run, 1, "no overlay for case 3: cannot read '" + (b / "case-0003.png").string()))
            << c.pszName;
        std::string strPage = ReadFileBytes(page);
        // The page is still written and shows the whole image in place of a crop.
        EXPECT_NE(strPage.find("src=\"b/case-0003.png\""), std::string::npos) << c.pszName;
        EXPECT_EQ(strPage.find("overlay-3"), std::string::npos) << c.pszName;
    }
}

// A class file of one class, covering the cell when it is B that moved.
std::string OneClass(const std::string& strMembers)
{
    return "{\n  \"classes\": [\n    {\n      \"name\": \"moved cell\",\n      \"parts\": [\"cell\"],\n" + strMembers +
           "      \"reason\": \"made for the test\"\n    }\n  ]\n}\n";
}

// Adds a class file to the two sweeps, so a test says what moved with EditLine and what is excused
// with CompareWith.
class KnownClassTest : public CompareTest {
protected:
    fs::path WriteKnown(const std::string& str)
    {
        // The same name each time, so a new class file replaces the last one, and the last one
        // stays for runs started without CompareWith.
        fs::path path = dir / "known.json";
        WriteFileBytes(path, str);
        return path;
    }
    RenderRun CompareWith(const std::string& strKnown, std::vector<std::string> rgstrMore = {})
    {
        std::vector<std::string> rgstr = {"--compare", a.string(), b.string(), "--known",
                                          WriteKnown(strKnown).string()};
        rgstr.insert(rgstr.end(), rgstrMore.begin(), rgstrMore.end());
        return Run(rgstr);
    }
};

TEST_F(KnownClassTest, AChangeAClassCoversExitsZeroAndCountsTheClass)
{
    EditLine(2, [](const std::string& str) { return MoveCell(str, 3); });
    // The first class fits case 3 in all it asks: a cell off by 3 within 4, TA_TOP, and an
    // escapement of 900, which is not 0. The second names parts that nobody changed, so it must be
    // counted with 0.
    std::string strKnown = "{\"classes\": [\n"
                           " {\"name\": \"moved cell\", \"parts\": [\"cell\"], \"wrong\": \"B\", \"tolerance\": 4,\n"
                           "  \"settings\": {\"align\": {\"in\": [\"TA_TOP\"]}, \"escapement\": {\"not\": \"0\"}},\n"
                           "  \"reason\": \"made for the test\"},\n"
                           " {\"name\": \"never\", \"parts\": [\"gdi.metrics.*\"], \"wrong\": \"A\", \"if\": "
                           "[\"!transformed\"], \"reason\": \"stale\"}\n"
                           "]}\n";
    RenderRun run = CompareWith(strKnown);
    // The case still counts as differing in the lines below, but a difference that is explained
    // does not fail the run.
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("4 matched, 1 differ"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("1 explained, 0 unexplained"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("     1  moved cell (B wrong)\n"), std::string::npos) << run.strOut;
    // A class that explains nothing shows, so that stale classes are seen.
    EXPECT_NE(run.strOut.find("     0  never (A wrong): unused\n"), std::string::npos) << run.strOut;
}

// A setting whose value is a list (the surface's size, the ETO flags, an
// lpDx) is matched whole against the list a test names.
TEST_F(KnownClassTest, AListValuedSettingMatchesAWholeList)
{
    EditLine(2, [](const std::string& str) { return MoveCell(str, 3); });
    // All rows test the size [600,600]. A bare list means the same as "is". "in" takes a list of
    // lists and needs one equal as a whole, so [600] and [600,1] do not match although they hold a
    // 600.
    struct {
        const char* pszTest;
        int nExit;
    } rgCases[] = {
        {"{\"in\": [[1, 1], [600, 600]]}", 0}, {"{\"is\": [600, 600]}", 0},       {"[600, 600]", 0},
        {"{\"in\": [[600], [600, 1]]}", 1},    {"{\"not_in\": [[600, 600]]}", 1}, {"{\"not\": [600, 600]}", 1},
    };
    for (const auto& c : rgCases) {
        SCOPED_TRACE(c.pszTest);
        RenderRun run = CompareWith(
            OneClass("      \"wrong\": \"B\",\n      \"settings\": {\"size\": " + std::string(c.pszTest) + "},\n"));
        EXPECT_EQ(run.nExit, c.nExit) << run.strOut << run.strErr;
    }
}

// An axis one side's text hides is explained by crossing_hidden; an axis
// both sides see in different places is not.
TEST_F(KnownClassTest, AnAxisHiddenOnOneSideOnlyIsTheHiddenCrossing)
{
    const std::string strKnown = "{\"classes\": [\n"
                                 " {\"name\": \"hidden\", \"parts\": [\"crossing\"], \"wrong\": \"B\",\n"
                                 "  \"if\": [\"crossing_hidden\"], \"reason\": \"made for the test\"}\n"
                                 "]}\n";
    // A's crossing is [250,250]. A null against a number is hidden on one side. [null,255] still
    // fails, because its second axis is seen on both sides and is off by 5.
    struct {
        const char* pszCrossing;
        int nExit;
    } rgCases[] = {
        {"[null,250]", 0}, {"[250,null]", 0}, {"[null,null]", 0}, {"[255,250]", 1}, {"[null,255]", 1},
    };
    for (const auto& c : rgCases) {
        SCOPED_TRACE(c.pszCrossing);
        // Brings back the untouched report before each row: the edit below looks for the original
        // crossing, which the row before has overwritten. The old file is removed first because
        // copy_file fails on an existing one.
        fs::remove(b / "sweep.jsonl");
        fs::copy_file(a / "sweep.jsonl", b / "sweep.jsonl");
        // The search text starts at "pixels" because the model has a crossing of its own, and
        // Replaced changes only the first hit.
        EditLine(2, [&](const std::string& str) {
            return Replaced(str, "\"pixels\":{\"crossing\":[250,250]",
                            std::string("\"pixels\":{\"crossing\":") + c.pszCrossing);
        });
        RenderRun run = CompareWith(strKnown);
        EXPECT_EQ(run.nExit, c.nExit) << run.strOut << run.strErr;
    }
}

TEST_F(KnownClassTest, AChangeNoClassCoversExitsOneNamingTheCase)
{
    EditLine(2, [](const std::string& str) { return MoveCell(str, 3); });
    // Each row takes a class that would cover case 3 and spoils one of its demands. The tolerance
    // of 2, for example, is just below the move by 3, and TA_BOTTOM is the other alignment.
    struct {
        const char* pszName;
        std::string strMembers;
    } rgCases[] = {
        {"beyond its tolerance", "      \"wrong\": \"B\",\n      \"tolerance\": 2,\n"},
        {"other settings", "      \"wrong\": \"B\",\n      \"settings\": {\"align\": \"TA_BOTTOM\"},\n"},
        {"a condition that fails", "      \"wrong\": \"B\",\n      \"if\": [\"turns\", \"transformed\"],\n"},
        {"a relation that fails", "      \"wrong\": \"B\",\n      \"relation\": \"moved_by_untransformed_step\",\n"},
        {"another part", "      \"wrong\": \"B\",\n      \"parts\": [\"ink\"],\n"},
    };
    for (const auto& c : rgCases) {
        SCOPED_TRACE(c.pszName);
        std::string strKnown = OneClass(c.strMembers);
        // OneClass already writes the parts, and a member given twice is refused with exit 2, so
        // its own line is taken out for the row that brings another.
        if (std::string(c.pszName) == "another part")
            strKnown = Replaced(strKnown, "\"parts\": [\"cell\"],\n", "");
        RenderRun run = CompareWith(strKnown);
        EXPECT_EQ(run.nExit, 1) << run.strOut << run.strErr;
        EXPECT_NE(run.strOut.find("0 explained, 1 unexplained"), std::string::npos) << run.strOut;
        EXPECT_NE(run.strOut.find("case 3/3"), std::string::npos) << run.strOut;
        EXPECT_NE(run.strOut.find("cell box off by 3 px"), std::string::npos) << run.strOut;
        // The class was read and is listed, but it must not be counted for a case it did not
        // explain.
        EXPECT_NE(run.strOut.find("moved cell (B wrong): unused"), std::string::npos) << run.strOut;
    }
}

// A class excuses the wrong side's value; the side judged right must still
// lie in its model's cell, or the difference stays unexplained.
TEST_F(KnownClassTest, AClassExplainsNothingWhenTheRightSideLeavesTheModel)
{
    // Besides the move, B now says that half of its cell and a tenth of its ink lie outside its
    // model box.
    EditLine(2, [](const std::string& str) {
        return Replaced(Replaced(MoveCell(str, 3), "\"cell_inside\":1", "\"cell_inside\":0.5"), "\"ink_inside\":1",
                        "\"ink_inside\":0.9");
    });
    // Calling A wrong makes B the right side, and B fails its own model, so the class may not
    // apply.
    RenderRun run = CompareWith(OneClass("      \"wrong\": \"A\",\n"));
    EXPECT_EQ(run.nExit, 1) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("case 3/3"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("B's cell lies 50.0% and its ink 90.0% inside its model box"), std::string::npos)
        << run.strOut;
    // The same class, judging the side that left the model wrong, explains it.
    run = CompareWith(OneClass("      \"wrong\": \"B\",\n"));
    // Now A is the right side, and its values are untouched, so the same difference is explained.
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
}

TEST_F(KnownClassTest, ValuesAndRelationsNameWhatEachSideHolds)
{
    // Two cases change in two ways, one for each class below: case 1 gets another face, and case
    // 2's ascent goes from 45 to 48.
    EditLine(0, [](const std::string& str) { return Replaced(str, "\"face\":\"Arial\"", "\"face\":\"Other Sans\""); });
    EditLine(1, [](const std::string& str) { return Replaced(str, "\"ascent\":45", "\"ascent\":48"); });
    // The first class asks for exact texts on both sides. The second asks that the wrong side be
    // greater than the right one, which 48 against 45 is.
    std::string strKnown =
        "{\"classes\": [\n"
        " {\"name\": \"face\", \"parts\": [\"gdi.face\"], \"wrong\": \"B\", \"wrong_value\": \"Other Sans\", "
        "\"right_value\": \"Arial\", \"reason\": \"r\"},\n"
        " {\"name\": \"ascent\", \"parts\": [\"gdi.metrics.*\"], \"wrong\": \"B\", \"relation\": \"greater\", "
        "\"reason\": \"r\"}\n"
        "]}\n";
    RenderRun run = CompareWith(strKnown);
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("2 explained, 0 unexplained"), std::string::npos) << run.strOut;
    // Judged the other way round, neither holds.
    run = CompareWith(
        Replaced(Replaced(strKnown, "\"wrong\": \"B\"", "\"wrong\": \"A\""), "\"wrong\": \"B\"", "\"wrong\": \"A\""));
    // Two nested calls were needed because Replaced changes one occurrence: the inner turns the
    // first class to A, the outer then finds the second. With A as the wrong side, its face is not
    // "Other Sans" and its 45 is not greater than 48.
    EXPECT_EQ(run.nExit, 1) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("0 explained, 2 unexplained"), std::string::npos) << run.strOut;
}

TEST_F(KnownClassTest, AMalformedClassFileExitsTwoNamingItsLine)
{
    struct {
        const char* pszName;
        std::string strKnown;
        const char* pszSaid;
    } rgCases[] = {
        {"not JSON", "{\n  \"classes\": [\n    {\"name\": \"x\",,\n", ":3: not JSON"},
        {"number beyond a double", OneClass("      \"wrong\": \"A\",\n      \"tolerance\": 4e668,\n"),
         ":7: not JSON: number overflow parsing '4e668'"},
        {"no reason", "{\"classes\": [\n\n  {\"name\": \"x\", \"parts\": [\"cell\"], \"wrong\": \"A\"}\n]}",
         ":3: the class has no \"reason\""},
        {"unknown member", OneClass("      \"wrong\": \"A\",\n      \"tolerence\": 3,\n"),
         ":7: no member \"tolerence\" in a class"},
        {"bad side", OneClass("      \"wrong\": \"C\",\n"), ":6: \"wrong\" is \"A\" or \"B\""},
        {"unknown condition", OneClass("      \"wrong\": \"A\",\n      \"if\": [\"sideways\"],\n"),
         ":7: no condition \"sideways\""},
        {"part of no report", Replaced(OneClass("      \"wrong\": \"A\",\n"), "\"cell\"", "\"gdi.facee\""),
         ":5: class \"moved cell\": no part gdi.facee in the reports"},
        {"setting of no report", OneClass("      \"wrong\": \"A\",\n      \"settings\": {\"alignment\": 1},\n"),
         ":7: class \"moved cell\": no setting \"alignment\" in the reports"},
        {"given twice", OneClass("      \"wrong\": \"A\",\n      \"wrong\": \"B\",\n"),
         ":7: member \"wrong\" given twice"},
        {"nested too deep", "{\"classes\": [\n{\"settings\": {\"a\": {\"in\": [[[[1]]]]}}}]}",
         ":2: nested deeper than a class file"},
    };
    for (const auto& c : rgCases) {
        SCOPED_TRACE(c.pszName);
        RenderRun run = CompareWith(c.strKnown);
        // The path must be that of the class file, not of a sweep, although the unknown part and
        // setting can be judged only against the reports.
        EXPECT_TRUE(IsOneLineFailure(run, 2, (dir / "known.json").string() + c.pszSaid));
        EXPECT_EQ(run.strOut, "");
    }
}

TEST_F(KnownClassTest, IgnoredPartsAreNotCompared)
{
    EditLine(0, [](const std::string& str) { return Replaced(str, "\"face\":\"Arial\"", "\"face\":\"Other Sans\""); });
    // Shows that the edit does make a difference, so the zeros that follow come from the options.
    EXPECT_EQ(Run({"--compare", a.string(), b.string()}).nExit, 1);
    RenderRun run = Run({"--compare", a.string(), b.string(), "--ignore", "gdi.face"});
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("4 matched, 0 differ"), std::string::npos) << run.strOut;
    // The face is no geometry, so this option leaves it out without naming it.
    EXPECT_EQ(Run({"--compare", a.string(), b.string(), "--geometry-only"}).nExit, 0);
    // Geometry is still compared.
    EditLine(1, [](const std::string& str) { return MoveCell(str, 3); });
    EXPECT_EQ(Run({"--compare", a.string(), b.string(), "--geometry-only"}).nExit, 1);
    // One unknown name refuses the run even beside a known one; a misspelt part would otherwise go
    // on being compared unnoticed.
    EXPECT_TRUE(IsOneLineFailure(Run({"--compare", a.string(), b.string(), "--ignore", "gdi.face,gdi.nothing"}), 2,
                                 "--ignore: no part gdi.nothing in the reports"));
}

namespace {

// Cases of the text scene that differ only by their knobs, each with the
// answers the knobs add (the outline, the partial extents, the position and
// the calls).
class KnobCompareTest : public KnownClassTest {
protected:
    void SetUp() override
    {
        // Calls the base of the whole chain and passes over CompareTest's SetUp, whose sweep of
        // the dialog's scene would take the same folders a and b.
        RenderProcessTest::SetUp();
        fs::path space = dir / "space.json";
        WriteFileBytes(space, "{\"face\": [\"Arial\", \"Courier New\"], \"height\": [-50, 50], \"underline\": [true],"
                              " \"update-cp\": [true]}\n");
        a = dir / "a";
        RenderRun run = Run({"--sweep", a.string(), "--space", space.string(), "--size", "600x600", "--no-images"});
        ASSERT_EQ(run.nExit, 0) << run.strErr;
        b = dir / "b";
        fs::copy(a, b);
    }
};

// The first number after strKey in the line, raised by one.
std::string Raised(const std::string& strLine, const std::string& strKey)
{
    // Like Replaced, returns the line unchanged when the key is not there.
    size_t i = strLine.find(strKey);
    if (i == std::string::npos)
        return strLine;
    i += strKey.size();
    // The number ends at the first character that is neither a digit nor a minus. With a key that
    // ends in '[', only the first number of a list changes: [12,30] becomes [13,30].
    size_t iEnd = strLine.find_first_not_of("-0123456789", i);
    return strLine.substr(0, i) + std::to_string(atoi(strLine.c_str() + i) + 1) + strLine.substr(iEnd);
}

}  // namespace

TEST_F(KnobCompareTest, TheKnobsACaseSetShowAndTheAnswersTheyAddAreCompared)
{
    // Four answers of one case change at once, and the count below must still be one differing
    // case.
    EditLine(3, [](const std::string& str) {
        return Replaced(Raised(Raised(Raised(str, "\"underline_position\":"), "\"char_extents\":["), "\"after\":["),
                        "\"TextOutA\":true", "\"TextOutA\":false");
    });
    RenderRun run = Run({"--compare", a.string(), b.string()});
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    EXPECT_NE(run.strOut.find("4 matched, 1 differ"), std::string::npos) << run.strOut;
    for (const char* psz : {"gdi.outline.underline_position ", "gdi.char_extents [", "gdi.position.after [",
                            "gdi.calls.TextOutA true vs false"})
        EXPECT_NE(run.strOut.find(psz), std::string::npos) << psz << "\n" << run.strOut;
    // The case and its group say the knobs that set it apart from the
    // dialog's scene, and only those.
    EXPECT_NE(run.strOut.find("face \"Courier New\", height 50, underline true, update_cp true"), std::string::npos)
        << run.strOut;
    // A knob left at its default must not appear; italic stands for those here.
    EXPECT_EQ(run.strOut.find("italic"), std::string::npos) << run.strOut;
    std::vector<std::string> rgstrGroup = GroupLine(run.strOut, "1,0,0,1,0,0 ");
    // Ten words are needed because the last one read is number 9. The words are split at blanks,
    // so the face "Courier New" falls apart and only its first half is checked.
    ASSERT_GE(rgstrGroup.size(), 10u) << run.strOut;
    EXPECT_EQ(rgstrGroup[2], "1/1");
    EXPECT_EQ(rgstrGroup[8], "face");
    EXPECT_EQ(rgstrGroup[9], "\"Courier");

    // --ignore and a class name them as they are reported.
    run = Run({"--compare", a.string(), b.string(), "--ignore",
               "gdi.outline.underline_position,gdi.char_extents,gdi.position.*,gdi.calls.TextOutA"});
    // The list names all four changed answers, two by their full path, one by a pattern and the
    // extents as a whole list, so nothing of the case is left to differ.
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
    // A single class may cover several parts of a case, and here it has to cover all four for the
    // case to count as explained.
    std::string strKnown = "{\"classes\": [\n"
                           " {\"name\": \"answers\", \"wrong\": \"B\", \"settings\": {\"face\": \"Courier New\"},\n"
                           "  \"parts\": [\"gdi.outline.underline_position\", \"gdi.char_extents\", "
                           "\"gdi.position.after\", \"gdi.calls.*\"], \"reason\": \"made for the test\"}\n"
                           "]}\n";
    run = CompareWith(strKnown);
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("1 explained, 0 unexplained"), std::string::npos) << run.strOut;
}

// A sweep may hold the dialog's cases beside the knobs' ones: the parts and
// settings a class may name are those of any case, not of the first.
TEST_F(KnobCompareTest, AClassMayNameWhatOnlyTheKnobsCasesReport)
{
    // Four cases without knobs, made from the same axes as CompareTest's sweep.
    fs::path dialog = dir / "dialog";
    std::vector<std::string> rgstr = {"--sweep", dialog.string(), "--no-images"};
    rgstr.insert(rgstr.end(), c_rgstrSpace.begin(), c_rgstrSpace.end());
    RenderRun run = Run(rgstr);
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::string strDialog = ReadFileBytes(dialog / "sweep.jsonl");
    // The dialog's lines go in front on both sides, so the first case of each report has neither a
    // height nor an outline for the class to name.
    WriteFileBytes(a / "sweep.jsonl", strDialog + ReadFileBytes(a / "sweep.jsonl"));
    WriteFileBytes(b / "sweep.jsonl", strDialog + ReadFileBytes(b / "sweep.jsonl"));
    // The four lines in front shift the index: 4 + 1 is the second of the knobs' cases, Arial at
    // height 50, which the class's settings ask for.
    EditLine(4 + 1, [](const std::string& str) { return Raised(str, "\"strikeout_size\":"); });
    std::string strKnown = "{\"classes\": [\n"
                           " {\"name\": \"bar\", \"wrong\": \"B\", \"settings\": {\"height\": 50},\n"
                           "  \"parts\": [\"gdi.outline.strikeout_size\"], \"reason\": \"made for the test\"}\n"
                           "]}\n";
    run = CompareWith(strKnown);
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("8 matched, 1 differ"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("1 explained, 0 unexplained"), std::string::npos) << run.strOut;
    // The dialog's cases alone take the class too, and say it cannot apply
    // to them rather than that it is stale.
    run = Run({"--compare", dialog.string(), dialog.string(), "--known", (dir / "known.json").string()});
    // Uses the class file that CompareWith left behind. A setting that no report could have, such
    // as "alignment", is refused with exit 2; "height" is known to the comparison although these
    // reports do not hold it, so the run goes through.
    EXPECT_EQ(run.nExit, 0) << run.strOut << run.strErr;
    EXPECT_NE(run.strOut.find("     0  bar (B wrong): unused, out of reach of these cases\n"), std::string::npos)
        << run.strOut;
}
