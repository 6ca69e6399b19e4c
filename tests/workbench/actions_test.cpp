// The disposition action buttons on small record sets: the checks that stop an action, the
// review's check, what the dialogs are given, and the buttons' error reports.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "recordio/settings.h"
#include "workbench/ArchDlg.h"
#include "workbench/archdlg_support.h"
#include "workbench/window_support.h"

namespace {

using window_support::Pad;
using window_support::WindowTest;
using Texts = std::vector<std::string>;

// What the disposition dialog showed when it opened.
struct Shown {
    std::string caption, number, part, box, location, label7;
};

class Actions : public WindowTest {
  protected:
    // The next showing of the disposition dialog is seen and cancelled with `location` typed in its
    // location field (as its Cancel keeps it).
    void ExpectDialog(std::optional<std::string> location = std::nullopt) {
        ui.OnModal<ArchDlg>([this, location](ArchDlg& d) {
            if (location) d.LocCombo.SetText(*location);
            shown = Shown{d.Caption(),        d.EFileNr.Text(),  d.EPartNr.Text(),
                          d.BoxNumber.Text(), d.LocCombo.Text(), d.Label7.Caption()};
            modMain::LastLocation = d.LocCombo.Text();
            d.Hide();
        });
    }
    std::optional<Shown> shown;
};

TEST_F(Actions, ArchiveWithNothingSelectedOpensTheDialogEmpty) {
    AddFile("F1", "0001", "002");
    Archiving& w = Window();
    Select(w, {});
    modMain::ViewOrigin = 4;
    modMain::SelectedFileNos = {"EARLIER"};
    modMain::SelectedPartNos = {"0009"};
    ArchDlg& d = ui::The<ArchDlg>();
    d.PresetNumber("EARLIER", "0009");
    ExpectDialog();
    ui::test::Click(w.ArchiveBtn);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->number, "");
    EXPECT_EQ(shown->part, "");
    EXPECT_EQ(modMain::OperationCode, 6);
    EXPECT_EQ(modMain::TargetDisposition, "003");
    EXPECT_EQ(modMain::TargetStatusWord, "ARCHIVED");
    // Set by the button; the dialog's first activation moved the focus and cleared it.
    EXPECT_FALSE(modMain::ArchDlgFocusPending);
    EXPECT_EQ(modMain::ViewOrigin, 0);
    // No numbers of an earlier action are left for the dialog to work on.
    EXPECT_EQ(modMain::SelectedFileNos, Texts{});
    EXPECT_EQ(modMain::SelectedPartNos, Texts{});
}

TEST_F(Actions, TheCheckDropsWhatCannotTakeTheActionAndMayStopIt) {
    AddFile("F1", "0001", "003");
    AddFile("F2", "0001", "001", "LOC2");
    AddFile("F3", "0001", "007");
    AddFile("F4", "0001", "002");
    AddFile("F5", "0001", "004");
    AddBox("B1", "FROZEN");
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    ArchDlg& d = ui::The<ArchDlg>();

    struct Case {
        const char* name;
        ui::OptionButton& kind;
        ui::CommandButton& button;
        std::vector<int> selected;
        Texts messages;
        bool dialog;
        std::vector<int> after;  // lines still selected
    } cases[] = {
        {"archive: archived and frozen ones dropped silently",
         w.OptF,
         w.ArchiveBtn,
         {0, 1, 2},
         {},
         true,
         {1}},
        {"archive: none left",
         w.OptF,
         w.ArchiveBtn,
         {0, 2},
         {"No records were valid for this operation."},
         false,
         {}},
        {"close: already closed",
         w.OptF,
         w.CloseFileBtn,
         {3},
         {"The selected item already has that disposition."},
         false,
         {}},
        {"intermediate: already there",
         w.OptF,
         w.IntStoBtn,
         {4},
         {"The selected item already has that disposition."},
         false,
         {}},
        {"close: from intermediate storage", w.OptF, w.CloseFileBtn, {4}, {}, true, {4}},
        {"destroy: a frozen box",
         w.OptB,
         w.DestroyBtn,
         {0},
         {"The selected item is frozen and cannot be changed."},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::test::Click(c.kind);
        Select(w, c.selected, 0);
        modMain::OperationCode = 0;
        shown.reset();
        const std::size_t before = ui.MsgBoxes().size();
        for (const std::string& m : c.messages)
            ui.AnswerMsgBox(ui::vbOK, m);
        if (c.dialog) ExpectDialog();
        ui::test::Click(c.button);
        Texts said;
        for (std::size_t i = before; i < ui.MsgBoxes().size(); ++i) {
            said.push_back(ui.MsgBoxes()[i].text);
            EXPECT_EQ(ui.MsgBoxes()[i].style, ui::vbInformation);
            EXPECT_EQ(ui.MsgBoxes()[i].title, "Vurazeviv");
        }
        EXPECT_EQ(said, c.messages);
        EXPECT_EQ(shown.has_value(), c.dialog);
        EXPECT_EQ(modMain::OperationCode != 0, c.dialog);  // a stopped action changes nothing
        std::vector<int> after;
        for (int i = 0; i < w.List.ListCount(); ++i)
            if (w.List.Selected(i)) after.push_back(i);
        EXPECT_EQ(after, c.after);
    }
    // The archive that went on: the one file left, with its part and location, no marker.
    ui::test::Click(w.OptF);
    Select(w, {0, 1, 2}, 0);
    ExpectDialog();
    ui::test::Click(w.ArchiveBtn);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->number, "F2");  // the dialog keeps no trailing blanks
    EXPECT_EQ(shown->part, "0001");
    EXPECT_EQ(shown->location, "LOC2");
    EXPECT_EQ(w.List.ListIndex(), 1);  // the last line that passed
    EXPECT_EQ(d.Caption(), "Move File to Archive Storage");
}

TEST_F(Actions, TheReviewDropsWhatCannotBeReviewedAndStillOpens) {
    AddDoc("D1", "DESTROYED", "LEGAL");
    AddDoc("D2", "FROZEN", "LEGAL");
    AddBox("B1", "", "LEGAL");
    AddBox("B2", "");
    Pick("B", "B9");  // its record is gone
    Archiving& w = Window();

    // One destroyed document: said, dropped, and the dialog opens with nothing to review.
    ui::test::Click(w.OptLD);
    Select(w, {0}, 0);
    modMain::SelectedLooseDocNos = {Pad("EARLIER", 10)};
    modMain::TargetDisposition = "004";
    ui.AnswerMsgBox(ui::vbOK, "The selected item is destroyed and cannot be reviewed.");
    ExpectDialog();
    ui::test::Click(w.cmdVRReview);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->number, "");
    EXPECT_EQ(shown->caption, "Vital Record Review Date Update");
    EXPECT_EQ(shown->label7, "Last review date");
    EXPECT_EQ(ui::The<ArchDlg>().Label7.Caption(), "Movement Date");
    EXPECT_EQ(modMain::SelectedLooseDocNos, Texts{});
    EXPECT_EQ(modMain::OperationCode, 8);
    EXPECT_EQ(modMain::TargetDisposition, "004");  // the review leaves the last disposition action's
    EXPECT_FALSE(w.List.Selected(0));

    ui::test::Click(w.OptLD);
    Select(w, {1}, 1);
    ui.AnswerMsgBox(ui::vbOK, "The selected item is frozen and cannot be reviewed.");
    ExpectDialog();
    ui::test::Click(w.cmdVRReview);

    // Boxes: the one without a vital record type is dropped silently; the number is the one left,
    // not the line that has the focus. A box whose record is gone stays for the dialog to judge.
    ui::test::Click(w.OptB);
    Select(w, {0, 1}, 1);
    shown.reset();
    ExpectDialog();
    ui::test::Click(w.cmdVRReview);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->box, Pad("B1", 20));
    EXPECT_EQ(modMain::SelectedBoxNos, Texts{Pad("B1", 20)});
    EXPECT_EQ(w.List.ListIndex(), 1);  // the review does not move the current line

    Select(w, {1}, 1);
    ui.AnswerMsgBox(ui::vbOK, "The selected item does not have a vital record type.");
    ExpectDialog();
    ui::test::Click(w.cmdVRReview);
    EXPECT_EQ(shown->box, "");
    EXPECT_EQ(modMain::SelectedBoxNos, Texts{});

    Select(w, {1, 2}, 0);
    ExpectDialog();
    ui::test::Click(w.cmdVRReview);
    EXPECT_EQ(shown->box, Pad("B9", 20));
    EXPECT_EQ(modMain::SelectedBoxNos, Texts{Pad("B9", 20)});
}

TEST_F(Actions, TheBoxMoveAndTheOtherContentDialogGetTheSelectedBoxes) {
    for (const char* b : {"B1", "B2", "B3", "B4"})
        AddBox(b, "");
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    struct Case {
        std::vector<int> selected;
        std::string call;
        Texts boxes;
    } cases[] = {
        {{0, 1, 2, 3},
         "offsite MULTIPLE SELECTION|MULTIPLE SELECTION",
         {Pad("B1", 20), Pad("B2", 20), Pad("B3", 20), Pad("B4", 20)}},
        {{2}, "offsite " + Pad("B3", 20) + "|", {Pad("B3", 20)}},
        {{}, "offsite |", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Select(w, c.selected, 0);
        dialogs.calls.clear();
        ui::test::Click(w.IntStoBtn);
        EXPECT_EQ(dialogs.calls, Texts{c.call});
        EXPECT_EQ(modMain::SelectedBoxNos, c.boxes);
        EXPECT_EQ(modMain::OperationCode, 5);
        EXPECT_EQ(modMain::TargetDisposition, "004");
        EXPECT_EQ(modMain::TargetStatusWord, "");
    }

    ui::test::Click(w.OptOC);
    ui::test::ClickLine(w.List, 3);
    dialogs.calls.clear();
    ui::test::Click(w.IntStoBtn);
    EXPECT_EQ(dialogs.calls, Texts{"OtherContDlg"});
    EXPECT_EQ(modMain::SelectedContentBoxNos, Texts{Pad("B4", 20)});

    // No box selected: said, and nothing changes.
    modMain::OperationCode = 0;
    Select(w, {}, 0);
    w.IntStoBtn.SetEnabled(true);
    ui.AnswerMsgBox(ui::vbOK, "Please select a box.");
    ui::test::Click(w.IntStoBtn);
    EXPECT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(modMain::OperationCode, 0);
    EXPECT_EQ(modMain::SelectedContentBoxNos, Texts{Pad("B4", 20)});
}

TEST_F(Actions, DocumentsGetTheLocationOfTheLastDialogAndTheirBox) {
    AddDoc("D1", "");
    AddDoc("D2", "");
    AddContent("B-D1", "", "", "D1");
    Archiving& w = Window();
    ui::test::Click(w.OptLD);

    Select(w, {0}, 0);
    ExpectDialog("LOC9");  // the user changes the location, then cancels
    ui::test::Click(w.ArchiveBtn);
    EXPECT_EQ(shown->box, Pad("B-D1", 20));
    EXPECT_EQ(shown->caption, "Move loose document to Archive Storage");
    EXPECT_EQ(modMain::LastLocation, "LOC9");

    ui::The<ArchDlg>().LocCombo.SetText("something else");
    Select(w, {0, 1}, 0);
    ExpectDialog();
    ui::test::Click(w.IntStoBtn);
    EXPECT_EQ(shown->location, "LOC9");
    EXPECT_EQ(shown->number, "MULTIPLE SELECTION");
    EXPECT_EQ(modMain::SelectedLooseDocNos, (Texts{Pad("D1", 10), Pad("D2", 10)}));
}

TEST_F(Actions, APresetNumberIsNeverTakenForAScan) {
    AddFile("F[%]1", "0002", "002");
    Archiving& w = Window();
    ArchDlg& d = ui::The<ArchDlg>();
    Texts scans;
    archdlg_support::WatchScans(d, scans);
    ExpectDialog();
    ui::test::Click(w.ArchiveBtn);
    EXPECT_EQ(shown->number, Pad("F[%]1", 20));
    EXPECT_EQ(shown->part, "0002");
    EXPECT_EQ(scans, Texts{});
}

TEST_F(Actions, EachButtonReportsARunTimeErrorItsOwnWay) {
    AddFile("F1", "0001", "002");
    AddBox("B1", "");
    Archiving& w = Window();
    ui::The<ArchDlg>().Load();
    // Dates now come in another order than the dialog's date box takes: the layout fails.
    recordio::InstallationSettings s = recordio::Settings();
    s.shortDateOrder = "YMD";
    recordio::SetSettings(s);
    const std::string invalid = vb::RuntimeError(380).Description();
    struct Case {
        ui::CommandButton& button;
        std::string text;
        int style;
    } cases[] = {
        {w.CloseFileBtn, "Vurazeviv, Archiving, CloseFileBtn_Click, Error : " + invalid, ui::vbOKOnly},
        {w.ArchiveBtn, "Vurazeviv, Archiving, Archivebtn_Click, Error :" + invalid, ui::vbCritical},
        {w.DestroyBtn, "Vurazeviv, Archive, DestroyBtn_click, Error:" + invalid, ui::vbCritical},
        {w.cmdVRReview, "Vurazeviv, Archive, cmdReview_click, Error:" + invalid, ui::vbCritical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.Name());
        Select(w, {}, 0);
        ui.AnswerMsgBox(ui::vbOK, c.text);
        ui::test::Click(c.button);
        EXPECT_EQ(ui.MsgBoxes().back().text, c.text);
        EXPECT_EQ(ui.MsgBoxes().back().style, c.style);
        EXPECT_EQ(ui.MsgBoxes().back().title, "Vurazeviv");
    }
    // The intermediate storage goes through the error reporter.
    ui.AnswerMsgBox(ui::vbOK, "Run Time Error: 380 " + invalid + " in ARCHIVE-IntStoBtn_Click");
    ui::test::Click(w.IntStoBtn);
    ui::test::Click(w.OptB);
    neighbours_support::Install([](contracts::Neighbours& n) { n.disposition = nullptr; });
    ui.AnswerMsgBox(ui::vbOK, "The disposition dialog is not available in ARCHIVE-IntStoBtn_Click");
    ui::test::Click(w.IntStoBtn);
    EXPECT_EQ(ui.MsgBoxes().size(), 6u);
}

}  // namespace
