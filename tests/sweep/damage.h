// The classes of damage a stored value suffers, as a record image holds them, and what each makes
// of one element of a field.
//
//   numeric  kLetters        letters where the digits stood ("000107" -> "AAABAH"), blanks -> "X"
//            kDigitsThenNul  the number's digits, then NUL bytes ("000007" -> "7" and five NULs)
//            kFraction       the number written with a fraction ("000007" -> "   7.0")
//   date     kMonth13        month 13 (a date of no date: 13 and the day kept)
//            kDayZero        day 0
//            kAllFF          four 0xFF bytes
//   text     kNuls           NUL bytes: one after the first character, and for the trailing blanks
//            kNotUtf8        bytes that are no UTF-8 (Windows-1252 "é", "Ã", "(") where the trailing
//                            blanks stood
// Each damage keeps distinct values distinct, so that a key field damaged in every record stays a
// key (a record whose damaged key would equal another's is left as it was, as is a number too wide
// for its fraction). A damaged number cannot be read, but a number with a fraction reads as the
// number it holds. A date of month 13 or day 0 reads, by the record format's rule, as the date it
// carries into (month 13 of 2019 is January 2020, day 0 the last day of the month before): the
// program reads it, so nothing is checked of what is worked out from it. Four 0xFF bytes are a
// year beyond 9999: no date, which cannot be read. A damaged text is read as the text it then holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/Dictionary.h"

namespace sweep {

enum class Damage : uint8_t {
    kLetters,
    kDigitsThenNul,
    kFraction,
    kMonth13,
    kDayZero,
    kAllFF,
    kNuls,
    kNotUtf8
};

// The damages a field of `type` suffers.
std::vector<Damage> DamagesOf(Vb_io::FieldType type);
// "letters", "digits then NULs", ...
const char* DamageName(Damage damage);
// The element `stored` (one element's bytes) damaged, the same width; nothing where it cannot take
// the damage.
std::optional<std::string> Damaged(Damage damage, std::string_view stored);
// True when the damaged value cannot be read (a number that is none, a date beyond 9999).
bool Unreadable(Damage damage);
// True for the dates that read as the neighbouring month's (month 13, day 0).
bool RollsOver(Damage damage);
// True for the damages of text fields.
bool OfText(Damage damage);

}  // namespace sweep
