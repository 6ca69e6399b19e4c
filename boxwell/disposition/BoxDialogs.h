// The box dialogs as the main window reaches them (contracts::DispositionDialogs): the box move
// and the other-content dialog.
#pragma once

#include <string>

#include "workbench/Neighbours.h"

namespace Disposition {

class BoxDialogs : public contracts::DispositionDialogs {
  public:
    void ShowBoxMove(const std::string& boxNumber, const std::string& tag) override;
    void ShowOtherContent() override;
    void ShowOtherContentReadOnly(const std::string& boxNo) override;
    std::string OtherContentBoxNumber() override;
    void SetOtherContentBoxNumber(const std::string& boxNo) override;
    void PublishOtherContBoxNo() override;
};

}  // namespace Disposition
