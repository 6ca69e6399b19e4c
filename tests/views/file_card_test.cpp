// The file details card from the main window's Details: what it shows of a file part, its
// documents, its freeze reason, what it publishes, and how its handlers report errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/SharedState.h"
#include "views/FIC0.h"
#include "views/SupplementalView.h"
#include "views/cards_support.h"

namespace {

using cards_support::D;
using Texts = std::vector<std::string>;
using window_support::Pad;

constexpr const char kFile[] = "ADM/O'NEIL";  // a quote that no statement may take as its own

class FileCard : public cards_support::CardTest {
  protected:
    // File part kFile/0012, internal number 42, closed, in box B7, held by RM01 since a movement.
    void AddTheFile(const std::string& part = "0012") {
        fx().Add(Tbl::FILE, {{Fld::FILE_FileNo, kFile},
                             {Fld::FILE_PartNo, part},
                             {Fld::FILE_Field84, 42},
                             {Fld::FILE_Disposition, "002"},
                             {Fld::FILE_FileType, "GEN"},
                             {Fld::FILE_Title, "FINANCE"},
                             {Fld::FILE_Title2, "AUDIT"},
                             {Fld::FILE_Title3, "External audit 2016/2017"},
                             {Fld::FILE_DeptCode, "ADMN"},
                             {Fld::FILE_LocationCode, "REG1"},
                             {Fld::FILE_DateCreated, D(2016, 2, 1)},
                             {Fld::FILE_DateClosed, D(2018, 3, 15)},
                             {Fld::FILE_EventDate2, D(2020, 5, 5)},
                             {Fld::FILE_ActiveUntil, D(2025, 12, 31)},
                             {Fld::FILE_OldSeriesNo, "16/0042"},
                             {Fld::FILE_BarcodeNo, "F000000042"},
                             {Fld::FILE_TrapReason, "Check box"},
                             {Fld::FILE_SeriesCode, "FIN"},
                             {Fld::FILE_RetentionCode, "ADM-7"},
                             {Fld::FILE_ForeignFlag, "F"},
                             {Fld::FILE_SecurityLevel, 1},
                             {Fld::FILE_VitalRecordType, "LEGAL"},
                             {Fld::FILE_LastReviewDate, D(2024, 3, 1)},
                             {Fld::FILE_SupplementalMarkup1, "PERSONAL"},
                             {Fld::FILE_SupplementalMarkup2, "CONFID"}});
        // The related files and the description are repeated fields.
        ASSERT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, kFile}, {Fld::FILE_PartNo, part}}));
        Vb_io::vb_io_read(Tbl::FILE, 0, 1);
        Vb_io::SetFieldArray(Fld::FILE_RelatedFiles,
                             std::vector<std::string>{"", "", "REL/3", "", "", "", "REL/7", "", "", ""});
        Vb_io::SetFieldArray(Fld::FILE_Description,
                             std::vector<std::string>{"Line one", "Line two", "", "", ""});
        Vb_io::vb_io_rewrite(Tbl::FILE);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        Pick("F", kFile, part);
        AddContent("B7", kFile, part);
        fx().Add(Tbl::MOVE, {{Fld::MOVE_FileNo, kFile},
                             {Fld::MOVE_PartNo, part},
                             {Fld::MOVE_Date, D(2018, 3, 20)},
                             {Fld::MOVE_Time, "1000"},
                             {Fld::MOVE_Holder, "RM01"}});
    }
    void AddDocument(const std::string& part, const std::string& folio, const std::string& regNo,
                     int security = 0) {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_FileNo, kFile},
                             {Fld::DOCS_PartNo, part},
                             {Fld::DOCS_SeqInFile, folio},
                             {Fld::DOCS_RegNo, regNo},
                             {Fld::DOCS_Attached, "Y"},
                             {Fld::DOCS_Dated, D(2016, 2, 2)},
                             {Fld::DOCS_Author, "Smith"},
                             {Fld::DOCS_Abstract, "  About " + regNo + "  "},
                             {Fld::DOCS_SecurityLevel, security}});
    }
    // One row of the freeze history of file 42.
    void History(char type, const vbdate::Date& date, const std::string& reason) {
        fx().Add(Tbl::FRZ, {{Fld::FRZ_Field0, std::string(1, type)},
                            {Fld::FRZ_Field1, "F"},
                            {Fld::FRZ_Field2, 42},
                            {Fld::FRZ_Field10, date},
                            {Fld::FRZ_Field14, "1000"},
                            {Fld::FRZ_Field18, "TESTER"},
                            {Fld::FRZ_Field48, reason},
                            {Fld::FRZ_Field303, "002"}});
    }
    void OpenFile(const std::function<void(FIC0&)>& look, int line = 0) {
        Open<FIC0>(Window().OptF, line, look, &FIC0::Cancel);
    }
    // The freeze reason as the card shows it; "(hidden)" when it shows none.
    std::string FreezeReason() {
        std::string shown;
        OpenFile([&](FIC0& f) {
            EXPECT_EQ(f.Label10.Visible(), f.freezeReason.Visible());
            shown = f.freezeReason.Visible() ? f.freezeReason.Text() : "(hidden)";
        });
        return shown;
    }
    static Texts Items(ui::ListView& list) {
        Texts out;
        for (int i = 1; i <= list.ItemCount(); ++i) {
            ui::ListItem item = list.Item(i);
            std::string line = item.Key() + ":" + item.Text();
            for (int j = 1; j <= 4; ++j)
                line += "|" + item.SubItems(j);
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(FileCard, ShowsEveryFieldOfTheFilePartAndPublishesIt) {
    AddTheFile();
    AddDocument("0012", "0001", "R1");
    AddDocument("0012", "0002", "R2", 5);  // withheld from the user
    AddDocument("0012", "0003", "R3");
    AddDocument("0001", "0001", "R9");  // another part's
    OpenFile([&](FIC0& f) {
        EXPECT_EQ(f.Caption(), "File Details");
        EXPECT_EQ(f.file_no.Text(), kFile);
        EXPECT_EQ(f.part_no.Text(), "12");
        EXPECT_EQ(f.old_no.Text(), "16/0042");
        EXPECT_EQ(f.Title.Text(), "FINANCE\r\nAUDIT\r\nExternal audit 2016/2017\r\n");
        EXPECT_EQ(f.Description.Text(), "Line one\r\nLine two\r\n\r\n\r\n");
        EXPECT_EQ(f.disposition.Text(), "002 - Closed");
        EXPECT_EQ(f.file_type.Text(), "GEN - General file");
        EXPECT_EQ(f.department.Text(), "ADMN - Administration");
        EXPECT_EQ(f.disposal.Text(), "ADM-7 - Keep 7 years");
        EXPECT_EQ(f.Location.Text(), "REG1 - Central registry");
        EXPECT_EQ(f.Series.Text(), "FIN");
        EXPECT_EQ(f.barcode.Text(), "F000000042");
        EXPECT_EQ(f.trap_reason.Text(), "Check box");
        EXPECT_EQ(f.security.Text(), "General");
        EXPECT_EQ(f.box.Text(), "B7");
        EXPECT_EQ(f.current_location.Text(), "RM01 - Jones, A. since 20/03/2018");
        EXPECT_EQ(f.Create_D.Text(), "01/02/2016");
        EXPECT_EQ(f.Closed_D.Text(), "15/03/2018");
        EXPECT_EQ(f.Archive_D.Text(), "__/__/____");
        EXPECT_EQ(f.EventDate1.Text(), "__/__/____");
        EXPECT_EQ(f.EventDate2.Text(), "05/05/2020");
        EXPECT_EQ(f.ActiveUntil.Text(), "31/12/2025");
        EXPECT_TRUE(f.ForeignFileLabel.Visible());
        // Review every 30 days: 31 March 2024 is a Sunday, so the Monday after.
        EXPECT_EQ(f.txtVitalRecordType.Text(), "LEGAL");
        EXPECT_EQ(f.dtLastReviewDate.Text(), "01/03/2024");
        EXPECT_EQ(f.dtNextReviewDate.Text(), "01/04/2024");
        // The 3rd and 7th related files, the 3rd selected.
        ASSERT_EQ(f.Related.ListCount(), 2);
        EXPECT_EQ(f.Related.List(0), "REL/3");
        EXPECT_EQ(f.Related.List(1), "REL/7");
        EXPECT_EQ(f.Related.Text(), "REL/3");
        EXPECT_TRUE(f.Related.Enabled());
        // The part's documents the user may see, in folio order.
        EXPECT_EQ(Items(f.Table1), (Texts{"Doc1:0001|R1|02/02/2016|Smith|About R1",
                                          "Doc2:0003|R3|02/02/2016|Smith|About R3"}));
        EXPECT_TRUE(f.Table1.Enabled());
        EXPECT_FALSE(f.Cancel.Default());
        EXPECT_TRUE(f.Cancel.Cancel());
        // Read-only.
        EXPECT_TRUE(f.Title.Locked());
        EXPECT_TRUE(f.file_no.Locked());
        EXPECT_EQ(SharedText(SharedKey::DefaultFileNo), Pad(kFile, 20));
        EXPECT_EQ(SharedText(SharedKey::DefaultPartNo), "0012");

        // The markups, in a window of their own.
        modMain::PickAccepted = 1;
        Texts markups;
        ui.OnModal<SupplementalView>([&](SupplementalView& v) {
            for (int i = 0; i < 10; ++i) {
                markups.push_back(v.txtSupplemental(i).Text());
                EXPECT_EQ(v.Label1(i).Caption(), std::to_string(i + 1) + ".");
            }
            EXPECT_EQ(v.Caption(), "Supplemental Markups");
            ui::test::Click(v.cmdClose);
        });
        ui::test::Click(f.cmdSuppList);
        EXPECT_EQ(markups, (Texts{"PERSONAL", "CONFID", "", "", "", "", "", "", "", ""}));
        EXPECT_EQ(modMain::PickAccepted, 0);

        // Ctrl and the right button name the form; the right button alone, or with Shift too, not.
        ui.AnswerMsgBox(ui::vbOK, "Form name: FIC0");
        f.Title.MouseDown(2, ui::vbCtrlMask, 0, 0);
        f.Title.MouseDown(2, 0, 0, 0);
        f.Description.MouseDown(2, ui::vbCtrlMask | ui::vbShiftMask, 0, 0);
        ui.AnswerMsgBox(ui::vbOK, "Form name: FIC0");
        f.Description.MouseDown(2, ui::vbCtrlMask, 0, 0);
    });
    EXPECT_FALSE(ui::The<FIC0>().IsLoaded());
    EXPECT_EQ(MessageTexts(), (Texts{"Form name: FIC0", "Form name: FIC0"}));
}

TEST_F(FileCard, ThePartShowsAsAPlainNumberAndIsPublishedAsStored) {
    struct Case {
        std::string stored, shown, published;
    } cases[] = {{"0012", "12", "0012"}, {"0001", "1", "0001"}, {"", "0", "    "}, {"A1", "A1", "A1  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        AddTheFile(c.stored);
        AddDocument(c.stored, "0001", "R-" + c.stored);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Archiving& w = Window();
        ui::test::Click(w.OptF);
        int line = -1;
        for (int i = 0; i < w.List.ListCount(); ++i)
            if (w.List.List(i).substr(21, 4) == Pad(c.stored, 4)) line = i;
        ASSERT_GE(line, 0);
        OpenFile(
            [&](FIC0& f) {
                EXPECT_EQ(f.part_no.Text(), c.shown);
                EXPECT_EQ(Items(f.Table1),
                          Texts{"Doc1:0001|R-" + c.stored + "|02/02/2016|Smith|About R-" + c.stored});
            },
            line);
        EXPECT_EQ(SharedText(SharedKey::DefaultFileNo), Pad(kFile, 20));
        EXPECT_EQ(SharedText(SharedKey::DefaultPartNo), c.published);
    }
}

TEST_F(FileCard, AFileWithoutDocumentsShowsAnEmptyDisabledListAndCancelAsDefault) {
    AddTheFile();
    OpenFile([&](FIC0& f) {
        EXPECT_EQ(f.Table1.ItemCount(), 0);
        EXPECT_FALSE(f.Table1.Enabled());
        EXPECT_TRUE(f.Cancel.Default());
    });
}

TEST_F(FileCard, TheFreezeReasonIsThatOfTheNewestHistoryRowWhenItIsAFreeze) {
    AddTheFile();
    EXPECT_EQ(FreezeReason(), "(hidden)");  // no history
    History('F', D(2020, 1, 1), "  Legal hold  ");
    EXPECT_EQ(FreezeReason(), "Legal hold");
    History('U', D(2021, 6, 1), "Released");
    EXPECT_EQ(FreezeReason(), "(hidden)");
    // Frozen again on the day of the release: the row written last is the newest.
    History('F', D(2021, 6, 1), "Audit in progress");
    EXPECT_EQ(FreezeReason(), "Audit in progress");
    History('U', D(2021, 6, 1), "Audit done");
    EXPECT_EQ(FreezeReason(), "(hidden)");
    // An older row written later does not count as newer.
    History('F', D(2019, 1, 1), "Old hold");
    EXPECT_EQ(FreezeReason(), "(hidden)");
}

// A card without its freeze reason would pass for a file that is not frozen: a history that cannot
// be read stops the card, and the details action says so once.
TEST_F(FileCard, AFreezeHistoryThatCannotBeReadIsSaidAndTheCardNotShown) {
    AddTheFile();
    History('F', D(2020, 1, 1), "Legal hold");
    ASSERT_EQ(FreezeReason(), "Legal hold");
    // Engine "S" builds SQL Server statements, which the record database does not run.
    Publish(SharedKey::DbEngine, "S");
    Archiving& w = Window();
    Select(w, {0}, 0);
    ui.AnswerMsgBox(ui::vbOK, "the freeze history of file ADM/O'NEIL/0012 could not be read (");
    ui::test::Click(w.DetailsBtn);
    EXPECT_FALSE(ui::The<FIC0>().IsLoaded());
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_NE(ui.MsgBoxes()[0].text.find(" in ARCHIVE-DisplayDetailsForm"), std::string::npos)
        << ui.MsgBoxes()[0].text;
}

TEST_F(FileCard, AnErrorWhileLoadingIsTheDetailsActionsAndTheCardIsNotShown) {
    AddTheFile();
    conffld::FileLabels.resize(10);  // too few captions
    Archiving& w = Window();
    Select(w, {0}, 0);
    ui.AnswerMsgBox(ui::vbOK, "Run Time Error: 9 Subscript out of range in ARCHIVE-DisplayDetailsForm");
    ui::test::Click(w.DetailsBtn);
    EXPECT_FALSE(ui::The<FIC0>().IsLoaded());
}

TEST_F(FileCard, HandlersAfterTheLoadReportTheirErrorsWithTheCardsName) {
    AddTheFile();
    OpenFile([&](FIC0& f) {
        // A date box hands the focus to Cancel.
        ui::test::Focus(f.Create_D);
        EXPECT_TRUE(f.Cancel.HasFocus());
        // With Cancel hidden it cannot: the handler reports it and the card stays.
        f.Cancel.SetVisible(false);
        ui.AnswerMsgBox(ui::vbOK, "Invalid procedure call or argument in FIC0-Create_D_GotFocus");
        ui::test::Focus(f.Create_D);
        EXPECT_TRUE(f.IsLoaded());
        f.Cancel.SetVisible(true);
    });
    EXPECT_EQ(ui.MsgBoxes().at(0).title, "Vurazeviv");
}

}  // namespace
