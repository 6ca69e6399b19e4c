// The document details card from the main window's Details: a loose and an attached document,
// the related documents and markups windows, what it publishes, and how its handlers report errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/Vb_io.h"
#include "session/SharedState.h"
#include "views/DetailCards.h"
#include "views/LDV0.h"
#include "views/RelatedForm.h"
#include "views/SupplementalView.h"
#include "views/cards_support.h"

namespace {

using cards_support::D;
using Texts = std::vector<std::string>;

class DocumentCard : public cards_support::CardTest {
  protected:
    // Loose document 2016/00457 (internal number 457), every field filled, held by RM01.
    void AddLoose(const std::string& regNo = "2016/00457", const std::string& routing = "M") {
        fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, regNo},
                             {Fld::DOCS_InternalNo, 457},
                             {Fld::DOCS_Attached, "N"},
                             {Fld::DOCS_OtherFileNo, "ADM/2015/0001"},
                             {Fld::DOCS_Author, "Harbour Legal Partners"},
                             {Fld::DOCS_AuthorType, "EXT"},
                             {Fld::DOCS_Dated, D(2016, 2, 1)},
                             {Fld::DOCS_ReceivedDate, D(2016, 2, 3)},
                             {Fld::DOCS_ReplyDue, D(2016, 2, 10)},
                             {Fld::DOCS_Abstract, "Letter about the lease."},
                             {Fld::DOCS_BarcodeNo, "D000000457"},
                             {Fld::DOCS_Delegator, "RX99"},
                             {Fld::DOCS_MajorFlag, "Y"},
                             {Fld::DOCS_Status, "ARCHIVED"},
                             {Fld::DOCS_Field495, "LETTER"},
                             {Fld::DOCS_RetentionCode, "ZZZ"},
                             {Fld::DOCS_EventDate1, D(2020, 5, 5)},
                             {Fld::DOCS_SendersRef, "HLP/123"},
                             {Fld::DOCS_AONo, "RM01"},
                             {Fld::DOCS_LocationNote, "Shelf 4"},
                             {Fld::DOCS_Routing, routing},
                             {Fld::DOCS_SecurityLevel, 1},
                             {Fld::DOCS_VitalRecordType, "LEGAL"},
                             {Fld::DOCS_LastReviewDate, D(2024, 3, 1)},
                             {Fld::DOCS_RecordCategory, "LEASES"},
                             {Fld::DOCS_MediaType, "PAPER"},
                             {Fld::DOCS_Format, "A4"},
                             {Fld::DOCS_PublicationDate, D(2016, 1, 1)},
                             {Fld::DOCS_OriginatingOrg, "PRIVATE"},
                             {Fld::DOCS_SupplementalMarkup1, "COMMCONF"},
                             {Fld::DOCS_SupplementalMarkup3, "CONFID"},
                             {Fld::DOCS_UserCode1, "NORMAL"},
                             {Fld::DOCS_UserCode2, "POST"},
                             {Fld::DOCS_UserCode3, "REPLY"}});
        Pick("D", regNo);
    }
    void AddTheLoose() {
        AddLoose();
        fx().Add(Tbl::KWTH, {{Fld::KWTH_Term, "LEASES"}, {Fld::KWTH_TermId, "T-77"}});
        fx().Add(Tbl::EXT, {{Fld::EXT_Kind, "R"},
                            {Fld::EXT_InternalNo, 457},
                            {Fld::EXT_Value1, "2016/00458"},
                            {Fld::EXT_Value2, "2016/00459  "},
                            {Fld::EXT_Value10, "ref 10"}});
        fx().Add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, 457},
                             {Fld::DOMV_Date, D(2016, 2, 4)},
                             {Fld::DOMV_Time, "1000"},
                             {Fld::DOMV_Holder, "RM01"}});
        AddContent("B9", "", "", "2016/00457");
    }
    void OpenLoose(const std::function<void(LDV0&)>& look, int line = 0) {
        Open<LDV0>(Window().OptLD, line, look, &LDV0::Command3);
    }
};

TEST_F(DocumentCard, ShowsEveryFieldOfALooseDocumentAndPublishesIt) {
    AddTheLoose();
    OpenLoose([&](LDV0& f) {
        EXPECT_EQ(f.Caption(), "Loose document detail");
        EXPECT_EQ(f.RegNo.Text(), "2016/00457");
        EXPECT_EQ(f.file_no.Text(), "ADM/2015/0001");  // the file it was taken from
        EXPECT_EQ(f.NowAt.Text(), "RM01 - Jones, A. since 04/02/2016");
        EXPECT_EQ(f.Snd_Ref.Text(), "HLP/123");
        EXPECT_EQ(f.major_flag.Value(), ui::vbChecked);
        EXPECT_EQ(f.Box_No.Text(), "B9");
        EXPECT_EQ(f.Doc_date.Text(), "01/02/2016");
        EXPECT_EQ(f.security.Text(), "General");
        EXPECT_EQ(f.Received.Text(), "03/02/2016");
        EXPECT_EQ(f.disposal.Text(), "ZZZ");  // no such retention code: the code alone
        EXPECT_EQ(f.DueDate.Text(), "10/02/2016");
        EXPECT_EQ(f.Doc_type.Text(), "LETTER - Letter");
        EXPECT_EQ(f.SentDate.Text(), "__/__/____");
        EXPECT_EQ(f.Author_tp.Text(), "EXT");
        EXPECT_EQ(f.EventDate1.Text(), "05/05/2020");
        EXPECT_EQ(f.Locnote.Text(), "Shelf 4");
        EXPECT_EQ(f.EventDate2.Text(), "__/__/____");
        EXPECT_EQ(f.Del_ao.Text(), "RX99");  // no such officer: the number alone
        EXPECT_EQ(f.ActiveUntil.Text(), "__/__/____");
        EXPECT_EQ(f.AO.Text(), "RM01 - Jones, A.");
        EXPECT_EQ(f.Archive_D.Text(), "__/__/____");
        EXPECT_EQ(f.status.Text(), "ARCHIVED");
        EXPECT_EQ(f.Routing.Text(), "Memo");
        EXPECT_EQ(f.Author.Text(), "Harbour Legal Partners");
        EXPECT_EQ(f.barcode.Text(), "D000000457");
        EXPECT_EQ(f.Abstract.Text(), "Letter about the lease.");
        EXPECT_EQ(f.txtVitalRecordType.Text(), "LEGAL");
        EXPECT_EQ(f.dtLastReviewDate.Text(), "01/03/2024");
        EXPECT_EQ(f.dtNextReviewDate.Text(), "01/04/2024");  // 30 days on is a Sunday
        EXPECT_EQ(f.txtRCid.Text(), "T-77");
        EXPECT_EQ(f.txtRCName.Text(), "LEASES");
        EXPECT_EQ(f.dtPublication.Text(), "01/01/2016");
        EXPECT_EQ(f.txtMediaType.Text(), "PAPER");
        EXPECT_EQ(f.txtFormat.Text(), "A4");
        EXPECT_EQ(f.txtOrigOrg.Text(), "PRIVATE");
        EXPECT_EQ(f.txtUserCode(0).Text(), "NORMAL");
        EXPECT_EQ(f.txtUserCode(1).Text(), "POST");
        EXPECT_EQ(f.txtUserCode(2).Text(), "REPLY");
        EXPECT_TRUE(f.Abstract.Locked());
        EXPECT_FALSE(f.major_flag.Enabled());
        EXPECT_EQ(modMain::RelatedDocNos,
                  (Texts{"2016/00458", "2016/00459", "", "", "", "", "", "", "", "ref 10"}));

        // The related documents, read-only: OK hidden, Cancel in its place.
        modMain::PickAccepted = 1;
        Texts related;
        ui.OnModal<RelatedForm>([&](RelatedForm& r) {
            EXPECT_EQ(r.Caption(), "Related Documents");
            for (int i = 0; i < 10; ++i) {
                related.push_back(r.Related(i).Text());
                EXPECT_TRUE(r.Related(i).Locked());
            }
            EXPECT_FALSE(r.Ok.Visible());
            EXPECT_EQ(r.Cancel.Top(), r.Ok.Top());
            EXPECT_TRUE(r.Cancel.HasFocus());
            EXPECT_EQ(r.Left(), 4550);
            EXPECT_EQ(r.Top(), 3650);
            EXPECT_EQ(r.HelpContextID(), 0);
            ui::test::Click(r.Cancel);
        });
        ui::test::Click(f.cmdRelated);
        EXPECT_EQ(related, modMain::RelatedDocNos);
        EXPECT_EQ(modMain::PickAccepted, 0);

        Texts markups;
        ui.OnModal<SupplementalView>([&](SupplementalView& v) {
            for (int i = 0; i < 10; ++i)
                markups.push_back(v.txtSupplemental(i).Text());
            ui::test::Click(v.cmdClose);
        });
        ui::test::Click(f.cmdSupplemental);
        EXPECT_EQ(markups, (Texts{"COMMCONF", "", "CONFID", "", "", "", "", "", "", ""}));

        // Ctrl and the right button name the form, on the registration number by its other name.
        ui.AnswerMsgBox(ui::vbOK, "Form name: LDV0");
        f.Abstract.MouseDown(2, ui::vbCtrlMask, 0, 0);
        ui.AnswerMsgBox(ui::vbOK, "Form name: LDVO");
        f.RegNo.MouseDown(2, ui::vbCtrlMask, 0, 0);
        ui.AnswerMsgBox(ui::vbOK, "Form name: LDV0");
        f.Command3.MouseDown(2, ui::vbCtrlMask, 0, 0);
        f.Command3.MouseDown(1, ui::vbCtrlMask, 0, 0);
    });
    EXPECT_FALSE(ui::The<LDV0>().IsLoaded());
    EXPECT_EQ(SharedText(SharedKey::DefaultRegNo), "2016/00457");
    EXPECT_EQ(ui.MsgBoxes().size(), 3u);
}

TEST_F(DocumentCard, AnAttachedDocumentShowsItsFileAndHasNoRelatedDocuments) {
    AddFile("F1", "0001", "002");
    fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "2016/00460"},
                         {Fld::DOCS_InternalNo, 460},
                         {Fld::DOCS_FileNo, "F1"},
                         {Fld::DOCS_PartNo, "0001"},
                         {Fld::DOCS_SeqInFile, "0001"},
                         {Fld::DOCS_Attached, "Y"},
                         {Fld::DOCS_OtherFileNo, "OLD/1"},
                         {Fld::DOCS_Routing, "I"},
                         {Fld::DOCS_ReceivedDate, D(2017, 7, 1)}});
    Open<LDV0>(
        Window().OptAD, 0,
        [&](LDV0& f) {
            EXPECT_EQ(f.Caption(), "Attached document detail");
            EXPECT_EQ(f.file_no.Text(), "F1");
            EXPECT_EQ(f.Routing.Text(), "Inward");
            EXPECT_EQ(f.NowAt.Text(), "Registry since 01/07/2017");
            EXPECT_EQ(f.major_flag.Value(), ui::vbUnchecked);
            // No last review: both review boxes empty, no next date worked out.
            EXPECT_EQ(f.dtLastReviewDate.Text(), "__/__/____");
            EXPECT_EQ(f.dtNextReviewDate.Text(), "__/__/____");
            EXPECT_EQ(f.txtRCid.Text(), "");
            EXPECT_EQ(modMain::RelatedDocNos, Texts(10, ""));
            Texts related;
            ui.OnModal<RelatedForm>([&](RelatedForm& r) {
                for (int i = 0; i < 10; ++i)
                    related.push_back(r.Related(i).Text());
                ui::test::Click(r.Cancel);
            });
            ui::test::Click(f.cmdRelated);
            EXPECT_EQ(related, Texts(10, ""));
        },
        &LDV0::Command3);
    EXPECT_EQ(SharedText(SharedKey::DefaultRegNo), "2016/00460");
}

TEST_F(DocumentCard, RoutingIsShownAsAWordOnlyForTheThreeCapitals) {
    const std::pair<const char*, const char*> words[] = {{"I", "Inward"}, {"O", "Outward"}, {"M", "Memo"},
                                                         {"i", " "},      {"", " "},        {"X", " "}};
    for (const auto& [code, word] : words) {
        SCOPED_TRACE(code);
        Vb_io::SetField(Fld::DOCS_RegNo, "2016/00457");
        Vb_io::vb_io_read(Tbl::DOCS, 2, 1);
        if (Vb_io::IoStatus == 0) {
            Vb_io::SetField(Fld::DOCS_Routing, code);
            Vb_io::vb_io_rewrite(Tbl::DOCS);
        } else {
            AddLoose("2016/00457", code);
        }
        std::string shown;
        OpenLoose([&](LDV0& f) { shown = f.Routing.Text(); });
        EXPECT_EQ(shown, word);
    }
}

TEST_F(DocumentCard, RelatedDocumentsAreReadOncePerShowingAndTheirTableIsClosedAfterwards) {
    AddTheLoose();
    for (int showing = 0; showing < 2; ++showing) {
        OpenLoose([&](LDV0&) { EXPECT_EQ(modMain::RelatedDocNos.at(0), "2016/00458"); });
        // Closed with the card: a read finds no open table.
        Vb_io::SetField(Fld::EXT_Kind, "R");
        Vb_io::SetField(Fld::EXT_InternalNo, 457);
        Vb_io::vb_io_read(Tbl::EXT, 0, 0);
        EXPECT_NE(Vb_io::IoStatus, 0);
    }
}

TEST_F(DocumentCard, ABlankRegistrationNumberIsNotPublished) {
    Publish(SharedKey::DefaultRegNo, "OLD/1     ");
    fx().Set(Tbl::DOCS, {{Fld::DOCS_RegNo, ""}, {Fld::DOCS_InternalNo, 9}});
    ui.OnModal<LDV0>([](LDV0& f) { ui::test::Click(f.Command3); });
    views::DetailCards().ShowDocumentDetails(false);
    EXPECT_EQ(SharedText(SharedKey::DefaultRegNo), "OLD/1     ");
}

TEST_F(DocumentCard, HandlersAfterTheLoadReportTheirErrorsWithTheCardsName) {
    AddTheLoose();
    OpenLoose([&](LDV0& f) {
        // The related documents' window cannot show a list cut short: reported, the card stays.
        modMain::RelatedDocNos.resize(3);
        ui.AnswerMsgBox(ui::vbOK, "Run Time Error: 9 Subscript out of range in LDV0-cmdRelated_Click");
        ui::test::Click(f.cmdRelated);
        EXPECT_FALSE(ui::The<RelatedForm>().IsLoaded());

        ui::test::Focus(f.Doc_date);
        EXPECT_TRUE(f.Command3.HasFocus());
        f.Command3.SetVisible(false);
        ui.AnswerMsgBox(ui::vbOK, "Invalid procedure call or argument in LDV0-Doc_date_GotFocus");
        ui::test::Focus(f.Doc_date);
        f.Command3.SetVisible(true);
        EXPECT_TRUE(f.IsLoaded());
    });
}

}  // namespace
