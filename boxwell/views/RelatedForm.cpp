#include "views/RelatedForm.h"

#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "views/CardSupport.h"

namespace {

constexpr const char kName[] = "RelatedForm";

}  // namespace

RelatedForm::RelatedForm() : Form(kName) {
    Cancel.Click = [this] { General::TrapErrors(kName, "Cancel_Click", [this] { Cancel_Click(); }); };
    Related.GotFocus = [this](int i) {
        General::TrapErrors(kName, "Related_GotFocus",
                            [this, i] { views::Highlight(*this, Related(i), true); });
    };
    Related.LostFocus = [this](int i) {
        General::TrapErrors(kName, "Related_LostFocus",
                            [this, i] { views::Highlight(*this, Related(i), false); });
    };
}

void RelatedForm::Design() {
    SetCaption("Related Documents");
    SetBorderStyle(ui::vbFixedDialog);
    SetClientSize(5775, 3855);
    for (int i = 0; i < 10; ++i) {
        Label1(i).Move(120, 150 + 360 * i, 420, 225);
        Label1(i).SetCaption(std::to_string(i + 1) + ".");
        Label1(i).SetAlignment(1);
        Related(i).Move(600, 120 + 360 * i, 3735, 285);
        Related(i).SetMaxLength(60);
    }
    Ok.Move(4500, 120, 1155, 375);
    Ok.SetCaption("&OK");
    Ok.SetDefault(true);
    Cancel.Move(4500, 600, 1155, 375);
    Cancel.SetCaption("&Cancel");
    Cancel.SetCancel(true);
}

void RelatedForm::Form_Load() {
    ui::FocusHelper::Instance().Register(*this);
    for (int i = 0; i < 10; ++i)
        Related(i).SetText(modMain::RelatedDocNos.at(static_cast<std::size_t>(i)));
    // View mode, the only one the system opens: nothing can be changed, Cancel takes OK's place.
    for (int i = 0; i < 10; ++i)
        Related(i).SetLocked(true);
    Ok.SetVisible(false);
    Cancel.SetTop(Ok.Top());
    Move(4550, 3650, Width(), Height());
    if (General::SameText(ui::App().ExeName, "VELLBTN")) SetHelpContextID(3);
}

void RelatedForm::Form_Unload(int&) {
    ui::FocusHelper::Instance().Unregister(*this);
}

void RelatedForm::Form_Activate() {
    General::TrapErrors(kName, "Form_Activate", [this] {
        if (Cancel.Enabled()) Cancel.SetFocus();
    });
}

void RelatedForm::Cancel_Click() {
    modMain::PickAccepted = 0;
    Unload();
}
