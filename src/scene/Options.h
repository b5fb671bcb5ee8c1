// The dialog's controls and the choices behind them. The controls are the
// whole state of the scene; these tables say what each choice means.
#ifndef QUORVINA5_OPTIONS_H
#define QUORVINA5_OPTIONS_H

#include <windows.h>
#include <dlgs.h>

// The six transform fields are edt1..edt6, consecutive, in XFORM order:
// eM11, eM12, eM21, eM22, eDx, eDy.
#define CXFORMFIELDS 6

#define CESCAPEMENTS 4
#define CALIGNS 3
#define CSCALES 3
#define CORIGINS 3

#define AXIS_HALF_LENGTH 300
#define TEXT_HEIGHT (-50)
#define TEXT_FACE "Arial"
#define TEXT_BKCOLOR RGB(255, 255, 0)
#define TEXT_COLOR RGB(0, 0, 0)

typedef struct tagALIGNOPTION {
    LPCSTR pszText;
    UINT uAlign;
} ALIGNOPTION;

typedef struct tagSCALEOPTION {
    LPCSTR pszText;
    int nWindowExt;
    int nViewportExt;
} SCALEOPTION;

typedef struct tagORIGINOPTION {
    LPCSTR pszText;
    int nWindowOrg;
} ORIGINOPTION;

extern const LPCSTR c_rgszEscapements[CESCAPEMENTS];
extern const ALIGNOPTION c_rgAligns[CALIGNS];
extern const SCALEOPTION c_rgScales[CSCALES];
extern const ORIGINOPTION c_rgOrigins[CORIGINS];
extern const LPCSTR c_rgszXFormDefaults[CXFORMFIELDS];

#endif
