#include "Options.h"

// The escapement is read from the box's text, never from the index: the
// first item names the field and reads as 0.
const LPCSTR c_rgszEscapements[CESCAPEMENTS] = {"lfEscapement", "900", "1800", "2700"};

const ALIGNOPTION c_rgAligns[CALIGNS] = {
    {"TA_TOP", TA_TOP | TA_LEFT},
    {"TA_BASELINE", TA_BASELINE | TA_LEFT},
    {"TA_BOTTOM", TA_BOTTOM | TA_LEFT},
};

// Window to viewport; "1:1" uses 100:100 so that all three share one grain.
const SCALEOPTION c_rgScales[CSCALES] = {
    {"1:1", 100, 100},
    {"2:3", 200, 300},
    {"3:2", 300, 200},
};

const ORIGINOPTION c_rgOrigins[CORIGINS] = {
    {"(offset)", -250},
    {"+80", -170},
    {"-80", -330},
};

const LPCSTR c_rgszXFormDefaults[CXFORMFIELDS] = {"1", "0", "0", "1", "0", "0"};
