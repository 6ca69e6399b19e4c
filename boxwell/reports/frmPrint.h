// "Printing...": the modeless progress window of a running report. Its Cancel (also Esc and the
// title-bar close) stops the report at the report code's next test of ReportStopped; the report
// layer fills its three lines, shows it and unloads it at the report's end.
#pragma once

#include <cstdint>
#include <string>

#include "ui/ui.h"

class frmPrint : public ui::Form {
  public:
    frmPrint();

    // The three lines, top to bottom; the window widens so that the longest stays on one line.
    void SetLines(const std::string& first, const std::string& second, const std::string& third);
    // ReportStopped := true; the window unloads itself.
    void cmdCancel_Click();
    // Unloads the window as the report layer does at the end of a report: stops nothing.
    void Dismiss();

    ui::Label lblMessage1{this, "lblMessage1"};
    ui::Label lblMessage2{this, "lblMessage2"};
    ui::Label lblMessage3{this, "lblMessage3"};
    ui::CommandButton cmdCancel{this, "cmdCancel"};

  protected:
    void Design() override;
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

  private:
    bool dismissing_ = false;
};
