// The vital-record review from the main window's review button: the last review dates it writes,
// what it passes over and names, and the dates and numbers it refuses.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"
#include "fixtures/EachCase.h"
#include "recordio/recordio.h"
#include "session/DateUtils.h"
#include "session/ModUserSec.h"

namespace {

using disposition_support::DispositionTest;
using window_support::Pad;
using Texts = std::vector<std::string>;

class Review : public DispositionTest {
  protected:
    void SetUp() override {
        DispositionTest::SetUp();
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups.clear();
        ModUserSec::AllDbGroups.clear();
        fx().Open(Tbl::BXMV);
    }
    // "<key>=<last review date or ->" for each record of `t`, in key 0 order.
    Texts ReviewDates(int t, std::initializer_list<Fld::FieldId> key, Fld::FieldId date) {
        Texts out;
        ForEachRecord(t, [&] {
            std::string row;
            for (Fld::FieldId f : key)
                row += (row.empty() ? "" : "/") + Vb_io::GetText(f);
            out.push_back(row + "=" + DateText(date));
        });
        return out;
    }
    Texts BoxDates() { return ReviewDates(Tbl::BOX, {Fld::BOX_BoxNo}, Fld::BOX_LastReviewDate); }
    // Nothing but the review dates: no audit, movement or picking-list record.
    void ExpectNothingElse(const Texts& pickList) {
        EXPECT_EQ(AuditEvents(), Texts{});
        EXPECT_EQ(Rows(Tbl::DOMV, {Fld::DOMV_RegNo}), Texts{});
        EXPECT_EQ(Rows(Tbl::BXMV, {Fld::BXMV_BoxNo}), Texts{});
        EXPECT_EQ(PickEntries(), pickList);
    }
};

TEST_F(Review, BoxesAreReviewedAndTheOnesPassedOverAreNamed) {
    for (const char* box : {"B1", "B2", "B3", "B4"})
        AddBox(box, "", "VITAL");
    Change(Tbl::BOX, {{Fld::BOX_BoxNo, "B4"}}, Fld::BOX_SecurityLevel, 5);  // a group the user lacks
    Pick("B", "B5");                                                        // gone from BOX
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    ASSERT_EQ(w.List.ListCount(), 5);
    audit_support::OtherConnection other(fx());
    ASSERT_EQ(other.Lock("BOX", {{0, Pad("B3", 20)}}), recordio::kOk);
    ui.AnswerMsgBox(ui::vbOK, "Box not found: B5");
    ui.AnswerMsgBox(ui::vbOK, "except");
    RunAction(w, w.cmdVRReview, {0, 1, 2, 3, 4}, [this](ArchDlg& d) {
        EXPECT_EQ(d.Caption(), "Vital Record Review Date Update");
        EXPECT_EQ(d.BoxNumber.Text(), modMain::MultipleSelectionMarker);
        // Another user takes B2's vital-record type away while the dialog is open.
        Change(Tbl::BOX, {{Fld::BOX_BoxNo, "B2"}}, Fld::BOX_VitalRecordType, "");
        d.EffectiveDate.SetText("01/03/2024");
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(BoxDates(), (Texts{"B1=01/03/2024", "B2=-", "B3=-", "B4=-"}));
    EXPECT_EQ(Messages().back(),
              "The Last Review dates of the selected records have been updated, except:\r"
              "Box B2: has no vital record type\r"
              "Box B3: in use by another user\r"
              "Box B4: not open to you\r"
              "Box B5: not found");
    EXPECT_EQ(ui.MsgBoxes().back().style & 0x70, ui::vbInformation);
    ExpectNothingElse({"B|B1||", "B|B2||", "B|B3||", "B|B4||", "B|B5||"});
    EXPECT_EQ(w.List.SelCount(), 0);
    EXPECT_NE(std::find(pickers.calls.begin(), pickers.calls.end(), "ClearFileSelection"),
              pickers.calls.end());
    // The reviewed box is not left locked.
    other.UnlockAll();
    audit_support::OtherConnection third(fx());
    EXPECT_EQ(third.Lock("BOX", {{0, Pad("B1", 20)}}), recordio::kOk);
}

TEST_F(Review, ARewriteThatFailsIsNamedAndTheNextRecordIsStillReviewed) {
    AddBox("B1", "", "VITAL");
    AddBox("B2", "", "VITAL");
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    int rewrites = 0;
    Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
        return change == "BOX rewrite" && ++rewrites == 1 ? int16_t{77} : int16_t{0};
    };
    ui.AnswerMsgBox(ui::vbOK, "except");
    RunAction(w, w.cmdVRReview, {0, 1}, [](ArchDlg& d) {
        d.EffectiveDate.SetText("01/03/2024");
        ui::test::Click(d.Ok);
    });
    Disposition::BeforeChange = nullptr;
    EXPECT_EQ(Messages().back(),
              "The Last Review dates of the selected records have been updated, except:\r"
              "Box B1: BOX rewrite failed (status 77)");
    EXPECT_EQ(BoxDates(), (Texts{"B1=-", "B2=01/03/2024"}));
    audit_support::OtherConnection other(fx());
    EXPECT_EQ(other.Lock("BOX", {{0, Pad("B1", 20)}}), recordio::kOk);
}

// A review period that holds no number is never taken for 0 days, which would make the review
// date the next: opening the review of one box, the next review date is left empty and what could
// not be read is said, once.
TEST_F(Review, AReviewPeriodThatHoldsNoNumberGivesNoNextReviewDate) {
    AddBox("B1", "", "VITAL");
    for (const std::string& cycle : {std::string("THIRTY"), std::string("3\0\0\0", 4), std::string("30")}) {
        SCOPED_TRACE(cycle.substr(0, 1));
        fx().Open(Tbl::CODE);
        fx().Set(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "VITAL"}});
        Vb_io::vb_io_read(Tbl::CODE, 0, 2);
        if (Vb_io::IoStatus == 0) Vb_io::vb_io_delete(Tbl::CODE);
        fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "VITAL"}, {Fld::CODE_Cycle, cycle}});
        Archiving& w = Window();
        ui::test::Click(w.OptB);
        const bool readable = cycle == "30";
        if (!readable) ui.AnswerMsgBox(ui::vbOK, "could not be read (it holds no number)");
        std::string next;
        RunAction(w, w.cmdVRReview, {0}, [&](ArchDlg& d) {
            next = d.dtNextReviewDate.Text();
            ui::test::Click(d.Cancel);
        });
        // Readable, the date of the review 30 days on; else none.
        if (readable) {
            EXPECT_NE(next, General::DateToMaskText(" "));
        } else {
            EXPECT_EQ(next, General::DateToMaskText(" "));
        }
        EXPECT_EQ(BoxDates(), Texts{"B1=-"});
    }
}

// The store fails while the second of three boxes is reviewed: the review ends there, said once
// in place of its summary, and the boxes left keep their selection.
class ReviewStoreFails : public disposition_support::FailingStore<Review> {};

TEST_P(ReviewStoreFails, TheReviewStopsAtTheBoxAndSaysWhy) {
    for (const char* box : {"B1", "B2", "B3"})
        AddBox(box, "", "VITAL");
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    int rewrites = 0;
    Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
        if (change == "BOX rewrite" && ++rewrites == 2) Fail();
        return 0;
    };
    ui.AnswerMsgBox(ui::vbOK, "The run was stopped: 1 of 3 items were done.");
    RunAction(w, w.cmdVRReview, {0, 1, 2}, [](ArchDlg& d) {
        d.EffectiveDate.SetText("01/03/2024");
        ui::test::Click(d.Ok);
    });
    Disposition::BeforeChange = nullptr;
    Recover();
    const Texts told = Messages();
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
    EXPECT_EQ(told[0].rfind("Box B2 was not changed: the database failed (", 0), 0u) << told[0];
    EXPECT_NE(told[0].find(Reason()), std::string::npos) << told[0];
    EXPECT_EQ(BoxDates(), (Texts{"B1=01/03/2024", "B2=-", "B3=-"}));
    EXPECT_EQ(w.List.SelCount(), 3);
    EXPECT_EQ(pickers.calls, Texts{});
}

INSTANTIATE_TEST_SUITE_P(Engines, ReviewStoreFails, testing::ValuesIn(storetest::Engines()),
                         disposition_support::EngineName);

using ReviewRefused = fixtures::EachCase<Review, 3>;

TEST_P(ReviewRefused, ADateOrANumberThatIsRefusedWritesNothing) {
    struct Case {
        const char* name;
        const char* date;
        const char* box;  // nullptr leaves the preset
        Texts messages;
    };
    const Case cases[] = {
        {"half-typed date", "01/03/____", nullptr, {"Invalid Date: Last review date"}},
        {"future date", "06/03/2024", nullptr, {"Date must not be in future"}},
        {"no box number", "01/03/2024", "", {"Box number is mandatory"}},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    AddBox("B1", "", "VITAL");
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    for (const std::string& m : c.messages)
        ui.AnswerMsgBox(ui::vbOK, m);
    RunAction(w, w.cmdVRReview, {0}, [&](ArchDlg& d) {
        if (c.box) d.BoxNumber.SetText(c.box);
        d.EffectiveDate.SetText(c.date);
        ui::test::Click(d.Ok);
        // A date the box accepts, or the focus could not leave it for Cancel.
        d.EffectiveDate.SetText("05/03/2024");
    });
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(BoxDates(), (Texts{"B1=-"}));
    // The main list keeps its selection.
    EXPECT_EQ(w.List.SelCount(), 1);
    ExpectNothingElse({"B|B1||"});
}

INSTANTIATE_TEST_SUITE_P(EachCase, ReviewRefused, testing::Range(0, ReviewRefused::kCases));

using ReviewTyped = fixtures::EachCase<Review, 4>;

TEST_P(ReviewTyped, ATypedNumberIsTheOneReviewedAndItsOwnRecordIsChecked) {
    struct Case {
        const char* name;
        ui::OptionButton Archiving::*kind;
        const char* number;
        const char* part;
        Texts messages;
        Texts files, docs;
    };
    const Case cases[] = {
        {"the part typed is reviewed",
         &Archiving::OptF,
         "F1",
         "0001",
         {"The Last Review dates of the selected records have been updated."},
         {"F1/0001=01/03/2024", "F1/0002=-", "F2/0001=-"},
         {"L1=-"}},
        // Its first part is open; this one is not.
        {"a part denied to the user",
         &Archiving::OptF,
         "F1",
         "0002",
         {"No Last Review date was updated:\rFile F1 Part 0002: not open to you"},
         {"F1/0001=-", "F1/0002=-", "F2/0001=-"},
         {"L1=-"}},
        {"a loose document",
         &Archiving::OptLD,
         "L1",
         "",
         {"The Last Review dates of the selected records have been updated."},
         {"F1/0001=-", "F1/0002=-", "F2/0001=-"},
         {"L1=01/03/2024"}},
        {"a document as typed",
         &Archiving::OptLD,
         "l1",
         "",
         {"Document not foundl1", "No Last Review date was updated:\rDocument l1: not found"},
         {"F1/0001=-", "F1/0002=-", "F2/0001=-"},
         {"L1=-"}},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    AddFile("F1", "0001", "002", "LOC1", "VITAL");
    AddFile("F1", "0002", "002", "LOC1", "VITAL");
    AddFile("F2", "0001", "002", "LOC1", "VITAL");
    Change(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0002"}}, Fld::FILE_SecurityLevel, 5);
    AddDoc("L1", "", "VITAL");
    AddDoc("L2", "", "VITAL");
    Archiving& w = Window();
    ui::test::Click(w.*c.kind);
    for (const std::string& m : c.messages)
        ui.AnswerMsgBox(ui::vbOK, m);
    // The line selected in the main window is not the one typed.
    RunAction(w, w.cmdVRReview, {c.kind == &Archiving::OptF ? 2 : 1}, [&](ArchDlg& d) {
        ui::test::Type(d.EFileNr, c.number);
        if (*c.part) d.EPartNr.SetText(c.part);
        d.EffectiveDate.SetText("01/03/2024");
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(ReviewDates(Tbl::FILE, {Fld::FILE_FileNo, Fld::FILE_PartNo}, Fld::FILE_LastReviewDate),
              c.files);
    Texts docs = ReviewDates(Tbl::DOCS, {Fld::DOCS_RegNo}, Fld::DOCS_LastReviewDate);
    docs.pop_back();  // L2, never typed
    EXPECT_EQ(docs, c.docs);
    EXPECT_EQ(AuditEvents(), Texts{});
}

INSTANTIATE_TEST_SUITE_P(EachCase, ReviewTyped, testing::Range(0, ReviewTyped::kCases));

}  // namespace
