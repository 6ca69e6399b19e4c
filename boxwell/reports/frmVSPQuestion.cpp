#include "reports/frmVSPQuestion.h"

#include <exception>

#include "reports/modvsPrinter.h"

namespace {
constexpr int16_t kInformation = ui::vbOKOnly | ui::vbInformation;
}

frmVSPQuestion::frmVSPQuestion() : Form("frmVSPQuestion") {
    cmdAll.Click = [this](int index) { cmdAll_Click(index); };
}

void frmVSPQuestion::Design() {
    SetCaption("Print Options");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(3945, 2610);
    struct FrameDef {
        ui::Frame& frame;
        const char* caption;
        double top;
        ui::OptionButton& first;
        const char* firstCaption;
        ui::OptionButton& second;
        const char* secondCaption;
        double secondTop;
    };
    const FrameDef frames[] = {
        {fmeTo, "Print To:", 0, optAll(0), "Print to Screen/Printer", optAll(1), "Print to File", 540},
        {fmeOrientation, "Select report format", 870, optPortrait, "Portrait", optLandscape, "Landscape",
         570},
        {fmeFormat, "Select report format", 1740, OptionSimple, "Simple Report", OptionDetail,
         "Detailed Report", 570},
        {fmeSort, "Select report order", 1740, NumberOrder, "Number Order", LocationOrder, "Location Order",
         540},
    };
    for (const FrameDef& f : frames) {
        f.frame.Move(0, f.top, 2715, 855);
        f.frame.SetCaption(f.caption);
        f.first.SetContainer(f.frame);
        f.first.Move(120, 270, 2475, 255);
        f.first.SetCaption(f.firstCaption);
        f.first.SetValue(true);
        f.second.SetContainer(f.frame);
        f.second.Move(120, f.secondTop, 2475, 255);
        f.second.SetCaption(f.secondCaption);
    }
    cmdAll(0).Move(2760, 30, 1145, 375);
    cmdAll(0).SetCaption("&Ok");
    cmdAll(0).SetDefault(true);
    cmdAll(1).Move(2760, 450, 1145, 375);
    cmdAll(1).SetCaption("&Cancel");
    cmdAll(1).SetCancel(true);
}

void frmVSPQuestion::Form_Load() {
    answered_ = false;
    ui::FocusHelper::Instance().Register(*this);
    Move((ui::ScreenWidthTwips() - Width()) / 2, (ui::ScreenHeightTwips() - Height()) / 2, Width(), Height());
}

void frmVSPQuestion::Form_Unload(int&) {
    // The title-bar close answers as Cancel does.
    if (!answered_) modvsPrinter::ReportStopped = true;
    ui::FocusHelper::Instance().Unregister(*this);
}

void frmVSPQuestion::cmdAll_Click(int index) {
    using namespace modvsPrinter;
    try {
        ReportStopped = false;
        if (index == 0) {
            ReportToFile = !optAll(0).Value();
            ReportDetailed = false;
            if (fmeFormat.Visible()) ReportDetailed = OptionDetail.Value();
            ReportLocationOrder = false;
            if (fmeSort.Visible()) ReportLocationOrder = LocationOrder.Value();
            ReportLandscape = false;
            if (fmeOrientation.Visible()) ReportLandscape = optLandscape.Value();
        } else {
            ReportStopped = true;
        }
    } catch (const std::exception&) {
        ReportVbError(kInformation);
    }
    answered_ = true;
    Unload();
}
