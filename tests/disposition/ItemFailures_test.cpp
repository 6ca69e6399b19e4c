// A file part, a loose document or a reviewed document whose reads meet a failure of the database
// (the pages of one table unreadable, as on a disk whose sectors went bad), from the main window: a
// read or walk of the item that meets it does not end as if it had come to its end. Nothing of the
// item changes, and the run stops, said once. And a change of an item that the database refuses
// without rolling anything back itself (another user's lock) undoes the whole item and names the
// change.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "disposition/disposition_support.h"
#include "recordio/recordio.h"
#include "session/ModUserSec.h"

namespace {

using disposition_support::DispositionTest;
using window_support::Pad;
using Texts = std::vector<std::string>;

class ItemTest : public DispositionTest {
  public:
    // What another workstation does meanwhile: attaches R4 to F1.
    void AttachR4() {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "R4"},
                             {Fld::DOCS_FileNo, "F1"},
                             {Fld::DOCS_PartNo, "0001"},
                             {Fld::DOCS_SeqInFile, "0004"},
                             {Fld::DOCS_Attached, "Y"}});
    }

  protected:
    void SetUp() override {
        DispositionTest::SetUp();
        // Record security looks at an attached document's file folder.
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups.clear();
        ModUserSec::AllDbGroups.clear();
    }
    // F1/0001 (closed, at LOC1) in box A with R1 to R3 attached, R1 a vital record; the loose
    // document L1 in box A; box B. F1 and L1 are on the picking list.
    Archiving& Office() {
        AddPlainBox("A");
        AddPlainBox("B");
        AddFilePart("F1", "0001", "002", "A", 3);
        ChangeR1(Fld::DOCS_VitalRecordType, "VITAL");
        AddDoc("L1", "");
        AddContent("A", "", "", "L1");
        return Window();
    }
    void ChangeR1(Fld::FieldId field, const Vb_io::FieldValue& value) {
        Change(Tbl::DOCS,
               {{Fld::DOCS_FileNo, "F1"}, {Fld::DOCS_PartNo, "0001"}, {Fld::DOCS_SeqInFile, "0001"}}, field,
               value);
    }
    // R1 kept longer than F1: archiving F1 asks whether to go on.
    void KeepR1Longer() { ChangeR1(Fld::DOCS_ArchDesDate, vbdate::Date::Serial(2030, 1, 1)); }
    // Everything an item of the office may change.
    Texts State(Archiving& w) {
        Texts out{"FILE " + FileState("F1", "0001")};
        for (const std::string& r : Rows(Tbl::DOCS, {Fld::DOCS_RegNo, Fld::DOCS_Status, Fld::DOCS_ArchDesDate,
                                                     Fld::DOCS_Attached, Fld::DOCS_LastReviewDate}))
            out.push_back("DOCS " + r);
        for (const std::string& r : Contents())
            out.push_back("BXCT " + r);
        for (const std::string& r : Movements())
            out.push_back("MOVE " + r);
        for (const std::string& r : Rows(Tbl::DOMV, {Fld::DOMV_RegNo}))
            out.push_back("DOMV " + r);
        for (const std::string& r : AuditEvents())
            out.push_back("AUD " + r);
        out.push_back("C00 " + audit_support::StoredCounter(fx()));
        for (const std::string& r : PickEntries())
            out.push_back("PL " + r);
        for (const std::string& r : Lines(w))
            out.push_back("line " + r);
        return out;
    }
    // Nothing of the office stays locked.
    void ExpectNothingLocked() {
        audit_support::OtherConnection other(fx());
        EXPECT_EQ(other.Lock("FILE", {{0, Pad("F1", 20)}, {1028, "0001"}}), recordio::kOk);
        for (const char* regNo : {"R1", "R2", "R3", "L1"})
            EXPECT_EQ(other.Lock("DOCS", {{588, Pad(regNo, 10)}}, 2), recordio::kOk) << regNo;
        EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kOk);
    }
    // Presses the action with the first line of the kind's list selected and OK in the dialog;
    // `atOk` acts in the dialog just before OK is pressed.
    void RunFromTheWindow(Archiving& w, ui::OptionButton Archiving::*kind,
                          ui::CommandButton Archiving::*button, const std::function<void(ArchDlg&)>& atOk) {
        ui::test::Click(w.*kind);
        RunAction(w, w.*button, {0}, [&](ArchDlg& d) {
            if (button == &Archiving::cmdVRReview) d.EffectiveDate.SetText("01/03/2024");
            atOk(d);
            ui::test::Click(d.Ok);
        });
    }
};

// ---- Reads that fail ------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    ui::OptionButton Archiving::*kind;
    ui::CommandButton Archiving::*button;
    const char* table;  // whose pages fail to read
    // The question before which they begin to fail (the item's own reads after it meet the
    // failure); nullptr: as OK is pressed.
    const char* from;
    bool restoreAtFirstChange;  // else they fail to the end of the run
    const char* item;           // as the run names it
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadFails : public ItemTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFails, NothingOfTheItemChangesAndTheRunStopsSaidOnce) {
    const ReadCase& c = GetParam();
    Archiving& w = Office();
    if (c.from != nullptr) KeepR1Longer();
    ui::test::Click(w.*c.kind);
    const Texts before = State(w);
    fixtures::FailingReads reads(fx().DatabaseFile());
    if (c.restoreAtFirstChange) {
        Disposition::BeforeChange = [&](std::string_view) -> int16_t {
            reads.Restore();
            return 0;
        };
    }
    std::function<void()> arm;
    if (c.from != nullptr) arm = [&] { reads.Fail(c.table); };
    disposition_support::AtTheMessage atTheQuestion(c.from ? c.from : "", arm);
    if (c.from != nullptr) ui.AnswerMsgBox(ui::vbYes, c.from);
    ui.AnswerMsgBox(ui::vbOK, "The run was stopped: 0 of 1 item was done.");
    RunFromTheWindow(w, c.kind, c.button, [&](ArchDlg&) {
        if (c.from == nullptr) reads.Fail(c.table);
    });
    Disposition::BeforeChange = nullptr;
    reads.Restore();
    EXPECT_GT(reads.Failures(), 0);
    std::string reason;
    Vb_io::vb_io_engineFailures(&reason);
    const Texts told = Messages();
    ASSERT_EQ(told.size(), c.from ? 2u : 1u) << testing::PrintToString(told);
    EXPECT_EQ(told.back(), std::string(c.item) + " was not changed: the database failed (" + reason +
                               "). The run was stopped: 0 of 1 item was done.");
    EXPECT_EQ(State(w), before);
    EXPECT_EQ(banners, 0);
    EXPECT_TRUE(modMain::IsIdle);
    ExpectNothingLocked();
}

const ReadCase kReadCases[] = {
    {"FilePartsDocumentsLocked", &Archiving::OptF, &Archiving::ArchiveBtn, "tst_docs", nullptr, true,
     "File F1 Part 0001"},
    {"FilePartsDocumentsMarked", &Archiving::OptF, &Archiving::ArchiveBtn, "tst_docs",
     "have a retention period longer", false, "File F1 Part 0001"},
    {"FilePartsActions", &Archiving::OptF, &Archiving::ArchiveBtn, "tst_fact", nullptr, true,
     "File F1 Part 0001"},
    {"FilePartsResubmits", &Archiving::OptF, &Archiving::ArchiveBtn, "tst_bup", nullptr, true,
     "File F1 Part 0001"},
    {"FilePartsBox", &Archiving::OptF, &Archiving::ArchiveBtn, "tst_bxct", nullptr, true,
     "File F1 Part 0001"},
    {"FilePartsMovement", &Archiving::OptF, &Archiving::ArchiveBtn, "tst_move", nullptr, false,
     "File F1 Part 0001"},
    {"DocumentsActions", &Archiving::OptLD, &Archiving::ArchiveBtn, "tst_fact", nullptr, true, "Document L1"},
    {"DocumentsBox", &Archiving::OptLD, &Archiving::ArchiveBtn, "tst_bxct", nullptr, true, "Document L1"},
    {"DocumentsMovement", &Archiving::OptLD, &Archiving::ArchiveBtn, "tst_domv", nullptr, false,
     "Document L1"},
    {"ReviewedDocumentsFileFolder", &Archiving::OptAD, &Archiving::cmdVRReview, "tst_file", nullptr, true,
     "Document R1"},
};

INSTANTIATE_TEST_SUITE_P(EachRead, ReadFails, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Changes refused by the database ----------------------------------------------------------------

struct ChangeCase {
    const char* name;
    ui::OptionButton Archiving::*kind;
    const char* targetBox;  // typed into the box field
    // What another workstation does, before the run or, with `atQuestion`, while the longer-retention
    // question of F1 stands; `other` holds what it locks to the end of the run.
    std::function<void(ItemTest&, audit_support::OtherConnection& other)> meanwhile;
    bool atQuestion;
    const char* addedMeanwhile;  // the record it added, left out of the comparison; nullptr: none
    std::string told;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeRefused : public ItemTest, public testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeRefused, UndoesTheWholeItemAndNamesTheChange) {
    const ChangeCase& c = GetParam();
    Archiving& w = Office();
    if (c.atQuestion) KeepR1Longer();
    audit_support::OtherConnection other(fx());
    if (!c.atQuestion) c.meanwhile(*this, other);
    ui::test::Click(w.*c.kind);
    const Texts before = State(w);
    disposition_support::AtTheMessage atTheQuestion("have a retention period longer", [&] {
        if (c.atQuestion) c.meanwhile(*this, other);
    });
    if (c.atQuestion) ui.AnswerMsgBox(ui::vbYes, "have a retention period longer");
    ui.AnswerMsgBox(ui::vbOK, c.told);
    RunFromTheWindow(w, c.kind, &Archiving::ArchiveBtn,
                     [&](ArchDlg& d) { ui::test::Type(d.BoxNumber, c.targetBox); });
    const Texts told = Messages();
    ASSERT_EQ(told.size(), c.atQuestion ? 2u : 1u) << testing::PrintToString(told);
    EXPECT_EQ(told.back(), c.told);
    EXPECT_EQ(ui.MsgBoxes().back().style & 0x70, ui::vbCritical);
    Texts after;
    for (const std::string& line : State(w))
        if (c.addedMeanwhile == nullptr || line.rfind(c.addedMeanwhile, 0) != 0) after.push_back(line);
    EXPECT_EQ(after, before);
    EXPECT_EQ(banners, 0);
    other.UnlockAll();
    ExpectNothingLocked();
}

// F1's entry in box A, as BXCT's key 0 holds it (file, part, registration number, database).
const std::initializer_list<std::pair<int, std::string>> kF1Entry = {
    {20, Pad("F1", 20)}, {40, "0001"}, {44, Pad("", 10)}, {54, Pad("DB1", 10)}};

const ChangeCase kChangeCases[] = {
    {"FilePartLeavingItsBoxWhoseEntryIsHeld", &Archiving::OptF, "",
     [](ItemTest&, audit_support::OtherConnection& other) {
         ASSERT_EQ(other.Lock("BXCT", kF1Entry), recordio::kOk);
     },
     false, nullptr, "File F1 Part 0001 was not changed: BXCT read failed (status 84)."},
    // Not taken for an entry gone meanwhile: F1 would be listed in both boxes.
    {"FilePartMovingToAnotherBoxWhoseEntryIsHeld", &Archiving::OptF, "B",
     [](ItemTest&, audit_support::OtherConnection& other) {
         ASSERT_EQ(other.Lock("BXCT", kF1Entry), recordio::kOk);
     },
     false, nullptr, "File F1 Part 0001 was not changed: BXCT read failed (status 84)."},
    {"DocumentLeavingItsBoxWhoseEntryIsHeld", &Archiving::OptLD, "",
     [](ItemTest&, audit_support::OtherConnection& other) {
         ASSERT_EQ(other.Lock("BXCT", {{20, Pad("", 24)}, {44, Pad("L1", 10)}, {54, Pad("DB1", 10)}}),
                   recordio::kOk);
     },
     false, nullptr, "Document L1 was not changed: BXCT read failed (status 84)."},
    // A document attached to F1 after F1's lock, which another workstation holds: the last of its
    // documents cannot be marked, and the others are not either.
    {"FilePartWithADocumentAttachedMeanwhileAndHeld", &Archiving::OptF, "",
     [](ItemTest& t, audit_support::OtherConnection& other) {
         t.AttachR4();
         ASSERT_EQ(other.Lock("DOCS", {{588, Pad("R4", 10)}}, 2), recordio::kOk);
     },
     true, "DOCS R4", "File F1 Part 0001 was not changed: DOCS rewrite failed (status 84)."},
};

INSTANTIATE_TEST_SUITE_P(EachChange, ChangeRefused, testing::ValuesIn(kChangeCases),
                         [](const testing::TestParamInfo<ChangeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
