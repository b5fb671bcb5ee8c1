#include "RenderArgs.h"

#include <stdio.h>
#include <string.h>

#include "scene/Options.h"

#define MAX_SURFACE_SIDE 16384
#define MAX_BENCH_PAINTS 10000000
#define MAX_JOBS 64
#define MAX_TOLERANCE 100000

const char* RenderUsage(void)
{
    return "usage: quorvina5-render [options] -o FILE.bmp | --report FILE.json\n"
           "       quorvina5-render --sweep DIR [space options]\n"
           "       quorvina5-render --compare A B [--html OUT.html]\n"
           "Creates the Quorvina5 dialog, applies the settings as a user would and\n"
           "writes its client area as a 32-bit BMP file, a geometry report, or both.\n"
           "  --escapement TEXT   text typed into the escapement box (\"900\", \"-900\", ...)\n"
           "  --align A           TA_TOP, TA_BASELINE or TA_BOTTOM\n"
           "  --scale S           1:1, 2:3 or 3:2\n"
           "  --origin O          (offset), +80 or -80\n"
           "  --xform A,B,C,D,E,F texts typed into the six transform fields\n"
           "  --no-xform          uncheck the transform box (after --xform)\n"
           "  --size WxH          surface size (default: the dialog's client area;\n"
           "                      1000x1000 for a sweep)\n"
           "  -o FILE.bmp         output file\n"
           "  --report FILE.json  write the geometry report (- for standard output)\n"
           "  --bench N           paint N times and print the median, 10th and 90th\n"
           "                      percentile time per paint in microseconds\n"
           "Sweep: every combination of the axes below, one report per line in\n"
           "DIR/sweep.jsonl, one image per case and a contact sheet DIR/index.html.\n"
           "  --sweep DIR         the output folder (made if missing)\n"
           "  --escapements LIST  comma-separated texts (default\n"
           "                      lfEscapement,900,1800,2700,-900,450)\n"
           "  --aligns LIST       comma-separated alignments (default all three)\n"
           "  --scales LIST       comma-separated scales (default all three)\n"
           "  --origins LIST      comma-separated origins (default all three)\n"
           "  --transforms LIST   semicolon-separated: none (box unchecked) or six\n"
           "                      fields as for --xform (default: none; 1,0,0,1,0,0;\n"
           "                      2,0,0,2,0,0; 1,0,0,1,50,0; 0.866025,0.5,-0.5,0.866025,0,0;\n"
           "                      1,0,0.5,1,0,0; -1,0,0,1,0,0; 0,0,0,0,0,0)\n"
           "  --no-images         write the reports and the page only\n"
           "  --force             write into a folder that holds other files\n"
           "  --jobs N            worker processes (default: one per processor)\n"
           "Compare two sweeps (each sweep.jsonl or its folder); exit 0 when they\n"
           "agree, 1 when any case differs, 2 on bad input.\n"
           "  --compare A B       the two sweeps\n"
           "  --tolerance-cell N  pixels the crossing and cell box may move (default 1)\n"
           "  --tolerance-ink N   pixels the ink box may move (default 2)\n"
           "  --html OUT.html     a page with the differing cases side by side\n"
           "  --help              show this text\n";
}

std::string EscapeForLine(const std::string& str)
{
    std::string strOut;
    for (unsigned char ch : str) {
        if (ch == '\n')
            strOut += "\\n";
        else if (ch == '\r')
            strOut += "\\r";
        else if (ch == '\t')
            strOut += "\\t";
        else if (ch == '\\')
            strOut += "\\\\";
        else if (ch < 0x20 || ch == 0x7F) {
            char sz[8];
            snprintf(sz, sizeof(sz), "\\x%02x", ch);
            strOut += sz;
        } else
            strOut += (char)ch;
    }
    return strOut;
}

std::vector<std::string> SplitList(const std::string& str, char chSeparator)
{
    std::vector<std::string> rgstr(1);
    for (char ch : str) {
        if (ch == chSeparator)
            rgstr.emplace_back();
        else
            rgstr.back() += ch;
    }
    return rgstr;
}

template <typename T>
static int FindChoice(const T* rgChoices, int cChoices, const char* psz)
{
    for (int i = 0; i < cChoices; i++)
        if (strcmp(rgChoices[i].pszText, psz) == 0)
            return i;
    return -1;
}

// Decimal digits only, nMin..nMax; no sign, no spaces.
static bool ParseCount(const char* psz, const char* pszEnd, int nMin, int nMax, int* pn)
{
    if (psz == pszEnd)
        return false;
    long long n = 0;
    for (; psz != pszEnd; psz++) {
        if (*psz < '0' || *psz > '9')
            return false;
        n = n * 10 + (*psz - '0');
        if (n > nMax)
            return false;
    }
    if (n < nMin)
        return false;
    *pn = (int)n;
    return true;
}

static bool ParseCount(const char* psz, int nMin, int nMax, int* pn)
{
    return ParseCount(psz, psz + strlen(psz), nMin, nMax, pn);
}

static bool ParseSize(const char* psz, int* pcx, int* pcy)
{
    const char* pchX = strchr(psz, 'x');
    if (pchX == NULL)
        return false;
    return ParseCount(psz, pchX, 1, MAX_SURFACE_SIDE, pcx) &&
           ParseCount(pchX + 1, psz + strlen(psz), 1, MAX_SURFACE_SIDE, pcy);
}

static bool SplitXForm(const std::string& str, std::string* rgstr)
{
    std::vector<std::string> rgstrFields = SplitList(str, ',');
    if (rgstrFields.size() != CXFORMTEXTS)
        return false;
    for (int i = 0; i < CXFORMTEXTS; i++)
        rgstr[i] = rgstrFields[i];
    return true;
}

template <typename T>
static bool ParseChoices(const char* psz, const T* rgChoices, int cChoices, std::vector<int>* prgi)
{
    prgi->clear();
    for (const std::string& str : SplitList(psz, ',')) {
        int i = FindChoice(rgChoices, cChoices, str.c_str());
        if (i < 0)
            return false;
        prgi->push_back(i);
    }
    return true;
}

static bool ParseXForms(const char* psz, std::vector<XFormChoice>* prgXForms)
{
    prgXForms->clear();
    for (const std::string& str : SplitList(psz, ';')) {
        XFormChoice choice;
        if (str != "none") {
            if (!SplitXForm(str, choice.rgstr))
                return false;
            choice.fBox = true;
        }
        prgXForms->push_back(choice);
    }
    return true;
}

// "K:FIRST-END", the worker's number and its range of cases.
static bool ParseWorker(const char* psz, RenderArgs* pArgs)
{
    int iWorker, iFirst, iEnd;
    char chEnd;
    if (sscanf(psz, "%d:%d-%d%c", &iWorker, &iFirst, &iEnd, &chEnd) != 3)
        return false;
    if (iWorker < 0 || iFirst < 0 || iEnd < iFirst)
        return false;
    pArgs->fWorker = true;
    pArgs->iWorker = iWorker;
    pArgs->iFirstCase = iFirst;
    pArgs->iEndCase = iEnd;
    return true;
}

static std::string BadValue(const char* pszOption, const char* pszValue)
{
    return std::string("bad value for ") + pszOption + ": '" + EscapeForLine(pszValue) + "'";
}

static const char* const c_rgszValueOptions[] = {
    "--escapement", "--align", "--scale",  "--origin",         "--xform",         "--size",   "-o",
    "--report",     "--bench", "--sweep",  "--escapements",    "--aligns",        "--scales", "--origins",
    "--transforms", "--jobs",  "--worker", "--tolerance-cell", "--tolerance-ink", "--html",
};

static bool TakesValue(const char* pszOption)
{
    for (const char* psz : c_rgszValueOptions)
        if (strcmp(psz, pszOption) == 0)
            return true;
    return false;
}

std::string ParseRenderArgs(int argc, char** argv, RenderArgs* pArgs)
{
    *pArgs = RenderArgs();
    // Asking for help wins over anything else on the line.
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "--help") == 0) {
            pArgs->fHelp = true;
            return "";
        }
    bool fRenderOption = false;
    std::string strSweepOption, strCompareOption;
    for (int i = 1; i < argc; i++) {
        const char* pszOption = argv[i];
        if (strcmp(pszOption, "--no-xform") == 0) {
            pArgs->fNoXForm = true;
            continue;
        }
        if (strcmp(pszOption, "--no-images") == 0) {
            pArgs->fNoImages = true;
            continue;
        }
        if (strcmp(pszOption, "--force") == 0) {
            pArgs->fForce = true;
            continue;
        }
        if (strcmp(pszOption, "--compare") == 0) {
            if (i + 2 >= argc)
                return "missing value for --compare (two sweeps expected)";
            pArgs->fCompare = true;
            pArgs->strCompareA = argv[++i];
            pArgs->strCompareB = argv[++i];
            continue;
        }
        if (!TakesValue(pszOption))
            return std::string("unknown option: '") + EscapeForLine(pszOption) + "'";
        if (i + 1 >= argc)
            return std::string("missing value for ") + pszOption;
        const char* pszValue = argv[++i];

        if (strcmp(pszOption, "--escapement") == 0) {
            pArgs->fEscapement = true;
            pArgs->strEscapement = pszValue;
        } else if (strcmp(pszOption, "--align") == 0) {
            if ((pArgs->iAlign = FindChoice(c_rgAligns, CALIGNS, pszValue)) < 0)
                return BadValue(pszOption, pszValue);
        } else if (strcmp(pszOption, "--scale") == 0) {
            if ((pArgs->iScale = FindChoice(c_rgScales, CSCALES, pszValue)) < 0)
                return BadValue(pszOption, pszValue);
        } else if (strcmp(pszOption, "--origin") == 0) {
            if ((pArgs->iOrigin = FindChoice(c_rgOrigins, CORIGINS, pszValue)) < 0)
                return BadValue(pszOption, pszValue);
        } else if (strcmp(pszOption, "--xform") == 0) {
            if (!SplitXForm(pszValue, pArgs->rgstrXForm))
                return BadValue(pszOption, pszValue) + " (six comma-separated fields expected)";
            pArgs->fXForm = true;
        } else if (strcmp(pszOption, "--size") == 0) {
            if (!ParseSize(pszValue, &pArgs->cx, &pArgs->cy))
                return BadValue(pszOption, pszValue) + " (WxH, each 1 to 16384, expected)";
        } else if (strcmp(pszOption, "-o") == 0) {
            if (pszValue[0] == '\0')
                return BadValue(pszOption, pszValue);
            pArgs->strOutput = pszValue;
        } else if (strcmp(pszOption, "--report") == 0) {
            if (pszValue[0] == '\0')
                return BadValue(pszOption, pszValue);
            pArgs->strReport = pszValue;
        } else if (strcmp(pszOption, "--bench") == 0) {
            if (!ParseCount(pszValue, 1, MAX_BENCH_PAINTS, &pArgs->cBench))
                return BadValue(pszOption, pszValue) + " (a count from 1 to 10000000 expected)";
        } else if (strcmp(pszOption, "--sweep") == 0) {
            if (pszValue[0] == '\0')
                return BadValue(pszOption, pszValue);
            pArgs->strSweep = pszValue;
        } else if (strcmp(pszOption, "--escapements") == 0) {
            pArgs->rgstrEscapements = SplitList(pszValue, ',');
        } else if (strcmp(pszOption, "--aligns") == 0) {
            if (!ParseChoices(pszValue, c_rgAligns, CALIGNS, &pArgs->rgiAligns))
                return BadValue(pszOption, pszValue) + " (TA_TOP, TA_BASELINE, TA_BOTTOM, comma-separated)";
        } else if (strcmp(pszOption, "--scales") == 0) {
            if (!ParseChoices(pszValue, c_rgScales, CSCALES, &pArgs->rgiScales))
                return BadValue(pszOption, pszValue) + " (1:1, 2:3, 3:2, comma-separated)";
        } else if (strcmp(pszOption, "--origins") == 0) {
            if (!ParseChoices(pszValue, c_rgOrigins, CORIGINS, &pArgs->rgiOrigins))
                return BadValue(pszOption, pszValue) + " ((offset), +80, -80, comma-separated)";
        } else if (strcmp(pszOption, "--transforms") == 0) {
            if (!ParseXForms(pszValue, &pArgs->rgXForms))
                return BadValue(pszOption, pszValue) + " (none or six comma-separated fields, ';' between)";
        } else if (strcmp(pszOption, "--jobs") == 0) {
            if (!ParseCount(pszValue, 1, MAX_JOBS, &pArgs->cJobs))
                return BadValue(pszOption, pszValue) + " (a count from 1 to 64 expected)";
        } else if (strcmp(pszOption, "--worker") == 0) {
            if (!ParseWorker(pszValue, pArgs))
                return BadValue(pszOption, pszValue);
        } else if (strcmp(pszOption, "--tolerance-cell") == 0) {
            if (!ParseCount(pszValue, 0, MAX_TOLERANCE, &pArgs->nToleranceCell))
                return BadValue(pszOption, pszValue) + " (pixels, 0 or more)";
        } else if (strcmp(pszOption, "--tolerance-ink") == 0) {
            if (!ParseCount(pszValue, 0, MAX_TOLERANCE, &pArgs->nToleranceInk))
                return BadValue(pszOption, pszValue) + " (pixels, 0 or more)";
        } else {
            if (pszValue[0] == '\0')
                return BadValue(pszOption, pszValue);
            pArgs->strHtml = pszValue;
        }
        bool fSweepOption = strncmp(pszOption, "--sweep", 7) == 0 || strcmp(pszOption, "--escapements") == 0 ||
                            strcmp(pszOption, "--aligns") == 0 || strcmp(pszOption, "--scales") == 0 ||
                            strcmp(pszOption, "--origins") == 0 || strcmp(pszOption, "--transforms") == 0 ||
                            strcmp(pszOption, "--jobs") == 0 || strcmp(pszOption, "--worker") == 0;
        bool fCompareOption = strncmp(pszOption, "--tolerance", 11) == 0 || strcmp(pszOption, "--html") == 0;
        if (fSweepOption && strSweepOption.empty())
            strSweepOption = pszOption;
        if (fCompareOption && strCompareOption.empty())
            strCompareOption = pszOption;
        if (!fSweepOption && !fCompareOption && strcmp(pszOption, "--size") != 0)
            fRenderOption = true;
    }

    bool fSweep = !pArgs->strSweep.empty();
    if (pArgs->fCompare) {
        if (fSweep || fRenderOption || !strSweepOption.empty() || pArgs->cx != 0 || pArgs->fNoXForm ||
            pArgs->fNoImages || pArgs->fForce)
            return "--compare takes only --tolerance-cell, --tolerance-ink and --html";
        return "";
    }
    if (!strCompareOption.empty())
        return strCompareOption + " goes with --compare";
    if (fSweep) {
        if (fRenderOption || pArgs->fNoXForm)
            return "--sweep takes the space options (--escapements, ...), not single settings or outputs";
        return "";
    }
    if (!strSweepOption.empty())
        return strSweepOption + " goes with --sweep";
    if (pArgs->fNoImages || pArgs->fForce)
        return std::string(pArgs->fNoImages ? "--no-images" : "--force") + " goes with --sweep";
    if (pArgs->strOutput.empty() && pArgs->strReport.empty() && pArgs->cBench == 0)
        return "missing -o FILE.bmp or --report FILE.json";
    return "";
}
