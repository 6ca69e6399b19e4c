// The space picker as the box move dialog opens it, on one of the demo office's records centres,
// with its first page and with an empty list.
#include <QWidget>

#include <string>

#include "Reference.h"
#include "pickers/SpaceNoList2.h"
#include "forms/registry.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/demo_support.h"

namespace {

QWidget& Window(ui::Form& form) {
    for (ui::Control* c : form.Controls())
        if (QWidget* w = c->Widget()) w->setObjectName(ui::ToQString(c->Name()));
    return *form.Window();
}

void ShowSpaceNoList2(forms::Layouts& l) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    for (const char* layout : {"a centre's spaces", "no space of the box type"}) {
        const std::string type = layout[0] == 'a' ? "" : "NO SUCH";
        ui.OnModal<SpaceNoList2>([&](SpaceNoList2& f) {
            l.Check(layout, Window(f));
            ui::test::Click(f.Cancel);
        });
        pickers::ShowSpaceNoList2(
            {[] { return std::string(demodata::kArchivesCentre); }, [type] { return type; }});
    }
}

[[maybe_unused]] const bool kSpaceNoList2 =
    forms::Register({forms::Program::Boxwell, "SpaceNoList2", ShowSpaceNoList2});

}  // namespace
