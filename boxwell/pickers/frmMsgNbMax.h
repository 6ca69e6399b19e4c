// The notice shown once when the file basket reaches its limit.
#pragma once

#include "ui/ui.h"

class frmMsgNbMax : public ui::Form {
  public:
    frmMsgNbMax();

    ui::PictureBox Picture1{this, "Picture1"};
    ui::Label Label1{this, "Label1"};
    ui::Label Label2{this, "Label2"};
    ui::CommandButton cmdOK{this, "cmdOK"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
};
