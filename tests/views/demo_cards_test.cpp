// The three cards on the demo records office, opened from the main window as the demo user, each
// field checked against the records the generator planned: a frozen file part whose last two
// history rows fall on one day, a loose and an attached document with related documents,
// markups and a review, and a box that moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "DocumentExtras.h"
#include "Holdings.h"
#include "RecordWriter.h"
#include "session/DateUtils.h"
#include "session/SharedState.h"
#include "session/SharedValues.h"
#include "session/SuiteSettings.h"
#include "session/TextUtils.h"
#include "session/conffld.h"
#include "ui/gtest_ui.h"
#include "views/BOXVIEW.h"
#include "views/FIC0.h"
#include "views/LDV0.h"
#include "views/RelatedForm.h"
#include "views/SupplementalView.h"
#include "views/cards_support.h"
#include "workbench/demo_support.h"

namespace {

using Texts = std::vector<std::string>;

std::string Shown(const std::optional<vbdate::Date>& date) {
    return General::DateToMaskText(date ? Vb_io::FieldValue(*date) : Vb_io::FieldValue(" "));
}

std::string Shared(const char* key) {
    std::string value;
    return General::ipcReadString(key, value) ? value : "(none)";
}

// The review cycle of the office's vital-record types, and the next review after `last`: that
// many days on, a weekend moved to the Monday.
std::string NextReview(const vbdate::Date& last, const std::string& type) {
    const int days = type == "ESSENTIAL" ? 365 : type == "LEGAL" ? 730 : 182;
    vbdate::Date next = last.AddDays(days);
    if (next.Weekday() == vbdate::vbSaturday) next = next.AddDays(2);
    if (next.Weekday() == vbdate::vbSunday) next = next.AddDays(1);
    return Shown(next);
}

class DemoCards : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(office.Started());
        plan = demodata::PlanHoldings(demodata::kDemoFolders, false, demodata::Today());
    }

    // The line of the list that begins with `key`; -1 when none does.
    int LineOf(ui::OptionButton& kind, const std::string& key) {
        Archiving& w = office.Window();
        ui::test::Click(kind);
        for (int i = 0; i < w.List.ListCount(); ++i)
            if (w.List.List(i).rfind(key, 0) == 0) return i;
        return -1;
    }
    template <class Card>
    void Open(ui::OptionButton& kind, int line, const std::function<void(Card&)>& look,
              ui::CommandButton Card::*close) {
        EXPECT_TRUE(cards_support::OpenFromDetails(ui, office.Window(), kind, line, look, close));
    }
    // The first document on the list of `kind` that refers to others, has markups and a review.
    int ListedDocument(ui::OptionButton& kind, bool attached, int& line) {
        for (int i = 0; i < static_cast<int>(plan.docs.size()); ++i) {
            const demodata::Document& d = plan.docs[i];
            if ((d.part >= 0) != attached || demodata::RelatedRegNos(plan, i).empty() ||
                demodata::DocumentMarkups(d).empty() || demodata::ReviewOf(d).vitalType.empty())
                continue;
            line = LineOf(kind, General::CutOrPad(d.regNo, 10));
            if (line >= 0) return i;
        }
        return -1;
    }
    void ExpectDocument(int doc, int line, ui::OptionButton& kind, bool attached) {
        const demodata::Document& d = plan.docs[doc];
        Texts related = demodata::RelatedRegNos(plan, doc), markups = demodata::DocumentMarkups(d);
        related.resize(10);
        markups.resize(10);
        const demodata::DocumentReview review = demodata::ReviewOf(d);
        Open<LDV0>(
            kind, line,
            [&](LDV0& f) {
                EXPECT_EQ(f.Caption(), attached ? "Attached document detail" : "Loose document detail");
                EXPECT_EQ(f.RegNo.Text(), d.regNo);
                EXPECT_EQ(f.file_no.Text(), attached ? plan.parts[d.part].fileNo : "");
                EXPECT_EQ(f.Author.Text(), d.author);
                EXPECT_EQ(f.Author_tp.Text(), d.authorType);
                EXPECT_EQ(f.Abstract.Text(), d.abstract);
                EXPECT_EQ(f.Snd_Ref.Text(), d.sendersRef);
                EXPECT_EQ(f.Doc_date.Text(), Shown(d.dated));
                EXPECT_EQ(f.Received.Text(), Shown(d.received));
                EXPECT_EQ(f.status.Text(), d.status);
                EXPECT_EQ(f.barcode.Text(), "D" + demodata::Digits(d.internalNo, 9));
                EXPECT_EQ(f.Doc_type.Text().substr(0, d.docType.size() + 3), d.docType + " - ");
                EXPECT_EQ(f.AO.Text().substr(0, d.officer.size() + 3), d.officer + " - ");
                EXPECT_EQ(f.txtVitalRecordType.Text(), review.vitalType);
                EXPECT_EQ(f.dtLastReviewDate.Text(), Shown(review.lastReview));
                EXPECT_EQ(f.dtNextReviewDate.Text(), NextReview(*review.lastReview, review.vitalType));
                EXPECT_EQ(modMain::RelatedDocNos, related);
                Texts shownRelated, shownMarkups;
                ui.OnModal<RelatedForm>([&](RelatedForm& r) {
                    for (int i = 0; i < 10; ++i)
                        shownRelated.push_back(r.Related(i).Text());
                    ui::test::Click(r.Cancel);
                });
                ui::test::Click(f.cmdRelated);
                ui.OnModal<SupplementalView>([&](SupplementalView& v) {
                    for (int i = 0; i < 10; ++i)
                        shownMarkups.push_back(v.txtSupplemental(i).Text());
                    ui::test::Click(v.cmdClose);
                });
                ui::test::Click(f.cmdSupplemental);
                EXPECT_EQ(shownRelated, related);
                EXPECT_EQ(shownMarkups, markups);
            },
            &LDV0::Command3);
        EXPECT_EQ(Shared(SharedKey::DefaultRegNo), d.regNo);
    }

    ui::test::TestUi ui;
    demo_support::DemoOffice office;
    demodata::Holdings plan;
};

TEST_F(DemoCards, AFrozenFilePartWhoseLastTwoHistoryRowsShareADay) {
    int part = -1;
    for (int i = 0; i < static_cast<int>(plan.parts.size()); ++i) {
        const auto& f = plan.parts[i].freezes;
        if (f.size() == 3 && f[1].type == 'U' && f[2].type == 'F' && f[1].date == f[2].date) part = i;
    }
    ASSERT_GE(part, 0) << "the generator made no such part";
    const demodata::Part& p = plan.parts[part];
    Archiving& w = office.Window();
    const int line = LineOf(w.OptF, General::CutOrPad(p.fileNo, 20) + "\t" + p.partNo);
    ASSERT_GE(line, 0) << p.fileNo << " is not on the demo user's list";
    Open<FIC0>(
        w.OptF, line,
        [&](FIC0& f) {
            EXPECT_EQ(f.file_no.Text(), p.fileNo);
            EXPECT_EQ(f.part_no.Text(), std::to_string(std::stoi(p.partNo)));
            EXPECT_EQ(f.Title.Text(),
                      std::string(p.series->function) + "\r\n" + p.activity + "\r\n" + p.subject + "\r\n");
            EXPECT_EQ(f.disposition.Text().substr(0, 6), "007 - ");
            EXPECT_EQ(f.department.Text().substr(0, std::string(p.series->dept).size() + 3),
                      std::string(p.series->dept) + " - ");
            EXPECT_EQ(f.Series.Text(), p.series->code);
            EXPECT_EQ(f.barcode.Text(), "F" + demodata::Digits(p.internalNo, 9));
            EXPECT_EQ(f.Create_D.Text(), Shown(p.created));
            EXPECT_EQ(f.Closed_D.Text(), Shown(p.closed));
            EXPECT_EQ(f.Archive_D.Text(), Shown(p.disposal));
            EXPECT_EQ(f.ActiveUntil.Text(), Shown(p.activeUntil));
            // The freeze written last that day is the newest.
            EXPECT_TRUE(f.freezeReason.Visible());
            EXPECT_EQ(f.freezeReason.Text(), p.freezes[2].reason);
            EXPECT_EQ(f.Table1.ItemCount(), p.docCount);
        },
        &FIC0::Cancel);
    EXPECT_EQ(Shared(SharedKey::DefaultFileNo), General::CutOrPad(p.fileNo, 20));
    EXPECT_EQ(Shared(SharedKey::DefaultPartNo), p.partNo);
}

TEST_F(DemoCards, ALooseAndAnAttachedDocument) {
    Archiving& w = office.Window();
    int line = -1;
    const int loose = ListedDocument(w.OptLD, false, line);
    ASSERT_GE(loose, 0) << "no such loose document on the demo user's list";
    ExpectDocument(loose, line, w.OptLD, false);
    const int attached = ListedDocument(w.OptAD, true, line);
    ASSERT_GE(attached, 0) << "no such attached document on the demo user's list";
    ExpectDocument(attached, line, w.OptAD, true);
}

TEST_F(DemoCards, ABoxInItsSpace) {
    Archiving& w = office.Window();
    int box = -1, line = -1;
    for (int i = 0; i < static_cast<int>(plan.boxes.size()) && line < 0; ++i) {
        if (!plan.boxes[i].status.empty() || plan.boxes[i].space < 0) continue;
        line = LineOf(w.OptB, General::CutOrPad(plan.boxes[i].boxNo, 20));
        box = i;
    }
    ASSERT_GE(line, 0) << "no box in a space on the demo user's list";
    const demodata::Box& b = plan.boxes[box];
    const demodata::Space& s = plan.spaces[b.space];
    Open<BOXVIEW>(
        w.OptB, line,
        [&](BOXVIEW& v) {
            EXPECT_EQ(v.Box_No.Text(), b.boxNo);
            EXPECT_EQ(v.spaceNo.Text(), s.spaceNo);
            EXPECT_EQ(v.barcode.Text(), "BX" + demodata::Digits(b.internalNo, 8));
            EXPECT_EQ(v.consign_no.Text(), "TR" + std::to_string(b.created.Year()) + "/" +
                                               demodata::Digits(b.internalNo % 100, 2));
            EXPECT_EQ(v.Series.Text(), b.series->code);
            EXPECT_EQ(v.department.Text(), General::CutOrPad(b.series->dept, 4));
            EXPECT_EQ(v.disposition.Text(), General::CutOrPad("", 10));
            EXPECT_EQ(v.Created_D.Text(), Shown(b.created));
            EXPECT_EQ(v.available.Caption(), "Available");
            // Its one movement took it to its space on the day it was made.
            EXPECT_EQ(v.BoxNowAt.Text(), " " + conffld::SpaceLabels.at(1) + " " + s.centre + "(" + s.spaceNo +
                                             ") since " + Shown(b.created) + " ");
        },
        &BOXVIEW::Cancel);
    EXPECT_EQ(Shared(SharedKey::DefaultBoxNo), b.boxNo);
}

}  // namespace
