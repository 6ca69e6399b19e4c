#include "session/VbDate.h"

#include <langinfo.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "recordio/settings.h"
#include "ui/vberror.h"

namespace vb {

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
    if (!d) Raise(kInvalidProcedureCall);
    return *d;
}

Date Date::FromSerial(double serial) {
    if (!(serial >= static_cast<double>(kMinSerial) && serial < static_cast<double>(kMaxSerial + 1))) {
        Raise(kOverflow);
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

char ShortDateOrder() {
    const std::string& configured = recordio::Settings().shortDateOrder;
    if (!configured.empty()) {
        char c = static_cast<char>(std::toupper(static_cast<unsigned char>(configured[0])));
        return c == 'M' || c == 'Y' ? c : 'D';
    }
    // The locale's format, e.g. "%d/%m/%Y": the first of day, month and year decides.
    const char* fmt = nl_langinfo(D_FMT);
    for (const char* p = fmt; p && *p; ++p) {
        if (*p != '%' || !p[1]) continue;
        switch (p[1]) {
            case 'd':
            case 'e':
                return 'D';
            case 'm':
                return 'M';
            case 'y':
            case 'Y':
                return 'Y';
            case 'D':
                return 'M';  // %D is %m/%d/%y
            case 'F':
                return 'Y';  // %F is %Y-%m-%d
            default:
                break;
        }
    }
    return 'D';
}

std::string FormatShortDate(const Date& date) {
    const Civil c = CivilOf(date.Serial());
    char text[16];
    switch (ShortDateOrder()) {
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

std::optional<Date> ParseDate(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' || c == '-' || c == '.' || c == ' ') {
            ++i;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        parts.push_back(text.substr(i, j - i));
        i = j;
    }
    if (parts.size() != 3) return std::nullopt;
    for (auto p : parts) {
        if (p.size() > 4) return std::nullopt;
    }
    auto number = [](std::string_view p) { return std::stoi(std::string(p)); };

    std::string_view y, m, d;
    const char order = parts[0].size() > 2 ? 'Y' : ShortDateOrder();
    if (order == 'Y') {
        y = parts[0], m = parts[1], d = parts[2];
    } else if (order == 'M') {
        m = parts[0], d = parts[1], y = parts[2];
    } else {
        d = parts[0], m = parts[1], y = parts[2];
    }
    int year = number(y);
    if (y.size() <= 2) {
        const int start = recordio::Settings().twoDigitYearStart;
        year += start / 100 * 100;
        if (year < start) year += 100;
    }
    const int month = number(m), day = number(d);
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    auto date = Date::TrySerial(year, month, day);
    if (!date || date->Month() != month) return std::nullopt;  // 31 April and the like
    return date;
}

}  // namespace vb
