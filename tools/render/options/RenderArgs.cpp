/*
 * Turns a renderer command line into a RenderArgs and a RenderArgs back into a command line. A
 * Kind pairs the parse of one sort of value with the format that prints it, and builders such as
 * Value, Axis and Knob bind a Kind to a member and give an Option whose set and get do the two
 * directions. ParseRenderArgs runs set for the options it meets, and once the whole line is read
 * it checks them against the kind of run they add up to and fills in the axes of a sweep.
 * RenderArgsCommandLine goes the other way through get, and SetSetting reaches the same rows for
 * one setting by name. The parse and format of a Kind therefore have to mirror each other, or a
 * rebuilt line would mean something else.
 */
#include "RenderArgs.h"

// The command line from one table: each row names an option, the kind of
// its value, which runs take it, what it sets and its line of help. The
// parse, the rules between the kinds of run, the --help text and a sweep
// worker's command line are all read from it.
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "scene/Options.h"

// Also bounds font heights and widths, the character extra, the justification pair and the --dx
// advances, so a change here moves more than the --size limit.
#define MAX_SURFACE_SIDE 16384
#define MAX_BENCH_PAINTS 10000000
#define MAX_JOBS 64
#define MAX_TOLERANCE 100000
#define MAX_COORDINATE 1000000
// A case's text and advances stay far within a report line's bound.
#define MAX_TEXT_CHARS 1024

// The bytes are read as unsigned so that those from 0x80 up are not taken for negative numbers
// below 0x20; they pass through unchanged. A backslash is doubled, which keeps a typed backslash
// and n apart from a real line feed.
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
            // An escape such as \x1f takes four characters and the terminating zero, well within
            // the buffer.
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
    // The list starts with one empty string, so the result is never empty: "" gives one empty
    // field, "a,,b" gives three and "a," gives two. Axis relies on this when it reads an empty
    // member as an axis not given.
    std::vector<std::string> rgstr(1);
    for (char ch : str) {
        if (ch == chSeparator)
            rgstr.emplace_back();
        else
            rgstr.back() += ch;
    }
    return rgstr;
}

// Value's get needs this to compare a member with its default. The fields are compared as texts,
// so "1" and "1.0" count as different transforms, as they are when typed.
bool operator==(const XFormChoice& a, const XFormChoice& b)
{
    if (a.fBox != b.fBox)
        return false;
    for (int i = 0; i < CXFORMTEXTS; i++)
        if (a.rgstr[i] != b.rgstr[i])
            return false;
    return true;
}

namespace {

// The kinds of run; each option names those that take it.
enum {
    // Each run is one bit, so an option can name several and a test is a single AND. The order of
    // the bits matters to RenderUsage, which lists a shared option under its lowest one.
    RUN_RENDER = 1,
    RUN_SWEEP = 2,
    RUN_COMPARE = 4,
    RUN_ANY = RUN_RENDER | RUN_SWEEP | RUN_COMPARE,
};

std::string Joined(const std::vector<std::string>& rgstr, const std::string& strSeparator)
{
    std::string str;
    for (size_t i = 0; i < rgstr.size(); i++)
        str += (i ? strSeparator : std::string()) + rgstr[i];
    return str;
}

// "a, b or c"
std::string Alternatives(const std::vector<std::string>& rgstr, const char* pszLast)
{
    // With one text there is nothing to put the last word between, and with none end() - 1 below
    // would be invalid.
    if (rgstr.size() < 2)
        return Joined(rgstr, "");
    std::vector<std::string> rgstrFirst(rgstr.begin(), rgstr.end() - 1);
    return Joined(rgstrFirst, ", ") + " " + pszLast + " " + rgstr.back();
}

// What the text of a value means: how it becomes a T and back, what a good
// one looks like, and how a sweep axis separates a list of them.
template <typename T>
struct Kind {
    // A parse may write to its target before it returns false, as Name and XForm do, so after a
    // failure the target holds nothing to rely on.
    std::function<bool(const std::string&, T*)> parse;
    std::function<std::string(const T&)> format;
    std::string strWhat;                // "": any text is good
    // Must be a character that the values themselves use for nothing else, which is why kinds
    // written with commas inside, such as pairs and transforms, take ';' instead.
    char chAxis = ',';                  // between the values of an axis
    // Axis joins these into its default list when its row gives none.
    std::vector<std::string> rgstrAll;  // the choices, when they are few
};

// Decimal digits only, nMin..nMax; no sign, no spaces.
bool ParseCount(const std::string& str, int nMin, int nMax, int* pn)
{
    if (str.empty())
        return false;
    // The limit is tested after each digit, so n is at most an int's worth before the next
    // multiplication and cannot overflow however long the text is. With nMax 64, "650" goes 6,
    // then 65, and stops there. Leading zeros are allowed, and *pn stays untouched on failure.
    long long n = 0;
    for (char ch : str) {
        if (ch < '0' || ch > '9')
            return false;
        n = n * 10 + (ch - '0');
        if (n > nMax)
            return false;
    }
    if (n < nMin)
        return false;
    *pn = (int)n;
    return true;
}

// An optional '-', then decimal digits, nMin..nMax.
bool ParseInteger(const std::string& str, int nMin, int nMax, int* pn)
{
    bool fNegative = !str.empty() && str[0] == '-';
    int nMagnitude = 0;
    // The sign picks which bound limits the magnitude, in long long because -INT_MIN does not fit
    // an int. For -16384 to 16384, "-50" has the limit 16384 and the magnitude 50 and gives -50.
    // For 0 to 1000, "-5" has the limit 0 and fails at its first digit. A lone "-" leaves an empty
    // text, which ParseCount refuses.
    long long nLimit = fNegative ? -(long long)nMin : nMax;
    if (nLimit < 0 ||
        !ParseCount(str.substr(fNegative ? 1 : 0), 0, (int)std::min<long long>(nLimit, INT_MAX), &nMagnitude))
        return false;
    long long n = fNegative ? -(long long)nMagnitude : nMagnitude;
    // The magnitude was checked against one bound only; this catches a number on the wrong side of
    // the other, such as 3 where nMin is 5.
    if (n < nMin || n > nMax)
        return false;
    *pn = (int)n;
    return true;
}

// Whole numbers with chBetween between them, exactly cNumbers of them
// (any number from 1 when cNumbers is 0).
bool ParseIntegers(const std::string& str, size_t cNumbers, int nMin, int nMax, std::vector<int>* prgn)
{
    // The text is split at commas. An empty text gives one empty field, which ParseInteger
    // refuses, so even the form that takes any number of them needs at least one.
    std::vector<std::string> rgstr = SplitList(str, ',');
    if (cNumbers != 0 && rgstr.size() != cNumbers)
        return false;
    // Emptied first, so that an option given twice keeps the last list instead of joining both.
    // When a number is bad, those before it stay in the list.
    prgn->clear();
    for (const std::string& strNumber : rgstr) {
        int n;
        if (!ParseInteger(strNumber, nMin, nMax, &n))
            return false;
        prgn->push_back(n);
    }
    return true;
}

// Any text, the empty one too.
Kind<std::string> Text()
{
    // strWhat stays empty here, and BadValue and Axis then leave out the words about what was
    // expected. Name, Face and the --text row start from this kind and replace its parse.
    Kind<std::string> kind;
    kind.parse = [](const std::string& str, std::string* p) {
        *p = str;
        return true;
    };
    kind.format = [](const std::string& str) { return str; };
    return kind;
}

// A file or folder.
Kind<std::string> Name()
{
    Kind<std::string> kind = Text();
    kind.parse = [](const std::string& str, std::string* p) {
        *p = str;
        // The empty name has to be refused because an empty member means not given elsewhere:
        // RunOf sees no sweep in an empty strSweep, and IsDialogSpace takes an empty strSpace for
        // the default.
        return !str.empty();
    };
    kind.strWhat = "a name";
    return kind;
}

Kind<int> Count(int nMin, int nMax)
{
    Kind<int> kind;
    // The bounds are captured by value, since the lambda lives on in the table long after this
    // call has returned.
    kind.parse = [nMin, nMax](const std::string& str, int* p) { return ParseCount(str, nMin, nMax, p); };
    kind.format = [](const int& n) { return std::to_string(n); };
    kind.strWhat = "a count from " + std::to_string(nMin) + " to " + std::to_string(nMax);
    return kind;
}

// One item of a list box, by its text; the value is its index.
template <typename T>
Kind<int> Choice(const T* rgChoices, int cChoices)
{
    Kind<int> kind;
    for (int i = 0; i < cChoices; i++)
        kind.rgstrAll.push_back(rgChoices[i].pszText);
    // A copy of the texts for the lambdas to own, as the Kind is itself copied and moved into the
    // options. The match is exact, case included, and the first of two equal texts wins.
    std::vector<std::string> rgstrAll = kind.rgstrAll;
    kind.parse = [rgstrAll](const std::string& str, int* p) {
        for (size_t i = 0; i < rgstrAll.size(); i++)
            if (rgstrAll[i] == str) {
                *p = (int)i;
                return true;
            }
        return false;
    };
    // Indexes without a check, so it may only be given an index that parse produced or that is
    // otherwise known to lie within the choices.
    kind.format = [rgstrAll](const int& i) { return rgstrAll[i]; };
    kind.strWhat = Alternatives(kind.rgstrAll, "or");
    return kind;
}

// Two counts with chBetween between them, as "WxH" or "CX,CY".
Kind<std::pair<int, int>> Pair(const char* pszShape, char chBetween, int nMin, int nMax)
{
    Kind<std::pair<int, int>> kind;
    kind.parse = [chBetween, nMin, nMax](const std::string& str, std::pair<int, int>* p) {
        // Splits at the first separator: "640x480" gives 640 and 480, while "640x480x2" leaves
        // "480x2" for the second count, which fails at the x. Neither number can have a sign. The
        // first may already be stored when the second turns out bad.
        size_t i = str.find(chBetween);
        return i != std::string::npos && ParseCount(str.substr(0, i), nMin, nMax, &p->first) &&
               ParseCount(str.substr(i + 1), nMin, nMax, &p->second);
    };
    kind.format = [chBetween](const std::pair<int, int>& pair) {
        return std::to_string(pair.first) + chBetween + std::to_string(pair.second);
    };
    kind.strWhat = std::string(pszShape) + ", each " + std::to_string(nMin) + " to " + std::to_string(nMax);
    // A pair written with a comma cannot also have commas between the values of its axis.
    kind.chAxis = chBetween == ',' ? ';' : ',';
    return kind;
}

// The transform box: "none" leaves it unchecked, six texts check it and go
// into its fields as given.
Kind<XFormChoice> XForm()
{
    Kind<XFormChoice> kind;
    // Starts from a fresh choice so that no field of an earlier --xform survives. The fields are
    // not checked as numbers, because they are texts to be typed: ",,,,," is good and gives six
    // empty ones, while five or seven fields are refused.
    kind.parse = [](const std::string& str, XFormChoice* p) {
        *p = XFormChoice();
        if (str == "none")
            return true;
        std::vector<std::string> rgstr = SplitList(str, ',');
        if (rgstr.size() != CXFORMTEXTS)
            return false;
        p->fBox = true;
        for (int i = 0; i < CXFORMTEXTS; i++)
            p->rgstr[i] = rgstr[i];
        return true;
    };
    kind.format = [](const XFormChoice& choice) {
        if (!choice.fBox)
            return std::string("none");
        // Gives back exactly what was parsed, since the split at commas leaves no field with a
        // comma in it.
        return Joined(std::vector<std::string>(choice.rgstr, choice.rgstr + CXFORMTEXTS), ",");
    };
    kind.strWhat = "none or six comma-separated fields";
    kind.chAxis = ';';
    return kind;
}

Kind<int> Integer(int nMin, int nMax)
{
    Kind<int> kind;
    // Differs from Count in that a leading '-' is taken.
    kind.parse = [nMin, nMax](const std::string& str, int* p) { return ParseInteger(str, nMin, nMax, p); };
    kind.format = [](const int& n) { return std::to_string(n); };
    kind.strWhat = "a whole number from " + std::to_string(nMin) + " to " + std::to_string(nMax);
    return kind;
}

// Two signed numbers "X,Y".
Kind<std::pair<int, int>> SignedPair(int nMin, int nMax)
{
    Kind<std::pair<int, int>> kind;
    kind.parse = [nMin, nMax](const std::string& str, std::pair<int, int>* p) {
        std::vector<int> rgn;
        // The numbers go into a local list first, so *p changes only when both are good, and the
        // count of exactly two is assured before they are indexed.
        if (!ParseIntegers(str, 2, nMin, nMax, &rgn))
            return false;
        *p = {rgn[0], rgn[1]};
        return true;
    };
    kind.format = [](const std::pair<int, int>& pair) {
        return std::to_string(pair.first) + "," + std::to_string(pair.second);
    };
    kind.strWhat = "X,Y, each " + std::to_string(nMin) + " to " + std::to_string(nMax);
    kind.chAxis = ';';
    return kind;
}

Kind<std::array<int, 4>> Rect(int nMin, int nMax)
{
    Kind<std::array<int, 4>> kind;
    kind.parse = [nMin, nMax](const std::string& str, std::array<int, 4>* p) {
        std::vector<int> rgn;
        // Only the count and the range of the numbers are checked, not their order, so a left edge
        // beyond the right one is passed on as given.
        if (!ParseIntegers(str, 4, nMin, nMax, &rgn))
            return false;
        *p = {rgn[0], rgn[1], rgn[2], rgn[3]};
        return true;
    };
    kind.format = [](const std::array<int, 4>& rc) {
        return std::to_string(rc[0]) + "," + std::to_string(rc[1]) + "," + std::to_string(rc[2]) + "," +
               std::to_string(rc[3]);
    };
    kind.strWhat = "L,T,R,B, each " + std::to_string(nMin) + " to " + std::to_string(nMax);
    kind.chAxis = ';';
    return kind;
}

Kind<std::vector<int>> Integers(int nMin, int nMax)
{
    Kind<std::vector<int>> kind;
    // The count 0 asks for any number of integers from one up. One value is itself a list, so in
    // an axis "10,20;30" would be two values, the first with two numbers and the second with one.
    kind.parse = [nMin, nMax](const std::string& str, std::vector<int>* p) {
        return ParseIntegers(str, 0, nMin, nMax, p);
    };
    kind.format = [](const std::vector<int>& rgn) {
        std::string str;
        for (size_t i = 0; i < rgn.size(); i++)
            str += (i ? "," : "") + std::to_string(rgn[i]);
        return str;
    };
    kind.strWhat = "comma-separated whole numbers, each " + std::to_string(nMin) + " to " + std::to_string(nMax);
    kind.chAxis = ';';
    return kind;
}

// One of a knob's named values; the value is its index.
template <size_t N>
Kind<int> Named(const KnobName (&rgNames)[N])
{
    // Choice reads a member called pszText, so the names are put into a small struct that has one.
    // The array may go away on return because Choice copies the texts into strings. N comes from
    // the array itself, so a name added to the knob's table is accepted here with no further
    // change.
    struct NamedChoice {
        const char* pszText;
    } rgChoices[N];
    for (size_t i = 0; i < N; i++)
        rgChoices[i].pszText = rgNames[i].pszName;
    return Choice(rgChoices, (int)N);
}

Kind<unsigned> EtoFlags()
{
    Kind<unsigned> kind;
    // EtoFlagsText has to print what ParseEtoFlags reads, or get would not give back the option
    // that was set.
    kind.parse = [](const std::string& str, unsigned* p) { return ParseEtoFlags(str, p); };
    kind.format = [](const unsigned& grf) { return EtoFlagsText(grf); };
    kind.strWhat = "opaque, clipped, both with a comma between, or nothing";
    kind.chAxis = ';';
    return kind;
}

// A face: LOGFONTA holds 31 characters and the terminating zero.
Kind<std::string> Face()
{
    Kind<std::string> kind = Text();
    kind.parse = [](const std::string& str, std::string* p) {
        *p = str;
        // A text from argv cannot hold a zero byte, but SetSetting takes a std::string, which can,
        // and a zero inside would cut the name short as a C string. A name of 31 characters passes
        // and one of 32 fails.
        return str.size() < 32 && str.find('\0') == std::string::npos;
    };
    kind.strWhat = "a face name of at most 31 characters";
    return kind;
}

// Wraps a kind for a setting where not given differs from every value, such as --orientation, for
// which 0 is an angle of its own and absence means the escapement's. The inner parse fills a local
// value, so *p stays as it was on failure. The format dereferences without a check and must only
// see an optional that holds a value.
template <typename T>
Kind<std::optional<T>> OptionalOf(const Kind<T>& kind)
{
    Kind<std::optional<T>> kindOptional;
    kindOptional.parse = [kind](const std::string& str, std::optional<T>* p) {
        T value;
        if (!kind.parse(str, &value))
            return false;
        *p = value;
        return true;
    };
    kindOptional.format = [kind](const std::optional<T>& value) { return kind.format(*value); };
    kindOptional.strWhat = kind.strWhat;
    kindOptional.chAxis = kind.chAxis;
    kindOptional.rgstrAll = kind.rgstrAll;
    return kindOptional;
}

// One row of the table.
struct Option {
    std::string strName;
    std::string strValue;  // what the help calls its values; "" for a flag
    // How many arguments follow the name. ParseRenderArgs counts on it to step over the values,
    // and set may index that many without checking.
    int cValues = 1;
    // Knob and KnobFlag do not set this, so their options belong to a single render through this
    // default.
    unsigned grfRuns = RUN_RENDER;
    bool fLead = false;    // names its kind of run: --sweep, --compare
    bool fOutput = false;  // a render needs one of these
    // Kept out of the help and of the lists in messages, but parsed like any other option.
    bool fHidden = false;
    bool fSetting = false;  // a setting of the scene: an axis of a space file by its name
    std::string strWhat;    // a good value, for a bad one's message
    std::string strHelp;
    // Only Axis fills this in, and ParseRenderArgs recognises an axis by its not being empty.
    std::string strDefault;  // an axis not given takes this
    // False means that a value was bad. For an option without values it must return true, because
    // the caller quotes the first value in its message.
    std::function<bool(RenderArgs*, const std::vector<std::string>&)> set;
    // The values that give back what args holds; false when args does not set it.
    std::function<bool(const RenderArgs&, std::vector<std::string>*)> get;
};

// An option with one value, which sets *pm (and *pfGiven, where the value
// alone cannot tell whether it was given).
template <typename T>
Option Value(const char* pszName, const char* pszValue, unsigned grfRuns, const Kind<T>& kind, T RenderArgs::*pm,
             const char* pszHelp, bool RenderArgs::*pfGiven = nullptr)
{
    Option option;
    option.strName = pszName;
    option.strValue = pszValue;
    option.grfRuns = grfRuns;
    option.strWhat = kind.strWhat;
    option.strHelp = pszHelp != nullptr ? pszHelp : kind.strWhat;
    // The kind is captured by value, so the option carries all it needs with it. *pfGiven is set
    // only after the parse succeeded.
    option.set = [kind, pm, pfGiven](RenderArgs* pArgs, const std::vector<std::string>& rgstr) {
        if (!kind.parse(rgstr[0], &(pArgs->*pm)))
            return false;
        if (pfGiven != nullptr)
            pArgs->*pfGiven = true;
        return true;
    };
    // Without pfGiven, a member equal to its default counts as not given and is left off a rebuilt
    // line, which is harmless because parsing that line starts from the same default. With pfGiven
    // an explicit value is kept whatever it is, such as an empty escapement text.
    option.get = [kind, pm, pfGiven](const RenderArgs& args, std::vector<std::string>* prgstr) {
        if (pfGiven != nullptr ? !(args.*pfGiven) : args.*pm == RenderArgs().*pm)
            return false;
        *prgstr = {kind.format(args.*pm)};
        return true;
    };
    return option;
}

Option Flag(const char* pszName, unsigned grfRuns, bool RenderArgs::*pf, const char* pszHelp)
{
    Option option;
    option.strName = pszName;
    option.cValues = 0;
    option.grfRuns = grfRuns;
    option.strHelp = pszHelp;
    // The value of the assignment, true, is also the result that reports success. A flag can only
    // be switched on; no option text switches it off again.
    option.set = [pf](RenderArgs* pArgs, const std::vector<std::string>&) { return pArgs->*pf = true; };
    option.get = [pf](const RenderArgs& args, std::vector<std::string>* prgstr) {
        prgstr->clear();
        return args.*pf;
    };
    return option;
}

// A sweep axis: a list of the values the setting's kind takes.
template <typename T>
Option Axis(const char* pszName, const char* pszSetting, const Kind<T>& kind, std::vector<T> RenderArgs::*pm,
            const char* pszDefault)
{
    Option option;
    option.strName = pszName;
    option.strValue = "LIST";
    option.grfRuns = RUN_SWEEP;
    // Without a default of its own the axis takes every choice of its kind. A kind that lists no
    // choices therefore needs pszDefault, or strDefault would be empty and the option would no
    // longer be seen as an axis.
    option.strDefault = pszDefault != nullptr ? pszDefault : Joined(kind.rgstrAll, std::string(1, kind.chAxis));
    std::string strBetween(1, kind.chAxis);
    if (!kind.strWhat.empty())
        option.strWhat =
            "values of " + std::string(pszSetting) + " (" + kind.strWhat + ") with '" + strBetween + "' between";
    // The space after each separator is for the help only: it gives AppendWrapped a place to break
    // a long list of defaults.
    std::string strDefaultShown;
    for (const std::string& str : SplitList(option.strDefault, kind.chAxis))
        strDefaultShown += (strDefaultShown.empty() ? "" : strBetween + " ") + str;
    option.strHelp =
        "values of " + std::string(pszSetting) + " with '" + strBetween + "' between (default " + strDefaultShown + ")";
    option.set = [kind, pm](RenderArgs* pArgs, const std::vector<std::string>& rgstr) {
        // The values gather in a local list and replace the member only when all are good, so a
        // bad one leaves the axis as it was, and an axis given twice keeps the last list.
        std::vector<T> rgValues;
        for (const std::string& str : SplitList(rgstr[0], kind.chAxis)) {
            rgValues.emplace_back();
            if (!kind.parse(str, &rgValues.back()))
                return false;
        }
        pArgs->*pm = rgValues;
        return true;
    };
    option.get = [kind, pm](const RenderArgs& args, std::vector<std::string>* prgstr) {
        // A list that was given holds at least one value, so an empty one can only mean that the
        // axis was not set.
        if ((args.*pm).empty())
            return false;
        std::vector<std::string> rgstr;
        for (const T& value : args.*pm)
            rgstr.push_back(kind.format(value));
        *prgstr = {Joined(rgstr, std::string(1, kind.chAxis))};
        return true;
    };
    return option;
}

// A setting of the dialog: the option that sets it for one render and the
// axis a sweep takes it from, from one row.
template <typename T>
void Setting(std::vector<Option>* prgOptions, const char* pszName, const char* pszValue, const Kind<T>& kind,
             T RenderArgs::*pm, bool RenderArgs::*pfGiven, const char* pszHelp, const char* pszAxis,
             std::vector<T> RenderArgs::*pmAxis, const char* pszAxisDefault)
{
    // The same kind serves both options, so a value good for a single render is also good in the
    // axis.
    prgOptions->push_back(Value(pszName, pszValue, RUN_RENDER, kind, pm, pszHelp, pfGiven));
    // Marks the option just added, before the next push_back changes what back() is. The axis is
    // left unmarked, so SetSetting knows "align" but not "aligns".
    prgOptions->back().fSetting = true;
    prgOptions->push_back(Axis(pszAxis, pszName, kind, pmAxis, pszAxisDefault));
}

// A knob of the text scene: its option sets the member at() finds and
// marks the case as the text scene's.
template <typename T>
Option Knob(const char* pszName, const char* pszValue, const Kind<T>& kind, T* (*at)(RenderArgs*), const char* pszHelp)
{
    Option option;
    option.strName = pszName;
    option.strValue = pszValue;
    option.fSetting = true;
    option.strWhat = kind.strWhat;
    option.strHelp = pszHelp;
    // The member is found through a function because a knob lies inside args.knobs, which a
    // pointer to a member of RenderArgs could not reach.
    option.set = [kind, at](RenderArgs* pArgs, const std::vector<std::string>& rgstr) {
        if (!kind.parse(rgstr[0], at(pArgs)))
            return false;
        pArgs->fKnobs = true;
        return true;
    };
    option.get = [kind, at](const RenderArgs& args, std::vector<std::string>* prgstr) {
        RenderArgs argsDefault;
        // The const_cast is only there because at() takes a plain pointer; the value is read and
        // never changed. A knob equal to that of a fresh RenderArgs is treated as not given.
        const T& value = *at(const_cast<RenderArgs*>(&args));
        if (!args.fKnobs || value == *at(&argsDefault))
            return false;
        *prgstr = {kind.format(value)};
        return true;
    };
    return option;
}

Option KnobFlag(const char* pszName, bool* (*at)(RenderArgs*), const char* pszHelp)
{
    Option option;
    option.strName = pszName;
    option.cValues = 0;
    option.fSetting = true;
    option.strHelp = pszHelp;
    // Like other flags it only switches on, and it marks fKnobs just as a knob with a value does.
    option.set = [at](RenderArgs* pArgs, const std::vector<std::string>&) {
        *at(pArgs) = true;
        pArgs->fKnobs = true;
        return true;
    };
    option.get = [at](const RenderArgs& args, std::vector<std::string>* prgstr) {
        prgstr->clear();
        return args.fKnobs && *at(const_cast<RenderArgs*>(&args));
    };
    return option;
}

Option Output(Option option)
{
    option.fOutput = true;
    return option;
}

Option Lead(Option option)
{
    option.fLead = true;
    return option;
}

// The order of the rows is the order of the help and of a rebuilt command line. Names must be
// unique, since FindOption stops at the first match.
std::vector<Option> MakeOptions(void)
{
    typedef RenderArgs A;
    std::vector<Option> rg;
    rg.push_back(Lead(Value("--sweep", "DIR", RUN_SWEEP, Name(), &A::strSweep, "the output folder (made if missing)")));
    rg.push_back(Value("--space", "SPACE", RUN_SWEEP, Name(), &A::strSpace,
                       "dialog (the default: the dialog's settings), text (every knob at work) or FILE.json (each "
                       "axis a list of values of the options above)"));
    // Built by hand because it has two values and sets three members, which Value cannot express.
    Option compare;
    compare.strName = "--compare";
    compare.strValue = "A B";
    compare.cValues = 2;
    compare.grfRuns = RUN_COMPARE;
    compare.fLead = true;
    compare.strHelp = "the two sweeps";
    compare.set = [](RenderArgs* pArgs, const std::vector<std::string>& rgstr) {
        pArgs->fCompare = true;
        pArgs->strCompareA = rgstr[0];
        pArgs->strCompareB = rgstr[1];
        return true;
    };
    // Fills the values even when no comparison was asked for; the result alone says whether they
    // count. The --size and --worker rows do the same.
    compare.get = [](const RenderArgs& args, std::vector<std::string>* prgstr) {
        *prgstr = {args.strCompareA, args.strCompareB};
        return args.fCompare;
    };
    rg.push_back(compare);

    Setting(&rg, "--escapement", "TEXT", Text(), &A::strEscapement, &A::fEscapement,
            "text typed into the escapement box (\"900\", \"-900\", ...)", "--escapements", &A::rgstrEscapements,
            "lfEscapement,900,1800,2700,-900,450");
    // With no flag to say whether it was given, the index itself has to tell. ApplySettings leaves
    // a combo box alone as long as its index is negative, and parse never gives a negative one.
    Setting(&rg, "--align", "A", Choice(c_rgAligns, CALIGNS), &A::iAlign, nullptr, nullptr, "--aligns", &A::rgiAligns,
            nullptr);
    Setting(&rg, "--scale", "S", Choice(c_rgScales, CSCALES), &A::iScale, nullptr, nullptr, "--scales", &A::rgiScales,
            nullptr);
    Setting(&rg, "--origin", "O", Choice(c_rgOrigins, CORIGINS), &A::iOrigin, nullptr, nullptr, "--origins",
            &A::rgiOrigins, nullptr);
    // The default axis holds eight values, the unchecked box and seven sets of six fields, with
    // ';' between them because each set is full of commas.
    Setting(&rg, "--xform", "A,B,C,D,E,F", XForm(), &A::xform, &A::fXForm,
            "texts typed into the six transform fields, the box checked first; none unchecks it", "--transforms",
            &A::rgXForms,
            "none;1,0,0,1,0,0;2,0,0,2,0,0;1,0,0,1,50,0;0.866025,0.5,-0.5,0.866025,0,0;1,0,0.5,1,0,0;-1,0,0,1,0,0;"
            "0,0,0,0,0,0");
    rg.push_back(Flag("--no-xform", RUN_RENDER, &A::fNoXForm, "uncheck the transform box (after --xform)"));

    // The text scene's knobs. Sizes stay within what a surface shows, so
    // that no value makes a font larger than the largest picture.
    Kind<int> side = Integer(-MAX_SURFACE_SIDE, MAX_SURFACE_SIDE);
    Kind<int> any = Integer(INT_MIN, INT_MAX);
    Kind<std::string> text = Text();
    // The limit counts bytes: a text of 1024 passes and one of 1025 is refused.
    text.parse = [](const std::string& str, std::string* p) {
        *p = str;
        return str.size() <= MAX_TEXT_CHARS;
    };
    text.strWhat = "a text of at most " + std::to_string(MAX_TEXT_CHARS) + " characters";
    // The plus sign turns the lambda into a plain function pointer. Knob deduces T from that
    // pointer's type too, and deduction does not see through a lambda's conversion.
    rg.push_back(Knob(
        "--text", "STRING", text, +[](A* p) { return &p->knobs.strText; }, "the 8-bit text drawn (default ABCabc,)"));
    rg.push_back(Knob(
        "--face", "NAME", Face(), +[](A* p) { return &p->knobs.strFace; }, "the font's face (default Arial)"));
    rg.push_back(Knob(
        "--height", "N", side, +[](A* p) { return &p->knobs.nHeight; },
        "lfHeight, negative for a character height (default -50)"));
    rg.push_back(Knob(
        "--width", "N", side, +[](A* p) { return &p->knobs.nWidth; }, "lfWidth (default 0)"));
    rg.push_back(Knob(
        "--weight", "N", Integer(0, 1000), +[](A* p) { return &p->knobs.nWeight; }, "lfWeight (default 0)"));
    rg.push_back(KnobFlag(
        "--italic", +[](A* p) { return &p->knobs.fItalic; }, "lfItalic"));
    rg.push_back(KnobFlag(
        "--underline", +[](A* p) { return &p->knobs.fUnderline; }, "lfUnderline"));
    rg.push_back(KnobFlag(
        "--strikeout", +[](A* p) { return &p->knobs.fStrikeOut; }, "lfStrikeOut"));
    rg.push_back(Knob(
        "--orientation", "N", OptionalOf(any), +[](A* p) { return &p->knobs.nOrientation; },
        "lfOrientation apart from lfEscapement (default: the escapement's)"));
    rg.push_back(Knob(
        "--halign", "H", Named(c_rgHAligns), +[](A* p) { return &p->knobs.iHAlign; },
        "horizontal alignment: left, center or right, with --align's vertical one"));
    rg.push_back(KnobFlag(
        "--update-cp", +[](A* p) { return &p->knobs.fUpdateCP; },
        "TA_UPDATECP: the text starts at the current position and moves it"));
    rg.push_back(Knob(
        "--map-mode", "MM", Named(c_rgMapModes), +[](A* p) { return &p->knobs.iMapMode; },
        "the mapping mode, MM_TEXT ... MM_ANISOTROPIC (default MM_ANISOTROPIC)"));
    // Shared by both extents and the window origin. It is optional so that these replace the
    // values from the scale and origin settings only when they are given.
    Kind<std::optional<std::pair<int, int>>> extent = OptionalOf(SignedPair(-MAX_COORDINATE, MAX_COORDINATE));
    rg.push_back(Knob(
        "--window-ext", "CX,CY", extent, +[](A* p) { return &p->knobs.windowExt; },
        "SetWindowExtEx in place of the scale's"));
    rg.push_back(Knob(
        "--viewport-ext", "CX,CY", extent, +[](A* p) { return &p->knobs.viewportExt; },
        "SetViewportExtEx in place of the scale's"));
    rg.push_back(Knob(
        "--window-org", "X,Y", extent, +[](A* p) { return &p->knobs.windowOrg; },
        "SetWindowOrgEx in place of the origin's"));
    rg.push_back(Knob(
        "--viewport-org", "X,Y", SignedPair(-MAX_COORDINATE, MAX_COORDINATE),
        +[](A* p) { return &p->knobs.viewportOrg; }, "SetViewportOrgEx (default 0,0)"));
    rg.push_back(Knob(
        "--graphics-mode", "G", OptionalOf(Named(c_rgGraphicsModes)), +[](A* p) { return &p->knobs.iGraphicsMode; },
        "compatible or advanced, set whether or not the transform box is checked"));
    rg.push_back(Knob(
        "--char-extra", "N", side, +[](A* p) { return &p->knobs.nCharExtra; }, "SetTextCharacterExtra (default 0)"));
    rg.push_back(Knob(
        "--justify", "EXTRA,COUNT", SignedPair(-MAX_SURFACE_SIDE, MAX_SURFACE_SIDE),
        +[](A* p) { return &p->knobs.justify; }, "SetTextJustification (default 0,0)"));
    rg.push_back(KnobFlag(
        "--ext-text-out", +[](A* p) { return &p->knobs.fExtTextOut; }, "draw with ExtTextOutA rather than TextOutA"));
    rg.push_back(Knob(
        "--eto", "FLAGS", EtoFlags(), +[](A* p) { return &p->knobs.grfEto; },
        "ExtTextOutA's options: opaque, clipped or opaque,clipped"));
    rg.push_back(Knob(
        "--eto-rect", "L,T,R,B", OptionalOf(Rect(-MAX_COORDINATE, MAX_COORDINATE)),
        +[](A* p) { return &p->knobs.etoRect; }, "ExtTextOutA's rectangle, in logical units"));
    Kind<std::vector<int>> dx = Integers(-MAX_SURFACE_SIDE, MAX_SURFACE_SIDE);
    // The old parse is copied out first, because the new lambda takes its place in dx.parse and
    // calling it by that name would mean calling itself.
    auto parseDx = dx.parse;
    dx.parse = [parseDx](const std::string& str, std::vector<int>* p) {
        return parseDx(str, p) && p->size() <= MAX_TEXT_CHARS;
    };
    rg.push_back(Knob(
        "--dx", "N,N,...", dx, +[](A* p) { return &p->knobs.rgdx; },
        "ExtTextOutA's advances, one per character; the last repeats for the rest"));
    rg.push_back(Knob(
        "--bk-mode", "B", Named(c_rgBkModes), +[](A* p) { return &p->knobs.iBkMode; },
        "opaque or transparent (default opaque)"));
    // Taken by a sweep as well as by a render, unlike the knobs, which a single render takes.
    Option textScene = Flag("--text-scene", RUN_RENDER | RUN_SWEEP, &A::fTextScene,
                            "draw with the instrument's own scene though no knob is given");
    textScene.fHidden = true;
    rg.push_back(textScene);

    // The size has its own row because it goes into two members, cx and cy. The least side of 1 is
    // what lets get read a cx of 0 as no size given.
    Kind<std::pair<int, int>> size = Pair("WxH", 'x', 1, MAX_SURFACE_SIDE);
    Option optionSize;
    optionSize.strName = "--size";
    optionSize.strValue = "WxH";
    optionSize.grfRuns = RUN_RENDER | RUN_SWEEP;
    optionSize.strWhat = size.strWhat;
    optionSize.strHelp = "surface size (default: the dialog's client area; 1000x1000 for a sweep)";
    optionSize.set = [size](RenderArgs* pArgs, const std::vector<std::string>& rgstr) {
        // Parsed into a local pair first, so a text with one bad side changes neither member.
        std::pair<int, int> pair;
        if (!size.parse(rgstr[0], &pair))
            return false;
        pArgs->cx = pair.first;
        pArgs->cy = pair.second;
        return true;
    };
    optionSize.get = [size](const RenderArgs& args, std::vector<std::string>* prgstr) {
        *prgstr = {size.format(std::make_pair(args.cx, args.cy))};
        return args.cx != 0;
    };
    rg.push_back(optionSize);

    rg.push_back(Output(Value("-o", "FILE.bmp", RUN_RENDER, Name(), &A::strOutput, "output file")));
    rg.push_back(Output(Value("--report", "FILE.json", RUN_RENDER, Name(), &A::strReport,
                              "write the geometry report (- for standard output)")));
    rg.push_back(Output(Value("--bench", "N", RUN_RENDER, Count(1, MAX_BENCH_PAINTS), &A::cBench,
                              "paint N times and print the median, 10th and 90th percentile time per paint in "
                              "microseconds, then the paint's least pixel work timed in the same run")));

    rg.push_back(Flag("--no-images", RUN_SWEEP, &A::fNoImages, "write the reports and the page only"));
    rg.push_back(Flag("--force", RUN_SWEEP, &A::fForce, "write into a folder that holds other files"));
    rg.push_back(Value("--jobs", "N", RUN_SWEEP, Count(1, MAX_JOBS), &A::cJobs,
                       "worker processes (default: one per processor)"));
    // A worker's share of a sweep: "K:FIRST-END", its number and its cases.
    Option worker;
    worker.strName = "--worker";
    worker.strValue = "K:FIRST-END";
    worker.grfRuns = RUN_SWEEP;
    worker.fHidden = true;
    worker.set = [](RenderArgs* pArgs, const std::vector<std::string>& rgstr) {
        int iWorker, iFirst, iEnd;
        char chEnd;
        // The extra %c finds anything left over after the last number: "2:10-20" converts three
        // items and is taken, "2:10-20x" converts four and is refused.
        if (sscanf(rgstr[0].c_str(), "%d:%d-%d%c", &iWorker, &iFirst, &iEnd, &chEnd) != 3)
            return false;
        // No separate test of iEnd against 0 is needed, as it may not lie below iFirst. An end
        // equal to the first case is accepted.
        if (iWorker < 0 || iFirst < 0 || iEnd < iFirst)
            return false;
        pArgs->fWorker = true;
        pArgs->iWorker = iWorker;
        pArgs->iFirstCase = iFirst;
        pArgs->iEndCase = iEnd;
        return true;
    };
    worker.get = [](const RenderArgs& args, std::vector<std::string>* prgstr) {
        *prgstr = {std::to_string(args.iWorker) + ":" + std::to_string(args.iFirstCase) + "-" +
                   std::to_string(args.iEndCase)};
        return args.fWorker;
    };
    rg.push_back(worker);

    rg.push_back(Value("--tolerance-cell", "N", RUN_COMPARE, Count(0, MAX_TOLERANCE), &A::nToleranceCell,
                       "pixels the crossing and cell box may move (default 1)"));
    rg.push_back(Value("--tolerance-ink", "N", RUN_COMPARE, Count(0, MAX_TOLERANCE), &A::nToleranceInk,
                       "pixels the ink box may move (default 2)"));
    rg.push_back(
        Value("--html", "OUT.html", RUN_COMPARE, Name(), &A::strHtml, "a page with the differing cases side by side"));
    rg.push_back(Value("--known", "FILE.json", RUN_COMPARE, Name(), &A::strKnown,
                       "classes of known differences; what they explain is counted, not failed"));
    Kind<std::vector<std::string>> parts;
    parts.parse = [](const std::string& str, std::vector<std::string>* p) {
        *p = SplitList(str, ',');
        // An empty part is refused, so a doubled comma, a trailing one or an empty text is a bad
        // value.
        return std::find(p->begin(), p->end(), std::string()) == p->end();
    };
    parts.format = [](const std::vector<std::string>& rgstr) { return Joined(rgstr, ","); };
    parts.strWhat = "comma-separated parts of a report (gdi.face, gdi.metrics.*, cell, ...)";
    rg.push_back(Value("--ignore", "PART,...", RUN_COMPARE, parts, &A::rgstrIgnore,
                       "parts not compared (gdi.face, gdi.metrics.max_char_width, gdi.*, ...)"));
    rg.push_back(Flag("--geometry-only", RUN_COMPARE, &A::fGeometryOnly,
                      "compare the crossing, cell and ink only, none of GDI's answers"));
    // ParseRenderArgs looks for --help before it consults the table, so this row is what puts the
    // option into the usage text.
    rg.push_back(Flag("--help", RUN_ANY, &A::fHelp, "show this text; anywhere on the line it wins"));
    return rg;
}

const std::vector<Option>& Options(void)
{
    // Built at the first call and never changed after, so pointers to its rows, such as those
    // ParseRenderArgs collects, stay valid until the program ends.
    static const std::vector<Option> s_rgOptions = MakeOptions();
    return s_rgOptions;
}

const Option* FindOption(const char* pszName)
{
    // The whole name must match; abbreviations and forms like --size=10x10 are unknown options.
    for (const Option& option : Options())
        if (option.strName == pszName)
            return &option;
    return nullptr;
}

unsigned RunOf(const RenderArgs& args)
{
    // A comparison wins when a line has both leads. The check of each option in ParseRenderArgs
    // then rejects --sweep as one that --compare does not take.
    return args.fCompare ? RUN_COMPARE : !args.strSweep.empty() ? RUN_SWEEP : RUN_RENDER;
}

// The option that starts the run, as "--sweep".
std::string LeadOf(unsigned grfRuns)
{
    // A render has no lead, so for RUN_RENDER alone the result is empty. When several runs are
    // named, the lead that comes first in the table is returned.
    for (const Option& option : Options())
        if (option.fLead && (option.grfRuns & grfRuns) != 0)
            return option.strName;
    return "";
}

// The options a run takes besides its lead, for a message.
std::string OptionsOf(unsigned run, bool fWithValues)
{
    // With fWithValues only the outputs are listed, for the message that none was given: "-o
    // FILE.bmp, --report FILE.json or --bench N". Without it all the run's visible options are
    // listed by name alone, joined with "and".
    std::vector<std::string> rgstr;
    for (const Option& option : Options())
        if ((option.grfRuns & run) != 0 && option.grfRuns != RUN_ANY && !option.fLead && !option.fHidden &&
            (!fWithValues || option.fOutput))
            rgstr.push_back(option.strName + (fWithValues ? " " + option.strValue : std::string()));
    return Alternatives(rgstr, fWithValues ? "or" : "and");
}

std::string BadValue(const Option& option, const std::string& strValue)
{
    // The value is escaped so that a line feed in it cannot break the message in two. For --jobs 0
    // the result reads: bad value for --jobs: '0' (a count from 1 to 64 expected).
    std::string str = "bad value for " + option.strName + ": '" + EscapeForLine(strValue) + "'";
    return option.strWhat.empty() ? str : str + " (" + option.strWhat + " expected)";
}

// Words of strText from column iColumn, broken before column 80.
void AppendWrapped(std::string* pstr, size_t iColumn, const std::string& strText)
{
    // The caller has already written the text up to iColumn, so counting starts there and only the
    // lines after a break are indented.
    size_t iAt = iColumn;
    bool fFirst = true;
    for (const std::string& strWord : SplitList(strText, ' ')) {
        // The 1 is for the space before the word. A word at the start of a line is never moved, so
        // one too long for the line runs past the edge instead of causing break after break.
        if (!fFirst && iAt + 1 + strWord.size() > 79) {
            *pstr += "\n" + std::string(iColumn, ' ');
            iAt = iColumn;
            fFirst = true;
        }
        if (!fFirst) {
            *pstr += ' ';
            iAt++;
        }
        *pstr += strWord;
        iAt += strWord.size();
        fFirst = false;
    }
    *pstr += "\n";
}

}  // namespace

// Returns an empty string when the line is good and the message to show when it is not. *pArgs is
// reset first, and after a message it may be partly filled.
std::string ParseRenderArgs(int argc, char** argv, RenderArgs* pArgs)
{
    *pArgs = RenderArgs();
    // Asking for help wins over anything else on the line.
    for (int i = 1; i < argc; i++)
        if (strcmp(argv[i], "--help") == 0) {
            pArgs->fHelp = true;
            return "";
        }
    // Whether an option suits the run can be judged only after the whole line is read, since the
    // lead may come last: "--jobs 4 --sweep out" is good.
    std::vector<const Option*> rgpGiven;
    for (int i = 1; i < argc; i++) {
        const Option* pOption = FindOption(argv[i]);
        if (pOption == nullptr)
            return std::string("unknown option: '") + EscapeForLine(argv[i]) + "'";
        // argc - 1 - i is the number of arguments left after the name. This check also keeps the
        // range of values taken below within argv.
        if (argc - 1 - i < pOption->cValues)
            return "missing value for " + pOption->strName +
                   (pOption->cValues > 1 ? " (" + pOption->strValue + " expected)" : std::string());
        std::vector<std::string> rgstrValues(argv + i + 1, argv + i + 1 + pOption->cValues);
        // Steps over the values before anything looks at them, so a value is not taken for an
        // option even if it is spelled like one, except for --help, which the first pass has
        // already caught.
        i += pOption->cValues;
        if (!pOption->set(pArgs, rgstrValues))
            return BadValue(*pOption, rgstrValues[0]);
        rgpGiven.push_back(pOption);
    }

    unsigned run = RunOf(*pArgs);
    bool fOutput = false;
    for (const Option* pOption : rgpGiven) {
        fOutput |= pOption->fOutput;
        if ((pOption->grfRuns & run) != 0)
            continue;
        // A plain render is also what a line without a lead comes to, so the message names the
        // lead that the option needs, as in "--jobs goes with --sweep". In the other runs the lead
        // is known and the message lists what it takes.
        if (run == RUN_RENDER)
            return pOption->strName + " goes with " + LeadOf(pOption->grfRuns);
        return LeadOf(run) + " takes only " + OptionsOf(run, false) + ", not " + pOption->strName;
    }
    if (run == RUN_RENDER && !fOutput)
        return "missing " + OptionsOf(RUN_RENDER, true);
    if (run == RUN_SWEEP) {
        std::vector<std::string> rgstr;
        // Axes belong to the dialog's space alone. There each one not given gets its default, so
        // that afterwards no axis is empty and a command line rebuilt from these args spells them
        // all out. With another space a given axis is an error.
        bool fDialogSpace = IsDialogSpace(*pArgs);
        for (const Option& option : Options()) {
            if (option.strDefault.empty())
                continue;
            bool fGiven = option.get(*pArgs, &rgstr);
            if (fGiven && !fDialogSpace)
                return option.strName + " goes with --space dialog";
            // The default goes through the same set as a typed list, but its result is not looked
            // at, so a row's default has to be a list that its kind accepts.
            if (!fGiven && fDialogSpace)
                option.set(pArgs, {option.strDefault});
        }
    }
    return "";
}

bool SetSetting(RenderArgs* pArgs, const std::string& strName, const std::string& strValue, std::string* pstrWhy)
{
    // Settings are named without dashes, so "height" finds --height. Rows not marked fSetting,
    // such as -o or --jobs, are refused with the same message as an unknown name.
    const Option* pOption = FindOption(("--" + strName).c_str());
    if (pOption == nullptr || !pOption->fSetting) {
        *pstrWhy = "no setting is called '" + EscapeForLine(strName) + "'";
        return false;
    }
    if (pOption->cValues == 0) {
        if (strValue != "on" && strValue != "off") {
            *pstrWhy = "bad value for " + strName + ": '" + EscapeForLine(strValue) + "' (on or off expected)";
            return false;
        }
        // "off" changes nothing, as a flag's set can only switch it on. It does not undo an
        // earlier "on", so the caller has to start from args in which the flag is still clear.
        if (strValue == "on")
            pOption->set(pArgs, {});
        return true;
    }
    if (!pOption->set(pArgs, {strValue})) {
        *pstrWhy = BadValue(*pOption, strValue);
        return false;
    }
    return true;
}

bool IsDialogSpace(const RenderArgs& args)
{
    return args.strSpace.empty() || args.strSpace == "dialog";
}

// The reverse of ParseRenderArgs, for the options of the run that args describes. The program's
// name is not included, and values stand as they are, one string to an argument, without any
// quoting.
std::vector<std::string> RenderArgsCommandLine(const RenderArgs& args)
{
    unsigned run = RunOf(args);
    std::vector<std::string> rgstrLine, rgstrValues;
    for (const Option& option : Options()) {
        // get is called last, only for options the run takes, and it refills rgstrValues whenever
        // it returns true, so nothing is carried over from the row before.
        if ((option.grfRuns & run) == 0 || option.grfRuns == RUN_ANY || !option.get(args, &rgstrValues))
            continue;
        rgstrLine.push_back(option.strName);
        rgstrLine.insert(rgstrLine.end(), rgstrValues.begin(), rgstrValues.end());
    }
    return rgstrLine;
}

std::string RenderUsage(void)
{
    static const struct {
        unsigned run;
        const char* pszUsage;
        const char* pszAbout;
    } c_rgRuns[] = {
        {RUN_RENDER, "quorvina5-render [options] -o FILE.bmp | --report FILE.json",
         "Creates the Quorvina5 dialog, applies the settings as a user would and writes its client area as a "
         "32-bit BMP file, a geometry report, or both."},
        {RUN_SWEEP, "quorvina5-render --sweep DIR [space options]",
         "Sweep: every combination of the axes below, one report per line in DIR/sweep.jsonl, one image per case "
         "and a contact sheet DIR/index.html."},
        {RUN_COMPARE, "quorvina5-render --compare A B [--html OUT.html]",
         "Compare two sweeps (each sweep.jsonl or its folder); exit 0 when they agree, 1 when any case differs, 2 "
         "on bad input."},
    };
    std::string str;
    // The blanks are as wide as "usage: ", which lines up the three forms below one another.
    for (const auto& run : c_rgRuns)
        str += std::string(str.empty() ? "usage: " : "       ") + run.pszUsage + "\n";
    auto AppendOption = [&str](const Option& option) {
        // Short names are padded to 21 characters and one space follows, so their help starts at
        // column 22. A longer one such as "--justify EXTRA,COUNT", 23 characters with its indent,
        // gets just the space, and its help wraps at column 24 instead.
        std::string strShown = "  " + option.strName + (option.strValue.empty() ? "" : " " + option.strValue);
        if (strShown.size() < 21)
            strShown.append(21 - strShown.size(), ' ');
        strShown += ' ';
        str += strShown;
        AppendWrapped(&str, strShown.size(), option.strHelp);
    };
    for (const auto& run : c_rgRuns) {
        AppendWrapped(&str, 0, run.pszAbout);
        // grfRuns & -grfRuns keeps the lowest bit set. For --size, taken by render (1) and sweep
        // (2), 3 gives 1, so it appears under the render and is not repeated under the sweep.
        for (const Option& option : Options())
            // An option that several runs take is shown with the first.
            if (!option.fHidden && option.grfRuns != RUN_ANY && (option.grfRuns & -option.grfRuns) == run.run)
                AppendOption(option);
    }
    // What every run takes comes last, outside the three groups.
    for (const Option& option : Options())
        if (option.grfRuns == RUN_ANY)
            AppendOption(option);
    return str;
}
