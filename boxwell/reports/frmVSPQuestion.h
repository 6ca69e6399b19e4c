// "Print Options": the modal dialog in which the user chooses where a report goes (preview and
// printer, or a report file), its orientation, and by the report's kind its format or its order.
// ShowPrintOptions (modvsPrinter.h) lays it out for the kind and shows it; its answer lands in the
// report flags. The title-bar close acts as Cancel.
#pragma once

#include <cstdint>
#include <string>

#include "ui/ui.h"

class frmVSPQuestion : public ui::Form {
  public:
    frmVSPQuestion();

    // 0 OK: the choices of the visible frames into the report flags (a hidden frame's flag is
    // false); 1 Cancel: ReportStopped. Either clears ReportStopped first, then unloads the dialog.
    void cmdAll_Click(int index);

    ui::Frame fmeTo{this, "fmeTo", ui::Look::ThreeD};
    ui::ControlArray<ui::OptionButton> optAll{this, "optAll", 2, ui::Look::ThreeD};
    ui::Frame fmeOrientation{this, "fmeOrientation", ui::Look::ThreeD};
    ui::OptionButton optPortrait{this, "optPortrait", ui::Look::ThreeD};
    ui::OptionButton optLandscape{this, "optLandscape", ui::Look::ThreeD};
    ui::Frame fmeFormat{this, "fmeFormat", ui::Look::ThreeD};
    ui::OptionButton OptionSimple{this, "OptionSimple", ui::Look::ThreeD};
    ui::OptionButton OptionDetail{this, "OptionDetail", ui::Look::ThreeD};
    ui::Frame fmeSort{this, "fmeSort", ui::Look::ThreeD};
    ui::OptionButton NumberOrder{this, "NumberOrder", ui::Look::ThreeD};
    ui::OptionButton LocationOrder{this, "LocationOrder", ui::Look::ThreeD};
    ui::ControlArray<ui::CommandButton> cmdAll{this, "cmdAll", 2, ui::Look::ThreeD};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

  private:
    bool answered_ = false;  // a button answered this load's dialog
};
