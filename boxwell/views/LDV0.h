// The read-only card of one document, loose or attached to a file folder, shown modal by the
// main window's Details on the DOCS record it has just read into the DOCS buffer.
//
// The first tab holds the registration data, the second the records-management data, with the
// buttons to the related documents (RelatedForm) and the supplemental markups
// (SupplementalView). Optional pairs that configuration record "C05" hides are left out and the
// others close up; the second tab is not offered when it has nothing to show. The card writes
// nothing to the database; it fills modMain::RelatedDocNos and publishes the registration number
// as "DFAULT-REGNO".
//
// A run-time error while it loads reaches the statement that showed it, and the card is not
// shown; after the load every handler reports its own errors as "LDV0".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/ui.h"
#include "views/clsCascader.h"

class LDV0 : public ui::Form {
  public:
    LDV0();

    // Shows the card modal for an attached document ("Attached document detail", the file it is
    // on) or a loose one ("Loose document detail", the file it was taken from).
    void ShowFor(bool attached);

    ui::TabControl SSTab1{this, "SSTab1", 2};
    ui::CommandButton Command3{this, "Command3"};

    // ---- First tab ----
    ui::Label Label9{this, "Label9"};
    ui::TextBox NowAt{this, "NowAt"};
    ui::Label Label1{this, "Label1"};
    ui::TextBox RegNo{this, "RegNo"};
    ui::Label Label7{this, "Label7"};
    ui::TextBox Snd_Ref{this, "Snd_Ref"};
    ui::Label Label5{this, "Label5"};
    ui::TextBox file_no{this, "file_no"};
    ui::Label Label14{this, "Label14"};
    ui::CheckBox major_flag{this, "major_flag"};
    ui::Label Label23{this, "Label23"};
    ui::TextBox Box_No{this, "Box_No"};
    ui::Label Label8{this, "Label8"};
    ui::MaskEdBox Doc_date{this, "Doc_date"};
    ui::Label Label24{this, "Label24"};
    ui::TextBox security{this, "security"};
    ui::Label Label10{this, "Label10"};
    ui::MaskEdBox Received{this, "Received"};
    ui::Label Label22{this, "Label22"};
    ui::TextBox disposal{this, "disposal"};
    ui::Label Label15{this, "Label15"};
    ui::MaskEdBox DueDate{this, "DueDate"};
    ui::Label Label2{this, "Label2"};
    ui::TextBox Doc_type{this, "Doc_type"};
    ui::Label Label17{this, "Label17"};
    ui::MaskEdBox SentDate{this, "SentDate"};
    ui::Label Label4{this, "Label4"};
    ui::TextBox Author_tp{this, "Author_tp"};
    ui::Label Label18{this, "Label18"};
    ui::MaskEdBox EventDate1{this, "EventDate1"};
    ui::Label Label16{this, "Label16"};
    ui::TextBox Locnote{this, "Locnote"};
    ui::Label Label19{this, "Label19"};
    ui::MaskEdBox EventDate2{this, "EventDate2"};
    ui::Label Label12{this, "Label12"};
    ui::TextBox Del_ao{this, "Del_ao"};
    ui::Label Label20{this, "Label20"};
    ui::MaskEdBox ActiveUntil{this, "ActiveUntil"};
    ui::Label Label13{this, "Label13"};
    ui::TextBox AO{this, "AO"};
    ui::Label Label21{this, "Label21"};
    ui::MaskEdBox Archive_D{this, "Archive_D"};
    ui::Label Label26{this, "Label26"};
    ui::TextBox status{this, "status"};
    ui::Label routlab{this, "routlab"};
    ui::TextBox Routing{this, "Routing"};
    ui::Label Label6{this, "Label6"};
    ui::TextBox Author{this, "Author"};
    ui::Label Label3{this, "Label3"};
    ui::TextBox barcode{this, "barcode"};
    ui::ControlArray<ui::Label> Label11{this, "Label11", 5};
    ui::TextBox Abstract{this, "Abstract", ui::Lines::Multi};

    // ---- Second tab ----
    ui::Label Label25{this, "Label25"};
    ui::TextBox txtVitalRecordType{this, "txtVitalRecordType"};
    ui::Label Label35{this, "Label35"};
    ui::MaskEdBox dtLastReviewDate{this, "dtLastReviewDate"};
    ui::Label Label27{this, "Label27"};
    ui::TextBox txtRCid{this, "txtRCid"};
    ui::Label Label36{this, "Label36"};
    ui::MaskEdBox dtNextReviewDate{this, "dtNextReviewDate"};
    ui::Label Label28{this, "Label28"};
    ui::TextBox txtRCName{this, "txtRCName"};
    ui::Label Label37{this, "Label37"};
    ui::MaskEdBox dtPublication{this, "dtPublication"};
    ui::Label Label29{this, "Label29"};
    ui::TextBox txtMediaType{this, "txtMediaType"};
    ui::Label Label39{this, "Label39"};
    ui::CommandButton cmdRelated{this, "cmdRelated"};
    ui::Label Label30{this, "Label30"};
    ui::TextBox txtFormat{this, "txtFormat"};
    ui::Label Label38{this, "Label38"};
    ui::CommandButton cmdSupplemental{this, "cmdSupplemental"};
    ui::Label Label31{this, "Label31"};
    ui::TextBox txtOrigOrg{this, "txtOrigOrg"};
    ui::Label Label32{this, "Label32"};
    ui::Label Label33{this, "Label33"};
    ui::Label Label34{this, "Label34"};
    ui::ControlArray<ui::TextBox> txtUserCode{this, "txtUserCode", 3};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_GotFocus() override;
    void Form_MouseDown(int button, int shift, float x, float y) override;

  private:
    void FillFields();
    void LoadRelatedDocs(const std::string& internalNo);
    void LoadMarkups();
    void PublishShownRegNo();
    void LayoutFields();
    void BuildPage1Rows();
    void BuildPage2Rows();
    void SetPage1Row(int row, ui::Control& caption, ui::Control& field, CascadeFlag hidden);
    void SetPage2Row(int row, ui::Control& caption, ui::Control& field, CascadeFlag hidden);
    CascadeFlag DocumentFlag(int entry) const;

    bool attached_ = true;
    bool extOpened_ = false;  // this showing opened EXT, and closes it when it unloads
    int32_t DocInternalNo = 0;
    std::vector<std::string> Markups;
    std::optional<clsCascader> Cascader;
    std::vector<clsCascader::Row> Page1Rows;
    std::vector<clsCascader::Row> Page2Rows;
};
