// Internal to the ADO stand-in: Windows-1252 text to UTF-8 and back, for engines that speak UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace ado::internal {

// Every byte is one character (the five codes Windows-1252 leaves undefined map to the C1
// controls of the same value).
std::string Utf8From1252(std::string_view text);
// False when `text` is not well-formed UTF-8 (out is then unspecified). A character Windows-1252
// has no code for becomes "?".
bool Utf8To1252(std::string_view text, std::string& out);

}  // namespace ado::internal
