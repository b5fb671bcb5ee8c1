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

// The value written back compactly, members in their order: a canonical key.
std::string JsonText(const JsonValue& value);

// JSON string literal of 8-bit text; bytes of 0x80 and above are taken as
// Latin-1, so every text survives.
std::string JsonString(const std::string& str);

#endif
