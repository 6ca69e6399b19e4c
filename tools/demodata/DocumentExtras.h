// What the detail views show of the holdings beyond the registration data: the documents a
// document refers to (EXT rows of kind "R"), its supplemental markups and vital-record review,
// and a freeze history whose newest two rows fall on one day.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Holdings.h"
#include "RecordWriter.h"

namespace demodata {

// The registration numbers document `doc` refers to: up to three other documents of its file
// part, or, for a loose document, the loose documents before and after it in the plan.
std::vector<std::string> RelatedRegNos(const Holdings& h, int doc);

// The document's supplemental markups (CODE type "8"), at most ten.
std::vector<std::string> DocumentMarkups(const Document& d);

// Every other document is a vital record, last reviewed on the day it was received.
struct DocumentReview {
    std::string vitalType;  // empty: none
    std::optional<vbdate::Date> lastReview;
};
DocumentReview ReviewOf(const Document& d);

// Sets the markups and the review of `d` in the DOCS record being written.
void SetDocumentExtras(RecordWriter& w, const Document& d);

// The EXT "R" row of every document that refers to others, in the data set selected.
void WriteRelatedDocuments(RecordWriter& w, const Holdings& h);

// The first frozen part the demo user may see that has documents gets a history of a freeze, an
// unfreeze and a new freeze on the day of the unfreeze, so that only the order in which the rows
// were written tells which is the newest. Returns the part's index, or -1 when there is none.
int RefreezeOnOneDay(Holdings& h);

}  // namespace demodata
