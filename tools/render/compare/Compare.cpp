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
#include "Report.h"
#include "OutputFile.h"
#include "Compare.h"
#include "SceneMeasure.h"

namespace fs = std::filesystem;

namespace {

std::string CaseKey(const SceneReport& report);

struct Sweep {
    std::string strFile;  // the sweep.jsonl read
    std::string strDir;   // the folder its images are in
    std::vector<SceneReport> rgReports;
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
    if (!fs::is_regular_file(path, ec))
        return "cannot read '" + EscapeForLine(pSweep->strFile) + "'";
    int nLine = 0;
    std::string strWhy;
    if (!ReadReportFile(pSweep->strFile, &pSweep->rgReports, &nLine, &strWhy))
        return nLine == 0 ? "cannot read '" + EscapeForLine(pSweep->strFile) + "': " + strWhy
                          : EscapeForLine(pSweep->strFile) + ":" + std::to_string(nLine) + ": " + strWhy;
    for (size_t i = 0; i < pSweep->rgReports.size(); i++)
        pSweep->mapByKey.emplace(CaseKey(pSweep->rgReports[i]), i);
    return "";
}

const ReportSettings& AskedSettings(const SceneReport& report)
{
    return report.asked ? *report.asked : report.settings;
}

std::string SettingsJson(const ReportSettings& settings)
{
    return ReportJson(settings).dump(-1, ' ', true);
}

// A sweep's case is known by what it asked for; a single report by what
// its dialog held.
std::string CaseKey(const SceneReport& report)
{
    return SettingsJson(AskedSettings(report));
}

std::string SettingsText(const SceneReport& report)
{
    const ReportSettings& s = AskedSettings(report);
    return CaseTransformText(s) + " | esc " + s.strEscapement + " | " + s.strAlign + " " + s.strScale + " " +
           s.strOrigin;
}

int CaseNumber(const SceneReport& report)
{
    return report.nCase.value_or(0);
}

// How far apart two axis positions or two boxes are; none against one is
// infinitely far.
double Distance(int a, int b)
{
    if (a < 0 || b < 0)
        return a < 0 && b < 0 ? 0 : HUGE_VAL;
    return fabs((double)a - b);
}

double Distance(const PixelBox& a, const PixelBox& b)
{
    if (a.fEmpty || b.fEmpty)
        return a.fEmpty && b.fEmpty ? 0 : HUGE_VAL;
    return std::max({fabs((double)a.left - b.left), fabs((double)a.top - b.top), fabs((double)a.right - b.right),
                     fabs((double)a.bottom - b.bottom)});
}

struct Difference {
    const SceneReport* pA;
    const SceneReport* pB;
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

bool CompareCase(const SceneReport& a, const SceneReport& b, int nTolCell, int nTolInk, Difference* pDiff)
{
    pDiff->pA = &a;
    pDiff->pB = &b;
    const ReportPixels &pa = a.pixels, &pb = b.pixels;
    struct Check {
        const char* pszName;
        double r;
        int nTolerance;
        bool* pf;
    } rgChecks[] = {
        {"crossing", std::max(Distance(pa.xAxisColumn, pb.xAxisColumn), Distance(pa.yAxisRow, pb.yAxisRow)), nTolCell,
         &pDiff->fCrossing},
        {"cell box", Distance(pa.cell, pb.cell), nTolCell, &pDiff->fCell},
        {"ink box", Distance(pa.ink, pb.ink), nTolInk, &pDiff->fInk},
    };
    for (Check& check : rgChecks) {
        if (check.r > check.nTolerance) {
            *check.pf = true;
            pDiff->rWorst = std::max(pDiff->rWorst, check.r);
            pDiff->strWhat += std::string(pDiff->strWhat.empty() ? "" : "; ") + check.pszName + " " + Pixels(check.r);
        }
    }
    std::string strSettingsA = SettingsJson(a.settings), strSettingsB = SettingsJson(b.settings);
    if (strSettingsA != strSettingsB) {
        pDiff->fSettings = true;
        pDiff->strWhat +=
            std::string(pDiff->strWhat.empty() ? "" : "; ") + "dialog held " + strSettingsA + " vs " + strSettingsB;
    }
    ReportJson ga = a.gdi, gb = b.gdi;
    for (const char* psz : {"world_transform", "metrics", "extent", "face"}) {
        std::string strA = ga[psz].dump(-1, ' ', true), strB = gb[psz].dump(-1, ' ', true);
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

std::string ImagePath(const Sweep& sweep, const SceneReport& report)
{
    if (!report.strImage || report.strImage->empty())
        return "";
    return (fs::u8path(sweep.strDir) / fs::u8path(*report.strImage)).u8string();
}

// The overlay: ink on both sides black, on A's only red, on B's only blue,
// the cell of either pale; made in A's pixels, so that two images are held.
// False with the reason when an image cannot be read.
bool WriteOverlay(const std::string& strA, const std::string& strB, const std::string& strOut, std::string* pstrWhy)
{
    std::vector<uint32_t> rgA, rgB;
    int cxA, cyA, cxB, cyB;
    std::string strWhy;
    if (!ReadImage(strA, &rgA, &cxA, &cyA, &strWhy)) {
        *pstrWhy = "cannot read '" + EscapeForLine(strA) + "' (" + strWhy + ")";
        return false;
    }
    if (!ReadImage(strB, &rgB, &cxB, &cyB, &strWhy)) {
        *pstrWhy = "cannot read '" + EscapeForLine(strB) + "' (" + strWhy + ")";
        return false;
    }
    if (cxA != cxB || cyA != cyB) {
        *pstrWhy = "the images differ in size";
        return false;
    }
    // The face is what the corner shows, which differs between systems' colour schemes.
    SceneColors colorsA, colorsB;
    colorsA.rgbFace = rgA[0];
    colorsB.rgbFace = rgB[0];
    for (size_t i = 0; i < rgA.size(); i++) {
        bool fInkA = IsInkPixel(rgA[i], colorsA), fInkB = IsInkPixel(rgB[i], colorsB);
        if (fInkA && fInkB)
            rgA[i] = 0x000000;
        else if (fInkA)
            rgA[i] = 0xE00000;
        else if (fInkB)
            rgA[i] = 0x0050FF;
        else if (rgA[i] == colorsA.rgbCell || rgB[i] == colorsB.rgbCell)
            rgA[i] = 0xFFF4B0;
        else
            rgA[i] = 0xFFFFFF;
    }
    if (!WriteImage(strOut, rgA.data(), cxA, cxA, cyA)) {
        *pstrWhy = "cannot write '" + EscapeForLine(strOut) + "'";
        return false;
    }
    return true;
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
    fs::path pathHtml = fs::u8path(HostPath(args.strHtml));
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
    bool fDirTried = false, fDirMade = false, fOverlays = false;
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
            if (!fDirTried) {
                fDirMade = fs::create_directories(dirFiles, ec);
                fDirTried = true;
            }
            fs::path pathOverlay = dirFiles / ("overlay-" + std::to_string(nCaseA) + "." + ImageExtension());
            std::string strWhy;
            if (WriteOverlay(strImageA, strImageB, pathOverlay.u8string(), &strWhy)) {
                fOverlays = true;
                str += "<figure><img src=\"" + HtmlEscape(RelativeUrl(pathOverlay.u8string(), dirHtml)) +
                       "\" alt=\"overlay\"><figcaption>overlay</figcaption></figure>";
            } else {  // the page is still worth having without this overlay
                fprintf(stderr, "%s: no overlay for case %d: %s\n", c_szRenderProgram, nCaseA, strWhy.c_str());
            }
        }
        str += "</div></section>\n";
    }
    str += "</body></html>\n";
    // A folder made for overlays that none could be made for goes again.
    if (fDirMade && !fOverlays)
        fs::remove(dirFiles, ec);
    if (!WriteOutputFile(args.strHtml, str)) {
        *pstrError = "cannot write '" + EscapeForLine(args.strHtml) + "'";
        return false;
    }
    return true;
}

}  // namespace

// The worst cases shown, and the cases of one side only listed.
#define CWORST 20
#define MAX_LISTED_ON_ONE_SIDE 50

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
    std::vector<const SceneReport*> rgpOnlyA, rgpOnlyB;
    std::vector<std::pair<std::string, GroupCount>> rgGroups;
    std::map<std::string, size_t> mapGroup;
    for (size_t i = 0; i < a.rgReports.size(); i++) {
        const SceneReport& reportA = a.rgReports[i];
        std::string strKey = CaseKey(reportA);
        if (a.mapByKey[strKey] != i)
            continue;  // a repeated case is compared once
        auto it = b.mapByKey.find(strKey);
        if (it == b.mapByKey.end()) {
            rgpOnlyA.push_back(&reportA);
            continue;
        }
        const ReportSettings& s = AskedSettings(reportA);
        std::string strGroup = Padded(CaseTransformText(s), 34) + Padded(s.strEscapement, 14) + Padded(s.strAlign, 12);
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
              [](const SceneReport* p, const SceneReport* q) { return CaseNumber(*p) < CaseNumber(*q); });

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
        const std::vector<const SceneReport*>& rgp = iSide == 0 ? rgpOnlyA : rgpOnlyB;
        if (rgp.empty())
            continue;
        str += std::string("\nonly in ") + (iSide == 0 ? "A" : "B") + ": " + std::to_string(rgp.size()) + " cases\n";
        for (size_t i = 0; i < rgp.size() && i < MAX_LISTED_ON_ONE_SIDE; i++)
            str += "  case " + std::to_string(CaseNumber(*rgp[i])) + "  " + SettingsText(*rgp[i]) + "\n";
        if (rgp.size() > MAX_LISTED_ON_ONE_SIDE)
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
