// The box move dialog: moves boxes into a space of a records centre, or to a records centre
// alone, keeping the occupancy counts of the spaces, and records each move (BXMV "S" or "R", the
// audit event "R" in the standard data set, the picking-list entry).
//
// The main window shows it modal (through contracts::DispositionDialogs) with one box, several
// (the box field's tag is then the multiple-selection marker and the boxes are
// modMain::SelectedBoxNos) or none. OK moves and leaves the dialog open; Cancel unloads it. Each
// box's move, its records and its picking-list entry included, is one transaction.
#pragma once

#include <functional>
#include <string>

#include "ui/ui.h"

class offsite : public ui::Form {
  public:
    offsite();

    // The banner's wait after a move, in milliseconds (tests shorten it).
    static inline int BannerMilliseconds = 2000;
    // Called with the box number after a box's check, before its locks (tests time another
    // workstation's move there).
    static inline std::function<void(const std::string& boxNo)> BeforeLocks;

    // The space the boxes go to: the text of Space_No when OK was pressed.
    std::string TargetSpaceNo;

    ui::Label Label2{this, "Label2"};
    ui::TextBox BoxNumber{this, "BoxNumber"};
    ui::CommandButton Box_button{this, "Box_button", ui::Look::Picture};
    ui::Label Label1{this, "Label1"};
    ui::ComboBox RCCombo{this, "RCCombo"};
    ui::Label Label3{this, "Label3"};
    ui::TextBox Space_No{this, "Space_No"};
    ui::CommandButton cmdSpaceNo{this, "cmdSpaceNo", ui::Look::Picture};
    // The records centre of the space in Space_No; shown, never read.
    ui::TextBox RecCentre{this, "RecCentre"};
    // The box type of the box in BoxNumber, for the space picker; never shown.
    ui::TextBox BoxType{this, "BoxType"};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};
    ui::CommandButton ArchMsg{this, "ArchMsg"};
    ui::Timer Timer2{this, "Timer2"};

    void Ok_Click();
    void Cancel_Click();
    // Shows ArchMsg for the banner's wait, without running input meanwhile.
    void FlashArchMsg();

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

  private:
    void BoxNumber_Change();
    void Space_No_Change();
    void RCCombo_Change();
    void Timer2_Timer();
    void Box_button_Click();
    void cmdSpaceNo_Click();

    void EnableButtons(bool enabled);
    bool ChangeBoxSpace(int index);
    bool ArchivingBoxDataValidation(int index, std::string& boxNo, std::string& spaceNo, std::string& centre);
    bool LockBoxAndSpaces(const std::string& boxNo, const std::string& centre);
    bool CheckBoxDestroyed();
    // The movement and audit records, inside the move's transaction: empty when written, else what
    // failed. Shows nothing.
    std::string WriteBoxMoveRecords(const std::string& centre, const std::string& spaceNo,
                                    const std::string& boxNo);
    std::string AuditInStandardSet(const std::string& boxNo, const std::string& place);
    // The box's picking-list entry, inside the move's transaction: empty when written, else what
    // failed.
    std::string PickBox(const std::string& boxNo);

    // Set by WriteBoxMoveRecords: the audit trail passed its limit ("Audit trail is nearly full!"
    // after the commit).
    bool auditNearlyFull_ = false;
    bool running_ = false;  // OK is at work: the window's close is refused
};
