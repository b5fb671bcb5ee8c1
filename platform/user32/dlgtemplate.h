// The dialog template (DLGTEMPLATE and its DLGITEMTEMPLATEs), decoded.
#ifndef QV_USER32_DLGTEMPLATE_H
#define QV_USER32_DLGTEMPLATE_H

#include <windows.h>

#include <string>
#include <vector>

struct DlgItemTemplate {
    DWORD dwStyle;
    DWORD dwExStyle;
    short x, y, cx, cy;
    WORD id;
    std::string strClass;  // ordinal classes are given their names
    std::string strText;
    const BYTE* pbCreateData;  // including its leading size WORD; NULL for none
};

struct DlgTemplate {
    DWORD dwStyle;
    DWORD dwExStyle;
    short x, y, cx, cy;
    std::string strClass;  // empty: the system dialog class
    std::string strTitle;
    WORD wPointSize;  // DS_SETFONT only
    std::string strFace;
    std::vector<DlgItemTemplate> items;
};

// False when the bytes are not a complete template.
bool ParseDialogTemplate(const BYTE* pb, DWORD cb, DlgTemplate* pTemplate);

#endif
