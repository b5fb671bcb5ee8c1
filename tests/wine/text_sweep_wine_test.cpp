// The Windows renderer under Wine and the Linux renderer sweep a slice of
// the text scene's space (text_slice.json: every knob at least once, each
// under two escapements, two vertical and two horizontal alignments), and
// --compare pairs them with the classes of known/wine.json. As for the
// dialog's space, each disagreement must fall into a class that judges
// Wine's side wrong from Windows' documentation, while the layer's cell and
// ink lie in the model's box; and each class of the knobs alone (out of
// reach of the dialog's cases, so sweep_wine_tests cannot see it used) must
// explain something here.
#include <set>
#include <string>
#include <vector>

#include "wine_compare.h"

namespace {

// The slice's cases: the text space's 61 groups of knobs
// (tools/render/sweep/SweepSpace.cpp), 8 turns each, and the 4 cases at 450
// and 2700 where a turned underline, a clipped corner and a widened text
// cut by the surface are seen.
const int c_cSliceCases = 492;

class WineTextSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string strFault = WineRunFault(WindowsRenderer());
        ASSERT_TRUE(strFault.empty()) << strFault;
    }
    static std::string WindowsRenderer() { return WindowsBuildFile("quorvina5-render.exe"); }
    TempDir dir;
};

// The classes no dialog case can meet: a comparison of one dialog case
// with itself says they are out of reach.
std::set<std::string> ClassesOfTheKnobs(const std::string& strDir)
{
    std::set<std::string> set;
    ProcessRun sweep = RunBounded({QV_RENDER, "--sweep", strDir, "--escapements", "0", "--aligns", "TA_TOP", "--scales",
                                   "1:1", "--origins", "(offset)", "--transforms", "none", "--no-images"});
    EXPECT_EQ(sweep.nExit, 0) << Ended(sweep);
    ProcessRun compare = RunBounded({QV_RENDER, "--compare", strDir, strDir, "--known", QV_KNOWN_FILE});
    EXPECT_EQ(compare.nExit, 0) << Ended(compare) << compare.strOut;
    for (const std::string& strLine : ClassLines(compare.strOut))
        if (strLine.find(": unused, out of reach") != std::string::npos)
            set.insert(ClassName(strLine));
    return set;
}

TEST_F(WineTextSweep, DiffersFromTheLinuxSweepOnlyByTheKnownClasses)
{
    std::vector<std::string> rgstrLines;
    ASSERT_NO_FATAL_FAILURE(CompareSpace(dir.PathOf("slice"), {"--space", WinePath(QV_TEXT_SLICE), "--no-images"},
                                         {"--space", QV_TEXT_SLICE, "--no-images"}, c_cSliceCases, WindowsRenderer(),
                                         &rgstrLines));
    std::set<std::string> setUsed;
    for (const std::string& strLine : rgstrLines) {
        if (strLine.find(": unused") == std::string::npos)
            setUsed.insert(ClassName(strLine));
        EXPECT_NE(strLine.find("(A wrong)"), std::string::npos) << "a class excuses the layer: " << strLine;
    }
    std::set<std::string> setKnobs = ClassesOfTheKnobs(dir.PathOf("dialog"));
    for (const std::string& strName : setKnobs)
        EXPECT_TRUE(setUsed.count(strName)) << "a class of " << QV_KNOWN_FILE << " explains nothing: " << strName;
}

}  // namespace
