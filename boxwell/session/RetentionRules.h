// Retention and review date rules: cut-off dates of retention codes (CODE type "S"), adding a
// retention period, year ends, review cycles of vital-record types (CODE type "V") and the
// identifier of a thesaurus term.
//
// Dates are vbdate::Date; a value that may be no date is a Vb_io::FieldValue, as GetField gives it
// (the one-blank text " " for no date), so that results can go straight back into a date field.
// The look-ups leave the record they read in the CODE or KWTH buffer; the date rules touch no table.
// The cut-off and review look-ups raise StoreFailure (StoreFailure.h) on a read that the store
// fails: a date worked out without the rule would be shown or written as if it were the rule's.
#pragma once

#include <cstdint>
#include <string>

#include "records/FieldCodec.h"
#include "records/VbDate.h"

namespace General {

// What CODE holds of a retention code's cut-off rule; `cuts` only when the code is on file with
// the cut-off flag "Y" (letter case ignored).
struct CutoffRule {
    bool cuts = false;
    std::string kind;
    int64_t month = 0;  // the year-end month, 0 for December
};
// Reads the rule of a retention code (CODE "S" by key 0, left in the buffer).
CutoffRule ReadCutoffRule(const std::string& retentionCode);
// The rule applied to `date`, as GetCutoffDate; no I/O.
Vb_io::FieldValue CutoffDate(const CutoffRule& rule, const vbdate::Date& date);

// The cut-off date of a retention code for `date`: the end of the month ("1"), quarter ("2"),
// half-year ("3") or year ("4") in which the date falls, quarters and half-years counted from the
// code's year-end month. A period end equal to the date is chosen. Empty when the code is not on
// file, has no cut-off flag "Y" (letter case ignored) or another kind.
Vb_io::FieldValue GetCutoffDate(const std::string& retentionCode, const vbdate::Date& date);

// `start` moved by `count` years ("Y"), months ("M") or days ("D"), as calendar addition does
// (31 January + 1 month = the last day of February). Another unit shows "Invalid period length in
// retention." and gives " ". A start that is no date, or a result outside the calendar, gives
// 31 December 9999.
Vb_io::FieldValue AddRetentionPeriod(int32_t count, const std::string& unit, const Vb_io::FieldValue& start);

// The date becomes the last day of month `month` (a text holding a number; no number counts as 0,
// which is 31 December) on or after it. A value that is no date, or a result outside the
// calendar, leaves the date as it was.
void ToYearEnd(Vb_io::FieldValue& date, const std::string& month);

}  // namespace General

namespace modDoD {

// The review period in days of a vital-record type (CODE.Cycle); 0 when the type is not on file.
// A read the store fails, or a period stored as no number, raises General::StoreFailure: no next
// review is worked out from it.
int16_t GetReviewPeriod(const std::string& vitalRecordType);

// `lastReview` plus `days`, moved on to the Monday when it falls on a Saturday or Sunday.
// " " when the last review date is no date.
Vb_io::FieldValue NextReviewDate(const Vb_io::FieldValue& lastReview, int16_t days);

// The identifier (KWTH.TermId, right-trimmed) of a thesaurus term; empty when the term is not on
// file.
std::string GetKwthText(const std::string& term);

}  // namespace modDoD
