// The program's date type, with VB's semantics: a serial day count from 30 December 1899, valid from
// 1 January 100 to 31 December 9999. Building a date rolls over as VB's DateSerial does (month 13 is
// January of the next year, day 0 the last day of the month before). Weekdays are numbers, never
// the locale's names.
//
// "No date" has two forms in the program, both outside this type: the empty value and the
// one-blank text " " (Vb_io::FieldValue holds either).
//
// Short dates are always written with "/" in the short-date order: 'D' day-month-year, 'M'
// month-day-year or 'Y' year-month-day. The order comes from the installation settings
// (recordio::Settings().shortDateOrder), else from the locale (nl_langinfo(D_FMT)); tests set it
// through recordio::SetSettings. The screen-side rules (masks, entry checks, the 1753 minimum) and
// today's date on the program's clock live in session/DateUtils.h.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vbdate {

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
    // 1 Sunday .. 7 Saturday, as VB's Weekday with its default first day.
    int Weekday() const;

    // Calendar arithmetic as VB's DateAdd: months and years keep the day where the month has it,
    // else take the month's last day (31 January + 1 month = 28 or 29 February). Raise run-time
    // error 5 when the result lies outside the valid range.
    Date AddDays(int64_t days) const;
    Date AddMonths(int64_t months) const;
    Date AddYears(int64_t years) const;

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;

  private:
    explicit constexpr Date(double serial) : serial_(serial) {}
    double serial_ = 0;
};

enum Weekdays : int { vbSunday = 1, vbMonday, vbTuesday, vbWednesday, vbThursday, vbFriday, vbSaturday };

// The short-date format text, Windows style ("dd/MM/yyyy"), at most 19 characters: the setting
// "DMY", "MDY" or "YMD" as its pattern, any other setting as it stands, else the locale's format.
// Read afresh on every call.
std::string ShortDateFormat();
// The locale's date format (a strftime pattern such as "%d.%m.%Y") in Windows letters
// ("dd.MM.yyyy"); conversions other than day, month and year are left out.
std::string ShortDateFormatFromLocale(std::string_view strftimeFormat);

// The order of the short-date format: 'M', 'Y', or 'D' for every other first letter.
char ShortDateOrder();
char ShortDateOrderOf(std::string_view format);

// The date as the short date form shows it ("05/03/2024" in day-month-year order).
std::string FormatShortDate(const Date& date);
std::string FormatShortDate(const Date& date, char order);

// The date in a pattern of yyyy, yy, mmm (English month abbreviation), mm, m, dd, d (letter case
// ignored); other characters stand as they are. FormatDate(d, "yyyymmdd") gives "20240305".
std::string FormatDate(const Date& date, std::string_view pattern);

// The date a text denotes, read strictly: blanks around it, three numbers of one to four digits
// with one separator ("/", "-", "." or a blank) between them, the same both times. A first number
// of three or four digits is a year (year-month-day); otherwise the numbers follow the short-date
// order. A year of one or two digits falls in the hundred years from `twoDigitYearStart`
// (default: the installation settings' window, 1930 to 2029 unless set). No date when the text
// has any other form or names no date that exists (31/04, 29/02 outside leap years).
std::optional<Date> ParseDate(std::string_view text);
std::optional<Date> ParseDate(std::string_view text, char order, int twoDigitYearStart);

}  // namespace vbdate
