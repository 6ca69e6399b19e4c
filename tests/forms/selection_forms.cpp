// The three criteria dialogs, each opened from the main window's Select on the demo records office
// (which the program's neighbours serve, the criteria dialogs among them).
#include <QWidget>

#include <functional>

#include "forms/registry.h"
#include "selection/BoxSelect.h"
#include "selection/DocSelect.h"
#include "selection/FileSelect.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"
#include "workbench/demo_support.h"

namespace {

using forms::Layouts;
using forms::Program;

// The dialog of the kind `option` stands for, as Select shows it; Cancel closes it again.
template <class Dialog>
void ShowCriteria(Layouts& l, const char* layout, ui::OptionButton Archiving::*option) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    Archiving& w = office.Window();
    ui::test::Click(w.*option);
    ui.OnModal<Dialog>([&](Dialog& d) {
        for (ui::Control* c : d.Controls())
            if (QWidget* widget = c->Widget()) widget->setObjectName(ui::ToQString(c->Name()));
        l.Check(layout, *d.Window());
        ui::test::Click(d.CancelButton);
    });
    ui::test::Click(w.SelectBtn);
}

[[maybe_unused]] const bool kFileSelect =
    forms::Register({Program::Boxwell, "FileSelect",
                     [](Layouts& l) { ShowCriteria<FileSelect>(l, "file folders", &Archiving::OptF); }});
[[maybe_unused]] const bool kBoxSelect =
    forms::Register({Program::Boxwell, "BoxSelect",
                     [](Layouts& l) { ShowCriteria<BoxSelect>(l, "boxes", &Archiving::OptB); }});
[[maybe_unused]] const bool kDocSelect =
    forms::Register({Program::Boxwell, "DocSelect",
                     [](Layouts& l) { ShowCriteria<DocSelect>(l, "loose documents", &Archiving::OptLD); }});

}  // namespace
