// Where a file folder or a document is now, as one line of text: who holds it, or which box it
// is in and where that box stands, or its state, then " since " and the date that holds from.
//
//   File folder (FILE buffer):  "RM01 - Jones, A. since 05/03/2024"
//                               "Box B2016-0007 at NORTHGATE RC SP-0042 since 05/03/2024"
//                               "Registry since 01/02/2016"
//   Document (DOCS buffer):     the same, keyed by the document's internal number, with the words
//                               "Destroyed", "Archived" or "Registry" from its status word
//
// The newest movement of a record is the first one read from (number, Vb_io::MaxDate, "9999") on
// the movement table's key 0. Dates are compared as dates; a record without a date of its own
// counts as earlier than any box movement. Both routines read MOVE or DOMV, BOX, BXMV, AO, BXCT
// and SPCE through their buffers; every browse they begin is ended on every way out. A read that
// the store fails raises StoreFailure (StoreFailure.h) from all three: a text made without the
// record would tell a wrong place as if it were right.
//
// The document routine serves two callers that word the text slightly differently: the detail
// card and the disposal-action report (GetDocLocationForReport). UI thread only.
#pragma once

#include <string>

namespace modMain {

// The text of the file folder in the FILE buffer (the caller has just read it), for the database
// `databaseName` (as modMain::DatabaseName). A run-time error reaches the caller.
void GetFileLocationText(const std::string& databaseName, std::string& location);

// The detail card's text of the document in the DOCS buffer, whose internal number is
// `internalNo` (a text of up to 8 digits). False, with `location` empty, when a run-time error
// stopped it; nothing is reported then. A failed read raises StoreFailure, `location` empty, and
// so does an internal number in the DOCS buffer that holds no number (StoreFailure::NoNumber).
bool GetDocLocationText(const std::string& internalNo, std::string& location,
                        const std::string& databaseName);

// The report's text of the document in the DOCS buffer (its internal number and
// modMain::DatabaseName). It differs from the card's: a box number with no BOX record gives an
// empty text rather than the status word, both movement browses are bounded to the record's own
// number, and no " since " follows a blank date text. False with `location` empty on a run-time
// error, and StoreFailure on a failed read, as above.
bool GetDocLocationForReport(std::string& location);

}  // namespace modMain
