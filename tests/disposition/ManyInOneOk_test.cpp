// Several items through one OK of the disposition dialog, from the main window, on each engine:
// file parts (an empty element of the selection passed over), loose documents, and attached
// documents destroyed with the second one's questions declined. Each item is changed with all that
// goes with it, the audit records follow each other, one banner per item, and the run ends with
// the basket emptied and nothing selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disposition/disposition_support.h"

namespace {

using disposition_support::DispositionTest;
using disposition_support::OnEachEngine;
using window_support::Pad;
using Texts = std::vector<std::string>;

const std::string kToday = "05/03/2024";

class ManyInOneOk : public OnEachEngine<DispositionTest> {
  protected:
    // The audit records as "number|key|code".
    Texts Audits() {
        Texts out;
        for (const std::string& r : audit_support::AuditRecords(fx())) {
            const Texts f = audit_support::Fields(r);
            out.push_back(f.at(0) + "|" + f.at(1) + "|" + f.at(3));
        }
        return out;
    }
    Texts DocMovements() { return Rows(Tbl::DOMV, {Fld::DOMV_RegNo, Fld::DOMV_Date, Fld::DOMV_Field75}); }
    // A document with its own internal number (which keys its movements): loose and on the
    // picking list, or attached to F1/0001 at the folio given.
    void AddNumberedDoc(const std::string& regNo, int internalNo, const std::string& folio = "") {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, regNo},
                             {Fld::DOCS_InternalNo, internalNo},
                             {Fld::DOCS_FileNo, folio.empty() ? "" : "F1"},
                             {Fld::DOCS_PartNo, folio.empty() ? "" : "0001"},
                             {Fld::DOCS_SeqInFile, folio},
                             {Fld::DOCS_Attached, folio.empty() ? "N" : "Y"}});
        if (folio.empty()) Pick("D", regNo);
    }
    void Confirm(int answer = ui::vbOK) {
        ui.AnswerMsgBox(answer, "Destruction Requires Authority");
        if (answer == ui::vbOK) ui.AnswerMsgBox(ui::vbOK, "are you sure");
    }
    void ExpectRunEnded(Archiving& w, const char* basket) {
        EXPECT_EQ(w.List.SelCount(), 0);
        EXPECT_EQ(pickers.calls, Texts{basket});
        EXPECT_TRUE(modMain::IsIdle);
    }
};

TEST_P(ManyInOneOk, FilePartsWithAnEmptyElementBetween) {
    for (const char* f : {"F1", "F2", "F3"})
        AddFilePart(f, "0001", "002");
    Archiving& w = Window();
    RunAction(w, w.ArchiveBtn, {0, 1, 2}, [](ArchDlg& d) {
        EXPECT_EQ(d.EFileNr.Text(), "MULTIPLE SELECTION");
        // An element that holds nothing is no item.
        modMain::SelectedFileNos.insert(modMain::SelectedFileNos.begin() + 1, "");
        modMain::SelectedPartNos.insert(modMain::SelectedPartNos.begin() + 1, "");
        d.LocCombo.SetText("LOC2");
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(Messages(), Texts{});
    for (const char* f : {"F1", "F2", "F3"})
        EXPECT_EQ(FileState(f, "0001"), "003003003|LOC2|" + kToday + "|" + kToday + "|" + kToday) << f;
    EXPECT_EQ(Movements(), (Texts{"F1|0001|" + kToday + "|0907|A", "F2|0001|" + kToday + "|0907|A",
                                  "F3|0001|" + kToday + "|0907|A"}));
    EXPECT_EQ(Audits(), (Texts{"000101|F1|44", "000102|F1|D", "000103|F2|44", "000104|F2|D", "000105|F3|44",
                               "000106|F3|D"}));
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000106");
    EXPECT_EQ(Lines(w), (Texts{Pad("F1", 20) + "\t0001\t003\tLOC2\t", Pad("F2", 20) + "\t0001\t003\tLOC2\t",
                               Pad("F3", 20) + "\t0001\t003\tLOC2\t"}));
    EXPECT_EQ(banners, 3);
    ExpectRunEnded(w, "ClearFileSelection");
}

TEST_P(ManyInOneOk, LooseDocuments) {
    AddNumberedDoc("L1", 51);
    AddNumberedDoc("L2", 52);
    AddNumberedDoc("L3", 53);
    Archiving& w = Window();
    ui::test::Click(w.OptLD);
    RunAction(w, w.ArchiveBtn, {0, 1, 2}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(Messages(), Texts{});
    EXPECT_EQ(Docs(), (Texts{"L1|ARCHIVED|" + kToday + "|" + kToday, "L2|ARCHIVED|" + kToday + "|" + kToday,
                             "L3|ARCHIVED|" + kToday + "|" + kToday}));
    EXPECT_EQ(DocMovements(), (Texts{"L1|" + kToday + "|A", "L2|" + kToday + "|A", "L3|" + kToday + "|A"}));
    EXPECT_EQ(Audits(), (Texts{"000101|L.D. Reg# L1|46", "000102|L.D. Reg# L1|L", "000103|L.D. Reg# L2|46",
                               "000104|L.D. Reg# L2|L", "000105|L.D. Reg# L3|46", "000106|L.D. Reg# L3|L"}));
    EXPECT_EQ(banners, 3);
    ExpectRunEnded(w, "ClearDocSelection");
}

TEST_P(ManyInOneOk, AttachedDocumentsDestroyedButTheSecondOneDeclined) {
    AddFilePart("F1", "0001", "002");
    AddNumberedDoc("R1", 41, "0001");
    AddNumberedDoc("R2", 42, "0002");
    AddNumberedDoc("R3", 43, "0003");
    Archiving& w = Window();
    ui::test::Click(w.OptAD);
    ASSERT_EQ(w.List.ListCount(), 3);
    Confirm();              // the run
    Confirm();              // R1
    Confirm(ui::vbCancel);  // R2
    Confirm();              // R3
    RunAction(w, w.DestroyBtn, {0, 1, 2}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(Messages().size(), 7u);
    EXPECT_EQ(Docs(), (Texts{"R1|DESTROYED|" + kToday + "|" + kToday, "R2||-|-",
                             "R3|DESTROYED|" + kToday + "|" + kToday}));
    EXPECT_EQ(DocMovements(), (Texts{"R1|" + kToday + "|D", "R3|" + kToday + "|D"}));
    EXPECT_EQ(Audits(),
              (Texts{"000101|L.D. Reg# R1|49", "000102|F1|L", "000103|L.D. Reg# R3|49", "000104|F1|L"}));
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000104");
    EXPECT_EQ(banners, 2);
    ExpectRunEnded(w, "ClearDocSelection");
}

INSTANTIATE_TEST_SUITE_P(Engines, ManyInOneOk, testing::ValuesIn(storetest::Engines()),
                         disposition_support::EngineName);

}  // namespace
