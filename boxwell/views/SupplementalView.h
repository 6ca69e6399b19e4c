// "Supplemental Markups": the ten supplemental markups of a file folder or document, read-only.
// The detail cards fill it with setSuppArr and then show it modal; Close unloads it.
#pragma once

#include <string>
#include <vector>

#include "ui/ui.h"

class SupplementalView : public ui::Form {
  public:
    SupplementalView();

    // Box i shows markups[i], i = 0..9 (the first box touched loads the form). A list of fewer
    // than ten stops at its end with run-time error 9, the boxes before keeping their new text.
    void setSuppArr(const std::vector<std::string>& markups);

    ui::ControlArray<ui::Label> Label1{this, "Label1", 10};
    ui::ControlArray<ui::TextBox> txtSupplemental{this, "txtSupplemental", 10};
    ui::CommandButton cmdClose{this, "cmdClose"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

  private:
    void cmdClose_Click();
};
