/*
 * Reads and writes JSON whose strings are sequences of 8-bit bytes. ParseJson runs one
 * recursive-descent Parser over a whole text, and ParseJsonLines calls it once for each line that
 * isn't blank. Parsing moves a single index forward, and the first failure ends it with a reason
 * and a column, while "" means success. JsonText turns a value tree back into text and shares
 * JsonString for its quoting. The lookups answer a miss with one shared null value instead of
 * failing.
 */
#include "Json.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Writes pure ASCII without line breaks, so a quoted string can stand in a file of one value per
// line. The loop variable must be unsigned: a plain char could be negative for bytes from 0x80 up
// and would give the wrong digits.
std::string JsonString(const std::string& str)
{
    std::string strOut = "\"";
    for (unsigned char ch : str) {
        if (ch == '"' || ch == '\\') {
            strOut += '\\';
            strOut += (char)ch;
        } else if (ch == '\n') {
            strOut += "\\n";
        } else if (ch == '\t') {
            strOut += "\\t";
        } else if (ch < 0x20 || ch >= 0x7F) {
            char sz[8];
            snprintf(sz, sizeof(sz), "\\u%04x", ch);
            strOut += sz;
        } else {
            strOut += (char)ch;
        }
    }
    return strOut + "\"";
}

// Returned by reference for every miss, so lookups can be chained through absent members without a
// check at each step.
static const JsonValue c_jsonNull;

// A linear search in the order of the text; when a name occurs twice, the first one wins, though
// the parser keeps both.
const JsonValue& JsonValue::operator[](const char* pszName) const
{
    for (const auto& member : rgMembers)
        if (member.first == pszName)
            return member.second;
    return c_jsonNull;
}

const JsonValue& JsonValue::At(size_t i) const
{
    return i < rgItems.size() ? rgItems[i] : c_jsonNull;
}

namespace {

struct Parser {
    // A reference, not a copy: the text must outlive the parser.
    const std::string& strText;
    size_t i = 0;
    std::string strError;
    int cDepth = 0;

    explicit Parser(const std::string& str) : strText(str) {}

    // Always returns false, so that callers can fail in one statement. Only the first reason is
    // kept, and the column is the index where parsing stood, counted from 1.
    bool Fail(const std::string& strWhy)
    {
        if (strError.empty())
            strError = strWhy + " at column " + std::to_string(i + 1);
        return false;
    }
    void SkipSpace()
    {
        while (i < strText.size() &&
               (strText[i] == ' ' || strText[i] == '\t' || strText[i] == '\r' || strText[i] == '\n'))
            i++;
    }
    bool Literal(const char* psz)
    {
        size_t cch = strlen(psz);
        if (strText.compare(i, cch, psz) != 0)
            return false;
        i += cch;
        return true;
    }
    bool String(std::string* pstr)
    {
        if (i >= strText.size() || strText[i] != '"')
            return Fail("a string expected");
        i++;
        pstr->clear();
        while (i < strText.size() && strText[i] != '"') {
            char ch = strText[i++];
            if ((unsigned char)ch < 0x20)
                return Fail("a control character in a string");
            if (ch != '\\') {
                *pstr += ch;
                continue;
            }
            // A backslash that ends the text leaves the loop and is reported below as an
            // unterminated string.
            if (i >= strText.size())
                break;
            char chEsc = strText[i++];
            switch (chEsc) {
            case '"':
            case '\\':
            case '/':
                *pstr += chEsc;
                break;
            case 'n':
                *pstr += '\n';
                break;
            case 't':
                *pstr += '\t';
                break;
            case 'r':
                *pstr += '\r';
                break;
            case 'b':
                *pstr += '\b';
                break;
            case 'f':
                *pstr += '\f';
                break;
            case 'u': {
                if (i + 4 > strText.size())
                    return Fail("a short \\u escape");
                unsigned u = 0;
                for (int k = 0; k < 4; k++) {
                    char chHex = strText[i++];
                    u <<= 4;
                    if (chHex >= '0' && chHex <= '9')
                        u |= chHex - '0';
                    else if (chHex >= 'a' && chHex <= 'f')
                        u |= chHex - 'a' + 10;
                    else if (chHex >= 'A' && chHex <= 'F')
                        u |= chHex - 'A' + 10;
                    else
                        return Fail("a bad \\u escape");
                }
                if (u > 0xFF)
                    return Fail("a character beyond 8 bits");
                *pstr += (char)u;
                break;
            }
            default:
                return Fail("a bad escape");
            }
        }
        if (i >= strText.size())
            return Fail("an unterminated string");
        i++;
        return true;
    }
    bool Number(double* pr)
    {
        size_t iStart = i;
        if (i < strText.size() && strText[i] == '-')
            i++;
        // Gathers every character a number could contain and leaves the grammar to strtod, which
        // must then use up the whole run: for "1-2" it stops at the second '-', so the number is
        // refused.
        while (i < strText.size() && ((strText[i] >= '0' && strText[i] <= '9') || strText[i] == '.' ||
                                      strText[i] == 'e' || strText[i] == 'E' || strText[i] == '+' || strText[i] == '-'))
            i++;
        std::string str = strText.substr(iStart, i - iStart);
        char* pszEnd = nullptr;
        *pr = strtod(str.c_str(), &pszEnd);
        // The test of the first character turns away forms that strtod would take, such as "+1"
        // and ".5".
        if (str.empty() || *pszEnd != '\0' || !(str[0] == '-' || (str[0] >= '0' && str[0] <= '9')))
            return Fail("a bad number");
        return true;
    }
    // Parses one value at i, after any space, and leaves i just behind it; space that follows is
    // the caller's to skip. A failure may leave *pValue partly filled.
    bool Value(JsonValue* pValue)
    {
        // Bounds the recursion, and so the stack, whatever the input: 64 nested arrays pass, a
        // 65th value inside them fails. The early failure returns needn't lower the count, since
        // they end the whole parse.
        if (++cDepth > 64)
            return Fail("nesting too deep");
        SkipSpace();
        if (i >= strText.size())
            return Fail("a value expected");
        char ch = strText[i];
        bool f = true;
        if (ch == '{') {
            pValue->kind = JsonValue::OBJECT;
            i++;
            SkipSpace();
            if (i < strText.size() && strText[i] == '}') {
                i++;
            } else {
                for (;;) {
                    SkipSpace();
                    std::string strName;
                    if (!String(&strName))
                        return false;
                    SkipSpace();
                    if (i >= strText.size() || strText[i] != ':')
                        return Fail("':' expected");
                    i++;
                    // The member is added first and its value parsed in place. The pointer to it
                    // stays good because the nested call only grows vectors inside that value,
                    // never this one.
                    pValue->rgMembers.emplace_back(strName, JsonValue());
                    if (!Value(&pValue->rgMembers.back().second))
                        return false;
                    SkipSpace();
                    if (i < strText.size() && strText[i] == ',') {
                        // Another name must follow, so a comma before '}' fails in String.
                        i++;
                        continue;
                    }
                    if (i < strText.size() && strText[i] == '}') {
                        i++;
                        break;
                    }
                    return Fail("',' or '}' expected");
                }
            }
        } else if (ch == '[') {
            pValue->kind = JsonValue::ARRAY;
            i++;
            SkipSpace();
            if (i < strText.size() && strText[i] == ']') {
                i++;
            } else {
                for (;;) {
                    pValue->rgItems.emplace_back();
                    if (!Value(&pValue->rgItems.back()))
                        return false;
                    SkipSpace();
                    if (i < strText.size() && strText[i] == ',') {
                        // Another value must follow: in "[1,]" the ']' reaches Number, which
                        // reports a bad number at column 4.
                        i++;
                        continue;
                    }
                    if (i < strText.size() && strText[i] == ']') {
                        i++;
                        break;
                    }
                    return Fail("',' or ']' expected");
                }
            }
        } else if (ch == '"') {
            pValue->kind = JsonValue::STRING;
            f = String(&pValue->str);
        } else if (Literal("true")) {
            pValue->kind = JsonValue::BOOLEAN;
            pValue->f = true;
        } else if (Literal("false")) {
            pValue->kind = JsonValue::BOOLEAN;
        } else if (Literal("null")) {
            pValue->kind = JsonValue::NUL;
        } else {
            // Whatever matched nothing above is tried as a number, so a misspelt word such as
            // "nul" is reported as a bad number.
            pValue->kind = JsonValue::NUMBER;
            f = Number(&pValue->r);
        }
        cDepth--;
        return f;
    }
};

}  // namespace

std::string ParseJson(const std::string& strText, JsonValue* pValue)
{
    *pValue = JsonValue();
    Parser parser(strText);
    if (!parser.Value(pValue))
        return parser.strError;
    // Only space may follow the value; "1 2" is an error at column 3.
    parser.SkipSpace();
    if (parser.i != strText.size()) {
        parser.Fail("text after the value");
        return parser.strError;
    }
    return "";
}

// Appends to both vectors without clearing them, one line number for each value. At the first bad
// line it stops, and the values read before it stay in the vectors.
std::string ParseJsonLines(const std::string& strText, std::vector<JsonValue>* prgValues, std::vector<int>* prgnLines)
{
    size_t i = 0;
    int nLine = 0;
    while (i < strText.size()) {
        size_t iEnd = strText.find('\n', i);
        if (iEnd == std::string::npos)
            iEnd = strText.size();
        nLine++;
        std::string strLine = strText.substr(i, iEnd - i);
        // Steps over the newline; after a last line without one, i passes the end and the loop
        // stops.
        i = iEnd + 1;
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        if (strLine.find_first_not_of(" \t") == std::string::npos)
            continue;
        JsonValue value;
        std::string strWhy = ParseJson(strLine, &value);
        if (!strWhy.empty())
            return "line " + std::to_string(nLine) + ": " + strWhy;
        prgValues->push_back(std::move(value));
        prgnLines->push_back(nLine);
    }
    return "";
}

// Adds no space or line break and keeps members in their stored order, so the result is a single
// line.
std::string JsonText(const JsonValue& value)
{
    switch (value.kind) {
    case JsonValue::NUL:
        return "null";
    case JsonValue::BOOLEAN:
        return value.f ? "true" : "false";
    case JsonValue::NUMBER: {
        char sz[40];
        // 17 significant digits are enough for a finite double to read back as the same value.
        snprintf(sz, sizeof(sz), "%.17g", value.r);
        return sz;
    }
    case JsonValue::STRING:
        return JsonString(value.str);
    case JsonValue::ARRAY: {
        std::string str = "[";
        for (size_t i = 0; i < value.rgItems.size(); i++)
            str += (i ? "," : "") + JsonText(value.rgItems[i]);
        return str + "]";
    }
    case JsonValue::OBJECT: {
        std::string str = "{";
        for (size_t i = 0; i < value.rgMembers.size(); i++)
            str += (i ? "," : "") + JsonString(value.rgMembers[i].first) + ":" + JsonText(value.rgMembers[i].second);
        return str + "}";
    }
    }
    return "null";
}
