// The renderer's command line: which settings to apply as a user would, how
// large a surface to paint and where the picture, the report, the sweep or
// the comparison goes.
#ifndef QUORVINA5_RENDERARGS_H
#define QUORVINA5_RENDERARGS_H

#include <string>
#include <vector>

#include "TextKnobs.h"

#define CXFORMTEXTS 6

// A value of --xform and one point of the transform axis: the box
// unchecked ("none"), or checked with the six field texts.
struct XFormChoice {
    bool fBox = false;
    std::string rgstr[CXFORMTEXTS];
};

bool operator==(const XFormChoice& a, const XFormChoice& b);

struct RenderArgs {
    bool fHelp = false;
    bool fEscapement = false;
    std::string strEscapement;
    int iAlign = -1;  // -1: leave the box as the dialog opens
    int iScale = -1;
    int iOrigin = -1;
    bool fXForm = false;  // xform given
    XFormChoice xform;
    bool fNoXForm = false;
    int cx = 0;  // 0: the dialog's client area (1000 x 1000 for a sweep)
    int cy = 0;
    std::string strOutput;
    std::string strReport;  // "-": standard output
    int cBench = 0;         // 0: paint once
    // The text scene's knobs; fKnobs when any was given, so that the
    // instrument's own scene draws the case instead of the dialog.
    TextKnobs knobs;
    bool fKnobs = false;
    bool fTextScene = false;  // the text scene draws though no knob is given

    // --sweep DIR and the axes of its space; a sweep's parse fills an axis
    // not given with its default.
    std::string strSweep;
    std::string strSpace;  // "dialog" (also ""), "text" or a space file
    bool fNoImages = false;
    bool fForce = false;
    std::vector<std::string> rgstrEscapements;
    std::vector<int> rgiAligns, rgiScales, rgiOrigins;
    std::vector<XFormChoice> rgXForms;
    int cJobs = 0;  // 0: one per processor
    // A worker of a sweep renders cases [iFirstCase, iEndCase) into its own part file.
    bool fWorker = false;
    int iWorker = 0;
    int iFirstCase = 0;
    int iEndCase = 0;

    // --compare A B
    bool fCompare = false;
    std::string strCompareA, strCompareB;
    int nToleranceCell = 1;
    int nToleranceInk = 2;
    std::string strHtml;
    std::string strKnown;                  // --known FILE.json
    std::vector<std::string> rgstrIgnore;  // --ignore's part patterns
    bool fGeometryOnly = false;
};

// Fills *pArgs from argv; returns "" or the one-line reason it can't.
std::string ParseRenderArgs(int argc, char** argv, RenderArgs* pArgs);

// The arguments, without the program's name, that parse back to args: the
// options of its kind of run (render, sweep or compare) that it sets.
std::vector<std::string> RenderArgsCommandLine(const RenderArgs& args);

// The --help text, made from the option table.
std::string RenderUsage(void);

// The program's name, as its messages begin.
extern const char c_szRenderProgram[];

// Text fit for one line of a message: control bytes and backslashes shown
// as C escapes (\n, \t, \x1b, \\).
std::string EscapeForLine(const std::string& str);

// Sets one setting by the name it has as an axis of a space file, its
// option's name without the dashes ("escapement", "halign", "italic"), from
// the text of one value (a flag's is "on" or "off"); false with the reason.
bool SetSetting(RenderArgs* pArgs, const std::string& strName, const std::string& strValue, std::string* pstrWhy);

// Whether a sweep's space is the dialog's own.
bool IsDialogSpace(const RenderArgs& args);

// Splits "a,b,,c" at every comma; "" gives one empty item.
std::vector<std::string> SplitList(const std::string& str, char chSeparator);

#endif
