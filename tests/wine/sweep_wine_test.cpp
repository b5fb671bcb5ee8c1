// quorvina5-render.exe sweeps a reduced setting space under Wine, the Linux
// renderer sweeps the same, and --compare pairs them. Wine is a peer with
// known faults, not the reference, so the test does not ask for agreement:
// it asks that every disagreement --compare finds falls into one of the
// classes below, each a departure of Wine's from Windows' documented
// behaviour (or from what Windows answers for this program) with the reason
// written beside it. Anything else -- the dialogs holding different
// settings, the axes crossing elsewhere, another GDI answer, or text placed
// differently outside these classes -- fails, naming the case.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Report.h"
#include "process_run.h"
#include "wine_files.h"

namespace {

const int c_msSweep = 60000;
// --compare's own defaults, so that its count and this test's agree.
const int c_dCell = 1;
const int c_dInk = 2;
// What rounding glyphs at a transformed size may move the ink's edges by
// ("glyph rounding under a transform" below).
const int c_dGlyphRounding = 6;

// Each axis of the setting space at least twice. The 30-degree rotation's
// fields are texts that fit in the fields: they have no ES_AUTOHSCROLL, so a
// longer text is cut to what fits (EN_MAXTEXT), at a width that depends on
// each system's Tahoma.
const std::vector<std::string> c_rgstrSpace = {
    "--escapements", "lfEscapement,900,450",
    "--aligns",      "TA_TOP,TA_BASELINE,TA_BOTTOM",
    "--scales",      "1:1,2:3",
    "--origins",     "(offset),+80",
    "--transforms",  "none;1,0,0,1,0,0;2,0,0,2,0,0;0.866,0.5,-0.5,0.866,0,0;1,0,0.5,1,0,0;-1,0,0,1,0,0",
    "--no-images"};
const int c_cCases = 3 * 3 * 2 * 2 * 6;

ProcessRun RunBounded(const std::vector<std::string>& rgstrArgv)
{
    ProcessOptions options;
    options.msTimeout = c_msSweep;
    return RunProcess(rgstrArgv, options);
}

std::string Ended(const ProcessRun& run)
{
    return (run.fTimedOut ? "timed out; " : "") + std::string("exit ") + std::to_string(run.nExit) + ", signal " +
           std::to_string(run.nSignal) + "; " + run.strErr;
}

// A sweep.jsonl's reports keyed by what each case asked for.
bool LoadSweep(const std::string& strPath, std::map<std::string, SceneReport>* pmap, std::string* pstrError)
{
    std::vector<SceneReport> rgReports;
    int nLine = 0;
    std::string strWhy;
    if (!ReadReportFile(strPath, &rgReports, &nLine, &strWhy)) {
        *pstrError = strPath + ":" + std::to_string(nLine) + ": " + strWhy;
        return false;
    }
    for (size_t i = 0; i < rgReports.size(); i++) {
        if (!rgReports[i].asked) {
            *pstrError = strPath + ": report " + std::to_string(i + 1) + " has no \"asked\" member";
            return false;
        }
        (*pmap)[ReportJson(*rgReports[i].asked).dump()] = rgReports[i];
    }
    return true;
}

ReportJson JsonOf(const SceneReport& report)
{
    return report;
}

// How far apart two inclusive boxes are on their worst edge; a box on one
// side only is infinitely far.
double BoxDistance(const PixelBox& a, const PixelBox& b)
{
    if (a.fEmpty || b.fEmpty)
        return a.fEmpty && b.fEmpty ? 0 : HUGE_VAL;
    return std::max({fabs((double)a.left - b.left), fabs((double)a.top - b.top), fabs((double)a.right - b.right),
                     fabs((double)a.bottom - b.bottom)});
}

std::string BoxText(const PixelBox& box)
{
    if (box.fEmpty)
        return "null";
    return "[" + std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," +
           std::to_string(box.bottom) + "]";
}

// One case of both sweeps, with what the settings make of it.
struct Case {
    const SceneReport* pWine;
    const SceneReport* pLinux;
    std::string strName;
    int nEscapement = 0;  // tenths of a degree; the box's placeholder text is 0
    std::string strAlign;
    // The world transform in force: the identity when the box is unchecked
    // or SetWorldTransform refused the fields.
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
    // Device pixels per page unit: the scale item "W:V" maps a window
    // extent of W to a viewport extent of V on both axes.
    double rPage = 1;

    // Only scaled, by positive factors: the text stays upright.
    bool ScalesOnly() const { return m12 == 0 && m21 == 0 && m11 > 0 && m22 > 0; }
    bool Transformed() const { return !(ScalesOnly() && m11 == 1 && m22 == 1); }
    bool Rotation() const
    {
        return m12 != 0 && fabs(m11 - m22) < 1e-3 && fabs(m12 + m21) < 1e-3 && fabs(m11 * m11 + m12 * m12 - 1) < 1e-2;
    }
    // Not upright on the surface: escaped, or turned, sheared or mirrored by the transform.
    bool TextTurned() const { return nEscapement % 3600 != 0 || !ScalesOnly(); }
    // Our own text lies in the cell the documented rules put it in.
    bool LinuxInkInModel() const { return pLinux->pixels.rInkInside >= 0.98; }
};

Case MakeCase(const SceneReport& wine, const SceneReport& linux)
{
    Case c;
    c.pWine = &wine;
    c.pLinux = &linux;
    const ReportSettings& s = linux.settings;
    c.strName = "case " + std::to_string(linux.nCase.value_or(0)) + " (" +
                (linux.asked ? ReportJson(*linux.asked).dump() : std::string("null")) + ")";
    c.nEscapement = atoi(s.strEscapement.c_str());
    c.strAlign = s.strAlign;
    int nWindow = 1, nViewport = 1;
    if (sscanf(s.strScale.c_str(), "%d:%d", &nWindow, &nViewport) == 2 && nWindow > 0 && nViewport > 0)
        c.rPage = (double)nViewport / nWindow;
    if (s.fXFormBox && linux.gdi.fWorldTransform.value_or(false)) {
        c.m11 = strtod(s.rgstrXForm[0].c_str(), nullptr);
        c.m12 = strtod(s.rgstrXForm[1].c_str(), nullptr);
        c.m21 = strtod(s.rgstrXForm[2].c_str(), nullptr);
        c.m22 = strtod(s.rgstrXForm[3].c_str(), nullptr);
    }
    return c;
}

ReportMetrics MetricsOf(const SceneReport& report)
{
    return report.gdi.metrics.value_or(ReportMetrics());
}

// Whether Wine's ink is ours moved by the alignment step taken as if the
// world transform were the identity: TA_TOP steps from the reference point
// to the baseline by the ascent, TA_BOTTOM back by the descent, along the
// escapement's down direction (sin, cos on a y-down page); the transform
// should carry that step with the glyphs. Edges the surface cuts off are
// left out; the glyphs' own rounding is allowed for.
bool InkMovedByUntransformedStep(const Case& c)
{
    ReportMetrics metrics = MetricsOf(*c.pLinux);
    double rStep = c.strAlign == "TA_TOP" ? metrics.nAscent : -metrics.nDescent;
    const double c_rPi = 3.14159265358979323846;
    double rAngle = c.nEscapement / 10.0 * c_rPi / 180;
    double dx = rStep * sin(rAngle), dy = rStep * cos(rAngle);
    double rgShift[2] = {(dx - (dx * c.m11 + dy * c.m21)) * c.rPage, (dy - (dx * c.m12 + dy * c.m22)) * c.rPage};
    const PixelBox &wine = c.pWine->pixels.ink, &linux = c.pLinux->pixels.ink;
    if (wine.fEmpty || linux.fEmpty)
        return false;
    double rgWine[4] = {(double)wine.left, (double)wine.top, (double)wine.right, (double)wine.bottom};
    double rgLinux[4] = {(double)linux.left, (double)linux.top, (double)linux.right, (double)linux.bottom};
    double rgSize[2] = {(double)c.pLinux->settings.cx, (double)c.pLinux->settings.cy};
    for (size_t i = 0; i < 4; i++) {
        double rLimit = i < 2 ? 0 : rgSize[i - 2] - 1;
        if (rgWine[i] == rLimit || rgLinux[i] == rLimit)
            continue;
        if (fabs(rgWine[i] - rgShift[i % 2] - rgLinux[i]) > c_dGlyphRounding)
            return false;
    }
    return true;
}

bool WineShrinksTheText(const Case& c)
{
    return MetricsOf(*c.pWine).nHeight <= 0.9 * MetricsOf(*c.pLinux).nHeight;
}

bool MisplacedByStep(const Case& c)
{
    if (c.ScalesOnly() || !c.LinuxInkInModel())
        return false;
    return c.Rotation() ? WineShrinksTheText(c) : InkMovedByUntransformedStep(c);
}

// One thing the two reports disagree on.
struct Part {
    std::string strName;  // "cell", "ink", "face", "metrics.ascent", ...
    std::string strWine, strLinux;
    double rWine = 0, rLinux = 0;  // for numbers
    double rDistance = 0;          // for boxes, in pixels
};

std::vector<Part> DifferingParts(const Case& c)
{
    std::vector<Part> rgParts;
    auto addText = [&](const std::string& strName, const ReportJson& wine, const ReportJson& linux) {
        if (wine.dump() != linux.dump())
            rgParts.push_back(Part{strName, wine.dump(), linux.dump(), wine.is_number() ? wine.get<double>() : 0,
                                   linux.is_number() ? linux.get<double>() : 0, 0});
    };
    ReportJson wine = JsonOf(*c.pWine), linux = JsonOf(*c.pLinux);
    addText("settings", wine["settings"], linux["settings"]);
    addText("crossing", wine["pixels"]["crossing"], linux["pixels"]["crossing"]);
    const ReportJson &gWine = wine["gdi"], &gLinux = linux["gdi"];
    addText("world_transform", gWine["world_transform"], gLinux["world_transform"]);
    addText("face", gWine["face"], gLinux["face"]);
    if (gLinux["metrics"].is_object())
        for (const auto& member : gLinux["metrics"].items())
            addText("metrics." + member.key(),
                    gWine["metrics"].contains(member.key()) ? gWine["metrics"][member.key()] : ReportJson(),
                    member.value());
    for (size_t i = 0; i < 2; i++)
        addText(i == 0 ? "extent.cx" : "extent.cy", gWine["extent"].is_array() ? gWine["extent"][i] : ReportJson(),
                gLinux["extent"].is_array() ? gLinux["extent"][i] : ReportJson());
    for (int iPart = 0; iPart < 2; iPart++) {
        const PixelBox& boxWine = iPart == 0 ? c.pWine->pixels.cell : c.pWine->pixels.ink;
        const PixelBox& boxLinux = iPart == 0 ? c.pLinux->pixels.cell : c.pLinux->pixels.ink;
        double r = BoxDistance(boxWine, boxLinux);
        if (r > (iPart == 0 ? c_dCell : c_dInk))
            rgParts.push_back(Part{iPart == 0 ? "cell" : "ink", BoxText(boxWine), BoxText(boxLinux), 0, 0, r});
    }
    return rgParts;
}

bool IsSize(const Part& part)
{
    return part.strName.rfind("metrics.", 0) == 0 || part.strName.rfind("extent.", 0) == 0;
}

// A known way Wine departs, and the parts of a case it accounts for.
struct FaultClass {
    const char* pszName;
    std::function<bool(const Case&, const Part&)> fExplains;
};

const std::vector<FaultClass>& FaultClasses()
{
    static const std::vector<FaultClass> c_rgClasses = {
        // Neither this machine nor Wine's prefix has Arial; both draw
        // fontconfig's metric-compatible Liberation Sans for it. Windows,
        // which has Arial, answers "Arial", and so does the layer for its
        // stand-in; Wine names the stand-in.
        {"face named after Wine's stand-in for Arial",
         [](const Case&, const Part& part) {
             return part.strName == "face" && part.strWine == "\"Liberation Sans\"" && part.strLinux == "\"Arial\"";
         }},
        // tmMaxCharWidth is "the width of the widest character in the
        // font". Wine gives the width of the whole font's bounding box (92
        // at 50 pixels), which no character of the font has: its widest
        // advance is 67 and its widest glyph 61 pixels.
        {"max_char_width wider than any character",
         [](const Case&, const Part& part) {
             return part.strName == "metrics.max_char_width" && part.rWine > part.rLinux;
         }},
        // TA_TOP puts the cell's top at the reference point, so the
        // baseline lies the ascent away along the text's down direction,
        // and the world transform carries that step as it carries the
        // glyphs. Wine takes the step untransformed: under the shear its
        // ink lies half the ascent aside, under the mirror at 900 twice the
        // ascent, exactly the step's error; under the rotation, which also
        // shrinks Wine's text (below), it is off the place our text holds
        // in its documented cell.
        {"TA_TOP text misplaced by a turning transform",
         [](const Case& c, const Part& part) {
             return part.strName == "ink" && c.strAlign == "TA_TOP" && MisplacedByStep(c);
         }},
        // The same step for TA_BOTTOM, back by the descent.
        {"TA_BOTTOM text misplaced by a turning transform",
         [](const Case& c, const Part& part) {
             return part.strName == "ink" && c.strAlign == "TA_BOTTOM" && MisplacedByStep(c);
         }},
        // A rotation keeps lengths, so sizes in logical units and the drawn
        // text are those of the unrotated font. Under a rotating world
        // transform Wine reports smaller sizes (a quarter less height at
        // 30 degrees) and draws the escaped text smaller, off the place the
        // layer's text holds in its documented cell.
        {"text shrunk by a rotating transform",
         [](const Case& c, const Part& part) {
             if (!c.Rotation() || !WineShrinksTheText(c))
                 return false;
             return IsSize(part) || (part.strName == "ink" && c.LinuxInkInModel());
         }},
        // The sizes are whole logical units converted from a font realized
        // in device pixels at the size the transform gives it; how that
        // rounds is documented nowhere, and each side rounds its own way.
        {"sizes rounded under a transform",
         [](const Case& c, const Part& part) {
             return c.Transformed() && IsSize(part) && fabs(part.rWine - part.rLinux) <= 2;
         }},
        // Wine draws the opaque background of turned text upright, or not
        // at all; it belongs under the turned text's cell.
        {"background of turned text",
         [](const Case& c, const Part& part) { return part.strName == "cell" && c.TextTurned(); }},
        // The background is the cell of the font realized in device pixels
        // at the scaled size, and how its ascent and descent round there is
        // documented nowhere: at twice the size the layer's is the device
        // font's own 91 + 21 rows, Wine's twice the 46 + 11 both report
        // (which add up to more than the height of 56 both report too).
        {"background height rounded at a scaled size",
         [](const Case& c, const Part& part) {
             return part.strName == "cell" && c.nEscapement % 3600 == 0 && c.ScalesOnly() && c.Transformed() &&
                    part.rDistance <= 2;
         }},
        // Glyphs realized at a transformed size, their advances rounded
        // there, and where the text leaves the surface the rows it is cut
        // at: a few pixels at the end of the text that no documentation
        // fixes. Wine's transformed glyphs also cover fewer pixels.
        {"glyph rounding under a transform",
         [](const Case& c, const Part& part) {
             return part.strName == "ink" && c.Transformed() && part.rDistance <= c_dGlyphRounding &&
                    c.LinuxInkInModel();
         }},
    };
    return c_rgClasses;
}

class WineSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string strFault = WineRunFault(WindowsRenderer());
        ASSERT_TRUE(strFault.empty()) << strFault;
    }
    static std::string WindowsRenderer() { return WindowsBuildFile("quorvina5-render.exe"); }
    TempDir dir;
};

TEST_F(WineSweep, DiffersFromTheLinuxSweepOnlyByWinesKnownFaults)
{
    std::string strWine = dir.PathOf("win"), strLinux = dir.PathOf("lin");
    std::vector<std::string> rgstrArgs = {"wine", WindowsRenderer(), "--sweep", WinePath(strWine)};
    rgstrArgs.insert(rgstrArgs.end(), c_rgstrSpace.begin(), c_rgstrSpace.end());
    ProcessRun wine = RunBounded(rgstrArgs);
    ASSERT_EQ(wine.nExit, 0) << Ended(wine);
    rgstrArgs = {QV_RENDER, "--sweep", strLinux};
    rgstrArgs.insert(rgstrArgs.end(), c_rgstrSpace.begin(), c_rgstrSpace.end());
    ProcessRun linux = RunBounded(rgstrArgs);
    ASSERT_EQ(linux.nExit, 0) << Ended(linux);

    std::map<std::string, SceneReport> mapWine, mapLinux;
    std::string strError;
    ASSERT_TRUE(LoadSweep(strWine + "/sweep.jsonl", &mapWine, &strError)) << strError;
    ASSERT_TRUE(LoadSweep(strLinux + "/sweep.jsonl", &mapLinux, &strError)) << strError;
    ASSERT_EQ((int)mapLinux.size(), c_cCases);
    ASSERT_EQ(mapWine.size(), mapLinux.size());

    int cDiffer = 0, cAgree = 0, cAgreeButFont = 0;
    std::map<std::string, int> mapClassCount;
    for (const auto& entry : mapLinux) {
        auto it = mapWine.find(entry.first);
        ASSERT_NE(it, mapWine.end()) << "no Wine case asked " << entry.first;
        Case c = MakeCase(it->second, entry.second);
        std::vector<Part> rgParts = DifferingParts(c);
        if (rgParts.empty()) {
            cAgree++;
            continue;
        }
        cDiffer++;
        std::set<std::string> setClasses;
        bool fOnlyFont = true;
        for (const Part& part : rgParts) {
            const FaultClass* pClass = nullptr;
            for (const FaultClass& fault : FaultClasses())
                if (fault.fExplains(c, part)) {
                    pClass = &fault;
                    break;
                }
            if (pClass == nullptr) {
                ADD_FAILURE() << c.strName << ": " << part.strName << " differs in no known way: Wine " << part.strWine
                              << ", Linux " << part.strLinux;
                continue;
            }
            setClasses.insert(pClass->pszName);
            fOnlyFont = fOnlyFont && (part.strName == "face" || part.strName == "metrics.max_char_width");
        }
        cAgreeButFont += fOnlyFont;
        for (const std::string& str : setClasses)
            mapClassCount[str]++;
    }
    printf("%d cases: %d agree, %d more agree but for the face name and max_char_width\n", (int)mapLinux.size(), cAgree,
           cAgreeButFont);
    for (const FaultClass& fault : FaultClasses())
        printf("  %3d  %s\n", mapClassCount[fault.pszName], fault.pszName);

    // --compare finds the same disagreements.
    ProcessRun compare = RunBounded({QV_RENDER, "--compare", strWine, strLinux});
    ASSERT_EQ(compare.nExit, cDiffer == 0 ? 0 : 1) << Ended(compare) << compare.strOut;
    std::string strCount = std::to_string(c_cCases) + " matched, " + std::to_string(cDiffer) + " differ";
    EXPECT_NE(compare.strOut.find(strCount), std::string::npos) << "expected '" << strCount << "' in:\n"
                                                                << compare.strOut;
    EXPECT_EQ(compare.strOut.find("only in"), std::string::npos) << compare.strOut;
}

}  // namespace
