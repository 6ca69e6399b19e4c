// The pickers when the store fails the reads of a table (a disk's bad sectors), opened as the user
// opens them: the main window's action, then the disposition dialog's number button. The
// document picker lists attached documents only when their file folder's security check can
// read the folder; a fill whose reads fail says what could not be read and lists nothing.
#include <functional>
#include <string>

#include "fixtures/FailingReads.h"
#include "picker_support.h"
#include "session/ErrorReport.h"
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

// The file and box pickers' OK reads the number typed. A read that the store fails is said as what
// could not be read, not as an invalid number, and the picker stays with the number as typed; a
// number that is not there is still invalid. The reads fail from the moment OK has finished with
// the page (its trace line), so that only the number's own read meets the failure.
class NumberReadFails : public FailedReads {
  protected:
    void SetUp() override {
        FailedReads::SetUp();
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}});
        Pick("B", "B1");
    }
    void TearDown() override {
        General::SetTraceSink({});
        FailedReads::TearDown();
    }
    // Archive on the first line of `option`'s kind; in the disposition dialog `button` opens the
    // picker, where `script` runs with the reads of `table` failing once the trace shows a line
    // that begins with `armedBy` (none: a sound disk).
    template <class Picker>
    void InPicker(ui::OptionButton& option, ui::CommandButton ArchDlg::*button, const char* table,
                  const std::string& armedBy, const std::function<void(Picker&)>& script) {
        Archiving& w = Window();
        ui::test::Click(option);
        Select(w, {0}, 0);
        fixtures::FailingReads reads(fx().DatabaseFile());
        bool armed = false;
        General::SetTraceSink([&](int, const std::string& line) {
            if (armed || armedBy.empty() || !line.starts_with(armedBy)) return;
            armed = true;
            reads.Fail(table);
        });
        ui.OnModal<ArchDlg>([&](ArchDlg& d) {
            ui.OnModal<Picker>([&](Picker& f) {
                script(f);
                EXPECT_EQ(armed, !armedBy.empty());
                if (armed) {
                    EXPECT_GT(reads.Failures(), 0);
                }
                reads.Restore();
                EXPECT_TRUE(f.IsShown()) << "the picker stays";
                ui::test::Click(f.Cancel);
            });
            ui::test::Click(d.*button);
            ui::test::Click(d.Cancel);
        });
        ui::test::Click(w.ArchiveBtn);
        General::SetTraceSink({});
    }
};

TEST_F(NumberReadFails, TheFilePickerSaysWhatItCouldNotRead) {
    for (const char* part : {"1", ""}) {
        SCOPED_TRACE(std::string("part '") + part + "'");
        const std::size_t before = MessageTexts().size();
        const std::string what = *part ? "The file folder F1/0001" : "The parts of file F1";
        ui.AnswerMsgBox(ui::vbOK, what + " could not be read (status 110: ");
        InPicker<FileNumberList>(Window().OptF, &ArchDlg::FileNumber, "tst_file",
                                 "4 FILE NO:", [&](FileNumberList& f) {
                                     f.file_no.SetText("F1");
                                     f.file_part_no.SetText(part);
                                     ui::test::Click(f.Ok);
                                     EXPECT_EQ(f.file_no.Text(), "F1");
                                 });
        ASSERT_EQ(MessageTexts().size(), before + 1);
        EXPECT_EQ(modMain::PickAccepted, 0);
    }
    // A part that is not there is an invalid number still.
    ui.AnswerMsgBox(ui::vbOK, "Invalid file number");
    InPicker<FileNumberList>(Window().OptF, &ArchDlg::FileNumber, "tst_file", "", [&](FileNumberList& f) {
        f.file_no.SetText("F1");
        f.file_part_no.SetText("7");
        ui::test::Click(f.Ok);
    });
    EXPECT_EQ(MessageTexts().back(), "Invalid file number");
}

TEST_F(NumberReadFails, TheBoxPickerSaysWhatItCouldNotRead) {
    for (const char* typed : {"B1", "B9"}) {
        SCOPED_TRACE(typed);
        const bool there = std::string(typed) == "B1";
        const std::string told =
            there ? "The box B1 could not be read (status 110: " : "Invalid box number";  // B9: not there
        ui.AnswerMsgBox(ui::vbOK, told);
        const std::size_t before = MessageTexts().size();
        InPicker<BoxNumberList>(Window().OptB, &ArchDlg::Box_button, "tst_box",
                                there ? "BNUMLIST OK_Click" : "", [&](BoxNumberList& f) {
                                    ui::test::Type(f.boxno, typed);
                                    ui::test::Click(f.Ok);
                                    if (there) {
                                        EXPECT_EQ(f.boxno.Text(), typed);
                                    }
                                });
        ASSERT_EQ(MessageTexts().size(), before + 1);
        EXPECT_EQ(ui.MsgBoxes().back().text.rfind(told, 0), 0u) << ui.MsgBoxes().back().text;
        EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbCritical);
        EXPECT_EQ(modMain::PickAccepted, 0);
    }
}

TEST_F(NumberReadFails, TheDocumentPickerSaysWhatItCouldNotRead) {
    ui.AnswerMsgBox(ui::vbOK, "The document A1 could not be read (status 110: ");
    InPicker<DocNumberList>(Window().OptAD, &ArchDlg::DocNumber, "tst_docs", "", [&](DocNumberList& f) {
        ui::test::Type(f.RegNo, "A1");
        fixtures::FailingReads reads(fx().DatabaseFile());
        reads.Fail("tst_docs");
        ui::test::Click(f.Ok);
        EXPECT_GT(reads.Failures(), 0);
        EXPECT_EQ(f.RegNo.Text(), "A1");
    });
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].style, ui::vbCritical);
    EXPECT_EQ(modMain::PickAccepted, 0);
}

}  // namespace
