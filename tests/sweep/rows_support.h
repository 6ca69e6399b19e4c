// What the rows share: the main window's kinds and lines as the user picks them, and what a form
// or a list shows, as lines for the sweep's views.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sweep/harness.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/testing.h"
#include "workbench/Archiving.h"

namespace sweep {

enum Kind { kFiles = 0, kBoxes = 1, kLoose = 2, kOther = 3, kAttached = 4 };

inline ui::OptionButton& Option(Archiving& w, int kind) {
    ui::OptionButton* options[] = {&w.OptF, &w.OptB, &w.OptLD, &w.OptOC, &w.OptAD};
    return *options[kind];
}

// The line's item: its first column, with the part of a file folder ("F1/0001").
inline std::string LineItem(Archiving& w, const std::string& line) {
    auto column = [&](int n) {
        size_t from = 0;
        for (int i = 0; i < n && from != std::string::npos; ++i) {
            from = line.find('\t', from);
            if (from != std::string::npos) ++from;
        }
        if (from == std::string::npos) return std::string();
        std::string c = line.substr(from, line.find('\t', from) - from);
        while (!c.empty() && c.back() == ' ')
            c.pop_back();
        return c;
    };
    return w.OptF.Value() ? column(0) + "/" + column(1) : column(0);
}

// The kind's list shown, with exactly the lines of `items` selected (the first the current one).
inline void PickLines(Program& p, int kind, const std::vector<std::string>& items) {
    Archiving& w = p.Window();
    if (!Option(w, kind).Value()) ui::test::Click(Option(w, kind));
    int current = -1;
    for (int i = 0; i < w.List.ListCount(); ++i) {
        const std::string item = LineItem(w, w.List.List(i));
        bool chosen = false;
        for (const std::string& it : items)
            chosen = chosen || it == item;
        w.List.SetSelected(i, chosen);
        if (chosen && current < 0) current = i;
    }
    w.List.SetListIndex(current);
}

// A text as shown, or empty when it shows nothing (blanks, or a date box's empty mask).
inline std::string Shown(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '_' && c != '/' && c != ':') return text;
    return {};
}

// The rows of a list view: its columns joined by blanks.
inline std::vector<std::string> Rows(ui::ListView& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.ItemCount(); ++i) {
        ui::ListItem item = list.Item(i);
        std::string row = item.Text();
        for (int j = 1; j < list.ColumnCount(); ++j)
            row += " " + item.SubItems(j);
        out.push_back(row);
    }
    return out;
}

// What a form shows: every visible label, text and list of it, "control: text".
inline std::vector<std::string> Fields(ui::Form& form) {
    std::vector<std::string> out;
    for (ui::Control* c : form.Controls()) {
        if (!c->Visible()) continue;
        const std::string name = form.Name() + "." + c->Name();
        auto add = [&](const std::string& text) {
            if (!Shown(text).empty()) out.push_back(name + ": " + text);
        };
        switch (c->Kind()) {
            case ui::ControlKind::Label:
                add(static_cast<ui::Label*>(c)->Caption());
                break;
            case ui::ControlKind::TextBox:
            case ui::ControlKind::MaskEdBox:
            case ui::ControlKind::ComboBox:
                add(static_cast<ui::TextControl*>(c)->Text());
                break;
            case ui::ControlKind::ListView:
                for (const std::string& r : Rows(*static_cast<ui::ListView*>(c)))
                    add(r);
                break;
            case ui::ControlKind::ListBox: {
                auto* list = static_cast<ui::ListBox*>(c);
                for (int i = 0; i < list->ListCount(); ++i)
                    add(list->List(i));
                break;
            }
            default:
                break;
        }
    }
    return out;
}

// The user's next step on a form: taken while the form is shown and nothing has been said to fail
// (a user told of a failure goes no further than closing what is open).
template <class F>
void Then(Program& p, ui::Form& form, F step) {
    if (Program::Up(form) && !p.Said()) step();
}
// A look at the form, or a closing step: taken whenever the form is still shown (after a failure
// was said, as a later action of the user's).
template <class F>
void IfShown(Program& p, ui::Form& form, F step) {
    if (Program::Up(form)) p.Later(step);
}

}  // namespace sweep
