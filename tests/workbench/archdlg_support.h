// The disposition dialog's state as short texts for assertions: its visible rows, the rows whose
// controls disagree, and the visible controls that do not fit.
#pragma once

#include <QFontMetrics>
#include <string>
#include <vector>

#include "ui/metrics.h"
#include "ui/text1252.h"
#include "ui/ui.h"
#include "workbench/ArchDlg.h"

namespace archdlg_support {

inline std::string Number(double twips) {
    return std::to_string(static_cast<int>(twips));
}

// The visible fields and buttons in row order, e.g. "number part file... date location box@1200
// clear"; the box row carries its top.
inline std::string Rows(ArchDlg& d) {
    struct Row {
        ui::Control& control;
        std::string name;
    };
    const Row rows[] = {{d.EFileNr, "number"},
                        {d.EPartNr, "part"},
                        {d.FileNumber, "file..."},
                        {d.DocNumber, "doc..."},
                        {d.EDocNo, "docno"},
                        {d.EffectiveDate, "date"},
                        {d.dtNextReviewDate, "review"},
                        {d.LocCombo, "location"},
                        {d.BoxNumber, "box@" + Number(d.BoxNumber.Top())},
                        {d.ClearButton, "clear"}};
    std::string out;
    for (const Row& r : rows)
        if (r.control.Visible()) out += (out.empty() ? "" : " ") + r.name;
    return out;
}

// Labels shown without their field (or the other way round), and row members that left their
// row; empty when the dialog is consistent.
inline std::vector<std::string> Disagreements(ArchDlg& d) {
    std::vector<std::string> out;
    auto same = [&](ui::Control& a, ui::Control& b) {
        if (a.Visible() != b.Visible()) out.push_back(a.Name() + "/" + b.Name() + " shown apart");
        if (a.Visible() && a.Top() != b.Top() && &a != &d.Label1 && &a != &d.lblNextReviewDate &&
            &a != &d.Label7)
            out.push_back(a.Name() + "/" + b.Name() + " at different tops");
    };
    same(d.Label1, d.EFileNr);
    same(d.Label7, d.EffectiveDate);
    same(d.lblNextReviewDate, d.dtNextReviewDate);
    same(d.Label5, d.LocCombo);
    same(d.Label2, d.BoxNumber);
    same(d.Box_button, d.BoxNumber);
    if (d.DocNumber.Visible() && d.DocNumber.Top() != d.FileNumber.Top())
        out.push_back("DocNumber off its row");
    return out;
}

// Visible controls reaching past the dialog's client area, and labels and buttons whose caption is
// wider than they are.
inline std::vector<std::string> Clipped(ArchDlg& d) {
    std::vector<std::string> out;
    const double width = d.ScaleWidth(), height = d.ScaleHeight();
    for (ui::Control* c : d.Controls()) {
        if (!c->Visible()) continue;
        if (c->Left() < 0 || c->Top() < 0 || c->Left() + c->Width() > width ||
            c->Top() + c->Height() > height) {
            out.push_back(c->Name() + " outside " + Number(width) + "x" + Number(height));
        }
        std::string caption;
        int margin = 0;
        if (auto* label = dynamic_cast<ui::Label*>(c)) caption = label->Caption();
        if (auto* button = dynamic_cast<ui::CommandButton*>(c)) {
            caption = button->Caption();
            margin = 8;  // the button's frame and padding
        }
        std::erase(caption, '&');
        if (caption.empty()) continue;
        const int text = QFontMetrics(c->Font()).horizontalAdvance(ui::ToQString(caption));
        if (text + margin > ui::TwipsToPixelsX(c->Width())) out.push_back(c->Name() + " caption cut");
    }
    return out;
}

// Change handlers on the number and box fields that behave as the dialog's own do where presets
// matter: a number change empties the part, and a text holding the scan suffix "[%]" is taken as
// a scan (appended to `scans`) unless the main window is presetting it.
inline void WatchScans(ArchDlg& d, std::vector<std::string>& scans) {
    auto scanned = [&d](const std::string& text) {
        return text.find("[%]") != std::string::npos && !d.Presetting();
    };
    d.EFileNr.Change = [&d, &scans, scanned] {
        d.EPartNr.SetText("");
        if (scanned(d.EFileNr.Text())) scans.push_back(d.EFileNr.Text());
    };
    d.BoxNumber.Change = [&d, &scans, scanned] {
        if (scanned(d.BoxNumber.Text())) scans.push_back(d.BoxNumber.Text());
    };
}

}  // namespace archdlg_support
