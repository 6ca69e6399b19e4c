// Rows that fail on this branch for faults mended on another one: temporary, emptied when the
// branches meet. One line per fault, naming the row; a listed row passes while its fault shows and
// fails once it no longer does.
#pragma once

#include <map>
#include <string>

namespace sweep {

inline const std::map<std::string, std::string> kKnownFaults = {};

}  // namespace sweep
