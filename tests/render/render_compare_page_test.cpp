// The comparison's page as a person sees it: opened in headless Chromium,
// from the file alone, its DOM read after its script ran.
#include <unistd.h>

#include "render_process.h"

namespace fs = std::filesystem;

namespace {

// Renders a sweep of four cases, spoils two of them in a copy, has the comparison write its page,
// and reads that page back through a real browser. DumpDom runs the browser once and returns the
// DOM as text; CaseSections reduces that text to the order and visibility of the cases. The
// filters are driven through the part of the URL after '#', so each filter costs another browser
// run. Where the browser is not installed the test is skipped.
const char c_szChromium[] = "/usr/bin/chromium";

class ComparePageTest : public RenderProcessTest {
protected:
    // The DOM of the page at strUrl once it has loaded, images included.
    std::string DumpDom(const std::string& strUrl)
    {
        // Each run gets a folder of its own, profile-0, profile-1 and so on, because Chromium
        // locks its profile and keeps state in it from one run to the next.
        fs::path profile = dir / ("profile-" + std::to_string(m_cProfiles++));
        fs::create_directories(profile);
        // exec replaces the shell, so the exit code is the browser's own. Chromium refuses to
        // start as root with its sandbox on, hence the switch for that user only. Its messages are
        // dropped so that the output holds the DOM alone.
        std::string strCommand = std::string("exec ") + c_szChromium +
                                 " --headless --disable-gpu --disable-quic --no-first-run "
                                 "--disable-background-networking --disable-component-update --disable-sync " +
                                 (geteuid() == 0 ? "--no-sandbox " : "") +
                                 "--user-data-dir=" + ShellQuote(profile.string()) + " --dump-dom " +
                                 ShellQuote(strUrl) + " 2>/dev/null";
        RenderRun run = RunCommand(strCommand);
        EXPECT_EQ(run.nExit, 0) << strCommand;
        return run.strOut;
    }
    int m_cProfiles = 0;
};

// The sections of the cases in the DOM's order: id and whether hidden.
std::vector<std::pair<std::string, bool>> CaseSections(const std::string& strDom)
{
    std::vector<std::pair<std::string, bool>> rg;
    // The opening quote is matched but not the closing one, so a section with further classes
    // after "case" counts too. The i++ steps past this hit before the next search.
    for (size_t i = 0; (i = strDom.find("<section class=\"case", i)) != std::string::npos; i++) {
        std::string strTag = strDom.substr(i, strDom.find('>', i) - i);
        // 5 is the length of the searched text, from its blank to its opening quote.
        size_t iId = strTag.find(" id=\"") + 5;
        rg.emplace_back(strTag.substr(iId, strTag.find('"', iId) - iId), strTag.find(" hidden") != std::string::npos);
    }
    return rg;
}

}  // namespace

TEST_F(ComparePageTest, ShowsTheSummaryTheWorstCaseFirstItsCropsAndFilters)
{
    if (access(c_szChromium, X_OK) != 0)
        GTEST_SKIP() << c_szChromium << " is not installed (scripts/setup.sh installs it)";
    fs::path a = dir / "a", b = dir / "b";
    RenderRun run = Run({"--sweep", a.string(), "--escapements", "lfEscapement,900", "--aligns", "TA_TOP,TA_BOTTOM",
                         "--scales", "1:1", "--origins", "(offset)", "--transforms", "none", "--size", "400x400"});
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    fs::copy(a, b);
    // Case 2's cell moved by 2 pixels, which a class explains, case 3's by 9, which none does.
    std::vector<std::string> rgstr = SplitLines(ReadFileBytes(b / "sweep.jsonl"));
    ASSERT_EQ(rgstr.size(), 4u);
    for (auto edit : {std::make_pair(1, 2), std::make_pair(2, 9)}) {
        std::string& str = rgstr[(size_t)edit.first];
        // 15 is the length of the key up to and including '[', so i stands on the box's left edge.
        // Only that number is rewritten, up to its comma.
        size_t i = str.find("\"cell\":{\"box\":[") + 15;
        int left = atoi(str.c_str() + i);
        str.replace(i, str.find(',', i) - i, std::to_string(left + edit.second));
    }
    std::string strLines;
    for (const std::string& str : rgstr)
        strLines += str + "\n";
    WriteFileBytes(b / "sweep.jsonl", strLines);
    // With a tolerance of 3 the class covers case 2's move by 2 but not case 3's by 9, which gives
    // one explained and one unexplained difference and the exit code 1 below.
    WriteFileBytes(dir / "known.json", "{\"classes\": [{\"name\": \"small moves\", \"parts\": [\"cell\"], "
                                       "\"wrong\": \"B\", \"tolerance\": 3, \"reason\": \"for the test\"}]}\n");
    fs::path page = dir / "diff.html";
    run = Run({"--compare", a.string(), b.string(), "--known", (dir / "known.json").string(), "--html", page.string()});
    ASSERT_EQ(run.nExit, 1) << run.strOut << run.strErr;

    std::string strDom = DumpDom("file://" + page.string());
    ASSERT_NE(strDom.find("id=\"summary\""), std::string::npos) << strDom;
    EXPECT_NE(strDom.find("<span id=\"explained\">1</span> explained, <span id=\"unexplained\">1</span> unexplained"),
              std::string::npos)
        << strDom;
    EXPECT_NE(strDom.find("small moves"), std::string::npos);
    std::vector<std::pair<std::string, bool>> rgSections = CaseSections(strDom);
    ASSERT_EQ(rgSections.size(), 2u) << strDom;
    EXPECT_EQ(rgSections[0].first, "case-3");  // the worst first
    EXPECT_EQ(rgSections[1].first, "case-2");
    // Without a filter in the URL both cases show.
    EXPECT_FALSE(rgSections[0].second || rgSections[1].second);
    // Every crop loaded: its script notes each image's width as it loads.
    for (const char* psz : {"a-3.png", "b-3.png", "overlay-3.png", "a-2.png"}) {
        size_t i = strDom.find(std::string("diff_files/") + psz);
        ASSERT_NE(i, std::string::npos) << psz;
        // Goes back from the file name to the start of its own img tag, then cuts at the tag's
        // end, so that a neighbour's data-loaded is not read. A width of 0 would mean an image
        // that failed to load.
        std::string strTag = strDom.substr(strDom.rfind("<img", i), 400);
        strTag = strTag.substr(0, strTag.find('>'));
        EXPECT_NE(strTag.find("data-loaded=\""), std::string::npos) << strTag;
        EXPECT_EQ(strTag.find("data-loaded=\"0\""), std::string::npos) << strTag;
    }

    // The filter: the unexplained only, then the class's cases only.
    rgSections = CaseSections(DumpDom("file://" + page.string() + "#unexplained"));
    // A filter hides sections without taking them out, so both are still counted and keep their
    // order.
    ASSERT_EQ(rgSections.size(), 2u);
    EXPECT_FALSE(rgSections[0].second);
    EXPECT_TRUE(rgSections[1].second);
    // class-0 is the first class of the class file, counted from 0. It covers case 2 alone, so the
    // two flags swap.
    rgSections = CaseSections(DumpDom("file://" + page.string() + "#class-0"));
    ASSERT_EQ(rgSections.size(), 2u);
    EXPECT_TRUE(rgSections[0].second);
    EXPECT_FALSE(rgSections[1].second);
}
