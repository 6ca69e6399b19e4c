#include "views/SupplementalView.h"

#include "session/SharedState.h"
#include "views/CardSupport.h"

namespace {
constexpr const char kName[] = "SupplementalView";
}

SupplementalView::SupplementalView() : Form(kName) {
    cmdClose.Click = [this] { General::TrapErrors(kName, "cmdClose_Click", [this] { cmdClose_Click(); }); };
}

void SupplementalView::setSuppArr(const std::vector<std::string>& markups) {
    for (int i = 0; i < 10; ++i)
        txtSupplemental(i).SetText(markups.at(static_cast<std::size_t>(i)));
}

void SupplementalView::Design() {
    SetCaption("Supplemental Markups");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(3615, 3855);
    for (int i = 0; i < 10; ++i) {
        Label1(i).Move(120, 150 + 360 * i, 420, 225);
        Label1(i).SetCaption(std::to_string(i + 1) + ".");
        Label1(i).SetAlignment(1);
        txtSupplemental(i).Move(600, 120 + 360 * i, 1575, 285);
        txtSupplemental(i).SetLocked(true);
    }
    cmdClose.Move(2340, 120, 1155, 375);
    cmdClose.SetCaption("&Close");
    cmdClose.SetCancel(true);
}

void SupplementalView::Form_Load() {
    ui::FocusHelper::Instance().Register(*this);
    for (int i = 0; i < 10; ++i)
        txtSupplemental(i).SetText("");
}

void SupplementalView::Form_Unload(int&) {
    ui::FocusHelper::Instance().Unregister(*this);
}

void SupplementalView::cmdClose_Click() {
    modMain::PickAccepted = 0;
    Unload();
}
