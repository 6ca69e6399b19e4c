// The program's date type, with VB's semantics: a serial day count from 30 December 1899, valid from
// 1 January 100 to 31 December 9999. Building a date rolls over as VB's DateSerial does (month 13 is
// January of the next year, day 0 the last day of the month before).
//
// Only the core lives here: building, the calendar parts, the short-date text. The screen-side date
// rules (masks, validation, the 1753 minimum) belong with the text and date utilities.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vb {

class Date {
  public:
    // 30 December 1899 (serial 0).
    constexpr Date() = default;

    // The date (year, month, day) with VB's rollover. Raises run-time error 5 when the result lies
    // outside 1 January 100 .. 31 December 9999.
    static Date Serial(int64_t year, int64_t month, int64_t day);
    // Same, but answers no date instead of raising.
    static std::optional<Date> TrySerial(int64_t year, int64_t month, int64_t day);
    // The date of a serial day count (a fraction is a time of day). Raises error 6 outside the range.
    static Date FromSerial(double serial);
    // The serial day of (year, month, day) after rollover, without the range check; nothing when the
    // numbers are far outside any calendar.
    static std::optional<int64_t> DayNumber(int64_t year, int64_t month, int64_t day);

    static constexpr int64_t kMinSerial = -657434;  // 1 January 100
    static constexpr int64_t kMaxSerial = 2958465;  // 31 December 9999

    // The serial value (days since 30 December 1899; the fraction is the time of day).
    double Serial() const { return serial_; }
    int Year() const;
    int Month() const;
    int Day() const;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;

  private:
    explicit constexpr Date(double serial) : serial_(serial) {}
    double serial_ = 0;
};

// The order of day, month and year in a short date: 'D' (day-month-year), 'M' or 'Y'. Taken from
// the installation settings, else from the system locale; day-month-year when neither says.
char ShortDateOrder();

// The date as the short date form shows it ("05/03/2024" in day-month-year order).
std::string FormatShortDate(const Date& date);

// The date a text denotes, read in the short-date order: three numbers separated by "/", "-", "."
// or blanks, or a four-digit year first (year-month-day). A two-digit year falls in the window of
// the installation settings. No date when the text is not a date that exists.
std::optional<Date> ParseDate(std::string_view text);

}  // namespace vb
