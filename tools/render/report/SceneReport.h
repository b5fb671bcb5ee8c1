// The geometry report of one render: the settings the dialog holds, what GDI
// answers under the scene's own mapping, where the documented rules put the
// text cell, and what the painted pixels show. One JSON object per report.
#ifndef QUORVINA5_SCENEREPORT_H
#define QUORVINA5_SCENEREPORT_H

#include <windows.h>

#include <string>

#include "Json.h"
#include "RenderArgs.h"
#include "SceneMeasure.h"
#include "ScenePaint.h"

struct SceneSettings {
    std::string strEscapement;
    std::string strAlign;  // "" when the box has no selection
    std::string strScale;
    std::string strOrigin;
    bool fXFormBox = false;
    std::string rgstrXForm[CXFORMTEXTS];
    int cx = 0;
    int cy = 0;
};

struct GdiAnswers {
    bool fWorldTransformTried = false;  // the box was checked, so the scene called SetWorldTransform
    bool fWorldTransformSet = false;
    bool fFont = false;  // CreateFontIndirectA gave a font; the rest is valid only then
    TEXTMETRICA tm;
    SIZE sizeExtent;
    std::string strFace;
};

struct SceneReport {
    SceneSettings settings;
    GdiAnswers gdi;
    TextCellModel model;
    PixelBox boxModel;
    SceneMeasurement pixels;
};

// The margin around the model's cell box within which pixels count as inside.
extern const double c_rModelMargin;

// Reads the dialog's controls and queries GDI on a device context of its own
// set up as the scene's paint sets up its own; measures the painted surface.
void BuildSceneReport(HWND hDlg, const SURFACE* pSurface, SceneReport* pReport);

// One line of JSON, no newline. strPrefix and strSuffix are members ("k":v)
// put first and last, for the sweep's case number and image name.
std::string SceneReportToJson(const SceneReport& report, const std::string& strPrefix = "",
                              const std::string& strSuffix = "");

#endif
