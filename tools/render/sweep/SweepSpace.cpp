#include "SweepSpace.h"

#include <stdio.h>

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

ReportSettings CaseAskedSettings(const SweepCase& sweepCase, int cx, int cy)
{
    ReportSettings asked;
    asked.strEscapement = sweepCase.strEscapement;
    asked.strAlign = c_rgAligns[sweepCase.iAlign].pszText;
    asked.strScale = c_rgScales[sweepCase.iScale].pszText;
    asked.strOrigin = c_rgOrigins[sweepCase.iOrigin].pszText;
    asked.fXFormBox = sweepCase.xform.fBox;
    for (int i = 0; i < CXFORMTEXTS; i++)
        asked.rgstrXForm[i] = sweepCase.xform.fBox ? sweepCase.xform.rgstr[i] : std::string(c_rgszXFormDefaults[i]);
    asked.cx = cx;
    asked.cy = cy;
    return asked;
}
