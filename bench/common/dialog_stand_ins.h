// What a benchmark of the disposition dialog puts in place of the user and the pickers: scripted
// services whose clock moves 0.7 s at each reading (so that the two-second banner waits three
// readings), and pickers of which only the baskets' clearing is reached.
#pragma once

#include <QDateTime>
#include <string>
#include <vector>

#include "ui/testing.h"
#include "workbench/Neighbours.h"

namespace bench {

class MovingClock : public ui::test::ScriptedServices {
  public:
    QDateTime Now() override {
        now_ = now_.addMSecs(700);
        return now_;
    }

  private:
    QDateTime now_{QDate(2024, 3, 5), QTime(9, 0)};
};

class Baskets : public contracts::Pickers {
  public:
    void ShowFileNumberList(bool) override {}
    void ShowDocNumberList(bool) override {}
    void ShowBoxNumberList(bool) override {}
    void ShowSpaceNoList2(const contracts::SpacePickerSource&) override {}
    void SetAttachedDocsMode(bool) override {}
    std::vector<std::string> FileBasket() override { return {}; }
    std::vector<std::string> DocBasket() override { return {}; }
    void ClearFileSelection() override {}
    void ClearDocSelection() override {}
    Fields TakeFilePick() override { return {}; }
    Fields TakeDocPick(std::vector<std::string>&) override { return {}; }
};

}  // namespace bench
