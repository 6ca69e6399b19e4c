// "File Details": the read-only card of one file folder part, shown modal by the main window's
// Details on the FILE record it has just read into the FILE buffer.
//
// Two tabs, "Profile" and "Other", the part's documents below them and one button, Cancel. The
// card reads everything from the FILE buffer and the tables it names (code tables, documents,
// movements, boxes, the freeze history by SQL), writes nothing to the database, and publishes
// the part as the suite's default file number ("DFAULT-FILE-NO", "DFAULT-PART-NO"). Optional
// fields that configuration record "C04" hides are left out and the others close up
// (ArrangeFields, FIC0Layout.cpp).
//
// A run-time error while it loads reaches the statement that showed it, and the card is not
// shown; after the load every handler reports its own errors as "FIC0".
#pragma once

#include <string>
#include <vector>

#include "session/Grid.h"
#include "ui/ui.h"
#include "views/clsCascader.h"

class FIC0 : public ui::Form {
  public:
    FIC0();

    // Refills the list from DocRows: item i (key "Doc" + i) shows column 1 of row i, its
    // sub-items columns 2 to 5 without surrounding blanks.
    void FICO_Table1_Fresh(ui::ListView& list);

    ui::TabControl SSTab1{this, "SSTab1", 2};
    ui::CommandButton Cancel{this, "Cancel"};

    // ---- Profile ----
    ui::Label Label4{this, "Label4"};
    ui::TextBox current_location{this, "current_location"};
    ui::Label Label10{this, "Label10"};
    ui::TextBox freezeReason{this, "freezeReason"};
    ui::Label Label1{this, "Label1"};
    ui::TextBox file_no{this, "file_no"};
    ui::Label Label9{this, "Label9"};
    ui::TextBox part_no{this, "part_no"};
    ui::Label ForeignFileLabel{this, "ForeignFileLabel"};
    ui::Label Label28{this, "Label28"};
    ui::TextBox security{this, "security"};
    ui::Label Label22{this, "Label22"};
    ui::MaskEdBox Create_D{this, "Create_D"};
    ui::ControlArray<ui::Label> Label6{this, "Label6", 4};
    ui::TextBox Title{this, "Title", ui::Lines::Multi};
    ui::Label EventDate1L{this, "EventDate1L"};
    ui::MaskEdBox EventDate1{this, "EventDate1"};
    ui::Label Label2{this, "Label2"};
    ui::MaskEdBox EventDate2{this, "EventDate2"};
    ui::Label Label23{this, "Label23"};
    ui::MaskEdBox Closed_D{this, "Closed_D"};
    ui::Label Label5{this, "Label5"};
    ui::TextBox disposition{this, "disposition"};
    ui::Label RetainUntil{this, "RetainUntil"};
    ui::MaskEdBox ActiveUntil{this, "ActiveUntil"};
    ui::Label Label14{this, "Label14"};
    ui::TextBox file_type{this, "file_type"};
    ui::Label Label30{this, "Label30"};
    ui::MaskEdBox Archive_D{this, "Archive_D"};
    ui::Label Label8{this, "Label8"};
    ui::TextBox Series{this, "Series"};
    ui::Label Label21{this, "Label21"};
    ui::TextBox barcode{this, "barcode"};
    ui::Label Label12{this, "Label12"};
    ui::TextBox department{this, "department"};
    ui::Label Label7{this, "Label7"};
    ui::TextBox box{this, "box"};
    ui::Label Label26{this, "Label26"};
    ui::TextBox disposal{this, "disposal"};
    ui::Label Label20{this, "Label20"};
    ui::TextBox trap_reason{this, "trap_reason"};
    ui::Label Label13{this, "Label13"};
    ui::TextBox Location{this, "Location"};
    ui::Label Label29{this, "Label29"};
    ui::ComboBox Related{this, "Related", ui::vbComboDropdownList};
    ui::Label Label19{this, "Label19"};
    ui::TextBox old_no{this, "old_no"};
    ui::ControlArray<ui::Label> Label3{this, "Label3", 5};
    ui::TextBox Description{this, "Description", ui::Lines::Multi};

    // ---- Other ----
    ui::Label Label11{this, "Label11"};
    ui::TextBox txtVitalRecordType{this, "txtVitalRecordType"};
    ui::Label Label24{this, "Label24"};
    ui::MaskEdBox dtLastReviewDate{this, "dtLastReviewDate"};
    ui::Label Label15{this, "Label15"};
    ui::Label Label18{this, "Label18"};
    ui::MaskEdBox dtNextReviewDate{this, "dtNextReviewDate"};
    ui::Label Label16{this, "Label16"};
    ui::Label Label37{this, "Label37"};
    ui::CommandButton cmdSuppList{this, "cmdSuppList"};
    ui::Label Label17{this, "Label17"};
    ui::ControlArray<ui::TextBox> txtUserCode{this, "txtUserCode", 3};

    // ---- Below the tabs ----
    ui::ListView Table1{this, "Table1"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_GotFocus() override;

  private:
    void FillFields();
    void FillDocuments();
    void ShowFreezeReason();
    void PublishDefaults();

    // FIC0Layout.cpp
    void ArrangeFields();
    void BuildProfileRows();
    void BuildOtherRows();
    void SetProfileRow(int row, ui::Control& caption, ui::Control& field, CascadeFlag hidden);
    void SetOtherRow(int row, ui::Control& caption, ui::Control& field, CascadeFlag hidden);
    CascadeFlag FileFlag(int entry) const;

    std::string PartNo;  // the part as read from FILE, trailing blanks removed
    std::vector<std::string> Markups;
    Grid::RowBuffer DocRows;
    std::vector<clsCascader::Row> ProfileRows;
    std::vector<clsCascader::Row> OtherRows;
    clsCascader cascader_;  // kept for the card's life
};
