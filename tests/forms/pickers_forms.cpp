// The number-list pickers and the basket's limit notice, each as its opener shows it, on the demo
// records office.
#include <QWidget>

#include <string>

#include "forms/registry.h"
#include "pickers/BoxNumberList.h"
#include "pickers/DocNumberList.h"
#include "pickers/FileNumberList.h"
#include "pickers/frmMsgNbMax.h"
#include "pickers/modDnolist.h"
#include "session/SharedState.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/Neighbours.h"
#include "workbench/demo_support.h"

namespace {

using forms::Layouts;
using forms::Program;

// The form's window, its widgets named after their controls for the report.
QWidget& Window(ui::Form& form) {
    for (ui::Control* c : form.Controls())
        if (QWidget* w = c->Widget()) w->setObjectName(ui::ToQString(c->Name()));
    return *form.Window();
}

// Opens a picker through the contract as its opener does and checks it as it first shows.
template <class F>
void ShowPicker(Layouts& l, const std::string& layout, void (contracts::Pickers::*open)(bool), bool flag) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    ui.OnModal<F>([&](F& f) {
        l.Check(layout, Window(f));
        ui::test::Click(f.Cancel);
    });
    modMain::PickAccepted = 0;
    (contracts::Picking().*open)(flag);
}

void ShowFileNumberList(Layouts& l) {
    ShowPicker<FileNumberList>(l, "file folders", &contracts::Pickers::ShowFileNumberList, true);
}

void ShowDocNumberList(Layouts& l) {
    for (bool attached : {false, true}) {
        modDnolist::AttachedDocsMode = attached;
        ShowPicker<DocNumberList>(l, attached ? "attached documents" : "loose documents",
                                  &contracts::Pickers::ShowDocNumberList, true);
    }
    modDnolist::AttachedDocsMode = false;
}

void ShowBoxNumberList(Layouts& l) {
    ShowPicker<BoxNumberList>(l, "boxes", &contracts::Pickers::ShowBoxNumberList, false);
}

void ShowLimitNotice(Layouts& l) {
    ui::test::TestUi ui;
    ui.OnModal<frmMsgNbMax>([&](frmMsgNbMax& n) {
        l.Check("limit reached", Window(n));
        ui::test::Click(n.cmdOK);
    });
    ui::The<frmMsgNbMax>().Show(ui::vbModal);
}

[[maybe_unused]] const bool kFileNumberList =
    forms::Register({Program::Boxwell, "FileNumberList", ShowFileNumberList});
[[maybe_unused]] const bool kDocNumberList =
    forms::Register({Program::Boxwell, "DocNumberList", ShowDocNumberList});
[[maybe_unused]] const bool kBoxNumberList =
    forms::Register({Program::Boxwell, "BoxNumberList", ShowBoxNumberList});
[[maybe_unused]] const bool kLimitNotice =
    forms::Register({Program::Boxwell, "frmMsgNbMax", ShowLimitNotice});

}  // namespace
