// What an administrator configures for the whole database, as the module holds it in memory: the
// user's rights, the configurable captions (labels) of file folders, documents, boxes and
// records-centre spaces, and the four-digit-year option. Loaded once at start-up, read-only after.
//
// Sources
//   rights   CODE record of type "L" for the user's security level: CODE.ModuleRights (28) and
//            CODE.FunctionRights (44), one character each
//   labels   CONF records "C04" files (38 labels, 21 flags), "C05" documents (51, 31 flags),
//            "C06" boxes (28), "C07" spaces (13); a missing record gives the built-in labels and
//            empty flags
//   options  CONF record "C00" (SystemConfig.*; Dictionary.h names every field the program reads)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace conffld {

inline constexpr const char SystemConfigId[] = "C00";
inline constexpr const char FileLabelsId[] = "C04";
inline constexpr const char DocumentLabelsId[] = "C05";
inline constexpr const char BoxLabelsId[] = "C06";
inline constexpr const char SpaceLabelsId[] = "C07";

inline constexpr int ModuleRightCount = 28;
inline constexpr int FunctionRightCount = 44;
// This module's entry of ModuleRights: the user may run the module.
inline constexpr int ThisModuleRight = 12;

// Each right is "Y" or "N", entries from 0. Empty until loaded.
inline std::vector<std::string> ModuleRights;
inline std::vector<std::string> FunctionRights;

// Captions and flags, entries from 0. Empty until loaded.
inline std::vector<std::string> FileLabels;
inline std::vector<std::string> FileLabelFlags;
inline std::vector<std::string> DocumentLabels;
inline std::vector<std::string> DocumentLabelFlags;
inline std::vector<std::string> BoxLabels;
inline std::vector<std::string> SpaceLabels;

// True when a right grants: "Y", letter case and trailing blanks ignored.
bool IsGranted(std::string_view right);

// Every module and function right "N".
void SetDefaultRights();
// Both rights tables from the level's CODE "L" record (read by key 0 without a lock); the
// defaults when it is missing. A stored right other than "Y" or "N" (either case) - a blank or a
// garbled character - is held as "N": it grants nothing. A read that the store fails raises
// StoreFailure (StoreFailure.h), as do the loaders below: a default stands only for a missing
// record. REQUIRES: CODE is open.
void LoadLevelRights(const std::string& level);

// FileLabels and FileLabelFlags from "C04", DocumentLabels and DocumentLabelFlags from "C05", as
// GetFieldArray gives them (trailing blanks removed). The CONF buffer is kept.
// REQUIRES: CONF is open.
void LoadFileAndDocumentLabels();
// BoxLabels from "C06" and SpaceLabels from "C07" of CONF as it is open now (start-up loads them
// from the standard data set, then again from the user's database, which decides).
void LoadBoxAndSpaceLabels();

// The built-in labels of each table.
std::vector<std::string> DefaultFileLabels();
std::vector<std::string> DefaultDocumentLabels();
std::vector<std::string> DefaultBoxLabels();
std::vector<std::string> DefaultSpaceLabels();
// Entry i of a caption array, or `fallback` when the array has no entry i (not loaded) or the
// entry is blank.
std::string CaptionOr(const std::vector<std::string>& labels, std::size_t i, std::string_view fallback);
// Entry i as it stands, blank or not; `fallback` only when the array has no entry i.
std::string EntryOr(const std::vector<std::string>& labels, std::size_t i, std::string_view fallback);

// Each table's labels set to its built-in ones.
void SetDefaultFileLabels();
void SetDefaultDocumentLabels();
void SetDefaultBoxLabels();
void SetDefaultSpaceLabels();

}  // namespace conffld

namespace General {

// Copies SystemConfig.FourDigitYear of "C00" into General::FourDigitYear (DateUtils.h); left as it
// was when "C00" is missing. Leaves "C00" in the CONF buffer when found.
// REQUIRES: CONF is open.
void LoadFourDigitYearOption();

}  // namespace General
