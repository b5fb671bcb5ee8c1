// The renderer's option table: what a line parses to, the rules between
// the kinds of run, and a sweep worker's line, which must give back the
// space it was made from.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RenderArgs.h"
#include "Report.h"
#include "SweepSpace.h"

namespace {

// Checks the command line in both directions. Parse plays the part of main: it puts a program name
// in front, hands ParseRenderArgs pointers into its own copies of the words, and returns the error
// text, empty when the line is good. One table of lines pins which options go together, and
// further tests turn parsed arguments back into a worker's line and parse that again. The spaces
// built from both sides are then compared case by case, since a worker gets only a range of case
// numbers and must count the same cases. The last test sets knobs by name through SetSetting,
// without a command line.
std::string Parse(std::vector<std::string> rgstr, RenderArgs* pArgs)
{
    rgstr.insert(rgstr.begin(), "quorvina5-render");
    std::vector<char*> rgpsz;
    for (std::string& str : rgstr)
        rgpsz.push_back(&str[0]);
    return ParseRenderArgs((int)rgpsz.size(), rgpsz.data(), pArgs);
}

// One line and its verdict. The words leave out the program's name, which Parse adds. A failing
// line gives only a piece of the message, so the wording around that piece may change without
// breaking the table.
struct RuleCase {
    std::vector<std::string> rgstrArgs;
    const char* pszError;  // "" when the line is good; else what the message holds
};

class RenderArgsRuleTest : public ::testing::TestWithParam<RuleCase> {};

}  // namespace

TEST_P(RenderArgsRuleTest, EachOptionGoesWithItsKindOfRun)
{
    RenderArgs args;
    std::string strError = Parse(GetParam().rgstrArgs, &args);
    // An empty expectation needs its own branch: find("") succeeds at 0 in any text, so a good
    // line that was refused would pass the search below.
    if (*GetParam().pszError == '\0')
        EXPECT_EQ(strError, "");
    else
        EXPECT_NE(strError.find(GetParam().pszError), std::string::npos) << strError;
    // Checked for good and bad lines alike: a message has to stay one line.
    EXPECT_EQ(strError.find('\n'), std::string::npos);
}

// The rows hold good lines first, then options given to the wrong kind of run, then missing or bad
// values. "none;1,0" fails because its second transform has two numbers where a transform has six.
// In the --size row, 16385 is refused although the other side is only 1, so each side has its own
// limit.
INSTANTIATE_TEST_SUITE_P(
    Lines, RenderArgsRuleTest,
    ::testing::Values(RuleCase{{"--sweep", "d", "--size", "10x10", "--no-images", "--jobs", "3"}, ""},
                      RuleCase{{"--size", "10x10", "--bench", "1"}, ""},
                      RuleCase{{"--compare", "a", "b", "--html", "x.html", "--tolerance-ink", "0"}, ""},
                      RuleCase{{"--compare", "a", "b", "--size", "10x10"}, "not --size"},
                      RuleCase{{"--compare", "a", "b", "--sweep", "d"}, "not --sweep"},
                      RuleCase{{"--sweep", "d", "--align", "TA_TOP"}, "not --align"},
                      RuleCase{{"--sweep", "d", "--no-xform"}, "not --no-xform"},
                      RuleCase{{"--no-images", "-o", "x.bmp"}, "--no-images goes with --sweep"},
                      RuleCase{{"--html", "x.html", "-o", "x.bmp"}, "--html goes with --compare"},
                      RuleCase{{"--worker", "0:0-8", "-o", "x.bmp"}, "--worker goes with --sweep"},
                      RuleCase{{"--scale", "2:3"}, "missing -o"},
                      RuleCase{{"--compare", "a"}, "missing value for --compare"},
                      RuleCase{{"--transforms", "none;1,0", "--sweep", "d"}, "bad value for --transforms"},
                      RuleCase{{"--size", "16385x1", "-o", "x.bmp"}, "bad value for --size"}));

TEST(RenderArgsTest, ASweepNotGivenItsAxesTakesTheDefaultSpace)
{
    RenderArgs args;
    ASSERT_EQ(Parse({"--sweep", "d"}, &args), "");
    std::vector<SweepCase> rgCases = BuildSweepSpace(args);
    // One factor for each of the five axes, 1296 cases in all. A new default value on any axis
    // changes this product, and the checks on the first and last case below pin where the axes
    // begin and end.
    EXPECT_EQ(rgCases.size(), 6u * 3 * 3 * 3 * 8);
    EXPECT_FALSE(rgCases.front().xform.fBox);
    EXPECT_EQ(rgCases.front().strEscapement, "lfEscapement");
    EXPECT_TRUE(rgCases.back().xform.fBox);
    EXPECT_EQ(rgCases.back().xform.rgstr[0], "0");
    EXPECT_EQ(rgCases.back().strEscapement, "450");
}

// A worker is started with the line made from the sweep's arguments; it
// must render the very same cases, whatever the texts hold.
TEST(RenderArgsTest, AWorkersLineGivesBackTheSweepsSpace)
{
    RenderArgs args;
    // The texts are chosen to break careless joining and splitting: an empty first item, a space
    // inside an item, a "-0" that a number would lose, quotes, and a lone backslash. The first
    // transform splits into six texts, "1", " 2", "x", "", "\" and "0", so its blanks and its
    // empty item must survive too.
    ASSERT_EQ(Parse({"--sweep", "a folder", "--escapements", ",lf Escapement,-0,\"9\"", "--aligns", "TA_BOTTOM,TA_TOP",
                     "--scales", "3:2", "--origins", "-80,-80", "--transforms", "1, 2,x,,\\,0;none", "--size", "7x9",
                     "--no-images", "--jobs", "5"},
                    &args),
              "");
    // These fields are set by hand to make worker 3, with cases 8 up to but not including 16, out
    // of the sweep's own arguments.
    args.fWorker = true;
    args.iWorker = 3;
    args.iFirstCase = 8;
    args.iEndCase = 16;
    std::vector<std::string> rgstrLine = RenderArgsCommandLine(args);
    RenderArgs argsBack;
    // The line made for a worker holds no program name; Parse puts one in front here as well.
    ASSERT_EQ(Parse(rgstrLine, &argsBack), "");
    EXPECT_EQ(argsBack.strSweep, "a folder");
    EXPECT_EQ(argsBack.rgstrEscapements, (std::vector<std::string>{"", "lf Escapement", "-0", "\"9\""}));
    // These are places in the list of alignments, not GDI's flags: TA_BOTTOM is 8 in GDI but 2
    // here.
    EXPECT_EQ(argsBack.rgiAligns, (std::vector<int>{2, 0}));
    EXPECT_EQ(argsBack.rgiScales, args.rgiScales);
    // The comma splits "-80,-80" into two origins that are the same choice, and the repeat is
    // kept. Dropping it would shift the number of each later case.
    EXPECT_EQ(argsBack.rgiOrigins, (std::vector<int>{2, 2}));
    ASSERT_EQ(argsBack.rgXForms.size(), 2u);
    EXPECT_TRUE(argsBack.rgXForms == args.rgXForms);
    EXPECT_EQ(argsBack.rgXForms[0].rgstr[5], "0");
    EXPECT_EQ(argsBack.rgXForms[0].rgstr[4], "\\");
    EXPECT_EQ(argsBack.cx, 7);
    EXPECT_EQ(argsBack.cy, 9);
    EXPECT_TRUE(argsBack.fNoImages);
    EXPECT_TRUE(argsBack.fWorker);
    EXPECT_EQ(argsBack.iWorker, 3);
    EXPECT_EQ(argsBack.iFirstCase, 8);
    EXPECT_EQ(argsBack.iEndCase, 16);
    std::vector<SweepCase> rgCases = BuildSweepSpace(args), rgCasesBack = BuildSweepSpace(argsBack);
    // Asserted before the loop, which uses one index for both lists. The cases are then compared
    // through the JSON of their settings.
    ASSERT_EQ(rgCasesBack.size(), rgCases.size());
    for (size_t i = 0; i < rgCases.size(); i++)
        EXPECT_EQ(ReportJson(CaseAskedSettings(rgCasesBack[i], 7, 9)).dump(),
                  ReportJson(CaseAskedSettings(rgCases[i], 7, 9)).dump())
            << i;
}

TEST(RenderArgsTest, TheHelpShowsEveryOptionOnceButTheWorkers)
{
    std::string strUsage = RenderUsage();
    // The two leading blanks and the word after the name make each text match one option's entry
    // only: "  --escapement TEXT " does not occur in the entry of --escapements.
    for (const char* psz : {"  --escapement TEXT ", "  --escapements LIST ", "  --transforms LIST ", "  --size WxH ",
                            "  --compare A B ", "  --tolerance-cell N ", "  --help "}) {
        size_t i = strUsage.find(psz);
        EXPECT_NE(i, std::string::npos) << psz;
        // The search goes on one character past the first hit, so a second entry would be found.
        EXPECT_EQ(strUsage.find(psz, i + 1), std::string::npos) << psz;
    }
    EXPECT_EQ(strUsage.find("--worker"), std::string::npos);
    for (const std::string& strLine : SplitList(strUsage, '\n'))
        EXPECT_LE(strLine.size(), 79u) << strLine;
}

// A worker of a sweep of another space gets that space, and the forced
// text scene, on its line; the dialog's axes are not filled in for it.
TEST(RenderArgsTest, AWorkersLineGivesBackAnotherSpace)
{
    RenderArgs args;
    ASSERT_EQ(Parse({"--sweep", "d", "--space", "text", "--text-scene"}, &args), "");
    EXPECT_TRUE(args.rgstrEscapements.empty());
    args.fWorker = true;
    args.iEndCase = 8;
    RenderArgs argsBack;
    ASSERT_EQ(Parse(RenderArgsCommandLine(args), &argsBack), "");
    EXPECT_EQ(argsBack.strSpace, "text");
    EXPECT_TRUE(argsBack.fTextScene);
    std::vector<SweepCase> rgCases = BuildSweepSpace(args), rgCasesBack = BuildSweepSpace(argsBack);
    // Without this, two empty spaces would agree and the loop would check nothing.
    ASSERT_FALSE(rgCases.empty());
    ASSERT_EQ(rgCasesBack.size(), rgCases.size());
    for (size_t i = 0; i < rgCases.size(); i++)
        EXPECT_EQ(ReportJson(CaseAskedSettings(rgCasesBack[i], 7, 9)).dump(),
                  ReportJson(CaseAskedSettings(rgCases[i], 7, 9)).dump())
            << i;
}

// Every knob is a setting a space file may name, and takes what its option takes.
TEST(RenderArgsTest, EveryKnobIsASettingByItsOptionsName)
{
    struct {
        const char* pszName;
        const char* pszValue;
    } rgCases[] = {{"text", "Hi"},
                   {"face", "Courier New"},
                   {"height", "-20"},
                   {"width", "9"},
                   {"weight", "700"},
                   {"italic", "on"},
                   {"underline", "on"},
                   {"strikeout", "on"},
                   {"orientation", "-450"},
                   {"halign", "center"},
                   {"update-cp", "on"},
                   {"map-mode", "MM_TWIPS"},
                   {"window-ext", "2,-3"},
                   {"viewport-ext", "-1,1"},
                   {"window-org", "5,6"},
                   {"viewport-org", "7,8"},
                   {"graphics-mode", "advanced"},
                   {"char-extra", "-2"},
                   {"justify", "10,2"},
                   {"ext-text-out", "on"},
                   {"eto", "opaque,clipped"},
                   {"eto-rect", "1,2,3,4"},
                   {"dx", "5,-6"},
                   {"bk-mode", "transparent"}};
    // Each knob gets fresh arguments, so a value left by the knob before cannot make this one look
    // set. The table's values must differ from the defaults, or the comparison with TextKnobs()
    // fails.
    for (const auto& c : rgCases) {
        RenderArgs args;
        std::string strWhy;
        EXPECT_TRUE(SetSetting(&args, c.pszName, c.pszValue, &strWhy)) << c.pszName << ": " << strWhy;
        EXPECT_TRUE(args.fKnobs) << c.pszName;
        EXPECT_FALSE(args.knobs == TextKnobs()) << c.pszName;
        // Only a text takes any text.
        RenderArgs argsBad;
        bool fText = strcmp(c.pszName, "text") == 0 || strcmp(c.pszName, "face") == 0;
        EXPECT_EQ(SetSetting(&argsBad, c.pszName, "\x01", &strWhy), fText) << c.pszName;
    }
    RenderArgs args;
    std::string strWhy;
    EXPECT_TRUE(SetSetting(&args, "italic", "off", &strWhy));
    // Setting a knob to the value it already has succeeds but does not count as using the knobs.
    // The two names refused below are options of the command line that are not settings of a
    // single case.
    EXPECT_FALSE(args.fKnobs);
    EXPECT_FALSE(SetSetting(&args, "sweep", "d", &strWhy));
    EXPECT_FALSE(SetSetting(&args, "escapements", "0", &strWhy));
}
