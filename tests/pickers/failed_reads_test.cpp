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

}  // namespace
