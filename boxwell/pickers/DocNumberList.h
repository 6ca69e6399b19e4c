// The document picker: a paged list of the documents the user may see, by registration number,
// loose or attached as the main window's document kind says, with a type-ahead on the typed
// number, scanned barcodes and the document basket.
//
// Opened modal by the disposition dialog's document button (modDnolist::MultiSelect set,
// modMain::PickAccepted 0). OK hides it with PickAccepted 1, modMain::PickedValue the registration
// number in 10 and that document published as the default number; the basket holds the rows
// picked. Cancel hides it with PickAccepted 0 and an empty basket (PickedValue is left). Once
// loaded it stays loaded, with its page and entry field, until the program ends.
#pragma once

#include <string>

#include "session/Paging.h"
#include "ui/ui.h"

class DocNumberList : public ui::Form {
  public:
    DocNumberList();

    ui::Label Label1{this, "Label1"};
    ui::TextBox RegNo{this, "RegNo"};
    ui::ListView lsvTable{this, "lsvTable"};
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
    void ExpandTypedRegNo();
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
    void Form_KeyPress(int& keyAscii) override;
    void Form_MouseDown(int button, int shift, float x, float y) override;

  private:
    void ArrangeControls();
    void TakeRow(int row);
    void SyncEntry(Paging::Direction d, const Paging::Fill& f);
    void RunDeferred(Paging::Action a);
    void RestartTypeAhead();
    void PagingButton(Paging::Action a, const char* procedure);
    void RegNo_Change();
    void RegNo_LostFocus();
    void WriteRegNo(const std::string& regNo);
    bool Accept(const std::string& key, const std::string& picked, const char* refusal);

    Paging::Pager pager_;
    bool formReady_ = false;
    int selectedAtPress_ = 0;
    bool pageAttached_ = false;  // the document kind the page was filled for  // the list's selected item
                                 // when the mouse went down on it
    bool loadedAfresh_ = false;  // from Form_Load to the first activation, whose fill Resize made
    int16_t savedConnection_ = 0;
    double initialScaleWidth_ = 0;
    double initialScaleHeight_ = 0;
};
