// The contracts between the subsystems as the program installs them (startup::InstallNeighbours),
// with a test's fakes put over some of them:
//
//   neighbours_support::Install([&](contracts::Neighbours& n) { n.views = &views; });
#pragma once

#include <functional>

#include "startup/Install.h"
#include "workbench/Neighbours.h"

namespace neighbours_support {

// Every real implementation, then what `fakes` changes of them (a fake, or nullptr for none).
inline void Install(const std::function<void(contracts::Neighbours&)>& fakes = {}) {
    startup::InstallNeighbours();
    contracts::Neighbours neighbours = contracts::Installed();
    if (fakes) fakes(neighbours);
    contracts::Install(neighbours);
}

}  // namespace neighbours_support
