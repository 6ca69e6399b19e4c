// The file-folder picker: a paged list of the file folders the user may see, by file number and
// part, with a type-ahead on the typed number, scanned barcodes and the file basket.
//
// Opened modal by the disposition dialog's file-number button (modFnolist::MultiSelect set,
// modMain::PickAccepted 0). OK hides it with PickAccepted 1, modMain::PickedValue the file key of
// the entry fields (number in 20, the part as stored in 4) and that file folder published as the
// default number; the basket holds the rows picked. Cancel hides it with PickAccepted 0, an empty
// PickedValue and an empty basket. Once loaded it stays loaded, with its page and entry fields,
// until the program ends.
#pragma once

#include <string>

#include "session/Paging.h"
#include "ui/ui.h"

class FileNumberList : public ui::Form {
  public:
    FileNumberList();

    ui::Label Label1{this, "Label1"};
    ui::TextBox file_no{this, "file_no"};
    ui::Label Label2{this, "Label2"};
    ui::TextBox file_part_no{this, "file_part_no"};
    ui::Label Label3{this, "Label3"};
    ui::ListView lsvTable{this, "lsvTable"};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};
    ui::CommandButton Prv{this, "Prv"};
    ui::CommandButton up{this, "up"};
    ui::CommandButton down{this, "down"};
    ui::CommandButton Nxt{this, "Nxt"};
    ui::Timer Timer1{this, "Timer1"};

    // The page and its paging (the engine's state: navigationActive, the deferred steps).
    Paging::Pager& Pager() { return pager_; }
    // The page row `row`'s file key (number and part as stored).
    std::string RowKey(int row) const;

    // ---- The picker's steps, as its handlers run them ----
    void RefillFromEntry();
    void ShowPage();
    void ExpandTypedFileNo();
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
    void ArrangeControls();
    void ReadDefaultNumber(bool restartWhenChanged);
    void WriteEntry(const std::string& fileNo, const std::string& part);
    void TakeRow(int row);
    void SyncEntry(Paging::Direction d, const Paging::Fill& f);
    void RunDeferred(Paging::Action a);
    void RestartTypeAhead();
    void PagingButton(Paging::Action a, const char* procedure);
    void file_no_Change();
    void file_part_no_Change();
    void file_no_LostFocus();
    void Timer1_Timer();
    void TraceEntry(const std::string& prefix, const std::string& number);
    void SaveLayout();

    Paging::Pager pager_;
    bool expandRunning_ = false;
    bool entrySyncAfterBackward_ = true;
    bool formReady_ = false;
    int selectedAtPress_ = 0;  // the list's selected item when the mouse went down on it
    int16_t savedConnection_ = 0;
};
