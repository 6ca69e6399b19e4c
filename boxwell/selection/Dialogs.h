// The criteria dialogs as the main window opens them (contracts::CriteriaDialogs).
#pragma once

#include "workbench/Neighbours.h"

namespace Selection {

// Each Show loads its dialog afresh and shows it modal; it returns when the dialog has unloaded.
class Dialogs : public contracts::CriteriaDialogs {
  public:
    void ShowFileSelect() override;
    void ShowBoxSelect() override;
    void ShowDocSelect() override;
};

}  // namespace Selection
