// The renderer's command line: which settings to apply as a user would, how
// large a surface to paint and where the picture goes.
#ifndef QUORVINA5_RENDERARGS_H
#define QUORVINA5_RENDERARGS_H

#include <string>

#define CXFORMTEXTS 6

struct RenderArgs {
    bool fHelp = false;
    bool fEscapement = false;
    std::string strEscapement;
    int iAlign = -1;  // -1: leave the box as the dialog opens
    int iScale = -1;
    int iOrigin = -1;
    bool fXForm = false;
    std::string rgstrXForm[CXFORMTEXTS];
    bool fNoXForm = false;
    int cx = 0;  // 0: the dialog's client area
    int cy = 0;
    std::string strOutput;
    int cBench = 0;  // 0: paint once
};

// Fills *pArgs from argv; returns "" or the one-line reason it can't.
std::string ParseRenderArgs(int argc, char** argv, RenderArgs* pArgs);

const char* RenderUsage(void);

#endif
