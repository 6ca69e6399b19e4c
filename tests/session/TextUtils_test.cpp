// Tests and clean-ups of Windows-1252 program text.
#include <gtest/gtest.h>

#include "session/TextUtils.h"

namespace {

using namespace std::string_literals;

TEST(TextUtils, BlankAndEmptyOrNul) {
    struct Case {
        std::string text;
        bool blank, emptyOrNul;
    } cases[] = {
        {"", true, true},    {"   ", true, true},   {"\0\0\0"s, false, true}, {" \0"s, false, false},
        {"a", false, false}, {" a ", false, false}, {"\t", false, false},     {"\0"s, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(General::IsBlank(c.text), c.blank);
        EXPECT_EQ(General::IsEmptyOrNul(c.text), c.emptyOrNul);
    }
}

TEST(TextUtils, SameTextIgnoresCaseOfWindows1252LettersAndTrailingBlanks) {
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"abc  ", "ABC", true},
        {" abc", "abc", false},  // leading blanks count
        {"N", "n", true},
        {"N", "n ", true},
        {"", "   ", true},
        {"\xE9t\xE9", "\xC9T\xC9", true},                // été / ÉTÉ
        {"\xF1", "\xD1", true},                          // ñ / Ñ
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", true},  // š œ ž ÿ / Š Œ Ž Ÿ
        {"\xF7", "\xD7", false},                         // ÷ and × are not letters
        {"\xE9", "E", false},
        {"abc\t", "abc", false},  // only blanks are trimmed
        {"ab", "abc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(General::SameText(c.a, c.b), c.same)
            << testing::PrintToString(c.a) << " vs " << testing::PrintToString(c.b);
        EXPECT_EQ(General::SameText(c.b, c.a), c.same);
    }
}

TEST(TextUtils, ReplaceNonPrintableKeepsLettersFrom192) {
    struct Case {
        std::string text, replacement, want;
    } cases[] = {
        {"a\tb\x7F"
         "c\xE9~",
         "?", "a?b?c\xE9~"},
        {"\x01\x1F \x80\xA0\xBF\xC0\xFF", "_", "__ ___\xC0\xFF"},
        {"x\ry\nz", "", "xyz"},
        {"\x01\x02", "<>", "<><>"},
        {"plain text", "?", "plain text"},
        {""s, "?", ""},
        {"a\0b"s, " ", "a b"},
    };
    for (Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(General::ReplaceNonPrintable(text, c.replacement), c.want)
            << testing::PrintToString(c.text);
        EXPECT_EQ(text, c.want);
    }
}

TEST(TextUtils, LineBreaksAndNuls) {
    std::string t = "one\r\ntwo\nthree\r";
    General::CrLfToBlanks(t);
    EXPECT_EQ(t, "one  two three ");

    struct Case {
        std::string text, want;
    } soft[] = {
        {"wrapped\r\r\nline", "wrapped \r\nline"},
        {"a\r\r\nb\r\r\nc\r\nd", "a \r\nb \r\nc\r\nd"},
        {"\r\r\n\r\r\n", " \r\n \r\n"},
        {"\r\r\r\n", "\r \r\n"},
        {"none\r\n", "none\r\n"},
    };
    for (Case& c : soft) {
        General::CrLfPairsToBlanks(c.text);
        EXPECT_EQ(c.text, c.want);
    }

    std::string nuls = "\0a\0\0b\0"s;
    General::StripNuls(nuls);
    EXPECT_EQ(nuls, "ab");
}

TEST(TextUtils, CutOrPadGivesExactlyTheWidthPadOnlyNeverCuts) {
    struct Case {
        std::string text;
        std::size_t width;
        std::string cutOrPad, padOnly;
    } cases[] = {
        {"AB", 4, "AB  ", "AB  "},
        {"ABCD", 4, "ABCD", "ABCD"},
        {"ABCDEF", 4, "ABCD", "ABCDEF"},
        {"", 3, "   ", "   "},
        {"AB", 0, "", "AB"},
        {"A\0B"s, 5, "A\0B  "s, "A\0B  "s},  // bytes as they are
        {" A ", 2, " A", " A "},             // blanks count as characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text) + " to " + std::to_string(c.width));
        EXPECT_EQ(General::CutOrPad(c.text, c.width), c.cutOrPad);
        EXPECT_EQ(General::PadOnly(c.text, c.width), c.padOnly);
    }
}

}  // namespace
