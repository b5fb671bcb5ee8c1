// The renderer's commands beside the single render, each returning the
// process's exit status.
#ifndef QUORVINA5_RENDERCOMMANDS_H
#define QUORVINA5_RENDERCOMMANDS_H

#include <windows.h>

#include "RenderArgs.h"

// The settings of args, entered as a user's clicks and keys would.
void ApplySettings(HWND hDlg, const RenderArgs& args);

// --sweep DIR: 0 done, 1 a file could not be written, 2 a folder refused.
int RunSweep(const RenderArgs& args);

// --compare A B: 0 all agree, 1 any differ, 2 bad input.
int RunCompare(const RenderArgs& args);

extern const char c_szRenderProgram[];

#endif
