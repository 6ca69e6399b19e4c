#include "records/VbDate.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "recordio/settings.h"
#include "vb/error.h"

namespace vbdate {

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date (month 1..12, any day 1..31).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year, month, day;
};

constexpr Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr int64_t kEpoch = DaysFromCivil(1899, 12, 30);

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

Civil CivilOf(double serial) {
    return CivilFromDays(static_cast<int64_t>(std::trunc(serial)) + kEpoch);
}

}  // namespace

static_assert(Date::kMinSerial == DaysFromCivil(100, 1, 1) - kEpoch);
static_assert(Date::kMaxSerial == DaysFromCivil(9999, 12, 31) - kEpoch);

std::optional<int64_t> Date::DayNumber(int64_t year, int64_t month, int64_t day) {
    constexpr int64_t kFar = 100000000;
    if (year < -kFar || year > kFar || month < -kFar || month > kFar || day < -kFar || day > kFar) {
        return std::nullopt;
    }
    const int64_t m0 = month - 1;
    year += FloorDiv(m0, 12);
    month = m0 - FloorDiv(m0, 12) * 12 + 1;
    return DaysFromCivil(year, month, 1) + (day - 1) - kEpoch;
}

std::optional<Date> Date::TrySerial(int64_t year, int64_t month, int64_t day) {
    auto s = DayNumber(year, month, day);
    if (!s || *s < kMinSerial || *s > kMaxSerial) return std::nullopt;
    return Date(static_cast<double>(*s));
}

Date Date::Serial(int64_t year, int64_t month, int64_t day) {
    auto d = TrySerial(year, month, day);
    if (!d) vb::Raise(vb::kInvalidProcedureCall);
    return *d;
}

Date Date::FromSerial(double serial) {
    if (!(serial >= static_cast<double>(kMinSerial) && serial < static_cast<double>(kMaxSerial + 1))) {
        vb::Raise(vb::kOverflow);
    }
    return Date(serial);
}

int Date::Year() const {
    return CivilOf(serial_).year;
}
int Date::Month() const {
    return CivilOf(serial_).month;
}
int Date::Day() const {
    return CivilOf(serial_).day;
}

int Date::Weekday() const {
    // Serial 0, 30 December 1899, was a Saturday.
    const int64_t day = static_cast<int64_t>(std::trunc(serial_));
    return static_cast<int>(((day % 7 + 7) % 7 + 6) % 7) + 1;
}

Date Date::AddDays(int64_t days) const {
    const double whole = std::trunc(serial_);
    if (days < -kMaxSerial * 2 || days > kMaxSerial * 2) vb::Raise(vb::kInvalidProcedureCall);
    const double moved = whole + static_cast<double>(days);
    if (moved < static_cast<double>(kMinSerial) || moved > static_cast<double>(kMaxSerial)) {
        vb::Raise(vb::kInvalidProcedureCall);
    }
    return Date(moved + (serial_ - whole));
}

Date Date::AddMonths(int64_t months) const {
    const Civil c = CivilOf(serial_);
    if (months < -120000 || months > 120000) vb::Raise(vb::kInvalidProcedureCall);
    const int64_t m0 = c.month - 1 + months;
    const int64_t year = c.year + FloorDiv(m0, 12);
    const int64_t month = m0 - FloorDiv(m0, 12) * 12 + 1;
    // The day, or the month's last day when it has fewer.
    const int64_t last =
        DaysFromCivil(year + (month == 12), month == 12 ? 1 : month + 1, 1) - DaysFromCivil(year, month, 1);
    auto d = TrySerial(year, month, std::min<int64_t>(c.day, last));
    if (!d) vb::Raise(vb::kInvalidProcedureCall);
    return Date(d->serial_ + (serial_ - std::trunc(serial_)));
}

Date Date::AddYears(int64_t years) const {
    if (years < -10000 || years > 10000) vb::Raise(vb::kInvalidProcedureCall);
    return AddMonths(years * 12);
}

std::string ShortDateFormatFromLocale(std::string_view fmt) {
    std::string out;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 == fmt.size()) {
            out += fmt[i];
            continue;
        }
        char c = fmt[++i];
        // glibc's flags and widths ("%-d", "%Ey") change nothing here.
        while ((c == '-' || c == '_' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O') &&
               i + 1 < fmt.size())
            c = fmt[++i];
        switch (c) {
            case 'd':
                out += "dd";
                break;
            case 'e':
                out += "d";
                break;
            case 'm':
                out += "MM";
                break;
            case 'b':
            case 'h':
                out += "MMM";
                break;
            case 'B':
                out += "MMMM";
                break;
            case 'y':
                out += "yy";
                break;
            case 'Y':
                out += "yyyy";
                break;
            case 'a':
                out += "ddd";
                break;
            case 'A':
                out += "dddd";
                break;
            case 'D':
                out += "MM/dd/yy";
                break;
            case 'F':
                out += "yyyy-MM-dd";
                break;
            case '%':
                out += '%';
                break;
            default:
                break;
        }
    }
    return out;
}

std::string ShortDateFormat() {
    constexpr size_t kLongest = 19;
    std::string format;
    const std::string& configured = recordio::Settings().shortDateOrder;
    if (!configured.empty()) {
        std::string upper = configured;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == "DMY")
            format = "dd/MM/yyyy";
        else if (upper == "MDY")
            format = "MM/dd/yyyy";
        else if (upper == "YMD")
            format = "yyyy/MM/dd";
        else
            format = configured;
    } else {
        const char* fmt = nl_langinfo(D_FMT);
        format = ShortDateFormatFromLocale(fmt ? fmt : "");
    }
    if (format.size() > kLongest) format.resize(kLongest);
    return format;
}

char ShortDateOrderOf(std::string_view format) {
    const char c =
        format.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    return c == 'M' || c == 'Y' ? c : 'D';
}

char ShortDateOrder() {
    return ShortDateOrderOf(ShortDateFormat());
}

std::string FormatShortDate(const Date& date, char order) {
    const Civil c = CivilOf(date.Serial());
    char text[16];
    switch (order) {
        case 'M':
            std::snprintf(text, sizeof text, "%02d/%02d/%04d", c.month, c.day, c.year);
            break;
        case 'Y':
            std::snprintf(text, sizeof text, "%04d/%02d/%02d", c.year, c.month, c.day);
            break;
        default:
            std::snprintf(text, sizeof text, "%02d/%02d/%04d", c.day, c.month, c.year);
            break;
    }
    return text;
}

std::string FormatShortDate(const Date& date) {
    return FormatShortDate(date, ShortDateOrder());
}

std::string FormatDate(const Date& date, std::string_view pattern) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const Civil c = CivilOf(date.Serial());
    auto run = [&](size_t at, char letter) {
        size_t n = 0;
        while (at + n < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[at + n])) == letter)
            ++n;
        return n;
    };
    auto two = [](int v) {
        char t[8];
        std::snprintf(t, sizeof t, "%02d", v);
        return std::string(t);
    };
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        size_t n = letter == 'y' || letter == 'm' || letter == 'd' ? run(i, letter) : 0;
        if (letter == 'y' && n >= 4) {
            char t[8];
            std::snprintf(t, sizeof t, "%04d", c.year);
            out += t;
            n = 4;
        } else if (letter == 'y' && n >= 2) {
            out += two(c.year % 100);
            n = 2;
        } else if (letter == 'm' && n >= 3) {
            out += kMonths[c.month - 1];
            n = 3;
        } else if (letter == 'm' && n == 2) {
            out += two(c.month);
        } else if (letter == 'm') {
            out += std::to_string(c.month);
        } else if (letter == 'd' && n >= 2) {
            out += two(c.day);
            n = 2;
        } else if (letter == 'd') {
            out += std::to_string(c.day);
        } else {
            out += pattern[i];
            n = 1;
        }
        i += n;
    }
    return out;
}

std::optional<Date> ParseDate(std::string_view text, char order, int twoDigitYearStart) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);

    std::string_view parts[3];
    char separator = 0;
    size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i >= text.size()) return std::nullopt;
            const char c = text[i];
            if (c != '/' && c != '-' && c != '.' && c != ' ') return std::nullopt;
            if (separator != 0 && c != separator) return std::nullopt;
            separator = c;
            ++i;
        }
        size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        if (j == i || j - i > 4) return std::nullopt;
        parts[k] = text.substr(i, j - i);
        i = j;
    }
    if (i != text.size()) return std::nullopt;
    auto number = [](std::string_view p) {
        int v = 0;
        for (char c : p)
            v = v * 10 + (c - '0');
        return v;
    };

    std::string_view y, m, d;
    if (parts[0].size() > 2) order = 'Y';
    if (order == 'Y') {
        y = parts[0], m = parts[1], d = parts[2];
    } else if (order == 'M') {
        m = parts[0], d = parts[1], y = parts[2];
    } else {
        d = parts[0], m = parts[1], y = parts[2];
    }
    int year = number(y);
    if (y.size() <= 2) {
        year += twoDigitYearStart / 100 * 100;
        if (year < twoDigitYearStart) year += 100;
    }
    const int month = number(m), day = number(d);
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    auto date = Date::TrySerial(year, month, day);
    if (!date || date->Month() != month) return std::nullopt;  // 31 April and the like
    return date;
}

std::optional<Date> ParseDate(std::string_view text) {
    return ParseDate(text, ShortDateOrder(), recordio::Settings().twoDigitYearStart);
}

}  // namespace vbdate
