// The small modal dialog that asks for the reason of a freeze or an unfreeze.
//
// The caller says which it asks for and learns how the dialog ended from Ask's result; OK hides
// the dialog (it keeps its text until the next Ask empties it), Cancel and the close box unload it.
#pragma once

#include <optional>
#include <string>

#include "ui/ui.h"

class frmFrzReason : public ui::Form {
  public:
    enum class Mode { kFreeze, kUnfreeze };
    enum class Result { kCancelled, kOk };

    frmFrzReason();

    // Shows the dialog modal for `mode` with an empty reason. The reason typed, never blank, when
    // the user pressed OK; nothing after Cancel or the close box.
    std::optional<std::string> Ask(Mode mode);

    Mode CurrentMode() const { return mode_; }
    Result LastResult() const { return result_; }

    ui::Label Label1{this, "Label1"};
    ui::TextBox frzReason{this, "frzReason"};
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;

  private:
    void Ok_Click();
    void Cancel_Click();

    Mode mode_ = Mode::kFreeze;
    Result result_ = Result::kCancelled;
};
