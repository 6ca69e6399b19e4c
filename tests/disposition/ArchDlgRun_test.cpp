// The disposition dialog around its runs: the pickers' hand-over, OK's dispatch by action and
// kind, the entry loop's refusals, and what happens while a run is on.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <iterator>
#include <string>
#include <vector>

#include "disposition/disposition_support.h"
#include "fixtures/EachCase.h"
#include "session/HostMessages.h"

namespace {

using disposition_support::DispositionTest;
using disposition_support::FakePickers;
using window_support::Pad;
using Texts = std::vector<std::string>;

class ArchDlgRun : public DispositionTest {};

using FilePickerHandOver = fixtures::EachCase<ArchDlgRun, 4>;

TEST_P(FilePickerHandOver, TheFilePickerHandsOverNoneOneOrSeveralFileParts) {
    struct Case {
        const char* name;
        FakePickers::Answer answer;
        std::string number, part;
        Texts files;
    };
    const Case cases[] = {
        {"cancelled", {false, {}, ""}, "OLD", "0009", {"OLD"}},
        {"one typed in the picker", {true, {}, Pad("F7", 20) + "0002"}, "F7", "0002", {Pad("F7", 20)}},
        {"one in the basket", {true, {Pad("F8", 20) + "0003"}, ""}, "F8", "0003", {Pad("F8", 20)}},
        {"two",
         {true, {Pad("F8", 20) + "0003", Pad("F9", 20) + "0001"}, ""},
         "MULTIPLE SELECTION",
         "",
         {Pad("F8", 20), Pad("F9", 20)}},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    Archiving& w = Window();
    pickers.answers = {c.answer};
    RunAction(w, w.ArchiveBtn, {}, [&](ArchDlg& d) {
        modMain::SelectedFileNos = {"OLD"};
        d.PresetNumber("OLD", "0009");
        ui::test::Click(d.FileNumber);
        EXPECT_EQ(d.EFileNr.Text(), c.number);
        EXPECT_EQ(d.EPartNr.Text(), c.part);
        EXPECT_TRUE(d.Ok.Enabled() && d.FileNumber.Enabled());
    });
    EXPECT_EQ(modMain::SelectedFileNos, c.files);
    EXPECT_EQ(pickers.calls.at(0), "FileNumberList multi");
}

INSTANTIATE_TEST_SUITE_P(EachCase, FilePickerHandOver, testing::Range(0, FilePickerHandOver::kCases));

TEST_F(ArchDlgRun, TheBoxPickerNeverTakesAStaleBasketNorSeveralBoxes) {
    Archiving& w = Window();
    pickers.fileBasket = {Pad("STALE", 20) + "0001"};
    pickers.answers = {{true, {}, "BOX7"}, {true, {"B1", "B2"}, ""}};
    ui.AnswerMsgBox(ui::vbOK, "Please select one box only.");
    RunAction(w, w.ArchiveBtn, {}, [&](ArchDlg& d) {
        ui::test::Click(d.Box_button);
        EXPECT_EQ(d.BoxNumber.Text(), "BOX7");
        ui::test::Click(d.Box_button);
        EXPECT_EQ(d.BoxNumber.Text(), "BOX7");
    });
    EXPECT_EQ(modMain::SelectedBoxNos, (Texts{"BOX7"}));
    EXPECT_EQ(pickers.calls.at(0), "ClearFileSelection");
    EXPECT_TRUE(pickers.fileBasket.empty());
}

TEST_F(ArchDlgRun, APickerThatFailsIsTriedOnceMoreAndReported) {
    Archiving& w = Window();
    // No pickers at all: each attempt reports that they are not available.
    contracts::Neighbours n = contracts::Installed();
    n.pickers = nullptr;
    contracts::Install(n);
    ui.AnswerMsgBox(ui::vbOK, "FileNumber_Click");
    ui.AnswerMsgBox(ui::vbOK, "FileNumber_Click");
    RunAction(w, w.ArchiveBtn, {}, [](ArchDlg& d) {
        ui::test::Click(d.FileNumber);
        EXPECT_TRUE(d.FileNumber.Enabled());
    });
    EXPECT_EQ(Messages().size(), 2u);
}

using OkDispatch = fixtures::EachCase<ArchDlgRun, 12>;

TEST_P(OkDispatch, OkDispatchesByActionAndKind) {
    struct Case {
        const char* name;
        int16_t op;
        int16_t kind;
        const char* number;  // into EFileNr (or the box field for boxes)
        Texts messages;      // each text must hold its entry
    };
    const Case cases[] = {
        {"file number empty", 6, ObjectKinds::Files, "", {"File number is mandatory"}},
        {"box number empty", 6, ObjectKinds::Boxes, "", {"Box number is mandatory"}},
        {"document number empty", 7, ObjectKinds::LooseDocuments, "", {"Document number is mandatory"}},
        {"boxes", 6, ObjectKinds::Boxes, "NOBOX", {"Box not found: NOBOX"}},
        {"a box to process", 6, ObjectKinds::Boxes, "B1", {"Box B1 was not changed"}},
        {"loose documents", 6, ObjectKinds::LooseDocuments, "D1", {"Document not foundD1"}},
        {"attached documents", 5, ObjectKinds::AttachedDocuments, "D1", {"Document not foundD1"}},
        {"a registration number too long",
         6,
         ObjectKinds::LooseDocuments,
         "12345678901",
         {"Invalid Reg No - 12345678901"}},
        {"review", 8, ObjectKinds::Files, "F1", {"No Last Review date was updated:\rFile F1: not found"}},
        {"other content", 6, ObjectKinds::OtherContent, "B1", {}},
        {"destruction declined", 7, ObjectKinds::Files, "F1", {"Destruction Requires Authority"}},
        {"a number not picked", 6, ObjectKinds::Files, " F1", {"Select the file number by using the arrow"}},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    AddPlainBox("B1");
    AddFilePart("F1", "0001", "002");
    Archiving& w = Window();
    for (const std::string& m : c.messages)
        ui.AnswerMsgBox(m == "Destruction Requires Authority" ? ui::vbCancel : ui::vbOK, m);
    RunAction(w, w.ArchiveBtn, {}, [&](ArchDlg& d) {
        modMain::OperationCode = c.op;
        modMain::ObjectKind = c.kind;
        modMain::TargetDisposition = c.op == 7 ? "005" : c.op == 5 ? "004" : "003";
        if (c.kind == ObjectKinds::Boxes) {
            d.PresetBox(c.number);
        } else {
            d.PresetNumber(c.number);
        }
        contracts::Installed().archDlg->Ok_Click(d);
        EXPECT_TRUE(d.Ok.Enabled());
    });
    modMain::ObjectKind = ObjectKinds::Files;
    EXPECT_EQ(Messages().size(), c.messages.size());
    EXPECT_TRUE(modMain::IsIdle);
    EXPECT_EQ(FileState("F1", "0001").substr(0, 3), "002");
}

INSTANTIATE_TEST_SUITE_P(EachCase, OkDispatch, testing::Range(0, OkDispatch::kCases));

TEST_F(ArchDlgRun, DuringARunAScanIsIgnoredAndTheHostMayNotClose) {
    AddPlainBox("B");
    AddFilePart("F1", "0001", "002");
    AddFilePart("F2", "0001", "002");
    Change(Tbl::FILE, {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0001"}}, Fld::FILE_BarcodeNo, "BC2");
    Archiving& w = Window();
    bool idle = true, handled = false;
    int32_t answer = 1;
    int doEventsBefore = 0, doEventsDuring = 0;
    Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
        // The picking-list writer, which yields elsewhere, runs between these two.
        if (change == "MOVE add") doEventsDuring = ui.DoEventsCalls() - doEventsBefore;
        if (change != "FILE rewrite") return 0;
        ArchDlg& d = ui::The<ArchDlg>();
        idle = modMain::IsIdle;
        General::ProcessUserMessage(1124, 0, 0, handled, answer);
        d.EFileNr.SetText("BC2[%]");  // a scan arriving now
        contracts::Installed().archDlg->Ok_Click(d);
        doEventsBefore = ui.DoEventsCalls();
        return 0;
    };
    RunAction(w, w.ArchiveBtn, {0}, [&](ArchDlg& d) { ui::test::Click(d.Ok); });
    EXPECT_FALSE(idle);
    EXPECT_TRUE(handled);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(FileState("F1", "0001").substr(0, 3), "003");
    EXPECT_EQ(FileState("F2", "0001").substr(0, 3), "002");
    EXPECT_EQ(AuditEvents(), (Texts{"44", "D"}));
    EXPECT_EQ(doEventsDuring, 0);
}

// The dialog's window closed from its title bar (Alt+F4) while a run is on: the close is refused,
// as the host's is, and the run ends as if no one had closed, with the dialog still up.
using ClosedMidRun = fixtures::EachCase<ArchDlgRun, 4>;

TEST_P(ClosedMidRun, IsRefusedAndTheRunGoesOnToItsEnd) {
    struct Case {
        const char* name;
        bool review;
        int banner;            // the banner during which the close is queued (1 to 3); 0: none
        const char* closedAt;  // else the message at which it is sent
    };
    const Case cases[] = {
        {"archive, closed while the first banner stands", false, 1, nullptr},
        {"archive, closed while the last banner stands", false, 3, nullptr},
        {"archive, closed while the question is up", false, 0, "retention period longer"},
        {"review, closed while a missing box is said", true, 0, "Box not found"},
    };
    static_assert(std::size(cases) == kCases);
    const Case& c = cases[GetParam()];
    SCOPED_TRACE(c.name);
    auto close = [] {
        QCloseEvent event;
        QCoreApplication::sendEvent(ui::The<ArchDlg>().Window(), &event);
    };
    if (c.review) {
        Pick("B", "B0");
        AddBox("B1", "", "VITAL");
        ui.AnswerMsgBox(ui::vbOK, "Box not found");
        ui.AnswerMsgBox(ui::vbOK, "except");
    } else {
        // Three file parts, each with a document kept longer: each asks before it is archived.
        for (const char* file : {"F1", "F2", "F3"}) {
            AddFilePart(file, "0001", "002");
            fx().Add(Tbl::DOCS, {{Fld::DOCS_RegNo, std::string("R") + file},
                                 {Fld::DOCS_FileNo, file},
                                 {Fld::DOCS_PartNo, "0001"},
                                 {Fld::DOCS_SeqInFile, "0001"},
                                 {Fld::DOCS_Attached, "Y"},
                                 {Fld::DOCS_ActiveUntil, vbdate::Date::Serial(2040, 1, 1)}});
            ui.AnswerMsgBox(ui::vbYes, "retention period longer");
        }
    }
    // The window system queues the close while the banner's wait handles no events.
    Disposition::BannerWait = [this, &c] {
        if (++banners == c.banner) QCoreApplication::postEvent(ui::The<ArchDlg>().Window(), new QCloseEvent);
    };
    fixtures::AtTheMessage atTheMessage(c.closedAt ? c.closedAt : "(never)", close);
    Archiving& w = Window();
    if (c.review) ui::test::Click(w.OptB);
    RunAction(w, c.review ? w.cmdVRReview : w.ArchiveBtn,
              c.review ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2}, [](ArchDlg& d) {
                  ui::test::Click(d.Ok);
                  EXPECT_TRUE(d.IsShown()) << "the dialog is up when the run has ended";
                  EXPECT_TRUE(d.Ok.Enabled());
              });
    EXPECT_EQ(atTheMessage.Ran(), c.closedAt != nullptr);
    if (c.review) {
        EXPECT_EQ(Messages(),
                  (Texts{"Box not found: " + Pad("B0", 20),
                         "The Last Review dates of the selected records have been updated, except:\r"
                         "Box B0: not found"}));
        ASSERT_TRUE(fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, "B1"}}));
        EXPECT_EQ(DateText(Fld::BOX_LastReviewDate), "05/03/2024");
        return;
    }
    EXPECT_EQ(Messages().size(), 3u) << testing::PrintToString(Messages());
    for (const std::string& m : Messages())
        EXPECT_NE(m.find("retention period longer"), std::string::npos) << m;
    for (const char* file : {"F1", "F2", "F3"})
        EXPECT_EQ(FileState(file, "0001").substr(0, 3), "003") << file;
    EXPECT_EQ(banners, 3);
}

INSTANTIATE_TEST_SUITE_P(EachCase, ClosedMidRun, testing::Range(0, ClosedMidRun::kCases));

TEST_F(ArchDlgRun, ClearEmptiesTheFieldsAndCancelKeepsTheLocation) {
    Archiving& w = Window();
    RunAction(w, w.ArchiveBtn, {}, [](ArchDlg& d) {
        d.PresetNumber("F1", "0001");
        d.BoxNumber.SetText("B");
        d.LocCombo.SetText("LOC2");
        ui::test::Click(d.ClearButton);
        EXPECT_EQ(d.EFileNr.Text() + d.EPartNr.Text() + d.BoxNumber.Text() + d.LocCombo.Text(), "");
        EXPECT_EQ(d.EffectiveDate.Text(), "05/03/2024");
        d.LocCombo.SetText("LOC1");
    });
    EXPECT_EQ(modMain::LastLocation, "LOC1");
}

TEST_F(ArchDlgRun, LoadCaptionsTheRowsFillsTheLocationsAndCentresTheDialog) {
    conffld::FileLabels.assign(38, "");
    conffld::FileLabels[20] = "Place";
    Window();
    ArchDlg& d = ui::The<ArchDlg>();
    EXPECT_EQ(d.Label5.Caption(), "Place");
    EXPECT_EQ(d.Label2.Caption(), "User Box No");
    EXPECT_EQ(d.LocCombo.ListCount(), 2);
    EXPECT_NEAR(d.Left(), (ui::ScreenWidthTwips() - d.Width()) / 2, 1);
    EXPECT_NEAR(d.Top(), (ui::ScreenHeightTwips() - d.Height()) / 2, 1);
}

TEST_F(ArchDlgRun, TheMovementDateNeverKeepsAFutureOrMissingDate) {
    Archiving& w = Window();
    RunAction(w, w.ArchiveBtn, {}, [](ArchDlg& d) {
        for (const char* typed : {"06/03/2024", "__/__/____"}) {
            d.EffectiveDate.SetText(typed);
            contracts::Installed().archDlg->EffectiveDate_LostFocus(d);
            EXPECT_EQ(d.EffectiveDate.Text(), "05/03/2024") << typed;
        }
        d.EffectiveDate.SetText("01/02/2024");
        contracts::Installed().archDlg->EffectiveDate_LostFocus(d);
        EXPECT_EQ(d.EffectiveDate.Text(), "01/02/2024");
    });
}

}  // namespace
