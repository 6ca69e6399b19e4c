#include <gtest/gtest.h>

#include <string>

#include "recordio/cp1252.h"

namespace {

using recordio::Utf8From1252;
using recordio::Utf8To1252;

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

}  // namespace
