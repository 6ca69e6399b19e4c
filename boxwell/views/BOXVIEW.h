// "Box Details": the read-only card of one box, shown modal by the main window's Details on the
// BOX record it has just read into the BOX buffer.
//
// The card shows the record as stored, codes without look-ups, and where the box is now from its
// newest movement (BXMV), and publishes the box as the suite's default box number
// ("DFAULT-BOX-NO"). It hides nothing by configuration. While it is active after Details, masked
// date entry is not checked (General::SkipDateValidation), so that no date box keeps the focus.
//
// Its load reports a run-time error as ("BOXVIEW", "FORMLOAD") and goes on with the next step;
// after the load every handler reports its own errors as "BOXVIEW". A read that the store fails
// (General::StoreFailure) ends the load: the card is not shown, and the details action says what
// could not be read.
#pragma once

#include "ui/ui.h"

class BOXVIEW : public ui::Form {
  public:
    BOXVIEW();

    ui::Label Label1{this, "Label1"};
    ui::TextBox Box_No{this, "Box_No"};
    ui::Label Label6{this, "Label6"};
    ui::TextBox BoxDescr{this, "BoxDescr", ui::Lines::Multi};
    ui::Label Label5{this, "Label5"};
    ui::TextBox disposition{this, "disposition"};
    ui::Label Label14{this, "Label14"};
    ui::TextBox BoxType{this, "BoxType"};
    ui::Label Label12{this, "Label12"};
    ui::TextBox department{this, "department"};
    ui::Label Label26{this, "Label26"};
    ui::TextBox disposal{this, "disposal"};
    ui::Label Label13{this, "Label13"};
    ui::TextBox KeyContact{this, "KeyContact"};
    ui::Label Label19{this, "Label19"};
    ui::TextBox Series{this, "Series"};
    ui::Label Label9{this, "Label9"};
    ui::TextBox consign_no{this, "consign_no"};
    ui::Label Label15{this, "Label15"};
    ui::TextBox reccentboxnum{this, "reccentboxnum"};
    ui::Label Label21{this, "Label21"};
    ui::TextBox barcode{this, "barcode"};
    ui::Label Label28{this, "Label28"};
    ui::TextBox security{this, "security"};
    ui::Label Label2{this, "Label2"};
    ui::TextBox spaceNo{this, "spaceNo"};
    ui::Label Label22{this, "Label22"};
    ui::MaskEdBox Created_D{this, "Created_D"};
    ui::Label Label23{this, "Label23"};
    ui::MaskEdBox User_D1{this, "User_D1"};
    ui::Label Label3{this, "Label3"};
    ui::MaskEdBox User_D2{this, "User_D2"};
    ui::Label Label4{this, "Label4"};
    ui::MaskEdBox From_D{this, "From_D"};
    ui::Label Label7{this, "Label7"};
    ui::MaskEdBox To_D{this, "To_D"};
    ui::Label Label30{this, "Label30"};
    ui::MaskEdBox Archive_D{this, "Archive_D"};
    ui::Label Label10{this, "Label10"};
    ui::MaskEdBox Active_Until{this, "Active_Until"};
    ui::Label available{this, "available"};
    ui::Label Label11{this, "Label11"};
    ui::TextBox BoxNowAt{this, "BoxNowAt"};
    ui::CommandButton Cancel{this, "Cancel"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;
    void Form_MouseDown(int button, int shift, float x, float y) override;

  private:
    void ShowBoxRecord();
    std::string Whereabouts();
};
