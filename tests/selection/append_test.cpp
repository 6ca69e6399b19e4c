// Append in each criteria dialog, from the main window: the lines a run writes are selected, so
// that the main window's next action takes the records just found, with those the user had chosen.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/FailingReads.h"
#include "selection/selection_support.h"
#include "workbench/ArchDlg.h"

namespace {

using selection_support::SelectionTest;
using selection_support::Texts;

class AppendTest;

// One kind of record as a criteria dialog lists it, and the action that takes its selected lines.
struct Kind {
    const char* name;
    ui::OptionButton Archiving::*option;
    ui::CommandButton Archiving::*action;
    bool dispositionDialog;             // the action shows the disposition dialog
    std::vector<std::string>* numbers;  // what the action collects
    std::size_t width;                  // of the number at the start of a line
    void (AppendTest::*add)(const std::string& number, bool picked);
    void (AppendTest::*append)(const std::string& from, const std::string& to, int count);
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

class AppendTest : public SelectionTest, public testing::WithParamInterface<Kind> {
  public:
    void AddFilePart(const std::string& no, bool picked) {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, no},
                             {Fld::FILE_PartNo, "0001"},
                             {Fld::FILE_Disposition, "001"},
                             {Fld::FILE_LocationCode, "LOC1"}});
        if (picked) Pick("F", no, "0001");
    }
    void AddBox(const std::string& no, bool picked) {
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, no}, {Fld::BOX_InternalNo, 10 + no.back() - '0'}});
        if (picked) Pick("B", no);
    }
    void AddLooseDoc(const std::string& no, bool picked) {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, no}, {Fld::DOCS_Attached, "N"}});
        if (picked) Pick("D", no);
    }

    // An Append run of the kind's dialog over the numbers from..to, which finds `count` records.
    void AppendFiles(const std::string& from, const std::string& to, int count) {
        Run<FileSelect>(
            Window().OptF, true, [&](FileSelect& f) { Range(f.FileNumberFrom, f.FileNumberTo, from, to); },
            count);
    }
    void AppendBoxes(const std::string& from, const std::string& to, int count) {
        Run<BoxSelect>(
            Window().*GetParam().option, true,
            [&](BoxSelect& b) { Range(b.BoxNumberFrom, b.BoxNumberTo, from, to); }, count);
    }
    void AppendDocs(const std::string& from, const std::string& to, int count) {
        Run<DocSelect>(
            Window().OptLD, true, [&](DocSelect& d) { Range(d.RegNumberFrom, d.RegNumberTo, from, to); },
            count);
    }

    // The numbers of the selected lines, right-trimmed.
    Texts SelectedNumbers() {
        Texts out;
        Archiving& w = ui::The<Archiving>();
        for (int i = 0; i < w.List.ListCount(); ++i)
            if (w.List.Selected(i)) out.push_back(General::RTrim(w.List.List(i).substr(0, GetParam().width)));
        return out;
    }
    static Texts Trimmed(const std::vector<std::string>& numbers) {
        Texts out;
        for (const std::string& n : numbers)
            out.push_back(General::RTrim(n));
        return out;
    }

  private:
    static void Range(ui::TextBox& from, ui::TextBox& to, const std::string& first, const std::string& last) {
        ui::test::Type(from, first);
        ui::test::Type(to, last);
    }
};

TEST_P(AppendTest, TheWrittenLinesAreSelectedAndTheNextActionTakesThem) {
    const Kind& k = GetParam();
    // N2 and N9 are listed, N1 and N3 are not; the run finds N1 to N3.
    (this->*k.add)("N1", false);
    (this->*k.add)("N2", true);
    (this->*k.add)("N3", false);
    (this->*k.add)("N9", true);
    Archiving& w = Window();
    ui::test::Click(w.*k.option);
    // The user's own choice, outside the run's range, stays chosen.
    WindowTest::Select(w, {1});
    ASSERT_EQ(SelectedNumbers(), Texts{"N9"});

    (this->*k.append)("N1", "N3", 3);

    EXPECT_EQ(SelectedNumbers(), (Texts{"N2", "N9", "N1", "N3"}));
    EXPECT_EQ(w.List.ListIndex(), 3);  // the last line written

    if (k.dispositionDialog) {
        ui.OnModal<ArchDlg>([](ArchDlg& d) {
            ui::TextBox& field = modMain::ObjectKind == ObjectKinds::Boxes ? d.BoxNumber : d.EFileNr;
            EXPECT_EQ(field.Text(), modMain::MultipleSelectionMarker);
            ui::test::Click(d.Cancel);
        });
    }
    (w.*k.action).SetEnabled(true);
    ui::test::Click(w.*k.action);
    EXPECT_EQ(Trimmed(*k.numbers), (Texts{"N2", "N9", "N1", "N3"}));
    if (k.numbers == &modMain::SelectedFileNos) {
        EXPECT_EQ(modMain::SelectedPartNos, Texts(4, "0001"));
    }
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);  // the run's warning and count only
}

const Kind kKinds[] = {
    {"Files", &Archiving::OptF, &Archiving::ArchiveBtn, true, &modMain::SelectedFileNos, 20,
     &AppendTest::AddFilePart, &AppendTest::AppendFiles},
    {"Boxes", &Archiving::OptB, &Archiving::ArchiveBtn, true, &modMain::SelectedBoxNos, 20,
     &AppendTest::AddBox, &AppendTest::AppendBoxes},
    {"OtherContent", &Archiving::OptOC, &Archiving::IntStoBtn, false, &modMain::SelectedContentBoxNos, 20,
     &AppendTest::AddBox, &AppendTest::AppendBoxes},
    {"LooseDocuments", &Archiving::OptLD, &Archiving::ArchiveBtn, true, &modMain::SelectedLooseDocNos, 10,
     &AppendTest::AddLooseDoc, &AppendTest::AppendDocs},
};

INSTANTIATE_TEST_SUITE_P(EachDialog, AppendTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

// A file part whose entry cannot be written is taken back: its line returns with the selection
// it had before the run.
class AppendTakenBack : public SelectionTest {};

TEST_F(AppendTakenBack, ALineTakenBackKeepsTheSelectionItHad) {
    for (const char* no : {"F1", "F2", "F3"}) {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, no},
                             {Fld::FILE_PartNo, "0001"},
                             {Fld::FILE_Disposition, "001"},
                             {Fld::FILE_LocationCode, "LOC1"}});
        Pick("F", no, "0001");
    }
    // Another workstation of the same user holds the entries of F1 and F2.
    int16_t other = 0;
    const int16_t main = modMain::DbHandle;
    Vb_io::vb_io_connect(1, other);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    Vb_io::vb_io_setup(other);
    Vb_io::vb_io_setDirectory(other, "db1", "tst");
    Vb_io::vb_io_open(Tbl::PL, "");
    for (const char* no : {"F1", "F2"}) {
        fx().Set(Tbl::PL, {{Fld::PL_UserId, "TESTER"},
                           {Fld::PL_EntryType, "F"},
                           {Fld::PL_Number, no},
                           {Fld::PL_Part, "0001"}});
        Vb_io::vb_io_read(Tbl::PL, 1, 2);
        ASSERT_EQ(Vb_io::IoStatus, 0);
    }
    Vb_io::SetConnection(main);
    Archiving& w = Window();
    WindowTest::Select(w, {0});  // F1's line, chosen by the user

    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK, "1 records were added.\r\n2 records could not be added to the picking list.");
    Select<FileSelect>(w.OptF, [](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "F1");
        ui::test::Type(f.FileNumberTo, "F3");
        ui::test::Click(f.Item(1));
        ui::test::Click(f.OkButton);
    });
    EXPECT_TRUE(w.List.Selected(0));
    EXPECT_FALSE(w.List.Selected(1));
    EXPECT_TRUE(w.List.Selected(2));
    Vb_io::SetConnection(other);
    Vb_io::vb_io_disconnect(1, other);
    Vb_io::SetConnection(main);
}

// The picking list itself unreadable as a match's entry is written: the scan stops and says what
// could not be read, never that the record "could not be added"; the line of the match stays out.
TEST_F(AppendTakenBack, APickingListThatCannotBeReadStopsTheScanAndSaysSo) {
    fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"},
                         {Fld::FILE_PartNo, "0001"},
                         {Fld::FILE_Disposition, "001"},
                         {Fld::FILE_LocationCode, "LOC1"}});
    Archiving& w = Window();
    fixtures::FailingReads reads(fx().DatabaseFile());
    reads.Fail("tst_pl");
    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK, "The selection was stopped: the picking list could not be written (status 110: ");
    Select<FileSelect>(w.OptF, [](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "F1");
        ui::test::Click(f.Item(1));
        ui::test::Click(f.OkButton);
        ui::test::Click(f.CancelButton);
    });
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    EXPECT_EQ(Lines(), Texts{});
    EXPECT_TRUE(Entries("F").empty());
    EXPECT_EQ(MessageTexts().size(), 2u);
}

}  // namespace
