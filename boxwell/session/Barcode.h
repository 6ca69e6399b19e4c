// Barcode entry: a number field also takes a scanner, which types the barcode followed by the scan
// suffix "[%]". The field's Change handler calls the routine of its record kind after every
// change; the routine does nothing until the suffix arrives, then drops the suffix (and anything
// after it), looks the record up by its barcode and puts the record's number into the field, or
// empties the field and says why (stop icon, application title). True only when a complete scan
// became the number of a record the user may see; the record is then in its table's buffer.
//
// A barcode read that the store fails finds nothing whatever the status held before: the refusal
// then says what could not be read ("The document of barcode 12 could not be read (status 110:
// disk I/O error).") in place of the not-on-file text. Setting the field's text raises Change
// again, which finds no suffix and answers false.
#pragma once

#include <string>

#include "ui/control.h"

namespace General {

// The scan suffix; only its first occurrence counts.
inline constexpr const char* ScanSuffix = "[%]";

// Document by DOCS.BarcodeNo (key 3): the field gets DOCS.RegNo, 10 characters. Not on file:
// "Invalid Document barcode number."; withheld: "Access to this document is denied.", followed by
// what could not be read when the store failed the check's read (StoreFailure.h).
bool DocBarcodeEntry(ui::TextControl& box);
// File part by FILE.BarcodeNo (key 3): the fields get FILE.FileNo (20) and FILE.PartNo (4). Not on
// file: "Invalid File barcode number." and both emptied; withheld: both emptied, then "You are not
// permitted this file.".
bool FileBarcodeEntry(ui::TextControl& fileBox, ui::TextControl& partBox);
// Space by SPCE.BarcodeNo (key 4): the field gets SPCE.SpaceNo (20). Not on file: "Invalid Space
// barcode number.".
bool SpaceBarcodeEntry(ui::TextControl& box);
// Action officer: a leading ":" is dropped; the text is the officer's number (AO key 0, existence
// only) and stays. Not on file, unless it reads "REGISTRY": "Invalid Action Officer barcode number."
// and the field emptied. A run-time error shows "General, BcAOVal: " and its description.
bool BcAOVal(ui::TextControl& box);

}  // namespace General

namespace modIndex {

// Box by BOX.BarcodeNo (key 3), the scanned text trimmed: the field gets BOX.BoxNo (20). A barcode
// the store does not find ends quietly with the cut text left in the field; one found but then
// not read gives "Invalid Box barcode number." and an empty field; a look-up that the store fails
// is refused as above, the field emptied. Run-time errors reach the caller.
bool BoxBarcodeEntry(ui::TextControl& box);
// Cuts the field's text at the scan suffix, if there is one. Always true.
bool StripScanSuffix(ui::TextControl& box);

}  // namespace modIndex
