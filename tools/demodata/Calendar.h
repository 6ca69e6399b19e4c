// Calendar sums for dating the demo's records.
#pragma once

#include <algorithm>

#include "records/VbDate.h"

namespace demodata {

inline int DaysInMonth(int year, int month) {
    return vbdate::Date::Serial(year, month + 1, 0).Day();
}

inline vbdate::Date AddDays(const vbdate::Date& d, int days) {
    return vbdate::Date::FromSerial(d.Serial() + days);
}

// Calendar addition: one month after 31 January is the last day of February.
inline vbdate::Date AddUnits(const vbdate::Date& d, int n, char unit) {
    if (unit == 'D') return AddDays(d, n);
    const int months = unit == 'Y' ? 12 * n : n;
    const vbdate::Date first = vbdate::Date::Serial(d.Year(), d.Month() + months, 1);
    return vbdate::Date::Serial(first.Year(), first.Month(),
                                std::min(d.Day(), DaysInMonth(first.Year(), first.Month())));
}

// The last day of month `month` on or after d.
inline vbdate::Date YearEnd(const vbdate::Date& d, int month) {
    const int year = d.Month() <= month ? d.Year() : d.Year() + 1;
    return vbdate::Date::Serial(year, month + 1, 0);
}

inline int DaysBetween(const vbdate::Date& a, const vbdate::Date& b) {
    return static_cast<int>(b.Serial() - a.Serial());
}

}  // namespace demodata
