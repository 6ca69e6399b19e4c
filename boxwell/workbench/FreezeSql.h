// The SQL statements of freezing and unfreezing file folders, in the dialect of the engine code in
// force (session/ModADO.h): SQL Server text for "S", the raw-column dialect for every other code.
//
// Values reach the text only through the literal builders, and raw columns are written and
// compared through HEXTORAW. Tables are named by the user's database prefix; a prefix that is not
// a plain name raises run-time error 5 before any text is built.
#pragma once

#include <string>

#include "records/VbDate.h"

namespace FreezeSql {

// The internal number of the file part, as column file_internal_no.
std::string SelectInternalNo(const std::string& fileNo, const std::string& partNo);
// The key column file_key7 of the file whose internal number is given.
std::string SelectKey7(const std::string& internalNo);
// Sets file_key7 and file_key5 to key7 and file_key2 to key2.
std::string UpdateKeys(const std::string& internalNo, const std::string& key7, const std::string& key2);

// One row of the freeze history.
struct HistoryRow {
    std::string type;     // "F" freeze, "U" unfreeze
    std::string subtype;  // "F" file folder
    std::string internalNo;
    vbdate::Date date;  // today (the raw dialect; SQL Server takes the server's clock)
    std::string time;   // "hhmm"
    std::string userId;
    std::string reason;
    std::string previousDisposition;
};
std::string InsertHistory(const HistoryRow& row);

// frz_prev_disposition of the file's newest freeze row (type "F", greatest bookmark).
std::string SelectPreviousDisposition(const std::string& internalNo);

// frz_reason and frz_type of the file's history rows, newest first: by frz_date, then by
// bookmark, so that of two rows of one day the one written last comes first. SQL Server returns
// the newest row only.
std::string SelectFreezeHistory(const std::string& internalNo);

}  // namespace FreezeSql
