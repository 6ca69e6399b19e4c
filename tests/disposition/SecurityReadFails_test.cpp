// Attached documents from the main window's buttons when the store fails the read of their file
// folder that record security needs (a disk's bad sectors under FILE): the check cannot judge the
// document, so the document is not changed, and the run stops after it and says once that the
// database failed, as for any failure of the database inside a run.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"
#include "fixtures/EachCase.h"
#include "fixtures/FailingReads.h"
#include "session/ModUserSec.h"

namespace {

using disposition_support::DispositionTest;
using Texts = std::vector<std::string>;

class SecurityReadFails : public DispositionTest {
  protected:
    void SetUp() override {
        DispositionTest::SetUp();
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups = {1};
        ModUserSec::AllDbGroups = {1};
        fx().Open(Tbl::BXMV);
        AddPlainBox("B");
        // F1/0001, of group 9 which the user does not hold, with R1 and R2 attached (vital
        // records): both withheld with their folder.
        AddFilePart("F1", "0001", "002", "", 2);
        ChangeFile(Fld::FILE_SecurityLevel, 9);
        for (const char* r : {"R1", "R2"})
            Change(Tbl::DOCS,
                   {{Fld::DOCS_FileNo, "F1"},
                    {Fld::DOCS_PartNo, "0001"},
                    {Fld::DOCS_SeqInFile, std::string("000") + r[1]}},
                   Fld::DOCS_VitalRecordType, "VITAL");
    }
    void TearDown() override {
        ModUserSec::UserGroups.clear();
        ModUserSec::AllDbGroups.clear();
        DispositionTest::TearDown();
    }
    // "status|vital|last review" of one document.
    std::string DocState(const std::string& regNo) {
        if (!fx().Read(Tbl::DOCS, 2, {{Fld::DOCS_RegNo, regNo}})) return "(missing)";
        return Vb_io::GetText(Fld::DOCS_Status) + "|" + Vb_io::GetText(Fld::DOCS_VitalRecordType) + "|" +
               DateText(Fld::DOCS_LastReviewDate);
    }
};

using FolderUnread = fixtures::EachCase<SecurityReadFails, 3>;

TEST_P(FolderUnread, TheDocumentIsNotChangedAndTheRunStopsSayingTheDatabaseFailed) {
    struct Case {
        const char* name;
        ui::CommandButton Archiving::*button;
        bool destroy;  // asks for the authority first
    };
    const Case cases[] = {{"archive", &Archiving::ArchiveBtn, false},
                          {"destroy", &Archiving::DestroyBtn, true},
                          {"review", &Archiving::cmdVRReview, false}};
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Window();
    ui::test::Click(w.OptAD);
    ASSERT_EQ(w.List.ListCount(), 2);
    fixtures::FailingReads reads(fx().DatabaseFile());
    if (c.destroy) {
        ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
        ui.AnswerMsgBox(ui::vbOK, "are you sure");
    }
    ui.AnswerMsgBox(ui::vbOK, "The run was stopped: 0 of 2 items were done.");
    RunAction(w, w.*c.button, {0, 1}, [&](ArchDlg& d) {
        d.BoxNumber.SetText("B");
        d.EffectiveDate.SetText("01/03/2024");
        reads.Fail("tst_file");
        ui::test::Click(d.Ok);
        d.EffectiveDate.SetText("05/03/2024");
    });
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();

    const Texts told = Messages();
    ASSERT_EQ(told.size(), c.destroy ? 3u : 1u) << testing::PrintToString(told);
    EXPECT_EQ(told.back().rfind("Document R1 was not changed: the database failed (", 0), 0u) << told.back();
    EXPECT_EQ(DocState("R1"), "|VITAL|-");
    EXPECT_EQ(DocState("R2"), "|VITAL|-");
    EXPECT_EQ(AuditEvents(), Texts{});
    EXPECT_EQ(w.List.SelCount(), 2) << "the run did not come to its end";
    EXPECT_TRUE(modMain::IsIdle);
}

INSTANTIATE_TEST_SUITE_P(EachCase, FolderUnread, testing::Range(0, FolderUnread::kCases));

}  // namespace
