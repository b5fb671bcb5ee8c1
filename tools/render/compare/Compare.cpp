// --compare A B: two sweeps matched case by case by what they asked for,
// where their pixels or their GDI answers part, and which of those partings
// a class of known differences explains.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Compare.h"
#include "CompareCases.h"
#include "ContactSheet.h"
#include "OutputFile.h"
#include "Report.h"

namespace fs = std::filesystem;

namespace {

// Loads a sweep.jsonl or the folder holding one; "" or the one-line reason.
std::string LoadSweep(const std::string& strPath, CompareSweep* pSweep)
{
    // The overloads taking an error code report a failure as false instead of throwing.
    std::error_code ec;
    fs::path path = fs::u8path(strPath);
    if (fs::is_directory(path, ec))
        path /= "sweep.jsonl";
    pSweep->strFile = path.u8string();
    // The image paths in the reports are resolved against this folder. A bare file name has no
    // parent, so the current folder stands in.
    pSweep->strDir = path.has_parent_path() ? path.parent_path().u8string() : ".";
    if (!fs::is_regular_file(path, ec))
        return "cannot read '" + EscapeForLine(pSweep->strFile) + "'";
    int nLine = 0;
    std::string strWhy;
    if (!ReadReportFile(pSweep->strFile, &pSweep->rgReports, &nLine, &strWhy))
        return nLine == 0 ? "cannot read '" + EscapeForLine(pSweep->strFile) + "': " + strWhy
                          : EscapeForLine(pSweep->strFile) + ":" + std::to_string(nLine) + ": " + strWhy;
    return "";
}

// The reference points into the report, which must outlive it.
const ReportSettings& AskedSettings(const SceneReport& report)
{
    return report.asked ? *report.asked : report.settings;
}

// A sweep's case is known by the whole of what it asked for; a single
// report by what its dialog held.
std::string CaseKey(const SceneReport& report)
{
    // Equal settings give equal text, so cases can be matched as strings; a difference in a single
    // member makes another case.
    return ReportJson(AskedSettings(report)).dump(-1, ' ', true);
}

// emplace does not replace an entry, so a repeated key keeps the index of its first report.
// RunCompare relies on that to skip the repeats.
std::map<std::string, size_t> KeyIndex(const CompareSweep& sweep)
{
    std::map<std::string, size_t> map;
    for (size_t i = 0; i < sweep.rgReports.size(); i++)
        map.emplace(CaseKey(sweep.rgReports[i]), i);
    return map;
}

// A text that fills its column still gets one space, so that neighbouring columns never run
// together. Width is counted in bytes.
std::string Padded(const std::string& str, size_t cch)
{
    return str.size() >= cch ? str + " " : str + std::string(cch - str.size(), ' ');
}

// The first class in list order that explains a part gets it. If none does, the first reason given
// that is not empty is kept for the reader. The case must already have its two reports and its
// parts.
void Classify(const CompareResult& result, const ReportJson& asked, ComparedCase* pCase)
{
    // One part without a class turns this false for good. A case with no parts would count as
    // explained, but RunCompare leaves those out before calling.
    pCase->fExplained = true;
    for (const CasePart& part : pCase->rgParts) {
        int iClass = -1;
        std::string strWhyNot;
        for (size_t i = 0; i < result.rgClasses.size() && iClass < 0; i++) {
            std::string strWhy;
            if (ClassExplains(result.rgClasses[i], *pCase->pA, *pCase->pB, asked, part, &strWhy))
                iClass = (int)i;
            else if (strWhyNot.empty())
                strWhyNot = strWhy;
        }
        // Both lists grow by one entry for each part, explained or not, because they are read with
        // the index of rgParts.
        pCase->rgiClass.push_back(iClass);
        pCase->rgstrWhyNot.push_back(iClass < 0 ? strWhyNot : "");
        pCase->fExplained = pCase->fExplained && iClass >= 0;
        // Only the geometry is in pixels; the other parts are in their own units or NaN and would
        // spoil the order of the cases. Explained parts count here too.
        if (part.fGeometry)
            pCase->rWorst = std::max(pCase->rWorst, part.rOff);
    }
}

// Names only the parts without a class, then adds the first reason found among them on a line of
// its own. Used for cases that are not wholly explained.
std::string CaseLine(const ComparedCase& c)
{
    std::string str = "  case " + std::to_string(CaseNumberOf(*c.pA)) + "/" + std::to_string(CaseNumberOf(*c.pB)) +
                      "  " + CaseSettingsText(*c.pA) + ":";
    std::string strWhyNot;
    for (size_t i = 0; i < c.rgParts.size(); i++) {
        if (c.rgiClass[i] >= 0)
            continue;
        // A trailing colon means that no part has been added yet.
        str += (str.back() == ':' ? " " : "; ") + PartText(c.rgParts[i]);
        if (strWhyNot.empty())
            strWhyNot = c.rgstrWhyNot[i];
    }
    return str + "\n" + (strWhyNot.empty() ? "" : "    (" + strWhyNot + ")\n");
}

}  // namespace

std::string CaseKnobsText(const ReportSettings& settings)
{
    if (!settings.knobs)
        return "";
    // The knobs are told apart from the dialog's scene by the members their
    // report holds, so that a knob added to the report shows without a
    // change here.
    ReportSettings dialog = settings;
    // Only the knobs go back to their defaults. All other settings are equal in both copies, so
    // the loop below drops them.
    dialog.knobs = TextKnobs();
    // jDefault is not const: looking up a member it lacks gives null, so a member present only in
    // the case's own settings still shows unless it is null too.
    ReportJson j = ReportJson(settings), jDefault = ReportJson(dialog);
    std::string str;
    for (const auto& member : j.items())
        if (member.value() != jDefault[member.key()])
            str += (str.empty() ? "" : ", ") + member.key() + " " + member.value().dump(-1, ' ', true);
    return str;
}

std::string CaseSettingsText(const SceneReport& report)
{
    // Taken from what was asked for, like the key, so that the text describes the case as it was
    // matched.
    const ReportSettings& s = AskedSettings(report);
    std::string strKnobs = CaseKnobsText(s);
    return CaseTransformText(s) + " | esc " + s.strEscapement + " | " + s.strAlign + " " + s.strScale + " " +
           s.strOrigin + (strKnobs.empty() ? "" : " | " + strKnobs);
}

int CaseNumberOf(const SceneReport& report)
{
    // A report without a number counts as case 0.
    return report.nCase.value_or(0);
}

// The worst unexplained cases shown, and the cases of one side only listed.
#define CWORST 20
// Both limits shorten the printed lists only; the counts and the exit status cover all cases.
#define MAX_LISTED_ON_ONE_SIDE 50

// Works in fixed stages: load and check the input, match and classify the cases, print the table,
// then write the page. The compared cases hold pointers into the reports of result.a and result.b,
// so neither list may change once matching has begun.
int RunCompare(const RenderArgs& args)
{
    CompareResult result;
    // Each step of loading runs only while strError is empty, so the first failure is the one
    // reported.
    std::string strError = LoadSweep(args.strCompareA, &result.a);
    if (strError.empty())
        strError = LoadSweep(args.strCompareB, &result.b);
    if (strError.empty() && !args.strKnown.empty()) {
        result.strKnownFile = args.strKnown;
        strError = ReadKnownFile(HostPath(args.strKnown), &result.rgClasses);
    }
    // "gdi.*" is added to the result's list and not to the arguments, so the check of --ignore
    // names below does not demand that some report has a gdi part.
    result.rgstrIgnored = args.rgstrIgnore;
    if (args.fGeometryOnly)
        result.rgstrIgnored.push_back("gdi.*");
    // What the classes and --ignore name must be in some report, so that a
    // misspelt name is an error, not a class that never applies. A sweep may
    // mix the dialog's cases with the knobs' (which report more), so the
    // names in reach are those of any case on either side; a class may also
    // name what only the knobs' cases report, and is then out of reach here,
    // not misspelt.
    std::set<std::string> setParts;
    // Gathers the members of the settings of all cases; where cases share a member, the later
    // value replaces the earlier.
    ReportJson asked = ReportJson::object();
    for (const CompareSweep* pSweep : {&result.a, &result.b})
        for (const SceneReport& report : pSweep->rgReports) {
            std::set<std::string> set = PartNames(report);
            setParts.insert(set.begin(), set.end());
            asked.update(ReportJson(AskedSettings(report)));
        }
    // A made-up report with the knobs and their optional answers filled in. Empty values are
    // enough, since PartNames keeps only the names.
    SceneReport knobs;
    knobs.settings.knobs = TextKnobs();
    knobs.gdi.text = ReportTextGdi();
    knobs.gdi.text->outline = std::array<int, 4>{};
    knobs.gdi.text->charExtents = std::vector<int>();
    std::set<std::string> setNamed = PartNames(knobs);
    setNamed.insert(setParts.begin(), setParts.end());
    ReportJson named = ReportJson(knobs.settings);
    named.update(asked);
    // Two sweeps without reports offer no names to check against, so the checks are skipped and
    // rgfInReach stays empty.
    if (strError.empty() && !setParts.empty()) {
        std::string strWhy = CheckKnownAgainst(result.rgClasses, setNamed, named);
        if (!strWhy.empty())
            strError = EscapeForLine(args.strKnown) + ":" + strWhy;
        // The same check again, one class at a time and against the reports' own names only. A
        // failure here is no error; it marks the class as out of reach.
        for (const KnownClass& known : result.rgClasses)
            result.rgfInReach.push_back(CheckKnownAgainst({known}, setParts, asked).empty());
        // Patterns are held against setParts, not setNamed: a name that only the knobs' cases
        // report is an error when no such case is present.
        for (const std::string& strPattern : args.rgstrIgnore) {
            bool fAny = false;
            for (const std::string& strPart : setParts)
                fAny = fAny || PatternNames(strPattern, strPart);
            if (!fAny && strError.empty())
                strError = "--ignore: no part " + EscapeForLine(strPattern) + " in the reports";
        }
    }
    // Bad input ends the run before anything goes to standard output.
    if (!strError.empty()) {
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return 2;
    }
    result.rgcExplainedBy.assign(result.rgClasses.size(), 0);

    const CompareSweep &a = result.a, &b = result.b;
    std::map<std::string, size_t> mapA = KeyIndex(a), mapB = KeyIndex(b);
    std::vector<const SceneReport*> rgpOnlyA, rgpOnlyB;
    // Holds positions in rgGroups rather than pointers, because adding a group may move the
    // others.
    std::map<std::string, size_t> mapGroup;
    PartTolerances tolerances;
    tolerances.nCell = args.nToleranceCell;
    tolerances.nInk = args.nToleranceInk;
    for (size_t i = 0; i < a.rgReports.size(); i++) {
        const SceneReport& reportA = a.rgReports[i];
        std::string strKey = CaseKey(reportA);
        // mapA has the first index of each key. With keys K, M, K the third report finds index 0
        // instead of 2 and is skipped, so cMatched counts distinct cases.
        if (mapA[strKey] != i)
            continue;  // a repeated case is compared once
        auto it = mapB.find(strKey);
        if (it == mapB.end()) {
            rgpOnlyA.push_back(&reportA);
            continue;
        }
        const ReportSettings& s = AskedSettings(reportA);
        std::string strKnobs = CaseKnobsText(s);
        // The line breaks keep neighbouring fields from merging into the same key. Scale and
        // origin are left out, so cases that differ only in those share a group.
        std::string strGroup = CaseTransformText(s) + "\n" + s.strEscapement + "\n" + s.strAlign + "\n" + strKnobs;
        auto itGroup = mapGroup.find(strGroup);
        if (itGroup == mapGroup.end()) {
            itGroup = mapGroup.emplace(strGroup, result.rgGroups.size()).first;
            CompareGroup group;
            group.strTransform = CaseTransformText(s);
            group.strEscapement = s.strEscapement;
            group.strAlign = s.strAlign;
            group.strKnobs = strKnobs;
            result.rgGroups.push_back(group);
        }
        // Taken after the push_back above, which could have moved the groups; none is added while
        // the reference is in use.
        CompareGroup& group = result.rgGroups[itGroup->second];
        group.cCases++;
        result.cMatched++;
        ComparedCase c;
        c.pA = &reportA;
        c.pB = &b.rgReports[it->second];
        c.iGroup = itGroup->second;
        c.rgParts = DifferingParts(*c.pA, *c.pB, tolerances, result.rgstrIgnored);
        // A case that agrees counts as matched and in its group, but is not kept.
        if (c.rgParts.empty())
            continue;
        Classify(result, ReportJson(s), &c);
        group.cDiffer++;
        // Notes each class once per case: one that explains both the cell and the ink adds 1 to
        // its count, not 2.
        std::vector<bool> rgfUsed(result.rgClasses.size(), false);
        bool fSettings = false, fCrossing = false, fCell = false, fInk = false, fGdi = false;
        // The flags come from unexplained parts only, one per kind: a case with both "gdi.face"
        // and "gdi.height" open adds 1 to the group's cGdi.
        for (size_t iPart = 0; iPart < c.rgParts.size(); iPart++) {
            if (c.rgiClass[iPart] >= 0) {
                rgfUsed[(size_t)c.rgiClass[iPart]] = true;
                continue;
            }
            const std::string& strName = c.rgParts[iPart].strName;
            fSettings = fSettings || strName.rfind("settings.", 0) == 0;
            fGdi = fGdi || strName.rfind("gdi.", 0) == 0;
            fCrossing = fCrossing || strName == "crossing";
            fCell = fCell || strName == "cell";
            fInk = fInk || strName == "ink";
        }
        // Counted even when another part leaves the case unexplained, so these counts need not add
        // up to the number of explained cases.
        for (size_t iClass = 0; iClass < rgfUsed.size(); iClass++)
            result.rgcExplainedBy[iClass] += rgfUsed[iClass];
        if (!c.fExplained) {
            group.cUnexplained++;
            group.cSettings += fSettings;
            group.cCrossing += fCrossing;
            group.cCell += fCell;
            group.cInk += fInk;
            group.cGdi += fGdi;
            result.cUnexplained++;
        }
        result.rgCases.push_back(std::move(c));
    }
    for (const auto& entry : mapB)
        if (mapA.find(entry.first) == mapA.end())
            rgpOnlyB.push_back(&b.rgReports[entry.second]);
    // mapB is ordered by the text of the key, which means little to a reader. rgpOnlyA needs no
    // sort, as it follows the order of A's file.
    std::sort(rgpOnlyB.begin(), rgpOnlyB.end(),
              [](const SceneReport* p, const SceneReport* q) { return CaseNumberOf(*p) < CaseNumberOf(*q); });
    // HUGE_VAL sorts to the front, and cases without a differing box or crossing, at 0, to the
    // end. Equal offsets keep A's order.
    std::stable_sort(result.rgCases.begin(), result.rgCases.end(),
                     [](const ComparedCase& p, const ComparedCase& q) { return p.rWorst > q.rWorst; });

    size_t cDiffer = result.rgCases.size();
    std::string str = "A: " + a.strFile + " (" + std::to_string(a.rgReports.size()) + " cases)\nB: " + b.strFile +
                      " (" + std::to_string(b.rgReports.size()) + " cases)\n" + std::to_string(result.cMatched) +
                      " matched, " + std::to_string(cDiffer) + " differ (tolerance: cell " +
                      std::to_string(args.nToleranceCell) + " px, ink " + std::to_string(args.nToleranceInk) + " px)\n";
    if (!result.rgstrIgnored.empty()) {
        str += "ignored:";
        for (const std::string& strPattern : result.rgstrIgnored)
            str += " " + strPattern;
        str += "\n";
    }
    if (!result.rgClasses.empty()) {
        str += "known differences (" + args.strKnown + "): " + std::to_string(cDiffer - result.cUnexplained) +
               " explained, " + std::to_string(result.cUnexplained) + " unexplained\n";
        for (size_t i = 0; i < result.rgClasses.size(); i++) {
            const KnownClass& known = result.rgClasses[i];
            char sz[16];
            snprintf(sz, sizeof(sz), "%6d  ", result.rgcExplainedBy[i]);
            // The size is tested before rgfInReach is read because the list is empty when neither
            // sweep has a report.
            str += sz + known.strName + " (" + (known.iWrong == 0 ? "A" : "B") + " wrong)" +
                   (result.rgcExplainedBy[i] != 0                           ? ""
                    : i < result.rgfInReach.size() && !result.rgfInReach[i] ? ": unused, out of reach of these cases"
                                                                            : ": unused") +
                   "\n";
        }
    }
    if (result.cUnexplained > 0) {
        str += "\n" + std::to_string(result.cUnexplained) + " unexplained:\n" + Padded("transform", 34) +
               Padded("escapement", 14) + Padded("align", 12) + "differ  settings  crossing  cell  ink  gdi" +
               (std::any_of(result.rgGroups.begin(), result.rgGroups.end(),
                            [](const CompareGroup& c) { return !c.strKnobs.empty(); })
                    ? "  knobs\n"
                    : "\n");
        for (const CompareGroup& c : result.rgGroups) {
            if (c.cUnexplained == 0)
                continue;
            char sz[96];
            // The widths repeat those of the heading, where "differ" with its two spaces takes 8
            // and "settings" 10. The first column reads as 3/12, unexplained of all matched cases
            // in the group.
            snprintf(sz, sizeof(sz), "%-8s%-10d%-10d%-6d%-5d%d",
                     (std::to_string(c.cUnexplained) + "/" + std::to_string(c.cCases)).c_str(), c.cSettings,
                     c.cCrossing, c.cCell, c.cInk, c.cGdi);
            str += Padded(c.strTransform, 34) + Padded(c.strEscapement, 14) + Padded(c.strAlign, 12) + sz +
                   (c.strKnobs.empty() ? "" : "    " + c.strKnobs) + "\n";
        }
        str += "\nworst unexplained cases:\n";
        size_t cShown = 0;
        // cShown rises only for unexplained cases, since the test before it stops the evaluation.
        // Explained ones between them do not use up the limit.
        for (const ComparedCase& c : result.rgCases)
            if (!c.fExplained && cShown++ < CWORST)
                str += CaseLine(c);
    }
    for (int iSide = 0; iSide < 2; iSide++) {
        const std::vector<const SceneReport*>& rgp = iSide == 0 ? rgpOnlyA : rgpOnlyB;
        if (rgp.empty())
            continue;
        str += std::string("\nonly in ") + (iSide == 0 ? "A" : "B") + ": " + std::to_string(rgp.size()) + " cases\n";
        for (size_t i = 0; i < rgp.size() && i < MAX_LISTED_ON_ONE_SIDE; i++)
            str += "  case " + std::to_string(CaseNumberOf(*rgp[i])) + "  " + CaseSettingsText(*rgp[i]) + "\n";
        if (rgp.size() > MAX_LISTED_ON_ONE_SIDE)
            str += "  ...\n";
    }
    // The table goes out before the page is written, so it is there even if the page fails.
    if (!WriteStandardOutput(str)) {
        fprintf(stderr, "%s: cannot write to standard output\n", c_szRenderProgram);
        return 1;
    }
    if (!args.strHtml.empty() && !WriteComparePage(args.strHtml, result, &strError)) {
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return 1;
    }
    // Explained differences still give 0, but a case that only one sweep has gives 1 even when all
    // matched cases agree.
    return result.cUnexplained == 0 && rgpOnlyA.empty() && rgpOnlyB.empty() ? 0 : 1;
}
