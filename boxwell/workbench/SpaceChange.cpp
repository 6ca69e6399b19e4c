#include "workbench/SpaceChange.h"

#include "vb/error.h"

namespace Archive {

bool PerformChanging(const std::string&, const std::string&, bool, const std::function<void()>&) {
    vb::Raise(91, "Changing a box's space is not available");
}

}  // namespace Archive
