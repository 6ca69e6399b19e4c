// Windows-1252, the single-byte text of record images and program text: the one table of its
// code points, upper case and letters on its codes, and UTF-8 for the engines that speak it. The
// UI layer builds its QString conversions on the same table.
#pragma once

#include <string>
#include <string_view>

namespace vb {

// The code points of bytes 0x80-0x9F. The five codes 1252 leaves unassigned keep their C1 code
// point, so every byte stands for one character.
inline constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code point of Windows-1252 byte `b`.
inline char32_t Cp1252CodePoint(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
}

// The Windows-1252 byte of code point `cp`, or '?' when 1252 has none.
inline char Cp1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// Appends `cp` (below U+10000) as UTF-8.
inline void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Windows-1252 text as UTF-8, one character a byte.
std::string Utf8From1252(std::string_view text);
// False when `text` is not well-formed UTF-8 (out is then unspecified). A character Windows-1252
// has no code for becomes "?".
bool Utf8To1252(std::string_view text, std::string& out);

// Upper case on the Windows-1252 codes, accented letters included (a-z, the letters from 0xE0
// except 0xF7, and the four with a capital in 0x80-0x9F).
std::string Upper1252(std::string text);
// Equality ignoring letter case.
bool EqualNoCase(const std::string& a, const std::string& b);
// A letter of Windows-1252: A-Z, a-z, the letters from 0xC0 (not the signs 0xD7 and 0xF7) and
// the seven of 0x80-0x9F.
bool IsLetter1252(unsigned char c);

}  // namespace vb
