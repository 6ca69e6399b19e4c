#include "session/RetentionRules.h"

#include <array>

#include "records/Vb_io.h"
#include "session/ErrorReport.h"
#include "session/StoreFailure.h"
#include "session/TextUtils.h"
#include "ui/services.h"

namespace {

const char kNoDate[] = " ";

// The last date the program uses: what a retention that cannot be computed runs until.
vbdate::Date LatestDate() {
    return vbdate::Date::Serial(9999, 12, 31);
}

// The last day of `month` of `year`; months outside 1..12 roll over into other years.
vbdate::Date LastDayOfMonth(int64_t year, int64_t month) {
    return vbdate::Date::Serial(year, month + 1, 0);
}

// The last day of month m that falls on or after the date (m = 0 gives 31 December).
vbdate::Date YearEnd(const vbdate::Date& date, int64_t m) {
    return LastDayOfMonth(date.Month() > m ? date.Year() + 1 : date.Year(), m);
}

// The leading whole number of a text, as VB's Val reads it: blanks skipped, a sign, digits; 0 when
// the text does not begin with a number.
int64_t LeadingNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    const bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 1'000'000'000; ++i)
        n = n * 10 + (text[i] - '0');
    return negative ? -n : n;
}

}  // namespace

namespace General {

CutoffRule ReadCutoffRule(const std::string& retentionCode) {
    Vb_io::SetField(Fld::CODE_CodeType, "S");
    Vb_io::SetField(Fld::CODE_Code, retentionCode);
    Vb_io::vb_io_read(Tbl::CODE, 0, 0);
    CheckRead("the cut-off rule of retention code " + RTrim(retentionCode));
    CutoffRule rule;
    if (Vb_io::IoStatus != Vb_io::Ok || !SameText(Vb_io::GetText(Fld::CODE_CutoffFlag), "Y")) return rule;
    rule.cuts = true;
    rule.kind = Vb_io::GetText(Fld::CODE_CutoffKind);
    rule.month = Vb_io::GetNumber(Fld::CODE_CutoffMonth);
    return rule;
}

Vb_io::FieldValue CutoffDate(const CutoffRule& rule, const vbdate::Date& date) {
    if (!rule.cuts) return {};
    const int64_t m = rule.month;
    const std::string& kind = rule.kind;
    if (kind == "1") return LastDayOfMonth(date.Year(), date.Month());
    if (kind != "2" && kind != "3" && kind != "4") return {};

    const vbdate::Date y = YearEnd(date, m);
    if (kind == "4") return y;
    if (kind == "2") {
        for (int quartersBefore : {3, 2, 1}) {
            const vbdate::Date end = LastDayOfMonth(y.Year(), y.Month() - 3 * quartersBefore);
            if (end >= date) return end;
        }
        return y;
    }
    const vbdate::Date half = LastDayOfMonth(y.Year(), y.Month() - 6);
    return date <= half ? half : y;
}

Vb_io::FieldValue GetCutoffDate(const std::string& retentionCode, const vbdate::Date& date) {
    return CutoffDate(ReadCutoffRule(retentionCode), date);
}

Vb_io::FieldValue AddRetentionPeriod(int32_t count, const std::string& unit, const Vb_io::FieldValue& start) {
    if (unit != "Y" && unit != "M" && unit != "D") {
        ui::MsgBox("Invalid period length in retention.", ui::vbCritical | ui::vbOKOnly, AppTitle);
        return kNoDate;
    }
    try {
        const std::optional<vbdate::Date> from = start.ToDate();
        if (!from) return LatestDate();
        if (unit == "Y") return from->AddYears(count);
        if (unit == "M") return from->AddMonths(count);
        return from->AddDays(count);
    } catch (const vb::RuntimeError&) {
        return LatestDate();
    }
}

void ToYearEnd(Vb_io::FieldValue& date, const std::string& month) {
    try {
        const std::optional<vbdate::Date> d = date.ToDate();
        if (d) date = YearEnd(*d, LeadingNumber(month));
    } catch (const vb::RuntimeError&) {
        // Passed over: the date stays as it was.
    }
}

}  // namespace General

namespace modDoD {

int16_t GetReviewPeriod(const std::string& vitalRecordType) {
    Vb_io::SetField(Fld::CODE_CodeType, "V");
    Vb_io::SetField(Fld::CODE_Code, vitalRecordType);
    Vb_io::vb_io_read(Tbl::CODE, 0, 0);
    const std::string what = "the review period of vital-record type " + General::RTrim(vitalRecordType);
    General::CheckRead(what);
    if (Vb_io::IoStatus != Vb_io::Ok) return 0;
    return static_cast<int16_t>(General::ReadableNumber(Fld::CODE_Cycle, what));
}

Vb_io::FieldValue NextReviewDate(const Vb_io::FieldValue& lastReview, int16_t days) {
    const std::optional<vbdate::Date> last = lastReview.ToDate();
    if (!last) return kNoDate;
    vbdate::Date next = last->AddDays(days);
    // By weekday number, so that the shift does not depend on the locale's day names.
    if (next.Weekday() == vbdate::vbSaturday) next = next.AddDays(2);
    if (next.Weekday() == vbdate::vbSunday) next = next.AddDays(1);
    return next;
}

std::string GetKwthText(const std::string& term) {
    Vb_io::ClearRecord(Tbl::KWTH);
    Vb_io::SetField(Fld::KWTH_Term, term);
    Vb_io::vb_io_read(Tbl::KWTH, 1, 0);
    if (Vb_io::IoStatus != Vb_io::Ok) return {};
    return Vb_io::GetText(Fld::KWTH_TermId);
}

}  // namespace modDoD
