// The differing parts of a case's two reports.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <functional>

#include "CaseParts.h"

namespace {

// An empty box becomes null, which PixelOff takes as equal to another empty box and infinitely far
// from a drawn one.
ReportJson BoxJson(const PixelBox& box)
{
    if (box.fEmpty)
        return nullptr;
    return ReportJson::array({box.left, box.top, box.right, box.bottom});
}

ReportJson CrossingJson(const ReportPixels& pixels)
{
    // A negative column or row becomes null in its own slot, so the other axis is still measured.
    return ReportJson::array({pixels.xAxisColumn < 0 ? ReportJson() : ReportJson(pixels.xAxisColumn),
                              pixels.yAxisRow < 0 ? ReportJson() : ReportJson(pixels.yAxisRow)});
}

// Positions and boxes: an edge or axis on one side only is infinitely far.
double PixelOff(const ReportJson& a, const ReportJson& b)
{
    if (a.is_null() || b.is_null())
        return a.is_null() && b.is_null() ? 0 : HUGE_VAL;
    double r = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        if (a[i].is_null() || b[i].is_null()) {
            if (a[i].is_null() != b[i].is_null())
                return HUGE_VAL;
            continue;
        }
        // The largest offset of a single edge, not a sum: [10, 5, 40, 20] against [12, 5, 41, 20]
        // gives 2.
        r = std::max(r, fabs(a[i].get<double>() - b[i].get<double>()));
    }
    return r;
}

// The largest difference of an element: [1, 5] against [4, 6] gives 3. Strings, mixed types and
// arrays of unequal length have no distance and give NaN, which the page shows as a blank.
double NumberOff(const ReportJson& a, const ReportJson& b)
{
    if (a.is_number() && b.is_number())
        return fabs(a.get<double>() - b.get<double>());
    if (!a.is_array() || !b.is_array() || a.size() != b.size())
        return NAN;
    double r = 0;
    for (size_t i = 0; i < a.size(); i++) {
        if (!a[i].is_number() || !b[i].is_number())
            return NAN;
        r = std::max(r, fabs(a[i].get<double>() - b[i].get<double>()));
    }
    return r;
}

// Objects are walked into; anything else is one part.
void EachLeaf(const std::string& strPrefix, const ReportJson& a, const ReportJson& b,
              const std::function<void(const std::string&, const ReportJson&, const ReportJson&)>& fn)
{
    if (a.is_object() && b.is_object()) {
        // The first loop takes a's members, with null where b lacks one; the second adds only
        // those b alone has, so a shared member reaches fn once.
        for (const auto& member : a.items())
            EachLeaf(strPrefix + "." + member.key(), member.value(),
                     b.contains(member.key()) ? b[member.key()] : ReportJson(), fn);
        for (const auto& member : b.items())
            if (!a.contains(member.key()))
                EachLeaf(strPrefix + "." + member.key(), ReportJson(), member.value(), fn);
        return;
    }
    // An object against null also ends here, as one part under its own name rather than one for
    // each member.
    fn(strPrefix, a, b);
}

}  // namespace

bool PatternNames(const std::string& strPattern, const std::string& strPart)
{
    if (strPattern.size() >= 2 && strPattern.compare(strPattern.size() - 2, 2, ".*") == 0) {
        // For "gdi.*" the prefix kept is "gdi.", 4 characters: "gdi.face" matches, while "gdi" and
        // "gdifont" do not.
        size_t cch = strPattern.size() - 1;  // the prefix and its dot
        return strPart.size() > cch && strPart.compare(0, cch, strPattern, 0, cch) == 0;
    }
    return strPattern == strPart;
}

std::set<std::string> PartNames(const SceneReport& report)
{
    std::set<std::string> set = {"crossing", "cell", "ink"};
    ReportJson settings = report.settings, gdi = report.gdi;
    auto add = [&](const std::string& strName, const ReportJson&, const ReportJson&) { set.insert(strName); };
    // Walking a report against itself visits each leaf once; only the names are kept.
    EachLeaf("settings", settings, settings, add);
    EachLeaf("gdi", gdi, gdi, add);
    return set;
}

std::vector<CasePart> DifferingParts(const SceneReport& a, const SceneReport& b, const PartTolerances& tolerances,
                                     const std::vector<std::string>& rgstrIgnored)
{
    std::vector<CasePart> rgParts;
    auto ignored = [&](const std::string& strName) {
        for (const std::string& strPattern : rgstrIgnored)
            if (PatternNames(strPattern, strName))
                return true;
        return false;
    };
    auto addGeometry = [&](const char* pszName, ReportJson ja, ReportJson jb, int nTolerance) {
        double r = PixelOff(ja, jb);
        // An offset equal to the tolerance passes: with 2 px for ink, 2 is accepted and 3 is
        // listed. HUGE_VAL exceeds whatever tolerance is set, so a box on one side only is listed
        // unless ignored.
        if (r > nTolerance && !ignored(pszName))
            rgParts.push_back(CasePart{pszName, std::move(ja), std::move(jb), r, true});
    };
    addGeometry("crossing", CrossingJson(a.pixels), CrossingJson(b.pixels), tolerances.nCell);
    addGeometry("cell", BoxJson(a.pixels.cell), BoxJson(b.pixels.cell), tolerances.nCell);
    addGeometry("ink", BoxJson(a.pixels.ink), BoxJson(b.pixels.ink), tolerances.nInk);
    auto addLeaf = [&](const std::string& strName, const ReportJson& ja, const ReportJson& jb) {
        // Inequality of the values decides here, without a tolerance; NumberOff only describes the
        // distance, and its NaN must not be compared.
        if (ja != jb && !ignored(strName))
            rgParts.push_back(CasePart{strName, ja, jb, NumberOff(ja, jb), false});
    };
    ReportJson settingsA = a.settings, settingsB = b.settings, gdiA = a.gdi, gdiB = b.gdi;
    EachLeaf("settings", settingsA, settingsB, addLeaf);
    EachLeaf("gdi", gdiA, gdiB, addLeaf);
    return rgParts;
}

std::string PartText(const CasePart& part)
{
    // The word "box" is for the reader only; patterns match the bare name.
    std::string strName = part.strName == "cell" || part.strName == "ink" ? part.strName + " box" : part.strName;
    if (part.fGeometry) {
        if (part.rOff == HUGE_VAL)
            return strName + " shown on one side only";
        char sz[32];
        snprintf(sz, sizeof(sz), " off by %g px", part.rOff);
        return strName + sz;
    }
    // The arguments of dump keep the value on one line and escape whatever is not ASCII.
    return strName + " " + part.a.dump(-1, ' ', true) + " vs " + part.b.dump(-1, ' ', true);
}
