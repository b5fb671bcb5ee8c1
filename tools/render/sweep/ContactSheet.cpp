/*
 * Builds one HTML page of thumbnails from a sweep's reports and their matching labels. It first
 * finds which axes vary, then walks the reports in order, splitting each case's varying labels
 * into a group heading and a caption and noting the cases that leave the model. The page is then
 * written from those groups, with links at the top to the flagged figures. Groups hold pointers
 * into the caller's reports, and neighbouring cases alone are merged, so the reports should arrive
 * with the outer axes changing slowest. Texts from reports and labels pass through HtmlEscape on
 * their way into the page.
 */
#include "ContactSheet.h"

#include <stdio.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

// The limit is exclusive: a share of exactly 0.98 is not flagged.
const double c_rInsideFlag = 0.98;

// Used both for the zoom and for the style sheet's sizes, so that the clipping frame matches the
// computed positions.
#define THUMB_WIDTH 180
#define THUMB_HEIGHT 120
// Pixels kept around the text in a thumbnail, and the most a thumbnail enlarges.
#define CROP_MARGIN 12
// Has to stay a floating-point number, because the std::min list it is used in needs one type
// throughout.
#define MAX_THUMB_ZOOM 3.0

// Either share is enough to flag a case. A negative share means nothing was measured and does not
// count: -1 and 0.99 pass, while 0.99 and 0.97 flag.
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
    // Read as unsigned, so that bytes from 0x80 up do not turn negative and land among the control
    // characters.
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
            // Bytes are taken as Latin-1 and written as numbers, which keeps the page plain ASCII:
            // 0xE9 becomes &#233;. Control characters become the replacement character, &#65533;,
            // whose 8 characters and terminator fit the buffer.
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
    // With the box unchecked the fields have no effect, so whatever they still hold is not shown.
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
    // Rounding is for show only; the flag compares the raw share. So 0.9799 prints as 98.0% and
    // its case is still flagged.
    snprintf(sz, sizeof(sz), "%.1f%%", r * 100);
    return sz;
}

// A coordinate the report holds as null (NaN) is drawn at 0.
static std::string Number(double r)
{
    // Only NaN differs from itself. Written out as it is, it would spoil the polygon's point list.
    if (r != r)
        r = 0;
    char sz[32];
    snprintf(sz, sizeof(sz), "%.2f", r);
    return sz;
}

// Neighbouring cases that share the labels of their outer axes. The report pointers stay good only
// while the caller's vector is unchanged, which holds for the building of one page.
struct Group {
    CaseLabels labels;
    std::vector<std::pair<const SceneReport*, CaseLabels>> rgCases;  // with the caption's labels
};

// The part of the picture a thumbnail shows: the model's box, the cell and
// the ink, with a margin; the whole picture when none shows.
static PixelBox CropBox(const SceneReport& report, int cx, int cy)
{
    PixelBox crop;
    for (const PixelBox* pBox : {&report.model.box, &report.pixels.cell, &report.pixels.ink}) {
        if (pBox->fEmpty)
            continue;
        // The first box that shows is taken whole and later ones widen it; starting from the empty
        // box would pull its coordinates into the result.
        if (crop.fEmpty) {
            crop = *pBox;
            continue;
        }
        crop.left = std::min(crop.left, pBox->left);
        crop.top = std::min(crop.top, pBox->top);
        crop.right = std::max(crop.right, pBox->right);
        crop.bottom = std::max(crop.bottom, pBox->bottom);
    }
    PixelBox whole;
    whole.fEmpty = false;
    // Box edges are inclusive, so the last column is cx - 1.
    whole.right = cx - 1;
    whole.bottom = cy - 1;
    if (crop.fEmpty)
        return whole;
    // Adds the margin but stays in the picture. At a width of 640, a box from 5 to 630 becomes 0
    // to 639.
    crop.left = std::max(0, crop.left - CROP_MARGIN);
    crop.top = std::max(0, crop.top - CROP_MARGIN);
    crop.right = std::min(cx - 1, crop.right + CROP_MARGIN);
    crop.bottom = std::min(cy - 1, crop.bottom + CROP_MARGIN);
    // A model box that lies wholly outside the picture turns inside out when clamped: at a width
    // of 640, a left edge of 700 gives 688 against a right edge of 639. The whole picture is shown
    // then.
    if (crop.left > crop.right || crop.top > crop.bottom)
        return whole;
    return crop;
}

static std::string Thumbnail(const SceneReport& report, const CaseLabels& caption, int cx, int cy)
{
    int nCase = report.nCase.value_or(0);
    bool fFlag = CaseLeavesModel(report);
    PixelBox crop = CropBox(report, cx, cy);
    // One is added because the edges are inclusive, and doubles keep the divisions below from
    // being cut to whole numbers.
    double cxCrop = crop.right - crop.left + 1, cyCrop = crop.bottom - crop.top + 1;
    // The smaller ratio makes the crop fit both ways. A crop of 90 by 30 allows 2 across and 4
    // down, so the zoom is 2.
    double rZoom = std::min({THUMB_WIDTH / cxCrop, THUMB_HEIGHT / cyCrop, MAX_THUMB_ZOOM});
    // Centres the scaled crop and shifts the picture by the crop's corner. With that zoom of 2 and
    // a corner at 50, 40 the view goes to -100, -50, which puts the corner at 0, 30 in the frame.
    double xView = (THUMB_WIDTH - cxCrop * rZoom) / 2 - crop.left * rZoom;
    double yView = (THUMB_HEIGHT - cyCrop * rZoom) / 2 - crop.top * rZoom;
    std::string str = "<figure id=\"case-" + std::to_string(nCase) + "\"" + (fFlag ? " class=\"flag\"" : "") + ">";
    // The view is the whole picture at the zoom's scale; the surrounding frame hides what lies
    // outside the crop.
    str += "<div class=\"thumb\"><div class=\"view\" style=\"left:" + Number(xView) + "px;top:" + Number(yView) +
           "px;width:" + Number(cx * rZoom) + "px;height:" + Number(cy * rZoom) + "px\">";
    if (report.strImage)
        str += "<img src=\"" + HtmlEscape(*report.strImage) + "\" alt=\"case " + std::to_string(nCase) + "\">";
    // The view box is in the picture's own pixels, so the model's points go in unscaled and follow
    // the image at each zoom.
    str += "<svg viewBox=\"0 0 " + std::to_string(cx) + " " + std::to_string(cy) + "\">";
    if (report.model.cell) {
        str += "<polygon points=\"";
        for (MeasurePoint pt : *report.model.cell)
            str += Number(pt.x) + "," + Number(pt.y) + " ";
        str += "\"/>";
    }
    str += "</svg></div></div><figcaption>" + std::to_string(nCase);
    for (const auto& label : caption)
        str += " &middot; " + HtmlEscape(label.second);
    str += "<br>cell " + Percent(report.pixels.rCellInside) + ", ink " + Percent(report.pixels.rInkInside) +
           "</figcaption></figure>\n";
    return str;
}

// A group's heading for one axis: the dialog's settings as the dialog
// names them, a knob by its option's name.
static std::string Heading(const std::pair<std::string, std::string>& label)
{
    if (label.first == "xform")
        return "Transform: " + HtmlEscape(label.second);
    if (label.first == "escapement")
        return "Escapement &quot;" + HtmlEscape(label.second) + "&quot;";
    return HtmlEscape(label.first) + " &quot;" + HtmlEscape(label.second) + "&quot;";
}

// The axes that vary: more than one value, or a value in some cases only.
static std::set<std::string> VaryingAxes(const std::vector<CaseLabels>& rgLabels)
{
    // One map gathers an axis's distinct values, the other counts its labels, which equals its
    // cases as long as a case names an axis once. With 4 cases, an axis found in 3 of them varies
    // even if its value is the same in those 3.
    std::map<std::string, std::set<std::string>> mapValues;
    std::map<std::string, size_t> mapCases;
    for (const CaseLabels& labels : rgLabels)
        for (const auto& label : labels) {
            mapValues[label.first].insert(label.second);
            mapCases[label.first]++;
        }
    std::set<std::string> setVarying;
    for (const auto& axis : mapValues)
        if (axis.second.size() > 1 || mapCases[axis.first] < rgLabels.size())
            setVarying.insert(axis.first);
    return setVarying;
}

std::string BuildContactSheet(const std::vector<SceneReport>& rgReports, const std::vector<CaseLabels>& rgLabels)
{
    // The first report's size is used for the whole page, so the sweep's cases are taken to share
    // one size. The 1 by 1 stands in for an empty sweep.
    int cx = 1, cy = 1;
    if (!rgReports.empty()) {
        cx = rgReports[0].settings.cx;
        cy = rgReports[0].settings.cy;
    }
    std::set<std::string> setVarying = VaryingAxes(rgLabels);
    std::vector<Group> rgGroups;
    std::vector<const SceneReport*> rgpFlagged;
    for (size_t i = 0; i < rgReports.size(); i++) {
        const SceneReport& report = rgReports[i];
        CaseLabels varying;
        // Labels are matched to reports by index; a report beyond the end of the labels gets none.
        if (i < rgLabels.size())
            for (const auto& label : rgLabels[i])
                if (setVarying.count(label.first))
                    varying.push_back(label);
        // The innermost axes that vary are the caption; one at least is left to group by.
        size_t cInner = std::min<size_t>(3, varying.empty() ? 0 : varying.size() - 1);
        // Five varying axes give two for the group and three for the caption, two give one each,
        // and a single one goes to the group with an empty caption.
        CaseLabels group(varying.begin(), varying.end() - cInner), caption(varying.end() - cInner, varying.end());
        // Compared with the last group only, so the same labels coming back later open a second
        // section and the sweep's order is kept.
        if (rgGroups.empty() || rgGroups.back().labels != group)
            rgGroups.push_back(Group{group, {}});
        rgGroups.back().rgCases.emplace_back(&report, caption);
        if (CaseLeavesModel(report))
            rgpFlagged.push_back(&report);
    }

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
                      ".thumb{position:relative;overflow:hidden;width:" +
                      std::to_string(THUMB_WIDTH) + "px;height:" + std::to_string(THUMB_HEIGHT) +
                      "px;background:#eee}\n"
                      ".view{position:absolute}\n"
                      ".view img{display:block;width:100%;height:100%}\n"
                      ".view svg{position:absolute;left:0;top:0;width:100%;height:100%}\n"
                      "polygon{fill:none;stroke:#06f;stroke-width:1.5;vector-effect:non-scaling-stroke}\n"
                      "figcaption{font-size:11px;line-height:1.3}\n"
                      "#flagged a{margin-right:6px}\n"
                      "</style></head><body>\n";
    str += "<h1>Quorvina5 sweep: " + std::to_string(rgReports.size()) + " cases, " + std::to_string(cx) + " &times; " +
           std::to_string(cy) + "</h1>\n";
    // The percentage follows c_rInsideFlag, but the margin is plain text and has to be kept in
    // step with c_rModelMargin by hand.
    str += "<p>Each thumbnail is one case, cropped around its text; the blue outline is the text's cell box as the "
           "documented mapping rules place it. A red frame marks a case whose painted cell or ink lies less than " +
           std::to_string((int)(c_rInsideFlag * 100)) + "% inside that box (1-pixel margin).</p>\n";
    str += "<section id=\"flagged\"><h2>" + std::to_string(rgpFlagged.size()) + " cases leave the model</h2><p>";
    for (const SceneReport* pReport : rgpFlagged) {
        // Must be formed as in Thumbnail, whose figure ids these links point to.
        std::string strCase = std::to_string(pReport->nCase.value_or(0));
        str += "<a href=\"#case-" + strCase + "\">" + strCase + "</a> ";
    }
    str += "</p></section>\n";
    for (size_t i = 0; i < rgGroups.size(); i++) {
        const CaseLabels& labels = rgGroups[i].labels;
        // A large heading is due when the outermost label changes, or when labels start or stop
        // being there. The order of the tests matters: the first keeps i - 1 in range, and the
        // second ensures the previous group has a first label to compare.
        bool fNewOuter = i == 0 || labels.empty() != rgGroups[i - 1].labels.empty() ||
                         (!labels.empty() && labels[0] != rgGroups[i - 1].labels[0]);
        if (fNewOuter)
            str += "<h2>" + (labels.empty() ? std::string("Knobs at their defaults") : Heading(labels[0])) + "</h2>\n";
        // The outermost label is already in the large heading, so a group with that one alone gets
        // no smaller heading.
        if (labels.size() > 1) {
            std::string strRest;
            for (size_t iLabel = 1; iLabel < labels.size(); iLabel++)
                strRest += (iLabel > 1 ? " &middot; " : "") + Heading(labels[iLabel]);
            str += "<h3>" + strRest + "</h3>\n";
        }
        str += "<div class=\"grid\">\n";
        for (const auto& entry : rgGroups[i].rgCases)
            str += Thumbnail(*entry.first, entry.second, cx, cy);
        str += "</div>\n";
    }
    str += "</body></html>\n";
    return str;
}
