#include <gtest/gtest.h>

#include <string>

#include "vb/text1252.h"

namespace {

using vb::Utf8From1252;
using vb::Utf8To1252;

TEST(Cp1252, EveryByteGoesToUtf8AndBack) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(Utf8To1252(Utf8From1252(all), back));
    EXPECT_EQ(back, all);
    // The euro sign, a curly quote and an unassigned code, which keeps its C1 code point.
    EXPECT_EQ(Utf8From1252("\x80\x93\x81"), "\u20AC\u201C\xC2\x81");
}

TEST(Cp1252, Utf8OutsideTheCodePageOrMalformed) {
    struct Case {
        const char* utf8;
        bool wellFormed;
        const char* bytes;
    } cases[] = {
        {"caf\xC3\xA9", true, "caf\xE9"},
        {"\xE4\xB8\x80", true, "?"},      // no code in 1252
        {"\xF0\x9F\x98\x80", true, "?"},  // beyond the basic plane
        {"\xC3", false, ""},              // cut short
        {"\xC0\xAF", false, ""},          // overlong
        {"\xED\xA0\x80", false, ""},      // a surrogate
        {"\x80", false, ""},              // a lone continuation byte
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Utf8To1252(c.utf8, out), c.wellFormed) << c.utf8;
        if (c.wellFormed) {
            EXPECT_EQ(out, c.bytes) << c.utf8;
        }
    }
}

// Letters and their capitals on the Windows-1252 codes, never on the locale's.
TEST(Cp1252, LettersAndUpperCase) {
    struct Case {
        unsigned char code;
        bool letter;
        unsigned char upper;
    } cases[] = {
        {'a', true, 'A'},   {'Z', true, 'Z'},    {'5', false, '5'},   {'@', false, '@'},
        {0xE9, true, 0xC9}, {0xC9, true, 0xC9},  {0xF7, false, 0xF7}, {0xD7, false, 0xD7},
        {0xFF, true, 0x9F}, {0x9A, true, 0x8A},  {0x9C, true, 0x8C},  {0x9E, true, 0x8E},
        {0x8A, true, 0x8A}, {0x80, false, 0x80}, {0xAA, false, 0xAA}, {0xB5, false, 0xB5},
        {0xDF, true, 0xDF}, {0xBF, false, 0xBF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::IsLetter1252(c.code), c.letter) << int(c.code);
        EXPECT_EQ(vb::Upper1252(std::string(1, static_cast<char>(c.code))),
                  std::string(1, static_cast<char>(c.upper)))
            << int(c.code);
    }
    EXPECT_TRUE(vb::EqualNoCase("caf\xE9 \x9C", "CAF\xC9 \x8C"));
    EXPECT_FALSE(vb::EqualNoCase("abc", "abc "));
}

}  // namespace
