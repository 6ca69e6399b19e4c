// The document picker's module: its flags and the document basket
// (frmFilesSelected.lstDocsSelected) with its click rules (Basket.h).
//
// A basket entry is a registration number in 10 characters (MakeDocKey), in the order picked.
// The range rules scan DOCS by key 2 over the documents the picker lists: those the user may see
// whose on-file flag fits AttachedDocsMode.
#pragma once

#include <string>
#include <vector>

#include "workbench/Neighbours.h"

namespace modDnolist {

inline constexpr int kBasketLimit = 1000;

// AttachedDocsMode, the main window's document kind, stands in workbench/Neighbours.h, as the
// main window sets it too: attached documents (true) or loose ones (false). A document whose
// on-file flag is "Y" is attached, "N" loose; any other flag is listed in both.

// Set by the opener; the basket takes adds only while it is set. Nothing clears it.
inline bool MultiSelect = false;
// The key of the last single pick or toggle: a range runs from it. Empty at start, never reset.
inline std::string AnchorKey;
// The limit message was shown since the last removal.
inline bool LimitWarned = false;

// The registration number blank-filled or cut to 10 characters.
std::string MakeDocKey(const std::string& regNo);
// True when the DOCS record in the buffer is one the picker lists: a registration number that is
// not blank, an on-file flag that fits AttachedDocsMode, and not withheld from the user.
bool IsListedDocument();

// ---- The basket ---------------------------------------------------------------------------------
void SelectDoc(const std::string& key);
void SelectDocRange(const std::string& a, const std::string& b);
void AddSelectedDoc(const std::string& key);
void DeselectDoc(const std::string& key);
void ClearDocSelection();
bool IsDocSelected(const std::string& key);
int FindSelectedDoc(const std::string& key);
int SelectedDocCount();
std::vector<std::string> SelectedDocs();

}  // namespace modDnolist
