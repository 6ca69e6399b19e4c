// The disposition dialog: the modal dialog through which the main window's action buttons close,
// move to intermediate storage, archive, destroy or review file folders, boxes and documents.
//
// The main window loads it hidden when it loads itself, so that its controls exist for the action
// buttons; it lays the dialog out per kind and action by control name, shows it modal, and the
// dialog is hidden (not unloaded) by its Cancel, keeping its layout and texts for the next action.
// The form is the main window's to lay out; what it does on its events is the disposition
// subsystem's, installed at start-up (contracts::ArchDlgEvents in workbench/Neighbours.h): each
// event of the form and of its controls runs that handler with the form. Until one is installed
// the events do nothing.
#pragma once

#include <string>

#include "ui/ui.h"

namespace contracts {
class ArchDlgEvents;
}

class ArchDlg : public ui::Form {
  public:
    ArchDlg();

    // Presets of the entry fields by the main window. The number goes in before the part, as a
    // change of the number empties the part; a box number goes into BoxNumber. While a preset
    // runs, Presetting() is true: a change handler then takes the text as typed, never as a
    // scanned barcode, so a preset never runs OK by itself.
    void PresetNumber(const std::string& number);
    void PresetNumber(const std::string& number, const std::string& part);
    void PresetBox(const std::string& box);
    bool Presetting() const { return presetting_ > 0; }

    // Number row: file number (file folders) or registration number (documents); 20 characters
    // and room for the scan suffix "[%]".
    ui::Label Label1{this, "Label1"};
    ui::TextBox EFileNr{this, "EFileNr"};
    ui::TextBox EPartNr{this, "EPartNr"};
    ui::CommandButton FileNumber{this, "FileNumber", ui::Look::Picture};
    ui::CommandButton DocNumber{this, "DocNumber", ui::Look::Picture};
    // The document number last picked or preset; never shown.
    ui::TextBox EDocNo{this, "EDocNo"};
    // Movement date (the review's last review date).
    ui::Label Label7{this, "Label7"};
    ui::MaskEdBox EffectiveDate{this, "EffectiveDate"};
    // Next review date, shown for the review only.
    ui::Label lblNextReviewDate{this, "lblNextReviewDate"};
    ui::MaskEdBox dtNextReviewDate{this, "dtNextReviewDate"};
    // Location row.
    ui::Label Label5{this, "Label5"};
    ui::ComboBox LocCombo{this, "LocCombo"};
    // Box row: the box for boxes, the target box of a move for the other kinds.
    ui::Label Label2{this, "Label2"};
    ui::TextBox BoxNumber{this, "BoxNumber"};
    ui::CommandButton Box_button{this, "Box_button", ui::Look::Picture};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};
    ui::CommandButton ClearButton{this, "ClearButton"};
    // The banner shown while a record's new state is written.
    ui::CommandButton ArchMsg{this, "ArchMsg"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

  private:
    class Preset;
    // The installed handlers, or ones that do nothing.
    static contracts::ArchDlgEvents& Events();
    int presetting_ = 0;  // depth of the presets running
};
