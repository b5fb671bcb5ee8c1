// --report: the numbers of settings whose geometry is known, read back as
// a script would.
#include <math.h>

#include "Json.h"
#include "render_process.h"

namespace {

class ReportTest : public RenderProcessTest {
protected:
    JsonValue Report(std::vector<std::string> rgstrArgs)
    {
        rgstrArgs.push_back("--report");
        rgstrArgs.push_back("-");
        RenderRun run = Run(rgstrArgs);
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_EQ(run.strErr, "");
        EXPECT_EQ(CountNewlines(run.strOut), 1) << run.strOut;
        JsonValue report;
        EXPECT_EQ(ParseJson(run.strOut, &report), "") << run.strOut;
        return report;
    }
};

std::vector<int> Ints(const JsonValue& value)
{
    std::vector<int> rgn;
    for (const JsonValue& item : value.rgItems)
        rgn.push_back((int)lround(item.r));
    return rgn;
}

void ExpectNear(const JsonValue& pt, double x, double y)
{
    ASSERT_EQ(pt.rgItems.size(), 2u);
    EXPECT_NEAR(pt.At(0).r, x, 0.01);
    EXPECT_NEAR(pt.At(1).r, y, 0.01);
}

typedef std::vector<int> Ints4;

}  // namespace

TEST_F(ReportTest, TheDefaultSceneMatchesItsKnownGeometry)
{
    JsonValue r = Report({});
    const JsonValue& s = r["settings"];
    EXPECT_EQ(s["escapement"].str, "lfEscapement");
    EXPECT_EQ(s["align"].str, "TA_TOP");
    EXPECT_EQ(s["scale"].str, "1:1");
    EXPECT_EQ(s["origin"].str, "(offset)");
    EXPECT_TRUE(s["xform_box"].f);
    std::vector<std::string> rgstrFields;
    for (const JsonValue& v : s["xform"].rgItems)
        rgstrFields.push_back(v.str);
    EXPECT_EQ(rgstrFields, (std::vector<std::string>{"1", "0", "0", "1", "0", "0"}));

    const JsonValue& g = r["gdi"];
    EXPECT_TRUE(g["world_transform"].f);
    EXPECT_EQ(g["metrics"]["ascent"].r, 45);
    EXPECT_EQ(g["metrics"]["descent"].r, 11);
    EXPECT_EQ(g["metrics"]["height"].r, 56);
    for (const char* psz : {"internal_leading", "external_leading", "ave_char_width", "max_char_width"})
        EXPECT_EQ(g["metrics"][psz].kind, JsonValue::NUMBER) << psz;
    EXPECT_EQ(Ints(g["extent"]), (std::vector<int>{197, 56}));
    EXPECT_FALSE(g["face"].str.empty());

    ExpectNear(r["model"]["crossing"], 250, 250);
    const JsonValue& cell = r["model"]["cell"];
    ASSERT_EQ(cell.rgItems.size(), 4u);
    ExpectNear(cell.At(0), 250, 250);
    ExpectNear(cell.At(1), 447, 250);
    ExpectNear(cell.At(2), 447, 306);
    ExpectNear(cell.At(3), 250, 306);
    EXPECT_EQ(Ints(r["model"]["box"]), (Ints4{250, 250, 446, 305}));

    const JsonValue& p = r["pixels"];
    EXPECT_EQ(Ints(p["crossing"]), (std::vector<int>{250, 250}));
    EXPECT_EQ(Ints(p["cell"]["box"]), (Ints4{250, 250, 446, 305}));
    EXPECT_GT(p["cell"]["count"].r, 197 * 56 / 2);
    // The glyphs lie within the cell, clear of its edges' rows.
    Ints4 rgnInk = Ints(p["ink"]["box"]);
    ASSERT_EQ(rgnInk.size(), 4u);
    EXPECT_GE(rgnInk[0], 250);
    EXPECT_GT(rgnInk[1], 250);
    EXPECT_LE(rgnInk[2], 446);
    EXPECT_LE(rgnInk[3], 305);
    EXPECT_GT(p["ink"]["count"].r, 500);
    EXPECT_EQ(p["cell_inside"].r, 1);
    EXPECT_EQ(p["ink_inside"].r, 1);
}

TEST_F(ReportTest, EscapementNineHundredTurnsTheCellUpFromTheCrossing)
{
    JsonValue r = Report({"--escapement", "900", "--size", "1000x1000"});
    EXPECT_EQ(Ints(r["pixels"]["cell"]["box"]), (Ints4{250, 53, 305, 249}));
    EXPECT_EQ(Ints(r["model"]["box"]), (Ints4{250, 53, 305, 249}));
    EXPECT_EQ(Ints(r["pixels"]["crossing"]), (std::vector<int>{250, 250}));
}

TEST_F(ReportTest, ScaleTwoToThreeMovesTheCrossingAndWidensTheCell)
{
    JsonValue r = Report({"--scale", "2:3", "--size", "1000x1000"});
    EXPECT_EQ(Ints(r["pixels"]["crossing"]), (std::vector<int>{375, 375}));
    ExpectNear(r["model"]["crossing"], 375, 375);
    Ints4 rgnCell = Ints(r["pixels"]["cell"]["box"]);
    ASSERT_EQ(rgnCell.size(), 4u);
    EXPECT_EQ(rgnCell[0], 375);
    EXPECT_EQ(rgnCell[1], 375);
    EXPECT_EQ(rgnCell[2] - rgnCell[0] + 1, 297);
}

TEST_F(ReportTest, DoublingTransformDoublesTheCellsWidthAndLeavesTheAxes)
{
    JsonValue one = Report({"--size", "1000x1000"});
    JsonValue two = Report({"--xform", "2,0,0,2,0,0", "--size", "1000x1000"});
    Ints4 rgnOne = Ints(one["pixels"]["cell"]["box"]), rgnTwo = Ints(two["pixels"]["cell"]["box"]);
    ASSERT_EQ(rgnOne.size(), 4u);
    ASSERT_EQ(rgnTwo.size(), 4u);
    int cxOne = rgnOne[2] - rgnOne[0] + 1, cxTwo = rgnTwo[2] - rgnTwo[0] + 1;
    EXPECT_NEAR(cxTwo, 2 * cxOne, 2);
    EXPECT_EQ(rgnTwo[0], 250);
    EXPECT_EQ(Ints(two["pixels"]["crossing"]), (std::vector<int>{250, 250}));
    EXPECT_TRUE(two["gdi"]["world_transform"].f);
    EXPECT_GE(two["pixels"]["cell_inside"].r, 0.98);
}

TEST_F(ReportTest, ModelCornersTurnWithARotationAndFlipWithAMirror)
{
    JsonValue rot = Report({"--xform", "0.866025,0.5,-0.5,0.866025,0,0", "--size", "1000x1000"});
    // Corner (197, 0) of the cell turns to (197 cos, 197 sin) about the crossing.
    const JsonValue& cell = rot["model"]["cell"];
    ASSERT_EQ(cell.rgItems.size(), 4u);
    ExpectNear(cell.At(0), 250, 250);
    EXPECT_NEAR(cell.At(1).At(0).r, 250 + 197 * 0.866025, 0.05);
    EXPECT_NEAR(cell.At(1).At(1).r, 250 + 197 * 0.5, 0.05);
    EXPECT_NEAR(cell.At(3).At(0).r, 250 - 56 * 0.5, 0.05);
    EXPECT_NEAR(cell.At(3).At(1).r, 250 + 56 * 0.866025, 0.05);
    EXPECT_GE(rot["pixels"]["cell_inside"].r, 0.98);

    JsonValue mirror = Report({"--xform", "-1,0,0,1,0,0", "--size", "1000x1000"});
    const JsonValue& cellMirror = mirror["model"]["cell"];
    ASSERT_EQ(cellMirror.rgItems.size(), 4u);
    ExpectNear(cellMirror.At(1), 250 - 197, 250);
    ExpectNear(cellMirror.At(2), 250 - 197, 306);
    EXPECT_EQ(Ints(mirror["model"]["box"]), (Ints4{53, 250, 249, 305}));
    EXPECT_EQ(Ints(mirror["pixels"]["cell"]["box"]), (Ints4{53, 250, 249, 305}));
}

TEST_F(ReportTest, AlignmentMovesTheCellAboutTheReferencePoint)
{
    JsonValue baseline = Report({"--align", "TA_BASELINE"});
    EXPECT_EQ(Ints(baseline["model"]["box"]), (Ints4{250, 205, 446, 260}));
    EXPECT_EQ(Ints(baseline["pixels"]["cell"]["box"]), (Ints4{250, 205, 446, 260}));
    JsonValue bottom = Report({"--align", "TA_BOTTOM"});
    EXPECT_EQ(Ints(bottom["model"]["box"]), (Ints4{250, 194, 446, 249}));
    EXPECT_EQ(Ints(bottom["pixels"]["cell"]["box"]), (Ints4{250, 194, 446, 249}));
}

TEST_F(ReportTest, AnUncheckedBoxAndARefusedTransformAreTold)
{
    JsonValue unchecked = Report({"--no-xform"});
    EXPECT_FALSE(unchecked["settings"]["xform_box"].f);
    EXPECT_TRUE(unchecked["gdi"]["world_transform"].IsNull());
    // A singular matrix has no inverse, so GDI keeps the identity.
    JsonValue singular = Report({"--xform", "0,0,0,0,0,0"});
    EXPECT_EQ(singular["gdi"]["world_transform"].kind, JsonValue::BOOLEAN);
    EXPECT_FALSE(singular["gdi"]["world_transform"].f);
    EXPECT_EQ(Ints(singular["model"]["box"]), (Ints4{250, 250, 446, 305}));
}

TEST_F(ReportTest, AReportFileIsWrittenWholeBesideAPicture)
{
    std::string strReport = PathOf("scene.json"), strBmp = PathOf("scene.bmp");
    WriteFileBytes(strReport, "an older report");
    RenderRun run = Run({"--report", strReport, "-o", strBmp});
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "");
    JsonValue report;
    EXPECT_EQ(ParseJson(ReadFileBytes(strReport), &report), "");
    EXPECT_EQ(report["pixels"]["crossing"].At(0).r, 250);
    EXPECT_EQ(ReadFileBytes(strBmp).compare(0, 2, "BM"), 0);
    EXPECT_EQ(DirEntries(), (std::set<std::string>{"scene.bmp", "scene.json"}));
}

TEST_F(ReportTest, AnUnwritableReportExitsWithOneAndNamesIt)
{
    std::string strReport = PathOf("no-such-dir/scene.json");
    RenderRun run = Run({"--report", strReport});
    EXPECT_TRUE(IsOneLineFailure(run, 1, strReport));
}
