// The geometry report of one render: the settings the dialog holds, what GDI
// answers under the scene's own mapping, where the documented rules put the
// text cell, and what the painted pixels show, in the typed form of Report.h.
#ifndef QUORVINA5_SCENEREPORT_H
#define QUORVINA5_SCENEREPORT_H

#include <windows.h>

#include "Report.h"
#include "ScenePaint.h"
#include "TextScene.h"

// The margin around the model's cell box within which pixels count as inside.
extern const double c_rModelMargin;

// Reads the dialog's controls, asks GDI on a device context set up by the
// paint's own set-up, and measures the painted surface. No case, asked
// settings or image: those are the sweep's.
void BuildSceneReport(HWND hDlg, const SURFACE* pSurface, SceneReport* pReport);

// The settings of a text scene in the report's shape: the dialog's as its
// controls would hold them, and the knobs when fKnobs.
ReportSettings TextSceneSettings(const TextScene& scene, bool fKnobs, int cx, int cy);

// The report of a text scene's paint, from what GDI answered during it. With
// fKnobs the settings carry the knobs and the GDI part what they make GDI
// answer; without, the report has the dialog's shape.
void BuildTextSceneReport(const TextScene& scene, bool fKnobs, const SURFACE* pSurface, const TextSceneAnswers& answers,
                          SceneReport* pReport);

#endif
