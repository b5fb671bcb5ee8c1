// The setting space a sweep renders, case by case, and the names of the
// files it writes for them.
#ifndef QUORVINA5_SWEEPSPACE_H
#define QUORVINA5_SWEEPSPACE_H

#include <string>
#include <vector>

#include "RenderArgs.h"

struct SweepCase {
    std::string strEscapement;
    int iAlign = 0;
    int iScale = 0;
    int iOrigin = 0;
    XFormChoice xform;
};

// Transforms outermost, then escapements, alignments, scales and origins,
// so that the cases of one transform and escapement are neighbours.
std::vector<SweepCase> BuildSweepSpace(const RenderArgs& args);

// The render arguments that set up one case on a dialog whatever it held.
RenderArgs CaseRenderArgs(const SweepCase& sweepCase);

// The case as asked for, in the shape of a report's settings: a dialog may
// hold less than was typed (a field that takes no more), and a comparison
// still pairs the cases.
std::string SweepCaseJson(const SweepCase& sweepCase, int cx, int cy);

// "case-0001.png" for case 1 (cases count from 1).
std::string CaseImageName(int nCase, const char* pszExtension);

#endif
