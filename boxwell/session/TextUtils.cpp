#include "session/TextUtils.h"

#include <algorithm>

#include "vb/text1252.h"

namespace General {

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string RTrim(std::string_view text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string CutOrPad(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

std::string PadOnly(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

bool IsEmptyOrNul(std::string_view text) {
    return IsBlank(text) || std::all_of(text.begin(), text.end(), [](char c) { return c == '\0'; });
}

bool SameText(std::string_view a, std::string_view b) {
    return vb::EqualNoCase(RTrim(a), RTrim(b));
}

void StripNuls(std::string& text) {
    std::erase(text, '\0');
}

std::string ReplaceNonPrintable(std::string& text, std::string_view replacement) {
    // One replace-all per code, in code order, as the replacement may itself hold such codes.
    auto replaceAll = [&](char code) {
        for (size_t at = text.find(code); at != std::string::npos;
             at = text.find(code, at + replacement.size())) {
            text.replace(at, 1, replacement);
        }
    };
    for (int code = 0; code <= 31; ++code)
        replaceAll(static_cast<char>(code));
    for (int code = 127; code <= 191; ++code)
        replaceAll(static_cast<char>(code));
    return text;
}

void CrLfToBlanks(std::string& text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

void CrLfPairsToBlanks(std::string& text) {
    for (size_t at = text.find("\r\r\n"); at != std::string::npos; at = text.find("\r\r\n", at + 2)) {
        text[at] = ' ';
    }
}

}  // namespace General
