// Tests and clean-ups of program text. Texts are single-byte Windows-1252; "blank" is the space
// character, and trimming removes leading and trailing spaces only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace General {

// True when the text is empty or holds only blanks.
bool IsBlank(std::string_view text);

// True when the text is empty, holds only blanks, or holds only NULs. A mix of blanks and NULs,
// or anything else, gives false.
bool IsEmptyOrNul(std::string_view text);

// True when the two texts, each without its trailing blanks, are equal ignoring letter case
// (Windows-1252 letters, accented ones included). Leading blanks count.
bool SameText(std::string_view a, std::string_view b);

// Removes every NUL character.
void StripNuls(std::string& text);

// Replaces every control character (codes 0-31), DEL and the codes 128-191 by `replacement`
// (which may be empty or longer than one character); letters 192-255 are kept. Returns the text.
std::string ReplaceNonPrintable(std::string& text, std::string_view replacement);

// Each carriage return and each line feed becomes one blank; the length stays the same.
void CrLfToBlanks(std::string& text);

// Each soft line break of an edit control (CR CR LF) becomes a blank and one ordinary line break.
void CrLfPairsToBlanks(std::string& text);

// The text without leading and trailing blanks; without trailing blanks only.
std::string Trim(std::string_view text);
std::string RTrim(std::string_view text);

// Texts at a field's width. The two differ only for a text longer than the width.
// The text cut or blank-filled on the right to exactly `width` characters: a key or a stored field.
std::string CutOrPad(std::string_view text, std::size_t width);
// The text blank-filled on the right to at least `width` characters; a longer text is kept whole.
std::string PadOnly(std::string_view text, std::size_t width);

}  // namespace General
