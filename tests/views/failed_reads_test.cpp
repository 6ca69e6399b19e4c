// The detail cards from the main window's Details when the store fails the reads of one table
// (a disk's bad sectors): a card that cannot read what it shows (where the record is now, which
// of a file part's documents the user may see) is not shown, and the details action says what
// could not be read, instead of showing what the failed read left behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "fixtures/FailingReads.h"
#include "views/BOXVIEW.h"
#include "views/FIC0.h"
#include "views/LDV0.h"
#include "views/cards_support.h"

namespace {

using cards_support::D;

// The program's audit writer, with something to do once the view's event is written: the record
// the details action read is in its buffer, the card not yet loaded.
class AfterTheViewsAudit : public contracts::AuditWriter {
  public:
    AfterTheViewsAudit(contracts::AuditWriter& writer, std::function<void()> then)
        : writer_(writer), then_(std::move(then)) {}
    bool AuditTrail(const std::string& code, const std::string& text) override {
        return writer_.AuditTrail(code, text);
    }
    bool AuditTrailEvent(const std::string& code, const std::string& text) override {
        const bool written = writer_.AuditTrailEvent(code, text);
        if (then_) then_();
        return written;
    }
    void InCallersTransaction(const std::function<void()>& body) override {
        writer_.InCallersTransaction(body);
    }

  private:
    contracts::AuditWriter& writer_;
    std::function<void()> then_;
};

class FailedReads : public cards_support::CardTest {
  protected:
    void SetUp() override {
        CardTest::SetUp();
        reads_ = std::make_unique<fixtures::FailingReads>(fx().DatabaseFile());
        // F1, the user's group 1, held by RM01; F9 of group 9, which the user may not see, with
        // its document A9 (withheld with its folder) and the user's own A1.
        for (const auto& [file, group] : {std::pair{"F1", 1}, std::pair{"F9", 9}}) {
            fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, file},
                                 {Fld::FILE_PartNo, "0001"},
                                 {Fld::FILE_Disposition, "002"},
                                 {Fld::FILE_DateCreated, D(2016, 2, 1)},
                                 {Fld::FILE_SecurityLevel, group}});
            Pick("F", file, "0001");
        }
        fx().Add(Tbl::MOVE, {{Fld::MOVE_FileNo, "F1"},
                             {Fld::MOVE_PartNo, "0001"},
                             {Fld::MOVE_Date, D(2018, 3, 20)},
                             {Fld::MOVE_Time, "1000"},
                             {Fld::MOVE_Holder, "RM01"}});
        for (const auto& [regNo, folio] : {std::pair{"A1", "0001"}, std::pair{"A9", "0002"}})
            fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, regNo},
                                 {Fld::DOCS_FileNo, "F9"},
                                 {Fld::DOCS_PartNo, "0001"},
                                 {Fld::DOCS_SeqInFile, folio},
                                 {Fld::DOCS_Attached, "Y"}});
        // L1, loose, held by RM01.
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "L1"},
                             {Fld::DOCS_InternalNo, 31},
                             {Fld::DOCS_Attached, "N"},
                             {Fld::DOCS_Status, "ARCHIVED"},
                             {Fld::DOCS_ReceivedDate, D(2016, 2, 3)}});
        Pick("D", "L1");
        fx().Add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, 31},
                             {Fld::DOMV_Date, D(2023, 5, 1)},
                             {Fld::DOMV_Time, "1000"},
                             {Fld::DOMV_Holder, "RM01"}});
    }
    void TearDown() override {
        reads_.reset();
        contracts::Install({});
        CardTest::TearDown();
    }
    // The reads of `table` fail once the details action has read its record and written its
    // audit record.
    void FailAfterTheRecordIsRead(const std::string& table) {
        contracts::Neighbours n = contracts::Installed();
        audit_ = std::make_unique<AfterTheViewsAudit>(*n.audit, [this, table] { reads_->Fail(table); });
        n.audit = audit_.get();
        contracts::Install(n);
    }
    // Details on line `line` of `option`'s kind, told `told`: no card of type Card is shown (a
    // modal show without a script of the test's would be a failure).
    template <class Card>
    void NotShown(ui::OptionButton& option, int line, const std::string& told) {
        ui.AnswerMsgBox(ui::vbOK, told);
        ui::test::Click(option);
        Select(Window(), {line}, line);
        ui::test::Click(Window().DetailsBtn);
        EXPECT_FALSE(ui::The<Card>().IsLoaded());
        EXPECT_GT(reads_->Failures(), 0);
        reads_->Restore();
        ASSERT_EQ(MessageTexts().size(), 1u);
        EXPECT_NE(MessageTexts()[0].find(" in ARCHIVE-DisplayDetailsForm"), std::string::npos)
            << MessageTexts()[0];
    }

    std::unique_ptr<fixtures::FailingReads> reads_;
    std::unique_ptr<AfterTheViewsAudit> audit_;
};

// F9's documents are judged by their folder's security: a folder that cannot be read leaves no
// document that may be listed.
TEST_F(FailedReads, TheFileCardIsNotShownWhenItsDocumentsFolderCannotBeRead) {
    Archiving& w = Window();
    std::string listed = "(not shown)";
    Open<FIC0>(
        w.OptF, 1, [&](FIC0& f) { listed = std::to_string(f.Table1.ItemCount()); }, &FIC0::Cancel);
    EXPECT_EQ(listed, "0") << "A1 and A9 are withheld with F9";

    FailAfterTheRecordIsRead("tst_file");
    NotShown<FIC0>(w.OptF, 1, "the file folder F9/0001 of document A1 could not be read (status 110: ");
}

// Where the record is now: the file part's and the loose document's newest movements.
TEST_F(FailedReads, ACardWhoseRecordsMovementsCannotBeReadIsNotShown) {
    Archiving& w = Window();
    std::string at;
    Open<FIC0>(
        w.OptF, 0, [&](FIC0& f) { at = f.current_location.Text(); }, &FIC0::Cancel);
    EXPECT_EQ(at, "RM01 - Jones, A. since 20/03/2018");
    Open<LDV0>(
        w.OptLD, 0, [&](LDV0& d) { at = d.NowAt.Text(); }, &LDV0::Command3);
    EXPECT_EQ(at, "RM01 - Jones, A. since 01/05/2023");
    ASSERT_TRUE(MessageTexts().empty());

    reads_->Fail("tst_move");
    NotShown<FIC0>(w.OptF, 0, "the movements of file F1/0001 could not be read (status 110: ");
}

TEST_F(FailedReads, ADocumentCardWhoseMovementsCannotBeReadIsNotShown) {
    reads_->Fail("tst_domv");
    NotShown<LDV0>(Window().OptLD, 0, "the movements of document L1 could not be read (status 110: ");
}

// The box card's "now at" comes from the box's newest movement: B1, created in space SP-1 of
// NORTHGATE RC on 05/03/2004, is with officer RM01 since 01/05/2023.
class BoxWhereaboutsFails : public FailedReads {
  protected:
    void SetUp() override {
        FailedReads::SetUp();
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"},
                            {Fld::BOX_SpaceNo, "SP-1"},
                            {Fld::BOX_DateCreated, D(2004, 3, 5)},
                            {Fld::BOX_SecurityLevel, 1}});
        Pick("B", "B1");
        fx().Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, "B1"},
                             {Fld::BXMV_Date, D(2023, 5, 1)},
                             {Fld::BXMV_Time, "1000"},
                             {Fld::BXMV_Holder, "RM01"}});
    }
};

// Without its movements the card would say the box is where it was made: it is not shown.
TEST_F(BoxWhereaboutsFails, TheBoxCardIsNotShownWhenItsMovementsCannotBeRead) {
    std::string at;
    Open<BOXVIEW>(
        Window().OptB, 0, [&](BOXVIEW& b) { at = b.BoxNowAt.Text(); }, &BOXVIEW::Cancel);
    EXPECT_EQ(at, " RM01 - Jones, A. since 01/05/2023 ");
    ASSERT_TRUE(MessageTexts().empty());

    reads_->Fail("tst_bxmv");
    NotShown<BOXVIEW>(Window().OptB, 0, "the movements of box B1 could not be read (status 110: ");
}

// The holder's name is part of what the card says: an officer that cannot be read is not left out
// of the text as if RM01 had no record.
TEST_F(BoxWhereaboutsFails, TheBoxCardIsNotShownWhenTheHoldersOfficerCannotBeRead) {
    FailAfterTheRecordIsRead("tst_ao");
    NotShown<BOXVIEW>(Window().OptB, 0, "the officer RM01 could not be read (status 110: ");
}

// The next review date of a card is its last review date plus its vital-record type's review
// period: a period that cannot be read would show the last review date as the next one. F3 and L3
// are reviewed under V1, every 30 days.
class ReviewPeriodFails : public FailedReads {
  protected:
    void SetUp() override {
        FailedReads::SetUp();
        fx().Add(Tbl::CODE, {{Fld::CODE_CodeType, "V"}, {Fld::CODE_Code, "V1"}, {Fld::CODE_Cycle, 30}});
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, "F3"},
                             {Fld::FILE_PartNo, "0001"},
                             {Fld::FILE_Disposition, "002"},
                             {Fld::FILE_DateCreated, D(2016, 2, 1)},
                             {Fld::FILE_SecurityLevel, 1},
                             {Fld::FILE_VitalRecordType, "V1"},
                             {Fld::FILE_LastReviewDate, D(2023, 1, 2)}});
        Pick("F", "F3", "0001");
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "L3"},
                             {Fld::DOCS_InternalNo, 33},
                             {Fld::DOCS_Attached, "N"},
                             {Fld::DOCS_VitalRecordType, "V1"},
                             {Fld::DOCS_LastReviewDate, D(2023, 1, 2)}});
        Pick("D", "L3");
    }
    // The card of line 1 of `option`'s kind shows the next review date 30 days after the last;
    // with the period unreadable it is not shown.
    template <class Card>
    void NextReviewOrNone(ui::OptionButton& option, ui::MaskEdBox Card::*field,
                          ui::CommandButton Card::*close) {
        std::string next;
        Open<Card>(
            option, 1, [&](Card& card) { next = (card.*field).Text(); }, close);
        EXPECT_EQ(next, "01/02/2023");
        ASSERT_TRUE(MessageTexts().empty());
        FailAfterTheRecordIsRead("tst_code");
        NotShown<Card>(option, 1,
                       "the review period of vital-record type V1 could not be read (status 110: ");
    }
};

TEST_F(ReviewPeriodFails, TheFileCardIsNotShown) {
    NextReviewOrNone<FIC0>(Window().OptF, &FIC0::dtNextReviewDate, &FIC0::Cancel);
}

TEST_F(ReviewPeriodFails, TheDocumentCardIsNotShown) {
    NextReviewOrNone<LDV0>(Window().OptLD, &LDV0::dtNextReviewDate, &LDV0::Command3);
}

}  // namespace
