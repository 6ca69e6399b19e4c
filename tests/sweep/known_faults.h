// Rows that fail on this branch for faults mended on another one: temporary, emptied when the
// branches meet. One line per fault, naming the row; a listed row passes while its fault shows and
// fails once it no longer does.
#pragma once

#include <map>
#include <string>

namespace sweep {

inline const std::map<std::string, std::string> kKnownFaults = {
    // Start-up: code security, "C00" and the noise words loaded with unchecked steps.
    {"StartUp", "start-up takes a failed read for the end of what security and the index need"},
    // The box card's Whereabouts does not check its read of BXMV.
    {"BoxCard", "the box card shows a place worked out from a failed read"},
    // IsFileFrozen answers "not frozen" when its query fails.
    {"Unfreeze", "unfreeze does nothing when its check fails"},
    // The number checks of the file picker say "Invalid file number" when the read failed.
    {"FilePicker", "a failed read is told as a wrong number"},
    {"BoxPickerTyped", "a failed read is told as a wrong number"},
    // The file card drops the freeze reason when the freeze history cannot be read.
    {"FrozenFileCard", "the file card drops the freeze reason"},
    // FileExists says "Error during FileExists - 110" and the dialog still opens.
    {"FileClose", "FileExists opens the dialog after its read failed"},
    {"FileIntermediate", "FileExists opens the dialog after its read failed"},
    {"FileArchive", "FileExists opens the dialog after its read failed"},
    // StoredBoxLine and StoredDocLine show an empty status or author when their read fails.
    {"BoxArchive", "StoredBoxLine shows an empty status"},
    {"BoxDestroy", "StoredBoxLine shows an empty status"},
    {"BoxMove", "StoredBoxLine shows an empty status"},
    {"BoxMoveTyped", "StoredBoxLine shows an empty status"},
    {"BoxScanAppend", "StoredBoxLine shows an empty status"},
    {"LooseIntermediate", "StoredDocLine shows an empty author"},
    {"LooseArchive", "StoredDocLine shows an empty author"},
    {"LooseDestroy", "StoredDocLine shows an empty author"},
    {"DocScanAppend", "StoredDocLine shows an empty author"},
};

}  // namespace sweep
