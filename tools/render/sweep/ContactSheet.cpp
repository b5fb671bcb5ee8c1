#include "ContactSheet.h"

#include <limits.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "RenderArgs.h"

const double c_rInsideFlag = 0.98;

#define THUMB_WIDTH 180

bool CaseLeavesModel(const JsonValue& report)
{
    const JsonValue& pixels = report["pixels"];
    for (const char* psz : {"cell_inside", "ink_inside"}) {
        const JsonValue& value = pixels[psz];
        if (value.kind == JsonValue::NUMBER && value.r < c_rInsideFlag)
            return true;
    }
    return false;
}

int CaseNumber(const JsonValue& report)
{
    const JsonValue& value = report["case"];
    // A line from anywhere but a sweep may hold any number, and converting
    // one beyond an int is undefined.
    if (value.kind != JsonValue::NUMBER || !(value.r >= INT_MIN && value.r <= INT_MAX))
        return 0;
    return (int)value.r;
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

std::string CaseTransformText(const JsonValue& settings)
{
    if (!settings["xform_box"].f)
        return "box unchecked";
    std::string str;
    for (const JsonValue& field : settings["xform"].rgItems)
        str += (str.empty() ? "" : ",") + field.str;
    return str;
}

static std::string Percent(const JsonValue& value)
{
    if (value.kind != JsonValue::NUMBER)
        return "-";
    char sz[32];
    snprintf(sz, sizeof(sz), "%.1f%%", value.r * 100);
    return sz;
}

static std::string Number(double r)
{
    char sz[32];
    snprintf(sz, sizeof(sz), "%.2f", r);
    return sz;
}

struct Group {
    std::string strTransform;
    std::string strEscapement;
    std::vector<const JsonValue*> rgpCases;
};

static std::string Thumbnail(const JsonValue& report, int cx, int cy)
{
    const JsonValue& settings = report["settings"];
    int nCase = CaseNumber(report);
    bool fFlag = CaseLeavesModel(report);
    std::string str = "<figure id=\"case-" + std::to_string(nCase) + "\"" + (fFlag ? " class=\"flag\"" : "") + ">";
    str += "<div class=\"thumb\">";
    const JsonValue& image = report["image"];
    if (image.kind == JsonValue::STRING)
        str += "<img src=\"" + HtmlEscape(image.str) + "\" alt=\"case " + std::to_string(nCase) + "\">";
    str += "<svg viewBox=\"0 0 " + std::to_string(cx) + " " + std::to_string(cy) + "\">";
    const JsonValue& cell = report["model"]["cell"];
    if (cell.kind == JsonValue::ARRAY) {
        str += "<polygon points=\"";
        for (const JsonValue& pt : cell.rgItems)
            str += Number(pt.At(0).r) + "," + Number(pt.At(1).r) + " ";
        str += "\"/>";
    }
    str += "</svg></div><figcaption>" + std::to_string(nCase) + " &middot; " + HtmlEscape(settings["align"].str) +
           " &middot; " + HtmlEscape(settings["scale"].str) + " &middot; " + HtmlEscape(settings["origin"].str) +
           "<br>cell " + Percent(report["pixels"]["cell_inside"]) + ", ink " + Percent(report["pixels"]["ink_inside"]) +
           "</figcaption></figure>\n";
    return str;
}

bool BuildContactSheet(const std::string& strLines, std::string* pstrPage, std::string* pstrError)
{
    std::vector<JsonValue> rgReports;
    std::vector<int> rgnLines;
    std::string strWhy = ParseJsonLines(strLines, &rgReports, &rgnLines);
    if (!strWhy.empty()) {
        *pstrError = "sweep.jsonl " + strWhy;
        return false;
    }
    // The surface's size, as the first case gives it; 1 for none an int can take.
    auto Dimension = [](const JsonValue& value) {
        return value.kind == JsonValue::NUMBER && value.r >= 1 && value.r <= INT_MAX ? (int)value.r : 1;
    };
    int cx = 1, cy = 1;
    if (!rgReports.empty()) {
        cx = Dimension(rgReports[0]["settings"]["size"].At(0));
        cy = Dimension(rgReports[0]["settings"]["size"].At(1));
    }
    std::vector<Group> rgGroups;
    std::vector<const JsonValue*> rgpFlagged;
    for (const JsonValue& report : rgReports) {
        const JsonValue& settings = report["settings"];
        std::string strTransform = CaseTransformText(settings), strEscapement = settings["escapement"].str;
        if (rgGroups.empty() || rgGroups.back().strTransform != strTransform ||
            rgGroups.back().strEscapement != strEscapement)
            rgGroups.push_back(Group{strTransform, strEscapement, {}});
        rgGroups.back().rgpCases.push_back(&report);
        if (CaseLeavesModel(report))
            rgpFlagged.push_back(&report);
    }

    long long cyThumb = std::min<long long>((long long)THUMB_WIDTH * cy / cx, INT_MAX);
    std::string& str = *pstrPage;
    str = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Quorvina5 sweep: " +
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
    for (const JsonValue* pReport : rgpFlagged) {
        std::string strCase = std::to_string(CaseNumber(*pReport));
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
        for (const JsonValue* pReport : group.rgpCases)
            str += Thumbnail(*pReport, cx, cy);
        str += "</div>\n";
    }
    str += "</body></html>\n";
    return true;
}
