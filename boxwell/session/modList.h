// Module modList: the code combos of the dialogs. Each filler adds one line per code the user may
// see: the code left-aligned and blank-padded to 15 characters (a longer code is not cut), then
// the description. Callers take the code back from the front of the line.
//
// Every filler ends its browse and lets the combo repaint again on every way out. A run-time
// error while filling shows a critical box with the filler's message followed by the error's
// description; the lines added so far stay. A read that the database failed raises StoreFailure
// instead, to the caller's trap: the lines added so far stay, and no list is taken for complete
// that was not read to its end. Some fillers clear the combo first, the others append to what it
// holds (see each).
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls.h"

namespace modList {

// The line of a code combo: code padded to `width` characters, then the description.
std::string CodeListItem(const std::string& code, const std::string& description, std::size_t width = 15);

// Action officers in name order (AO key 1), number and trimmed name. With includeInactive false
// only the officers whose inactive flag is "N". Appends. Lets other events run between reads.
void FillAOList(ui::ComboBox& combo, bool includeInactive);
// Box types (BOXT), trimmed description. Appends.
void FillBoxTypeList(ui::ComboBox& combo);
// Departments (DEPT) the user may see, trimmed name. Appends.
void FillDepartmentList(ui::ComboBox& combo);
// Author types (CODE "A"): the first 3 characters of the code, description as read. Clears.
void FillAuthorTypeList(ui::ComboBox& combo);
// Document types (CODE "G"), trimmed description. Clears.
void FillDocumentTypeList(ui::ComboBox& combo);
// Retention codes (CODE "S") the user may see, description as read. Clears.
void FillRetentionList(ui::ComboBox& combo);
// File types (CODE "F"): the first 3 characters of the code, trimmed description. Appends.
void FillFileTypeList(ui::ComboBox& combo);
// Locations (LOCN) the user may see, description as read. Appends.
void FillLocationList(ui::ComboBox& combo);
// Records centres (RPST), the name alone. Appends.
void FillRecordsCentreList(ui::ComboBox& combo);
// Series (SERS) the user may see, trimmed title. Appends.
void FillSeriesList(ui::ComboBox& combo);
// The codes of CODE type codeType (one letter) that the user may see, description as read; a
// code is padded to 15 characters, or to width + 5 when width is above 10. Clears.
void FillCodeList(ui::ComboBox& combo, const std::string& codeType, int16_t width);

// Keeps a typed code within the width held in the combo's Tag (0 when the Tag is no number): a
// longer text becomes its right-trimmed form padded to the width when that fits, else its first
// width characters. The caret stays where it was. Call from the combo's Change handler.
void LimitCodeText(ui::ComboBox& combo);

// Shows in `target` the name of the officer whose number begins the combo's text; " *** INACTIVE
// ***" for an officer the combo does not list whose flag is "Y", "REGISTRY" for the registry,
// "** CODE NOT ON FILE **" for any other number, nothing for an empty combo. Errors pass over.
void ShowAOName(ui::ComboBox& combo, ui::TextControl& target);

// Shows in centreControl the records centre of the space whose number is spaceControl's text (SPCE
// key 0 on the current connection); empty when there is none. Errors pass over, but for a read the
// store failed: the centre shows nothing and StoreFailure is raised.
void ShowSpaceRecordsCentre(ui::TextControl& spaceControl, ui::TextControl& centreControl);

}  // namespace modList
