// The contact sheet of a sweep: one page, no script, every case a thumbnail
// with the model's cell box outlined over it.
#ifndef QUORVINA5_CONTACTSHEET_H
#define QUORVINA5_CONTACTSHEET_H

#include <string>

#include "Json.h"

// A case leaves the model when less than this share of its cell or its ink
// lies inside the model's box.
extern const double c_rInsideFlag;

bool CaseLeavesModel(const JsonValue& report);

// The number the sweep gave the case; 0 when the line holds none an int
// can take.
int CaseNumber(const JsonValue& report);

// The settings as one line of text: "TA_TOP 1:1 (offset)" and so on.
std::string CaseTransformText(const JsonValue& settings);

std::string HtmlEscape(const std::string& str);

// strLines: the sweep's report lines. Returns false with *pstrError naming
// the line when one does not parse.
bool BuildContactSheet(const std::string& strLines, std::string* pstrPage, std::string* pstrError);

#endif
