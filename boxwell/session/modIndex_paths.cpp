#include "session/modIndex_paths.h"

namespace modIndex {

bool IsAbsolutePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

}  // namespace modIndex
