// The office's database as the sweep judges it: records grouped by the item they belong to (a
// file part, a box, a document, a space, or a table of its own), read through the field
// descriptors.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "records/Dictionary.h"
#include "sweep/office.h"

namespace sweep {

// A record image's field as the codec reads it, without trailing blanks and NULs.
std::string FieldText(const std::string& image, Fld::FieldId field);
// The image with the field's bytes (every element) set to `fill`.
void FillField(std::string& image, Fld::FieldId field, char fill);

// The records of a state by item: item -> sorted "table: record" texts, audit numbers and the
// audit counter left out (the counter is checked against the audit records on its own).
struct Items {
    std::map<std::string, std::vector<std::string>> records;
    std::map<std::string, long> counters;                 // data set -> audit counter of "C00"
    std::map<std::string, long> audits;                   // data set -> audit records
    std::map<std::string, std::pair<long, long>> spaces;  // space -> boxes present, space left
    std::map<std::string, long> boxesIn;                  // space -> boxes whose record names it
};

// `wholeList`: the entry type whose entries of the user's picking list are one item, or empty.
// `hidden`, when given: a field whose bytes the records' texts hide ("~"), so that states with and
// without its damage compare on the rest; the counts are taken from the field as stored.
// `names`, when given: the state whose internal numbers name the documents, boxes and file parts
// that other tables refer to by them (the office undamaged, where an internal number is damaged).
Items ByItem(const Tables& tables, const std::string& wholeList = {},
             std::optional<Fld::FieldId> hidden = std::nullopt, const Tables* names = nullptr);

// The first difference between two item states, short.
std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Each space's counts moved as the boxes that name it: boxes present by their number, the space
// left the other way. One line per space whose counts did not.
std::vector<std::string> SpaceCounts(const Items& before, const Items& after);

// The user's picking-list entries of `type` ("F", "B", "D") in the state, each as its item
// ("F1/0001", "B1"), in key order.
std::vector<std::string> PickingList(const Tables& tables, const std::string& type);

// The documents of the state attached to a file part, each with its folder: "A1" -> "F1/0001".
std::map<std::string, std::string> AttachedDocuments(const Tables& tables);

}  // namespace sweep
