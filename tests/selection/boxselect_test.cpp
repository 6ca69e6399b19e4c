// The box criteria dialog from the main window, for boxes and for box other content: its lines and
// entries, the filters, the bad entries, and the re-reads inside its scan.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/EachCase.h"
#include "fixtures/FailingReads.h"
#include "selection/selection_support.h"

namespace {

using selection_support::Pad;
using selection_support::SelectionTest;
using selection_support::Texts;

struct BoxRow {
    std::string no{}, status{}, description{};
    std::string dept{}, retention{}, series{}, type{}, vital{};
    std::string created{}, contentsTo{}, lastReview{};
    int internalNo = 0;
    int security = 0;
};

class BoxSelectTest : public SelectionTest {
  protected:
    void AddBoxRow(const BoxRow& r) {
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, r.no},
                            {Fld::BOX_Status, r.status},
                            {Fld::BOX_Description, r.description},
                            {Fld::BOX_DeptCode, r.dept},
                            {Fld::BOX_RetentionCode, r.retention},
                            {Fld::BOX_SeriesCode, r.series},
                            {Fld::BOX_BoxType, r.type},
                            {Fld::BOX_VitalRecordType, r.vital},
                            {Fld::BOX_DateCreated, r.created},
                            {Fld::BOX_ContentsTo, r.contentsTo},
                            {Fld::BOX_LastReviewDate, r.lastReview},
                            {Fld::BOX_InternalNo, r.internalNo},
                            {Fld::BOX_SecurityLevel, r.security}});
    }
    void AddOtherContent(int owner, int line, const std::string& text) {
        fx().Add(Tbl::CONT,
                 {{Fld::CONT_BoxInternalNo, owner}, {Fld::CONT_SeqNo, line}, {Fld::CONT_Text, text}});
    }
    void AddOffice() {
        // The code tables the dialog reads are the standard set's.
        InStandardSet([&] {
            fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, "S"},
                                 {Fld::CODE_Code, "R1"},
                                 {Fld::CODE_Description50, "R1"},
                                 {Fld::CODE_Remarks, "Personnel Records"}});
            fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "V1"}, {Fld::CODE_Cycle, 30}});
            for (const char* d : {"ADMN", "FINC"})
                fx().Add(Tbl::DEPT, {{Fld::DEPT_DeptCode, d}, {Fld::DEPT_Name, d}});
        });
        for (const char* t : {"STD", "LRG"})
            fx().Add(Tbl::BOXT, {{Fld::BOXT_BoxTypeCode, t}, {Fld::BOXT_Description, t}});
        for (const char* s : {"S1", "S2"})
            fx().Add(Tbl::SERS, {{Fld::SERS_SeriesCode, s}, {Fld::SERS_Title, s}});
        AddBoxRow({.no = "B1",
                   .status = "ARCHIVED",
                   .description = "Minutes\r\n2020",
                   .dept = "ADMN",
                   .retention = "R1",
                   .series = "S1",
                   .type = "STD",
                   .vital = "V1",
                   .created = "10/02/2020",
                   .contentsTo = "31/12/2019",
                   .lastReview = "02/01/2023",
                   .internalNo = 11});
        AddBoxRow({.no = "B3", .dept = "ADMN", .internalNo = 13, .security = 7});  // denied to the user
        AddBoxRow({.no = "B4", .status = "FROZEN", .dept = "FINC", .internalNo = 14});
        AddBoxRow({.no = "B5", .status = "Frozen", .type = "lrg", .internalNo = 15});
        AddBoxRow(
            {.no = "b2", .description = "Ledgers", .dept = "finc", .retention = "r1", .internalNo = 12});
        AddOtherContent(11, 1, "Board minutes ");
        AddOtherContent(11, 2, "and papers");
        AddOtherContent(12, 1, "Ledgers\r\n1990-1999");
    }
    Texts Boxes() {
        Texts out;
        for (const std::string& line : Lines())
            out.push_back(General::RTrim(line.substr(0, 20)));
        return out;
    }
};

TEST_F(BoxSelectTest, FromTheMainWindowBoxesAndOtherContentGetTheirLinesAndOneEntryEach) {
    AddOffice();
    Pick("B", "OLD");
    Archiving& w = Window();

    Run<BoxSelect>(
        w.OptB, false, [](BoxSelect& b) { ui::test::Type(b.BoxNumberFrom, "*All"); }, 4);
    EXPECT_EQ(Lines(), (Texts{Pad("B1", 20) + "\tARCHIVED\tMinutes  2020", Pad("B4", 20) + "\tFROZEN\t",
                              Pad("B5", 20) + "\tFrozen\t", Pad("b2", 20) + "\t\tLedgers"}));
    EXPECT_EQ(Entries("B"), (Texts{"B1||", "B4||", "B5||", "b2||"}));
    const Texts shown = TrimmedLines();
    ui::test::Click(w.OptF);
    ui::test::Click(w.OptB);
    EXPECT_EQ(TrimmedLines(), shown);

    // Other content: the first line of each box's text, the same entries.
    Run<BoxSelect>(
        w.OptOC, false, [](BoxSelect& b) { ui::test::Type(b.BoxNumberFrom, "*ALL"); }, 4);
    EXPECT_EQ(Lines(), (Texts{Pad("B1", 20) + "\tBoard minutes...", Pad("B4", 20) + "\t...",
                              Pad("B5", 20) + "\t...", Pad("b2", 20) + "\tLedgers  1990-1999..."}));
    EXPECT_EQ(Entries("B"), (Texts{"B1||", "B4||", "B5||", "b2||"}));
    const Texts content = Lines();
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptOC);
    EXPECT_EQ(Lines(), content);
}

TEST_F(BoxSelectTest, EachCriterionKeepsItsBoxesThenAppendingTheSameRunChangesNothing) {
    AddOffice();
    using Fill = std::function<void(BoxSelect&)>;
    using ui::test::Type;
    struct Case {
        const char* name;
        Fill fill;
        Texts boxes;
    } cases[] = {
        {"everything", [](BoxSelect&) {}, {"B1", "B4", "B5", "b2"}},
        {"department", [](BoxSelect& b) { Choose(b.DeptCombo, "FINC"); }, {"B4", "b2"}},
        {"box type", [](BoxSelect& b) { Choose(b.BTypeCombo, "LRG"); }, {"B5"}},
        {"frozen only, in capitals", [](BoxSelect& b) { ui::test::Click(b.chkFrozen); }, {"B4"}},
        {"None:", [](BoxSelect& b) { ui::test::Click(b.chkNone(0)); }, {"B4", "B5"}},
        {"disposal code", [](BoxSelect& b) { Choose(b.DisposalComboFrom, "R1"); }, {"B1", "b2"}},
        {"scope notes", [](BoxSelect& b) { Type(b.txtScopeNotes, "PERSONNEL"); }, {"B1", "b2"}},
        {"series", [](BoxSelect& b) { Choose(b.SeriesComboTo, "S1"); }, {"B1"}},
        {"vital record type", [](BoxSelect& b) { Choose(b.cboVitalRecordType, "V1"); }, {"B1"}},
        {"creation date", [](BoxSelect& b) { Type(b.CreationDateFrom, "10/02/2020"); }, {"B1"}},
        {"contents to", [](BoxSelect& b) { Type(b.ContentDateTo, "31/12/2019"); }, {"B1"}},
        {"next review", [](BoxSelect& b) { Type(b.NRDFrom, "01/02/2023"); }, {"B1"}},
        {"last review", [](BoxSelect& b) { Type(b.LRDTo, "02/01/2023"); }, {"B1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fill fill = [&](BoxSelect& b) {
            Type(b.BoxNumberFrom, "*ALL");
            c.fill(b);
        };
        const int n = static_cast<int>(c.boxes.size());
        Run<BoxSelect>(Window().OptB, false, fill, n);
        EXPECT_EQ(Boxes(), c.boxes);
        const Texts lines = Lines();
        const Texts entries = Entries("B");
        EXPECT_EQ(entries.size(), c.boxes.size());
        Run<BoxSelect>(Window().OptB, true, fill, n);
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(Entries("B"), entries);
    }
}

TEST_F(BoxSelectTest, AppendReadsEachBoxAgainInsideTheScanAndMeetsEveryBoxOnceInOrder) {
    AddOffice();
    AddBoxRow({.no = "B10", .status = "ARCHIVED", .internalNo = 20});
    AddOtherContent(20, 1, "Tenth box");
    Pick("B", "B4");
    Pick("B", "B10");
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    ASSERT_EQ(Boxes(), (Texts{"B10", "B4"}));

    // Boxes: B4's line replaced where it stands, B1's not mistaken for B10's.
    Run<BoxSelect>(
        w.OptB, true, [](BoxSelect& b) { ui::test::Type(b.BoxNumberFrom, "*ALL"); }, 5);
    EXPECT_EQ(Boxes(), (Texts{"B10", "B4", "B1", "B5", "b2"}));
    EXPECT_EQ(w.List.List(2), Pad("B1", 20) + "\tARCHIVED\tMinutes  2020");
    EXPECT_EQ(w.List.ListIndex(), 4);
    EXPECT_EQ(Entries("B"), (Texts{"B1||", "B10||", "B4||", "B5||", "b2||"}));

    // Other content: each box's text read inside the scan.
    ui::test::Click(w.OptOC);
    ASSERT_EQ(Boxes(), (Texts{"B1", "B10", "B4", "B5", "b2"}));
    w.List.SetList(1, Pad("B10", 20) + "\tstale");
    Run<BoxSelect>(
        w.OptOC, true, [](BoxSelect& b) { ui::test::Type(b.BoxNumberFrom, "*ALL"); }, 5);
    EXPECT_EQ(Lines(), (Texts{Pad("B1", 20) + "\tBoard minutes...", Pad("B10", 20) + "\tTenth box...",
                              Pad("B4", 20) + "\t...", Pad("B5", 20) + "\t...",
                              Pad("b2", 20) + "\tLedgers  1990-1999..."}));
}

TEST_F(BoxSelectTest, ABadEntryIsToldAndFocusedAndChangesNothing) {
    AddOffice();
    Pick("B", "OLD");
    using Fill = std::function<void(BoxSelect&)>;
    using ui::test::Type;
    struct Case {
        const char* message;
        Fill fill;
        std::function<ui::Control&(BoxSelect&)> focus;
    } cases[] = {
        {"First box number is mandatory", [](BoxSelect& b) { b.BoxNumberFrom.SetText(""); },
         [](BoxSelect& b) -> ui::Control& { return b.BoxNumberFrom; }},
        {"Box No range out of order", [](BoxSelect& b) { Type(b.BoxNumberTo, "B0"); },
         [](BoxSelect& b) -> ui::Control& { return b.BoxNumberFrom; }},
        {"Series code range out of order",
         [](BoxSelect& b) {
             Choose(b.SeriesComboFrom, "S2");
             Choose(b.SeriesComboTo, "S1");
         },
         [](BoxSelect& b) -> ui::Control& { return b.SeriesComboFrom; }},
        {"Invalid Date: Content To date from", [](BoxSelect& b) { b.ContentDateFrom.SetText("00/13/2020"); },
         [](BoxSelect& b) -> ui::Control& { return b.ContentDateFrom; }},
        {"Invalid Date: Last Review date from", [](BoxSelect& b) { b.LRDFrom.SetText("30/02/2020"); },
         [](BoxSelect& b) -> ui::Control& { return b.LRDFrom; }},
        {"Invalid content date range",
         [](BoxSelect& b) {
             Type(b.ContentDateFrom, "02/01/2020");
             Type(b.ContentDateTo, "01/01/2020");
         },
         [](BoxSelect& b) -> ui::Control& { return b.ContentDateFrom; }},
        {"Invalid active until date range",
         [](BoxSelect& b) {
             Type(b.RetainFrom, "02/01/2020");
             Type(b.RetainTo, "01/01/2020");
         },
         [](BoxSelect& b) -> ui::Control& { return b.RetainFrom; }},
        {"Invalid Box Type",
         [](BoxSelect& b) {
             b.BTypeCombo.AddItem("XXL            Not on file");
             Choose(b.BTypeCombo, "XXL");
         },
         [](BoxSelect& b) -> ui::Control& { return b.BTypeCombo; }},
        {"Invalid Department",
         [](BoxSelect& b) {
             b.DeptCombo.AddItem("ZZZZ           Not on file");
             Choose(b.DeptCombo, "ZZZZ");
         },
         [](BoxSelect& b) -> ui::Control& { return b.DeptCombo; }},
    };
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    const Texts lines = Lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui.AnswerMsgBox(ui::vbOK, c.message);
        Select<BoxSelect>(w.OptB, [&](BoxSelect& b) {
            Type(b.BoxNumberFrom, "B1");
            c.fill(b);
            ui::test::Click(b.OkButton);
            ASSERT_TRUE(b.IsLoaded());
            EXPECT_EQ(ui.MsgBoxes().back().text, c.message);
            EXPECT_EQ(b.ActiveControl(), &c.focus(b));
            EXPECT_TRUE(b.OkButton.Enabled());
            ui::test::Click(b.CancelButton);
        });
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(Entries("B"), Texts{"OLD||"});
    }
}

TEST_F(BoxSelectTest, NoneDisablesTheDisposalCombosAndCancelAtTheWarningChangesNothing) {
    AddOffice();
    Pick("B", "OLD");
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    const Texts lines = Lines();
    ui.AnswerMsgBox(ui::vbCancel, selection_support::kWarning);
    Select<BoxSelect>(w.OptB, [](BoxSelect& b) {
        EXPECT_TRUE(b.Item(0).Value());
        ui::test::Type(b.BoxNumberFrom, "B1");
        ui::test::Click(b.chkNone(0));
        EXPECT_FALSE(b.DisposalComboFrom.Enabled());
        EXPECT_FALSE(b.DisposalComboTo.Enabled());
        ui::test::Click(b.chkNone(0));
        EXPECT_TRUE(b.DisposalComboTo.Enabled());
        ui::test::Click(b.OkButton);
        EXPECT_FALSE(b.IsLoaded());
    });
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(Entries("B"), Texts{"OLD||"});
    EXPECT_TRUE(modMain::IsIdle);
}

// A read that the store fails inside the box scan stops it and is said once, in place of the
// count of a scan that came to its end: the first line of a box's other content (the line would
// show the box as having none), the review period of the next-review criterion (the box would be
// judged by its last review date), and, replacing, the clearing of the user's box entries (the
// scan would add to entries it was to replace). The picking list keeps what it held.
using BoxScanFails = fixtures::EachCase<BoxSelectTest, 3>;
TEST_P(BoxScanFails, StopsTheScanAndSaysWhatCouldNotBeRead) {
    struct Case {
        bool otherContent;
        bool append;
        const char* table;
        void (*criteria)(BoxSelect&);
        const char* what;
    };
    const Case cases[] = {
        {true, true, "tst_cont", [](BoxSelect&) {}, "the other content of box B1"},
        {false, true, "std_code", [](BoxSelect& b) { ui::test::Type(b.NRDFrom, "01/02/2023"); },
         "the review period of vital-record type V1"},
        {false, false, "tst_pl", [](BoxSelect&) {}, "the picking list"},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    AddOffice();
    Pick("B", "OLD");
    Archiving& w = Window();
    ui::OptionButton& kind = c.otherContent ? w.OptOC : w.OptB;
    ui::test::Click(kind);
    const Texts lines = Lines();
    fixtures::FailingReads reads(fx().DatabaseFile());
    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK,
                    std::string("The selection was stopped: ") + c.what + " could not be read (status 110: ");
    Select<BoxSelect>(kind, [&](BoxSelect& b) {
        ui::test::Type(b.BoxNumberFrom, "*ALL");
        c.criteria(b);
        if (c.append) ui::test::Click(b.Item(1));
        reads.Fail(c.table);
        ui::test::Click(b.OkButton);
        EXPECT_TRUE(b.IsLoaded()) << "the dialog stays: the scan did not come to its end";
        reads.Restore();
        ui::test::Click(b.CancelButton);
    });
    EXPECT_GT(reads.Failures(), 0);
    EXPECT_EQ(ui.MsgBoxes().size(), 2u);
    if (c.append) {
        EXPECT_EQ(Lines(), lines);
    }
    EXPECT_EQ(Entries("B"), Texts{"OLD||"});
    EXPECT_TRUE(modMain::IsIdle);
}
INSTANTIATE_TEST_SUITE_P(EachCase, BoxScanFails, testing::Range(0, BoxScanFails::kCases));

}  // namespace
