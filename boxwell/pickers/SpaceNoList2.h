// The space picker: the spaces of one records centre that take one box type, a page at a time,
// opened modal by the box move dialog. The choice comes back through modMain::PickAccepted and
// modMain::PickedValue.
//
// The page runs on the paging engine (session/Paging.h) over SPCE key 1 (records centre, space
// number), limited to the opener's records centre; the box type filters the rows. Typing
// repositions the page once the typing pauses (700 ms); a scanned space barcode is accepted at
// once. OK takes any space that exists (the opener checks its centre and box type), publishes it
// as "DFAULT-SPACENO" and unloads; the next opening starts from it.
#pragma once

#include <string>

#include "session/Paging.h"
#include "ui/ui.h"
#include "workbench/Neighbours.h"

namespace pickers {

// Opens the picker modal over `source` (PickAccepted 0 first); contracts::Pickers::ShowSpaceNoList2.
void ShowSpaceNoList2(const contracts::SpacePickerSource& source);

}  // namespace pickers

class SpaceNoList2 : public ui::Form {
  public:
    SpaceNoList2();

    // The opener's records centre and box type (ShowSpaceNoList2 sets it before the show).
    contracts::SpacePickerSource Source;

    ui::Label Label1{this, "Label1"};
    ui::TextBox spaceNo{this, "spaceNo"};
    ui::ListView Table1{this, "Table1"};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};
    ui::CommandButton Prv{this, "Prv"};
    ui::CommandButton up{this, "up"};
    ui::CommandButton down{this, "down"};
    ui::CommandButton Nxt{this, "Nxt"};
    ui::Timer Timer1{this, "Timer1"};

    // The page (the form's Rows); Pager().Filling() is the form's Busy flag and
    // Pager().navigationActive its SuppressChange flag.
    Paging::Pager& Pager() { return pager_; }

    // Rebuilds the items of `list` from the page: item r keyed "SpcNo<r>", columns 2 to 5 trimmed.
    void Space_Table1_Fresh(ui::ListView& list);

    void Ok_Click();
    void Cancel_Click();

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_MouseDown(int button, int shift, float x, float y) override;

  private:
    Paging::Policy SpacePolicy();
    // The fills: nothing while one runs or while the opener names no records centre.
    void ForwardFill(const std::string& key, int n);
    void BackwardFill(const std::string& key, int n);
    bool MayFill();
    void SyncEntry(Paging::Direction d, const Paging::Fill& f);
    void WriteSpaceNo(const std::string& text);
    void ReadSource();
    void StartFromDefault();
    void PublishSpaceNo();

    void Nxt_Click();
    void Prv_Click();
    void up_Click();
    void down_Click();
    void spaceNo_Change();
    void Timer1_Timer();
    void Table1_Click();

    Paging::Pager pager_;
    // The opener's values as the fill running now read them.
    std::string centre_;
    std::string boxType_;
    bool filterOn_ = false;
    std::string centreComparable_;
    std::string boxTypeComparable_;
    bool loading_ = false;  // the first fill of a load writes the entry although it starts at the key
};
