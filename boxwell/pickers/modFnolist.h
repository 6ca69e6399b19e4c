// The file-folder picker's module: its flags, the part-number forms and the file basket
// (frmFilesSelected.lstFilesSelected) with its click rules (Basket.h).
//
// A basket entry is a 24-character file key (Grid::MakeFileKey): the file number in 20, the
// part in 4. The range rules scan FILE by key 0 over the file folders the user may see.
#pragma once

#include <string>
#include <vector>

namespace modFnolist {

inline constexpr int kBasketLimit = 1000;

// Set by the opener; the basket takes adds only while it is set. Nothing clears it.
inline bool MultiSelect = false;
// The key of the last single pick or toggle: a range runs from it. Empty at start, never reset.
inline std::string AnchorKey;
// The limit notice was shown since the last removal.
inline bool LimitWarned = false;

// A part set as a key: one that reads as a number (blanks around it allowed) in four digits with
// leading zeros ("12" -> "0012"), any other text unchanged.
std::string NormalisePart(const std::string& part);
// A part as the entry field shows it: a number without leading zeros ("0012" -> "12"), any
// other text unchanged.
std::string PartForDisplay(const std::string& part);

// ---- The basket ---------------------------------------------------------------------------------
void SelectFile(const std::string& key);
void SelectFileRange(const std::string& a, const std::string& b);
void AddSelectedFile(const std::string& key);
void DeselectFile(const std::string& key);
void ClearFileSelection();
bool IsFileSelected(const std::string& key);
// The entry's index (0-based), or -1; exact comparison.
int FindSelectedFile(const std::string& key);
// The page row (1-based) of the picker whose file key is `key`, or 0.
int FindFileRow(const std::string& key);
int SelectedFileCount();
std::vector<std::string> SelectedFiles();

}  // namespace modFnolist
