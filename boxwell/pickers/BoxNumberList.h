// The box picker: a paged list of the boxes the user may see, by box number, with a type-ahead on
// the typed number and scanned box barcodes. Several boxes are picked by selecting several rows.
//
// Opened modal by the disposition dialog's box button and by the box-move and other-content
// dialogs (modMain::PickAccepted 0; modBxnumlst::SingleBox when the opener takes one box). Each
// opening empties lstFilesSelected. OK with the entry's row selected (the list path) puts the
// selected rows' box numbers into lstFilesSelected, top to bottom, and the first of them into
// modMain::PickedValue; OK on a typed number (the typed path) leaves lstFilesSelected empty and
// the number in PickedValue. Either way PickAccepted is 1, the entry is published as the default
// box number, and the picker is laid out again from it and hidden. Cancel unloads it.
#pragma once

#include <string>

#include "session/Paging.h"
#include "ui/ui.h"

class BoxNumberList : public ui::Form {
  public:
    BoxNumberList();

    ui::Label Label1{this, "Label1"};
    ui::TextBox boxno{this, "boxno"};
    ui::ListView lsvTable{this, "lsvTable", ui::vbMultiSelectExtended};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};
    ui::CommandButton Prv{this, "Prv"};
    ui::CommandButton up{this, "up"};
    ui::CommandButton down{this, "down"};
    ui::CommandButton Nxt{this, "Nxt"};
    ui::Timer Timer1{this, "Timer1"};

    Paging::Pager& Pager() { return pager_; }

    void RefillFromEntry();
    void ShowPage();
    void HandleListKey(int& keyCode);
    void TakeClickedRow();
    void Ok_Click();
    void Cancel_Click();

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;
    void Form_KeyDown(int& keyCode, int shift) override;
    void Form_MouseDown(int button, int shift, float x, float y) override;

  private:
    void LoadSequence();
    void ArrangeControls();
    void TakeRow(int row);
    void SyncEntry(Paging::Direction d, const Paging::Fill& f);
    void RunDeferred(Paging::Action a);
    void RestartTypeAhead();
    void PagingButton(Paging::Action a, const char* procedure);
    void boxno_Change();
    void LeaveEntry();
    void boxno_LostFocus();
    void WriteBoxNo(const std::string& boxNo);
    void AddColumns();
    void Finish();

    Paging::Pager pager_;
    bool formReady_ = false;
    bool lostFocusRunning_ = false;
    bool typedRefill_ = false;  // a refill from the typed number runs: the number stays
};
