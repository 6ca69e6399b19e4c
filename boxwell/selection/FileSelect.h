// FileSelect ("Select File Criteria"): the criteria dialog of file folders. It scans FILE by key 0
// from the first file number and puts every matching file part on the main list and on the
// user's picking list (entries "F").
//
// The main window shows it modal for object kind 0; it unloads after a completed scan, and its
// unload enables the main window again.
#pragma once

#include "selection/CriteriaDialog.h"

class FileSelect : public Selection::CriteriaDialog {
  public:
    FileSelect();

    // Step 6 of OK: the file type (CODE "F") and the department (DEPT) chosen must exist.
    bool ValidateFileType();
    bool ValidateDepartment();

    // ---- Controls, in tab order -----------------------------------------------------------------
    ui::Label lblFileNo{this, "lblFileNo"};
    ui::TextBox FileNumberFrom{this, "FileNumberFrom"};
    ui::Label lblFileNoTo{this, "lblFileNoTo"};
    ui::TextBox FileNumberTo{this, "FileNumberTo"};

    ui::Label lblCreation{this, "lblCreation"};
    ui::MaskEdBox CreationDateFrom{this, "CreationDateFrom"};
    ui::MaskEdBox CreationDateTo{this, "CreationDateTo"};
    ui::Label lblClosed{this, "lblClosed"};
    ui::MaskEdBox ClosedDateFrom{this, "ClosedDateFrom"};
    ui::MaskEdBox ClosedDateTo{this, "ClosedDateTo"};
    ui::Label lblArchive{this, "lblArchive"};
    ui::MaskEdBox ArchiveDateFrom{this, "ArchiveDateFrom"};
    ui::MaskEdBox ArchiveDateTo{this, "ArchiveDateTo"};
    ui::Label lblEvent1{this, "lblEvent1"};
    ui::MaskEdBox EventDate1From{this, "EventDate1From"};
    ui::MaskEdBox EventDate1To{this, "EventDate1To"};
    ui::Label lblEvent2{this, "lblEvent2"};
    ui::MaskEdBox EventDate2From{this, "EventDate2From"};
    ui::MaskEdBox EventDate2To{this, "EventDate2To"};
    ui::Label lblRetain{this, "lblRetain"};
    ui::MaskEdBox RetainFrom{this, "RetainFrom"};
    ui::MaskEdBox RetainTo{this, "RetainTo"};
    ui::Label lblNextReview{this, "lblNextReview"};
    ui::MaskEdBox NRDFrom{this, "NRDFrom"};
    ui::MaskEdBox NRDTo{this, "NRDTo"};
    ui::Label lblLastReview{this, "lblLastReview"};
    ui::MaskEdBox LRDFrom{this, "LRDFrom"};
    ui::MaskEdBox LRDTo{this, "LRDTo"};
    ui::Label lblCutOff{this, "lblCutOff"};
    ui::MaskEdBox dtCutOffFrom{this, "dtCutOffFrom"};
    ui::MaskEdBox dtCutOffTo{this, "dtCutOffTo"};
    // "and" between the boxes of each date pair.
    ui::ControlArray<ui::Label> lblAnd{this, "lblAnd", 9};

    ui::Label lblDisposal{this, "lblDisposal"};
    ui::ComboBox DisposalComboFrom{this, "DisposalComboFrom", ui::vbComboDropdownList};
    ui::Label lblDisposalTo{this, "lblDisposalTo"};
    ui::ComboBox DisposalComboTo{this, "DisposalComboTo", ui::vbComboDropdownList};
    ui::CheckBox chkNone{this, "chkNone"};
    ui::Label lblSeries{this, "lblSeries"};
    ui::ComboBox SeriesComboFrom{this, "SeriesComboFrom", ui::vbComboDropdownList};
    ui::Label lblSeriesTo{this, "lblSeriesTo"};
    ui::ComboBox SeriesComboTo{this, "SeriesComboTo", ui::vbComboDropdownList};
    ui::Label lblDept{this, "lblDept"};
    ui::ComboBox DeptCombo{this, "DeptCombo", ui::vbComboDropdownList};
    ui::Label lblFileType{this, "lblFileType"};
    ui::ComboBox FTypeCombo{this, "FTypeCombo", ui::vbComboDropdownList};
    ui::Label lblVital{this, "lblVital"};
    ui::ComboBox cboVitalRecordType{this, "cboVitalRecordType", ui::vbComboDropdownList};
    ui::Label lblDisposition{this, "lblDisposition"};
    ui::ComboBox cboDisposition{this, "cboDisposition", ui::vbComboDropdownList};
    ui::CheckBox chkFrozen{this, "chkFrozen"};
    ui::Label lblScopeNotes{this, "lblScopeNotes"};
    ui::TextBox txtScopeNotes{this, "txtScopeNotes"};

    ui::Frame Opt{this, "Opt"};
    ui::ControlArray<ui::OptionButton> Item{this, "Item", 2};
    ui::CommandButton OkButton{this, "OkButton"};
    ui::CommandButton CancelButton{this, "CancelButton"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    bool CheckCriteria() override;
    void SetStartKey(const std::string& from) override;
    bool Matches() override;
    int16_t WriteMatch(Selection::ScanLines& lines) override;

  private:
    // The criteria of the scan, as OK read them.
    Selection::CodeRange disposal_, series_;
    Selection::CodeEquals dept_, fileType_, vital_;
    std::string disposition_;  // the first 3 characters of cboDisposition, blank for none
};
