// The setting space a sweep renders, case by case, and the names of the
// files it writes for them.
#ifndef QUORVINA5_SWEEPSPACE_H
#define QUORVINA5_SWEEPSPACE_H

#include <string>
#include <utility>
#include <vector>

#include "RenderArgs.h"
#include "Report.h"

struct SweepCase {
    std::string strEscapement;
    int iAlign = 0;
    int iScale = 0;
    int iOrigin = 0;
    XFormChoice xform;
    // The text scene's: its knobs, written into the report when fKnobs; it
    // draws the case when either is set.
    TextKnobs knobs;
    bool fKnobs = false;
    bool fTextScene = false;
    // The axes the case came from, outermost first, each with its value's
    // text, for the contact sheet's groups.
    std::vector<std::pair<std::string, std::string>> rgLabels;
};

// Transforms outermost, then escapements, alignments, scales and origins,
// so that the cases of one transform and escapement are neighbours. The
// axes are those of a sweep's parsed arguments, the defaults filled in.
//
// Another space, --space text or a file, is a list of products: a JSON
// object whose members are axes, each a setting's name (an option's without
// the dashes) and a list of its values (texts, numbers, true or false for
// a flag, null for the default), the first member outermost; or an array
// of such objects, whose cases follow one another.
std::vector<SweepCase> BuildSweepSpace(const RenderArgs& args);
// The same; false with the one-line reason when the space cannot be had.
bool BuildSweepSpace(const RenderArgs& args, std::vector<SweepCase>* prgCases, std::string* pstrWhy);

// The text space, in the file's shape.
extern const char c_szTextSpace[];

// The render arguments that set up one case on a dialog whatever it held.
RenderArgs CaseRenderArgs(const SweepCase& sweepCase);

// The case as asked for, in the shape of a report's settings: a dialog may
// hold less than was typed (a field that takes no more), and a comparison
// still pairs the cases.
ReportSettings CaseAskedSettings(const SweepCase& sweepCase, int cx, int cy);

// "case-0001.png" for case 1 (cases count from 1).
std::string CaseImageName(int nCase, const char* pszExtension);

#endif
