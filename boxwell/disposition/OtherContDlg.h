// The other-content dialog: the free text of one or several boxes, kept in CONT as numbered
// 500-character lines under the box's internal number, and given to the keyword index.
//
// The main window shows it modal (through contracts::DispositionDialogs); its boxes are
// modMain::SelectedContentBoxNos, or the one box its box field names. Cancel hides it; OK saves
// and leaves it open. Each box's lines, its BOX record and its picking-list entry change in one
// transaction.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/ui.h"

namespace General {
class StoreFailure;
}

class OtherContDlg : public ui::Form {
  public:
    OtherContDlg();

    // The banner's wait after a saved box, in milliseconds (tests shorten it).
    static inline int BannerMilliseconds = 2000;
    // The pause between two tries of an index run that met a word another user's run holds.
    static inline std::function<void()> WaitForIndexRecords = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    };

    // The text as last loaded into Content (blank when none).
    std::string LoadedContent;

    ui::Label Label2{this, "Label2"};
    ui::TextBox BoxNumber{this, "BoxNumber"};
    ui::CommandButton Box_button{this, "Box_button", ui::Look::Picture};
    ui::Label Label1{this, "Label1"};
    ui::TextBox Content{this, "Content", ui::Lines::Multi, ui::vbVertical};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};
    ui::CommandButton ArchMsg{this, "ArchMsg"};
    ui::PictureBox Picture1{this, "Picture1"};
    ui::Label Label3{this, "Label3"};
    ui::ProgressBar CSMeter1{this, "CSMeter1"};

    // The keyword index's progress messages (1280 start, 1279 wParam done of lParam).
    void oUM_UserMsg(int message, int32_t wParam, int32_t lParam);

    void Ok_Click();
    void Cancel_Click();

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

  private:
    void BoxNumber_Change();
    void Box_button_Click();
    void Content_Change();

    // The boxes OK saves into: the one the box field names, else every selected box.
    std::vector<std::string> Targets();
    // `text` is the content as it stood when OK was pressed: the same for every box.
    bool ProcessOtherContent(const std::string& selected, const std::string& text);
    // The box as it is stored (20 characters) into `box`, found as typed or upper-cased.
    bool ArchivingOCDataValidation(const std::string& selected, std::string& box);
    bool LockBoxAndOtherContent(const std::string& box);
    bool CheckBoxAlreadyDone();
    bool SaveOtherContent(const std::string& box, const std::string& text);
    bool WriteContentLines(int32_t owner, const std::string& text);
    void IndexContent(const std::string& text, int32_t internalNo);
    void UnlockBoxAndOtherContent();
    void FlashArchMsg();
    void SetButtonsEnabled(bool enabled);
    void LoadText(const std::string& box);
    void Unreadable(const General::StoreFailure& failure);

    bool activating_ = false;     // Form_Activate presets the box field
    bool unread_ = false;         // the box's text could not be read: OK is not offered
    bool buttonsEnabled_ = true;  // SetButtonsEnabled's last word
    bool running_ = false;        // OK is at work: the window's close is refused
};
