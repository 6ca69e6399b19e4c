// DocSelect ("Select Document Criteria"): the criteria dialog of loose documents. It scans DOCS by
// key 2 (the registration number) from the first number and puts every matching loose document
// the user may see on the main list and on the user's picking list (entries "D"). Documents
// attached to a file folder are never added.
#pragma once

#include "selection/CriteriaDialog.h"

class DocSelect : public Selection::CriteriaDialog {
  public:
    DocSelect();

    // Step 6 of OK: the document type (CODE "G"), the author type (CODE "A") and the action
    // officer (AO) chosen must exist.
    bool ValidateDocumentType();
    bool ValidateAuthorType();
    bool ValidateActionOfficer();

    // The action-officer combo: a scanned officer barcode becomes the number (Change); the name
    // shows beside it (Click, KeyUp, Scroll); leaving it selects the officer typed (LostFocus).
    void AOCombo_Change();
    void AOCombo_Click();
    void AOCombo_LostFocus();
    // The name, "REGISTRY", the inactive mark or "** CODE NOT ON FILE **" (in front) in AOText.
    void ShowOfficerName();

    // ---- Controls, in tab order -----------------------------------------------------------------
    ui::Label Label7{this, "Label7"};
    ui::TextBox RegNumberFrom{this, "RegNumberFrom"};
    ui::Label lblRegNoTo{this, "lblRegNoTo"};
    ui::TextBox RegNumberTo{this, "RegNumberTo"};

    ui::Label Label4{this, "Label4"};
    ui::MaskEdBox ReceivedDateFrom{this, "ReceivedDateFrom"};
    ui::MaskEdBox ReceivedDateTo{this, "ReceivedDateTo"};
    ui::Label Label5{this, "Label5"};
    ui::MaskEdBox ReplyByDateFrom{this, "ReplyByDateFrom"};
    ui::MaskEdBox ReplyByDateTo{this, "ReplyByDateTo"};
    ui::Label Label3{this, "Label3"};
    ui::MaskEdBox ArchiveDateFrom{this, "ArchiveDateFrom"};
    ui::MaskEdBox ArchiveDateTo{this, "ArchiveDateTo"};
    ui::Label lblEvent1{this, "lblEvent1"};
    ui::MaskEdBox EventDate1From{this, "EventDate1From"};
    ui::MaskEdBox EventDate1To{this, "EventDate1To"};
    ui::Label Label14{this, "Label14"};
    ui::MaskEdBox EventDate2From{this, "EventDate2From"};
    ui::MaskEdBox EventDate2To{this, "EventDate2To"};
    ui::Label Label2{this, "Label2"};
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
    ui::ControlArray<ui::Label> Label12{this, "Label12", 9};

    ui::Label Label15{this, "Label15"};
    ui::ComboBox DisposalComboFrom{this, "DisposalComboFrom", ui::vbComboDropdownList};
    ui::Label lblDisposalTo{this, "lblDisposalTo"};
    ui::ComboBox DisposalComboTo{this, "DisposalComboTo", ui::vbComboDropdownList};
    ui::ControlArray<ui::CheckBox> chkNone{this, "chkNone", 1};
    ui::Label lblScopeNotes{this, "lblScopeNotes"};
    ui::TextBox txtScopeNotes{this, "txtScopeNotes"};
    ui::CheckBox chkFrozen{this, "chkFrozen"};
    ui::Label Label11{this, "Label11"};
    ui::ComboBox DocumentAuthorTypecombo{this, "DocumentAuthorTypecombo", ui::vbComboDropdownList};
    ui::Label Label10{this, "Label10"};
    ui::ComboBox DocumentTypeCombo{this, "DocumentTypeCombo", ui::vbComboDropdownList};
    ui::Label Label8{this, "Label8"};
    ui::ComboBox AOCombo{this, "AOCombo", ui::vbComboDropdown};
    ui::TextBox AOText{this, "AOText"};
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
    Selection::CodeRange disposal_;
    Selection::CodeEquals authorType_, docType_, officer_, vital_;
};
