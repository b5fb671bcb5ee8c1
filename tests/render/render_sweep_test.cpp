// --sweep: a small space end to end, the folder rules, the workers, and the
// contact sheet as a browser shows it.
#include <string.h>
#include <unistd.h>

#include <set>

#include "ImageFile.h"
#include "Report.h"
#include "render_process.h"

namespace fs = std::filesystem;

namespace {

// 2 escapements x 1 alignment x 2 scales x 1 origin x 2 transforms.
const std::vector<std::string> c_rgstrSmallSpace = {"--escapements", "lfEscapement,900", "--aligns",  "TA_TOP",
                                                    "--scales",      "1:1,2:3",          "--origins", "(offset)",
                                                    "--transforms",  "none;2,0,0,2,0,0", "--size",    "600x600"};
// Must be kept in step with the lists above by hand: the tests take it both as the number of
// report lines and as the highest image number.
const int c_cSmallCases = 8;

// The first list is taken by value, so the shared constant is never changed. Order is kept:
// {"--sweep", out} and the 12 strings of the small space give 14 arguments, the sweep's own first.
std::vector<std::string> With(std::vector<std::string> rgstr, const std::vector<std::string>& rgstrMore)
{
    rgstr.insert(rgstr.end(), rgstrMore.begin(), rgstrMore.end());
    return rgstr;
}

// Failures are recorded without stopping, since a function that returns a value cannot use ASSERT.
// A caller that indexes the result must therefore assert its size first. The newline count must
// equal the report count, so 8 reports in a file whose last line is unterminated give 7 against 8
// and fail.
std::vector<SceneReport> ReadLines(const fs::path& path)
{
    std::vector<SceneReport> rgReports;
    int nLine = 0;
    std::string strWhy;
    EXPECT_TRUE(ReadReportFile(path.string(), &rgReports, &nLine, &strWhy)) << path << ":" << nLine << ": " << strWhy;
    EXPECT_EQ(CountNewlines(ReadFileBytes(path)), (int)rgReports.size()) << path << ": a line without a report";
    return rgReports;
}

// The report's line without the members only a sweep adds.
std::string WithoutSweepMembers(SceneReport report)
{
    // The report is a copy, so the caller's stays whole. With these three empty, ReportLine writes
    // the same text as for a single render, which is what lets the two be compared.
    report.nCase.reset();
    report.asked.reset();
    report.strImage.reset();
    return ReportLine(report);
}

// Expects the run to have printed exactly one line and parses it without its newline. If there is
// no newline, find gives npos and the whole output is parsed, after the count has already failed.
SceneReport ReportOf(const RenderRun& run)
{
    SceneReport report;
    std::string strWhy;
    EXPECT_EQ(CountNewlines(run.strOut), 1) << run.strOut;
    EXPECT_TRUE(ParseReportLine(run.strOut.substr(0, run.strOut.find('\n')), &report, &strWhy)) << strWhy;
    return report;
}

// Rows follow one another with no padding: pixel (x, y) is rg[y * cx + x].
struct Pixels {
    std::vector<uint32_t> rg;
    int cx = 0, cy = 0;
};

bool ReadPng(const std::string& strPath, Pixels* pPixels)
{
    return ReadImage(strPath, &pPixels->rg, &pPixels->cx, &pPixels->cy);
}

// Red, green and blue are taken from bits 16, 8 and 0; the top byte is ignored. 0xFFFF00 passes,
// white fails on its blue of 255, and 0xE6FF00 fails because its red is exactly 230 and the bounds
// are strict.
bool IsYellow(uint32_t rgb)
{
    int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > 230 && g > 230 && b < 40;
}

// Connected yellow areas of at least cMin pixels.
int CountYellowPatches(const Pixels& pixels, int cMin)
{
    // One flag per pixel, set when the pixel is pushed and not when it is popped. Otherwise a
    // pixel reached from two neighbours would be stacked twice and counted twice in the area.
    std::vector<char> rgfSeen(pixels.rg.size(), 0);
    int cPatches = 0;
    for (size_t iStart = 0; iStart < pixels.rg.size(); iStart++) {
        if (rgfSeen[iStart] || !IsYellow(pixels.rg[iStart]))
            continue;
        int cArea = 0;
        // An explicit stack fills the area, so a large patch does not cost one nested call per
        // pixel.
        std::vector<size_t> rgiStack = {iStart};
        rgfSeen[iStart] = 1;
        while (!rgiStack.empty()) {
            size_t i = rgiStack.back();
            rgiStack.pop_back();
            cArea++;
            // The index is split back into a position: with a width of 1000, index 2003 is column
            // 3 of row 2.
            int x = (int)(i % pixels.cx), y = (int)(i / pixels.cx);
            // Only the four direct neighbours join an area; two patches that touch at a corner
            // count as two.
            const int rgdx[4] = {1, -1, 0, 0}, rgdy[4] = {0, 0, 1, -1};
            for (int k = 0; k < 4; k++) {
                int xn = x + rgdx[k], yn = y + rgdy[k];
                // The column has to be checked before the index is formed: xn = -1 in row y would
                // give y * cx - 1, the last pixel of the row above, and join areas across the
                // picture's edges.
                if (xn < 0 || yn < 0 || xn >= pixels.cx || yn >= pixels.cy)
                    continue;
                size_t in = (size_t)yn * pixels.cx + xn;
                if (!rgfSeen[in] && IsYellow(pixels.rg[in])) {
                    rgfSeen[in] = 1;
                    rgiStack.push_back(in);
                }
            }
        }
        // Adds 0 or 1. With cMin 100 an area of 99 pixels is dropped, and a cell split by
        // something drawn across it counts once for each piece that is large enough, so the result
        // suits a lower bound better than an exact count.
        cPatches += cArea >= cMin;
    }
    return cPatches;
}

// Adds nothing to its base, which supplies dir and Run; it gives these tests a suite name of their
// own.
class SweepTest : public RenderProcessTest {};

}  // namespace

// One run is checked from three sides: the images in the folder, the lines of sweep.jsonl and the
// text of the page. The folder is not created here, so the renderer has to make it.
TEST_F(SweepTest, ASmallSpaceGivesLinesImagesAndAPage)
{
    fs::path out = dir / "out";
    RenderRun run = Run(With({"--sweep", out.string()}, c_rgstrSmallSpace));
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "");
    // Standard error is not a terminal here: no progress line.
    EXPECT_EQ(run.strErr, "");

    // Filled with the names the run should leave and then compared as a whole, so a missing file
    // and a stray one both fail.
    std::set<std::string> setExpected = {"sweep.jsonl", "index.html"};
    for (int i = 1; i <= c_cSmallCases; i++) {
        char sz[32];
        // Image numbers start at 1 and are padded to four digits: the first case is case-0001.png.
        snprintf(sz, sizeof(sz), "case-%04d.png", i);
        setExpected.insert(sz);
        Pixels pixels;
        ASSERT_TRUE(ReadPng((out / sz).string(), &pixels)) << sz;
        EXPECT_EQ(pixels.cx, 600);
        EXPECT_EQ(pixels.cy, 600);
    }
    EXPECT_EQ(DirEntries(out), setExpected);

    std::vector<SceneReport> rgReports = ReadLines(out / "sweep.jsonl");
    ASSERT_EQ((int)rgReports.size(), c_cSmallCases);
    // Cases count from 1 and the vector from 0, so rgReports[4] is case 5 and names case-0005.png.
    for (int i = 0; i < c_cSmallCases; i++) {
        EXPECT_EQ(rgReports[i].nCase, std::optional<int>((int)i + 1));
        EXPECT_EQ(rgReports[i].settings.cx, 600);
    }
    // Transforms outermost, then escapements, then scales.
    EXPECT_FALSE(rgReports[0].settings.fXFormBox);
    // The index is transform * 4 + escapement * 2 + scale. Index 1 is thus the second scale, 2 the
    // second escapement and 4 the second transform with everything else back at its first value.
    EXPECT_EQ(rgReports[0].settings.strEscapement, "lfEscapement");
    EXPECT_EQ(rgReports[1].settings.strScale, "2:3");
    EXPECT_EQ(rgReports[2].settings.strEscapement, "900");
    EXPECT_TRUE(rgReports[4].settings.fXFormBox);
    EXPECT_EQ(rgReports[4].settings.rgstrXForm[0], "2");
    EXPECT_EQ(rgReports[4].strImage, std::optional<std::string>("case-0005.png"));
    // The optional must hold a value before the next line dereferences it.
    ASSERT_TRUE(rgReports[4].asked.has_value());
    EXPECT_EQ(ReportJson(*rgReports[4].asked), ReportJson(rgReports[4].settings));

    std::string strPage = ReadFileBytes(out / "index.html");
    // The id is not padded while the image name is: case 5 has id case-5 and shows case-0005.png.
    // The closing quote in the pattern keeps case-1 from matching a longer number.
    for (int i = 1; i <= c_cSmallCases; i++) {
        char sz[64];
        snprintf(sz, sizeof(sz), "<img src=\"case-%04d.png\"", i);
        EXPECT_NE(strPage.find(sz), std::string::npos) << sz;
        snprintf(sz, sizeof(sz), "id=\"case-%d\"", i);
        EXPECT_NE(strPage.find(sz), std::string::npos) << sz;
    }
    EXPECT_NE(strPage.find("<polygon points="), std::string::npos);
    EXPECT_NE(strPage.find("Transform: box unchecked"), std::string::npos);
    EXPECT_NE(strPage.find("Transform: 2,0,0,2,0,0"), std::string::npos);
    // The page has to stand alone, without script or remote addresses. The search covers the whole
    // text, so even a namespace URL on an inline drawing would fail it.
    EXPECT_EQ(strPage.find("<script"), std::string::npos);
    EXPECT_EQ(strPage.find("http"), std::string::npos);
}

// The sweep's line is parsed, stripped and written again, while the single render's output is
// taken raw. Equality therefore also needs parsing and writing to lose nothing, which the last
// check shows for one line by itself.
TEST_F(SweepTest, EachLineIsTheReportOfTheSameSettingsRenderedAlone)
{
    fs::path out = dir / "out";
    RenderRun run = Run(With({"--sweep", out.string(), "--no-images"}, c_rgstrSmallSpace));
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(DirEntries(out), (std::set<std::string>{"sweep.jsonl", "index.html"}));
    std::vector<SceneReport> rgReports = ReadLines(out / "sweep.jsonl");
    ASSERT_EQ((int)rgReports.size(), c_cSmallCases);
    EXPECT_FALSE(rgReports[3].strImage.has_value());
    // Without images the member is still written, as null, and it closes the line.
    EXPECT_NE(ReadFileBytes(out / "sweep.jsonl").find("\"image\":null}\n"), std::string::npos);
    // Case 4 is box unchecked, 900, 2:3; case 7 2,0,0,2,0,0, 900, 1:1.
    RenderRun alone4 = Run({"--escapement", "900", "--align", "TA_TOP", "--scale", "2:3", "--origin", "(offset)",
                            "--no-xform", "--size", "600x600", "--report", "-"});
    RenderRun alone7 = Run({"--escapement", "900", "--align", "TA_TOP", "--scale", "1:1", "--origin", "(offset)",
                            "--xform", "2,0,0,2,0,0", "--size", "600x600", "--report", "-"});
    // Index 3 is 0 * 4 + 1 * 2 + 1, the first transform with the second escapement and scale;
    // index 6 is 1 * 4 + 1 * 2 + 0.
    EXPECT_EQ(WithoutSweepMembers(rgReports[3]) + "\n", alone4.strOut);
    EXPECT_EQ(WithoutSweepMembers(rgReports[6]) + "\n", alone7.strOut);
    EXPECT_EQ(ReportLine(ReportOf(alone4)) + "\n", alone4.strOut);
}

TEST_F(SweepTest, WorkersGiveTheSameLinesAsOneProcess)
{
    // 4 x 3 x 3 = 36 cases: enough for workers.
    std::vector<std::string> rgstrSpace = {"--escapements", "lfEscapement,900,-900,450",
                                           "--origins",     "(offset)",
                                           "--transforms",  "1,0,0.5,1,0,0",
                                           "--size",        "500x500"};
    RenderRun runOne = Run(With({"--sweep", (dir / "one").string(), "--jobs", "1", "--no-images"}, rgstrSpace));
    ASSERT_EQ(runOne.nExit, 0) << runOne.strErr;
    RenderRun runMany = Run(With({"--sweep", (dir / "many").string(), "--jobs", "4"}, rgstrSpace));
    ASSERT_EQ(runMany.nExit, 0) << runMany.strErr;
    std::vector<SceneReport> rgOne = ReadLines(dir / "one" / "sweep.jsonl");
    std::vector<SceneReport> rgMany = ReadLines(dir / "many" / "sweep.jsonl");
    ASSERT_EQ(rgOne.size(), 36u);
    ASSERT_EQ(rgMany.size(), 36u);
    // Lines are compared by position, so workers that finish out of order must still be merged in
    // case order. The image member has to go first, because one run wrote images and the other did
    // not.
    for (size_t i = 0; i < rgOne.size(); i++)
        EXPECT_EQ(WithoutSweepMembers(rgOne[i]), WithoutSweepMembers(rgMany[i])) << i;
    // The workers' parts are gone; 36 images, the lines and the page remain.
    EXPECT_EQ(DirEntries(dir / "many").size(), 38u);
}

TEST_F(SweepTest, AFolderWithOtherFilesIsRefusedUnlessForced)
{
    fs::path out = dir / "out";
    fs::create_directories(out);
    WriteFileBytes(out / "notes.txt", "mine");
    RenderRun run = Run(With({"--sweep", out.string()}, c_rgstrSmallSpace));
    EXPECT_TRUE(IsOneLineFailure(run, 2, "notes.txt"));
    EXPECT_NE(run.strErr.find("--force"), std::string::npos) << run.strErr;
    // The refusal must come before anything is written.
    EXPECT_EQ(DirEntries(out), std::set<std::string>{"notes.txt"});

    run = Run(With({"--sweep", out.string(), "--force", "--no-images"}, c_rgstrSmallSpace));
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(DirEntries(out), (std::set<std::string>{"notes.txt", "sweep.jsonl", "index.html"}));
    EXPECT_EQ(ReadFileBytes(out / "notes.txt"), "mine");
}

// The second run gives no --force: the result of an earlier sweep does not count as other files.
TEST_F(SweepTest, ASweepsOwnFolderIsRewrittenWithNothingStaleLeft)
{
    fs::path out = dir / "out";
    ASSERT_EQ(Run(With({"--sweep", out.string()}, c_rgstrSmallSpace)).nExit, 0);
    // A narrower space over the same folder: the images of cases 3 to 8 go.
    RenderRun run = Run({"--sweep", out.string(), "--escapements", "0", "--aligns", "TA_TOP", "--scales", "1:1,3:2",
                         "--origins", "+80", "--transforms", "none", "--size", "300x300"});
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    // The first run left ten entries. Old images kept beside the new page would belong to no line
    // of it.
    EXPECT_EQ(DirEntries(out), (std::set<std::string>{"sweep.jsonl", "index.html", "case-0001.png", "case-0002.png"}));
    EXPECT_EQ(ReadLines(out / "sweep.jsonl").size(), 2u);
}

TEST_F(SweepTest, AFileInPlaceOfTheFolderIsRefused)
{
    WriteFileBytes(dir / "out", "a file");
    RenderRun run = Run(With({"--sweep", (dir / "out").string()}, c_rgstrSmallSpace));
    EXPECT_TRUE(IsOneLineFailure(run, 2));
    EXPECT_EQ(ReadFileBytes(dir / "out"), "a file");
}

// The rows are an unknown alignment, a transform with three numbers of six, zero jobs, a sweep
// together with -o, and a list option without --sweep. The third string labels a failure, so a row
// needs at least three.
TEST_F(SweepTest, BadSpaceOptionsAreOneLineErrors)
{
    for (const std::vector<std::string>& rgstr : std::vector<std::vector<std::string>>{
             {"--sweep", PathOf("x"), "--aligns", "TA_TOP,TA_LEFT"},
             {"--sweep", PathOf("x"), "--transforms", "none;1,0,0"},
             {"--sweep", PathOf("x"), "--jobs", "0"},
             {"--sweep", PathOf("x"), "-o", PathOf("a.bmp")},
             {"--escapements", "0,900", "-o", PathOf("a.bmp")},
         }) {
        RenderRun run = Run(rgstr);
        EXPECT_TRUE(IsOneLineFailure(run, 2)) << rgstr[2];
        EXPECT_FALSE(fs::exists(dir / "x"));
    }
}

TEST_F(SweepTest, OnATerminalAProgressLineShows)
{
    // script(1) gives the renderer a terminal for its standard streams.
    fs::path out = dir / "out";
    // The command passes through two shells. The arguments are quoted here for the inner one,
    // since (offset) and the semicolon in the transforms mean something to it, and the whole
    // string is quoted again for the outer one.
    std::string strCommand = std::string(QV_RENDER_EXE) + " --sweep " + ShellQuote(out.string()) + " --no-images";
    for (const std::string& str : c_rgstrSmallSpace)
        strCommand += " " + ShellQuote(str);
    fs::path log = dir / "typescript";
    // With -e script exits with the renderer's status instead of its own, so the check below is
    // about the renderer. What the terminal showed goes to the log file.
    RenderRun run = RunCommand("exec script -q -e -c " + ShellQuote(strCommand) + " " + ShellQuote(log.string()));
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::string strTyped = ReadFileBytes(log);
    EXPECT_NE(strTyped.find("8/8 cases"), std::string::npos) << strTyped;
    EXPECT_NE(strTyped.find(" s"), std::string::npos) << strTyped;
}

TEST_F(SweepTest, TheContactSheetShowsItsThumbnailsInABrowser)
{
    fs::path out = fs::absolute(dir / "out");
    ASSERT_EQ(Run(With({"--sweep", out.string()}, c_rgstrSmallSpace)).nExit, 0);
    // Asked first, so that a missing browser gives this message and not an obscure failure of the
    // screenshot.
    ASSERT_EQ(RunCommand("command -v chromium").nExit, 0) << "chromium is not on PATH; scripts/setup.sh installs it";
    fs::path shot = fs::absolute(dir / "shot.png"), profile = fs::absolute(dir / "profile");
    // The profile lies in the test's folder, so no user's settings or cache play a part. Chromium
    // does not start as root with its sandbox on, hence the extra switch for that case.
    std::string strCommand = "exec chromium --headless --disable-gpu --disable-quic --no-first-run "
                             "--disable-background-networking --disable-component-update --disable-sync "
                             "--user-data-dir=" +
                             ShellQuote(profile.string()) + (geteuid() == 0 ? " --no-sandbox" : "") +
                             " --window-size=1000,900 --screenshot=" + ShellQuote(shot.string()) + " " +
                             ShellQuote("file://" + (out / "index.html").string());
    RenderRun run = RunCommand(strCommand);
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    Pixels pixels;
    ASSERT_TRUE(ReadPng(shot.string(), &pixels));
    // Each loaded thumbnail shows its yellow cell, a broken image none:
    // the first four cases' thumbnails are on the first screen.
    EXPECT_GE(CountYellowPatches(pixels, 100), 4);
}
