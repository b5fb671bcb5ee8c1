// --compare A B: two sweeps matched case by case by their settings, and
// where their pixels or their GDI answers part.
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "ImageFile.h"
#include "Json.h"
#include "OutputFile.h"
#include "Compare.h"
#include "SceneMeasure.h"

namespace fs = std::filesystem;

namespace {

std::string CaseKey(const JsonValue& report);

struct Sweep {
    std::string strFile;  // the sweep.jsonl read
    std::string strDir;   // the folder its images are in
    std::vector<JsonValue> rgReports;
    std::map<std::string, size_t> mapByKey;  // settings -> index of its first report
};

// Loads a sweep.jsonl or the folder holding one; "" or the one-line reason.
std::string LoadSweep(const std::string& strPath, Sweep* pSweep)
{
    std::error_code ec;
    fs::path path = fs::u8path(strPath);
    if (fs::is_directory(path, ec))
        path /= "sweep.jsonl";
    pSweep->strFile = path.u8string();
    pSweep->strDir = path.has_parent_path() ? path.parent_path().u8string() : ".";
    std::string strText;
    if (!fs::is_regular_file(path, ec) || !ReadWholeFile(pSweep->strFile, &strText))
        return "cannot read '" + EscapeForLine(pSweep->strFile) + "'";
    std::vector<JsonValue> rgReports;
    std::vector<int> rgnLines;
    std::string strWhy = ParseJsonLines(strText, &rgReports, &rgnLines);
    if (!strWhy.empty())
        return EscapeForLine(pSweep->strFile) + " " + strWhy;
    for (size_t iReport = 0; iReport < rgReports.size(); iReport++) {
        JsonValue& report = rgReports[iReport];
        if (report.kind != JsonValue::OBJECT || report["settings"].kind != JsonValue::OBJECT ||
            report["pixels"].kind != JsonValue::OBJECT || report["gdi"].kind != JsonValue::OBJECT)
            return EscapeForLine(pSweep->strFile) + " line " + std::to_string(rgnLines[iReport]) +
                   ": not a report (settings, gdi and pixels expected)";
        pSweep->mapByKey.emplace(CaseKey(report), pSweep->rgReports.size());
        pSweep->rgReports.push_back(std::move(report));
    }
    return "";
}

const JsonValue& AskedSettings(const JsonValue& report)
{
    const JsonValue& asked = report["asked"];
    return asked.kind == JsonValue::OBJECT ? asked : report["settings"];
}

// A sweep's case is known by what it asked for; a single report by what
// its dialog held.
std::string CaseKey(const JsonValue& report)
{
    return JsonText(AskedSettings(report));
}

std::string SettingsText(const JsonValue& report)
{
    const JsonValue& s = AskedSettings(report);
    return CaseTransformText(s) + " | esc " + s["escapement"].str + " | " + s["align"].str + " " + s["scale"].str +
           " " + s["origin"].str;
}

// How far apart two numbers or two arrays of numbers are; a null against
// a value, or a different shape, is infinitely far.
double Distance(const JsonValue& a, const JsonValue& b)
{
    if (a.kind == JsonValue::NUL && b.kind == JsonValue::NUL)
        return 0;
    if (a.kind == JsonValue::NUMBER && b.kind == JsonValue::NUMBER)
        return fabs(a.r - b.r);
    if (a.kind == JsonValue::ARRAY && b.kind == JsonValue::ARRAY && a.rgItems.size() == b.rgItems.size()) {
        double r = 0;
        for (size_t i = 0; i < a.rgItems.size(); i++)
            r = std::max(r, Distance(a.rgItems[i], b.rgItems[i]));
        return r;
    }
    return HUGE_VAL;
}

struct Difference {
    const JsonValue* pA;
    const JsonValue* pB;
    bool fSettings = false, fCrossing = false, fCell = false, fInk = false, fGdi = false;
    double rWorst = 0;  // pixels; HUGE_VAL when a box shows on one side only
    std::string strWhat;
};

std::string Pixels(double r)
{
    if (r == HUGE_VAL)
        return "shown on one side only";
    char sz[32];
    snprintf(sz, sizeof(sz), "off by %g px", r);
    return sz;
}

bool CompareCase(const JsonValue& a, const JsonValue& b, int nTolCell, int nTolInk, Difference* pDiff)
{
    pDiff->pA = &a;
    pDiff->pB = &b;
    const JsonValue &pa = a["pixels"], &pb = b["pixels"];
    struct Check {
        const char* pszName;
        double r;
        int nTolerance;
        bool* pf;
    } rgChecks[] = {
        {"crossing", Distance(pa["crossing"], pb["crossing"]), nTolCell, &pDiff->fCrossing},
        {"cell box", Distance(pa["cell"]["box"], pb["cell"]["box"]), nTolCell, &pDiff->fCell},
        {"ink box", Distance(pa["ink"]["box"], pb["ink"]["box"]), nTolInk, &pDiff->fInk},
    };
    for (Check& check : rgChecks) {
        if (check.r > check.nTolerance) {
            *check.pf = true;
            pDiff->rWorst = std::max(pDiff->rWorst, check.r);
            pDiff->strWhat += std::string(pDiff->strWhat.empty() ? "" : "; ") + check.pszName + " " + Pixels(check.r);
        }
    }
    std::string strSettingsA = JsonText(a["settings"]), strSettingsB = JsonText(b["settings"]);
    if (strSettingsA != strSettingsB) {
        pDiff->fSettings = true;
        pDiff->strWhat +=
            std::string(pDiff->strWhat.empty() ? "" : "; ") + "dialog held " + strSettingsA + " vs " + strSettingsB;
    }
    const JsonValue &ga = a["gdi"], &gb = b["gdi"];
    for (const char* psz : {"world_transform", "metrics", "extent", "face"}) {
        std::string strA = JsonText(ga[psz]), strB = JsonText(gb[psz]);
        if (strA != strB) {
            pDiff->fGdi = true;
            pDiff->strWhat += std::string(pDiff->strWhat.empty() ? "" : "; ") + psz + " " + strA + " vs " + strB;
        }
    }
    return pDiff->fSettings || pDiff->fCrossing || pDiff->fCell || pDiff->fInk || pDiff->fGdi;
}

struct GroupCount {
    int cCases = 0, cDiffer = 0, cSettings = 0, cCrossing = 0, cCell = 0, cInk = 0, cGdi = 0;
};

std::string Padded(const std::string& str, size_t cch)
{
    return str.size() >= cch ? str + " " : str + std::string(cch - str.size(), ' ');
}

std::string ImagePath(const Sweep& sweep, const JsonValue& report)
{
    const JsonValue& image = report["image"];
    if (image.kind != JsonValue::STRING || image.str.empty())
        return "";
    return (fs::u8path(sweep.strDir) / fs::u8path(image.str)).u8string();
}

// The overlay: ink on both sides black, on A's only red, on B's only blue,
// the cell of either pale.
bool WriteOverlay(const std::string& strA, const std::string& strB, const std::string& strOut)
{
    std::vector<uint32_t> rgA, rgB;
    int cxA, cyA, cxB, cyB;
    if (!ReadImage(strA, &rgA, &cxA, &cyA) || !ReadImage(strB, &rgB, &cxB, &cyB) || cxA != cxB || cyA != cyB)
        return false;
    // The face is what the corner shows, which differs between systems' colour schemes.
    SceneColors colorsA, colorsB;
    colorsA.rgbFace = rgA[0];
    colorsB.rgbFace = rgB[0];
    std::vector<uint32_t> rgOut(rgA.size());
    for (size_t i = 0; i < rgA.size(); i++) {
        bool fInkA = IsInkPixel(rgA[i], colorsA), fInkB = IsInkPixel(rgB[i], colorsB);
        if (fInkA && fInkB)
            rgOut[i] = 0x000000;
        else if (fInkA)
            rgOut[i] = 0xE00000;
        else if (fInkB)
            rgOut[i] = 0x0050FF;
        else if (rgA[i] == colorsA.rgbCell || rgB[i] == colorsB.rgbCell)
            rgOut[i] = 0xFFF4B0;
        else
            rgOut[i] = 0xFFFFFF;
    }
    return WriteImage(strOut, rgOut.data(), cxA, cxA, cyA);
}

std::string RelativeUrl(const std::string& strPath, const fs::path& dirBase)
{
    std::error_code ec;
    fs::path path = fs::absolute(fs::u8path(strPath), ec);
    fs::path rel = fs::relative(path, fs::absolute(dirBase, ec), ec);
    std::string str = (ec || rel.empty() ? path : rel).generic_u8string();
    std::string strUrl;
    for (unsigned char ch : str) {
        if (ch == ' ' || ch == '#' || ch == '?' || ch == '%' || ch >= 0x80 || ch < 0x20) {
            char sz[4];
            snprintf(sz, sizeof(sz), "%%%02X", ch);
            strUrl += sz;
        } else {
            strUrl += (char)ch;
        }
    }
    return strUrl;
}

bool WriteComparePage(const RenderArgs& args, const Sweep& a, const Sweep& b, const std::vector<Difference>& rgDiffs,
                      std::string* pstrError)
{
    fs::path pathHtml = fs::u8path(args.strHtml);
    fs::path dirHtml = pathHtml.has_parent_path() ? pathHtml.parent_path() : fs::path(".");
    fs::path dirFiles = dirHtml / (pathHtml.stem().u8string() + "_files");
    std::error_code ec;
    std::string str = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Quorvina5 "
                      "comparison</title>\n<style>\n"
                      "body{font:13px sans-serif;margin:16px}\n"
                      "section{margin:16px 0;border-top:1px solid #999}\n"
                      ".row{display:flex;gap:8px}.row figure{margin:0}\n"
                      ".row img{width:320px;border:1px solid #ccc;display:block}\n"
                      ".key span{padding:0 6px;color:#fff}\n"
                      "</style></head><body>\n<h1>Quorvina5 comparison</h1>\n<p>A: " +
                      HtmlEscape(a.strFile) + "<br>B: " + HtmlEscape(b.strFile) + "<br>" +
                      std::to_string(rgDiffs.size()) +
                      " cases differ.</p>\n<p class=\"key\">Overlay: <span style=\"background:#000\">ink of "
                      "both</span> <span style=\"background:#e00000\">A only</span> <span "
                      "style=\"background:#0050ff\">B only</span></p>\n";
    bool fDirMade = false;
    for (const Difference& diff : rgDiffs) {
        int nCaseA = CaseNumber(*diff.pA), nCaseB = CaseNumber(*diff.pB);
        str += "<section><h3>A case " + std::to_string(nCaseA) + ", B case " + std::to_string(nCaseB) + ": " +
               HtmlEscape(SettingsText(*diff.pA)) + "</h3><p>" + HtmlEscape(diff.strWhat) + "</p><div class=\"row\">";
        std::string strImageA = ImagePath(a, *diff.pA), strImageB = ImagePath(b, *diff.pB);
        if (!strImageA.empty())
            str += "<figure><img src=\"" + HtmlEscape(RelativeUrl(strImageA, dirHtml)) +
                   "\" alt=\"A\"><figcaption>A</figcaption></figure>";
        if (!strImageB.empty())
            str += "<figure><img src=\"" + HtmlEscape(RelativeUrl(strImageB, dirHtml)) +
                   "\" alt=\"B\"><figcaption>B</figcaption></figure>";
        if (!strImageA.empty() && !strImageB.empty()) {
            if (!fDirMade) {
                fs::create_directories(dirFiles, ec);
                fDirMade = true;
            }
            fs::path pathOverlay = dirFiles / ("overlay-" + std::to_string(nCaseA) + "." + ImageExtension());
            if (WriteOverlay(strImageA, strImageB, pathOverlay.u8string()))
                str += "<figure><img src=\"" + HtmlEscape(RelativeUrl(pathOverlay.u8string(), dirHtml)) +
                       "\" alt=\"overlay\"><figcaption>overlay</figcaption></figure>";
        }
        str += "</div></section>\n";
    }
    str += "</body></html>\n";
    if (!WriteOutputFile(args.strHtml, str)) {
        *pstrError = "cannot write '" + EscapeForLine(args.strHtml) + "'";
        return false;
    }
    return true;
}

}  // namespace

#define CWORST 20
#define CONE_SIDED_LISTED 50

int RunCompare(const RenderArgs& args)
{
    Sweep a, b;
    std::string strError = LoadSweep(args.strCompareA, &a);
    if (strError.empty())
        strError = LoadSweep(args.strCompareB, &b);
    if (!strError.empty()) {
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return 2;
    }

    std::vector<Difference> rgDiffs;
    std::vector<const JsonValue*> rgpOnlyA, rgpOnlyB;
    std::vector<std::pair<std::string, GroupCount>> rgGroups;
    std::map<std::string, size_t> mapGroup;
    for (size_t i = 0; i < a.rgReports.size(); i++) {
        const JsonValue& reportA = a.rgReports[i];
        std::string strKey = CaseKey(reportA);
        if (a.mapByKey[strKey] != i)
            continue;  // a repeated case is compared once
        auto it = b.mapByKey.find(strKey);
        if (it == b.mapByKey.end()) {
            rgpOnlyA.push_back(&reportA);
            continue;
        }
        const JsonValue& s = AskedSettings(reportA);
        std::string strGroup =
            Padded(CaseTransformText(s), 34) + Padded(s["escapement"].str, 14) + Padded(s["align"].str, 12);
        auto itGroup = mapGroup.find(strGroup);
        if (itGroup == mapGroup.end()) {
            itGroup = mapGroup.emplace(strGroup, rgGroups.size()).first;
            rgGroups.emplace_back(strGroup, GroupCount());
        }
        GroupCount& count = rgGroups[itGroup->second].second;
        count.cCases++;
        Difference diff;
        if (CompareCase(reportA, b.rgReports[it->second], args.nToleranceCell, args.nToleranceInk, &diff)) {
            count.cDiffer++;
            count.cSettings += diff.fSettings;
            count.cCrossing += diff.fCrossing;
            count.cCell += diff.fCell;
            count.cInk += diff.fInk;
            count.cGdi += diff.fGdi;
            rgDiffs.push_back(diff);
        }
    }
    for (const auto& entry : b.mapByKey)
        if (a.mapByKey.find(entry.first) == a.mapByKey.end())
            rgpOnlyB.push_back(&b.rgReports[entry.second]);
    std::sort(rgpOnlyB.begin(), rgpOnlyB.end(),
              [](const JsonValue* p, const JsonValue* q) { return CaseNumber(*p) < CaseNumber(*q); });

    size_t cMatched = 0;
    for (const auto& group : rgGroups)
        cMatched += group.second.cCases;
    std::string str = "A: " + a.strFile + " (" + std::to_string(a.rgReports.size()) + " cases)\nB: " + b.strFile +
                      " (" + std::to_string(b.rgReports.size()) + " cases)\n" + std::to_string(cMatched) +
                      " matched, " + std::to_string(rgDiffs.size()) + " differ (tolerance: cell " +
                      std::to_string(args.nToleranceCell) + " px, ink " + std::to_string(args.nToleranceInk) + " px)\n";
    if (!rgDiffs.empty()) {
        str += "\n" + Padded("transform", 34) + Padded("escapement", 14) + Padded("align", 12) +
               "differ  settings  crossing  cell  ink  gdi\n";
        for (const auto& group : rgGroups) {
            const GroupCount& c = group.second;
            if (c.cDiffer == 0)
                continue;
            char sz[96];
            snprintf(sz, sizeof(sz), "%-8s%-10d%-10d%-6d%-5d%d\n",
                     (std::to_string(c.cDiffer) + "/" + std::to_string(c.cCases)).c_str(), c.cSettings, c.cCrossing,
                     c.cCell, c.cInk, c.cGdi);
            str += group.first + sz;
        }
        std::vector<const Difference*> rgpWorst;
        for (const Difference& diff : rgDiffs)
            rgpWorst.push_back(&diff);
        std::stable_sort(rgpWorst.begin(), rgpWorst.end(),
                         [](const Difference* p, const Difference* q) { return p->rWorst > q->rWorst; });
        if (rgpWorst.size() > CWORST)
            rgpWorst.resize(CWORST);
        str += "\nworst cases:\n";
        for (const Difference* pDiff : rgpWorst)
            str += "  case " + std::to_string(CaseNumber(*pDiff->pA)) + "/" + std::to_string(CaseNumber(*pDiff->pB)) +
                   "  " + SettingsText(*pDiff->pA) + ": " + pDiff->strWhat + "\n";
    }
    for (int iSide = 0; iSide < 2; iSide++) {
        const std::vector<const JsonValue*>& rgp = iSide == 0 ? rgpOnlyA : rgpOnlyB;
        if (rgp.empty())
            continue;
        str += std::string("\nonly in ") + (iSide == 0 ? "A" : "B") + ": " + std::to_string(rgp.size()) + " cases\n";
        for (size_t i = 0; i < rgp.size() && i < CONE_SIDED_LISTED; i++)
            str += "  case " + std::to_string(CaseNumber(*rgp[i])) + "  " + SettingsText(*rgp[i]) + "\n";
        if (rgp.size() > CONE_SIDED_LISTED)
            str += "  ...\n";
    }
    if (!WriteStandardOutput(str)) {
        fprintf(stderr, "%s: cannot write to standard output\n", c_szRenderProgram);
        return 1;
    }
    if (!args.strHtml.empty() && !WriteComparePage(args, a, b, rgDiffs, &strError)) {
        fprintf(stderr, "%s: %s\n", c_szRenderProgram, strError.c_str());
        return 1;
    }
    return rgDiffs.empty() && rgpOnlyA.empty() && rgpOnlyB.empty() ? 0 : 1;
}
