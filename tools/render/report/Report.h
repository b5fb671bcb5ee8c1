// The geometry report as one typed form, and the JSON it is written and read
// as: one object per report, one report per line in a sweep. No GDI here, so
// that a test can read any renderer's reports, Windows' included.
#ifndef QUORVINA5_REPORT_H
#define QUORVINA5_REPORT_H

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SceneMeasure.h"
#include "TextKnobs.h"

#define CREPORTXFORM 6

// Texts are the dialog's 8-bit ANSI bytes, written as the characters of
// Latin-1 (so every byte survives); "" stands for a box with no selection.
struct ReportSettings {
    std::string strEscapement;
    std::string strAlign;
    std::string strScale;
    std::string strOrigin;
    bool fXFormBox = false;
    std::array<std::string, CREPORTXFORM> rgstrXForm;
    int cx = 0;
    int cy = 0;
    // The text scene's knobs: written with every member when the case set
    // any (or its space is not the dialog's), left out when it is the
    // dialog's own scene.
    std::optional<TextKnobs> knobs;
};

struct ReportMetrics {
    int nHeight = 0, nAscent = 0, nDescent = 0, nInternalLeading = 0, nExternalLeading = 0;
    int nAveCharWidth = 0, nMaxCharWidth = 0;
};

// A call of the text scene and whether it succeeded; none: not made.
struct ReportCall {
    std::string strName;
    bool fOk = false;
};

// What the text scene's knobs make GDI answer besides the dialog's answers.
struct ReportTextGdi {
    // GetOutlineTextMetricsA: underscore position and size, strike-out
    // position and size, in logical units; none when it failed.
    std::optional<std::array<int, 4>> outline;
    std::optional<std::vector<int>> charExtents;  // GetTextExtentExPointA's partial extents
    std::array<int, 2> ptBefore{0, 0};            // GetCurrentPositionEx before the text's call
    std::array<int, 2> ptAfter{0, 0};             // ... and after it
    std::vector<ReportCall> rgCalls;              // in the order made
};

struct ReportGdi {
    std::optional<bool> fWorldTransform;   // none: the box was unchecked, so it was not called
    std::optional<ReportMetrics> metrics;  // none: no font
    std::optional<std::array<int, 2>> extent;
    std::optional<std::string> strFace;
    std::optional<ReportTextGdi> text;  // with the settings' knobs
};

// A point's coordinate is NaN where the file holds null (not finite, or too
// large to write).
struct ReportModel {
    MeasurePoint ptCrossing;
    std::optional<std::array<MeasurePoint, 4>> cell;
    PixelBox box;  // its cPixels is not part of the report
    // A knob's case: where the run model leaves the current position, logical.
    std::optional<MeasurePoint> ptCurrentAfter;
};

// A knob's case: the run's measuring beyond the cell and the ink.
struct ReportRunPixels {
    double rUnderlineInk = -1;  // the share of the bar's pixels that are ink; negative: no bar
    double rStrikeOutInk = -1;
    long cCellOutsideClip = 0;  // cell-coloured and ink pixels outside the clip rectangle
    long cInkOutsideClip = 0;
    long cOpaqueOnly = 0;  // cell-coloured pixels of the opaque rectangle away from the run
};

struct ReportPixels {
    int xAxisColumn = -1;  // -1: none
    int yAxisRow = -1;
    PixelBox cell;
    PixelBox ink;
    double rCellInside = -1;  // negative: none
    double rInkInside = -1;
    std::optional<ReportRunPixels> run;
};

// A sweep's line carries the case number, what the case asked for and its
// image's file name besides the report; a single report has none of them.
struct SceneReport {
    std::optional<int> nCase;
    std::optional<ReportSettings> asked;
    ReportSettings settings;
    ReportGdi gdi;
    ReportModel model;
    ReportPixels pixels;
    std::optional<std::string> strImage;  // written only with a case; none: null
};

using ReportJson = nlohmann::ordered_json;

void to_json(ReportJson& j, const ReportSettings& settings);
void to_json(ReportJson& j, const ReportGdi& gdi);
void to_json(ReportJson& j, const SceneReport& report);
// Throw std::runtime_error naming the member when j is not their part of a
// report or a number is out of its range.
void from_json(const ReportJson& j, ReportSettings& settings);
void from_json(const ReportJson& j, ReportGdi& gdi);
void from_json(const ReportJson& j, SceneReport& report);

// One line of JSON, without the newline.
std::string ReportLine(const SceneReport& report);
std::string ReportLines(const std::vector<SceneReport>& rgReports);

// Reading is bounded: no line may be longer than this (a report's line is
// about 1.5 KB), checked before the line is parsed ...
extern const size_t c_cbMaxReportLine;
// ... and no file longer than this (some 40,000 reports of a sweep).
extern const size_t c_cbMaxReportFile;

// One report from text of one line; false with the reason.
bool ParseReportLine(const std::string& strLine, SceneReport* pReport, std::string* pstrWhy);

// Every line of a report file or a sweep's lines (blank lines skipped, a CR
// before the newline dropped). False with what is wrong and the number of
// the line, from 1, for the first line that cannot be had; line 0 when the
// file cannot be read or is too long.
bool ReadReportFile(const std::string& strPath, std::vector<SceneReport>* prgReports, int* pnLine,
                    std::string* pstrWhy);

#endif
