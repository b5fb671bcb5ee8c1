/* What the process entry tells the kernel before WinMain runs. */
#ifndef QV_LAYER_COMMAND_LINE_H
#define QV_LAYER_COMMAND_LINE_H
#include <windef.h>
QV_EXTERN_C_BEGIN
/* Records the process's arguments for GetCommandLineA; returns the part of
   the command line after the program name, as WinMain receives it. */
LPSTR LayerSetCommandLine(int argc, char** argv);
QV_EXTERN_C_END
#endif
