// The pickers when the store fails the reads of a table (a disk's bad sectors), opened as the user
// opens them: the main window's action, then the disposition dialog's number button. The
// document picker lists attached documents only when their file folder's security check can
// read the folder; a fill whose reads fail says what could not be read and lists nothing.
#include <string>

#include "fixtures/FailingReads.h"
#include "picker_support.h"
#include "workbench/window_support.h"

namespace {

class FailedReads : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        fx().Open(Tbl::UCFG);
        ModUserSec::Unrestricted = false;
        ModUserSec::UserGroups = {1};
        ModUserSec::AllDbGroups = {1};
        // A1 in F1, which the user may see; A9 in F9, of group 9, which the user may not.
        AddFile("F1", "0001", "001");
        fx().Add(Tbl::FILE,
                 {{Fld::FILE_FileNo, "F9"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_SecurityLevel, 9}});
        Pick("F", "F9", "0001");
        AddDoc("A1", "", "", "F1", "0001");
        AddDoc("A9", "", "", "F9", "0001");
    }
    void TearDown() override {
        ModUserSec::UserGroups.clear();
        ModUserSec::AllDbGroups.clear();
        ui::ResetDefaultForms();
        WindowTest::TearDown();
    }

    // The rows of the document picker, opened from the disposition dialog of the main window's
    // Archive on the attached documents, with the pages of `table` unreadable meanwhile (none:
    // a sound disk), from its opening or (`page`) from a number typed in it.
    std::string Listed(const char* table, bool page = false) {
        Archiving& w = Window();
        ui::test::Click(w.OptAD);
        Select(w, {0}, 0);
        std::string rows;
        ui.OnModal<ArchDlg>([&](ArchDlg& d) {
            fixtures::FailingReads reads(fx().DatabaseFile());
            if (table && !page) reads.Fail(table);
            ui.OnModal<DocNumberList>([&](DocNumberList& f) {
                if (page) {
                    reads.Fail(table);
                    ui::test::Type(f.RegNo, "A");
                    f.Timer1.Tick();
                }
                rows = picker_support::Items(f.lsvTable);
                EXPECT_FALSE(f.Pager().Filling());
                ui::test::Click(f.Cancel);
            });
            ui::test::Click(d.DocNumber);
            if (table) {
                EXPECT_GT(reads.Failures(), 0);
            }
            reads.Restore();
            ui::test::Click(d.Cancel);
        });
        ui::test::Click(w.ArchiveBtn);
        return rows;
    }
};

TEST_F(FailedReads, TheDocumentPickerListsNothingItCouldNotJudgeAndSaysWhy) {
    // The folders cannot be read: no document can be judged, none is listed (A9 was, its folder's
    // group unseen).
    ui.AnswerMsgBox(ui::vbOK, "the file folder F1/0001 of document A1 could not be read (status 110: ");
    EXPECT_EQ(Listed("tst_file"), "-");
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find("DNUMLIST-"), std::string::npos) << MessageTexts()[0];

    // The disk sound again: the next opening lists what the user may see.
    EXPECT_EQ(Listed(nullptr), "A1") << "A9 is withheld with its folder";
    EXPECT_EQ(MessageTexts().size(), 1u);

    // The picker's own reads: the documents, as the page follows a number typed.
    ui.AnswerMsgBox(ui::vbOK, "the records of DOCS could not be read (status 110: ");
    EXPECT_EQ(Listed("tst_docs", true), "-");
    EXPECT_EQ(MessageTexts().size(), 2u);
    EXPECT_EQ(Listed(nullptr), "A1");
    EXPECT_EQ(MessageTexts().size(), 2u);
}

// The box picker's rows show a box's first line of other content: with the lines unreadable the
// picker says so once and shows no box as if it had none (a row without its text), neither at its
// opening nor after a number is typed.
TEST_F(FailedReads, TheBoxPickerShowsNoBoxWithoutTheTextItCouldNotRead) {
    for (const auto& [box, internalNo] : {std::pair{"B1", 11}, std::pair{"B2", 12}})
        fx().Add(
            Tbl::BOX,
            {{Fld::BOX_BoxNo, box}, {Fld::BOX_InternalNo, internalNo}, {Fld::BOX_Description, "papers"}});
    fx().Add(Tbl::CONT, {{Fld::CONT_BoxInternalNo, 11}, {Fld::CONT_SeqNo, 1}, {Fld::CONT_Text, "minutes"}});
    fx().Open(Tbl::CONT);
    Archiving& w = Window();
    Select(w, {});
    std::vector<std::string> shown;
    ui.OnModal<ArchDlg>([&](ArchDlg& d) {
        fixtures::FailingReads reads(fx().DatabaseFile());
        reads.Fail("tst_cont");
        ui.AnswerMsgBox(ui::vbOK, "the other content of box B1 could not be read (status 110: ");
        ui.OnModal<BoxNumberList>([&](BoxNumberList& f) {
            shown.push_back(picker_support::Items(f.lsvTable, 1));
            ui::test::Click(f.Cancel);
        });
        ui::test::Click(d.Box_button);
        EXPECT_GT(reads.Failures(), 0);
        reads.Restore();
        ui.OnModal<BoxNumberList>([&](BoxNumberList& f) {
            shown.push_back(picker_support::Items(f.lsvTable, 1));
            ui::test::Click(f.Cancel);
        });
        ui::test::Click(d.Box_button);
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.ArchiveBtn);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].find("B1/papers -"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1], "B1/papers - minutes B2/papers -");
    EXPECT_EQ(MessageTexts().size(), 1u);
}

// A registration number typed and taken with OK whose record cannot be read is said so: never
// "Invalid reg number" for a number that is right.
TEST_F(FailedReads, ADocumentNumberThatCannotBeReadIsSaidSoNotRefused) {
    AddDoc("L1", "");
    Archiving& w = Window();
    ui::test::Click(w.OptLD);
    Select(w, {});
    ui.OnModal<ArchDlg>([&](ArchDlg& d) {
        ui.OnModal<DocNumberList>([&](DocNumberList& f) {
            ui::test::Type(f.RegNo, "L1");
            f.Timer1.Tick();
            fixtures::FailingReads reads(fx().DatabaseFile());
            reads.Fail("tst_docs");
            ui.AnswerMsgBox(ui::vbOK, "document L1 could not be read (status 110: ");
            ui::test::Click(f.Ok);
            EXPECT_GT(reads.Failures(), 0);
            reads.Restore();
            EXPECT_EQ(modMain::PickAccepted, 0);
            ui::test::Click(f.Cancel);
        });
        ui::test::Click(d.DocNumber);
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.ArchiveBtn);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_NE(MessageTexts()[0].find("in DNUMLIST-Ok_Click"), std::string::npos) << MessageTexts()[0];
}

}  // namespace
