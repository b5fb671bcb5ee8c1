// The geometry report of one render: the settings the dialog holds, what GDI
// answers under the scene's own mapping, where the documented rules put the
// text cell, and what the painted pixels show, in the typed form of Report.h.
#ifndef QUORVINA5_SCENEREPORT_H
#define QUORVINA5_SCENEREPORT_H

#include <windows.h>

#include "Report.h"
#include "ScenePaint.h"

// The margin around the model's cell box within which pixels count as inside.
extern const double c_rModelMargin;

// Reads the dialog's controls, asks GDI on a device context set up by the
// paint's own set-up, and measures the painted surface. No case, asked
// settings or image: those are the sweep's.
void BuildSceneReport(HWND hDlg, const SURFACE* pSurface, SceneReport* pReport);

#endif
