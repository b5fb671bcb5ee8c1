// The renderer's --compare command.
#ifndef QUORVINA5_COMPARE_H
#define QUORVINA5_COMPARE_H

#include "RenderArgs.h"

// --compare A B: 0 all agree, 1 any differ, 2 bad input.
int RunCompare(const RenderArgs& args);

#endif
