// What a comparison found, case by case, for its table and its page.
#ifndef QUORVINA5_COMPARECASES_H
#define QUORVINA5_COMPARECASES_H

#include <string>
#include <vector>

#include "CaseParts.h"
#include "KnownClasses.h"
#include "Report.h"

struct CompareSweep {
    std::string strFile;  // the sweep.jsonl read
    std::string strDir;   // the folder its images are in
    std::vector<SceneReport> rgReports;
};

// A case both sweeps hold that differs.
struct ComparedCase {
    const SceneReport* pA = nullptr;
    const SceneReport* pB = nullptr;
    std::vector<CasePart> rgParts;
    std::vector<int> rgiClass;             // per part: the class that explains it, -1 none
    std::vector<std::string> rgstrWhyNot;  // per part: why a class that would does not
    bool fExplained = false;
    double rWorst = 0;  // the largest offset of crossing, cell or ink in pixels
    size_t iGroup = 0;
};

// The cases of one transform, escapement, alignment and set of knobs.
struct CompareGroup {
    std::string strTransform, strEscapement, strAlign;
    std::string strKnobs;  // the knobs set apart from the dialog's scene, "" none
    int cCases = 0, cDiffer = 0, cUnexplained = 0;
    int cSettings = 0, cCrossing = 0, cCell = 0, cInk = 0, cGdi = 0;  // of the unexplained
};

struct CompareResult {
    CompareSweep a, b;
    std::string strKnownFile;
    std::vector<KnownClass> rgClasses;
    std::vector<int> rgcExplainedBy;  // per class: the cases it explains a part of
    // Per class: whether it names only parts and settings these reports
    // have (a class of the knobs' answers is out of reach of the dialog's).
    std::vector<bool> rgfInReach;
    std::vector<std::string> rgstrIgnored;
    std::vector<ComparedCase> rgCases;  // worst first
    std::vector<CompareGroup> rgGroups;
    size_t cMatched = 0, cUnexplained = 0;
};

// The knobs a case set, as "face \"Courier New\", height 50"; "" none.
std::string CaseKnobsText(const ReportSettings& settings);
std::string CaseSettingsText(const SceneReport& report);
int CaseNumberOf(const SceneReport& report);

// The page; false with the one-line reason when it cannot be written. An
// image that cannot be read costs its crops and one line on stderr.
bool WriteComparePage(const std::string& strHtml, const CompareResult& result, std::string* pstrError);

#endif
