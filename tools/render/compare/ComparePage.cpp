// The comparison's page: a summary first, then the differing cases worst
// first, each with its two images and their overlay cropped to where the
// text is and enlarged, the model's cells drawn over them. It needs no
// server: its filter is a few lines of script driven by the address's
// fragment (#unexplained, #explained, #class-K, #group-G, #all).
#include <assert.h>
#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CompareCases.h"
#include "ContactSheet.h"
#include "ImageFile.h"
#include "OutputFile.h"
#include "Parallel.h"
#include "RenderArgs.h"
#include "SceneMeasure.h"

namespace fs = std::filesystem;

namespace {

// Pixels kept around the text's boxes, and the width the crops are enlarged to.
const int c_cMargin = 8;
// Applied to the longer side of a crop, so a tall one is held to this height as well.
const int c_cxShown = 600;
// Keeps a crop of a few pixels from being blown up to the full width.
const int c_nMaxZoom = 16;

// Position and size are in pixels of the whole image. The zoom is applied by the browser, so the
// written files have the size cx by cy.
struct Crop {
    int x = 0, y = 0, cx = 0, cy = 0;
    int nZoom = 1;
};

// What the images of one case came to.
struct CaseImages {
    // Set only when all three files of the case have been written.
    bool fCrops = false;
    Crop crop;
    std::string strWhy;  // why there are no crops, when both images were named
};

// An image path is relative to the folder of its sweep; an absolute one takes that folder's place.
// An empty result means that the report names no image.
std::string ImagePath(const CompareSweep& sweep, const SceneReport& report)
{
    if (!report.strImage || report.strImage->empty())
        return "";
    return (fs::u8path(sweep.strDir) / fs::u8path(*report.strImage)).u8string();
}

// Grows the rectangle prg, given as left, top, right, bottom with the last two inclusive, to take
// in the box.
void Extend(const PixelBox& box, bool* pfAny, int* prg)
{
    if (box.fEmpty)
        return;
    // The first box replaces what prg held. The caller starts with the whole image, which would
    // otherwise swallow every box.
    if (!*pfAny) {
        prg[0] = box.left, prg[1] = box.top, prg[2] = box.right, prg[3] = box.bottom;
        *pfAny = true;
        return;
    }
    prg[0] = std::min(prg[0], box.left), prg[1] = std::min(prg[1], box.top);
    prg[2] = std::max(prg[2], box.right), prg[3] = std::max(prg[3], box.bottom);
}

// The union of both cells and inks (or, where nothing was drawn, of the
// models' boxes) with a margin, inside the image.
Crop CropOf(const SceneReport& a, const SceneReport& b, int cx, int cy)
{
    // Without a box of any kind the crop is the whole image; the edges are inclusive, hence the 1
    // taken off.
    int rg[4] = {0, 0, cx - 1, cy - 1};
    bool fAny = false;
    for (const SceneReport* p : {&a, &b}) {
        Extend(p->pixels.cell, &fAny, rg);
        Extend(p->pixels.ink, &fAny, rg);
    }
    if (!fAny)
        for (const SceneReport* p : {&a, &b})
            Extend(p->model.box, &fAny, rg);
    Crop crop;
    // For a box from column 100 to 139 in an image 640 wide, x is 92, xEnd is 148 and cx is 56.
    // The start is held inside the image, so even a box lying wholly outside it gives a valid
    // corner.
    crop.x = std::max(0, std::min(cx - 1, rg[0] - c_cMargin));
    crop.y = std::max(0, std::min(cy - 1, rg[1] - c_cMargin));
    // The end is exclusive, hence the 1 added to the inclusive edge. At least one column and one
    // row remain, which keeps the division for the zoom from meeting 0.
    int xEnd = std::max(crop.x + 1, std::min(cx, rg[2] + 1 + c_cMargin));
    int yEnd = std::max(crop.y + 1, std::min(cy, rg[3] + 1 + c_cMargin));
    crop.cx = xEnd - crop.x;
    crop.cy = yEnd - crop.y;
    // Whole steps only: a longer side of 56 gives 600 / 56 = 10, one of 20 gives 30 and is cut to
    // 16, and one of 700 gives 0 and is raised to 1.
    crop.nZoom = std::max(1, std::min(c_nMaxZoom, c_cxShown / std::max(crop.cx, crop.cy)));
    return crop;
}

// The number is that of A's case. MakeCrops writes the files and CaseSection links to them under
// this one name.
std::string CropName(const char* pszKind, int nCase)
{
    return std::string(pszKind) + "-" + std::to_string(nCase) + "." + ImageExtension();
}

// Both crops and their overlay: ink on both sides black, on A's only red,
// on B's only blue, the cell of either pale.
CaseImages MakeCrops(const CompareSweep& a, const CompareSweep& b, const ComparedCase& c, const fs::path& dirFiles)
{
    // Runs for several cases at once, so it touches only its own result and files. A failure is
    // handed back in strWhy and printed later by WriteComparePage.
    CaseImages images;
    std::string strA = ImagePath(a, *c.pA), strB = ImagePath(b, *c.pB);
    std::vector<uint32_t> rgA, rgB;
    int cxA, cyA, cxB, cyB;
    std::string strWhy;
    // Nothing below the crop is shown, so nothing below it is decoded; the
    // crop at the largest size reaches at least as low as at the real one.
    Crop cropMost = CropOf(*c.pA, *c.pB, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    // The number of rows from the top that the crop can need, as its end is exclusive.
    int cyRows = cropMost.y + cropMost.cy;
    if (!ReadImage(strA, &rgA, &cxA, &cyA, &strWhy, cyRows)) {
        images.strWhy = "cannot read '" + EscapeForLine(strA) + "' (" + strWhy + ")";
        return images;
    }
    if (!ReadImage(strB, &rgB, &cxB, &cyB, &strWhy, cyRows)) {
        images.strWhy = "cannot read '" + EscapeForLine(strB) + "' (" + strWhy + ")";
        return images;
    }
    // The overlay compares pixels at the same place, which needs both images to have the same
    // size.
    if (cxA != cxB || cyA != cyB) {
        images.strWhy = "the images differ in size";
        return images;
    }
    // Worked out again with the real size, which may clip the crop.
    Crop crop = CropOf(*c.pA, *c.pB, cxA, cyA);
    // The rows decoded must reach the bottom of the crop, and both buffers must be equally long,
    // because the loops below index them without further checks.
    assert((size_t)(crop.y + crop.cy) * cxA <= rgA.size() && rgA.size() == rgB.size());
    // The face is what the corner shows, which differs between systems' colour schemes.
    SceneColors colorsA, colorsB;
    colorsA.rgbFace = rgA[0];
    colorsB.rgbFace = rgB[0];
    std::vector<uint32_t> rgOverlay((size_t)crop.cx * crop.cy);
    for (int y = 0; y < crop.cy; y++) {
        // The images are stepped by their full width and the overlay by the width of the crop, as
        // it holds nothing else.
        const uint32_t* pA = &rgA[(size_t)(crop.y + y) * cxA + crop.x];
        const uint32_t* pB = &rgB[(size_t)(crop.y + y) * cxB + crop.x];
        uint32_t* pOut = &rgOverlay[(size_t)y * crop.cx];
        for (int x = 0; x < crop.cx; x++) {
            // Each side is judged by its own face colour, so a differing background does not count
            // as ink.
            bool fInkA = IsInkPixel(pA[x], colorsA), fInkB = IsInkPixel(pB[x], colorsB);
            // The order decides: ink on either side hides the cell colour beneath it, and white is
            // left for what is neither.
            pOut[x] = fInkA && fInkB                                         ? 0x000000
                      : fInkA                                                ? 0xE00000
                      : fInkB                                                ? 0x0050FF
                      : pA[x] == colorsA.rgbCell || pB[x] == colorsB.rgbCell ? 0xFFF4B0
                                                                             : 0xFFFFFF;
        }
    }
    int nCase = CaseNumberOf(*c.pA);
    // The crops of A and B are windows into the decoded images, written from their first pixel
    // with the full width as stride, so neither needs a copy.
    struct {
        const char* pszKind;
        const uint32_t* pFirst;
        ptrdiff_t cStride;
    } rgOut[] = {
        {"a", &rgA[(size_t)crop.y * cxA + crop.x], cxA},
        {"b", &rgB[(size_t)crop.y * cxB + crop.x], cxB},
        {"overlay", rgOverlay.data(), crop.cx},
    };
    for (const auto& out : rgOut) {
        std::string strOut = (dirFiles / CropName(out.pszKind, nCase)).u8string();
        // Failing part way leaves fCrops false, so the page does not link to the crops of this
        // case even if the first of them was written.
        if (!WriteImage(strOut, out.pFirst, out.cStride, crop.cx, crop.cy)) {
            images.strWhy = "cannot write '" + EscapeForLine(strOut) + "'";
            return images;
        }
    }
    images.fCrops = true;
    images.crop = crop;
    return images;
}

// Makes a link from the page's folder to a file, so that the page and its files can be moved
// together.
std::string RelativeUrl(const std::string& strPath, const fs::path& dirBase)
{
    std::error_code ec;
    fs::path path = fs::absolute(fs::u8path(strPath), ec);
    fs::path rel = fs::relative(path, fs::absolute(dirBase, ec), ec);
    // Where no relative path can be had, as between two drives on Windows, the absolute one is
    // used. The generic form has forward slashes, as a link needs.
    std::string str = (ec || rel.empty() ? path : rel).generic_u8string();
    std::string strUrl;
    // The unsigned type matters: as signed values, bytes from 0x80 up could be negative and miss
    // the test. "a b#1" becomes "a%20b%231".
    for (unsigned char ch : str) {
        if (ch == ' ' || ch == '#' || ch == '?' || ch == '%' || ch >= 0x80 || ch < 0x20) {
            // Room for the percent sign, two digits and the terminator.
            char sz[4];
            snprintf(sz, sizeof(sz), "%%%02X", ch);
            strUrl += sz;
        } else {
            strUrl += (char)ch;
        }
    }
    return strUrl;
}

// Also fills the data-worst attribute, so an infinite offset appears there in words.
std::string Number(double r)
{
    if (r == HUGE_VAL)
        return "one side only";
    char sz[32];
    snprintf(sz, sizeof(sz), "%g", r);
    return sz;
}

// Gives the corners of the model's cell in the form an SVG polygon takes, moved from the image to
// the crop: x = 100 with a crop from 92 becomes 8.00. The zoom is left to the viewBox.
std::string Points(const SceneReport& report, const Crop& crop)
{
    std::string str;
    if (!report.model.cell)
        return str;
    for (MeasurePoint pt : *report.model.cell) {
        // One unusable corner drops the whole polygon, since the remaining ones would draw a wrong
        // shape. The limit also keeps each pair well within the 64 bytes of sz.
        if (!isfinite(pt.x) || !isfinite(pt.y) || fabs(pt.x) > 1e7 || fabs(pt.y) > 1e7)
            return "";
        char sz[64];
        snprintf(sz, sizeof(sz), "%s%.2f,%.2f", str.empty() ? "" : " ", pt.x - crop.x, pt.y - crop.y);
        str += sz;
    }
    return str;
}

// An enlarged crop with the models' cells over it, linked to the whole image.
std::string Figure(const std::string& strSrc, const std::string& strWhole, const char* pszCaption, const Crop& crop,
                   const std::vector<std::pair<const SceneReport*, const char*>>& rgModels)
{
    // The image is stretched to this size by its width and height attributes; the file itself is
    // not enlarged.
    int cx = crop.cx * crop.nZoom, cy = crop.cy * crop.nZoom;
    std::string str =
        "<figure><div class=\"crop\" style=\"width:" + std::to_string(cx) + "px;height:" + std::to_string(cy) + "px\">";
    std::string strImg = "<img src=\"" + HtmlEscape(strSrc) + "\" width=\"" + std::to_string(cx) + "\" height=\"" +
                         std::to_string(cy) + "\" alt=\"" + pszCaption + "\" onload=\"loaded(this)\">";
    str += strWhole.empty() ? strImg : "<a href=\"" + HtmlEscape(strWhole) + "\">" + strImg + "</a>";
    // The viewBox is in pixels of the crop, so the polygons grow with the image without being
    // multiplied by the zoom.
    str += "<svg viewBox=\"0 0 " + std::to_string(crop.cx) + " " + std::to_string(crop.cy) + "\">";
    for (const auto& model : rgModels) {
        std::string strPoints = Points(*model.first, crop);
        if (!strPoints.empty())
            str += "<polygon class=\"" + std::string(model.second) + "\" points=\"" + strPoints + "\"/>";
    }
    return str + "</svg></div><figcaption>" + pszCaption + " (&times;" + std::to_string(crop.nZoom) + ", from " +
           std::to_string(crop.x) + "," + std::to_string(crop.y) + ")</figcaption></figure>";
}

// Used for a case without crops. There is no crop to place the model's cell against, so no outline
// is drawn.
std::string WholeFigure(const std::string& strSrc, const char* pszCaption)
{
    return "<figure><img class=\"whole\" src=\"" + HtmlEscape(strSrc) + "\" alt=\"" + pszCaption +
           "\" onload=\"loaded(this)\"><figcaption>" + pszCaption + "</figcaption></figure>";
}

// The SVG lies over the image but lets clicks through to the link beneath it. The colours of ma
// and mb are those MakeCrops gives to ink on A's or B's side only, so a change to one needs the
// other.
const char c_szStyle[] =
    "body{font:13px sans-serif;margin:16px}\n"
    "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:2px 6px;text-align:left;vertical-align:top}\n"
    "section.case{margin:16px 0;border-top:1px solid #999}\n"
    "section.case.unexplained h3{color:#b00000}\n"
    ".row{display:flex;gap:8px;flex-wrap:wrap;align-items:flex-start}.row figure{margin:0}\n"
    ".crop{position:relative;border:1px solid #ccc}\n"
    ".crop img{display:block;image-rendering:pixelated;image-rendering:crisp-edges}\n"
    ".crop svg{position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none}\n"
    "polygon{fill:none;stroke-width:1.5px;vector-effect:non-scaling-stroke;stroke-dasharray:6 3}\n"
    "polygon.ma{stroke:#e00000}polygon.mb{stroke:#0050ff}\n"
    "img.whole{width:320px;border:1px solid #ccc;display:block}\n"
    ".key span{padding:0 6px;color:#fff}\n"
    "nav a{margin-right:10px}nav a.on{font-weight:bold}\n"
    "code{font-size:11px}\n";

// The filter: which cases the fragment asks for; every image notes it has
// loaded, so that the page can be checked from its DOM.
const char c_szScript[] =
    "function loaded(img){img.dataset.loaded=img.naturalWidth;}\n"
    "function filter(){\n"
    "  var h=location.hash.slice(1);\n"
    "  if(!/^(all|explained|unexplained|class-\\d+|group-\\d+)$/.test(h))h='all';\n"
    "  var shown=0;\n"
    "  document.querySelectorAll('section.case').forEach(function(s){\n"
    "    var d=s.dataset,show=h=='all'||(h=='unexplained'&&d.explained=='0')||(h=='explained'&&d.explained=='1')||\n"
    "      (h.startsWith('class-')&&d.classes.split(' ').indexOf(h.slice(6))>=0)||\n"
    "      (h.startsWith('group-')&&d.group==h.slice(6)&&d.explained=='0');\n"
    "    s.hidden=!show;shown+=show;});\n"
    "  document.querySelectorAll('nav a').forEach(function(a){a.className=a.getAttribute('href')=='#'+h?'on':'';});\n"
    "  document.getElementById('shown').textContent=shown;\n"
    "  document.body.dataset.filter=h;\n"
    "}\n"
    "window.addEventListener('hashchange',filter);\n"
    "document.addEventListener('DOMContentLoaded',function(){\n"
    "  filter();\n"
    "  var h=location.hash.slice(1),e=h.startsWith('case-')&&document.getElementById(h);\n"
    "  if(e)e.scrollIntoView();\n"
    "});\n";

// The links written here end in the fragments that the script's filter understands, and the
// numbers in them are positions in rgClasses and rgGroups.
std::string Summary(const CompareResult& result)
{
    size_t cDiffer = result.rgCases.size();
    std::string str = "<section id=\"summary\"><h2>Summary</h2>\n<p>" + std::to_string(result.cMatched) +
                      " cases matched, " + std::to_string(cDiffer) + " differ: <span id=\"explained\">" +
                      std::to_string(cDiffer - result.cUnexplained) + "</span> explained, <span id=\"unexplained\">" +
                      std::to_string(result.cUnexplained) + "</span> unexplained.</p>\n";
    if (!result.rgstrIgnored.empty()) {
        str += "<p>Ignored:";
        for (const std::string& strPattern : result.rgstrIgnored)
            str += " <code>" + HtmlEscape(strPattern) + "</code>";
        str += "</p>\n";
    }
    if (!result.rgClasses.empty()) {
        str += "<h3>Known differences (" + HtmlEscape(result.strKnownFile) +
               ")</h3>\n<table id=\"classes\"><tr><th>cases</th><th>class</th><th>wrong</th><th>reason</th></tr>\n";
        for (size_t i = 0; i < result.rgClasses.size(); i++) {
            const KnownClass& known = result.rgClasses[i];
            // Counts the cases in which the class explains at least one part, including cases that
            // stay unexplained because of another.
            int c = result.rgcExplainedBy[i];
            str += "<tr data-class=\"" + std::to_string(i) + "\"><td>" +
                   (c == 0 ? std::string("unused")
                           : "<a href=\"#class-" + std::to_string(i) + "\">" + std::to_string(c) + "</a>") +
                   "</td><td>" + HtmlEscape(known.strName) + "</td><td>" + (known.iWrong == 0 ? "A" : "B") +
                   "</td><td>" + HtmlEscape(known.strReason) + "</td></tr>\n";
        }
        str += "</table>\n";
    }
    // Unexplained of differing, by transform, escapement and knobs (rows)
    // and alignment (columns).
    struct Row {
        // What makes up one line of the table; groups that differ only in alignment fall into the
        // same row.
        std::string strTransform, strEscapement, strKnobs;
        bool operator==(const Row& o) const
        {
            return strTransform == o.strTransform && strEscapement == o.strEscapement && strKnobs == o.strKnobs;
        }
    };
    // Rows and columns appear in the order in which they are first met. Groups where no case
    // differs are passed over, so that they add no empty row or column.
    std::vector<std::string> rgstrAligns;
    std::vector<Row> rgRows;
    bool fKnobs = false;
    for (const CompareGroup& group : result.rgGroups) {
        if (group.cDiffer == 0)
            continue;
        if (std::find(rgstrAligns.begin(), rgstrAligns.end(), group.strAlign) == rgstrAligns.end())
            rgstrAligns.push_back(group.strAlign);
        Row row{group.strTransform, group.strEscapement, group.strKnobs};
        if (std::find(rgRows.begin(), rgRows.end(), row) == rgRows.end())
            rgRows.push_back(row);
        fKnobs = fKnobs || !group.strKnobs.empty();
    }
    str += "<h3>Unexplained differences by transform, escapement and alignment</h3>\n";
    if (rgRows.empty()) {
        str += "<p>No case differs.</p>\n";
    } else {
        str += "<p>Each cell: unexplained / differing cases; a link shows its unexplained cases.</p>\n"
               "<table id=\"groups\"><tr><th>transform</th><th>escapement</th>";
        // The heading and the rows must agree on this column, so both depend on the same flag.
        if (fKnobs)
            str += "<th>knobs</th>";
        for (const std::string& strAlign : rgstrAligns)
            str += "<th>" + HtmlEscape(strAlign) + "</th>";
        str += "</tr>\n";
        for (const Row& row : rgRows) {
            str += "<tr><td>" + HtmlEscape(row.strTransform) + "</td><td>" + HtmlEscape(row.strEscapement) + "</td>";
            if (fKnobs)
                str += "<td>" + HtmlEscape(row.strKnobs) + "</td>";
            for (const std::string& strAlign : rgstrAligns) {
                str += "<td>";
                // RunCompare makes one group for each combination of transform, escapement,
                // alignment and knobs, so at most one fits a cell. If none does, the cell stays
                // empty.
                for (size_t i = 0; i < result.rgGroups.size(); i++) {
                    const CompareGroup& g = result.rgGroups[i];
                    if (!(Row{g.strTransform, g.strEscapement, g.strKnobs} == row) || g.strAlign != strAlign ||
                        g.cDiffer == 0)
                        continue;
                    std::string strCount = std::to_string(g.cUnexplained);
                    // A count of 0 gets no link, since the script's group filter shows unexplained
                    // cases only and would leave the list empty.
                    str += (g.cUnexplained == 0 ? strCount
                                                : "<a href=\"#group-" + std::to_string(i) + "\">" + strCount + "</a>") +
                           " / " + std::to_string(g.cDiffer);
                }
                str += "</td>";
            }
            str += "</tr>\n";
        }
        str += "</table>\n";
    }
    return str + "</section>\n";
}

// Classes that explain no case get no link. The number shown starts as that of all cases and is
// replaced by the script whenever the filter runs.
std::string Nav(const CompareResult& result)
{
    std::string str = "<nav>Show: <a href=\"#all\">all</a><a href=\"#unexplained\">unexplained</a><a "
                      "href=\"#explained\">explained</a>";
    for (size_t i = 0; i < result.rgClasses.size(); i++)
        if (result.rgcExplainedBy[i] > 0)
            str += "<a href=\"#class-" + std::to_string(i) + "\">" + HtmlEscape(result.rgClasses[i].strName) + "</a>";
    return str + " (<span id=\"shown\">" + std::to_string(result.rgCases.size()) + "</span> shown)</nav>\n";
}

// The data attributes written here are what the script filters by, so their names and forms must
// match those in c_szScript.
std::string CaseSection(const CompareResult& result, const ComparedCase& c, const CaseImages& images,
                        const fs::path& dirHtml, const fs::path& dirFiles)
{
    int nCaseA = CaseNumberOf(*c.pA), nCaseB = CaseNumberOf(*c.pB);
    std::string strClasses;
    std::vector<int> rgiSeen;
    // Each class is listed once: parts with classes 2, 0 and 2 give "2 0". The script splits at
    // the spaces and compares whole numbers, so class 1 does not also match 12.
    for (int i : c.rgiClass)
        if (i >= 0 && std::find(rgiSeen.begin(), rgiSeen.end(), i) == rgiSeen.end()) {
            rgiSeen.push_back(i);
            strClasses += (strClasses.empty() ? "" : " ") + std::to_string(i);
        }
    // The id uses A's case number, which the heading links to and the script scrolls to for a
    // fragment such as #case-7.
    std::string str = "<section class=\"case " + std::string(c.fExplained ? "explained" : "unexplained") +
                      "\" id=\"case-" + std::to_string(nCaseA) + "\" data-explained=\"" + (c.fExplained ? "1" : "0") +
                      "\" data-classes=\"" + strClasses + "\" data-group=\"" + std::to_string(c.iGroup) +
                      "\" data-worst=\"" + Number(c.rWorst) + "\">\n<h3><a href=\"#case-" + std::to_string(nCaseA) +
                      "\">A case " + std::to_string(nCaseA) + ", B case " + std::to_string(nCaseB) +
                      "</a>: " + HtmlEscape(CaseSettingsText(*c.pA)) + " &mdash; " +
                      (c.fExplained ? "explained" : "unexplained") + ", worst offset " + Number(c.rWorst) +
                      (c.rWorst == HUGE_VAL ? "" : " px") + "</h3>\n<p><code>" +
                      HtmlEscape(ReportJson(c.pA->asked ? *c.pA->asked : c.pA->settings).dump(-1, ' ', true)) +
                      "</code></p>\n<table><tr><th>part</th><th>A</th><th>B</th><th>off</th><th>class</th></tr>\n";
    for (size_t i = 0; i < c.rgParts.size(); i++) {
        const CasePart& part = c.rgParts[i];
        // NaN means that the values have no distance and leaves the field blank. Only the crossing
        // and the boxes are measured in pixels, so other numbers stand without a unit.
        std::string strOff = isnan(part.rOff) ? "" : Number(part.rOff) + (part.fGeometry ? " px" : "");
        // rgiClass and rgstrWhyNot run parallel to rgParts, so i serves all three. The index is
        // tested for -1 before it is used on rgClasses.
        std::string strClass =
            c.rgiClass[i] >= 0 ? HtmlEscape(result.rgClasses[(size_t)c.rgiClass[i]].strName)
                               : "<b>unexplained</b>" +
                                     (c.rgstrWhyNot[i].empty() ? std::string() : ": " + HtmlEscape(c.rgstrWhyNot[i]));
        str += "<tr><td>" + HtmlEscape(part.strName) + "</td><td>" + HtmlEscape(part.a.dump(-1, ' ', true)) +
               "</td><td>" + HtmlEscape(part.b.dump(-1, ' ', true)) + "</td><td>" + strOff + "</td><td>" + strClass +
               "</td></tr>\n";
    }
    str += "</table>\n<div class=\"row\">";
    std::string strImageA = ImagePath(result.a, *c.pA), strImageB = ImagePath(result.b, *c.pB);
    std::string strUrlA = strImageA.empty() ? "" : RelativeUrl(strImageA, dirHtml);
    std::string strUrlB = strImageB.empty() ? "" : RelativeUrl(strImageB, dirHtml);
    if (images.fCrops) {
        // Builds the same file names as MakeCrops, from A's case number.
        auto url = [&](const char* pszKind) {
            return RelativeUrl((dirFiles / CropName(pszKind, nCaseA)).u8string(), dirHtml);
        };
        str += Figure(url("a"), strUrlA, "A", images.crop, {{c.pA, "ma"}});
        str += Figure(url("b"), strUrlB, "B", images.crop, {{c.pB, "mb"}});
        // The overlay has no whole image behind it, hence the empty link, and it carries the cells
        // of both models.
        str += Figure(url("overlay"), "", "overlay", images.crop, {{c.pA, "ma"}, {c.pB, "mb"}});
    } else {
        // Each side is handled by itself, so a case with an image on one side only still shows it.
        if (!strUrlA.empty())
            str += WholeFigure(strUrlA, "A");
        if (!strUrlB.empty())
            str += WholeFigure(strUrlB, "B");
    }
    return str + "</div></section>\n";
}

}  // namespace

// The crops are made before the page's text, because CaseSection must know which cases have them
// and where they were cut.
bool WriteComparePage(const std::string& strHtml, const CompareResult& result, std::string* pstrError)
{
    fs::path pathHtml = fs::u8path(HostPath(strHtml));
    fs::path dirHtml = pathHtml.has_parent_path() ? pathHtml.parent_path() : fs::path(".");
    // For "out/page.html" the crops go to "out/page_files".
    fs::path dirFiles = dirHtml / (pathHtml.stem().u8string() + "_files");
    std::error_code ec;

    const std::vector<ComparedCase>& rgCases = result.rgCases;
    // One entry per case, at the same position as in rgCases. The list has its full size before
    // the parallel work starts, so each worker fills its own entry and nothing moves.
    std::vector<CaseImages> rgImages(rgCases.size());
    // Positions in rgCases of the cases with an image named on both sides; the others can have no
    // overlay and are no failure.
    std::vector<size_t> rgiWithImages;
    for (size_t i = 0; i < rgCases.size(); i++)
        if (!ImagePath(result.a, *rgCases[i].pA).empty() && !ImagePath(result.b, *rgCases[i].pB).empty())
            rgiWithImages.push_back(i);
    bool fDirMade = false;
    if (!rgiWithImages.empty()) {
        // True only if a folder was really created. One that was there before gives false and is
        // therefore not removed below with whatever it holds. An error gives false too and then
        // shows as crops that cannot be written.
        fDirMade = fs::create_directories(dirFiles, ec);
        ForEachInParallel(rgiWithImages.size(), [&](size_t i) {
            // Here i counts through rgiWithImages and must be translated to a position in rgCases.
            const ComparedCase& c = rgCases[rgiWithImages[i]];
            rgImages[rgiWithImages[i]] = MakeCrops(result.a, result.b, c, dirFiles);
        });
    }
    bool fCrops = false;
    // The reasons are printed here, after the parallel work, so that the lines come out whole and
    // in the order of the cases.
    for (size_t i : rgiWithImages) {
        fCrops = fCrops || rgImages[i].fCrops;
        if (!rgImages[i].fCrops)  // the page is still worth having without these crops
            fprintf(stderr, "%s: no overlay for case %d: %s\n", c_szRenderProgram, CaseNumberOf(*rgCases[i].pA),
                    rgImages[i].strWhy.c_str());
    }
    // A folder made for crops that none could be made for goes again.
    if (fDirMade && !fCrops)
        fs::remove_all(dirFiles, ec);

    // File names go through HtmlEscape before they enter the page; the style and the script are
    // constants and go in as they are.
    std::string str = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Quorvina5 "
                      "comparison</title>\n<style>\n" +
                      std::string(c_szStyle) + "</style>\n<script>\n" + c_szScript +
                      "</script></head><body>\n<h1>Quorvina5 comparison</h1>\n<p>A: " + HtmlEscape(result.a.strFile) +
                      "<br>B: " + HtmlEscape(result.b.strFile) + "</p>\n";
    str += Summary(result);
    str += "<h2>Cases, worst first</h2>\n<p class=\"key\">Overlay: <span style=\"background:#000\">ink of "
           "both</span> <span style=\"background:#e00000\">A only</span> <span "
           "style=\"background:#0050ff\">B only</span>; the model's cell dashed, <span "
           "style=\"background:#e00000\">A's</span> <span style=\"background:#0050ff\">B's</span>; a crop links "
           "to its whole image.</p>\n";
    str += Nav(result);
    // Every differing case gets its section, explained or not; the script only hides those that
    // the filter leaves out.
    for (size_t i = 0; i < rgCases.size(); i++)
        str += CaseSection(result, rgCases[i], rgImages[i], dirHtml, dirFiles);
    str += "</body></html>\n";
    if (!WriteOutputFile(strHtml, str)) {
        *pstrError = "cannot write '" + EscapeForLine(strHtml) + "'";
        // The crops already written stay in their folder.
        return false;
    }
    return true;
}
