/*
 * Turns the command line into a RenderArgs in one pass from left to right, stopping at the first
 * bad argument with a one-line reason. Choices become indexes into the option tables, while the
 * escapement and transform texts are kept as typed, with no check that they are numbers. What must
 * hold between options, an output file unless there is --help or --bench, is checked after the
 * loop. When an option is repeated, the last one counts.
 */
#include "RenderArgs.h"

#include <string.h>

#include "scene/Options.h"

#define MAX_SURFACE_SIDE 16384
#define MAX_BENCH_PAINTS 10000000

const char* RenderUsage(void)
{
    return "usage: quorvina5-render [options] -o FILE.bmp\n"
           "Creates the Quorvina5 dialog, applies the settings as a user would and\n"
           "writes its client area as a 32-bit BMP file.\n"
           "  --escapement TEXT   text typed into the escapement box (\"900\", \"-900\", ...)\n"
           "  --align A           TA_TOP, TA_BASELINE or TA_BOTTOM\n"
           "  --scale S           1:1, 2:3 or 3:2\n"
           "  --origin O          (offset), +80 or -80\n"
           "  --xform A,B,C,D,E,F texts typed into the six transform fields\n"
           "  --no-xform          uncheck the transform box (after --xform)\n"
           "  --size WxH          surface size (default: the dialog's client area)\n"
           "  -o FILE.bmp         output file (required unless --bench)\n"
           "  --bench N           paint N times and print the median, 10th and 90th\n"
           "                      percentile time per paint in microseconds\n"
           "  --help              show this text\n";
}

// The index of the entry whose text equals psz exactly, case included, or -1. A template because
// the tables may differ in type; each entry needs only a pszText.
template <typename T>
static int FindChoice(const T* rgChoices, int cChoices, const char* psz)
{
    for (int i = 0; i < cChoices; i++)
        if (strcmp(rgChoices[i].pszText, psz) == 0)
            return i;
    return -1;
}

// Decimal digits only, 1..nMax; no sign, no spaces.
static bool ParseCount(const char* psz, const char* pszEnd, int nMax, int* pn)
{
    if (psz == pszEnd)
        return false;
    long long n = 0;
    for (; psz != pszEnd; psz++) {
        if (*psz < '0' || *psz > '9')
            return false;
        // n is at most nMax before each step, so the product can't overflow however many digits
        // follow: with nMax 16384 it never passes 163849.
        n = n * 10 + (*psz - '0');
        if (n > nMax)
            return false;
    }
    if (n < 1)
        return false;
    *pn = (int)n;
    return true;
}

// Splits at the first 'x': "640x480" gives 640 and 480. In "640x480x2" the second part is "480x2",
// which ParseCount refuses. The width may already be stored when the height fails.
static bool ParseSize(const char* psz, int* pcx, int* pcy)
{
    const char* pchX = strchr(psz, 'x');
    if (pchX == NULL)
        return false;
    return ParseCount(psz, pchX, MAX_SURFACE_SIDE, pcx) &&
           ParseCount(pchX + 1, psz + strlen(psz), MAX_SURFACE_SIDE, pcy);
}

// Wants exactly five commas and keeps empty fields: "1,,0,1,0,0" is accepted with an empty second
// text. rgstr must have room for CXFORMTEXTS strings.
static bool SplitXForm(const char* psz, std::string* rgstr)
{
    int i = 0;
    rgstr[0].clear();
    for (; *psz != '\0'; psz++) {
        if (*psz == ',') {
            // Tested before rgstr[i] is touched, so a sixth comma can't write past the array.
            if (++i == CXFORMTEXTS)
                return false;
            rgstr[i].clear();
        } else {
            rgstr[i] += *psz;
        }
    }
    return i == CXFORMTEXTS - 1;
}

static std::string BadValue(const char* pszOption, const char* pszValue)
{
    return std::string("bad value for ") + pszOption + ": '" + pszValue + "'";
}

std::string ParseRenderArgs(int argc, char** argv, RenderArgs* pArgs)
{
    *pArgs = RenderArgs();
    bool fOutput = false;
    for (int i = 1; i < argc; i++) {
        const char* pszOption = argv[i];
        if (strcmp(pszOption, "--help") == 0) {
            // Parsing goes on after --help, so a later bad argument is still reported.
            pArgs->fHelp = true;
            continue;
        }
        if (strcmp(pszOption, "--no-xform") == 0) {
            pArgs->fNoXForm = true;
            continue;
        }
        // Known names are settled before the value is looked for, so an unknown option in last
        // place is called unknown, not short of a value.
        bool fTakesValue = strcmp(pszOption, "--escapement") == 0 || strcmp(pszOption, "--align") == 0 ||
                           strcmp(pszOption, "--scale") == 0 || strcmp(pszOption, "--origin") == 0 ||
                           strcmp(pszOption, "--xform") == 0 || strcmp(pszOption, "--size") == 0 ||
                           strcmp(pszOption, "-o") == 0 || strcmp(pszOption, "--bench") == 0;
        if (!fTakesValue)
            return std::string("unknown option: '") + pszOption + "'";
        if (i + 1 >= argc)
            return std::string("missing value for ") + pszOption;
        // Taken whatever it looks like, which lets "--escapement -900" work; equally,
        // "--escapement -o" takes "-o" as the text.
        const char* pszValue = argv[++i];

        if (strcmp(pszOption, "--escapement") == 0) {
            // The flag tells an empty text that was given from no option at all.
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
            fOutput = true;
        } else {
            // Only --bench is left here. A new option added to fTakesValue needs its own branch
            // above, or its value would be read as a paint count.
            if (!ParseCount(pszValue, pszValue + strlen(pszValue), MAX_BENCH_PAINTS, &pArgs->cBench))
                return BadValue(pszOption, pszValue) + " (a count from 1 to 10000000 expected)";
        }
    }
    // cBench is 0 only when --bench was not given, since ParseCount refuses 0.
    if (!pArgs->fHelp && !fOutput && pArgs->cBench == 0)
        return "missing -o FILE.bmp";
    return "";
}
