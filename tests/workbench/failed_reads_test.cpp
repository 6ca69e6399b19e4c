// The main window when the store fails the reads of one table (a disk's bad sectors): the fills,
// Clear and the checks of the action buttons. A walk that meets a failed read never ends as if it
// had come to its end: the list shows nothing of the picking list rather than a part of it, no
// record that could not be read is shown as deleted, a Clear says that it stopped, and an action
// is not prepared from records it could not read. The failure is said once, with what could not be
// read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/EachCase.h"
#include "fixtures/FailingReads.h"
#include "session/StoreFailure.h"
#include "window_support.h"
#include "workbench/ListLines.h"

namespace {

using window_support::Pad;
using Texts = std::vector<std::string>;

constexpr char kFailed[] = " could not be read (status 110: ";

class FailedReads : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // F1 in box B1, F2 in none; B1 with two lines of other content; D1 loose in B1; A1 attached
        // to F1.
        AddFile("F1", "0001", "002");
        AddFile("F2", "0001", "001");
        AddContent("B1", "F1", "0001");
        for (const auto& [box, internalNo] : {std::pair{"B1", 11}, std::pair{"B2", 12}}) {
            fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, box},
                                {Fld::BOX_InternalNo, internalNo},
                                {Fld::BOX_Status, "ARCHIVED"},
                                {Fld::BOX_Description, std::string("box ") + box},
                                {Fld::BOX_BarcodeNo, std::string("BB") + box}});
            Pick("B", box);
        }
        for (const auto& [line, text] : {std::pair{1, "first line"}, std::pair{2, "second line"}})
            fx().Add(Tbl::CONT,
                     {{Fld::CONT_BoxInternalNo, 11}, {Fld::CONT_SeqNo, line}, {Fld::CONT_Text, text}});
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "D1"},
                             {Fld::DOCS_Author, "Ames"},
                             {Fld::DOCS_Attached, "N"},
                             {Fld::DOCS_BarcodeNo, "DB1"}});
        Pick("D", "D1");
        AddContent("B1", "", "", "D1");
        AddDoc("A1", "", "", "F1", "0001");
    }

    ui::OptionButton& Option(int16_t kind) {
        Archiving& w = Window();
        switch (kind) {
            case ObjectKinds::Files:
                return w.OptF;
            case ObjectKinds::Boxes:
                return w.OptB;
            case ObjectKinds::LooseDocuments:
                return w.OptLD;
            case ObjectKinds::OtherContent:
                return w.OptOC;
            default:
                return w.OptAD;
        }
    }
    // The kind's list as its fill makes it, from another kind.
    Texts Filled(int16_t kind) {
        ui::test::Click(Option(kind == ObjectKinds::Boxes ? ObjectKinds::Files : ObjectKinds::Boxes));
        ui::test::Click(Option(kind));
        return Lines();
    }
    Texts Lines() {
        Texts out;
        for (int i = 0; i < Window().List.ListCount(); ++i)
            out.push_back(Window().List.List(i));
        return out;
    }
    // The one message shown since `before`.
    std::string Told(std::size_t before) {
        const Texts told = MessageTexts();
        EXPECT_EQ(told.size(), before + 1) << testing::PrintToString(told);
        return told.size() == before + 1 ? told.back() : std::string();
    }
};

// Each fill, with the reads of one table it needs failing: the list stays empty, one report says
// what could not be read and in which fill, and the picking list is as it was: with the disk sound
// again the same fill shows every entry.
using FillFails = fixtures::EachCase<FailedReads, 11>;
TEST_P(FillFails, ShowsNothingOfTheListAndSaysWhatCouldNotBeRead) {
    struct Case {
        int16_t kind;
        const char* table;
        const char* what;
        const char* fill;
    };
    const Case cases[] = {
        {ObjectKinds::Files, "tst_pl", "the picking list", "FillFilePickList"},
        {ObjectKinds::Files, "tst_file", "file F1/0001", "FillFilePickList"},
        {ObjectKinds::Files, "tst_bxct", "the box of file F1/0001", "FillFilePickList"},
        {ObjectKinds::Boxes, "tst_box", "box B1", "FillBoxPickList"},
        {ObjectKinds::LooseDocuments, "tst_docs", "document D1", "FillDocPickList"},
        {ObjectKinds::LooseDocuments, "tst_bxct", "the box of document D1", "FillDocPickList"},
        {ObjectKinds::OtherContent, "tst_box", "box B1", "FillOCBoxPickList"},
        {ObjectKinds::OtherContent, "tst_cont", "the other content of box B1", "FillOCBoxPickList"},
        {ObjectKinds::AttachedDocuments, "tst_pl", "the picking list", "FillDocPickList"},
        {ObjectKinds::AttachedDocuments, "tst_bxct", "the box of file F1/0001", "FillDocPickList"},
        {ObjectKinds::AttachedDocuments, "tst_docs", "the documents of file F1/0001", "FillDocPickList"},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    const Texts whole = Filled(c.kind);
    ASSERT_FALSE(whole.empty());
    ASSERT_TRUE(MessageTexts().empty());

    ui::test::Click(Option(c.kind == ObjectKinds::Boxes ? ObjectKinds::Files : ObjectKinds::Boxes));
    fixtures::FailingReads reads(fx().DatabaseFile());
    reads.Fail(c.table);
    ui.AnswerMsgBox(ui::vbOK, std::string(c.what) + kFailed);
    ui::test::Click(Option(c.kind));
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    const std::string told = Told(0);
    EXPECT_NE(told.find(std::string(" in ARCHIVE-") + c.fill), std::string::npos) << told;
    EXPECT_EQ(Lines(), Texts{});
    EXPECT_FALSE(Window().DetailsBtn.Enabled());
    EXPECT_FALSE(Window().ClearPickListFile.Enabled());
    EXPECT_EQ(ui.ScreenPointer(), ui::vbDefault);

    EXPECT_EQ(Filled(c.kind), whole);
    EXPECT_EQ(MessageTexts().size(), 1u);
}
INSTANTIATE_TEST_SUITE_P(EachCase, FillFails, testing::Range(0, FillFails::kCases));

// A record that is really gone is still shown as deleted, the lines of the others as they are.
TEST_F(FailedReads, ARecordThatIsGoneIsStillShownDeleted) {
    Pick("F", "F9", "0001");
    Pick("B", "B9");
    Pick("D", "D9");
    const Texts files = Filled(ObjectKinds::Files);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], Pad("F1", 20) + "\t0001\t002\tLOC1\t" + Pad("B1", 20));
    EXPECT_EQ(files[2], Pad("F9", 20) + "\t0001\t\t\t" + Pad("Deleted", 20));
    EXPECT_EQ(Filled(ObjectKinds::Boxes).back(), Pad("B9", 20) + "\t\tDeleted");
    EXPECT_EQ(Filled(ObjectKinds::LooseDocuments).back(), Pad("D9", 20) + "\t" + Pad("Deleted", 20) + "\t");
    EXPECT_EQ(Filled(ObjectKinds::OtherContent).front(), Pad("B1", 20) + "\tfirst line...");
    EXPECT_TRUE(MessageTexts().empty());
}

// Clear over a picking list it cannot read: it says that it stopped and how far it came, the list
// and the entries stay.
TEST_F(FailedReads, AClearThatCannotReadTheListSaysItStopped) {
    Archiving& w = Window();
    const Texts whole = Lines();
    ASSERT_EQ(whole.size(), 2u);
    fixtures::FailingReads reads(fx().DatabaseFile());
    reads.Fail("tst_pl");
    ui.AnswerMsgBox(ui::vbOK, "Click OK to clear User Picking List");
    ui.AnswerMsgBox(ui::vbOK,
                    std::string("The User Picking List was not cleared: the picking list") + kFailed);
    ui::test::Click(w.ClearPickListFile);
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    const std::string told = Told(1);
    EXPECT_TRUE(told.ends_with("). No entry was deleted.")) << told;
    EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbCritical);
    EXPECT_EQ(Lines(), whole);
    EXPECT_TRUE(w.Enabled());
    EXPECT_EQ(Filled(ObjectKinds::Files), whole);
}

// The checks an action button makes before it opens its dialog read the selected records: a read
// that fails stops the action with its message, and no dialog is shown (a modal show that the
// test did not script would be a failure).
using ActionFails = fixtures::EachCase<FailedReads, 7>;
TEST_P(ActionFails, OpensNoDialogOnARecordItCouldNotRead) {
    struct Case {
        int16_t kind;
        ui::CommandButton Archiving::*button;
        const char* table;
        const char* told;
    };
    const Case cases[] = {
        // the selection's disposition codes
        {ObjectKinds::Boxes, &Archiving::ArchiveBtn, "tst_box",
         "Vurazeviv, Archiving, Archivebtn_Click, Error :box B1"},
        {ObjectKinds::AttachedDocuments, &Archiving::DestroyBtn, "tst_docs",
         "Vurazeviv, Archive, DestroyBtn_click, Error:document A1"},
        // the review's vital-record types
        {ObjectKinds::Files, &Archiving::cmdVRReview, "tst_file",
         "Vurazeviv, Archive, cmdReview_click, Error:file F1/0001"},
        {ObjectKinds::Boxes, &Archiving::cmdVRReview, "tst_box",
         "Vurazeviv, Archive, cmdReview_click, Error:box B1"},
        // the document's box, preset into the dialog
        {ObjectKinds::LooseDocuments, &Archiving::ArchiveBtn, "tst_bxct",
         "Vurazeviv, Archiving, Archivebtn_Click, Error :the box of document D1"},
        // the first file, read to preset the dialog's number and location
        {ObjectKinds::Files, &Archiving::ArchiveBtn, "tst_file",
         "Vurazeviv, Archiving, Archivebtn_Click, Error :the file folder F1/0001"},
        {ObjectKinds::Files, &Archiving::DestroyBtn, "tst_file",
         "Vurazeviv, Archive, DestroyBtn_click, Error:the file folder F1/0001"},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    Archiving& w = Window();
    ASSERT_FALSE(Filled(c.kind).empty());
    Select(w, {0}, 0);
    fixtures::FailingReads reads(fx().DatabaseFile());
    reads.Fail(c.table);
    ui.AnswerMsgBox(ui::vbOK, std::string(c.told) + kFailed);
    ASSERT_TRUE(ui::test::Click(w.*c.button));
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    Told(0);
    EXPECT_FALSE(ui::The<ArchDlg>().Visible());
}
INSTANTIATE_TEST_SUITE_P(EachCase, ActionFails, testing::Range(0, ActionFails::kCases));

// A line put back after a change reads its record again: one that cannot be read is left out of
// the list, said once, not shown with an empty status or author.
TEST_F(FailedReads, ALineWhoseRecordCannotBeReadIsLeftOut) {
    struct Case {
        int16_t kind;
        const char* table;
        std::function<void(ui::ListBox&)> put;
        const char* told;
        const char* kept;  // the start of the line that stays
    };
    const Case cases[] = {
        {ObjectKinds::Boxes, "tst_box",
         [](ui::ListBox& l) { Archive::AddOrReplaceBoxLine(l, Pad("B1", 20)); }, "The box B1", "B2"},
        {ObjectKinds::LooseDocuments, "tst_docs",
         [](ui::ListBox& l) { Archive::AddOrReplaceDocLine(l, Pad("D1", 10), Pad("B1", 20)); },
         "The document D1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::size_t lines = Filled(c.kind).size();
        ASSERT_GT(lines, 0u);
        ui::ListBox& list = Window().List;
        // A sound disk: the line is put back in its place.
        c.put(list);
        const Texts whole = Lines();
        EXPECT_EQ(whole.size(), lines);
        const std::size_t before = MessageTexts().size();
        fixtures::FailingReads reads(fx().DatabaseFile());
        reads.Fail(c.table);
        ui.AnswerMsgBox(ui::vbOK, std::string(c.told) + kFailed);
        c.put(list);
        EXPECT_GT(reads.Failures(), 0);
        reads.Restore();
        const std::string told = Told(before);
        EXPECT_TRUE(told.ends_with("). Its line is left out of the list.")) << told;
        Texts kept;
        for (const std::string& line : whole)
            if (c.kept && line.starts_with(c.kept)) kept.push_back(line);
        EXPECT_EQ(Lines(), kept);
    }
    // The criteria dialogs' Append reads them too, and stops its scan on such a read.
    fixtures::FailingReads reads(fx().DatabaseFile());
    reads.Fail("tst_box");
    EXPECT_THROW(Archive::StoredBoxLine(Pad("B1", 20)), General::StoreFailure);
    reads.Fail("tst_docs");
    EXPECT_THROW(Archive::StoredDocLine(Pad("D1", 10), ""), General::StoreFailure);
}

// A barcode scanned into the disposition dialog's number field while its table cannot be read:
// the refusal says so, not that the barcode is unknown.
TEST_F(FailedReads, AScanThatCannotBeReadIsNotCalledInvalid) {
    Archiving& w = Window();
    ui::test::Click(w.OptLD);
    Select(w, {0}, 0);
    ui.OnModal<ArchDlg>([&](ArchDlg& d) {
        fixtures::FailingReads reads(fx().DatabaseFile());
        reads.Fail("tst_docs");
        ui.AnswerMsgBox(ui::vbOK, std::string("The document of barcode DB1") + kFailed);
        ui::test::Type(d.EFileNr, "DB1[%]");
        EXPECT_GT(reads.Failures(), 0);
        reads.Restore();
        EXPECT_EQ(d.EFileNr.Text(), "");
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.ArchiveBtn);
    Told(0);
    EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbCritical);
}

}  // namespace
