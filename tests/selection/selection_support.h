// The criteria dialogs run from the main window over a scratch records database: the window of
// window_support (the program's neighbours, the criteria dialogs among them), and helpers that read the main
// list and the user's picking list back as short strings.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "selection/BoxSelect.h"
#include "selection/DocSelect.h"
#include "selection/FileSelect.h"
#include "session/ModUserSec.h"
#include "session/TextUtils.h"
#include "vb/text1252.h"
#include "workbench/PickListScan.h"
#include "workbench/window_support.h"

namespace selection_support {

using Texts = std::vector<std::string>;
using window_support::Pad;

inline const char kWarning[] = "WARNING: This may take a long time.";

// A line with each of its Tab-separated columns right-trimmed, joined by "|".
inline std::string Trimmed(const std::string& line) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        out += General::RTrim(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return out;
        out += '|';
        from = tab + 1;
    }
}

class SelectionTest : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The standard set's DEPT and CODE, which the box dialog reads.
        InStandardSet([&] {
            fx().Open(Tbl::DEPT);
            fx().Open(Tbl::CODE);
        });
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups = {3};
        ModUserSec::AllDbGroups = {3};
    }
    void TearDown() override {
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups.clear();
        ModUserSec::AllDbGroups.clear();
        WindowTest::TearDown();
    }

    // Runs `body` in the standard data set, then opens the user's tables again.
    void InStandardSet(const std::function<void()>& body) {
        fx().InStandardSet(body);
        OpenTables();
        for (int t : {Tbl::SERS, Tbl::BOXT, Tbl::AO, Tbl::LOCN})
            fx().Open(t);
    }

    // The main list's lines as they stand.
    Texts Lines() {
        Texts out;
        Archiving& w = ui::The<Archiving>();
        for (int i = 0; i < w.List.ListCount(); ++i)
            out.push_back(w.List.List(i));
        return out;
    }
    // The main list's lines, columns right-trimmed and joined by "|".
    Texts TrimmedLines() {
        Texts out;
        for (const std::string& line : Lines())
            out.push_back(Trimmed(line));
        return out;
    }
    // The signed-on user's picking-list entries of one type in key order: "number|part|extra",
    // each right-trimmed.
    Texts Entries(const char* type) {
        Texts out;
        PickListScan::Start(type);
        Vb_io::EndBrowse end(Tbl::PL);
        for (;;) {
            Vb_io::vb_io_next(Tbl::PL, 0);
            if (Vb_io::IoStatus != 0 || !PickListScan::IsOwnEntry() ||
                Vb_io::GetText(Fld::PL_EntryType) != type)
                break;
            out.push_back(Vb_io::GetText(Fld::PL_Number) + "|" + Vb_io::GetText(Fld::PL_Part) + "|" +
                          Vb_io::GetText(Fld::PL_Extra));
        }
        return out;
    }

    // Chooses the item of a code combo whose code (its first 15 characters) is `code`.
    static void Choose(ui::ComboBox& combo, const std::string& code) {
        for (int i = 0; i < combo.ListCount(); ++i) {
            if (General::RTrim(combo.List(i).substr(0, 15)) == code) {
                ui::test::ChooseItem(combo, i);
                return;
            }
        }
        ADD_FAILURE() << "no item " << code << " in " << combo.Name();
    }

    // The kind's option of the main window, then Select with `script` driving the dialog.
    template <class Dialog>
    void Select(ui::OptionButton& kind, std::function<void(Dialog&)> script) {
        Archiving& w = Window();
        if (!kind.Value()) ui::test::Click(kind);
        ui.OnModal<Dialog>(std::move(script));
        ui::test::Click(w.SelectBtn);
    }
    // A whole run: the criteria, OK, the warning answered OK and the count message, which must
    // read `count` records.
    template <class Dialog>
    void Run(ui::OptionButton& kind, bool append, std::function<void(Dialog&)> criteria, int count) {
        ui.AnswerMsgBox(ui::vbOK, kWarning);
        ui.AnswerMsgBox(ui::vbOK, std::to_string(count) + " records were added.");
        Select<Dialog>(kind, [&](Dialog& d) {
            criteria(d);
            if (append) ui::test::Click(d.Item(1));
            ui::test::Click(d.OkButton);
            EXPECT_FALSE(d.IsLoaded()) << "the dialog stays after a completed scan";
        });
    }
};

}  // namespace selection_support
