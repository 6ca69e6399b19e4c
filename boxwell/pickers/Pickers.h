// The number-list pickers as the other subsystems reach them (contracts::Pickers), with the
// hand-overs that the disposition dialog's picker buttons run after an accepted pick.
//
// Start-up installs Installation(); tests may install it too.
#pragma once

#include "workbench/Neighbours.h"

namespace pickers {

// The one implementation, program-wide.
contracts::Pickers& Installation();

}  // namespace pickers
