#include "SweepSpace.h"

#include <stdio.h>

#include "SceneReport.h"

#include "scene/Options.h"

static const char* const c_rgszDefaultEscapements[] = {"lfEscapement", "900", "1800", "2700", "-900", "450"};

static const char* const c_rgszDefaultTransforms[][CXFORMTEXTS] = {
    {"1", "0", "0", "1", "0", "0"},   {"2", "0", "0", "2", "0", "0"},
    {"1", "0", "0", "1", "50", "0"},  {"0.866025", "0.5", "-0.5", "0.866025", "0", "0"},
    {"1", "0", "0.5", "1", "0", "0"}, {"-1", "0", "0", "1", "0", "0"},
    {"0", "0", "0", "0", "0", "0"},
};

static std::vector<int> AllOf(int c)
{
    std::vector<int> rgi;
    for (int i = 0; i < c; i++)
        rgi.push_back(i);
    return rgi;
}

std::vector<SweepCase> BuildSweepSpace(const RenderArgs& args)
{
    std::vector<std::string> rgstrEscapements = args.rgstrEscapements;
    if (rgstrEscapements.empty())
        rgstrEscapements.assign(std::begin(c_rgszDefaultEscapements), std::end(c_rgszDefaultEscapements));
    std::vector<int> rgiAligns = args.rgiAligns.empty() ? AllOf(CALIGNS) : args.rgiAligns;
    std::vector<int> rgiScales = args.rgiScales.empty() ? AllOf(CSCALES) : args.rgiScales;
    std::vector<int> rgiOrigins = args.rgiOrigins.empty() ? AllOf(CORIGINS) : args.rgiOrigins;
    std::vector<XFormChoice> rgXForms = args.rgXForms;
    if (rgXForms.empty()) {
        rgXForms.push_back(XFormChoice());
        for (const auto& rgsz : c_rgszDefaultTransforms) {
            XFormChoice choice;
            choice.fBox = true;
            for (int i = 0; i < CXFORMTEXTS; i++)
                choice.rgstr[i] = rgsz[i];
            rgXForms.push_back(choice);
        }
    }
    std::vector<SweepCase> rgCases;
    for (const XFormChoice& xform : rgXForms)
        for (const std::string& strEscapement : rgstrEscapements)
            for (int iAlign : rgiAligns)
                for (int iScale : rgiScales)
                    for (int iOrigin : rgiOrigins) {
                        SweepCase sweepCase;
                        sweepCase.strEscapement = strEscapement;
                        sweepCase.iAlign = iAlign;
                        sweepCase.iScale = iScale;
                        sweepCase.iOrigin = iOrigin;
                        sweepCase.xform = xform;
                        rgCases.push_back(sweepCase);
                    }
    return rgCases;
}

RenderArgs CaseRenderArgs(const SweepCase& sweepCase)
{
    RenderArgs args;
    args.fEscapement = true;
    args.strEscapement = sweepCase.strEscapement;
    args.iAlign = sweepCase.iAlign;
    args.iScale = sweepCase.iScale;
    args.iOrigin = sweepCase.iOrigin;
    if (sweepCase.xform.fBox) {
        args.fXForm = true;
        for (int i = 0; i < CXFORMTEXTS; i++)
            args.rgstrXForm[i] = sweepCase.xform.rgstr[i];
    } else {
        args.fNoXForm = true;
    }
    return args;
}

std::string CaseImageName(int nCase, const char* pszExtension)
{
    char sz[64];
    snprintf(sz, sizeof(sz), "case-%04d.%s", nCase, pszExtension);
    return sz;
}

std::string SweepCaseJson(const SweepCase& sweepCase, int cx, int cy)
{
    std::string str = "{\"escapement\":" + JsonString(sweepCase.strEscapement) +
                      ",\"align\":" + JsonString(c_rgAligns[sweepCase.iAlign].pszText) +
                      ",\"scale\":" + JsonString(c_rgScales[sweepCase.iScale].pszText) +
                      ",\"origin\":" + JsonString(c_rgOrigins[sweepCase.iOrigin].pszText) +
                      ",\"xform_box\":" + (sweepCase.xform.fBox ? "true" : "false") + ",\"xform\":[";
    for (int i = 0; i < CXFORMTEXTS; i++)
        str += (i ? "," : "") +
               JsonString(sweepCase.xform.fBox ? sweepCase.xform.rgstr[i] : std::string(c_rgszXFormDefaults[i]));
    return str + "],\"size\":[" + std::to_string(cx) + "," + std::to_string(cy) + "]}";
}
