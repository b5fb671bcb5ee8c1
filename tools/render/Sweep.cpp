/*
 * Answers a sweep request with status 2, whatever the arguments.
 */
#include "RenderCommands.h"

int RunSweep(const RenderArgs& args)
{
    (void)args;
    return 2;
}
