#include "workbench/ArchDlg.h"

#include "workbench/Neighbours.h"

// Marks a preset for the change handlers while it lives.
class ArchDlg::Preset {
  public:
    explicit Preset(ArchDlg& d) : d_(d) { ++d_.presetting_; }
    ~Preset() { --d_.presetting_; }
    Preset(const Preset&) = delete;
    Preset& operator=(const Preset&) = delete;

  private:
    ArchDlg& d_;
};

ArchDlg::ArchDlg() : Form("ArchDlg") {
    EFileNr.Change = [this] { Events().EFileNr_Change(*this); };
    EFileNr.GotFocus = [this] { Events().EFileNr_GotFocus(*this); };
    EFileNr.LostFocus = [this] { Events().EFileNr_LostFocus(*this); };
    EPartNr.Change = [this] { Events().EPartNr_Change(*this); };
    EPartNr.LostFocus = [this] { Events().EPartNr_LostFocus(*this); };
    BoxNumber.Change = [this] { Events().BoxNumber_Change(*this); };
    EDocNo.Change = [this] { Events().EDocNo_Change(*this); };
    FileNumber.Click = [this] { Events().FileNumber_Click(*this); };
    DocNumber.Click = [this] { Events().DocNumber_Click(*this); };
    Box_button.Click = [this] { Events().Box_button_Click(*this); };
    EffectiveDate.GotFocus = [this] { Events().EffectiveDate_GotFocus(*this); };
    EffectiveDate.Validate = [this](bool& cancel) { Events().EffectiveDate_Validate(*this, cancel); };
    EffectiveDate.LostFocus = [this] { Events().EffectiveDate_LostFocus(*this); };
    LocCombo.Change = [this] { Events().LocCombo_Change(*this); };
    LocCombo.GotFocus = [this] { Events().LocCombo_GotFocus(*this); };
    ClearButton.Click = [this] { Events().ClearButton_Click(*this); };
    Cancel.Click = [this] { Events().Cancel_Click(*this); };
    Ok.Click = [this] { Events().Ok_Click(*this); };
}

contracts::ArchDlgEvents& ArchDlg::Events() {
    static contracts::ArchDlgEvents none;
    contracts::ArchDlgEvents* installed = contracts::Installed().archDlg;
    return installed ? *installed : none;
}

void ArchDlg::PresetNumber(const std::string& number) {
    Preset preset(*this);
    EFileNr.SetText(number);
}

void ArchDlg::PresetNumber(const std::string& number, const std::string& part) {
    Preset preset(*this);
    EFileNr.SetText(number);
    EPartNr.SetText(part);
}

void ArchDlg::PresetBox(const std::string& box) {
    Preset preset(*this);
    BoxNumber.SetText(box);
}

void ArchDlg::Design() {
    SetCaption("Close File");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(8070, 1680);

    Label1.Move(120, 150, 1560, 255);
    Label1.SetCaption("File/Part No:");
    EFileNr.Move(1740, 120, 2880, 285);
    EFileNr.SetMaxLength(23);
    EPartNr.Move(4680, 120, 720, 285);
    EPartNr.SetMaxLength(4);
    EPartNr.SetTag("4");
    FileNumber.Move(5460, 105, 375, 315);
    FileNumber.SetCaption("...");
    DocNumber.Move(5460, 105, 375, 315);
    DocNumber.SetCaption("...");
    EDocNo.Move(5880, 120, 735, 285);
    EDocNo.SetMaxLength(23);
    EDocNo.SetVisible(false);

    Label7.Move(120, 540, 1560, 255);
    Label7.SetCaption("Movement  date:");
    EffectiveDate.Move(1740, 480, 1335, 285);
    EffectiveDate.SetMask("##/##/####");

    lblNextReviewDate.Move(120, 855, 1560, 255);
    lblNextReviewDate.SetCaption("Next review  date:");
    dtNextReviewDate.Move(1740, 810, 1335, 285);
    dtNextReviewDate.SetMask("##/##/####");

    Label5.Move(120, 840, 1560, 255);
    Label5.SetCaption("Location code:");
    LocCombo.Move(1740, 840, 1335, 315);
    LocCombo.SetTag("4");
    LocCombo.SetFontName("Andale Mono");

    Label2.Move(120, 1200, 1560, 255);
    Label2.SetCaption("Box Number:");
    BoxNumber.Move(1740, 1200, 2880, 285);
    BoxNumber.SetMaxLength(20);
    Box_button.Move(4680, 1200, 375, 315);
    Box_button.SetCaption("...");

    // Buttons sized to fit the smallest layout (close, 8050 x 1900 outside) with the clear
    // button at top 1200.
    Ok.Move(6780, 30, 1095, 315);
    Ok.SetCaption("&OK");
    Ok.SetDefault(true);
    Cancel.Move(6780, 480, 1095, 315);
    Cancel.SetCaption("&Cancel");
    Cancel.SetCancel(true);
    ClearButton.Move(6780, 1200, 1095, 315);
    ClearButton.SetCaption("Clea&r");

    ArchMsg.Move(0, 0, 8070, 1365);
    ArchMsg.SetCaption("Date and disposition are being recorded.  Wait . . .");
    ArchMsg.SetVisible(false);
}

void ArchDlg::Form_Load() {
    Events().Form_Load(*this);
}

void ArchDlg::Form_Activate() {
    Events().Form_Activate(*this);
}

void ArchDlg::Form_Unload(int& cancel) {
    Events().Form_Unload(*this, cancel);
}
