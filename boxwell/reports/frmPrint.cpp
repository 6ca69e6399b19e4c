#include "reports/frmPrint.h"

#include <QFontMetricsF>
#include <algorithm>

#include "reports/modvsPrinter.h"

namespace {

// The design's width of the lines and of the client area, in twips.
constexpr double kLineWidth = 3615;
constexpr double kClientWidth = 3795;
constexpr double kCancelLeft = 1365;

}  // namespace

frmPrint::frmPrint() : Form("frmPrint") {
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmPrint::Design() {
    SetCaption("Printing...");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(kClientWidth, 1230);
    double top = 90;
    for (ui::Label* label : {&lblMessage1, &lblMessage2, &lblMessage3}) {
        label->Move(90, top, kLineWidth, 195);
        label->SetCaption("Now printing");
        top += 210;
    }
    cmdCancel.Move(kCancelLeft, 780, 1065, 405);
    cmdCancel.SetCaption("&Cancel");
    cmdCancel.SetCancel(true);
}

void frmPrint::SetLines(const std::string& first, const std::string& second, const std::string& third) {
    double widest = kLineWidth;
    const std::pair<ui::Label*, const std::string*> lines[] = {
        {&lblMessage1, &first}, {&lblMessage2, &second}, {&lblMessage3, &third}};
    for (const auto& [label, text] : lines) {
        label->SetCaption(*text);
        // Two pixels of room, as a label draws its text inside its frame.
        const double width = QFontMetricsF(label->Font()).horizontalAdvance(ui::ToQString(*text)) + 2;
        widest = std::max(widest, width * ui::TwipsPerPixelX());
    }
    const double extra = widest - kLineWidth;
    for (const auto& line : lines)
        line.first->SetWidth(widest);
    SetClientSize(kClientWidth + extra, 1230);
    cmdCancel.SetLeft(kCancelLeft + extra / 2);
}

void frmPrint::Form_Load() {
    ui::FocusHelper::Instance().Register(*this);
}

void frmPrint::Form_Unload(int&) {
    // Cancel and the title-bar close stop the report; the report layer's own unload does not.
    if (!dismissing_) modvsPrinter::ReportStopped = true;
    ui::FocusHelper::Instance().Unregister(*this);
}

void frmPrint::cmdCancel_Click() {
    modvsPrinter::ReportStopped = true;
    Unload();
}

void frmPrint::Dismiss() {
    dismissing_ = true;
    Unload();
    dismissing_ = false;
}
