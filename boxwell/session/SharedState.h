// The module state through which the main window and the dialogs it opens talk: the list mode,
// the action the user last started, the numbers of the selected lines, and what the dialogs
// leave behind. No form takes parameters; they read and write these.
//
// These are modMain's variables that the forms of several subsystems share. They live here, in
// the lowest layer every subsystem sees, so that every form writes modMain::ObjectKind or
// modMain::SelectedFileNos; a further variable of that kind (the picker's result, say) joins them
// here. Only this folder opens namespace modMain (its session state is in modMain.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/TextUtils.h"

namespace ObjectKinds {
inline constexpr int16_t Files = 0;
inline constexpr int16_t Boxes = 1;
inline constexpr int16_t LooseDocuments = 2;
inline constexpr int16_t OtherContent = 3;
inline constexpr int16_t AttachedDocuments = 4;
}  // namespace ObjectKinds

namespace Operations {
inline constexpr int16_t Close = 4;
inline constexpr int16_t Intermediate = 5;  // also the box move and the other-content modify
inline constexpr int16_t Archive = 6;
inline constexpr int16_t Destroy = 7;
inline constexpr int16_t Review = 8;
}  // namespace Operations

namespace modMain {

// What an entry field shows when several items were picked; never published as a number.
inline constexpr const char MultipleSelectionMarker[] = "MULTIPLE SELECTION";

// The list mode of the main window (ObjectKinds); set only by the main window.
inline int16_t ObjectKind = ObjectKinds::Files;

// The last action started from the main window (Operations); 0 until the first, never reset.
inline int16_t OperationCode = 0;
// Disposition code ("002" close, "004" intermediate, "003" archive, "005" destroy) and status word
// ("ARCHIVED", "DESTROYED", or empty) of the last disposition action.
inline std::string TargetDisposition;
inline std::string TargetStatusWord;
// Set by each action; the disposition dialog moves the focus to its entry field on activation
// and clears it.
inline bool ArchDlgFocusPending = false;

// The numbers of the selected lines, per kind, as the last action on that kind collected them
// (file numbers 20 characters with their parts 4, box numbers 20, registration numbers 10).
inline std::vector<std::string> SelectedFileNos;
inline std::vector<std::string> SelectedPartNos;
inline std::vector<std::string> SelectedBoxNos;
inline std::vector<std::string> SelectedContentBoxNos;
inline std::vector<std::string> SelectedLooseDocNos;
inline std::vector<std::string> SelectedAttachedDocNos;

// Entry 0 of a selected-number array, blank-padded or cut to `width`; blanks when it is empty.
inline std::string FirstOf(const std::vector<std::string>& numbers, std::size_t width) {
    return General::CutOrPad(numbers.empty() ? std::string_view() : numbers.front(), width);
}

// The location text the disposition dialog held at its last OK or Cancel.
inline std::string LastLocation;
// 4 while a detail view is opened read-only from the main window; 0 after the archive action.
inline int16_t ViewOrigin = 0;

// The result pair of every modal picker and one-value dialog: the opener sets PickAccepted to 0
// before it shows one; an accepted pick sets it to 1 and leaves its one value in PickedValue.
inline int16_t PickAccepted = 0;
inline std::string PickedValue;

// The box under which BXCT lists the item the disposition dialog is processing (20 characters,
// blank when none): set by the item's validation, read when its box contents are brought in step.
inline std::string PreviousBoxNo;

// The space the box being moved or destroyed leaves (blank: none), read by Archive::PerformChanging.
inline std::string OldSpaceNo;

// The ten related-document numbers of the document the document details view shows (entries
// 0 to 9), which its related-documents window lists.
inline std::vector<std::string> RelatedDocNos;

}  // namespace modMain
