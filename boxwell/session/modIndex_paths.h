// The path test of module modIndex.
#pragma once

#include <string>

namespace modIndex {

// True when `path` is absolute: it begins with "/". An empty path is not.
bool IsAbsolutePath(const std::string& path);

}  // namespace modIndex
