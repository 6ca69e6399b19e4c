// What the disposition dialog does on its events (the form, laid out by the main window, is
// workbench/ArchDlg.h). Start-up installs one instance for the program; the form runs its
// handlers with itself.
#pragma once

#include "workbench/ArchDlg.h"
#include "workbench/Neighbours.h"

class ArchDlgHandlers final : public contracts::ArchDlgEvents {
  public:
    // Registers the form with the focus highlighting and sets the movement date's mask to this
    // workstation's short-date order.
    void Form_Load(ArchDlg& form) override;
    // Releases the form from the focus highlighting.
    void Form_Unload(ArchDlg& form, int& cancel) override;
};
