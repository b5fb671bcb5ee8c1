#include "ContactSheet.h"

#include <limits.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

const double c_rInsideFlag = 0.98;

#define THUMB_WIDTH 180

bool CaseLeavesModel(const SceneReport& report)
{
    for (double r : {report.pixels.rCellInside, report.pixels.rInkInside})
        if (r >= 0 && r < c_rInsideFlag)
            return true;
    return false;
}

std::string HtmlEscape(const std::string& str)
{
    std::string strOut;
    for (unsigned char ch : str) {
        if (ch == '&')
            strOut += "&amp;";
        else if (ch == '<')
            strOut += "&lt;";
        else if (ch == '>')
            strOut += "&gt;";
        else if (ch == '"')
            strOut += "&quot;";
        else if (ch < 0x20 || ch >= 0x7F) {
            char sz[12];
            snprintf(sz, sizeof(sz), "&#%u;", ch < 0x20 || ch == 0x7F ? 0xFFFD : ch);
            strOut += sz;
        } else
            strOut += (char)ch;
    }
    return strOut;
}

std::string CaseTransformText(const ReportSettings& settings)
{
    if (!settings.fXFormBox)
        return "box unchecked";
    std::string str;
    for (const std::string& strField : settings.rgstrXForm)
        str += (str.empty() ? "" : ",") + strField;
    return str;
}

static std::string Percent(double r)
{
    if (r < 0)
        return "-";
    char sz[32];
    snprintf(sz, sizeof(sz), "%.1f%%", r * 100);
    return sz;
}

// A coordinate the report holds as null (NaN) is drawn at 0.
static std::string Number(double r)
{
    if (r != r)
        r = 0;
    char sz[32];
    snprintf(sz, sizeof(sz), "%.2f", r);
    return sz;
}

struct Group {
    std::string strTransform;
    std::string strEscapement;
    std::vector<const SceneReport*> rgpCases;
};

static std::string Thumbnail(const SceneReport& report, int cx, int cy)
{
    const ReportSettings& settings = report.settings;
    int nCase = report.nCase.value_or(0);
    bool fFlag = CaseLeavesModel(report);
    std::string str = "<figure id=\"case-" + std::to_string(nCase) + "\"" + (fFlag ? " class=\"flag\"" : "") + ">";
    str += "<div class=\"thumb\">";
    if (report.strImage)
        str += "<img src=\"" + HtmlEscape(*report.strImage) + "\" alt=\"case " + std::to_string(nCase) + "\">";
    str += "<svg viewBox=\"0 0 " + std::to_string(cx) + " " + std::to_string(cy) + "\">";
    if (report.model.cell) {
        str += "<polygon points=\"";
        for (MeasurePoint pt : *report.model.cell)
            str += Number(pt.x) + "," + Number(pt.y) + " ";
        str += "\"/>";
    }
    str += "</svg></div><figcaption>" + std::to_string(nCase) + " &middot; " + HtmlEscape(settings.strAlign) +
           " &middot; " + HtmlEscape(settings.strScale) + " &middot; " + HtmlEscape(settings.strOrigin) + "<br>cell " +
           Percent(report.pixels.rCellInside) + ", ink " + Percent(report.pixels.rInkInside) +
           "</figcaption></figure>\n";
    return str;
}

std::string BuildContactSheet(const std::vector<SceneReport>& rgReports)
{
    int cx = 1, cy = 1;
    if (!rgReports.empty()) {
        cx = rgReports[0].settings.cx;
        cy = rgReports[0].settings.cy;
    }
    std::vector<Group> rgGroups;
    std::vector<const SceneReport*> rgpFlagged;
    for (const SceneReport& report : rgReports) {
        const ReportSettings& settings = report.settings;
        std::string strTransform = CaseTransformText(settings), strEscapement = settings.strEscapement;
        if (rgGroups.empty() || rgGroups.back().strTransform != strTransform ||
            rgGroups.back().strEscapement != strEscapement)
            rgGroups.push_back(Group{strTransform, strEscapement, {}});
        rgGroups.back().rgpCases.push_back(&report);
        if (CaseLeavesModel(report))
            rgpFlagged.push_back(&report);
    }

    long long cyThumb = cx > 0 ? std::min<long long>((long long)THUMB_WIDTH * cy / cx, INT_MAX) : THUMB_WIDTH;
    std::string str = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Quorvina5 sweep: " +
                      std::to_string(rgReports.size()) +
                      " cases</title>\n<style>\n"
                      "body{font:13px sans-serif;margin:16px;background:#fff;color:#111}\n"
                      "h2{margin:24px 0 4px;border-bottom:1px solid #999}h3{margin:12px 0 4px;font-size:14px}\n"
                      ".grid{display:flex;flex-wrap:wrap;gap:6px}\n"
                      "figure{margin:0;padding:3px;border:2px solid #ddd;width:" +
                      std::to_string(THUMB_WIDTH) +
                      "px}\n"
                      "figure.flag{border-color:#d00;background:#fee}\n"
                      ".thumb{position:relative;width:" +
                      std::to_string(THUMB_WIDTH) + "px;height:" + std::to_string(cyThumb) +
                      "px;background:#eee}\n"
                      ".thumb img{display:block;width:100%;height:100%}\n"
                      ".thumb svg{position:absolute;left:0;top:0;width:100%;height:100%}\n"
                      "polygon{fill:none;stroke:#06f;stroke-width:1.5;vector-effect:non-scaling-stroke}\n"
                      "figcaption{font-size:11px;line-height:1.3}\n"
                      "#flagged a{margin-right:6px}\n"
                      "</style></head><body>\n";
    str += "<h1>Quorvina5 sweep: " + std::to_string(rgReports.size()) + " cases, " + std::to_string(cx) + " &times; " +
           std::to_string(cy) + "</h1>\n";
    str += "<p>Each thumbnail is one case; the blue outline is the text's cell box as the documented mapping "
           "rules place it. A red frame marks a case whose painted cell or ink lies less than " +
           std::to_string((int)(c_rInsideFlag * 100)) + "% inside that box (1-pixel margin).</p>\n";
    str += "<section id=\"flagged\"><h2>" + std::to_string(rgpFlagged.size()) + " cases leave the model</h2><p>";
    for (const SceneReport* pReport : rgpFlagged) {
        std::string strCase = std::to_string(pReport->nCase.value_or(0));
        str += "<a href=\"#case-" + strCase + "\">" + strCase + "</a> ";
    }
    str += "</p></section>\n";
    std::string strLastTransform;
    for (size_t i = 0; i < rgGroups.size(); i++) {
        const Group& group = rgGroups[i];
        if (i == 0 || group.strTransform != strLastTransform)
            str += "<h2>Transform: " + HtmlEscape(group.strTransform) + "</h2>\n";
        strLastTransform = group.strTransform;
        str += "<h3>Escapement &quot;" + HtmlEscape(group.strEscapement) + "&quot;</h3>\n<div class=\"grid\">\n";
        for (const SceneReport* pReport : group.rgpCases)
            str += Thumbnail(*pReport, cx, cy);
        str += "</div>\n";
    }
    str += "</body></html>\n";
    return str;
}
