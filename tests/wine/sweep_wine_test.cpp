// quorvina5-render.exe sweeps a reduced setting space under Wine, the Linux
// renderer sweeps the same, and --compare pairs them with the classes of
// known/wine.json. Wine is a peer with known faults, not the reference, so
// the test does not ask for agreement: it asks that every disagreement falls
// into one of those classes, each a departure of Wine's from Windows'
// documented behaviour with its reason, and that each class still explains
// something, so that the file holds no stale knowledge. The classes judge
// Wine wrong, never the layer, and explain a case only while the layer's
// cell and ink lie in the documented model's box.
#include <set>
#include <string>
#include <vector>

#include "wine_compare.h"

namespace {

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
// And where the escapement 450 meets the scale 3:2: under the shear the
// height scale is 0.85, and twice the size cuts the text at the surface.
const std::vector<std::string> c_rgstrHalfTurn = {
    "--escapements", "450",       "--aligns", "TA_BOTTOM",    "--scales",
    "3:2",           "--origins", "(offset)", "--transforms", "2,0,0,2,0,0;1,0,0.5,1,0,0",
    "--no-images"};
const int c_cHalfTurn = 2;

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

TEST_F(WineSweep, DiffersFromTheLinuxSweepOnlyByTheKnownClasses)
{
    std::vector<std::string> rgstrLines;
    ASSERT_NO_FATAL_FAILURE(
        CompareSpace(dir.PathOf("reduced"), c_rgstrSpace, c_rgstrSpace, c_cCases, WindowsRenderer(), &rgstrLines));
    ASSERT_NO_FATAL_FAILURE(CompareSpace(dir.PathOf("fractional"), c_rgstrFractional, c_rgstrFractional, c_cFractional,
                                         WindowsRenderer(), &rgstrLines));
    ASSERT_NO_FATAL_FAILURE(CompareSpace(dir.PathOf("half-turn"), c_rgstrHalfTurn, c_rgstrHalfTurn, c_cHalfTurn,
                                         WindowsRenderer(), &rgstrLines));
    // Each class that can apply to the dialog's cases explains some case of
    // one space or another, and judges Wine's side (A) wrong; a class of the
    // knobs alone is out of reach here, and text_sweep_wine_tests requires
    // its use.
    std::set<std::string> setUsed, setAll;
    for (const std::string& strLine : rgstrLines) {
        if (strLine.find(": unused, out of reach") == std::string::npos)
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
