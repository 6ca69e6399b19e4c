// The record detail views as the main window's Details opens them (contracts::DetailViews):
// FIC0, LDV0 and BOXVIEW, each shown modal on the record just read into its table's buffer.
// Start-up installs it:
//
//   neighbours.views = &views::DetailCards();   (startup/Install.cpp)
#pragma once

#include "workbench/Neighbours.h"

namespace views {

// The program's one implementation of the contract.
contracts::DetailViews& DetailCards();

}  // namespace views
