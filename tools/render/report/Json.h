// Just enough JSON to read the renderer's own reports back: objects, arrays,
// strings, numbers, true, false and null.
#ifndef QUORVINA5_JSON_H
#define QUORVINA5_JSON_H

#include <map>
#include <memory>
#include <string>
#include <vector>

struct JsonValue {
    enum Kind { NUL, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
    bool f = false;
    double r = 0;
    std::string str;  // a string's bytes; \u escapes below 0x100 as single bytes
    std::vector<JsonValue> rgItems;
    std::vector<std::pair<std::string, JsonValue>> rgMembers;  // in their order

    // The member of that name, or a null value.
    const JsonValue& operator[](const char* pszName) const;
    const JsonValue& At(size_t i) const;
    bool IsNull() const { return kind == NUL; }
};

// Parses one value filling the whole text (spaces aside); "" or the reason it can't.
std::string ParseJson(const std::string& strText, JsonValue* pValue);

// Parses text of one value per line, as a sweep's lines are written: blank
// lines are skipped and a CR before the newline dropped. Each value goes to
// *prgValues and its line number, from 1, to *prgnLines; "" or "line N: "
// and the reason for the first line that is not a value.
std::string ParseJsonLines(const std::string& strText, std::vector<JsonValue>* prgValues, std::vector<int>* prgnLines);

// The value written back compactly, members in their order: a canonical key.
std::string JsonText(const JsonValue& value);

// JSON string literal of 8-bit text; bytes of 0x80 and above are taken as
// Latin-1, so every text survives.
std::string JsonString(const std::string& str);

#endif
