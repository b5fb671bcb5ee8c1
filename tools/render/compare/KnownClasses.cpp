// The class file: read, checked against the reports, and applied to a case.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "ContactSheet.h"
#include "KnownClasses.h"
#include "RenderArgs.h"

// Turns the JSON text of a class file into KnownClass records, or into one line number and reason,
// and then decides whether a record accounts for one differing part of a case. ReadKnownFile loads
// the bytes and passes them to ReadKnownClasses, which scans the raw text, parses it, and reads
// each class through ClassReader; the scan's line index lets a complaint about parsed JSON name a
// line. CheckKnownAgainst holds the finished records against the names in the reports, and
// ClassExplains applies one record to one part. The names KnownConditions lists are the ones
// accepted at reading, so Condition needs a branch for each.
const size_t c_cbMaxKnownFile = 1024 * 1024;

namespace {

// The file is an object, its classes an array of objects, their members at
// most an object of settings holding an object of a test holding a list of
// values, each of which may be a list itself (an lpDx, the ETO flags).
const int c_cMaxDepth = 7;

// ClassExplains compares these strings literally and gives "any" no test of its own, so a relation
// added here without a branch there would behave as "any".
const char* const c_rgpszRelations[] = {"any", "greater", "less", "moved_by_untransformed_step"};
// ClassExplains treats whatever is not "is" or "in" as the negated form, so a new operator needs a
// change there too.
const char* const c_rgpszOps[] = {"is", "not", "in", "not_in"};
const char* const c_rgpszMembers[] = {"name", "reason",    "wrong",    "parts",       "settings",
                                      "if",   "tolerance", "relation", "wrong_value", "right_value"};

// Where each class and each of its members begins, found by a scan of the
// text that also bounds its nesting before the parser sees it.
struct Lines {
    // Runs parallel to rgmapMembers: entry i of both belongs to the i-th object found in the list,
    // and ClassReader indexes both with one number.
    std::vector<int> rgnClass;
    std::vector<std::map<std::string, int>> rgmapMembers;
};

// Walks the text once with a stack of open brackets. It returns false only for a member given
// twice in a class or for too deep a nesting; other malformed text returns true, so that the
// parser can report it. Duplicates have to be caught here because a parsed object holds each key
// once.
bool ScanLines(const std::string& str, Lines* pLines, int* pnLine, std::string* pstrWhy)
{
    std::vector<char> stack;  // '{' or '['
    int nLine = 1;
    // Tells keys from values: set after '{' and after a ',' inside an object, cleared by the next
    // string. In {"a": "b", "c": 1} it marks "a" and "c" but not "b".
    bool fExpectKey = false;
    for (size_t i = 0; i < str.size(); i++) {
        char ch = str[i];
        if (ch == '\n') {
            nLine++;
        } else if (ch == '"') {
            size_t iStart = i + 1;
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string, and brackets or commas inside a string never reach the stack.
            for (i++; i < str.size() && str[i] != '"'; i++) {
                if (str[i] == '\\')
                    i++;
                else if (str[i] == '\n')
                    break;  // the parser says what is wrong
            }
            if (i >= str.size() || str[i] != '"')
                return true;
            // Three open brackets with a list second mean the key sits directly in a class, not in
            // its settings. The check for an empty list covers text such as [[{"a", where no class
            // was recorded and back() would have nothing to return.
            if (fExpectKey && stack.size() == 3 && stack[1] == '[' && !pLines->rgmapMembers.empty()) {
                std::string strKey = str.substr(iStart, i - iStart);
                // emplace leaves an existing entry alone, so the map keeps the line of the first
                // use while the complaint names the line of the second.
                if (!pLines->rgmapMembers.back().emplace(strKey, nLine).second) {
                    *pnLine = nLine;
                    *pstrWhy = "member \"" + EscapeForLine(strKey) + "\" given twice";
                    return false;
                }
            }
            fExpectKey = false;
        } else if (ch == '{' || ch == '[') {
            // An object opened directly in a list of the root object counts as a class, whatever
            // the list's key; ReadKnownClasses later turns away root members other than "classes"
            // and "about".
            if (ch == '{' && stack.size() == 2 && stack[0] == '{' && stack[1] == '[') {
                pLines->rgnClass.push_back(nLine);
                pLines->rgmapMembers.emplace_back();
            }
            stack.push_back(ch);
            // Tested after the push, so seven open brackets pass and the eighth fails.
            if ((int)stack.size() > c_cMaxDepth) {
                *pnLine = nLine;
                *pstrWhy = "nested deeper than a class file";
                return false;
            }
            fExpectKey = ch == '{';
        } else if (ch == '}' || ch == ']') {
            // The kind of bracket is not matched and a stray closer is ignored; both are errors
            // the parser finds.
            if (!stack.empty())
                stack.pop_back();
            fExpectKey = false;
        } else if (ch == ',') {
            fExpectKey = !stack.empty() && stack.back() == '{';
        }
    }
    return true;
}

int LineAt(const std::string& str, size_t iByte)
{
    iByte = std::min(iByte, str.size());
    return 1 + (int)std::count(str.begin(), str.begin() + (ptrdiff_t)iByte, '\n');
}

// The parser's message without its own prefix and position.
std::string ParseMessage(const char* pszWhat)
{
    std::string str = pszWhat;
    size_t i = str.find("column");
    if (i != std::string::npos && (i = str.find(": ", i)) != std::string::npos)
        return str.substr(i + 2);
    return str;
}

bool IsOneOf(const std::string& str, const char* const* rgpsz, size_t c)
{
    for (size_t i = 0; i < c; i++)
        if (str == rgpsz[i])
            return true;
    return false;
}

// Takes the table by reference to deduce its length, so adding an entry to a table needs no count
// changed.
template <size_t N>
bool IsOneOf(const std::string& str, const char* const (&rgpsz)[N])
{
    return IsOneOf(str, rgpsz, N);
}

// Joins the entries with commas and puts "or" before the last: c_rgpszOps gives "is, not, in or
// not_in".
template <size_t N>
std::string Listed(const char* const (&rgpsz)[N])
{
    std::string str;
    for (size_t i = 0; i < N; i++)
        str += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + rgpsz[i];
    return str;
}

// Accepts the three bare part names, or a dotted name under "gdi." or "settings.". "gdi.x.*"
// passes; "gdi.*.x" and "gdi.x*" do not, since a star must be a whole name and the last one.
bool IsPartPattern(const std::string& str)
{
    if (str == "crossing" || str == "cell" || str == "ink")
        return true;
    for (const char* pszRoot : {"gdi.", "settings."}) {
        size_t cch = strlen(pszRoot);
        // The length must exceed the root's, so "gdi." with nothing after it is no pattern.
        if (str.size() > cch && str.compare(0, cch, pszRoot) == 0) {
            // Each name between dots non-empty; "*" only as the last.
            std::vector<std::string> rgstr = SplitList(str.substr(cch), '.');
            for (size_t i = 0; i < rgstr.size(); i++)
                if (rgstr[i].empty() ||
                    (rgstr[i].find('*') != std::string::npos && (rgstr[i] != "*" || i + 1 != rgstr.size())))
                    return false;
            return true;
        }
    }
    return false;
}

// Expects the bare name; the caller strips a leading '!' first.
bool IsCondition(const std::string& str)
{
    for (const auto& condition : KnownConditions())
        if (condition.first == str)
            return true;
    return false;
}

// Reads the class at iClass. It holds only a reference and pointers, so the Lines and the caller's
// outputs must outlive it.
struct ClassReader {
    const Lines& lines;
    size_t iClass;
    int* pnLine;
    std::string* pstrWhy;

    // Falls back to the line where the class begins when the member is absent, which is also how
    // Fail("") reports on the class as a whole.
    int LineOf(const std::string& strMember) const
    {
        const std::map<std::string, int>& map = lines.rgmapMembers[iClass];
        auto it = map.find(strMember);
        return it != map.end() ? it->second : lines.rgnClass[iClass];
    }
    // Sets line and reason together and returns false, so a caller can fail in one return
    // statement.
    bool Fail(const std::string& strMember, const std::string& strWhy) const
    {
        *pnLine = LineOf(strMember);
        *pstrWhy = strWhy;
        return false;
    }
    // Fills pClass step by step and stops at the first complaint, leaving it partly filled; the
    // caller keeps it only on true.
    bool Read(const ReportJson& j, KnownClass* pClass) const
    {
        pClass->nLine = lines.rgnClass[iClass];
        if (!j.is_object())
            return Fail("", "a class is an object");
        for (const auto& member : j.items())
            if (!IsOneOf(member.key(), c_rgpszMembers))
                return Fail(member.key(), "no member \"" + EscapeForLine(member.key()) +
                                              "\" in a class (members: " + Listed(c_rgpszMembers) + ")");
        // Has to come before the reads below: operator[] on a const JSON object requires the key
        // to be there.
        for (const char* psz : {"name", "reason", "wrong", "parts"})
            if (!j.contains(psz))
                return Fail("", std::string("the class has no \"") + psz + "\"");
        for (const char* psz : {"name", "reason"}) {
            if (!j[psz].is_string() || j[psz].get<std::string>().empty())
                return Fail(psz, std::string("\"") + psz + "\" is a text, not empty");
        }
        pClass->strName = j["name"].get<std::string>();
        pClass->strReason = j["reason"].get<std::string>();
        // Comparing the JSON value itself with a text needs no type check first: a number or null
        // is simply unequal to both.
        if (j["wrong"] != "A" && j["wrong"] != "B")
            return Fail("wrong", "\"wrong\" is \"A\" or \"B\", the side judged wrong");
        pClass->iWrong = j["wrong"] == "A" ? 0 : 1;
        const ReportJson& parts = j["parts"];
        pClass->nPartsLine = LineOf("parts");
        if (!parts.is_array() || parts.empty())
            return Fail("parts", "\"parts\" is a list of parts, not empty");
        for (const ReportJson& part : parts) {
            if (!part.is_string() || !IsPartPattern(part.get<std::string>()))
                return Fail("parts", "not a part: " + EscapeForLine(part.dump()) +
                                         " (crossing, cell, ink, gdi.NAME..., settings.NAME..., or a prefix and .*)");
            pClass->rgstrParts.push_back(part.get<std::string>());
        }
        if (j.contains("settings") && !ReadSettings(j["settings"], pClass))
            return false;
        if (j.contains("if")) {
            const ReportJson& conditions = j["if"];
            if (!conditions.is_array())
                return Fail("if", "\"if\" is a list of conditions");
            for (const ReportJson& condition : conditions) {
                // A condition that is not a text becomes an empty string, which IsCondition
                // refuses, so both mistakes share one message.
                std::string str = condition.is_string() ? condition.get<std::string>() : "";
                bool fNot = !str.empty() && str[0] == '!';
                if (!IsCondition(fNot ? str.substr(1) : str))
                    return Fail("if", "no condition " + EscapeForLine(condition.dump()) + " (see the README's list)");
                // Stored as the bare name and whether it was negated: "!escaped" becomes
                // ("escaped", true).
                pClass->rgIf.emplace_back(fNot ? str.substr(1) : str, fNot);
            }
        }
        if (j.contains("tolerance")) {
            const ReportJson& tolerance = j["tolerance"];
            // Written as !(x >= 0) so that a NaN would be refused along with negative numbers.
            // Without the member rTolerance stays unset, which ClassExplains treats differently
            // from 0.
            if (!tolerance.is_number() || !(tolerance.get<double>() >= 0) || !isfinite(tolerance.get<double>()))
                return Fail("tolerance", "\"tolerance\" is a number from 0 up");
            pClass->rTolerance = tolerance.get<double>();
        }
        pClass->strRelation = "any";
        if (j.contains("relation")) {
            const ReportJson& relation = j["relation"];
            if (!relation.is_string() || !IsOneOf(relation.get<std::string>(), c_rgpszRelations))
                return Fail("relation", "\"relation\" is " + Listed(c_rgpszRelations));
            pClass->strRelation = relation.get<std::string>();
        }
        if (j.contains("wrong_value"))
            pClass->wrongValue = j["wrong_value"];
        if (j.contains("right_value"))
            pClass->rightValue = j["right_value"];
        return true;
    }
    // A setting given a plain value is shorthand for "is": {"x": 5} reads like {"x": {"is": 5}}.
    // An object is taken as a test, so a value that is itself an object has to be written out
    // under "is".
    bool ReadSettings(const ReportJson& settings, KnownClass* pClass) const
    {
        if (!settings.is_object())
            return Fail("settings", "\"settings\" is an object of settings and their tests");
        for (const auto& member : settings.items()) {
            SettingTest test;
            test.strField = member.key();
            test.nLine = LineOf("settings");
            const ReportJson& value = member.value();
            if (!value.is_object()) {
                test.strOp = "is";
                test.rgValues = {value};
            } else {
                // The size is checked first because an empty object has no first member for
                // begin() to reach.
                if (value.size() != 1 || !IsOneOf(value.begin().key(), c_rgpszOps))
                    return Fail("settings", "setting \"" + EscapeForLine(test.strField) + "\": a value, or one of " +
                                                Listed(c_rgpszOps) + " and its value");
                test.strOp = value.begin().key();
                const ReportJson& operand = value.begin().value();
                // "is" and "not" take one value, which may itself be a list.
                bool fList = test.strOp == "in" || test.strOp == "not_in";
                if (fList && !operand.is_array())
                    return Fail("settings", "setting \"" + EscapeForLine(test.strField) + "\": \"" + test.strOp +
                                                "\" takes a list");
                // "in" with [1, 2] stores two values to choose from, while "is" with [1, 2] stores
                // one value that is a list.
                if (fList)
                    test.rgValues.assign(operand.begin(), operand.end());
                else
                    test.rgValues = {operand};
            }
            pClass->rgSettings.push_back(test);
        }
        return true;
    }
};

// The world transform in force, the escapement and the page's scale, as
// the side judged right's dialog and GDI hold them.
struct Turning {
    // The defaults are the identity, which stands when no world transform is in force. A point
    // maps as x' = x * m11 + y * m21 and y' = x * m12 + y * m22.
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
    int nEscapement = 0;  // tenths of a degree; the box's placeholder text is 0
    double rPage = 1;     // device pixels per page unit

    // The identity passes too; a negative factor mirrors and does not.
    bool ScalesOnly() const { return m12 == 0 && m21 == 0 && m11 > 0 && m22 > 0; }
    bool Transformed() const { return !(ScalesOnly() && m11 == 1 && m22 == 1); }
    // A rotation has equal diagonal terms, opposite off-diagonal terms and a unit-length row. The
    // slack allows for typed decimals: 0.866 and 0.5 give 0.749956 + 0.25 = 0.999956, within 0.01
    // of 1. Requiring m12 != 0 keeps the identity out.
    bool Rotates() const
    {
        return m12 != 0 && fabs(m11 - m22) < 1e-3 && fabs(m12 + m21) < 1e-3 && fabs(m11 * m11 + m12 * m12 - 1) < 1e-2;
    }
    // Whole turns in either direction count as none: 3600 and -7200 both leave a remainder of 0.
    bool Escaped() const { return nEscapement % 3600 != 0; }
};

// Collects the transform, escapement and scale from one report. Text that does not read as a
// number gives 0 for the escapement, and a scale not of the form n:m leaves one pixel per unit.
Turning TurningOf(const SceneReport& report)
{
    Turning t;
    const ReportSettings& s = report.settings;
    t.nEscapement = atoi(s.strEscapement.c_str());
    int nWindow = 1, nViewport = 1;
    // The scale is window to viewport, so "1:2" gives rPage 2 and "2:1" gives 0.5. Requiring
    // positive numbers also rules out a division by zero.
    if (sscanf(s.strScale.c_str(), "%d:%d", &nWindow, &nViewport) == 2 && nWindow > 0 && nViewport > 0)
        t.rPage = (double)nViewport / nWindow;
    // The typed matrix counts only if the box is ticked and GDI reports the transform as in force;
    // an absent report counts as not in force.
    if (s.fXFormBox && report.gdi.fWorldTransform.value_or(false)) {
        t.m11 = strtod(s.rgstrXForm[0].c_str(), nullptr);
        t.m12 = strtod(s.rgstrXForm[1].c_str(), nullptr);
        t.m21 = strtod(s.rgstrXForm[2].c_str(), nullptr);
        t.m22 = strtod(s.rgstrXForm[3].c_str(), nullptr);
    }
    return t;
}

// Whether the ink reaches the surface's border, so the surface cuts it.
bool InkCut(const SceneReport& report)
{
    const PixelBox& box = report.pixels.ink;
    // The box's right and bottom are compared with the last pixel: on a surface 200 wide, a right
    // edge of 199 touches the border. An empty box never does.
    return !box.fEmpty && (box.left <= 0 || box.top <= 0 || box.right >= report.settings.cx - 1 ||
                           box.bottom >= report.settings.cy - 1);
}

// Whether one side sees an axis the other's text hides, the axes both see
// lying alike: the axes are drawn first, and a cell or glyphs over them hide
// what is under.
bool CrossingHidden(const SceneReport& wrong, const SceneReport& right)
{
    bool fOneSided = false;
    for (auto [a, b] : {std::pair{wrong.pixels.xAxisColumn, right.pixels.xAxisColumn},
                        std::pair{wrong.pixels.yAxisRow, right.pixels.yAxisRow}}) {
        // A negative position stands for an axis that side does not see. Where both see it, one
        // pixel of difference is allowed: 100 and 101 are alike, 100 and 102 end the test. An axis
        // neither sees decides nothing.
        if ((a < 0) != (b < 0))
            fOneSided = true;
        else if (a >= 0 && std::abs(a - b) > 1)
            return false;
    }
    return fOneSided;
}

// Takes the turning from the side judged right, since the wrong side's figures may be the very
// thing in question. An unknown name yields false, which a negated condition would accept, so
// names must have passed IsCondition.
bool Condition(const std::string& strName, const SceneReport& wrong, const SceneReport& right)
{
    Turning t = TurningOf(right);
    if (strName == "escaped")
        return t.Escaped();
    if (strName == "transformed")
        return t.Transformed();
    if (strName == "scales_only")
        return t.ScalesOnly();
    if (strName == "turns")
        return t.Escaped() || !t.ScalesOnly();
    if (strName == "rotates")
        return t.Rotates();
    if (strName == "ink_cut")
        return InkCut(wrong) && InkCut(right);
    if (strName == "crossing_hidden")
        return CrossingHidden(wrong, right);
    if (strName == "shrunk") {
        if (!wrong.gdi.metrics || !right.gdi.metrics)
            return false;
        // With a right height of 20, a wrong height of 18 counts as shrunk and 19 does not.
        // Missing metrics on either side have already given false.
        return wrong.gdi.metrics->nHeight <= 0.9 * right.gdi.metrics->nHeight;
    }
    return false;
}

// Whether the wrong side's box is the right side's moved by the alignment
// step taken as if the world transform were the identity: TA_TOP steps from
// the reference point to the baseline by the ascent, TA_BOTTOM back by the
// descent, along the escapement's down direction (sin, cos on a y-down
// page), and the transform should carry that step with the glyphs. Edges the
// surface cuts off are left out.
bool MovedByUntransformedStep(const CasePart& part, const SceneReport& right, double rTolerance, int iWrong)
{
    const ReportJson& jWrong = iWrong == 0 ? part.a : part.b;
    const ReportJson& jRight = iWrong == 0 ? part.b : part.a;
    if (!part.fGeometry || part.strName == "crossing" || jWrong.is_null() || jRight.is_null() || !right.gdi.metrics)
        return false;
    Turning t = TurningOf(right);
    const std::string& strAlign = right.settings.strAlign;
    // Signed so that down the page is positive. Other alignments take no step, so the two boxes
    // then have to agree within the tolerance.
    double rStep = strAlign == "TA_TOP"      ? right.gdi.metrics->nAscent
                   : strAlign == "TA_BOTTOM" ? -right.gdi.metrics->nDescent
                                             : 0;
    const double c_rPi = 3.14159265358979323846;
    double rAngle = t.nEscapement / 10.0 * c_rPi / 180;
    double dx = rStep * sin(rAngle), dy = rStep * cos(rAngle);
    // The step as taken minus the step as the transform would carry it, in device pixels. With
    // TA_TOP, ascent 16, no escapement, both factors 2 and rPage 1, dy is 16 and the y shift is 16
    // - 32 = -16: the wrong box should lie 16 pixels higher.
    double rgShift[2] = {(dx - (dx * t.m11 + dy * t.m21)) * t.rPage, (dy - (dx * t.m12 + dy * t.m22)) * t.rPage};
    double rgSize[2] = {(double)right.settings.cx, (double)right.settings.cy};
    for (size_t i = 0; i < 4; i++) {
        double rWrong = jWrong[i].get<double>(), rRight = jRight[i].get<double>();
        // The first two numbers are checked against 0 and the last two against cx - 1 and cy - 1.
        // An edge on that limit on either side may have been cut there, so its distance proves
        // nothing.
        double rLimit = i < 2 ? 0 : rgSize[i - 2] - 1;
        if (rWrong == rLimit || rRight == rLimit)
            continue;
        if (fabs(rWrong - rgShift[i % 2] - rRight) > rTolerance)
            return false;
    }
    return true;
}

// Strict comparison of two numbers, or of two lists in which every pair must pass: [3, 5] is
// greater than [2, 4] but not than [2, 5]. Lists that are empty or differ in length, and values of
// other types, give false.
bool Compares(const ReportJson& wrong, const ReportJson& right, bool fGreater)
{
    if (wrong.is_number() && right.is_number())
        return fGreater ? wrong.get<double>() > right.get<double>() : wrong.get<double>() < right.get<double>();
    if (!wrong.is_array() || !right.is_array() || wrong.size() != right.size() || wrong.empty())
        return false;
    for (size_t i = 0; i < wrong.size(); i++)
        if (!Compares(wrong[i], right[i], fGreater))
            return false;
    return true;
}

// A negative fraction is printed as "none"; 0.985 becomes "98.5%".
std::string Percent(double r)
{
    if (r < 0)
        return "none";
    char sz[16];
    snprintf(sz, sizeof(sz), "%.1f%%", r * 100);
    return sz;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& KnownConditions(void)
{
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // reference.
    static const std::vector<std::pair<std::string, std::string>> s_rg = {
        {"escaped", "the escapement is not a whole turn (escapement % 3600 != 0)"},
        {"transformed", "the world transform in force is not the identity, leaving its offset aside"},
        {"scales_only", "the world transform in force only scales, by positive factors (none counts)"},
        {"turns", "the text is not upright on the surface: escaped, or turned, sheared or mirrored by the transform"},
        {"rotates", "the world transform in force is a rotation"},
        {"shrunk", "the wrong side's tmHeight is at most 90% of the right side's"},
        {"ink_cut", "both sides' ink reaches the surface's border, so the surface cuts it"},
        {"crossing_hidden", "one side sees an axis the other's text hides, and the axes both see lie alike"},
    };
    return s_rg;
}

// On success *pnLine is 0 and *pstrWhy is left alone. On failure both are set, and prgClasses may
// still hold the classes read before the bad one, so the caller must go by the return value.
bool ReadKnownClasses(const std::string& strText, std::vector<KnownClass>* prgClasses, int* pnLine,
                      std::string* pstrWhy)
{
    prgClasses->clear();
    *pnLine = 0;
    if (strText.size() > c_cbMaxKnownFile) {
        *pnLine = LineAt(strText, c_cbMaxKnownFile);
        *pstrWhy = "the file is longer than " + std::to_string(c_cbMaxKnownFile) + " bytes";
        return false;
    }
    Lines lines;
    // Runs before the parser, so nesting is bounded first, and a text with both kinds of mistake
    // reports the scan's.
    if (!ScanLines(strText, &lines, pnLine, pstrWhy))
        return false;
    ReportJson j;
    try {
        j = ReportJson::parse(strText);
    } catch (const ReportJson::parse_error& e) {
        *pnLine = LineAt(strText, e.byte == 0 ? 0 : e.byte - 1);
        *pstrWhy = "not JSON: " + ParseMessage(e.what());
        return false;
    } catch (const ReportJson::out_of_range& e) {
        // A number beyond a double's range ("4e668"): the parser names the
        // token, not where it stands, so the line is that of its first use.
        std::string str = e.what();
        const size_t iQuote = str.find('\'');
        const size_t iEnd = iQuote == std::string::npos ? iQuote : str.find('\'', iQuote + 1);
        const size_t iAt = iEnd == std::string::npos ? iEnd : strText.find(str.substr(iQuote + 1, iEnd - iQuote - 1));
        *pnLine = LineAt(strText, iAt == std::string::npos ? 0 : iAt);
        const size_t iSpace = str.find("] ");
        *pstrWhy = "not JSON: " + EscapeForLine(iSpace == std::string::npos ? str : str.substr(iSpace + 2));
        return false;
    }
    *pnLine = 1;
    if (!j.is_object() || !j.contains("classes") || !j["classes"].is_array()) {
        *pstrWhy = "a class file is an object with a list \"classes\"";
        return false;
    }
    // "about" is free text: its type is checked, but it is not kept.
    for (const auto& member : j.items())
        if (member.key() != "classes" && member.key() != "about") {
            *pstrWhy = "no member \"" + EscapeForLine(member.key()) + "\" in a class file (members: classes, about)";
            return false;
        }
    if (j.contains("about") && !j["about"].is_string()) {
        *pstrWhy = "\"about\" is a text";
        return false;
    }
    const ReportJson& classes = j["classes"];
    // The scan counts only objects while the parser counts every element, so [1, {}] gives 1
    // against 2. Equal counts also keep the index i within the scan's lists.
    if (lines.rgnClass.size() != classes.size()) {
        *pstrWhy = "every class is an object";
        return false;
    }
    for (size_t i = 0; i < classes.size(); i++) {
        KnownClass known;
        ClassReader reader{lines, i, pnLine, pstrWhy};
        if (!reader.Read(classes[i], &known))
            return false;
        // Names must be unique in a file; the complaint points at the "name" line of the later
        // class.
        for (const KnownClass& other : *prgClasses)
            if (other.strName == known.strName)
                return reader.Fail("name", "a class named \"" + EscapeForLine(known.strName) + "\" is already there");
        prgClasses->push_back(known);
    }
    *pnLine = 0;
    return true;
}

// Returns an empty string on success, otherwise one message, in the form path:line: reason when
// the contents are at fault.
std::string ReadKnownFile(const std::string& strPath, std::vector<KnownClass>* prgClasses)
{
    std::ifstream is(strPath, std::ios::binary);
    if (!is)
        return "cannot read '" + EscapeForLine(strPath) + "'";
    std::string str;
    char rgch[65536];
    // The last, short block makes read() fail but still counts in gcount(), so the second test
    // keeps it: 70000 bytes arrive as 65536 and then 4464.
    while (is.read(rgch, sizeof(rgch)) || is.gcount() > 0) {
        str.append(rgch, (size_t)is.gcount());
        // Stops soon after the limit, so a huge file is not loaded whole; ReadKnownClasses then
        // reports the excess length.
        if (str.size() > c_cbMaxKnownFile)
            break;
    }
    // Reaching the end sets only the eof and fail bits; bad() singles out a real read error.
    if (is.bad())
        return "cannot read '" + EscapeForLine(strPath) + "'";
    int nLine = 0;
    std::string strWhy;
    if (!ReadKnownClasses(str, prgClasses, &nLine, &strWhy))
        return EscapeForLine(strPath) + ":" + std::to_string(nLine) + ": " + strWhy;
    return "";
}

// Catches a misspelt part or setting, which would otherwise just never match. Returns the first
// problem, beginning with its line number and no path, or an empty string.
std::string CheckKnownAgainst(const std::vector<KnownClass>& rgClasses, const std::set<std::string>& setParts,
                              const ReportJson& asked)
{
    for (const KnownClass& known : rgClasses) {
        for (const std::string& strPattern : known.rgstrParts) {
            bool fAny = false;
            for (const std::string& strPart : setParts)
                fAny = fAny || PatternNames(strPattern, strPart);
            if (!fAny)
                return std::to_string(known.nPartsLine) + ": class \"" + EscapeForLine(known.strName) + "\": no part " +
                       EscapeForLine(strPattern) + " in the reports";
        }
        for (const SettingTest& test : known.rgSettings)
            if (!asked.is_object() || !asked.contains(test.strField))
                return std::to_string(test.nLine) + ": class \"" + EscapeForLine(known.strName) + "\": no setting \"" +
                       EscapeForLine(test.strField) + "\" in the reports";
    }
    return "";
}

// True only if every test the class makes holds. *pstrWhyNot is written only when everything else
// fitted and the side judged right lies outside its model; for other refusals it is left
// untouched, so the caller should pass it in empty.
bool ClassExplains(const KnownClass& known, const SceneReport& a, const SceneReport& b, const ReportJson& asked,
                   const CasePart& part, std::string* pstrWhyNot)
{
    bool fNamed = false;
    for (const std::string& strPattern : known.rgstrParts)
        fNamed = fNamed || PatternNames(strPattern, part.strName);
    if (!fNamed)
        return false;
    for (const SettingTest& test : known.rgSettings) {
        // A setting missing from the case refuses the class, even under "not" or "not_in".
        if (!asked.contains(test.strField))
            return false;
        const ReportJson& value = asked[test.strField];
        bool fIn = std::find(test.rgValues.begin(), test.rgValues.end(), value) != test.rgValues.end();
        // Refuses when membership and operator disagree: "not" 5 against a value of 5 has fIn true
        // where false is wanted. An empty "in" list therefore never matches, and an empty "not_in"
        // list does not refuse.
        if (fIn != (test.strOp == "is" || test.strOp == "in"))
            return false;
    }
    const SceneReport& wrong = known.iWrong == 0 ? a : b;
    const SceneReport& right = known.iWrong == 0 ? b : a;
    // The second member is the negation, so a result equal to it is a refusal: "escaped" fails on
    // false == false, and "!escaped" fails on true == true.
    for (const auto& condition : known.rgIf)
        if (Condition(condition.first, wrong, right) == condition.second)
            return false;
    const ReportJson& jWrong = known.iWrong == 0 ? part.a : part.b;
    const ReportJson& jRight = known.iWrong == 0 ? part.b : part.a;
    if (known.wrongValue && *known.wrongValue != jWrong)
        return false;
    if (known.rightValue && *known.rightValue != jRight)
        return false;
    // Here the tolerance applies to each edge after the shift, and an unset one means an exact
    // match. The other relations test it against the part's rOff, and skip that test when it is
    // unset.
    if (known.strRelation == "moved_by_untransformed_step") {
        if (!MovedByUntransformedStep(part, right, known.rTolerance.value_or(0), known.iWrong))
            return false;
    } else {
        if ((known.strRelation == "greater" || known.strRelation == "less") &&
            !Compares(jWrong, jRight, known.strRelation == "greater"))
            return false;
        // Written as !(<=) so that a NaN in rOff would refuse the class rather than pass it.
        if (known.rTolerance && !(part.rOff <= *known.rTolerance))
            return false;
    }
    // A class excuses the wrong side's value, never the right side's: that
    // one still has to lie where the documented rules put it.
    if (CaseLeavesModel(right)) {
        const char* pszSide = known.iWrong == 0 ? "B" : "A";
        *pstrWhyNot = std::string("\"") + known.strName + "\" would explain it, but " + pszSide + "'s cell lies " +
                      Percent(right.pixels.rCellInside) + " and its ink " + Percent(right.pixels.rInkInside) +
                      " inside its model box";
        return false;
    }
    return true;
}
