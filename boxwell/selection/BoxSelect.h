// BoxSelect ("Select Box Criteria"): the criteria dialog of boxes and of their other content. It
// scans BOX by key 0 from the first box number; every matching box gets an entry "B" on the
// user's picking list, and a box line (object kind 1) or a line with the first line of its other
// content (kind 3) on the main list.
//
// REQUIRES: DEPT and CODE open in the standard data set while it shows (the main window's Select
// switches them); BOX, BOXT, SERS and PL as start-up opened them.
#pragma once

#include "selection/CriteriaDialog.h"

class BoxSelect : public Selection::CriteriaDialog {
  public:
    BoxSelect();

    // Step 6 of OK: the box type (BOXT) and the department (DEPT) chosen must exist.
    bool ValidateBoxType();
    bool ValidateDepartment();

    // ---- Controls, in tab order -----------------------------------------------------------------
    ui::Label lblBoxNo{this, "lblBoxNo"};
    ui::TextBox BoxNumberFrom{this, "BoxNumberFrom"};
    ui::Label lblBoxNoTo{this, "lblBoxNoTo"};
    ui::TextBox BoxNumberTo{this, "BoxNumberTo"};

    ui::Label lblCreation{this, "lblCreation"};
    ui::MaskEdBox CreationDateFrom{this, "CreationDateFrom"};
    ui::MaskEdBox CreationDateTo{this, "CreationDateTo"};
    ui::Label lblContent{this, "lblContent"};
    ui::MaskEdBox ContentDateFrom{this, "ContentDateFrom"};
    ui::MaskEdBox ContentDateTo{this, "ContentDateTo"};
    ui::Label lblRetain{this, "lblRetain"};
    ui::MaskEdBox RetainFrom{this, "RetainFrom"};
    ui::MaskEdBox RetainTo{this, "RetainTo"};
    ui::Label lblArchive{this, "lblArchive"};
    ui::MaskEdBox ArchiveDateFrom{this, "ArchiveDateFrom"};
    ui::MaskEdBox ArchiveDateTo{this, "ArchiveDateTo"};
    ui::Label lblEvent1{this, "lblEvent1"};
    ui::MaskEdBox EventDate1From{this, "EventDate1From"};
    ui::MaskEdBox EventDate1To{this, "EventDate1To"};
    ui::Label lblEvent2{this, "lblEvent2"};
    ui::MaskEdBox EventDate2From{this, "EventDate2From"};
    ui::MaskEdBox EventDate2To{this, "EventDate2To"};
    ui::Label lblNextReview{this, "lblNextReview"};
    ui::MaskEdBox NRDFrom{this, "NRDFrom"};
    ui::MaskEdBox NRDTo{this, "NRDTo"};
    ui::Label lblLastReview{this, "lblLastReview"};
    ui::MaskEdBox LRDFrom{this, "LRDFrom"};
    ui::MaskEdBox LRDTo{this, "LRDTo"};
    ui::ControlArray<ui::Label> lblAnd{this, "lblAnd", 8};

    ui::CheckBox chkFrozen{this, "chkFrozen"};
    ui::Label lblScopeNotes{this, "lblScopeNotes"};
    ui::TextBox txtScopeNotes{this, "txtScopeNotes"};
    ui::Label lblDisposal{this, "lblDisposal"};
    ui::ComboBox DisposalComboFrom{this, "DisposalComboFrom", ui::vbComboDropdownList};
    ui::Label lblDisposalTo{this, "lblDisposalTo"};
    ui::ComboBox DisposalComboTo{this, "DisposalComboTo", ui::vbComboDropdownList};
    ui::ControlArray<ui::CheckBox> chkNone{this, "chkNone", 1};
    ui::Label lblSeries{this, "lblSeries"};
    ui::ComboBox SeriesComboFrom{this, "SeriesComboFrom", ui::vbComboDropdownList};
    ui::Label lblSeriesTo{this, "lblSeriesTo"};
    ui::ComboBox SeriesComboTo{this, "SeriesComboTo", ui::vbComboDropdownList};
    ui::Label lblBoxType{this, "lblBoxType"};
    ui::ComboBox BTypeCombo{this, "BTypeCombo", ui::vbComboDropdownList};
    ui::Label lblDept{this, "lblDept"};
    ui::ComboBox DeptCombo{this, "DeptCombo", ui::vbComboDropdownList};
    ui::Label lblVital{this, "lblVital"};
    ui::ComboBox cboVitalRecordType{this, "cboVitalRecordType", ui::vbComboDropdownList};

    ui::Frame Opt{this, "Opt"};
    ui::ControlArray<ui::OptionButton> Item{this, "Item", 2};
    ui::CommandButton OkButton{this, "OkButton"};
    ui::CommandButton CancelButton{this, "CancelButton"};

  protected:
    void Design() override;
    void Form_Load() override;

    bool CheckCriteria() override;
    void SetStartKey(const std::string& from) override;
    bool Matches() override;
    int16_t WriteMatch(Selection::ScanLines& lines) override;

  private:
    Selection::CodeRange disposal_, series_;
    Selection::CodeEquals boxType_, dept_, vital_;
};
