// The report windows: the options dialog as each report kind lays it out, the progress window
// with the titles of the disposal-action reports, and the report browser.
#include <QWidget>

#include <string>

#include "forms/registry.h"
#include "reports/frmBrowser.h"
#include "reports/frmPrint.h"
#include "reports/frmVSPQuestion.h"
#include "reports/modvsPrinter.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"

namespace {

using forms::Layouts;
using forms::Program;

// The form's window, its widgets named after their controls for the report.
QWidget& Window(ui::Form& form) {
    for (ui::Control* c : form.Controls())
        if (QWidget* w = c->Widget()) w->setObjectName(ui::ToQString(c->Name()));
    return *form.Window();
}

void ShowPrintOptions(Layouts& l) {
    ui::test::TestUi ui;
    const std::pair<const char*, int16_t> kinds[] = {
        {"boxes and documents", modvsPrinter::kReportBoxes},
        {"file folders", modvsPrinter::kReportFileFolders},
        {"another kind", 9},
    };
    for (const auto& [name, kind] : kinds) {
        ui.OnModal<frmVSPQuestion>([&l, name = name](frmVSPQuestion& f) {
            l.Check(name, Window(f));
            ui::test::Click(f.cmdAll(1));
        });
        modvsPrinter::ShowPrintOptions(kind);
    }
}

void ShowProgress(Layouts& l) {
    ui::test::TestUi ui;
    // The titles the disposal-action reports give, with their message, as StartReport sets them.
    for (const char* title : {"BOXES REQUIRING DISPOSAL ACTION", "LOOSE DOCUMENTS REQUIRING DISPOSAL ACTION",
                              "ATTACHED DOCUMENTS REQUIRING DISPOSAL ACTION",
                              "FILE FOLDERS REQUIRING DISPOSAL ACTION - LOCATION ORDER",
                              "FILE FOLDERS REQUIRING DISPOSAL ACTION - FILE NUMBER ORDER"}) {
        frmPrint& f = ui::The<frmPrint>();
        f.SetLines("Now Printing", title, "To stop report, press Cancel");
        f.Show();
        l.Check(title, Window(f));
        f.Dismiss();
    }
}

void ShowBrowser(Layouts& l) {
    ui::test::TestUi ui;
    frmBrowser& b = ui::The<frmBrowser>();
    b.Show();
    l.Check("as it opens", Window(b));
    b.Dismiss();
}

[[maybe_unused]] const bool kPrintOptions =
    forms::Register({Program::Boxwell, "frmVSPQuestion", ShowPrintOptions});
[[maybe_unused]] const bool kProgress = forms::Register({Program::Boxwell, "frmPrint", ShowProgress});
[[maybe_unused]] const bool kBrowser = forms::Register({Program::Boxwell, "frmBrowser", ShowBrowser});

}  // namespace
