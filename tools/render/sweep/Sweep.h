// The renderer's --sweep command.
#ifndef QUORVINA5_SWEEP_H
#define QUORVINA5_SWEEP_H

#include "RenderArgs.h"

// --sweep DIR: 0 done, 1 a file could not be written, 2 a folder refused.
int RunSweep(const RenderArgs& args);

#endif
