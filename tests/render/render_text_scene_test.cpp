// The instrument's own text scene as a user runs it: on the dialog's own
// settings it is the dialog, pixel for pixel and report for report; its
// knobs reach GDI and the report; the named and file spaces sweep them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Report.h"
#include "render_process.h"

namespace fs = std::filesystem;

namespace {

// Both helpers turn a run's output into parsed reports. They return values and so can only use
// EXPECT: after a failure a test goes on with an empty or partial report, which is why the tests
// assert an optional before they dereference it.
class TextSceneTest : public RenderProcessTest {
protected:
    // Appends --report - to the given options, so the report comes on standard output and no
    // picture file is needed. The first line is parsed without its newline.
    SceneReport ReportOf(const std::vector<std::string>& rgstrArgs)
    {
        std::vector<std::string> rgstr = rgstrArgs;
        rgstr.insert(rgstr.end(), {"--report", "-"});
        RenderRun run = Run(rgstr);
        SceneReport report;
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        std::string strWhy;
        EXPECT_TRUE(ParseReportLine(run.strOut.substr(0, run.strOut.find('\n')), &report, &strWhy)) << strWhy;
        return report;
    }

    // The line number and reason are filled in by the reader and shown only when it fails.
    std::vector<SceneReport> Lines(const fs::path& out)
    {
        std::vector<SceneReport> rgReports;
        int nLine = 0;
        std::string strWhy;
        EXPECT_TRUE(ReadReportFile((out / "sweep.jsonl").string(), &rgReports, &nLine, &strWhy))
            << nLine << ": " << strWhy;
        return rgReports;
    }
};

// Finds the first call of that name and copies its result. When there is none, *pfOk is left as it
// was, so the return value must be checked before the flag means anything.
bool CallMade(const ReportTextGdi& text, const std::string& strName, bool* pfOk)
{
    for (const ReportCall& call : text.rgCalls)
        if (call.strName == strName) {
            *pfOk = call.fOk;
            return true;
        }
    return false;
}

// The whole default space drawn both ways: the same lines, byte for byte,
// and the same images, so the dialog's program need carry no knob.
TEST_F(TextSceneTest, OnTheDialogsOwnSettingsTheTextSceneIsTheDialog)
{
    fs::path dialog = dir / "dialog", scene = dir / "scene";
    RenderRun run = Run({"--sweep", dialog.string()});
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = Run({"--sweep", scene.string(), "--text-scene"});
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    // The renderer's own comparison comes first, then the files themselves byte for byte, where no
    // tolerance can hide a difference.
    run = Run({"--compare", dialog.string(), scene.string()});
    EXPECT_EQ(run.nExit, 0) << run.strOut;
    // Equal bytes also mean that the text scene's lines carry no member of their own while no knob
    // is set.
    EXPECT_EQ(ReadFileBytes(dialog / "sweep.jsonl"), ReadFileBytes(scene / "sweep.jsonl"));
    // Guards the loop: in a folder without images it would compare nothing and pass.
    int cImages = 0;
    for (const auto& entry : fs::directory_iterator(dialog)) {
        if (entry.path().extension() != ".png")
            continue;
        cImages++;
        EXPECT_EQ(ReadFileBytes(entry.path()), ReadFileBytes(scene / entry.path().filename()))
            << entry.path().filename();
    }
    EXPECT_GT(cImages, 0);
    // A single render too, at the dialog's own size.
    EXPECT_EQ(Run({"--escapement", "450", "--scale", "3:2", "--report", "-"}).strOut,
              Run({"--escapement", "450", "--scale", "3:2", "--text-scene", "--report", "-"}).strOut);
}

// The plain run is the control. Without a knob, three parts of the report stay empty: the knobs,
// GDI's answers about the text and the measurements of the run. One knob brings in all three.
TEST_F(TextSceneTest, AKnobPutsTheKnobsAndWhatGdiAnsweredIntoTheReport)
{
    SceneReport plain = ReportOf({});
    EXPECT_FALSE(plain.settings.knobs.has_value());
    EXPECT_FALSE(plain.gdi.text.has_value());

    SceneReport r = ReportOf({"--underline", "--strikeout", "--text", "AV,", "--halign", "right"});
    ASSERT_TRUE(r.settings.knobs.has_value());
    EXPECT_TRUE(r.settings.knobs->fUnderline);
    EXPECT_TRUE(r.settings.knobs->fStrikeOut);
    EXPECT_EQ(r.settings.knobs->strText, "AV,");
    // The alignment is kept as a number: left is 0 and right is 2.
    EXPECT_EQ(r.settings.knobs->iHAlign, 2);
    // No face was given, so this is the default: setting some knobs leaves the others at their
    // usual values.
    EXPECT_EQ(r.settings.knobs->strFace, "Arial");
    ASSERT_TRUE(r.gdi.text.has_value());
    // The numbers depend on the font that was found, so only their signs are checked.
    ASSERT_TRUE(r.gdi.text->outline.has_value());
    EXPECT_GT((*r.gdi.text->outline)[1], 0) << "underline size";
    EXPECT_GT((*r.gdi.text->outline)[2], 0) << "strike-out above the baseline";
    EXPECT_GT((*r.gdi.text->outline)[3], 0) << "strike-out size";
    ASSERT_TRUE(r.gdi.text->charExtents.has_value());
    ASSERT_EQ(r.gdi.text->charExtents->size(), 3u);
    // The extents are running totals, one entry for each character of "AV,". The last one is
    // therefore the width of the whole run; separate widths would end with that of the comma.
    EXPECT_EQ(r.gdi.text->charExtents->back(), (*r.gdi.extent)[0]);
    bool fOk = false;
    ASSERT_TRUE(CallMade(*r.gdi.text, "TextOutA", &fOk));
    EXPECT_TRUE(fOk);
    ASSERT_TRUE(CallMade(*r.gdi.text, "SetTextAlign", &fOk));
    EXPECT_TRUE(fOk);
    // Without --ext-text-out the run is drawn by TextOutA alone. fOk keeps its old value here, as
    // the call is not found.
    EXPECT_FALSE(CallMade(*r.gdi.text, "ExtTextOutA", &fOk));

    // The bars are measured where the run's model puts them.
    ASSERT_TRUE(r.pixels.run.has_value());
    EXPECT_GT(r.pixels.run->rUnderlineInk, 0.9);
    EXPECT_GT(r.pixels.run->rStrikeOutInk, 0.9);
    EXPECT_FALSE(plain.pixels.run.has_value());
}

TEST_F(TextSceneTest, ExtTextOutsRectangleClipsAndOpaques)
{
    // The rectangle is left, top, right, bottom from the crossing: 80 wide and 50 high. The strip
    // above the run is 80 x 20 = 1600 pixels, and half of that is asked for as background outside
    // the run.
    SceneReport clipped = ReportOf({"--ext-text-out", "--eto", "opaque,clipped", "--eto-rect", "-20,-20,60,30"});
    ASSERT_TRUE(clipped.pixels.run.has_value());
    EXPECT_EQ(clipped.pixels.run->cCellOutsideClip, 0);
    EXPECT_EQ(clipped.pixels.run->cInkOutsideClip, 0);
    // The part of the rectangle above and left of the run is opaqued too.
    EXPECT_GT(clipped.pixels.run->cOpaqueOnly, 20 * 80 / 2);
    ASSERT_FALSE(clipped.pixels.cell.fEmpty);
    // With the crossing at column 250 the left edge is 250 - 20 = 230. The right edge is 250 + 60
    // - 1 = 309, because a GDI rectangle leaves out its right column.
    EXPECT_NEAR(clipped.pixels.cell.left, 230, 1);
    EXPECT_NEAR(clipped.pixels.cell.right, 309, 1);

    // The same rectangle without flags, so the cut at 309 above can only come from the flags.
    SceneReport loose = ReportOf({"--ext-text-out", "--eto-rect", "-20,-20,60,30"});
    ASSERT_FALSE(loose.pixels.cell.fEmpty);
    EXPECT_GT(loose.pixels.cell.right, 400) << "without ETO_CLIPPED the run goes past the rectangle";
}

// TA_UPDATECP starts at the current position the axes leave, (0, 300),
// and moves it by the run; ExtTextOutA's advances move it by their sum.
TEST_F(TextSceneTest, TheCurrentPositionIsReportedAroundTheCall)
{
    SceneReport cp = ReportOf({"--update-cp"});
    ASSERT_TRUE(cp.gdi.text.has_value());
    EXPECT_EQ(cp.gdi.text->ptBefore, (std::array<int, 2>{0, 300}));
    // The run is level, so only x moves, from 0 by the run's width; y stays at 300.
    EXPECT_EQ(cp.gdi.text->ptAfter, (std::array<int, 2>{(*cp.gdi.extent)[0], 300}));

    SceneReport dx = ReportOf({"--update-cp", "--ext-text-out", "--dx", "30,20", "--text", "ABCD"});
    ASSERT_TRUE(dx.gdi.text.has_value());
    bool fOk = false;
    ASSERT_TRUE(CallMade(*dx.gdi.text, "ExtTextOutA", &fOk));
    EXPECT_TRUE(fOk);
    // Two advances are given for four characters and the last one repeats: 30, 20, 20, 20, which
    // makes 90.
    EXPECT_EQ(dx.gdi.text->ptAfter, (std::array<int, 2>{30 + 20 + 20 + 20, 300}));

    // The model works out the end position for itself, and it must agree with the one GDI reports.
    ASSERT_TRUE(dx.model.ptCurrentAfter.has_value());
    EXPECT_EQ(dx.model.ptCurrentAfter->x, dx.gdi.text->ptAfter[0]);
    EXPECT_EQ(dx.model.ptCurrentAfter->y, dx.gdi.text->ptAfter[1]);

    SceneReport still = ReportOf({"--text", "ABCD"});
    ASSERT_TRUE(still.gdi.text.has_value());
    // Without --update-cp the text is placed by the coordinates of the call, and the current
    // position does not move.
    EXPECT_EQ(still.gdi.text->ptAfter, still.gdi.text->ptBefore);
}

TEST_F(TextSceneTest, TheKnobsChangeThePicture)
{
    // The width check further down needs this text to be as wide as the one the other runs draw by
    // default.
    SceneReport plain = ReportOf({"--text", "ABCabc,"});
    SceneReport transparent = ReportOf({"--bk-mode", "transparent"});
    EXPECT_GT(plain.pixels.cell.cPixels, 1000);
    // In transparent mode GDI leaves the background alone: no cell pixel may remain, while the
    // glyphs still give ink.
    EXPECT_EQ(transparent.pixels.cell.cPixels, 0);
    EXPECT_GT(transparent.pixels.ink.cPixels, 0);

    // The run ends at the crossing, right-aligned.
    SceneReport right = ReportOf({"--halign", "right"});
    ASSERT_FALSE(right.pixels.cell.fEmpty);
    // The run stops just short of the crossing, so its last column is the one left of the axis:
    // 249 for an axis at 250, give or take one.
    EXPECT_NEAR(right.pixels.cell.right, right.pixels.xAxisColumn - 1, 1);

    // A mapping whose y axis points up keeps GM_COMPATIBLE text upright:
    // its cell lies above the crossing for TA_BOTTOM, as on the page.
    SceneReport flipped =
        ReportOf({"--window-ext", "1,1", "--viewport-ext", "1,-1", "--viewport-org", "250,250", "--window-org", "0,0",
                  "--xform", "none", "--align", "TA_BOTTOM", "--graphics-mode", "compatible"});
    // With these origins and extents a logical y of 40 lands on row 250 - 40 = 210. Rows count
    // downwards, so a cell above the crossing has smaller row numbers than the axis.
    ASSERT_FALSE(flipped.pixels.cell.fEmpty);
    EXPECT_LE(flipped.pixels.cell.bottom, flipped.pixels.yAxisRow + 1);
    // The 30 rows make sure that a real cell stands above the axis and not just a sliver at its
    // edge.
    EXPECT_LT(flipped.pixels.cell.top, flipped.pixels.yAxisRow - 30);

    // Character extra widens the run by its amount per character.
    SceneReport wide = ReportOf({"--char-extra", "10", "--bk-mode", "opaque"});
    // Seven characters at 10 each make 70. The measured cell below has to grow by 60 only, which
    // leaves room of one character's extra.
    EXPECT_EQ((*wide.gdi.extent)[0], (*plain.gdi.extent)[0] + 70);
    EXPECT_GE(wide.pixels.cell.right - wide.pixels.cell.left, plain.pixels.cell.right - plain.pixels.cell.left + 60);
}

// In large type on a metric or English page the cell hides half of each
// short axis and a glyph's stem is longer than what shows of one: the
// crossing is still where GDI drew the axes.
TEST_F(TextSceneTest, LargeTypeBesideShortAxesLeavesTheCrossingWhereTheAxesMeet)
{
    // Both heights are half an inch: 500 units of 1/1000 inch and 720 of 1/1440. The cases mix
    // turns of 0, 90 and 270 degrees, given in tenths of a degree, with different horizontal
    // alignments.
    const std::vector<std::vector<std::string>> rgrgstrCases = {
        {"--map-mode", "MM_HIENGLISH", "--height", "-500", "--escapement", "900"},
        {"--map-mode", "MM_HIENGLISH", "--height", "-500", "--escapement", "0"},
        {"--map-mode", "MM_HIENGLISH", "--height", "-500", "--halign", "center"},
        {"--map-mode", "MM_TWIPS", "--height", "-720", "--escapement", "2700", "--halign", "right"},
    };
    // Each list is copied so that the common options can be added. They put the origin in the
    // middle of a 1000 x 1000 surface, so the axes must meet at 500 both ways.
    for (std::vector<std::string> rgstr : rgrgstrCases) {
        rgstr.insert(rgstr.end(), {"--window-org", "0,0", "--viewport-org", "500,500", "--size", "1000x1000"});
        // Names the case in any failure below, including those raised inside ReportOf.
        SCOPED_TRACE(::testing::PrintToString(rgstr));
        SceneReport report = ReportOf(rgstr);
        // The crossing is checked twice, as the model computes it and as it is found in the
        // pixels.
        EXPECT_EQ(report.model.ptCrossing.x, 500);
        EXPECT_EQ(report.model.ptCrossing.y, 500);
        EXPECT_EQ(report.pixels.xAxisColumn, 500);
        EXPECT_EQ(report.pixels.yAxisRow, 500);
    }
}

// A command line with one bad value, and the text that its error message has to contain.
struct BadKnob {
    std::vector<std::string> rgstrArgs;
    const char* pszNamed;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BadKnob. Without
// it a failure would show the parameter as raw bytes.
void PrintTo(const BadKnob& c, std::ostream* pos)
{
    *pos << c.pszNamed;
}

class TextSceneBadKnobTest : public TextSceneTest, public ::testing::WithParamInterface<BadKnob> {};

TEST_P(TextSceneBadKnobTest, IsAOneLineError)
{
    // The output option is added so that the bad value is the only thing wrong; the file it names
    // must not appear.
    std::vector<std::string> rgstr = GetParam().rgstrArgs;
    rgstr.insert(rgstr.end(), {"-o", (dir / "x.bmp").string()});
    RenderRun run = Run(rgstr);
    EXPECT_TRUE(IsOneLineFailure(run, 2, GetParam().pszNamed));
    EXPECT_FALSE(fs::exists(dir / "x.bmp"));
}

// Some values are just too large: 32 letters do not fit a GDI face name, which holds 31 and a
// terminator, and 2147483648 is one more than a signed 32-bit integer takes. Others lack a part,
// such as the rectangle with three edges of four. The graphics mode is given as a plain word, so
// GDI's constant name is refused.
INSTANTIATE_TEST_SUITE_P(
    Knobs, TextSceneBadKnobTest,
    ::testing::Values(BadKnob{{"--halign", "middle"}, "--halign"}, BadKnob{{"--map-mode", "MM_FOO"}, "--map-mode"},
                      BadKnob{{"--height", "16385"}, "--height"}, BadKnob{{"--height", "--5"}, "--height"},
                      BadKnob{{"--face", std::string(32, 'F')}, "--face"}, BadKnob{{"--eto", "bold"}, "--eto"},
                      BadKnob{{"--dx", "1,,2"}, "--dx"}, BadKnob{{"--justify", "5"}, "--justify"},
                      BadKnob{{"--window-ext", "1,x"}, "--window-ext"}, BadKnob{{"--eto-rect", "1,2,3"}, "--eto-rect"},
                      BadKnob{{"--text", std::string(1025, 'a')}, "--text"},
                      BadKnob{{"--orientation", "2147483648"}, "--orientation"},
                      BadKnob{{"--graphics-mode", "GM_ADVANCED"}, "--graphics-mode"}));

// Every knob is at work somewhere in the text space, at each of the nine
// alignments and four turns.
TEST_F(TextSceneTest, TheTextSpaceReachesEveryKnob)
{
    fs::path out = dir / "text";
    RenderRun run = Run({"--sweep", out.string(), "--space", "text", "--no-images"});
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::vector<SceneReport> rgReports = Lines(out);
    // Needed for the final loop as well: with no reports the map would stay empty and nothing
    // would be checked.
    ASSERT_FALSE(rgReports.empty());
    std::set<std::string> setTurns;
    TextKnobs dflt;
    // A knob counts as reached once a single case departs from the default. The first use of a
    // name enters it as false, so a knob that no case touches is still in the map and fails at the
    // end.
    std::map<std::string, bool> mapReached;
    for (const SceneReport& r : rgReports) {
        ASSERT_TRUE(r.asked && r.asked->knobs && r.settings.knobs) << r.nCase.value_or(0);
        ASSERT_TRUE(r.gdi.text.has_value());
        const TextKnobs& k = *r.asked->knobs;
        // One key for each mix of turn and alignments, for instance 900/TA_TOP/2; the set drops
        // repeats.
        setTurns.insert(r.asked->strEscapement + "/" + r.asked->strAlign + "/" + std::to_string(k.iHAlign));
        mapReached["text"] |= k.strText != dflt.strText;
        mapReached["face"] |= k.strFace != dflt.strFace;
        mapReached["height"] |= k.nHeight != dflt.nHeight;
        mapReached["width"] |= k.nWidth != dflt.nWidth;
        mapReached["weight"] |= k.nWeight != dflt.nWeight;
        mapReached["italic"] |= k.fItalic;
        mapReached["underline"] |= k.fUnderline;
        mapReached["strikeout"] |= k.fStrikeOut;
        mapReached["orientation"] |= k.nOrientation.has_value();
        mapReached["update-cp"] |= k.fUpdateCP;
        mapReached["map-mode"] |= k.iMapMode != dflt.iMapMode;
        mapReached["window-ext"] |= k.windowExt.has_value();
        mapReached["viewport-ext"] |= k.viewportExt.has_value();
        mapReached["window-org"] |= k.windowOrg.has_value();
        mapReached["viewport-org"] |= k.viewportOrg != dflt.viewportOrg;
        // Compared as an optional, so that a mode left unset is not taken for compatible, which is
        // 0.
        mapReached["compatible"] |= k.iGraphicsMode == std::optional<int>(0);
        mapReached["advanced"] |= k.iGraphicsMode == std::optional<int>(1);
        mapReached["char-extra"] |= k.nCharExtra != 0;
        mapReached["justify"] |= k.justify.first != 0;
        mapReached["ext-text-out"] |= k.fExtTextOut;
        // These are GDI's bits, 2 for ETO_OPAQUE and 4 for ETO_CLIPPED. They are tested one by one
        // because a case may set both.
        mapReached["eto opaque"] |= (k.grfEto & 2) != 0;
        mapReached["eto clipped"] |= (k.grfEto & 4) != 0;
        mapReached["eto-rect"] |= k.etoRect.has_value();
        mapReached["dx"] |= !k.rgdx.empty();
        mapReached["bk-mode"] |= k.iBkMode != dflt.iBkMode;
    }
    for (const auto& knob : mapReached)
        EXPECT_TRUE(knob.second) << knob.first;
    // Four escapements, three vertical and three horizontal alignments: all 36 mixes have to
    // occur.
    EXPECT_EQ(setTurns.size(), 4u * 3 * 3);
    // The space's own axes are not the dialog's.
    run = Run({"--sweep", (dir / "x").string(), "--space", "text", "--escapements", "0"});
    EXPECT_TRUE(IsOneLineFailure(run, 2, "--escapements goes with --space dialog"));
}

// A space file: the first axis outermost, null the default, true and
// false for a flag, an array of products one after the other.
TEST_F(TextSceneTest, ASpaceFileIsSweptAsWritten)
{
    fs::path space = dir / "space.json", out = dir / "out";
    // The first product has 2 x 2 x 2 = 8 cases and the second has one, 9 in all. Within the first
    // the index is underline * 4 + halign * 2 + height, so 1, 2 and 4 each change a single axis,
    // and index 8 is the second product.
    WriteFileBytes(space, R"([{"underline": [false, true], "halign": ["left", "right"], "height": [null, -30]},
                              {"map-mode": ["MM_TEXT"], "ext-text-out": [true], "eto": ["opaque,clipped"],
                               "eto-rect": ["0,0,40,20"], "escapement": ["900"]}])");
    RenderRun run = Run({"--sweep", out.string(), "--space", space.string(), "--jobs", "1"});
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::vector<SceneReport> rgReports = Lines(out);
    ASSERT_EQ(rgReports.size(), 9u);
    const TextKnobs& k0 = *rgReports[0].asked->knobs;
    EXPECT_FALSE(k0.fUnderline);
    EXPECT_EQ(k0.iHAlign, 0);
    // The null in the file stands for the default height, which is -50.
    EXPECT_EQ(k0.nHeight, -50);
    EXPECT_EQ(rgReports[1].asked->knobs->nHeight, -30);
    EXPECT_EQ(rgReports[2].asked->knobs->iHAlign, 2);
    EXPECT_TRUE(rgReports[4].asked->knobs->fUnderline);
    const SceneReport& last = rgReports[8];
    EXPECT_EQ(last.asked->strEscapement, "900");
    // The mode is stored by a number of the renderer's own: 0 here, where GDI's constant MM_TEXT
    // is 1.
    EXPECT_EQ(last.asked->knobs->iMapMode, 0);
    // Opaque and clipped together: 2 + 4.
    EXPECT_EQ(last.asked->knobs->grfEto, 6u);
    EXPECT_EQ(last.asked->knobs->etoRect, (std::optional<std::array<int, 4>>{{0, 0, 40, 20}}));
    // Clipped to a 40 x 20 rectangle the run's cell is no larger.
    EXPECT_LE(last.pixels.cell.right - last.pixels.cell.left, 40);
    // The text is turned by 90 degrees but the rectangle is not, so the limits stay 40 across and
    // 20 down.
    EXPECT_LE(last.pixels.cell.bottom - last.pixels.cell.top, 20);

    // The page groups by the axes that vary, the innermost ones the captions.
    std::string strPage = ReadFileBytes(out / "index.html");
    // A flag's false and true appear as off and on, and the quotes are escaped for HTML.
    EXPECT_NE(strPage.find("<h2>underline &quot;off&quot;</h2>"), std::string::npos);
    EXPECT_NE(strPage.find("<h2>underline &quot;on&quot;</h2>"), std::string::npos);
    EXPECT_NE(strPage.find("<h2>map-mode &quot;MM_TEXT&quot;</h2>\n<h3>ext-text-out &quot;on&quot;</h3>"),
              std::string::npos);
    // A caption is the case number followed by the values of the inner axes, in the order in which
    // the file lists them.
    EXPECT_NE(strPage.find("9 &middot; opaque,clipped &middot; 0,0,40,20 &middot; 900<br>"), std::string::npos);

    // A worker renders the same cases from the same file.
    run = Run({"--sweep", (dir / "many").string(), "--space", space.string(), "--jobs", "2", "--no-images"});
    ASSERT_EQ(run.nExit, 0) << run.strErr;
}

TEST_F(TextSceneTest, ABadSpaceFileIsAOneLineErrorNamingTheAxis)
{
    // The rows range from a bad value through an unknown axis and an empty list to broken JSON.
    // [1] counts from zero and points at the 5, which is no product of axes. The size is an option
    // of the renderer, yet it is refused as an axis.
    struct {
        const char* pszSpace;
        const char* pszNamed;
    } rgCases[] = {
        {R"({"halign": ["middle"]})", "halign"},
        {R"({"colour": ["red"]})", "no setting is called 'colour'"},
        {R"({"height": []})", "height: a list of values expected"},
        {R"({"italic": ["yes"]})", "italic"},
        {R"({"height": [[1]]})", "height"},
        {R"([{"text": ["a"]}, 5])", "[1]"},
        {R"({"text": ["a")", "not a space"},
        {R"({"size": ["1x1"]})", "'size'"},
    };
    for (const auto& c : rgCases) {
        fs::path space = dir / "bad.json";
        WriteFileBytes(space, c.pszSpace);
        RenderRun run = Run({"--sweep", (dir / "out").string(), "--space", space.string()});
        EXPECT_TRUE(IsOneLineFailure(run, 2, c.pszNamed)) << c.pszSpace;
        // The space file has to be checked before the output folder is made.
        EXPECT_FALSE(fs::exists(dir / "out")) << c.pszSpace;
    }
    RenderRun run = Run({"--sweep", (dir / "out").string(), "--space", (dir / "none.json").string()});
    EXPECT_TRUE(IsOneLineFailure(run, 2, "none.json"));
}

}  // namespace
