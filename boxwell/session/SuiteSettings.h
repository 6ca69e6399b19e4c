// What ties the module to the suite besides messages: text values of the shared-value store, the
// product stamp, the help file, the install folder, closing the other forms, and data paths.
//
// Paths have their Linux meaning: "/" separates folders and an absolute path begins with "/"
// (modIndex::IsAbsolutePath); there are no drive letters.
#pragma once

#include <string>

#include "session/SharedValues.h"

namespace General {

// A text value read whole.
inline constexpr int kWholeValue = -1;

// Reads the text value under `key` in one atomic read. With a width, the value is cut or
// blank-padded to it (the keys whose values the module keeps at a fixed width). True when read;
// `value` is changed only then.
bool ipcReadString(const std::string& key, std::string& value, int width = kWholeValue);

}  // namespace General
