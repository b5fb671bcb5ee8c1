// Every case of the named spaces inside the model: the layer's cell and
// ink lie where the documented rules put them.
#include <nlohmann/json.hpp>

#include "Report.h"
#include "render_process.h"

namespace fs = std::filesystem;

TEST_F(RenderProcessTest, EveryCaseOfTheDefaultSweepLiesInsideTheModel)
{
    fs::path sweep = dir / "sweep";
    RenderRun run = Run({"--sweep", sweep.string(), "--no-images"});
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::vector<SceneReport> rgReports;
    int nLine = 0;
    std::string strWhy;
    ASSERT_TRUE(ReadReportFile((sweep / "sweep.jsonl").string(), &rgReports, &nLine, &strWhy))
        << nLine << ": " << strWhy;
    ASSERT_FALSE(rgReports.empty());
    for (const SceneReport& report : rgReports) {
        // null: nothing of that colour painted, so nothing outside.
        for (auto share :
             {std::make_pair("cell", report.pixels.rCellInside), std::make_pair("ink", report.pixels.rInkInside)})
            EXPECT_TRUE(share.second < 0 || share.second >= 0.98)
                << "case " << report.nCase.value_or(0) << " (" << ReportLine(report).substr(0, 300) << "): its "
                << share.first << " lies " << share.second * 100 << "% inside the model box";
    }
}

namespace {

// What sets a text-space case apart: its turn and alignments, and every
// setting it asked for that the space's first case, the defaults, did not.
std::string AskedSettings(const SceneReport& report, const nlohmann::ordered_json& jDefaults)
{
    nlohmann::ordered_json jAsked = nlohmann::ordered_json::parse(ReportLine(report))["asked"];
    std::string str;
    for (auto it = jAsked.begin(); it != jAsked.end(); ++it) {
        bool fTurn = it.key() == "escapement" || it.key() == "align" || it.key() == "halign";
        if (!fTurn && jDefaults.contains(it.key()) && jDefaults[it.key()] == it.value())
            continue;
        str += (str.empty() ? "" : ", ") + it.key() + " " + it.value().dump();
    }
    return str;
}

}  // namespace

// Every case of the text space, each knob at every turn and alignment,
// inside the run's model: the cell near the run's box or the opaque
// rectangle, the ink near the box, a glyph's own cell or a bar.
TEST_F(RenderProcessTest, EveryCaseOfTheTextSpaceLiesInsideTheModel)
{
    fs::path sweep = dir / "text";
    RenderRun run = Run({"--sweep", sweep.string(), "--space", "text", "--no-images"});
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    std::vector<SceneReport> rgReports;
    int nLine = 0;
    std::string strWhy;
    ASSERT_TRUE(ReadReportFile((sweep / "sweep.jsonl").string(), &rgReports, &nLine, &strWhy))
        << nLine << ": " << strWhy;
    ASSERT_FALSE(rgReports.empty());
    nlohmann::ordered_json jDefaults = nlohmann::ordered_json::parse(ReportLine(rgReports.front()))["asked"];
    for (const SceneReport& report : rgReports) {
        // A case whose font the text cannot be drawn in has no shares, but
        // every case of this space has a font.
        EXPECT_TRUE(report.gdi.metrics.has_value()) << "case " << report.nCase.value_or(0);
        for (auto share :
             {std::make_pair("cell", report.pixels.rCellInside), std::make_pair("ink", report.pixels.rInkInside)})
            EXPECT_TRUE(share.second < 0 || share.second >= 0.98)
                << "case " << report.nCase.value_or(0) << " (" << AskedSettings(report, jDefaults) << "): its "
                << share.first << " lies " << share.second * 100 << "% inside the model";
    }
}
