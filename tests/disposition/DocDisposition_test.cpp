// Loose and attached documents stored, archived and destroyed from the main window's buttons
// through the disposition dialog: what each writes, what refuses it, and the changes that fail.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"
#include "fixtures/EachCase.h"
#include "recordio/recordio.h"

namespace {

using disposition_support::DispositionTest;
using window_support::Pad;
using Texts = std::vector<std::string>;

const std::string kToday = "05/03/2024";
const std::string kMark(16, '\xFE');

class DocDisposition : public DispositionTest {
  protected:
    // Boxes A and B; F1/0001 on the picking list with R1 (internal number 41, folio 0001) and
    // R2 (42, 0002) attached; the loose document L1 (51) on the picking list. R1 and L1 are in A.
    Archiving& Office() {
        AddPlainBox("A");
        AddPlainBox("B");
        AddFile("F1", "0001", "002");
        AddAttached("R1", 41, "0001");
        AddAttached("R2", 42, "0002");
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "L1"}, {Fld::DOCS_InternalNo, 51}, {Fld::DOCS_Attached, "N"}});
        Pick("D", "L1");
        AddContent("A", "", "", "R1");
        AddContent("A", "", "", "L1");
        return Window();
    }
    void AddAttached(const std::string& regNo, int internalNo, const std::string& folio) {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, regNo},
                             {Fld::DOCS_InternalNo, internalNo},
                             {Fld::DOCS_FileNo, "F1"},
                             {Fld::DOCS_PartNo, "0001"},
                             {Fld::DOCS_SeqInFile, folio},
                             {Fld::DOCS_Attached, "Y"}});
    }
    void ChangeDoc(const std::string& regNo, Fld::FieldId field, const Vb_io::FieldValue& value) {
        Vb_io::SetField(Fld::DOCS_RegNo, regNo);
        Vb_io::vb_io_read(Tbl::DOCS, 2, 2);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Vb_io::SetField(field, value);
        Vb_io::vb_io_rewrite(Tbl::DOCS);
        ASSERT_EQ(Vb_io::IoStatus, 0);
    }
    // "status|archdes|activeuntil|attached|part|previous file|place key" of one document; the
    // place key (24 bytes) with code 254 shown as "#".
    std::string DocState(const std::string& regNo) {
        Vb_io::SetField(Fld::DOCS_RegNo, regNo);
        Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
        if (Vb_io::IoStatus != 0) return "(missing)";
        std::string key(Vb_io::Block(Tbl::DOCS).Buffer, 24);
        for (char& c : key)
            if (c == '\xFE') c = '#';
        return Vb_io::GetText(Fld::DOCS_Status) + "|" + DateText(Fld::DOCS_ArchDesDate) + "|" +
               DateText(Fld::DOCS_ActiveUntil) + "|" + Vb_io::GetText(Fld::DOCS_Attached) + "|" +
               Vb_io::GetText(Fld::DOCS_PartNo) + "|" + Vb_io::GetText(Fld::DOCS_OtherFileNo) + "|" +
               General::RTrim(key);
    }
    std::vector<std::string> DocContents() {
        return Rows(Tbl::BXCT, {Fld::BXCT_BoxNo, Fld::BXCT_FileNo, Fld::BXCT_RegNo});
    }
    std::vector<std::string> DocMovements() {
        return Rows(Tbl::DOMV, {Fld::DOMV_DocInternalNo, Fld::DOMV_Date, Fld::DOMV_Time, Fld::DOMV_RegNo,
                                Fld::DOMV_Field26, Fld::DOMV_Holder, Fld::DOMV_Field75});
    }
    // The audit records as "code|key|part|folio|AO number".
    std::vector<std::string> Audits() {
        std::vector<std::string> out;
        for (const std::string& r : audit_support::AuditRecords(fx())) {
            const std::vector<std::string> f = audit_support::Fields(r);
            out.push_back(f.at(3) + "|" + f.at(1) + "|" + f.at(2) + "|" + f.at(6) + "|" + f.at(5));
        }
        return out;
    }
    void ExpectNothingLocked() {
        audit_support::OtherConnection other(fx());
        EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kOk);
        EXPECT_EQ(other.Lock("DOCS", {{0, Pad("F1", 20)}, {615, "0001"}, {20, "0002"}}), recordio::kOk);
    }
    void ShowAttached(Archiving& w) {
        ui::test::Click(w.OptAD);
        ASSERT_EQ(w.List.ListCount(), 2);
    }
    void Confirm() {
        ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
        ui.AnswerMsgBox(ui::vbOK, "are you sure");
    }
};

TEST_F(DocDisposition, ArchivingAnAttachedDocumentDetachesItIntoItsNewBox) {
    Archiving& w = Office();
    ShowAttached(w);
    ui.AnswerMsgBox(ui::vbYes, "will be detached from this file");
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) {
        EXPECT_EQ(d.EFileNr.Text(), "R1");
        d.BoxNumber.SetText("B");
        ui::test::Click(d.Ok);
    });
    // Detached: the place key is the mark and the internal number, after every real file.
    EXPECT_EQ(DocState("R1"), "ARCHIVED|" + kToday + "|" + kToday + "|N||F1|################00000041");
    EXPECT_EQ(DocState("R2"), "|-|-|Y|0001||F1                  0002");
    EXPECT_EQ(DocContents(), (Texts{"A||L1", "B||R1"}));
    EXPECT_EQ(DocMovements(), (Texts{"41|" + kToday + "|0907|R1|M||A"}));
    const std::vector<std::string> audits = Audits();
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_EQ(audits[0].substr(0, 16), "45|L.D. Reg# R1|");
    // A loose document's "L" record: no part, no AO number.
    EXPECT_EQ(audits[1], "L|L.D. Reg# R1||0000|");
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000102");
    EXPECT_EQ(PickEntries(), (Texts{"D|L1||", "D|R1||", "F|F1|0001|"}));
    // Gone from its file's list.
    EXPECT_EQ(Lines(w), (Texts{Pad("R2", 10) + "\tF1\t0001\t" + Pad("", 20)}));
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(modMain::IsIdle);
    ExpectNothingLocked();
    audit_support::OtherConnection other(fx());
    EXPECT_EQ(other.Lock("DOCS", {{0, kMark + "00000041"}, {615, "    "}}), recordio::kOk);
}

TEST_F(DocDisposition, ADestroyedAttachedDocumentStaysAttachedAndLeavesItsBox) {
    Archiving& w = Office();
    ShowAttached(w);
    Confirm();  // once for the run
    Confirm();  // and once for the document
    RunAction(w, w.DestroyBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(DocState("R1"), "DESTROYED|" + kToday + "|" + kToday + "|Y|0001||F1                  0001");
    EXPECT_EQ(DocContents(), (Texts{"A||L1"}));
    EXPECT_EQ(DocMovements(), (Texts{"41|" + kToday + "|0907|R1|M||D"}));
    const std::vector<std::string> audits = Audits();
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_EQ(audits[0].substr(0, 3), "49|");
    // The "L" record of an attached document is keyed by its file, part and folio.
    EXPECT_EQ(audits[1], "L|F1|0001|0001|");
    EXPECT_EQ(Lines(w).size(), 2u);
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(Messages().size(), 4u);
    ExpectNothingLocked();
}

TEST_F(DocDisposition, ALooseDocumentGoesToIntermediateStorageInTheTargetBox) {
    Archiving& w = Office();
    ui::test::Click(w.OptLD);
    ASSERT_EQ(w.List.ListCount(), 1);
    RunAction(w, w.IntStoBtn, {0}, [](ArchDlg& d) {
        d.BoxNumber.SetText("B");
        ui::test::Click(d.Ok);
    });
    // Status and dates unchanged; the box as it is stored.
    EXPECT_EQ(DocState("L1"), "|-|-|N|||");
    EXPECT_EQ(DocContents(), (Texts{"B||L1", "A||R1"}));
    EXPECT_EQ(DocMovements(), (Texts{"51|" + kToday + "|0907|L1|M||"}));
    const std::vector<std::string> audits = Audits();
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_EQ(audits[0].substr(0, 16), "43|L.D. Reg# L1|");
    EXPECT_EQ(audits[1], "L|L.D. Reg# L1||0000|");
    EXPECT_EQ(PickEntries(), (Texts{"D|L1||", "F|F1|0001|"}));
    EXPECT_EQ(Lines(w), (Texts{Pad("L1", 10) + "\tB\t"}));
    EXPECT_EQ(w.List.SelCount(), 0);
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(Messages(), Texts{});
}

TEST_F(DocDisposition, ALooseDocumentsEventNamesNoPartOfAFileProcessedBefore) {
    Archiving& w = Office();
    // A file part first: its record is the last one read.
    RunAction(w, w.IntStoBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    ASSERT_EQ(AuditEvents(), (Texts{"41", "D"}));
    ui::test::Click(w.OptLD);
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    const Texts audits = Audits();
    ASSERT_EQ(audits.size(), 4u);
    EXPECT_EQ(audits[2].substr(0, 17), "46|L.D. Reg# L1||");
    EXPECT_EQ(audits[3], "L|L.D. Reg# L1||0000|");
    EXPECT_EQ(Messages(), Texts{});
}

TEST_F(DocDisposition, AMovementInTheSameMinuteIsTakenOver) {
    Archiving& w = Office();
    ui::test::Click(w.OptLD);
    RunAction(w, w.IntStoBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_EQ(DocMovements(), (Texts{"51|" + kToday + "|0907|L1|M||A"}));
    EXPECT_EQ(DocState("L1").substr(0, 9), "ARCHIVED|");
    // Stored, then archived with no target box: out of box A.
    EXPECT_EQ(DocContents(), (Texts{"A||R1"}));
    EXPECT_EQ(Messages(), Texts{});
}

using DocRefused = fixtures::EachCase<DocDisposition, 9>;

TEST_P(DocRefused, EachCheckRefusesWithItsMessageAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        ui::CommandButton Archiving::*button;
        const char* number;  // typed into the dialog
        const char* box;     // nullptr leaves it
        const char* date;    // nullptr leaves today
        std::string message;
    };
    auto status = [this](const char* word) {
        return [this, word] { ChangeDoc("L1", Fld::DOCS_Status, word); };
    };
    const Case cases[] = {
        {"frozen", status("FROZEN"), &Archiving::ArchiveBtn, "L1", nullptr, nullptr,
         "Document L1 is frozen and cannot be changed!"},
        {"frozen, to storage", status("FROZEN"), &Archiving::IntStoBtn, "L1", nullptr, nullptr,
         "Document L1 is frozen and cannot be changed!"},
        {"archived", status("ARCHIVED"), &Archiving::DestroyBtn, "L1", nullptr, nullptr,
         "Document L1 already archived!"},
        {"destroyed", status("DESTROYED"), &Archiving::IntStoBtn, "L1", nullptr, nullptr,
         "Document L1 already destroyed!"},
        {"incomplete action",
         [this] {
             fx().Add(Tbl::FACT, {{Fld::FACT_FileNo, ""}, {Fld::FACT_DocSeq, ""}});
         },
         &Archiving::ArchiveBtn, "L1", nullptr, nullptr, "Document L1 has Incomplete Action."},
        {"future date", nullptr, &Archiving::ArchiveBtn, "L1", nullptr, "06/03/2024",
         "Date must not be in future"},
        {"not on file", nullptr, &Archiving::ArchiveBtn, "NOSUCH", nullptr, nullptr,
         "Document not foundNOSUCH"},
        // Looked for as typed, then upper-cased: a number stored in lower case is not found in upper.
        {"stored in lower case, typed in upper",
         [this] {
             fx().Add(Tbl::DOCS,
                      {{Fld::DOCS_RegNo, "l2"}, {Fld::DOCS_InternalNo, 52}, {Fld::DOCS_Attached, "N"}});
         },
         &Archiving::ArchiveBtn, "L2", nullptr, nullptr, "Document not foundL2"},
        {"target box archived",
         [this] {
             fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "Z"}, {Fld::BOX_Status, "ARCHIVED"}});
         },
         &Archiving::ArchiveBtn, "L1", "Z", nullptr, "Box is archived"},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Office();
    if (c.setup) c.setup();
    ui::test::Click(w.OptLD);
    const std::string before = DocState("L1");
    if (c.button == &Archiving::DestroyBtn) Confirm();
    ui.AnswerMsgBox(ui::vbOK, c.message);
    // Typed in the dialog: the main window's own check of its lines is not asked.
    RunAction(w, w.*c.button, {}, [&](ArchDlg& d) {
        ui::test::Type(d.EFileNr, c.number);
        if (c.box) d.BoxNumber.SetText(c.box);
        if (c.date) d.EffectiveDate.SetText(c.date);
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(Messages().back(), c.message);
    EXPECT_EQ(DocState("L1"), before);
    EXPECT_EQ(DocContents(), (Texts{"A||L1", "A||R1"}));
    EXPECT_EQ(DocMovements(), Texts{});
    EXPECT_EQ(Audits(), Texts{});
    EXPECT_EQ(PickEntries(), (Texts{"D|L1||", "F|F1|0001|"}));
    EXPECT_EQ(banners, 0);
    ExpectNothingLocked();
}

INSTANTIATE_TEST_SUITE_P(EachCase, DocRefused, testing::Range(0, DocRefused::kCases));

using DocUnchanged = fixtures::EachCase<DocDisposition, 2>;

TEST_P(DocUnchanged, ADocumentInUseElsewhereOrANoToTheDetachChangesNothing) {
    struct Case {
        const char* name;
        bool lockedElsewhere;
        Texts answers;  // (answer, text) pairs as "Y:..." / "N:..." / "O:..."
    };
    const Case cases[] = {
        {"in use elsewhere", true, {"O:Record in Use (locked)"}},
        {"no to the detach", false, {"N:will be detached"}},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Office();
    ShowAttached(w);
    audit_support::OtherConnection other(fx());
    if (c.lockedElsewhere) {
        ASSERT_EQ(other.Lock("DOCS", {{0, Pad("F1", 20)}, {615, "0001"}, {20, "0001"}}), recordio::kOk);
    }
    for (const std::string& a : c.answers)
        ui.AnswerMsgBox(a[0] == 'N' ? ui::vbNo : ui::vbOK, a.substr(2));
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) {
        d.EffectiveDate.SetText("01/03/2024");
        ui::test::Click(d.Ok);
        // The movement date stays as typed.
        EXPECT_EQ(d.EffectiveDate.Text(), "01/03/2024");
    });
    EXPECT_EQ(DocState("R1"), "|-|-|Y|0001||F1                  0001");
    EXPECT_EQ(DocMovements(), Texts{});
    EXPECT_EQ(Audits(), Texts{});
    EXPECT_EQ(DocContents(), (Texts{"A||L1", "A||R1"}));
    EXPECT_EQ(banners, 0);
    other.UnlockAll();
}

INSTANTIATE_TEST_SUITE_P(EachCase, DocUnchanged, testing::Range(0, DocUnchanged::kCases));

using DocFailedChange = fixtures::EachCase<DocDisposition, 10>;

TEST_P(DocFailedChange, AChangeThatFailsLeavesTheDocumentAndTheListAsTheyWere) {
    const char* const changes[] = {"DOCS rewrite", "BXCT rewrite", "PL add", "DOMV add", "AUD add"};
    const char* const kinds[] = {"loose", "attached"};
    static_assert(std::size(changes) * std::size(kinds) == kCases);
    const char* change = changes[GetParam() / std::size(kinds)];
    const char* kind = kinds[GetParam() % std::size(kinds)];
    SCOPED_TRACE(std::string(change) + ", " + kind);
    Archiving& w = Office();
    const bool attached = std::string(kind) == "attached";
    if (attached) {
        ShowAttached(w);
        ui.AnswerMsgBox(ui::vbYes, "will be detached");
    } else {
        ui::test::Click(w.OptLD);
    }
    const Texts lines = Lines(w);
    int calls = 0;
    Disposition::BeforeChange = [&](std::string_view c) -> int16_t {
        // The second audit record fails for "AUD add", the first of the others.
        if (c != change) return 0;
        return std::string_view(change) != "AUD add" || ++calls == 2 ? int16_t{77} : int16_t{0};
    };
    const std::string regNo = attached ? "R1" : "L1";
    ui.AnswerMsgBox(ui::vbOK, "Document " + regNo + " was not changed: ");
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) {
        d.BoxNumber.SetText("B");
        ui::test::Click(d.Ok);
    });
    Disposition::BeforeChange = nullptr;
    EXPECT_NE(Messages().back().find(std::string(change) == "AUD add" ? "audit L failed" : change),
              std::string::npos)
        << Messages().back();
    EXPECT_EQ(DocState(regNo), attached ? "|-|-|Y|0001||F1                  0001" : "|-|-|N|||");
    EXPECT_EQ(DocContents(), (Texts{"A||L1", "A||R1"}));
    EXPECT_EQ(DocMovements(), Texts{});
    EXPECT_EQ(Audits(), Texts{});
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000100");
    EXPECT_EQ(PickEntries(), (Texts{"D|L1||", "F|F1|0001|"}));
    EXPECT_EQ(Lines(w), lines);
    EXPECT_EQ(banners, 0);
    ExpectNothingLocked();
}

INSTANTIATE_TEST_SUITE_P(EachCase, DocFailedChange, testing::Range(0, DocFailedChange::kCases));

// A document whose internal number holds no number (letters, a digit and NUL bytes: read as 0)
// gets no movement of document 0 nor, detached, the place key of number 0: the item is not
// changed, and the message says what could not be read.
using DocNoNumber = fixtures::EachCase<DocDisposition, 4>;
TEST_P(DocNoNumber, ADocumentWhoseInternalNumberHoldsNoNumberIsNotChanged) {
    const char* const kinds[] = {"loose", "attached"};
    const std::string stored[] = {"FORTY", std::string("4\0\0\0\0\0\0\0", 8)};
    const bool attached = std::string(kinds[GetParam() % 2]) == "attached";
    const std::string& number = stored[GetParam() / 2];
    SCOPED_TRACE(std::string(kinds[GetParam() % 2]) + ", " + number.substr(0, 1));
    Archiving& w = Office();
    const std::string regNo = attached ? "R1" : "L1";
    ChangeDoc(regNo, Fld::DOCS_InternalNo, number);
    if (attached) {
        ShowAttached(w);
        ui.AnswerMsgBox(ui::vbYes, "will be detached");
    } else {
        ui::test::Click(w.OptLD);
    }
    const Texts lines = Lines(w);
    const std::string said = "Document " + regNo + " was not changed: the internal number of document " + regNo +
                             " could not be read (it holds no number).";
    ui.AnswerMsgBox(ui::vbOK, said);
    RunAction(w, w.ArchiveBtn, {0}, [](ArchDlg& d) {
        d.BoxNumber.SetText("B");
        ui::test::Click(d.Ok);
    });
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), said);
    EXPECT_EQ(DocState(regNo), attached ? "|-|-|Y|0001||F1                  0001" : "|-|-|N|||");
    EXPECT_EQ(DocContents(), (Texts{"A||L1", "A||R1"}));
    EXPECT_EQ(DocMovements(), Texts{});
    EXPECT_EQ(Audits(), Texts{});
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000100");
    EXPECT_EQ(Lines(w), lines);
    EXPECT_EQ(banners, 0);
    ExpectNothingLocked();
}
INSTANTIATE_TEST_SUITE_P(EachCase, DocNoNumber, testing::Range(0, DocNoNumber::kCases));

}  // namespace
