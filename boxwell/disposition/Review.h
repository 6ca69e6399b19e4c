// The vital-record review: the dialog's date as the last review date of every selected file
// part, box or document that has a vital-record type. Nothing else is written: no status, no
// movement, audit or picking-list record, no list line.
#pragma once

#include <string>

class ArchDlg;

namespace Disposition {

// Reviews the selected numbers of the object kind, one record per transaction. False, with the
// user told why, when the kind's number field is blank or the date is not a date of today or
// before; nothing is written then and the main list keeps its selection. Otherwise true, with
// `summary` the message for the user: every record updated, or which were skipped and why
// (not found, in use, denied, no vital-record type, a change that failed). Afterwards the kind's
// picker basket is empty and no line of the main list is selected.
bool UpdateLastReviewDates(ArchDlg& form, std::string& summary);

}  // namespace Disposition
