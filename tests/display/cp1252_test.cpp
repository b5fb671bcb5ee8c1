// Text between UTF-8 and code page 1252.
#include <cp1252.h>

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, FromUtf8)
{
    struct Case {
        const char* utf8;
        char replacement;
        const char* expected;
    } cases[] = {
        {"ABCabc,", 0, "ABCabc,"},
        {"caf\xC3\xA9", 0, "caf\xE9"},  // é
        {"\xE2\x82\xAC"
         "5",
         0,
         "\x80"
         "5"},                        // €
        {"\xE2\x80\x94", 0, "\x97"},  // em dash
        {"\xC5\xB8", 0, "\x9F"},      // Ÿ
        {"\xC3\xBF", 0, "\xFF"},      // ÿ
        {"a\xE4\xB8\xAD"
         "b",
         0, "ab"},  // a CJK character is dropped...
        {"a\xE4\xB8\xAD"
         "b",
         '?', "a?b"},                    // ... or replaced
        {"\xF0\x9F\x98\x80", '?', "?"},  // outside the BMP: one character
        {"a\x80"
         "b",
         '?', "a?b"},                  // a stray continuation byte
        {"\xC3", '?', "?"},            // truncated sequence
        {"\xC0\xAF", '?', "??"},       // overlong '/'
        {"\xED\xA0\x80", '?', "???"},  // a surrogate
        {"", '?', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayerUtf8ToCp1252(c.utf8, c.replacement), c.expected) << c.utf8;
    EXPECT_EQ(LayerUtf8ToCp1252(nullptr, '?'), "");
}

TEST(Cp1252, ToUtf8AndBack)
{
    EXPECT_EQ(LayerCp1252ToUtf8("caf\xE9 \x80 \x85"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA6");
    EXPECT_EQ(LayerCp1252ToUtf8("\x81"), "\xC2\x81");  // undefined byte: its C1 control
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(LayerUtf8ToCp1252(LayerCp1252ToUtf8(all.c_str()).c_str(), 0), all);
}

}  // namespace
