/*
 * Returns exit status 2 whatever args holds, and prints nothing.
 */
#include "RenderCommands.h"

int RunCompare(const RenderArgs& args)
{
    (void)args;
    return 2;
}
