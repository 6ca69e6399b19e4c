// The document criteria dialog from the main window: its lines and entries, the documents it never
// adds, the filters, the action-officer combo, the bad entries and the ends of its scan.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "selection/selection_support.h"
#include "session/modList.h"

namespace {

using selection_support::Pad;
using selection_support::SelectionTest;
using selection_support::Texts;

struct DocRow {
    std::string no{}, status{}, author{};
    std::string retention{}, authorType{}, docType{}, officer{}, vital{};
    std::string received{}, replyDue{}, lastReview{};
    std::string fileNo{};  // attached to this file's part 0001
    int security = 0;
};

class DocSelectTest : public SelectionTest {
  protected:
    void AddDocRow(const DocRow& r) {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, r.no},
                             {Fld::DOCS_Status, r.status},
                             {Fld::DOCS_Author, r.author},
                             {Fld::DOCS_RetentionCode, r.retention},
                             {Fld::DOCS_AuthorType, r.authorType},
                             {Fld::DOCS_Field495, r.docType},
                             {Fld::DOCS_AONo, r.officer},
                             {Fld::DOCS_VitalRecordType, r.vital},
                             {Fld::DOCS_ReceivedDate, r.received},
                             {Fld::DOCS_ReplyDue, r.replyDue},
                             {Fld::DOCS_LastReviewDate, r.lastReview},
                             {Fld::DOCS_FileNo, r.fileNo},
                             {Fld::DOCS_PartNo, r.fileNo.empty() ? "" : "0001"},
                             {Fld::DOCS_Attached, r.fileNo.empty() ? "N" : "Y"},
                             {Fld::DOCS_SecurityLevel, r.security}});
    }
    void AddCode(const char* type, const char* code, const char* notes = "", const char* cutoffKind = "") {
        fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, type},
                             {Fld::CODE_Code, code},
                             {Fld::CODE_Description50, code},
                             {Fld::CODE_Remarks, notes},
                             {Fld::CODE_CutoffFlag, cutoffKind[0] ? "Y" : ""},
                             {Fld::CODE_CutoffKind, cutoffKind}});
    }
    void AddOffice() {
        AddCode("S", "R1", "Personnel Records", "1");  // cut off at the end of the month
        AddCode("S", "R2", "Ledgers");
        fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "V1"}, {Fld::CODE_Cycle, 30}});
        for (const char* t : {"LET", "MEM"})
            AddCode("G", t);
        for (const char* t : {"INT", "EXT"})
            AddCode("A", t);
        fx().Add(Tbl::AO, {{Fld::AO_AONo, "AO1"}, {Fld::AO_Name, "Smith, Ann"}, {Fld::AO_Inactive, "N"}});
        fx().Add(Tbl::AO, {{Fld::AO_AONo, "AO2"}, {Fld::AO_Name, "Jones, Bob"}, {Fld::AO_Inactive, "N"}});
        AddDocRow({.no = "D1",
                   .author = "Ann Smith",
                   .retention = "R1",
                   .authorType = "INT",
                   .docType = "LET",
                   .officer = "AO1",
                   .vital = "V1",
                   .received = "15/03/2021",
                   .replyDue = "01/04/2021",
                   .lastReview = "02/01/2023"});
        AddDocRow({.no = "D3", .retention = "R1", .security = 7});   // denied to the user
        AddDocRow({.no = "D4", .retention = "R1", .fileNo = "F1"});  // attached to a file folder
        AddDocRow({.no = "D5", .status = "Frozen", .docType = "mem"});
        AddDocRow({.no = "D6", .retention = "R1", .received = "15/06/2021"});
        AddDocRow({.no = "d2",
                   .author = "Bob Jones",
                   .retention = "r2",
                   .officer = "ao2",
                   .received = "01/05/2021"});
        AddDocRow({.no = "", .author = "No number"});
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}});
        AddContent("BX7", "", "", "D1");
    }
    Texts Documents() {
        Texts out;
        for (const std::string& line : Lines())
            out.push_back(General::RTrim(line.substr(0, 10)));
        return out;
    }
};

TEST_F(DocSelectTest, FromTheMainWindowLooseDocumentsTheUserMaySeeAreListedAndPicked) {
    AddOffice();
    Pick("D", "OLD");
    Archiving& w = Window();

    Run<DocSelect>(
        w.OptLD, false, [](DocSelect& d) { ui::test::Type(d.RegNumberFrom, "*all"); }, 4);
    EXPECT_EQ(Lines(), (Texts{Pad("D1", 10) + "\tBX7\tAnn Smith", Pad("D5", 10) + "\t\t",
                              Pad("D6", 10) + "\t\t", Pad("d2", 10) + "\t\tBob Jones"}));
    EXPECT_EQ(Entries("D"), (Texts{"D1||", "D5||", "D6||", "d2||"}));
    const Texts shown = TrimmedLines();
    ui::test::Click(w.OptF);
    ui::test::Click(w.OptLD);
    EXPECT_EQ(TrimmedLines(), shown);
}

TEST_F(DocSelectTest, EachCriterionKeepsItsDocumentsThenAppendingTheSameRunChangesNothing) {
    AddOffice();
    using Fill = std::function<void(DocSelect&)>;
    using ui::test::Type;
    struct Case {
        const char* name;
        Fill fill;
        Texts docs;
    } cases[] = {
        {"everything", [](DocSelect&) {}, {"D1", "D5", "D6", "d2"}},
        {"received", [](DocSelect& d) { Type(d.ReceivedDateTo, "15/03/2021"); }, {"D1"}},
        {"reply by",
         [](DocSelect& d) {
             Type(d.ReplyByDateFrom, "01/01/2021");
             Type(d.ReplyByDateTo, "30/04/2021");
         },
         {"D1"}},
        {"None:", [](DocSelect& d) { ui::test::Click(d.chkNone(0)); }, {"D5"}},
        {"disposal code", [](DocSelect& d) { Choose(d.DisposalComboFrom, "R1"); }, {"D1", "D6"}},
        {"scope notes", [](DocSelect& d) { Type(d.txtScopeNotes, "records"); }, {"D1", "D6"}},
        {"frozen only, any case", [](DocSelect& d) { ui::test::Click(d.chkFrozen); }, {"D5"}},
        {"author type", [](DocSelect& d) { Choose(d.DocumentAuthorTypecombo, "INT"); }, {"D1"}},
        {"document type", [](DocSelect& d) { Choose(d.DocumentTypeCombo, "MEM"); }, {"D5"}},
        {"action officer", [](DocSelect& d) { Choose(d.AOCombo, "AO2"); }, {"d2"}},
        {"vital record type", [](DocSelect& d) { Choose(d.cboVitalRecordType, "V1"); }, {"D1"}},
        {"next review", [](DocSelect& d) { Type(d.NRDTo, "01/02/2023"); }, {"D1"}},
        // D1 cuts off on 31 March; D6 on 30 June; D5 (no code) and d2 (no rule) are kept.
        {"cut-off",
         [](DocSelect& d) {
             Type(d.dtCutOffFrom, "01/03/2021");
             Type(d.dtCutOffTo, "31/03/2021");
         },
         {"D1", "D5", "d2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fill fill = [&](DocSelect& d) {
            Type(d.RegNumberFrom, "*ALL");
            c.fill(d);
        };
        const int n = static_cast<int>(c.docs.size());
        Run<DocSelect>(Window().OptLD, false, fill, n);
        EXPECT_EQ(Documents(), c.docs);
        const Texts lines = Lines();
        const Texts entries = Entries("D");
        EXPECT_EQ(entries.size(), c.docs.size());
        Run<DocSelect>(Window().OptLD, true, fill, n);
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(Entries("D"), entries);
    }
}

TEST_F(DocSelectTest, AppendReadsEachDocumentAgainInsideTheScanAndMeetsEveryOneOnceInOrder) {
    AddOffice();
    Pick("D", "D10");  // no such document; D1 must not take its line
    Pick("D", "D5");
    Archiving& w = Window();
    ui::test::Click(w.OptLD);
    ASSERT_EQ(Documents(), (Texts{"D10", "D5"}));
    w.List.SetList(1, Pad("D5", 10) + "\tstale\tstale");

    Run<DocSelect>(
        w.OptLD, true, [](DocSelect& d) { ui::test::Type(d.RegNumberFrom, "*ALL"); }, 4);
    EXPECT_EQ(Documents(), (Texts{"D10", "D5", "D1", "D6", "d2"}));
    EXPECT_EQ(w.List.List(1), Pad("D5", 10) + "\t\t");
    EXPECT_EQ(w.List.List(2), Pad("D1", 10) + "\tBX7\tAnn Smith");  // the box whatever the last action
    EXPECT_EQ(w.List.ListIndex(), 4);
    EXPECT_EQ(Entries("D"), (Texts{"D1||", "D10||", "D5||", "D6||", "d2||"}));
}

TEST_F(DocSelectTest, ABadEntryIsToldAndFocusedAndChangesNothing) {
    AddOffice();
    Pick("D", "OLD");
    using Fill = std::function<void(DocSelect&)>;
    using ui::test::Type;
    struct Case {
        const char* message;
        Fill fill;
        std::function<ui::Control&(DocSelect&)> focus;
    } cases[] = {
        {"First document number is mandatory", [](DocSelect& d) { d.RegNumberFrom.SetText(" "); },
         [](DocSelect& d) -> ui::Control& { return d.RegNumberFrom; }},
        {"Document No range out of order", [](DocSelect& d) { Type(d.RegNumberTo, "C9"); },
         [](DocSelect& d) -> ui::Control& { return d.RegNumberFrom; }},
        {"Disposal code range out of order",
         [](DocSelect& d) {
             Choose(d.DisposalComboFrom, "R2");
             Choose(d.DisposalComboTo, "R1");
         },
         [](DocSelect& d) -> ui::Control& { return d.DisposalComboFrom; }},
        {"Invalid Date: Received date from", [](DocSelect& d) { d.ReceivedDateFrom.SetText("32/01/2021"); },
         [](DocSelect& d) -> ui::Control& { return d.ReceivedDateFrom; }},
        {"Invalid Date: Cut Off date from", [](DocSelect& d) { d.dtCutOffFrom.SetText("29/02/2021"); },
         [](DocSelect& d) -> ui::Control& { return d.dtCutOffFrom; }},
        {"Invalid reply by date range",
         [](DocSelect& d) {
             Type(d.ReplyByDateFrom, "02/01/2021");
             Type(d.ReplyByDateTo, "01/01/2021");
         },
         [](DocSelect& d) -> ui::Control& { return d.ReplyByDateFrom; }},
        {"Invalid Document Type",
         [](DocSelect& d) {
             d.DocumentTypeCombo.AddItem("ZZZ            Not on file");
             Choose(d.DocumentTypeCombo, "ZZZ");
         },
         [](DocSelect& d) -> ui::Control& { return d.DocumentTypeCombo; }},
        {"Invalid Author Type",
         [](DocSelect& d) {
             d.DocumentAuthorTypecombo.AddItem("ZZZ            Not on file");
             Choose(d.DocumentAuthorTypecombo, "ZZZ");
         },
         [](DocSelect& d) -> ui::Control& { return d.DocumentAuthorTypecombo; }},
        {"Invalid Action Officer", [](DocSelect& d) { Type(d.AOCombo, "ZZ9"); },
         [](DocSelect& d) -> ui::Control& { return d.AOCombo; }},
    };
    Archiving& w = Window();
    ui::test::Click(w.OptLD);
    const Texts lines = Lines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui.AnswerMsgBox(ui::vbOK, c.message);
        Select<DocSelect>(w.OptLD, [&](DocSelect& d) {
            Type(d.RegNumberFrom, "D1");
            c.fill(d);
            ui::test::Click(d.OkButton);
            ASSERT_TRUE(d.IsLoaded());
            EXPECT_EQ(ui.MsgBoxes().back().text, c.message);
            EXPECT_EQ(d.ActiveControl(), &c.focus(d));
            EXPECT_TRUE(d.OkButton.Enabled());
            ui::test::Click(d.CancelButton);
        });
        EXPECT_EQ(Lines(), lines);
        EXPECT_EQ(Entries("D"), Texts{"OLD||"});
    }
}

TEST_F(DocSelectTest, TheOfficerTypedIsChosenWhenTheComboIsLeft) {
    AddOffice();
    Select<DocSelect>(Window().OptLD, [](DocSelect& d) {
        // Left empty, it stays empty.
        ui::test::Focus(d.AOCombo);
        ui::test::Focus(d.cboVitalRecordType);
        EXPECT_EQ(d.AOCombo.Text(), "");
        EXPECT_EQ(d.AOText.Text(), "");

        ui::test::Type(d.AOCombo, "ao2");
        ui::test::Focus(d.cboVitalRecordType);
        EXPECT_EQ(d.AOCombo.Text(), modList::CodeListItem("AO2", "Jones, Bob"));
        EXPECT_EQ(d.AOText.Text(), "Jones, Bob");

        ui::test::Type(d.AOCombo, "AO");  // the first listed (by name) whose number begins so
        ui::test::Focus(d.cboVitalRecordType);
        EXPECT_EQ(d.AOText.Text(), "Jones, Bob");
        ui::test::Type(d.AOCombo, "AO1");
        ui::test::Focus(d.cboVitalRecordType);
        EXPECT_EQ(d.AOText.Text(), "Smith, Ann");

        ui::test::Type(d.AOCombo, "ZZ9");
        ui::test::Focus(d.cboVitalRecordType);
        EXPECT_EQ(d.AOText.Text(), "** CODE NOT ON FILE **");
        ui::test::Click(d.CancelButton);
    });
}

TEST_F(DocSelectTest, TheScanEndsAtTheFirstDocumentAfterToDeniedOrNot) {
    AddOffice();
    // After D1 comes a document denied to the user, then one no scan can read: the scan must end at
    // the denied one.
    AddDocRow({.no = "D2", .security = 7});
    fx().Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "D2A"}, {Fld::DOCS_Attached, "N"}});
    const char year50[] = {0, 50, 1, 1};
    std::copy(year50, year50 + 4, Vb_io::Block(Tbl::DOCS).Buffer + 89);
    Vb_io::vb_io_add(Tbl::DOCS);
    ASSERT_EQ(Vb_io::IoStatus, 0);

    Run<DocSelect>(
        Window().OptLD, false, [](DocSelect& d) { ui::test::Type(d.RegNumberFrom, "D1"); }, 1);
    EXPECT_EQ(Documents(), Texts{"D1"});
}

TEST_F(DocSelectTest, AFullListKeepsEveryEntryWrittenBeforeIt) {
    AddOffice();
    Archiving& w = Window();
    ui::test::Click(w.OptLD);
    while (w.List.ListCount() < ui::ListBox::kCapacity - 1)
        w.List.AddItem("filler");
    ui.AnswerMsgBox(ui::vbOK, selection_support::kWarning);
    ui.AnswerMsgBox(ui::vbOK, "ListBox is full - too many items.");
    Select<DocSelect>(w.OptLD, [](DocSelect& d) {
        ui::test::Type(d.RegNumberFrom, "*ALL");
        ui::test::Click(d.Item(1));
        ui::test::Click(d.OkButton);
        ASSERT_TRUE(d.IsLoaded());
        EXPECT_TRUE(d.Enabled());
        ui::test::Click(d.CancelButton);
    });
    ASSERT_EQ(w.List.ListCount(), ui::ListBox::kCapacity);
    EXPECT_EQ(w.List.List(ui::ListBox::kCapacity - 1), Pad("D1", 10) + "\tBX7\tAnn Smith");
    EXPECT_EQ(Entries("D"), Texts{"D1||"});
}

}  // namespace
