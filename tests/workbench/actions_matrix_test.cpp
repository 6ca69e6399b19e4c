// Every disposition action on every kind it is offered for, one after the other on the demo
// records office: the shared action state, the selected-number arrays, the entry field and the
// disposition dialog's caption, labels, rows and size as each action leaves them for the next.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "ui/gtest_ui.h"
#include "workbench/ArchDlg.h"
#include "workbench/archdlg_support.h"
#include "workbench/demo_support.h"
#include "workbench/window_support.h"

namespace {

using Action = Archiving::Action;
using Texts = std::vector<std::string>;
using demo_support::Columns;
using window_support::Pad;

constexpr const char kArchDlg[] = "ArchDlg";
constexpr const char kOffsite[] = "offsite";
constexpr const char kOtherContent[] = "OtherContDlg";

struct Step {
    const char* kind;  // F, B, LD, OC, AD
    Action action;
    // The disposition codes (as the list gives them) of the lines to select, each the first line
    // with that code not yet picked; `kept`: the picks still selected after the check.
    Texts pick;
    std::vector<int> kept;
    std::string message;  // the one message the action shows, if any
    const char* dialog;   // the dialog it opens; nullptr: it stops
    // The shared state afterwards.
    int16_t operation;
    std::string target, status;
    // The disposition dialog as it opened, and its rows after the action when given.
    std::string caption{}, label1{}, label7{}, rows{}, size{}, rowsAfter{};
    bool trimmed = false;    // the number and part without trailing blanks
    std::string location{};  // "file": the file's location; "last": the last dialog's
};

const std::string kFileRows = "number part file... date location box@1200 clear";
const std::string kDocRows = "number doc... date location box@1200 clear";
const std::string kMove = "Movement  date:";  // the design caption
const std::string kMoved = "Movement Date";   // the caption the review puts back
const std::string kReview = "Vital Record Review Date Update";
const std::string kMarker = "MULTIPLE SELECTION";

// clang-format off
const Step kSteps[] = {
    {"F", Action::Archive, {"002"}, {0}, "", kArchDlg, 6, "003", "ARCHIVED",
     "Move File to Archive Storage", "File/Part no", kMove, kFileRows, "8190x1965", "", false, "file"},
    {"F", Action::Close, {"001", "004"}, {0, 1}, "", kArchDlg, 4, "002", "",
     "Close File", "File/Part no", kMove, "number part file... date clear", "8050x1900", "", false, "file"},
    // Boxes keep the size of the close before them.
    {"B", Action::Archive, {"", "003"}, {0}, "", kArchDlg, 6, "003", "ARCHIVED",
     "Move Box to Archive Storage", "File/Part no", kMove, "date box@120 clear", "8050x1900"},
    // No demo box has a vital record type: both are dropped, and the dialog opens on nothing.
    {"B", Action::Review, {"", ""}, {}, "", kArchDlg, 8, "003", "ARCHIVED",
     kReview, "File/Part no", "Last review date", "date review box@120 clear", "8050x1900",
     "date review box@120 clear"},
    {"LD", Action::Intermediate, {}, {}, "", kArchDlg, 5, "004", "",
     "Move document to intermediate storage", "Reg No.", kMoved, kDocRows, "8190x1965", "", false, "last"},
    {"LD", Action::Archive, {"", ""}, {0, 1}, "", kArchDlg, 6, "003", "ARCHIVED",
     "Move loose document to Archive Storage", "Reg No.", kMoved, kDocRows, "8190x1965"},
    {"LD", Action::Destroy, {"005"}, {}, "The selected item already has that disposition.", nullptr, 6, "003",
     "ARCHIVED"},
    {"LD", Action::Destroy, {""}, {0}, "", kArchDlg, 7, "005", "DESTROYED",
     "Loose Document Destruction", "Reg No.", kMoved, "number doc... date clear", "8190x1965"},
    {"LD", Action::Review, {"003"}, {}, "The selected item does not have a vital record type.", kArchDlg, 8,
     "005", "DESTROYED", kReview, "Reg No.", "Last review date", "number doc... date review clear", "8190x1965"},
    {"AD", Action::Intermediate, {"", ""}, {0, 1}, "", kArchDlg, 5, "004", "",
     "Move document to intermediate storage", "Reg No.", kMoved, kDocRows, "8190x1965", kDocRows, false, "last"},
    {"AD", Action::Archive, {""}, {0}, "", kArchDlg, 6, "003", "ARCHIVED",
     "Move attached document to Archive Storage", "Reg No.", kMoved, kDocRows, "8190x1965"},
    {"AD", Action::Destroy, {"", "", ""}, {0, 1, 2}, "", kArchDlg, 7, "005", "DESTROYED",
     "Attached Document Destruction", "Reg No.", kMoved, "number doc... date clear", "8190x1965"},
    {"AD", Action::Review, {""}, {}, "The selected item does not have a vital record type.", kArchDlg, 8, "005",
     "DESTROYED", kReview, "Reg No.", "Last review date", "number doc... date review clear", "8190x1965"},
    {"B", Action::Destroy, {"007"}, {}, "The selected item is frozen and cannot be changed.", nullptr, 8, "005",
     "DESTROYED"},
    {"B", Action::Destroy, {"", ""}, {0, 1}, "", kArchDlg, 7, "005", "DESTROYED",
     "Box Destruction", "Reg No.", kMoved, "date box@120 clear", "8190x1965", "date box@1200 clear"},
    {"B", Action::Intermediate, {"", "", "", ""}, {0, 1, 2, 3}, "", kOffsite, 5, "004", ""},
    {"B", Action::Intermediate, {""}, {0}, "", kOffsite, 5, "004", ""},
    {"OC", Action::Intermediate, {"\""}, {0}, "", kOtherContent, 5, "004", ""},
    {"F", Action::Destroy, {"003", "007"}, {}, "No records were valid for this operation.", nullptr, 5, "004", ""},
    {"F", Action::Intermediate, {"004"}, {}, "The selected item already has that disposition.", nullptr, 5,
     "004", ""},
    {"F", Action::Intermediate, {"002"}, {0}, "", kArchDlg, 5, "004", "",
     "Move File to Intermediate storage", "File/Part no", kMoved, kFileRows, "8190x1965", "", true, "file"},
    {"F", Action::Destroy, {"001"}, {0}, "", kArchDlg, 7, "005", "DESTROYED",
     "File Destruction", "File/Part no", kMoved, "number part file... date clear", "8190x1965", "", false, "file"},
    // The first closed file has a vital record type, the first active one none (set below).
    {"F", Action::Review, {"002", "001"}, {0}, "", kArchDlg, 8, "005", "DESTROYED",
     kReview, "File/Part no", "Last review date", "number part file... date review clear", "8190x1965"},
    {"F", Action::Close, {"002"}, {}, "The selected item already has that disposition.", nullptr, 8, "005",
     "DESTROYED"},
};
// clang-format on

struct Seen {
    std::string caption, label1, label7, rows, size, number, part, box, location;
};

TEST(ActionMatrix, EveryActionOnEveryKindOneAfterTheOtherOnTheDemoOffice) {
    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    ASSERT_TRUE(office.Started());
    Archiving& w = office.Window();
    window_support::FakeDialogs dialogs;
    neighbours_support::Install([&](contracts::Neighbours& n) { n.disposition = &dialogs; });
    ArchDlg& d = ui::The<ArchDlg>();
    // The vital record types the file review below relies on, whatever the demo drew.
    for (const auto& [code, type] : {std::pair<std::string, std::string>{"002", "LEGAL"}, {"001", ""}}) {
        int line = 0;
        while (line < w.List.ListCount() && w.GetItemDisposition(line) != code)
            ++line;
        ASSERT_LT(line, w.List.ListCount());
        Vb_io::SetField(Fld::FILE_FileNo, w.List.List(line).substr(0, 20));
        Vb_io::SetField(Fld::FILE_PartNo, w.List.List(line).substr(21, 4));
        Vb_io::vb_io_read(Tbl::FILE, 0, 1);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::SetField(Fld::FILE_VitalRecordType, type);
        Vb_io::vb_io_rewrite(Tbl::FILE);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_unlock(Tbl::FILE);
    }

    const std::map<std::string, ui::OptionButton*> kinds = {
        {"F", &w.OptF}, {"B", &w.OptB}, {"LD", &w.OptLD}, {"OC", &w.OptOC}, {"AD", &w.OptAD}};
    const std::map<Action, ui::CommandButton*> buttons = {{Action::Close, &w.CloseFileBtn},
                                                          {Action::Intermediate, &w.IntStoBtn},
                                                          {Action::Archive, &w.ArchiveBtn},
                                                          {Action::Destroy, &w.DestroyBtn},
                                                          {Action::Review, &w.cmdVRReview}};
    std::optional<Seen> seen;
    ui.OnEveryModal<ArchDlg>([&](ArchDlg& f) {
        seen = Seen{f.Caption(),
                    f.Label1.Caption(),
                    f.Label7.Caption(),
                    archdlg_support::Rows(f),
                    archdlg_support::Number(f.Width()) + "x" + archdlg_support::Number(f.Height()),
                    f.EFileNr.Text(),
                    f.EPartNr.Text(),
                    f.BoxNumber.Text(),
                    f.LocCombo.Text()};
        EXPECT_EQ(archdlg_support::Disagreements(f), Texts{});
        EXPECT_EQ(archdlg_support::Clipped(f), Texts{});
        // Cancel: the location stays for the next action; the dialog hides.
        modMain::LastLocation = f.LocCombo.Text();
        f.Hide();
    });

    int number = 0;
    for (const Step& s : kSteps) {
        SCOPED_TRACE("step " + std::to_string(++number) + ": " + s.kind + " " +
                     buttons.at(s.action)->Caption());
        ui::test::Click(*kinds.at(s.kind));
        const int16_t kind = modMain::ObjectKind;

        // Select the picked lines, as the user's clicks do; the focus stays on line 0.
        std::vector<int> picked;
        std::set<int> used;
        for (int i = 0; i < w.List.ListCount(); ++i)
            w.List.SetSelected(i, false);
        for (const std::string& code : s.pick) {
            int line = 0;
            while (line < w.List.ListCount() && (used.count(line) || w.GetItemDisposition(line) != code))
                ++line;
            ASSERT_LT(line, w.List.ListCount()) << "no line with code " << code;
            used.insert(line);
            picked.push_back(line);
            w.List.SetSelected(line, true);
        }
        w.List.SetListIndex(0);
        w.List_Click();
        std::vector<std::string> keptLines;
        for (int k : s.kept)
            keptLines.push_back(w.List.List(picked[static_cast<std::size_t>(k)]));

        const std::string lastLocation = modMain::LastLocation;
        const std::size_t boxes = ui.MsgBoxes().size();
        if (!s.message.empty()) ui.AnswerMsgBox(ui::vbOK, s.message);
        seen.reset();
        dialogs.calls.clear();
        struct Arrays {
            Texts files, parts, boxes, content, loose, attached;
        };
        auto arrays = [] {
            return Arrays{modMain::SelectedFileNos,     modMain::SelectedPartNos,
                          modMain::SelectedBoxNos,      modMain::SelectedContentBoxNos,
                          modMain::SelectedLooseDocNos, modMain::SelectedAttachedDocNos};
        };
        const Arrays before = arrays();

        ui::test::Click(*buttons.at(s.action));

        EXPECT_EQ(ui.MsgBoxes().size(), boxes + (s.message.empty() ? 0 : 1));
        EXPECT_EQ(modMain::OperationCode, s.operation);
        EXPECT_EQ(modMain::TargetDisposition, s.target);
        EXPECT_EQ(modMain::TargetStatusWord, s.status);
        EXPECT_EQ(seen.has_value(), s.dialog == kArchDlg);

        // The kind's arrays hold the kept lines' numbers once the action got that far; the other
        // kinds' arrays are left alone.
        const std::size_t width =
            kind == ObjectKinds::LooseDocuments || kind == ObjectKinds::AttachedDocuments ? 10 : 20;
        Texts numbers, parts;
        for (const std::string& line : keptLines) {
            numbers.push_back(line.substr(0, width));
            parts.push_back(line.substr(21, 4));
        }
        Arrays expected = before;
        if (s.dialog != nullptr) {
            switch (kind) {
                case ObjectKinds::Files:
                    expected.files = numbers;
                    expected.parts = parts;
                    break;
                case ObjectKinds::Boxes:
                    expected.boxes = numbers;
                    break;
                case ObjectKinds::OtherContent:
                    expected.content = numbers;
                    break;
                case ObjectKinds::LooseDocuments:
                    expected.loose = numbers;
                    break;
                default:
                    expected.attached = numbers;
                    break;
            }
        }
        const Arrays after = arrays();
        EXPECT_EQ(after.files, expected.files);
        EXPECT_EQ(after.parts, expected.parts);
        EXPECT_EQ(after.boxes, expected.boxes);
        EXPECT_EQ(after.content, expected.content);
        EXPECT_EQ(after.loose, expected.loose);
        EXPECT_EQ(after.attached, expected.attached);

        // The entry field: the one number, the marker, or nothing.
        std::string entry = keptLines.size() > 1 ? kMarker : keptLines.empty() ? "" : numbers[0];
        std::string part = keptLines.size() == 1 ? parts[0] : "";
        if (s.trimmed) {
            entry = General::RTrim(entry);
            part = General::RTrim(part);
        }
        if (s.dialog == kOffsite) {
            EXPECT_EQ(dialogs.calls, Texts{"offsite " + entry + "|" + (keptLines.size() > 1 ? kMarker : "")});
        } else if (s.dialog == kOtherContent) {
            EXPECT_EQ(dialogs.calls, Texts{"OtherContDlg"});
        } else {
            EXPECT_EQ(dialogs.calls, Texts{});
        }
        if (!seen) continue;
        EXPECT_EQ(seen->caption, s.caption);
        EXPECT_EQ(seen->label1, s.label1);
        EXPECT_EQ(seen->label7, s.label7);
        EXPECT_EQ(seen->rows, s.rows);
        EXPECT_EQ(seen->size, s.size);
        if (kind == ObjectKinds::Boxes) {
            EXPECT_EQ(seen->box, entry);
        } else {
            // The dialog's number field keeps no trailing blanks.
            EXPECT_EQ(seen->number, General::RTrim(entry));
            if (kind == ObjectKinds::Files) {
                EXPECT_EQ(seen->part, part);
            }
        }
        if (s.location == "file") {
            EXPECT_EQ(seen->location, Columns(keptLines.at(0))[3]);
        }
        if (s.location == "last") {
            EXPECT_EQ(seen->location, lastLocation);
        }
        if (!s.rowsAfter.empty()) {
            EXPECT_EQ(archdlg_support::Rows(d), s.rowsAfter);
        }
        EXPECT_EQ(d.Label7.Caption(), s.action == Action::Review ? kMoved : s.label7);
        EXPECT_FALSE(d.IsShown());
    }
    contracts::Install({});
}

}  // namespace
