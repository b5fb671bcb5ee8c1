// The parts of two reports of one case that differ: the crossing, the cell
// and ink boxes, and every GDI answer and dialog setting, each named by its
// place in the report ("cell", "gdi.face", "gdi.metrics.ascent",
// "settings.align"). The report's members are walked, not listed, so that a
// member added to the report is compared without a change here.
#ifndef QUORVINA5_CASEPARTS_H
#define QUORVINA5_CASEPARTS_H

#include <set>
#include <string>
#include <vector>

#include "Report.h"

struct CasePart {
    std::string strName;
    ReportJson a, b;  // the two values; a box as [left, top, right, bottom], none as null
    // How far apart: pixels for the crossing and the boxes (HUGE_VAL when on
    // one side only), units for numbers and arrays of numbers (the largest
    // difference of an element); NaN for anything else.
    double rOff = 0;
    bool fGeometry = false;  // crossing, cell or ink
};

struct PartTolerances {
    int nCell = 1;  // the crossing and the cell box
    int nInk = 2;
};

// Whether a pattern names a part: the name itself, or "PREFIX.*" for every
// part under PREFIX ("gdi.*", "gdi.metrics.*").
bool PatternNames(const std::string& strPattern, const std::string& strPart);

// Every part name a report has, whether it differs or not.
std::set<std::string> PartNames(const SceneReport& report);

// The parts of a and b that differ beyond the tolerances, leaving out those
// an ignored pattern names.
std::vector<CasePart> DifferingParts(const SceneReport& a, const SceneReport& b, const PartTolerances& tolerances,
                                     const std::vector<std::string>& rgstrIgnored);

// "off by 3 px", "46 vs 45", "\"Liberation Sans\" vs \"Arial\"".
std::string PartText(const CasePart& part);

#endif
