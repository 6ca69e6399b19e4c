// Calendar sums for dating the demo's records.
#pragma once

#include <algorithm>

#include "session/VbDate.h"

namespace demodata {

inline int DaysInMonth(int year, int month) {
    return vb::Date::Serial(year, month + 1, 0).Day();
}

inline vb::Date AddDays(const vb::Date& d, int days) {
    return vb::Date::FromSerial(d.Serial() + days);
}

// Calendar addition: one month after 31 January is the last day of February.
inline vb::Date AddUnits(const vb::Date& d, int n, char unit) {
    if (unit == 'D') return AddDays(d, n);
    const int months = unit == 'Y' ? 12 * n : n;
    const vb::Date first = vb::Date::Serial(d.Year(), d.Month() + months, 1);
    return vb::Date::Serial(first.Year(), first.Month(),
                            std::min(d.Day(), DaysInMonth(first.Year(), first.Month())));
}

// The last day of month `month` on or after d.
inline vb::Date YearEnd(const vb::Date& d, int month) {
    const int year = d.Month() <= month ? d.Year() : d.Year() + 1;
    return vb::Date::Serial(year, month + 1, 0);
}

inline int DaysBetween(const vb::Date& a, const vb::Date& b) {
    return static_cast<int>(b.Serial() - a.Serial());
}

}  // namespace demodata
