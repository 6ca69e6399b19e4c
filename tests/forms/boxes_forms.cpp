// The other-content dialog as the main window shows it: for editing, for the archive action and
// for viewing, and with its indexing panel and its banner up. The box move dialog for one box and
// for several, and with its banner up.
#include <QWidget>

#include "disposition/OtherContDlg.h"
#include "disposition/offsite.h"
#include "forms/registry.h"
#include "session/SharedState.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/Neighbours.h"
#include "workbench/demo_support.h"

namespace {

QWidget& Window(ui::Form& form) {
    for (ui::Control* c : form.Controls())
        if (QWidget* w = c->Widget()) w->setObjectName(ui::ToQString(c->Name()));
    return *form.Window();
}

void ShowOtherContDlg(forms::Layouts& l) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    modMain::SelectedContentBoxNos.clear();
    std::string layout;
    ui.OnEveryModal<OtherContDlg>([&](OtherContDlg& d) {
        l.Check(layout, Window(d));
        if (layout == "editing") {
            d.oUM_UserMsg(1280, 0, 0);
            d.ArchMsg.SetVisible(true);
            l.Check("indexing, with the banner", Window(d));
            d.Picture1.SetVisible(false);
            d.ArchMsg.SetVisible(false);
        }
        d.Hide();
    });
    const auto steps = {std::pair{"editing", Operations::Intermediate},
                        std::pair{"archive", Operations::Archive}};
    for (const auto& [name, operation] : steps) {
        layout = name;
        modMain::OperationCode = operation;
        contracts::Disposition().ShowOtherContent();
    }
    layout = "viewing";
    contracts::Disposition().ShowOtherContentReadOnly(std::string(20, 'W'));
}

[[maybe_unused]] const bool kOtherContDlg =
    forms::Register({forms::Program::Boxwell, "OtherContDlg", ShowOtherContDlg});

void ShowBoxMove(forms::Layouts& l) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    std::string layout;
    ui.OnEveryModal<offsite>([&](offsite& d) {
        d.RCCombo.SetText(std::string(20, 'W'));
        d.RecCentre.SetText(std::string(20, 'W'));
        l.Check(layout, Window(d));
        if (layout == "one box") {
            d.ArchMsg.SetVisible(true);
            l.Check("with the banner", Window(d));
        }
        d.Unload();
    });
    layout = "one box";
    contracts::Disposition().ShowBoxMove(std::string(20, 'W'), "");
    layout = "several boxes";
    contracts::Disposition().ShowBoxMove(modMain::MultipleSelectionMarker, modMain::MultipleSelectionMarker);
}

[[maybe_unused]] const bool kOffsite = forms::Register({forms::Program::Boxwell, "offsite", ShowBoxMove});

}  // namespace
