#include "hands.h"

#include <QApplication>
#include <algorithm>
#include <QTest>
#include <QWidget>
#include <sstream>

#include "session/SharedState.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace mouse {

namespace {

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items)
        out += "[" + s + "]";
    return out;
}

std::string HandOver() {
    std::ostringstream out;
    out << "accepted=" << modMain::PickAccepted << " value=[" << modMain::PickedValue << "]"
        << " files=" << Joined(modMain::SelectedFileNos) << " parts=" << Joined(modMain::SelectedPartNos)
        << " boxes=" << Joined(modMain::SelectedBoxNos) << " content=" << Joined(modMain::SelectedContentBoxNos)
        << " loose=" << Joined(modMain::SelectedLooseDocNos) << " attached=" << Joined(modMain::SelectedAttachedDocNos)
        << " location=[" << modMain::LastLocation << "]";
    return out.str();
}

std::string ListLines(Archiving& w) {
    std::string out;
    for (int i = 0; i < w.List.ListCount(); ++i)
        out += w.List.List(i) + (w.List.Selected(i) ? " *" : "") + "\n";
    return out;
}

// The access key of a caption ("Clea&r" -> 'r'), 0 when it has none.
char AccessKey(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// The dialog tried: its fields typed, the row's pause, the button pressed.
void Try(const Row& row, Press how, ui::Form& f, Outcome& o) {
    if (!Activate(f)) {
        o.trouble = std::string(f.Name()) + " never became the active window";
        return;
    }
    for (const Typed& t : row.typed) {
        auto* field = dynamic_cast<ui::TextControl*>(Find(f, t.field));
        if (!field) {
            o.trouble = std::string("no text field ") + t.field + " in " + f.Name();
            return;
        }
        if (!field->Visible() || !field->Enabled()) {
            o.trouble = std::string(t.field) + " cannot be typed into (hidden or disabled)";
            return;
        }
        if (!ui::test::Type(*field, t.text)) {
            o.trouble = std::string("the focus did not go to ") + t.field;
            return;
        }
    }
    if (row.pause > 0) Settle(row.pause);
    auto* button = dynamic_cast<ui::CommandButton*>(Find(f, row.button));
    if (!button) {
        o.trouble = std::string("no button ") + row.button + " in " + f.Name();
        return;
    }
    o.trouble = PressButton(f, *button, how);
    o.fields.push_back(f.Name() + ": " + Fields(f));
}

}  // namespace

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

std::string PressButton(ui::Form& form, ui::CommandButton& button, Press how) {
    // Neither hand presses a button that cannot be pressed.
    if (!button.Visible() || !button.Enabled()) return button.Name() + " is hidden or disabled";
    if (how == Press::Mouse || how == Press::MouseQueued) {
        if (how == Press::Mouse)
            ClickWithMouse(button);
        else
            ClickWithReleaseQueued(button);
        Settle();
        return {};
    }
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return "no control holds the focus to press a key in";
    if (form.DefaultButton() == &button) {
        QTest::keyClick(focus, Qt::Key_Return);
    } else if (form.CancelButton() == &button) {
        QTest::keyClick(focus, Qt::Key_Escape);
    } else if (const char key = AccessKey(button.Caption())) {
        QTest::keyClick(focus, key, Qt::AltModifier);
    } else {
        for (int tabs = 0; !button.Widget()->hasFocus(); ++tabs) {
            if (tabs == 40 || !QApplication::focusWidget()) return "Tab never reached " + button.Name();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(button.Widget(), Qt::Key_Space);
    }
    Settle();
    return {};
}

std::string Fields(ui::Form& form) {
    if (!form.IsLoaded()) return "(unloaded)";
    std::string out;
    for (ui::Control* c : form.Controls()) {
        auto* t = dynamic_cast<ui::TextControl*>(c);
        if (!t) continue;
        out += c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "") + "=[" + t->Text() + "] ";
    }
    return out;
}

Outcome Run(const Row& row, Press how) {
    return Visit(row, [&row, how](ui::Form& f, Outcome& o) { Try(row, how, f, o); });
}

Outcome Visit(const Row& row, const std::function<void(ui::Form&, Outcome&)>& script) {
    Outcome o;
    Office office;
    if (!office.Started()) {
        o.trouble = office.Error();
        return o;
    }
    Archiving& w = office.Window();
    for (const Step& step : row.via) {
        office.OnModal(step.form, [&o, step](ui::Form& f) {
            if (!o.trouble.empty()) return;
            if (!Activate(f)) {
                o.trouble = std::string(step.form) + " never became the active window";
                return;
            }
            for (const Typed& t : step.typed) {
                auto* field = dynamic_cast<ui::TextControl*>(Find(f, t.field));
                if (!field || !ui::test::Type(*field, t.text)) {
                    o.trouble = std::string("cannot type into ") + t.field + " of " + step.form;
                    return;
                }
            }
            ui::Control* button = Find(f, step.button);
            if (!button) {
                o.trouble = std::string("no button ") + step.button + " in " + step.form;
                return;
            }
            ui::test::Click(*button);
            o.fields.push_back(f.Name() + ": " + Fields(f));
        });
    }
    office.OnModal(row.dialog, [&](ui::Form& f) {
        if (o.trouble.empty()) script(f, o);
    });
    ui::Control* kind = Find(w, row.kind);
    ui::Control* action = Find(w, row.action);
    if (!kind || !action) {
        o.trouble = std::string("the main window has no ") + (kind ? row.action : row.kind);
        return o;
    }
    try {
        ui::test::Click(*kind);
        if (row.line >= 0) {
            for (int i = 0; i < w.List.ListCount(); ++i)
                w.List.SetSelected(i, i == row.line);
            w.List.SetListIndex(row.line);
        }
        ui::test::Click(*action);
    } catch (const ProgramEnded& e) {
        o.trouble = "the program ended (" + std::to_string(e.exitCode) + ")";
    }
    o.told = office.Told();
    o.shown = office.Shown();
    if (o.trouble.empty() && std::find(o.shown.begin(), o.shown.end(), row.dialog) == o.shown.end())
        o.trouble = std::string(row.dialog) + " was never shown; said " + Joined(o.told);
    o.handOver = HandOver();
    o.list = ListLines(w);
    o.database = office.Database();
    return o;
}

std::string Differences(const Outcome& keys, const Outcome& mouse) {
    std::string out;
    if (keys.told != mouse.told) out += "messages: keys " + Joined(keys.told) + " mouse " + Joined(mouse.told) + "\n";
    if (keys.shown != mouse.shown)
        out += "forms shown: keys " + Joined(keys.shown) + " mouse " + Joined(mouse.shown) + "\n";
    if (keys.fields != mouse.fields)
        out += "fields: keys " + Joined(keys.fields) + "\n        mouse " + Joined(mouse.fields) + "\n";
    if (keys.handOver != mouse.handOver) out += "hand-over: keys " + keys.handOver + "\n    mouse " + mouse.handOver + "\n";
    if (keys.list != mouse.list) out += "main list: keys\n" + keys.list + "mouse\n" + mouse.list;
    for (const auto& [table, rows] : keys.database) {
        const auto it = mouse.database.find(table);
        if (it == mouse.database.end()) {
            out += "table " + table + " only in the keys' run\n";
            continue;
        }
        if (it->second == rows) continue;
        out += "table " + table + ":";
        for (const std::string& r : rows)
            if (std::find(it->second.begin(), it->second.end(), r) == it->second.end()) out += "\n  keys  " + r;
        for (const std::string& r : it->second)
            if (std::find(rows.begin(), rows.end(), r) == rows.end()) out += "\n  mouse " + r;
        out += "\n";
    }
    for (const auto& [table, rows] : mouse.database)
        if (!keys.database.count(table)) out += "table " + table + " only in the mouse's run\n";
    return out;
}

std::string Describe(const Outcome& o) {
    return "told " + Joined(o.told) + "\nshown " + Joined(o.shown) + "\nfields " + Joined(o.fields) + "\n" +
           o.handOver + "\n";
}

}  // namespace mouse
