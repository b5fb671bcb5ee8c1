// Known differences between two GDIs as data: named classes, each saying
// which parts of a case it covers, under which settings, how far they may be
// apart and how, which side is judged wrong and why. A differing part is
// explained when a class covers it and the side judged right meets the
// model; the layer's own value is never excused.
#ifndef QUORVINA5_KNOWNCLASSES_H
#define QUORVINA5_KNOWNCLASSES_H

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CaseParts.h"
#include "Report.h"

// A class file is read only up to this length.
extern const size_t c_cbMaxKnownFile;

// A test of one setting of what the case asked for.
struct SettingTest {
    std::string strField;  // a member of "asked" ("align", "escapement", ...)
    std::string strOp;     // "is", "not", "in", "not_in"
    std::vector<ReportJson> rgValues;
    int nLine = 0;
};

struct KnownClass {
    std::string strName;
    std::string strReason;
    int iWrong = 0;                       // 0: A, 1: B
    std::vector<std::string> rgstrParts;  // patterns, as --ignore takes them
    std::vector<SettingTest> rgSettings;
    std::vector<std::pair<std::string, bool>> rgIf;  // a named condition, true when negated
    std::optional<double> rTolerance;
    std::string strRelation;  // "any", "greater", "less", "moved_by_untransformed_step"
    std::optional<ReportJson> wrongValue, rightValue;
    int nLine = 0;       // where its object starts
    int nPartsLine = 0;  // where its "parts" are
};

// The named conditions a class's "if" may name, and what each means.
const std::vector<std::pair<std::string, std::string>>& KnownConditions(void);

// Reads a class file's text; false with "LINE: what is wrong" (LINE from 1)
// for the first fault. Anything may be given: the text is bounded, nesting is
// checked before it is parsed, and every member is checked.
bool ReadKnownClasses(const std::string& strText, std::vector<KnownClass>* prgClasses, int* pnLine,
                      std::string* pstrWhy);

// The file's errors as "FILE:LINE: what"; "" when it was read.
std::string ReadKnownFile(const std::string& strPath, std::vector<KnownClass>* prgClasses);

// That the classes name parts and settings the reports have: "" or
// "LINE: what" for the first that names nothing.
std::string CheckKnownAgainst(const std::vector<KnownClass>& rgClasses, const std::set<std::string>& setParts,
                              const ReportJson& asked);

// Whether the class explains part of the case whose reports are a and b
// (asked being what the case asked for). *pstrWhyNot says why not when it
// would but for the side judged right leaving the model.
bool ClassExplains(const KnownClass& known, const SceneReport& a, const SceneReport& b, const ReportJson& asked,
                   const CasePart& part, std::string* pstrWhyNot);

#endif
