// The contact sheet of a sweep: one page, no script, every case a thumbnail
// with the model's cell box outlined over it.
#ifndef QUORVINA5_CONTACTSHEET_H
#define QUORVINA5_CONTACTSHEET_H

#include <string>
#include <utility>
#include <vector>

#include "Report.h"

// A case leaves the model when less than this share of its cell or its ink
// lies inside the model's box.
extern const double c_rInsideFlag;

bool CaseLeavesModel(const SceneReport& report);

// The settings as one line of text: "TA_TOP 1:1 (offset)" and so on.
std::string CaseTransformText(const ReportSettings& settings);

std::string HtmlEscape(const std::string& str);

// The axes a case came from, outermost first: each axis's name and the
// text of the case's value.
typedef std::vector<std::pair<std::string, std::string>> CaseLabels;

// The page of a sweep's reports, in their order, with each case's labels.
// The cases are grouped by the axes that vary in the sweep, all but the
// innermost (up to three), whose values are each thumbnail's caption; each
// thumbnail shows the picture cropped around the text.
std::string BuildContactSheet(const std::vector<SceneReport>& rgReports, const std::vector<CaseLabels>& rgLabels);

#endif
