// --report: the numbers of settings whose geometry is known, read back as
// a script would.
#include <math.h>

#include "Report.h"
#include "render_process.h"

namespace {

// Runs the renderer for one scene at a time, reads the report back from standard output and
// compares it with worked-out geometry. Each test holds two accounts of a scene against the same
// numbers: the model, which is computed, and the pixels, which are measured in the picture. Most
// scenes keep the crossing at (250, 250) and a cell of 197 by 56, so the expected values follow
// from those by hand.
class ReportTest : public RenderProcessTest {
protected:
    // Expectations here are the EXPECT kind because ASSERT needs a void function. A failed run
    // therefore still returns a report, perhaps unfilled, and the caller's own checks go on.
    SceneReport Report(std::vector<std::string> rgstrArgs)
    {
        rgstrArgs.push_back("--report");
        // A dash sends the report to standard output, which must then hold exactly one line.
        rgstrArgs.push_back("-");
        RenderRun run = Run(rgstrArgs);
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_EQ(run.strErr, "");
        EXPECT_EQ(CountNewlines(run.strOut), 1) << run.strOut;
        SceneReport report;
        std::string strWhy;
        // The parser gets the line without its newline. With no newline, find gives npos and
        // substr passes the whole output.
        EXPECT_TRUE(ParseReportLine(run.strOut.substr(0, run.strOut.find('\n')), &report, &strWhy)) << strWhy;
        return report;
    }
};

// A vector rather than an array, so an empty box can give no numbers and never equal an expected
// four. Tests that index the result assert its size first.
typedef std::vector<int> Ints4;

// A box as [left, top, right, bottom]; none when empty.
Ints4 Ints(const PixelBox& box)
{
    return box.fEmpty ? Ints4() : Ints4{box.left, box.top, box.right, box.bottom};
}

std::vector<int> Crossing(const ReportPixels& pixels)
{
    return {pixels.xAxisColumn, pixels.yAxisRow};
}

void ExpectNear(MeasurePoint pt, double x, double y)
{
    EXPECT_NEAR(pt.x, x, 0.01);
    EXPECT_NEAR(pt.y, y, 0.01);
}

}  // namespace

TEST_F(ReportTest, TheDefaultSceneMatchesItsKnownGeometry)
{
    SceneReport r = Report({});
    const ReportSettings& s = r.settings;
    EXPECT_EQ(s.strEscapement, "lfEscapement");
    EXPECT_EQ(s.strAlign, "TA_TOP");
    EXPECT_EQ(s.strScale, "1:1");
    EXPECT_EQ(s.strOrigin, "(offset)");
    EXPECT_TRUE(s.fXFormBox);
    EXPECT_EQ(std::vector<std::string>(s.rgstrXForm.begin(), s.rgstrXForm.end()),
              (std::vector<std::string>{"1", "0", "0", "1", "0", "0"}));
    // A scene run on its own has no case number and no asked settings; the sweep tests read both
    // from their reports.
    EXPECT_FALSE(r.nCase.has_value());
    EXPECT_FALSE(r.asked.has_value());

    const ReportGdi& g = r.gdi;
    EXPECT_EQ(g.fWorldTransform, std::optional<bool>(true));
    ASSERT_TRUE(g.metrics.has_value());
    EXPECT_EQ(g.metrics->nAscent, 45);
    EXPECT_EQ(g.metrics->nDescent, 11);
    EXPECT_EQ(g.metrics->nHeight, 56);
    EXPECT_GT(g.metrics->nAveCharWidth, 0);
    EXPECT_GE(g.metrics->nMaxCharWidth, g.metrics->nAveCharWidth);
    ASSERT_TRUE(g.extent.has_value());
    EXPECT_EQ((*g.extent)[0], 197);
    EXPECT_EQ((*g.extent)[1], 56);
    ASSERT_TRUE(g.strFace.has_value());
    EXPECT_FALSE(g.strFace->empty());

    ExpectNear(r.model.ptCrossing, 250, 250);
    ASSERT_TRUE(r.model.cell.has_value());
    const std::array<MeasurePoint, 4>& cell = *r.model.cell;
    // Corners run top left, top right, bottom right, bottom left, before any turn. They are edges,
    // so the right one is 250 + 197 = 447, while the box names the last pixel inside, 446.
    ExpectNear(cell[0], 250, 250);
    ExpectNear(cell[1], 447, 250);
    ExpectNear(cell[2], 447, 306);
    ExpectNear(cell[3], 250, 306);
    EXPECT_EQ(Ints(r.model.box), (Ints4{250, 250, 446, 305}));

    const ReportPixels& p = r.pixels;
    EXPECT_EQ(Crossing(p), (std::vector<int>{250, 250}));
    EXPECT_EQ(Ints(p.cell), (Ints4{250, 250, 446, 305}));
    // The bounds alone could be met by a few scattered pixels, so over half the cell's area, 5516
    // pixels, must be counted too.
    EXPECT_GT(p.cell.cPixels, 197 * 56 / 2);
    // The glyphs lie within the cell, clear of its edges' rows.
    Ints4 rgnInk = Ints(p.ink);
    ASSERT_EQ(rgnInk.size(), 4u);
    EXPECT_GE(rgnInk[0], 250);
    EXPECT_GT(rgnInk[1], 250);
    EXPECT_LE(rgnInk[2], 446);
    EXPECT_LE(rgnInk[3], 305);
    EXPECT_GT(p.ink.cPixels, 500);
    EXPECT_EQ(p.rCellInside, 1);
    EXPECT_EQ(p.rInkInside, 1);
}

TEST_F(ReportTest, EscapementNineHundredTurnsTheCellUpFromTheCrossing)
{
    SceneReport r = Report({"--escapement", "900", "--size", "1000x1000"});
    // A quarter turn swaps the sides: the 197 of width runs up from the crossing, rows 53 to 249,
    // and the 56 of height runs right, columns 250 to 305.
    EXPECT_EQ(Ints(r.pixels.cell), (Ints4{250, 53, 305, 249}));
    EXPECT_EQ(Ints(r.model.box), (Ints4{250, 53, 305, 249}));
    EXPECT_EQ(Crossing(r.pixels), (std::vector<int>{250, 250}));
}

TEST_F(ReportTest, ScaleTwoToThreeMovesTheCrossingAndWidensTheCell)
{
    SceneReport r = Report({"--scale", "2:3", "--size", "1000x1000"});
    // The crossing scales by three halves: 250 * 3 / 2 = 375.
    EXPECT_EQ(Crossing(r.pixels), (std::vector<int>{375, 375}));
    ExpectNear(r.model.ptCrossing, 375, 375);
    Ints4 rgnCell = Ints(r.pixels.cell);
    ASSERT_EQ(rgnCell.size(), 4u);
    EXPECT_EQ(rgnCell[0], 375);
    EXPECT_EQ(rgnCell[1], 375);
    EXPECT_EQ(rgnCell[2] - rgnCell[0] + 1, 297);
}

TEST_F(ReportTest, DoublingTransformDoublesTheCellsWidthAndLeavesTheAxes)
{
    SceneReport one = Report({"--size", "1000x1000"});
    SceneReport two = Report({"--xform", "2,0,0,2,0,0", "--size", "1000x1000"});
    Ints4 rgnOne = Ints(one.pixels.cell), rgnTwo = Ints(two.pixels.cell);
    ASSERT_EQ(rgnOne.size(), 4u);
    ASSERT_EQ(rgnTwo.size(), 4u);
    // Both edges are inclusive, hence the 1: 446 - 250 + 1 = 197.
    int cxOne = rgnOne[2] - rgnOne[0] + 1, cxTwo = rgnTwo[2] - rgnTwo[0] + 1;
    EXPECT_NEAR(cxTwo, 2 * cxOne, 2);
    EXPECT_EQ(rgnTwo[0], 250);
    EXPECT_EQ(Crossing(two.pixels), (std::vector<int>{250, 250}));
    EXPECT_EQ(two.gdi.fWorldTransform, std::optional<bool>(true));
    EXPECT_GE(two.pixels.rCellInside, 0.98);
}

TEST_F(ReportTest, ModelCornersTurnWithARotationAndFlipWithAMirror)
{
    SceneReport rot = Report({"--xform", "0.866025,0.5,-0.5,0.866025,0,0", "--size", "1000x1000"});
    // Corner (197, 0) of the cell turns to (197 cos, 197 sin) about the crossing.
    ASSERT_TRUE(rot.model.cell.has_value());
    const std::array<MeasurePoint, 4>& cell = *rot.model.cell;
    ExpectNear(cell[0], 250, 250);
    EXPECT_NEAR(cell[1].x, 250 + 197 * 0.866025, 0.05);
    EXPECT_NEAR(cell[1].y, 250 + 197 * 0.5, 0.05);
    // Corner (0, 56) moves by the matrix's second row, to (-28, 48.5) from the crossing.
    EXPECT_NEAR(cell[3].x, 250 - 56 * 0.5, 0.05);
    EXPECT_NEAR(cell[3].y, 250 + 56 * 0.866025, 0.05);
    EXPECT_GE(rot.pixels.rCellInside, 0.98);

    SceneReport mirror = Report({"--xform", "-1,0,0,1,0,0", "--size", "1000x1000"});
    ASSERT_TRUE(mirror.model.cell.has_value());
    ExpectNear((*mirror.model.cell)[1], 250 - 197, 250);
    ExpectNear((*mirror.model.cell)[2], 250 - 197, 306);
    // Mirrored, the cell ends just left of the crossing, so its last column is 249.
    EXPECT_EQ(Ints(mirror.model.box), (Ints4{53, 250, 249, 305}));
    EXPECT_EQ(Ints(mirror.pixels.cell), (Ints4{53, 250, 249, 305}));
}

TEST_F(ReportTest, AlignmentMovesTheCellAboutTheReferencePoint)
{
    SceneReport baseline = Report({"--align", "TA_BASELINE"});
    // The ascent of 45 lies above the reference point: 250 - 45 = 205, and 56 rows end at 260.
    EXPECT_EQ(Ints(baseline.model.box), (Ints4{250, 205, 446, 260}));
    EXPECT_EQ(Ints(baseline.pixels.cell), (Ints4{250, 205, 446, 260}));
    SceneReport bottom = Report({"--align", "TA_BOTTOM"});
    // The whole height lies above the point: 250 - 56 = 194.
    EXPECT_EQ(Ints(bottom.model.box), (Ints4{250, 194, 446, 249}));
    EXPECT_EQ(Ints(bottom.pixels.cell), (Ints4{250, 194, 446, 249}));
}

TEST_F(ReportTest, AnUncheckedBoxAndARefusedTransformAreTold)
{
    SceneReport unchecked = Report({"--no-xform"});
    EXPECT_FALSE(unchecked.settings.fXFormBox);
    // The flag has three states: absent when no transform was requested, true when it was set,
    // false when it was refused.
    EXPECT_FALSE(unchecked.gdi.fWorldTransform.has_value());
    // A singular matrix has no inverse, so GDI keeps the identity.
    SceneReport singular = Report({"--xform", "0,0,0,0,0,0"});
    EXPECT_EQ(singular.gdi.fWorldTransform, std::optional<bool>(false));
    EXPECT_EQ(Ints(singular.model.box), (Ints4{250, 250, 446, 305}));
}

TEST_F(ReportTest, AReportFileIsWrittenWholeBesideAPicture)
{
    std::string strReport = PathOf("scene.json"), strBmp = PathOf("scene.bmp");
    WriteFileBytes(strReport, "an older report");
    RenderRun run = Run({"--report", strReport, "-o", strBmp});
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "");
    std::vector<SceneReport> rgReports;
    int nLine = 0;
    std::string strWhy;
    EXPECT_TRUE(ReadReportFile(strReport, &rgReports, &nLine, &strWhy)) << nLine << ": " << strWhy;
    ASSERT_EQ(rgReports.size(), 1u);
    EXPECT_EQ(rgReports[0].pixels.xAxisColumn, 250);
    EXPECT_EQ(ReadFileBytes(strBmp).compare(0, 2, "BM"), 0);
    // The exact listing also fails on any extra file left beside the two.
    EXPECT_EQ(DirEntries(), (std::set<std::string>{"scene.bmp", "scene.json"}));
}

TEST_F(ReportTest, AnUnwritableReportExitsWithOneAndNamesIt)
{
    // The folder is never created, so the report cannot be opened for writing.
    std::string strReport = PathOf("no-such-dir/scene.json");
    RenderRun run = Run({"--report", strReport});
    EXPECT_TRUE(IsOneLineFailure(run, 1, strReport));
}
