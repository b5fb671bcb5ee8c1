/*
 * Turns a sweep's arguments into the list of cases to render. The dialog's space comes from nested
 * loops over the lists in the arguments, while the text space and a space file are JSON and share
 * one path. There AddSpace hands each object to AddProduct, which checks all its axes before it
 * makes a case, then counts through their values and has CaseOfArgs turn each combination into a
 * case. The two BuildSweepSpace overloads pass to each other the kind of space they do not build
 * themselves. The functions at the end turn a finished case into render arguments, an image name
 * and the settings a report is compared by.
 */
#include "SweepSpace.h"

#include <stdio.h>

#include <nlohmann/json.hpp>

#include "TextScene.h"
#include "scene/Options.h"

// Each of the text space's groups is crossed with the escapements, the
// vertical and the horizontal alignments, so that every knob is seen at
// every alignment and turn without the whole product of the knobs. The
// default height is a few pixels in the fine mapping modes; each is seen
// again at a height of about 50 pixels, so that its text is legible.
const char c_szTextSpace[] = R"([
 {},
 {"text": ["", "W", "AV To,", "ABC abc, xyz"]},
 {"face": ["Times New Roman", "Courier New"]},
 {"height": [-20, 50, -100]},
 {"width": [15, 60]},
 {"weight": [100, 700]},
 {"italic": [true]},
 {"underline": [true], "strikeout": [false, true]},
 {"strikeout": [true]},
 {"orientation": [0, 900, -450]},
 {"update-cp": [true]},
 {"map-mode": ["MM_TEXT", "MM_LOMETRIC", "MM_HIMETRIC", "MM_LOENGLISH", "MM_HIENGLISH", "MM_TWIPS",
               "MM_ISOTROPIC", "MM_ANISOTROPIC"],
  "window-org": ["0,0"], "viewport-org": ["500,500"]},
 {"map-mode": ["MM_HIMETRIC"], "height": [-1300], "window-org": ["0,0"], "viewport-org": ["500,500"]},
 {"map-mode": ["MM_HIENGLISH"], "height": [-500], "window-org": ["0,0"], "viewport-org": ["500,500"]},
 {"map-mode": ["MM_TWIPS"], "height": [-720], "window-org": ["0,0"], "viewport-org": ["500,500"]},
 {"graphics-mode": ["compatible", "advanced"], "xform": ["none"], "window-ext": ["1,1"],
  "viewport-ext": ["-1,1", "1,-1", "-1,-1", "3,2", "2,-3"], "window-org": ["0,0"], "viewport-org": ["500,500"]},
 {"map-mode": ["MM_ISOTROPIC"], "window-ext": ["1,1"], "viewport-ext": ["3,2", "-2,3"], "window-org": ["0,0"],
  "viewport-org": ["500,500"]},
 {"graphics-mode": ["compatible"], "xform": ["2,0,0,2,0,0", "1,0,0,-1,0,0"]},
 {"graphics-mode": ["advanced"], "xform": ["none"]},
 {"char-extra": [6, -3]},
 {"text": ["ABC abc,"], "justify": ["30,1", "-10,1"]},
 {"ext-text-out": [true]},
 {"ext-text-out": [true], "eto": ["", "opaque", "clipped", "opaque,clipped"], "eto-rect": ["-20,-20,120,30"]},
 {"ext-text-out": [true], "dx": ["30", "40,20,60", "-10"]},
 {"bk-mode": ["transparent"]}
])";

// Added behind each group's own axes, these turn fastest: 4 escapements by 3 vertical by 3
// horizontal alignments make 36 cases for each combination of a group's own values. The empty
// first group is therefore 36 cases with default knobs. A group that named one of these axes
// itself would have its list replaced.
static const char c_szTextSpaceTurns[] =
    R"({"escapement": ["0", "450", "900", "2700"], "align": ["TA_TOP", "TA_BASELINE", "TA_BOTTOM"],
        "halign": ["left", "center", "right"]})";

// A space file is read whole, within this bound.
static const long c_cbMaxSpaceFile = 1024 * 1024;
// No more cases than a sweep's lines may number.
static const size_t c_cMaxCases = 1000000;

using SpaceJson = nlohmann::ordered_json;

// The case a render with these arguments draws, with its axes' labels.
static SweepCase CaseOfArgs(const RenderArgs& args, std::vector<std::pair<std::string, std::string>> rgLabels)
{
    // What the arguments leave unset is settled here, so a case is complete even when its product
    // names a single axis.
    TextScene scene = TextSceneOfArgs(args);
    SweepCase sweepCase;
    sweepCase.strEscapement = scene.strEscapement;
    sweepCase.iAlign = scene.iAlign;
    sweepCase.iScale = scene.iScale;
    sweepCase.iOrigin = scene.iOrigin;
    sweepCase.xform = scene.xform;
    sweepCase.knobs = scene.knobs;
    // Set even when no axis was a knob: it is what has the text scene draw the case, and
    // CaseAskedSettings copies the knobs only when it is set.
    sweepCase.fKnobs = true;
    sweepCase.rgLabels = std::move(rgLabels);
    return sweepCase;
}

// Gives a JSON value the text that SetSetting takes: true becomes "on", -450 becomes "-450". A
// fraction such as 1.5 is refused as a number and has to be written as a text. Null never gets
// here from AddProduct, which takes it out first.
static bool ValueText(const SpaceJson& j, std::string* pstr)
{
    if (j.is_string())
        *pstr = j.get<std::string>();
    else if (j.is_boolean())
        *pstr = j.get<bool>() ? "on" : "off";
    else if (j.is_number_integer())
        *pstr = j.dump();
    else
        return false;
    return true;
}

// The cases of one product of axes, appended.
static bool AddProduct(const SpaceJson& jProduct, const std::string& strWhere, std::vector<SweepCase>* prgCases,
                       std::string* pstrWhy)
{
    if (!jProduct.is_object()) {
        *pstrWhy = strWhere + ": an object of axes expected";
        return false;
    }
    // One member of the object. A missing value and an empty text differ: null leaves the setting
    // alone, while "" is a value to be set, as in the text axis of the text space.
    struct Axis {
        std::string strName;
        std::vector<std::optional<std::string>> rgValues;  // none: the setting's default
    };
    std::vector<Axis> rgAxes;
    // Starting at one makes an object without members a single case with every setting at its
    // default.
    size_t cCases = 1;
    for (auto it = jProduct.begin(); it != jProduct.end(); ++it) {
        Axis axis;
        axis.strName = it.key();
        std::string strAxis = strWhere + "." + axis.strName;
        const SpaceJson& jValues = it.value();
        // An empty list would multiply the count by zero and drop the whole product without a
        // word, so it is refused.
        if (!jValues.is_array() || jValues.empty()) {
            *pstrWhy = strAxis + ": a list of values expected";
            return false;
        }
        for (const SpaceJson& jValue : jValues) {
            std::string str;
            if (jValue.is_null()) {
                axis.rgValues.emplace_back();
                continue;
            }
            if (!ValueText(jValue, &str)) {
                *pstrWhy = strAxis + ": a text, a whole number, true, false or null expected";
                return false;
            }
            // Each value is tried once here, so that a bad one is told with its axis.
            RenderArgs argsTry;
            std::string strWhy;
            // The trial arguments are new for each value, so a value is judged by itself and not
            // together with those of other axes. The result is thrown away.
            if (!SetSetting(&argsTry, axis.strName, str, &strWhy)) {
                *pstrWhy = strAxis + ": " + strWhy;
                return false;
            }
            axis.rgValues.push_back(str);
        }
        cCases *= axis.rgValues.size();
        // Checked after every axis, so the count grows by one factor at a time from a bounded
        // number. Cases of earlier products count too: two axes of 1000 values just fit into an
        // empty list, and fail if it already holds one case.
        if (cCases + prgCases->size() > c_cMaxCases) {
            *pstrWhy = strWhere + ": more than " + std::to_string(c_cMaxCases) + " cases";
            return false;
        }
        rgAxes.push_back(axis);
    }
    // One index per axis, all at the first value; together they name the combination to be made
    // next.
    std::vector<size_t> rgi(rgAxes.size(), 0);
    for (size_t iCase = 0; iCase < cCases; iCase++) {
        RenderArgs args;
        args.fKnobs = true;
        std::vector<std::pair<std::string, std::string>> rgLabels;
        for (size_t iAxis = 0; iAxis < rgAxes.size(); iAxis++) {
            const std::optional<std::string>& value = rgAxes[iAxis].rgValues[rgi[iAxis]];
            std::string strWhy;
            // The outcome needs no look, since the same name and text passed the trial above. A
            // null value sets nothing, so the setting stays as RenderArgs has it.
            if (value)
                SetSetting(&args, rgAxes[iAxis].strName, *value, &strWhy);
            rgLabels.emplace_back(rgAxes[iAxis].strName, value ? *value : std::string("(default)"));
        }
        prgCases->push_back(CaseOfArgs(args, std::move(rgLabels)));
        // The last axis turns fastest.
        for (size_t iAxis = rgAxes.size(); iAxis-- > 0;) {
            // Counts like an odometer: an index that runs past its list goes back to zero and the
            // axis before it moves on. Lists of 2 and 3 values give 00, 01, 02, 10, 11, 12. After
            // the last case all are zero again, and the case count ends the loop.
            if (++rgi[iAxis] < rgAxes[iAxis].rgValues.size())
                break;
            rgi[iAxis] = 0;
        }
    }
    return true;
}

// A lone object is one product; an array is taken in order, its position going into the messages,
// as in "text[3].height". The first bad product stops the work, with the cases of those before it
// still in the list.
static bool AddSpace(const SpaceJson& j, const std::string& strWhere, std::vector<SweepCase>* prgCases,
                     std::string* pstrWhy)
{
    if (!j.is_array())
        return AddProduct(j, strWhere, prgCases, pstrWhy);
    for (size_t i = 0; i < j.size(); i++)
        if (!AddProduct(j[i], strWhere + "[" + std::to_string(i) + "]", prgCases, pstrWhy))
            return false;
    return true;
}

static bool ReadSpaceFile(const std::string& strPath, std::string* pstrText, std::string* pstrWhy)
{
    FILE* pFile = fopen(strPath.c_str(), "rb");
    if (pFile == NULL) {
        *pstrWhy = "cannot read the space '" + EscapeForLine(strPath) + "'";
        return false;
    }
    char rgch[65536];
    size_t cb;
    bool fOk = true;
    while ((cb = fread(rgch, 1, sizeof(rgch), pFile)) > 0) {
        pstrText->append(rgch, cb);
        // Tested after each block, so the text may outgrow the bound by less than one block before
        // it is refused. A file of exactly 1048576 bytes passes.
        if ((long)pstrText->size() > c_cbMaxSpaceFile) {
            *pstrWhy = EscapeForLine(strPath) + ": longer than " + std::to_string(c_cbMaxSpaceFile) + " bytes";
            fOk = false;
            break;
        }
    }
    // A read error ends the loop just as the end of the file does; without this test a file cut
    // short would go on to the parser. A file already refused keeps its first reason.
    if (fOk && ferror(pFile)) {
        *pstrWhy = "cannot read the space '" + EscapeForLine(strPath) + "'";
        fOk = false;
    }
    fclose(pFile);
    return fOk;
}

// The list is emptied first and counts only when true is returned, since a product refused late
// leaves earlier cases in it.
bool BuildSweepSpace(const RenderArgs& args, std::vector<SweepCase>* prgCases, std::string* pstrWhy)
{
    prgCases->clear();
    if (IsDialogSpace(args)) {
        *prgCases = BuildSweepSpace(args);
        return true;
    }
    try {
        if (args.strSpace == "text") {
            // The ordered JSON type matters: members stay in the order they were written or added,
            // which makes the turns the innermost axes. The library's default object type would
            // sort them by name and so reorder the cases.
            SpaceJson jGroups = SpaceJson::parse(c_szTextSpace), jTurns = SpaceJson::parse(c_szTextSpaceTurns);
            for (SpaceJson& jGroup : jGroups)
                for (auto it = jTurns.begin(); it != jTurns.end(); ++it)
                    jGroup[it.key()] = it.value();
            return AddSpace(jGroups, "text", prgCases, pstrWhy);
        }
        std::string strText;
        if (!ReadSpaceFile(args.strSpace, &strText, pstrWhy))
            return false;
        // A space nests no deeper than a list of objects of lists.
        auto fnCheck = [](int cDepth, SpaceJson::parse_event_t, SpaceJson&) {
            // The outer list opens at depth 0, an object in it at 1, an axis's list at 2, and its
            // values are at 3. A value at depth 4 throws, which ends the parse at once.
            if (cDepth > 3)
                throw std::runtime_error("nested deeper than a space");
            // False would make the parser drop the value silently, so the check refuses by
            // throwing instead.
            return true;
        };
        SpaceJson j = SpaceJson::parse(strText, fnCheck);
        return AddSpace(j, EscapeForLine(args.strSpace), prgCases, pstrWhy);
    } catch (const std::exception& e) {
        *pstrWhy = EscapeForLine(args.strSpace) + ": not a space (" + e.what() + ")";
        prgCases->clear();
        return false;
    }
}

// An unchecked box has one label whatever its fields hold. Otherwise the six texts are joined as
// typed, so "1" and "1.0" make different labels for the same transform.
static std::string TransformLabel(const XFormChoice& xform)
{
    if (!xform.fBox)
        return "box unchecked";
    std::string str;
    for (int i = 0; i < CXFORMTEXTS; i++)
        str += (i ? "," : "") + xform.rgstr[i];
    return str;
}

std::vector<SweepCase> BuildSweepSpace(const RenderArgs& args)
{
    // The reason is dropped here; a caller that has to tell it uses the other overload.
    if (!IsDialogSpace(args)) {
        std::vector<SweepCase> rgCases;
        std::string strWhy;
        BuildSweepSpace(args, &rgCases, &strWhy);
        return rgCases;
    }
    std::vector<SweepCase> rgCases;
    // The count is the product of the five lists' lengths, so one empty list means no cases at
    // all.
    for (const XFormChoice& xform : args.rgXForms)
        for (const std::string& strEscapement : args.rgstrEscapements)
            for (int iAlign : args.rgiAligns)
                for (int iScale : args.rgiScales)
                    for (int iOrigin : args.rgiOrigins) {
                        SweepCase sweepCase;
                        sweepCase.strEscapement = strEscapement;
                        sweepCase.iAlign = iAlign;
                        sweepCase.iScale = iScale;
                        sweepCase.iOrigin = iOrigin;
                        sweepCase.xform = xform;
                        sweepCase.fTextScene = args.fTextScene;
                        // The three indexes must lie within their tables, as nothing checks them
                        // here.
                        sweepCase.rgLabels = {{"xform", TransformLabel(xform)},
                                              {"escapement", strEscapement},
                                              {"align", c_rgAligns[iAlign].pszText},
                                              {"scale", c_rgScales[iScale].pszText},
                                              {"origin", c_rgOrigins[iOrigin].pszText}};
                        rgCases.push_back(sweepCase);
                    }
    return rgCases;
}

// Escapement and transform are marked as given, so that they are set even where they equal a
// default. The knobs are not carried over: these arguments describe a case by the dialog's five
// settings alone.
RenderArgs CaseRenderArgs(const SweepCase& sweepCase)
{
    RenderArgs args;
    args.fEscapement = true;
    args.strEscapement = sweepCase.strEscapement;
    args.iAlign = sweepCase.iAlign;
    args.iScale = sweepCase.iScale;
    args.iOrigin = sweepCase.iOrigin;
    args.fXForm = true;
    args.xform = sweepCase.xform;
    return args;
}

// Four digits are the least, not the most: case 12 gives "case-0012.png" and case 12345 gives
// "case-12345.png", so past 9999 the order by name is no longer the order by number.
std::string CaseImageName(int nCase, const char* pszExtension)
{
    char sz[64];
    snprintf(sz, sizeof(sz), "case-%04d.%s", nCase, pszExtension);
    return sz;
}

ReportSettings CaseAskedSettings(const SweepCase& sweepCase, int cx, int cy)
{
    ReportSettings asked;
    asked.strEscapement = sweepCase.strEscapement;
    asked.strAlign = c_rgAligns[sweepCase.iAlign].pszText;
    asked.strScale = c_rgScales[sweepCase.iScale].pszText;
    asked.strOrigin = c_rgOrigins[sweepCase.iOrigin].pszText;
    asked.fXFormBox = sweepCase.xform.fBox;
    // With the box unchecked the defaults stand in for whatever the case holds, as in
    // TextSceneOfArgs, so that unchecked cases do not differ by texts that have no effect.
    for (int i = 0; i < CXFORMTEXTS; i++)
        asked.rgstrXForm[i] = sweepCase.xform.fBox ? sweepCase.xform.rgstr[i] : std::string(c_rgszXFormDefaults[i]);
    asked.cx = cx;
    asked.cy = cy;
    if (sweepCase.fKnobs)
        asked.knobs = sweepCase.knobs;
    return asked;
}
