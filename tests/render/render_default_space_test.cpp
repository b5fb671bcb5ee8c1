// The default sweep's every case inside the model: the layer's cell and ink
// lie where the documented rules put them.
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
