// "Related Documents": the ten related-document numbers of the document the document details
// view shows (modMain::RelatedDocNos), read-only. Shown modal by that view; Cancel unloads it.
#pragma once

#include "ui/ui.h"

class RelatedForm : public ui::Form {
  public:
    RelatedForm();

    ui::ControlArray<ui::Label> Label1{this, "Label1", 10};
    ui::ControlArray<ui::TextBox> Related{this, "Related", 10};
    // Never shown: the system opens the window only to look.
    ui::CommandButton Ok{this, "Ok"};
    ui::CommandButton Cancel{this, "Cancel"};

  protected:
    void Design() override;
    // REQUIRES: modMain::RelatedDocNos has ten entries (else run-time error 9).
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;

  private:
    void Cancel_Click();
};
