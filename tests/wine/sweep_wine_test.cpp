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

#include "Json.h"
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
bool LoadSweep(const std::string& strPath, std::map<std::string, JsonValue>* pmap, std::string* pstrError)
{
    std::ifstream is(strPath, std::ios::binary);
    if (!is) {
        *pstrError = "cannot read " + strPath;
        return false;
    }
    std::string strText((std::istreambuf_iterator<char>(is)), std::istreambuf_iterator<char>());
    std::vector<JsonValue> rgReports;
    std::vector<int> rgnLines;
    std::string strWhy = ParseJsonLines(strText, &rgReports, &rgnLines);
    for (size_t i = 0; i < rgReports.size() && strWhy.empty(); i++) {
        if (rgReports[i]["asked"].kind != JsonValue::OBJECT)
            strWhy = "line " + std::to_string(rgnLines[i]) + ": no \"asked\" member";
        else
            (*pmap)[JsonText(rgReports[i]["asked"])] = rgReports[i];
    }
    if (!strWhy.empty())
        *pstrError = strPath + " " + strWhy;
    return strWhy.empty();
}

// How far apart two inclusive boxes are on their worst edge; a box on one
// side only is infinitely far.
double BoxDistance(const JsonValue& a, const JsonValue& b)
{
    if (a.IsNull() && b.IsNull())
        return 0;
    if (a.kind != JsonValue::ARRAY || b.kind != JsonValue::ARRAY || a.rgItems.size() != b.rgItems.size())
        return HUGE_VAL;
    double r = 0;
    for (size_t i = 0; i < a.rgItems.size(); i++)
        r = std::max(r, fabs(a.At(i).r - b.At(i).r));
    return r;
}

double Inside(const JsonValue& pixels, const char* pszWhich)
{
    const JsonValue& value = pixels[pszWhich];
    return value.kind == JsonValue::NUMBER ? value.r : -1;
}

// One case of both sweeps, with what the settings make of it.
struct Case {
    const JsonValue* pWine;
    const JsonValue* pLinux;
    std::string strName;
    int nEscapement = 0;  // tenths of a degree; the box's placeholder text is 0
    std::string strAlign;
    // The world transform in force: the identity when the box is unchecked
    // or SetWorldTransform refused the fields.
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
    // Device pixels per page unit: the scale item "W:V" maps a window
    // extent of W to a viewport extent of V on both axes.
    double rPage = 1;

    const JsonValue& Wine(const char* pszPart) const { return (*pWine)[pszPart]; }
    const JsonValue& Linux(const char* pszPart) const { return (*pLinux)[pszPart]; }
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
    bool LinuxInkInModel() const { return Inside(Linux("pixels"), "ink_inside") >= 0.98; }
};

Case MakeCase(const JsonValue& wine, const JsonValue& linux)
{
    Case c;
    c.pWine = &wine;
    c.pLinux = &linux;
    const JsonValue& s = linux["settings"];
    c.strName = "case " + std::to_string((int)linux["case"].r) + " (" + JsonText(linux["asked"]) + ")";
    c.nEscapement = atoi(s["escapement"].str.c_str());
    c.strAlign = s["align"].str;
    int nWindow = 1, nViewport = 1;
    if (sscanf(s["scale"].str.c_str(), "%d:%d", &nWindow, &nViewport) == 2 && nWindow > 0 && nViewport > 0)
        c.rPage = (double)nViewport / nWindow;
    if (s["xform_box"].f && linux["gdi"]["world_transform"].f) {
        const JsonValue& xform = s["xform"];
        c.m11 = strtod(xform.At(0).str.c_str(), nullptr);
        c.m12 = strtod(xform.At(1).str.c_str(), nullptr);
        c.m21 = strtod(xform.At(2).str.c_str(), nullptr);
        c.m22 = strtod(xform.At(3).str.c_str(), nullptr);
    }
    return c;
}

// Whether Wine's ink is ours moved by the alignment step taken as if the
// world transform were the identity: TA_TOP steps from the reference point
// to the baseline by the ascent, TA_BOTTOM back by the descent, along the
// escapement's down direction (sin, cos on a y-down page); the transform
// should carry that step with the glyphs. Edges the surface cuts off are
// left out; the glyphs' own rounding is allowed for.
bool InkMovedByUntransformedStep(const Case& c)
{
    const JsonValue& metrics = c.Linux("gdi")["metrics"];
    double rStep = c.strAlign == "TA_TOP" ? metrics["ascent"].r : -metrics["descent"].r;
    const double c_rPi = 3.14159265358979323846;
    double rAngle = c.nEscapement / 10.0 * c_rPi / 180;
    double dx = rStep * sin(rAngle), dy = rStep * cos(rAngle);
    double rgShift[2] = {(dx - (dx * c.m11 + dy * c.m21)) * c.rPage, (dy - (dx * c.m12 + dy * c.m22)) * c.rPage};
    const JsonValue &wine = c.Wine("pixels")["ink"]["box"], &linux = c.Linux("pixels")["ink"]["box"];
    const JsonValue& size = c.Linux("settings")["size"];
    if (wine.rgItems.size() != 4 || linux.rgItems.size() != 4)
        return false;
    for (size_t i = 0; i < 4; i++) {
        double rLimit = i < 2 ? 0 : size.At(i - 2).r - 1;
        if (wine.At(i).r == rLimit || linux.At(i).r == rLimit)
            continue;
        if (fabs(wine.At(i).r - rgShift[i % 2] - linux.At(i).r) > c_dGlyphRounding)
            return false;
    }
    return true;
}

bool WineShrinksTheText(const Case& c)
{
    return c.Wine("gdi")["metrics"]["height"].r <= 0.9 * c.Linux("gdi")["metrics"]["height"].r;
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
    auto addText = [&](const std::string& strName, const JsonValue& wine, const JsonValue& linux) {
        if (JsonText(wine) != JsonText(linux))
            rgParts.push_back(Part{strName, JsonText(wine), JsonText(linux), wine.r, linux.r, 0});
    };
    addText("settings", c.Wine("settings"), c.Linux("settings"));
    const JsonValue &pxWine = c.Wine("pixels"), &pxLinux = c.Linux("pixels");
    addText("crossing", pxWine["crossing"], pxLinux["crossing"]);
    const JsonValue &gWine = c.Wine("gdi"), &gLinux = c.Linux("gdi");
    addText("world_transform", gWine["world_transform"], gLinux["world_transform"]);
    addText("face", gWine["face"], gLinux["face"]);
    for (const auto& member : gLinux["metrics"].rgMembers)
        addText("metrics." + member.first, gWine["metrics"][member.first.c_str()], member.second);
    for (size_t i = 0; i < 2; i++)
        addText(i == 0 ? "extent.cx" : "extent.cy", gWine["extent"].At(i), gLinux["extent"].At(i));
    for (const char* psz : {"cell", "ink"}) {
        double r = BoxDistance(pxWine[psz]["box"], pxLinux[psz]["box"]);
        if (r > (psz[0] == 'c' ? c_dCell : c_dInk))
            rgParts.push_back(Part{psz, JsonText(pxWine[psz]["box"]), JsonText(pxLinux[psz]["box"]), 0, 0, r});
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

    std::map<std::string, JsonValue> mapWine, mapLinux;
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
