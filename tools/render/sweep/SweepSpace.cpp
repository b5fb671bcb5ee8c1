#include "SweepSpace.h"

#include <stdio.h>

#include "SceneReport.h"

#include "scene/Options.h"

std::vector<SweepCase> BuildSweepSpace(const RenderArgs& args)
{
    std::vector<SweepCase> rgCases;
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
    args.fXForm = true;
    args.xform = sweepCase.xform;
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
