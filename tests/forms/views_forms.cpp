// The record detail views, each opened from the main window's Details on the demo records office
// as the program opens them: the file and document cards on both tabs, the box card, and the
// related-documents and markups windows of the document card.

#include <functional>
#include <string>

#include "forms/form_window.h"
#include "forms/registry.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "views/BOXVIEW.h"
#include "views/FIC0.h"
#include "views/LDV0.h"
#include "views/RelatedForm.h"
#include "views/SupplementalView.h"
#include "views/cards_support.h"
#include "workbench/Archiving.h"
#include "workbench/demo_support.h"

namespace {

using forms::Layouts;
using forms::Program;
using forms::Window;

// Details on the first line of the kind `option` names, on the demo office with the cards
// installed; `card` runs while the card is shown, which is closed with `close` afterwards.
template <class Card>
void OnDemoCard(ui::OptionButton Archiving::*option,
                const std::function<void(ui::test::TestUi&, Card&)>& card, ui::CommandButton Card::*close) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    Archiving& w = office.Window();
    cards_support::OpenFromDetails<Card>(
        ui, w, w.*option, 0, [&](Card& c) { card(ui, c); }, close);
}

void ShowFileCard(Layouts& l) {
    OnDemoCard<FIC0>(
        &Archiving::OptF,
        [&](ui::test::TestUi& ui, FIC0& f) {
            l.Check("Profile", Window(f));
            f.SSTab1.SetCurrentTab(1);
            l.Check("Other", Window(f));
            ui.OnModal<SupplementalView>([&](SupplementalView& v) {
                l.Check("markups", Window(v));
                ui::test::Click(v.cmdClose);
            });
            ui::test::Click(f.cmdSuppList);
        },
        &FIC0::Cancel);
}

void ShowDocumentCard(Layouts& l) {
    for (auto [kind, name] :
         {std::pair{&Archiving::OptLD, "loose"}, std::pair{&Archiving::OptAD, "attached"}}) {
        OnDemoCard<LDV0>(
            kind,
            [&, name = std::string(name)](ui::test::TestUi& ui, LDV0& f) {
                l.Check(name + ", registration", Window(f));
                f.SSTab1.SetCurrentTab(1);
                l.Check(name + ", records management", Window(f));
                ui.OnModal<RelatedForm>([&](RelatedForm& r) {
                    l.Check("related documents", Window(r));
                    ui::test::Click(r.Cancel);
                });
                ui::test::Click(f.cmdRelated);
            },
            &LDV0::Command3);
    }
}

void ShowBoxCard(Layouts& l) {
    OnDemoCard<BOXVIEW>(
        &Archiving::OptB, [&](ui::test::TestUi&, BOXVIEW& b) { l.Check("box", Window(b)); },
        &BOXVIEW::Cancel);
}

[[maybe_unused]] const bool kFileCard = forms::Register({Program::Boxwell, "FIC0", ShowFileCard});
[[maybe_unused]] const bool kDocumentCard = forms::Register({Program::Boxwell, "LDV0", ShowDocumentCard});
[[maybe_unused]] const bool kBoxCard = forms::Register({Program::Boxwell, "BOXVIEW", ShowBoxCard});

}  // namespace
