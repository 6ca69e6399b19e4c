// The file criteria dialog from the main window: what a run writes to the list and the picking
// list, the filters, the bad entries, and every way a scan ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/EachCase.h"
#include "fixtures/FailingReads.h"
#include "selection/selection_support.h"
#include "session/RecordSecurity.h"

namespace {

using selection_support::Pad;
using selection_support::SelectionTest;
using selection_support::Texts;

// One FILE record; dates as typed in day-month-year order, "" for none.
struct FileRow {
    std::string no{}, part = "0001", disposition = "001";
    std::string dept{}, retention{}, series{}, type{}, vital{};
    std::string created{}, closed{}, lastReview{};
    int security = 0;
};

class FileSelectTest : public SelectionTest {
  protected:
    void AddFileRow(const FileRow& r) {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, r.no},
                             {Fld::FILE_PartNo, r.part},
                             {Fld::FILE_Disposition, r.disposition},
                             {Fld::FILE_LocationCode, "LOC1"},
                             {Fld::FILE_DeptCode, r.dept},
                             {Fld::FILE_RetentionCode, r.retention},
                             {Fld::FILE_SeriesCode, r.series},
                             {Fld::FILE_FileType, r.type},
                             {Fld::FILE_VitalRecordType, r.vital},
                             {Fld::FILE_DateCreated, r.created},
                             {Fld::FILE_DateClosed, r.closed},
                             {Fld::FILE_LastReviewDate, r.lastReview},
                             {Fld::FILE_SecurityLevel, r.security}});
    }
    void AddCode(const char* type, const char* code) {
        fx().Add(Tbl::CODE,
                 {{Fld::CODE_CodeType, type}, {Fld::CODE_Code, code}, {Fld::CODE_Description50, code}});
    }
    // A retention code with its scope notes; a cut-off kind gives it a cut-off rule (year end June).
    void AddRetention(const char* code, const char* notes, const char* cutoffKind) {
        fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, "S"},
                             {Fld::CODE_Code, code},
                             {Fld::CODE_Description50, code},
                             {Fld::CODE_Remarks, notes},
                             {Fld::CODE_CutoffFlag, cutoffKind[0] ? "Y" : ""},
                             {Fld::CODE_CutoffKind, cutoffKind},
                             {Fld::CODE_CutoffMonth, 6}});
    }
    // The records office of the filter cases.
    void AddOffice() {
        AddRetention("R1", "Holds the Personnel Records of staff", "4");
        AddRetention("R2", "Ledgers", "");
        fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "V1"}, {Fld::CODE_Cycle, 30}});
        AddCode("F", "SUB");
        AddCode("F", "GEN");
        for (const char* d : {"001", "002", "003", "007"})
            AddCode("D", d);
        for (const char* d : {"ADMN", "FINC"})
            fx().Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, d}, {Fld::DEPT_Name, d}});
        for (const char* s : {"S1", "S2"})
            fx().Add(Tbl::SERS, {{Fld::SERS_SeriesCode, s}, {Fld::SERS_Title, s}});
        AddFileRow({.no = "F01",
                    .dept = "ADMN",
                    .retention = "R1",
                    .series = "S1",
                    .type = "SUB",
                    .vital = "V1",
                    .created = "10/02/2020",
                    .closed = "05/01/2021",
                    .lastReview = "02/01/2023"});
        AddFileRow({.no = "F03", .dept = "ADMN", .security = 7});  // denied to the user
        AddFileRow({.no = "F04", .disposition = "007", .dept = "ADMN"});
        AddFileRow({.no = "F05", .disposition = "003", .dept = "FINC", .retention = "R1", .series = "S2"});
        AddFileRow({.no = "F05", .part = "0002", .dept = "FINC", .retention = "R2", .created = "01/03/2019"});
        AddFileRow({.no = "f02",
                    .disposition = "002",
                    .dept = "finc",
                    .retention = "r2",
                    .series = "S2",
                    .type = "gen",
                    .created = "05/05/2021"});
        AddContent("BX1", "F01", "0001");
    }
    // The file numbers and parts of the list's lines.
    Texts Files() {
        Texts out;
        for (const std::string& line : Lines())
            out.push_back(General::RTrim(line.substr(0, 20)) + "/" + line.substr(21, 4));
        return out;
    }
    static std::string Line(const std::string& no, const std::string& part, const std::string& code,
                            const std::string& box = "") {
        return Pad(no, 20) + "\t" + part + "\t" + code + "\tLOC1\t" + box;
    }
};

TEST_F(FileSelectTest, FromTheMainWindowTheMatchesReplaceTheKindsListAndPickingList) {
    AddOffice();
    Pick("F", "OLD1", "0001");
    Pick("B", "B9");  // another kind stays
    Archiving& w = Window();
    ASSERT_EQ(Lines(), Texts{Pad("OLD1", 20) + "\t0001\t\t\t" + Pad("Deleted", 20)});

    Run<FileSelect>(
        w.OptF, false, [](FileSelect& f) { ui::test::Type(f.FileNumberFrom, "*all"); }, 5);

    ASSERT_EQ(ui.MsgBoxes().size(), 2u);
    EXPECT_EQ(ui.MsgBoxes()[0].text,
              "\rWARNING: This may take a long time.\r\rPress OK to continue, Cancel to dismiss.");
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbOKCancel | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(ui.MsgBoxes()[0].title, "Vurazeviv");
    EXPECT_EQ(ui.MsgBoxes()[1].text, "5 records were added.");
    EXPECT_EQ(ui.MsgBoxes()[1].style, ui::vbInformation);
    // In key order, numbers as stored (a lower-case one too), the denied file left out.
    EXPECT_EQ(Lines(),
              (Texts{Line("F01", "0001", "001", "BX1"), Line("F04", "0001", "007"),
                     Line("F05", "0001", "003"), Line("F05", "0002", "001"), Line("f02", "0001", "002")}));
    EXPECT_EQ(Entries("F"),
              (Texts{"F01|0001|LOC1", "F04|0001|LOC1", "F05|0001|LOC1", "F05|0002|LOC1", "f02|0001|LOC1"}));
    EXPECT_EQ(Entries("B"), Texts{"B9||"});
    EXPECT_TRUE(w.ClearPickListFile.Enabled());
    EXPECT_TRUE(w.Enabled());
    EXPECT_TRUE(modMain::IsIdle);
    EXPECT_EQ(ui.ScreenPointer(), ui::vbDefault);

    // The list the window builds from the picking list shows the same records.
    const Texts shown = TrimmedLines();
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    EXPECT_EQ(TrimmedLines(), shown);
}

TEST_F(FileSelectTest, EachCriterionKeepsItsFilesThenAppendingTheSameRunChangesNothing) {
    AddOffice();
    using Fill = std::function<void(FileSelect&)>;
    using ui::test::Type;
    struct Case {
        const char* name;
        Fill fill;
        Texts files;
    } cases[] = {
        {"everything", [](FileSelect&) {}, {"F01/0001", "F04/0001", "F05/0001", "F05/0002", "f02/0001"}},
        // f02's codes are stored in lower case.
        {"department",
         [](FileSelect& f) { Choose(f.DeptCombo, "FINC"); },
         {"F05/0001", "F05/0002", "f02/0001"}},
        {"file type", [](FileSelect& f) { Choose(f.FTypeCombo, "GEN"); }, {"f02/0001"}},
        {"one disposal code",
         [](FileSelect& f) { Choose(f.DisposalComboTo, "R1"); },
         {"F01/0001", "F05/0001"}},
        {"disposal range",
         [](FileSelect& f) {
             Choose(f.DisposalComboFrom, "R1");
             Choose(f.DisposalComboTo, "R2");
         },
         {"F01/0001", "F05/0001", "F05/0002", "f02/0001"}},
        {"None: ignores the disposal combos",
         [](FileSelect& f) {
             Choose(f.DisposalComboFrom, "R1");
             ui::test::Click(f.chkNone);
         },
         {"F04/0001"}},
        {"series", [](FileSelect& f) { Choose(f.SeriesComboFrom, "S2"); }, {"F05/0001", "f02/0001"}},
        {"scope notes in another case",
         [](FileSelect& f) { Type(f.txtScopeNotes, "personnel RECORDS"); },
         {"F01/0001", "F05/0001"}},
        {"scope notes as typed, blanks included",
         [](FileSelect& f) { Type(f.txtScopeNotes, " ledgers"); },
         {}},
        {"frozen only", [](FileSelect& f) { ui::test::Click(f.chkFrozen); }, {"F04/0001"}},
        {"disposition", [](FileSelect& f) { Choose(f.cboDisposition, "002"); }, {"f02/0001"}},
        {"vital record type", [](FileSelect& f) { Choose(f.cboVitalRecordType, "V1"); }, {"F01/0001"}},
        {"one creation date", [](FileSelect& f) { Type(f.CreationDateTo, "10/02/2020"); }, {"F01/0001"}},
        {"closed date range",
         [](FileSelect& f) {
             Type(f.ClosedDateFrom, "01/01/2021");
             Type(f.ClosedDateTo, "31/01/2021");
         },
         {"F01/0001"}},
        // Last review 2 January 2023 and 30 days: 1 February; no last review, no next review.
        {"next review", [](FileSelect& f) { Type(f.NRDFrom, "01/02/2023"); }, {"F01/0001"}},
        {"last review", [](FileSelect& f) { Type(f.LRDFrom, "02/01/2023"); }, {"F01/0001"}},
        // F01 cuts off on 30 June 2020; F04 (no code) and F05/0001 (no creation date) are not tested;
        // F05/0002 and f02 have a code without a cut-off rule.
        {"cut-off",
         [](FileSelect& f) {
             Type(f.dtCutOffFrom, "01/06/2020");
             Type(f.dtCutOffTo, "30/06/2020");
         },
         {"F01/0001", "F04/0001", "F05/0001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fill fill = [&](FileSelect& f) {
            Type(f.FileNumberFrom, "*ALL");
            c.fill(f);
        };
        const int n = static_cast<int>(c.files.size());
        Run<FileSelect>(Window().OptF, false, fill, n);
        EXPECT_EQ(Files(), c.files);
        const Texts lines = Lines();
        const Texts entries = Entries("F");
        EXPECT_EQ(entries.size(), c.files.size());
        Run<FileSelect>(Window().OptF, true, fill, n);
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(Entries("F"), entries);
    }
}

// Record security is judged only for the records the criteria keep, with the same result as
// judging it first: by level and by code rule, with the code in another case and a code listed
// twice (its first entry decides), for records that pass the criteria and records that fail them.
TEST_F(FileSelectTest, SecurityJudgesTheRecordsTheCriteriaKeepWithTheSameResult) {
    AddOffice();
    General::CodeSecuritySwitch = "Y";
    General::SeriesSecurity = {{"S2", 5}, {"S3", 3}, {"s3", 5}};
    struct Restore {
        ~Restore() {
            General::CodeSecuritySwitch.clear();
            General::SeriesSecurity.clear();
        }
    } restore;
    struct Row {
        const char* no;
        const char* dept;
        const char* series;
        int security;
    } rows[] = {
        {"G1", "ADMN", "S2", 0},   // kept by the criteria, denied by its series
        {"G2", "FINC", "S2", 0},   // neither
        {"G3", "ADMN", "s2 ", 0},  // the series in another case
        {"G4", "ADMN", "S1", 0},   // both pass
        {"G5", "ADMN", "", 7},     // kept, denied by its level
        {"G6", "FINC", "", 7},     // neither
        {"G7", "ADMN", "", 3},     // a level the user holds
        {"G8", "ADMN", "S3", 0},   // the first entry of S3, of a group the user holds, decides
    };
    for (const Row& r : rows)
        AddFileRow({.no = r.no, .dept = r.dept, .series = r.series, .security = r.security});
    // What the records of the office without the G parts give, and the G parts that pass both.
    const Texts office = {"F01/0001", "F04/0001"};
    const Texts kept = {"G4/0001", "G7/0001", "G8/0001"};
    Texts want = office;
    want.insert(want.end(), kept.begin(), kept.end());
    const auto fill = [](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "*ALL");
        Choose(f.DeptCombo, "ADMN");
    };
    Run<FileSelect>(Window().OptF, false, fill, static_cast<int>(want.size()));
    EXPECT_EQ(Files(), want);
    const Texts lines = Lines();
    Run<FileSelect>(Window().OptF, true, fill, static_cast<int>(want.size()));
    EXPECT_EQ(Lines(), lines);

    // Each record on its own: listed exactly when it meets the criteria and the program's own
    // check of the record lets the user see it.
    for (const Row& r : rows) {
        Vb_io::ClearRecord(Tbl::FILE);
        Vb_io::SetField(Fld::FILE_FileNo, r.no);
        Vb_io::SetField(Fld::FILE_PartNo, "0001");
        Vb_io::vb_io_read(Tbl::FILE, 0, 0);
        ASSERT_EQ(Vb_io::IoStatus, 0) << r.no;
        const bool listed = std::find(kept.begin(), kept.end(), std::string(r.no) + "/0001") != kept.end();
        EXPECT_EQ(listed, std::string(r.dept) == "ADMN" && !General::FileIsDenied()) << r.no;
    }
}

TEST_F(FileSelectTest, AppendReplacesTheLinesOfListedPartsInPlaceAndAddsTheOthers) {
    AddOffice();
    AddFileRow({.no = "F0", .dept = "ADMN"});  // its number begins F04's, its line is its own
    Pick("F", "X9", "0001");
    Pick("F", "F04", "0001");
    Pick("F", "F0", "0001");
    Archiving& w = Window();
    ASSERT_EQ(Files(), (Texts{"F0/0001", "F04/0001", "X9/0001"}));
    w.List.SetSelected(0, true);

    Run<FileSelect>(
        w.OptF, true,
        [](FileSelect& f) {
            ui::test::Type(f.FileNumberFrom, "F0");
            ui::test::Type(f.FileNumberTo, "F04");
        },
        3);

    EXPECT_EQ(Lines(), (Texts{Line("F0", "0001", "001"), Line("F04", "0001", "007"),
                              Pad("X9", 20) + "\t0001\t\t\t" + Pad("Deleted", 20),
                              Line("F01", "0001", "001", "BX1")}));
    // The lines written are selected, the user's choice kept; the last one written is current.
    EXPECT_TRUE(w.List.Selected(0));
    EXPECT_TRUE(w.List.Selected(1));
    EXPECT_FALSE(w.List.Selected(2));
    EXPECT_TRUE(w.List.Selected(3));
    EXPECT_EQ(w.List.ListIndex(), 1);  // the last line written: F04's
    EXPECT_EQ(Entries("F"), (Texts{"F0|0001|LOC1", "F01|0001|LOC1", "F04|0001|LOC1", "X9|0001|"}));
    EXPECT_TRUE(w.DetailsBtn.Enabled());
}

TEST_F(FileSelectTest, TheScanDoesNotYieldToPendingEvents) {
    AddOffice();
    Pick("F", "F01", "0001");
    Pick("F", "F04", "0001");
    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK, "5 records were added.");
    Select<FileSelect>(Window().OptF, [&](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "*ALL");
        ui::test::Click(f.Item(1));
        const int yielded = ui.DoEventsCalls();
        ui::test::Click(f.OkButton);
        EXPECT_EQ(ui.DoEventsCalls(), yielded);
    });
    EXPECT_EQ(Entries("F").size(), 5u);
}

TEST_F(FileSelectTest, ABadEntryIsToldAndFocusedAndChangesNothing) {
    AddOffice();
    Pick("F", "OLD1", "0001");
    using Fill = std::function<void(FileSelect&)>;
    using ui::test::Type;
    struct Case {
        const char* message;
        Fill fill;
        std::function<ui::Control&(FileSelect&)> focus;
        int style = ui::vbOKOnly;
    } cases[] = {
        {"First file number is mandatory", [](FileSelect& f) { Type(f.FileNumberFrom, "   "); },
         [](FileSelect& f) -> ui::Control& { return f.FileNumberFrom; }},
        {"File No range out of order",
         [](FileSelect& f) {
             Type(f.FileNumberFrom, "f05");
             Type(f.FileNumberTo, "F04");
         },
         [](FileSelect& f) -> ui::Control& { return f.FileNumberFrom; }},
        {"Disposal code range out of order",
         [](FileSelect& f) {
             Choose(f.DisposalComboFrom, "R2");
             Choose(f.DisposalComboTo, "R1");
         },
         [](FileSelect& f) -> ui::Control& { return f.DisposalComboFrom; }},
        {"Series code range out of order",
         [](FileSelect& f) {
             Choose(f.SeriesComboFrom, "S2");
             Choose(f.SeriesComboTo, "S1");
         },
         [](FileSelect& f) -> ui::Control& { return f.SeriesComboFrom; }},
        // Typed into the box, the box's own check would keep the focus: set in code.
        {"Invalid Date: Closed date to", [](FileSelect& f) { f.ClosedDateTo.SetText("31/02/2021"); },
         [](FileSelect& f) -> ui::Control& { return f.ClosedDateTo; }, ui::vbCritical},
        {"Invalid Date: Next Review date from", [](FileSelect& f) { f.NRDFrom.SetText("01/01/1700"); },
         [](FileSelect& f) -> ui::Control& { return f.NRDFrom; }, ui::vbCritical},
        {"Invalid closed date range",
         [](FileSelect& f) {
             Type(f.ClosedDateFrom, "02/01/2021");
             Type(f.ClosedDateTo, "01/01/2021");
         },
         [](FileSelect& f) -> ui::Control& { return f.ClosedDateFrom; }},
        {"Invalid cut off date range",
         [](FileSelect& f) {
             Type(f.dtCutOffFrom, "02/01/2021");
             Type(f.dtCutOffTo, "01/01/2021");
         },
         [](FileSelect& f) -> ui::Control& { return f.dtCutOffFrom; }},
        {"Invalid File Type",
         [](FileSelect& f) {
             f.FTypeCombo.AddItem("ZZZ            Not on file");
             Choose(f.FTypeCombo, "ZZZ");
         },
         [](FileSelect& f) -> ui::Control& { return f.FTypeCombo; }, ui::vbInformation},
        {"Invalid Department",
         [](FileSelect& f) {
             f.DeptCombo.AddItem("ZZZZ           Not on file");
             Choose(f.DeptCombo, "ZZZZ");
         },
         [](FileSelect& f) -> ui::Control& { return f.DeptCombo; }, ui::vbInformation},
    };
    Archiving& w = Window();
    const Texts lines = Lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui.AnswerMsgBox(ui::vbOK, c.message);
        Select<FileSelect>(w.OptF, [&](FileSelect& f) {
            if (std::string(c.message).find("mandatory") == std::string::npos) Type(f.FileNumberFrom, "F01");
            c.fill(f);
            ui::test::Click(f.OkButton);
            ASSERT_TRUE(f.IsLoaded());
            EXPECT_EQ(ui.MsgBoxes().back().text, c.message);
            EXPECT_EQ(ui.MsgBoxes().back().style & ~0xF, c.style & ~0xF);
            EXPECT_EQ(f.ActiveControl(), &c.focus(f));
            EXPECT_TRUE(f.OkButton.Enabled());
            EXPECT_TRUE(f.CancelButton.Enabled());
            EXPECT_TRUE(f.Enabled());
            EXPECT_TRUE(modMain::IsIdle);
            ui::test::Click(f.CancelButton);
        });
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(Entries("F"), Texts{"OLD1|0001|"});
    }
}

TEST_F(FileSelectTest, ALoneBoundIsCopiedIntoItsPair) {
    AddOffice();
    ui.AnswerMsgBox(ui::vbOK, "Invalid Department");
    Select<FileSelect>(Window().OptF, [](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "F01");
        Choose(f.DisposalComboTo, "R2");
        Choose(f.SeriesComboFrom, "S1");
        ui::test::Type(f.RetainTo, "31/12/2030");
        f.DeptCombo.AddItem("ZZZZ           Not on file");
        Choose(f.DeptCombo, "ZZZZ");  // stops OK after the copies
        ui::test::Click(f.OkButton);
        EXPECT_EQ(f.DisposalComboFrom.Text(), f.DisposalComboTo.Text());
        EXPECT_EQ(f.SeriesComboTo.Text(), f.SeriesComboFrom.Text());
        EXPECT_EQ(f.RetainFrom.Text(), "31/12/2030");
        EXPECT_EQ(f.FileNumberTo.Text(), "");
        ui::test::Click(f.CancelButton);
    });
}

TEST_F(FileSelectTest, CancelAtTheWarningClosesTheDialogAndChangesNothing) {
    AddOffice();
    Pick("F", "OLD1", "0001");
    Archiving& w = Window();
    const Texts lines = Lines();
    ui.AnswerMsgBox(ui::vbCancel, selection_support::kWarning);
    Select<FileSelect>(w.OptF, [](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "*ALL");
        ui::test::Click(f.OkButton);
        EXPECT_FALSE(f.IsLoaded());
    });
    EXPECT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(Entries("F"), Texts{"OLD1|0001|"});
    EXPECT_TRUE(modMain::IsIdle);
    EXPECT_TRUE(w.Enabled());
}

TEST_F(FileSelectTest, TheScanEndsAtTheFirstNumberAfterToWhichStarAllPutsAboveEveryNumber) {
    AddOffice();
    AddFileRow({.no = "~A1"});  // sorts above "z"
    AddFileRow({.no = "\xE9t\xE9"});
    struct Case {
        const char* from;
        const char* to;
        Texts files;
    } cases[] = {
        {"F01", "", {"F01/0001"}},
        // f02 follows F05 as stored and reads F02: the scan ends after it.
        {"f04", "f05", {"F04/0001", "F05/0001", "F05/0002", "f02/0001"}},
        {"F05", "ZZZZ", {"F05/0001", "F05/0002", "f02/0001"}},
        {"*ALL",
         "F01",
         {"F01/0001", "F04/0001", "F05/0001", "F05/0002", "f02/0001", "~A1/0001", "\xE9t\xE9/0001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Run<FileSelect>(
            Window().OptF, false,
            [&](FileSelect& f) {
                ui::test::Type(f.FileNumberFrom, c.from);
                ui::test::Type(f.FileNumberTo, c.to);
            },
            static_cast<int>(c.files.size()));
        EXPECT_EQ(Files(), c.files);
    }
}

TEST_F(FileSelectTest, AFullListStopsTheScanAtTheFileWhoseLineDidNotFit) {
    AddOffice();
    Archiving& w = Window();
    for (int i = 0; w.List.ListCount() < ui::ListBox::kCapacity - 1; ++i)
        w.List.AddItem("filler " + std::to_string(i));
    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK, "ListBox is full - too many items.");
    Select<FileSelect>(w.OptF, [](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "*ALL");
        ui::test::Click(f.Item(1));
        ui::test::Click(f.OkButton);
        ASSERT_TRUE(f.IsLoaded());
        EXPECT_TRUE(f.Enabled());
        EXPECT_TRUE(f.OkButton.Enabled());
        ui::test::Click(f.CancelButton);
    });
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);
    ASSERT_EQ(w.List.ListCount(), ui::ListBox::kCapacity);
    EXPECT_EQ(w.List.List(0), "filler 0");
    EXPECT_EQ(w.List.List(ui::ListBox::kCapacity - 1), Line("F01", "0001", "001", "BX1"));
    EXPECT_EQ(Entries("F"), Texts{"F01|0001|LOC1"});
}

TEST_F(FileSelectTest, ARunTimeErrorLeavesTheDialogOpenAndEnabledWithItsBrowseEnded) {
    AddOffice();
    // F02's creation date holds the year 50, which no date of the program can hold.
    fx().Set(Tbl::FILE,
             {{Fld::FILE_FileNo, "F02"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_LocationCode, "LOC1"}});
    const char year50[] = {0, 50, 1, 1};
    std::copy(year50, year50 + 4, Vb_io::Block(Tbl::FILE).Buffer + 362);
    Vb_io::vb_io_add(Tbl::FILE);
    ASSERT_EQ(Vb_io::IoStatus, 0);

    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK,
                    "Run Time Error: 5 Invalid procedure call or argument in FSELECT-OkButton_Click");
    Select<FileSelect>(Window().OptF, [&](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "*ALL");
        ui::test::Type(f.CreationDateFrom, "01/01/2000");
        ui::test::Type(f.CreationDateTo, "31/12/2030");
        ui::test::Click(f.OkButton);
        ASSERT_TRUE(f.IsLoaded());
        EXPECT_TRUE(f.Enabled());
        EXPECT_TRUE(f.OkButton.Enabled());
        EXPECT_TRUE(f.CancelButton.Enabled());
        EXPECT_TRUE(modMain::IsIdle);
        EXPECT_EQ(ui.ScreenPointer(), ui::vbDefault);
        Vb_io::vb_io_next(Tbl::FILE, 0);
        EXPECT_EQ(Vb_io::IoStatus, recordio::kNoBrowse);
        ui::test::Click(f.CancelButton);
    });
    EXPECT_EQ(Files(), Texts{"F01/0001"});
    EXPECT_EQ(Entries("F"), Texts{"F01|0001|LOC1"});
}

TEST_F(FileSelectTest, AFileWhoseEntryCannotBeWrittenIsNeitherListedNorCounted) {
    AddOffice();
    Pick("F", "F04", "0001");
    // Another workstation of the same user holds F04's entry.
    int16_t other = 0;
    int16_t main = modMain::DbHandle;
    Vb_io::vb_io_connect(1, other);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    Vb_io::vb_io_setup(other);
    Vb_io::vb_io_setDirectory(other, "db1", "tst");
    Vb_io::vb_io_open(Tbl::PL, "");
    fx().Set(Tbl::PL, {{Fld::PL_UserId, "TESTER"},
                       {Fld::PL_EntryType, "F"},
                       {Fld::PL_Number, "F04"},
                       {Fld::PL_Part, "0001"}});
    Vb_io::vb_io_read(Tbl::PL, 1, 2);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    Vb_io::SetConnection(main);
    Archiving& w = Window();
    const std::string f04 = w.List.List(0);

    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK, "1 records were added.\r\n1 records could not be added to the picking list.");
    Select<FileSelect>(w.OptF, [](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "F01");
        ui::test::Type(f.FileNumberTo, "F05");
        Choose(f.DeptCombo, "ADMN");
        ui::test::Click(f.Item(1));
        ui::test::Click(f.OkButton);
    });
    EXPECT_EQ(Lines(), (Texts{f04, Line("F01", "0001", "001", "BX1")}));
    EXPECT_EQ(w.List.ListIndex(), 1);
    Vb_io::SetConnection(other);
    Vb_io::vb_io_disconnect(1, other);
    Vb_io::SetConnection(main);
}

// A read that the store fails (a disk's bad sectors) stops the scan: the dialog stays open and
// one message says what could not be read and how many records were added before it, in place of
// the count of a scan that came to its end; or, when the failed read took the picking list's open
// batch with it, that the list did not take it. The scan's own browse of FILE, appending; the
// scope notes of the first file's retention code, appending; and the box of the first match,
// replacing (the list's clearing is in the batch).
using FailedRead = fixtures::EachCase<FileSelectTest, 3>;
TEST_P(FailedRead, StopsTheScanAndSaysWhatCouldNotBeRead) {
    struct Case {
        const char* table;
        bool append;
        const char* scopeNotes;  // the criterion typed, or none
        const char* what;
        const char* after;  // what the message says after what could not be read
    };
    const Case cases[] = {
        {"tst_file", true, nullptr, "the records of FILE", "). 0 records were added before it."},
        {"tst_code", true, "personnel", "the retention code R1", "). 0 records were added before it."},
        {"tst_bxct", false, nullptr, "the box of file F01/0001",
         "). The picking list did not take the last entries (status 110: "}};
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    AddOffice();
    Archiving& w = Window();
    fixtures::FailingReads reads(fx().DatabaseFile());
    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK, "The selection was stopped: ");
    Select<FileSelect>(w.OptF, [&](FileSelect& f) {
        // The scan's reads fail: the dialog's lists were read as it loaded.
        reads.Fail(c.table);
        ui::test::Type(f.FileNumberFrom, "*ALL");
        if (c.scopeNotes) ui::test::Type(f.txtScopeNotes, c.scopeNotes);
        if (c.append) ui::test::Click(f.Item(1));
        ui::test::Click(f.OkButton);
        ASSERT_TRUE(f.IsLoaded()) << "the dialog stays: the scan did not come to its end";
        EXPECT_TRUE(f.Enabled());
        EXPECT_TRUE(f.OkButton.Enabled());
        ui::test::Click(f.CancelButton);
    });
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    ASSERT_EQ(ui.MsgBoxes().size(), 2u);
    const std::string& told = ui.MsgBoxes()[1].text;
    EXPECT_TRUE(told.starts_with(std::string("The selection was stopped: ") + c.what +
                                 " could not be read (status 110: "))
        << told;
    EXPECT_NE(told.find(c.after), std::string::npos) << told;
    EXPECT_TRUE(told.ends_with(" 0 records were added before it.")) << told;
    EXPECT_EQ(ui.MsgBoxes()[1].style, ui::vbCritical);
    EXPECT_EQ(Files(), Texts{});
    EXPECT_EQ(Entries("F"), Texts{});
    EXPECT_TRUE(w.Enabled());
    EXPECT_TRUE(modMain::IsIdle);
    EXPECT_EQ(ui.ScreenPointer(), ui::vbDefault);
}
INSTANTIATE_TEST_SUITE_P(EachCase, FailedRead, testing::Range(0, FailedRead::kCases));

}  // namespace
