// What the disposition dialog does on its events (the form, laid out by the main window, is
// workbench/ArchDlg.h). Start-up installs one instance for the program; the form runs its
// handlers with itself.
#pragma once

#include "workbench/ArchDlg.h"
#include "workbench/Neighbours.h"

class ArchDlgHandlers final : public contracts::ArchDlgEvents {
  public:
    // Registers the form with the focus highlighting, sets the movement date's mask, the captions
    // of the location and box rows and the location list, and centres the dialog.
    void Form_Load(ArchDlg& form) override;
    // The movement date's mask again; the first activation after an action button moves the
    // focus to the entry field; the review shows its next review date.
    void Form_Activate(ArchDlg& form) override;
    // Releases the form from the focus highlighting; refused (cancel) while OK runs.
    void Form_Unload(ArchDlg& form, int& cancel) override;

    // A change of the number field: the part emptied, a number cut to 20, a scanned barcode
    // resolved and (with an action set) processed at once.
    void EFileNr_Change(ArchDlg& form) override;
    void EFileNr_GotFocus(ArchDlg& form) override;
    // File folders: the typed number completed against the file-number mask.
    void EFileNr_LostFocus(ArchDlg& form) override;
    void EPartNr_Change(ArchDlg& form) override;
    // A part typed as a number shows as "0001".
    void EPartNr_LostFocus(ArchDlg& form) override;
    // A scanned box: the box (or the target box) processed at once.
    void BoxNumber_Change(ArchDlg& form) override;
    void EDocNo_Change(ArchDlg& form) override;

    // The pickers; an accepted pick becomes the selection and the fields.
    void FileNumber_Click(ArchDlg& form) override;
    void DocNumber_Click(ArchDlg& form) override;
    void Box_button_Click(ArchDlg& form) override;

    void EffectiveDate_GotFocus(ArchDlg& form) override;
    void EffectiveDate_Validate(ArchDlg& form, bool& cancel) override;
    // A date that is blank, no date or later than today becomes today's.
    void EffectiveDate_LostFocus(ArchDlg& form) override;
    void LocCombo_Change(ArchDlg& form) override;
    void LocCombo_GotFocus(ArchDlg& form) override;

    void ClearButton_Click(ArchDlg& form) override;
    void Cancel_Click(ArchDlg& form) override;
    // Processes the numbers of the kind; the dialog stays open. Does nothing while a run is on.
    void Ok_Click(ArchDlg& form) override;

    // OK, Cancel, Clear and the file picker together.
    static void SetButtonsEnabled(ArchDlg& form, bool enabled);
    // True when the last change of the number or box field was a resolved scan.
    bool LastEntryScanned() const { return lastEntryScanned_; }
    // True while OK runs.
    bool Running() const { return running_; }

  private:
    // Runs OK at once for a resolved scan, unless a run is on.
    void RunScanned(ArchDlg& form);
    void ShowNextReviewDate(ArchDlg& form);

    bool lastEntryScanned_ = false;
    bool running_ = false;
};
