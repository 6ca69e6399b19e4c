// Boxwell's forms, each shown as the program shows it: the main window on the demo records office
// in each object kind, the disposition dialog as each action button lays it out, and the reason
// dialog of a freeze and of an unfreeze.
#include <QStyle>
#include <QWidget>

#include <string>
#include <vector>

#include "forms/form_window.h"
#include "forms/registry.h"
#include "session/FormUtils.h"
#include "session/conffld.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/demo_support.h"
#include "workbench/frmFrzReason.h"

namespace {

using forms::Heading;
using forms::Layouts;
using forms::Program;
using forms::Window;

// The headings of a heading line laid out by General::SetTabStops (its last call), each with the
// room up to the next tab stop; the last one has the rest of the box.
std::vector<Heading> HeadingLine(ui::TextBox& line, const std::vector<std::string>& design) {
    const QStringList shown = ui::ToQString(line.Text()).split(QChar('\t'));
    const QFont font = line.Font();
    QWidget* box = line.Widget();
    const int textRight =
        box->contentsRect().width() - 4 - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    std::vector<Heading> out;
    int left = 0;
    for (std::size_t i = 0; i < design.size(); ++i) {
        const int right =
            i + 1 < design.size() ? ui::DialogUnitsToPixels(font, General::TabStops[i]) : textRight;
        out.push_back(
            {i < static_cast<std::size_t>(shown.size()) ? shown[static_cast<qsizetype>(i)] : QString(),
             ui::ToQString(design[i]), font, right - left});
        left = right;
    }
    return out;
}

std::string Label(const std::vector<std::string>& labels, std::size_t i) {
    return i < labels.size() ? labels[i] : std::string();
}

void ShowArchiving(Layouts& l) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    Archiving& w = office.Window();
    const auto& f = conffld::FileLabels;
    const auto& d = conffld::DocumentLabels;
    const auto& b = conffld::BoxLabels;
    struct Kind {
        const char* name;
        ui::OptionButton& option;
        std::vector<std::string> headings;
    };
    const Kind kinds[] = {
        {"Files", w.OptF, {Label(f, 0), Label(f, 1), Label(f, 16), Label(f, 20), Label(b, 0)}},
        {"Boxes", w.OptB, {Label(b, 0), Label(b, 3), Label(b, 2)}},
        {"Loose Documents", w.OptLD, {Label(d, 1), Label(b, 0), Label(d, 5)}},
        {"Other Content", w.OptOC, {Label(b, 0), Label(b, 16)}},
        {"Attached Documents", w.OptAD, {Label(d, 1), Label(f, 0), Label(f, 1), Label(b, 0)}},
    };
    // The first window a user sees: file folders, before any click.
    l.Check("as it opens", Window(w), HeadingLine(w.TitleLine1, kinds[0].headings));
    for (const Kind& k : kinds) {
        ui::test::Click(k.option);
        l.Check(k.name, Window(w), HeadingLine(w.TitleLine1, k.headings));
    }
}

void ShowArchDlg(Layouts& l) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    if (!office.Started()) return;
    Archiving& w = office.Window();
    std::string layout;
    ui.OnEveryModal<ArchDlg>([&](ArchDlg& d) {
        l.Check(layout, Window(d));
        d.Hide();
    });
    struct Step {
        const char* kind;
        ui::OptionButton& option;
        std::vector<ui::CommandButton*> actions;
    };
    // Every action each kind offers the dialog for, one after the other as a user may press them
    // (the dialog keeps what the last layout left); nothing selected, so no check stops one.
    const Step steps[] = {
        {"file folders",
         w.OptF,
         {&w.ArchiveBtn, &w.CloseFileBtn, &w.IntStoBtn, &w.DestroyBtn, &w.cmdVRReview}},
        {"boxes", w.OptB, {&w.ArchiveBtn, &w.DestroyBtn, &w.cmdVRReview}},
        {"loose documents", w.OptLD, {&w.IntStoBtn, &w.ArchiveBtn, &w.DestroyBtn, &w.cmdVRReview}},
        {"attached documents", w.OptAD, {&w.IntStoBtn, &w.ArchiveBtn, &w.DestroyBtn, &w.cmdVRReview}},
        {"boxes after documents", w.OptB, {&w.ArchiveBtn}},
    };
    for (const Step& s : steps) {
        ui::test::Click(s.option);
        for (ui::CommandButton* action : s.actions) {
            for (int i = 0; i < w.List.ListCount(); ++i)
                w.List.SetSelected(i, false);
            layout = action->Caption() + " on " + s.kind;
            ui::test::Click(*action);
        }
    }
}

void ShowFreezeReason(Layouts& l) {
    ui::test::TestUi ui;
    using Mode = frmFrzReason::Mode;
    for (const auto& [name, mode] :
         {std::pair{"freeze", Mode::kFreeze}, std::pair{"unfreeze", Mode::kUnfreeze}}) {
        ui.OnModal<frmFrzReason>([&l, name = name](frmFrzReason& f) {
            l.Check(name, Window(f));
            ui::test::Click(f.Cancel);
        });
        ui::The<frmFrzReason>().Ask(mode);
    }
}

// ---- The entries ----

[[maybe_unused]] const bool kArchiving = forms::Register({Program::Boxwell, "Archiving", ShowArchiving});
[[maybe_unused]] const bool kArchDlg = forms::Register({Program::Boxwell, "ArchDlg", ShowArchDlg});
[[maybe_unused]] const bool kFreezeReason =
    forms::Register({Program::Boxwell, "frmFrzReason", ShowFreezeReason});

}  // namespace
