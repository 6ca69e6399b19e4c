// The main window over a scratch database: list modes, button and rights rules, the fills' edge
// cases, Clear, the line readers and printing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "records/Vb_io.h"
#include "recordio/store_faults.h"
#include "session/General.h"
#include "session/SharedState.h"
#include "session/modMain.h"
#include "startup/neighbours_support.h"
#include "ui/gtest_ui.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"
#include "workbench/PickList.h"

namespace {

using fixtures::RecordFixture;

std::string Pad(const std::string& s, std::size_t n) {
    std::string r = s.substr(0, n);
    r.resize(n, ' ');
    return r;
}

class MainWindow : public ::testing::Test {
  protected:
    ui::test::TestUi ui;
    RecordFixture fx;

    void SetUp() override {
        conffld::FunctionRights.assign(44, "Y");
        conffld::FileLabels.clear();
        conffld::DocumentLabels.clear();
        conffld::BoxLabels.clear();
        modMain::ObjectKind = ObjectKinds::Files;
        modMain::ConfigurationMissing = false;
        for (int t : {Tbl::PL, Tbl::FILE, Tbl::BXCT, Tbl::BOX, Tbl::DOCS, Tbl::CONT})
            fx.Open(t);
        neighbours_support::Install();
    }
    void TearDown() override { contracts::Install({}); }

    void Pick(const char* type, const char* number, const char* part = "") {
        fx.Add(Tbl::PL, {{Fld::PL_UserId, "TESTER"},
                         {Fld::PL_EntryType, type},
                         {Fld::PL_Number, number},
                         {Fld::PL_Part, part}});
    }
    Archiving& Window() {
        Archiving& w = ui::The<Archiving>();
        w.Show();
        return w;
    }
    static std::vector<std::string> Lines(Archiving& w) {
        std::vector<std::string> out;
        for (int i = 0; i < w.List.ListCount(); ++i)
            out.push_back(w.List.List(i));
        return out;
    }
};

TEST_F(MainWindow, EachKindSetsItsButtons) {
    Pick("F", "F1", "0001");
    Pick("B", "B1");
    Archiving& w = Window();
    struct Case {
        ui::OptionButton& option;
        bool close, archive, select;
        const char* intSto;
        bool freeze, review;
    };
    const Case cases[] = {
        {w.OptB, false, true, true, "&OffSite", false, true},
        {w.OptOC, false, false, true, "&Modify", false, false},
        {w.OptLD, false, true, true, "&Intermed.", false, true},
        {w.OptAD, false, true, false, "&Intermed.", false, true},
        {w.OptOC, false, false, true, "&Modify", false, false},  // Select and Clear come back
        {w.OptF, true, true, true, "&Intermed.", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.Name());
        ui::test::Click(c.option);
        EXPECT_EQ(w.CloseFileBtn.Visible(), c.close);
        EXPECT_EQ(w.cmdActive.Visible(), c.close);
        EXPECT_EQ(w.ArchiveBtn.Visible(), c.archive);
        EXPECT_EQ(w.DestroyBtn.Visible(), c.archive);
        EXPECT_EQ(w.SelectBtn.Visible(), c.select);
        EXPECT_EQ(w.ClearPickListFile.Visible(), c.select);
        EXPECT_EQ(w.IntStoBtn.Caption(), c.intSto);
        EXPECT_EQ(w.freezeBtn.Enabled(), c.freeze);
        EXPECT_EQ(w.unfreezeBtn.Enabled(), c.freeze);
        EXPECT_EQ(w.cmdVRReview.Enabled(), c.review);
    }
    ui::test::Click(w.OptLD);
    EXPECT_FALSE(modDnolist::AttachedDocsMode);
    ui::test::Click(w.OptAD);
    EXPECT_TRUE(modDnolist::AttachedDocsMode);
    ui::test::Click(w.OptB);
    EXPECT_TRUE(modDnolist::AttachedDocsMode);  // the other kinds leave it

    // The loose-documents list is empty: the list buttons go off.
    ui::test::Click(w.OptLD);
    EXPECT_EQ(w.List.ListCount(), 0);
    EXPECT_FALSE(w.ClearPickListFile.Enabled());
    EXPECT_FALSE(w.Print_Btn.Enabled());
    EXPECT_FALSE(w.DetailsBtn.Enabled());
}

TEST_F(MainWindow, RightsDecideButtonsAndActionsCheckThemAgain) {
    conffld::FunctionRights[24] = "N";
    conffld::FunctionRights[25] = "n";
    conffld::FunctionRights[28] = "N";
    conffld::FunctionRights[29] = "N";
    Pick("B", "B1");
    Pick("B", "B2");
    Archiving& w = Window();
    EXPECT_FALSE(w.cmdVRReview.Visible());
    EXPECT_FALSE(w.freezeBtn.Enabled());
    EXPECT_TRUE(w.unfreezeBtn.Enabled());
    EXPECT_FALSE(w.ArchiveBtn.Enabled());
    for (ui::OptionButton* o : {&w.OptB, &w.OptOC, &w.OptF}) {
        ui::test::Click(*o);
        EXPECT_FALSE(w.IntStoBtn.Enabled());
        ui::test::ClickLine(w.List, 0);
        EXPECT_FALSE(w.IntStoBtn.Enabled());
        EXPECT_FALSE(w.freezeBtn.Enabled());
    }

    int archived = 0, destroyed = 0, activated = 0;
    w.SetAction(Archiving::Action::Archive, [&] { ++archived; });
    w.SetAction(Archiving::Action::Destroy, [&] { ++destroyed; });
    w.SetAction(Archiving::Action::Active, [&] { ++activated; });
    w.ArchiveBtn.SetEnabled(true);  // the button's state is not the guard
    ui::test::Click(w.ArchiveBtn);
    ui::test::Click(w.DestroyBtn);
    ui::test::Click(w.cmdActive);
    EXPECT_EQ(archived, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(ui.Beeps(), 1);
}

TEST_F(MainWindow, ListClickInOtherContentCollectsBoxesAndGuardsModify) {
    Pick("B", "B1");
    Pick("B", "B2");
    Pick("B", "B3");
    Archiving& w = Window();
    ui::test::Click(w.OptOC);
    ui::test::ClickLine(w.List, 0);
    ui::test::ClickLine(w.List, 2, ui::vbCtrlMask);
    EXPECT_EQ(modMain::SelectedContentBoxNos, (std::vector<std::string>{Pad("B1", 20), Pad("B3", 20)}));
    EXPECT_FALSE(w.IntStoBtn.Enabled());
    EXPECT_FALSE(w.DetailsBtn.Enabled());
    ui::test::ClickLine(w.List, 1);
    EXPECT_TRUE(w.IntStoBtn.Enabled());
    EXPECT_TRUE(w.DetailsBtn.Enabled());
    EXPECT_EQ(modMain::SelectedContentBoxNos, std::vector<std::string>{Pad("B2", 20)});
}

TEST_F(MainWindow, AFullListLosesItsLastLineAndEndsItsBrowse) {
    for (const char* f : {"F1", "F2", "F3"})
        Pick("F", f, "0001");
    Archiving& w = Window();
    w.List.Clear();
    for (int i = 0; i < ui::ListBox::kCapacity - 2; ++i)
        w.List.AddItem("x");
    Vb_io::InitTrace();
    ui.AnswerMsgBox(ui::vbOK, "ListBox is full - too many items.");
    w.FillFilePickList();
    // F3 did not fit; the last line that did (F2's) goes too.
    EXPECT_EQ(w.List.ListCount(), ui::ListBox::kCapacity - 1);
    EXPECT_TRUE(w.List.List(w.List.ListCount() - 1).starts_with(Pad("F1", 20)));
    EXPECT_EQ(ui.MsgBoxes().back().title, "Vurazeviv");
    int starts = 0, ends = 0;
    std::ifstream trace(fx.Folder() + "/trace.log");
    for (std::string line; std::getline(trace, line);) {
        if (line.find("io_start PL") != std::string::npos) ++starts;
        if (line.find("io_endstart PL") != std::string::npos) ++ends;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(MainWindow, ClearAsksAndStopsWhenADeleteFails) {
    Archiving& w = Window();
    ui.AnswerMsgBox(ui::vbOK, "User Picking List is empty");
    w.ClearPickListFile_Click();

    Pick("F", "F1", "0001");
    Pick("F", "F2", "0001");
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    ui.AnswerMsgBox(ui::vbCancel, "Click OK");
    ui::test::Click(w.ClearPickListFile);
    EXPECT_EQ(w.List.ListCount(), 2);

    // Another program of the user holds the second entry: the clear stops and is taken back
    // whole, the list stays, and the stop is said in place of a success.
    int16_t mine = modMain::DbHandle, other = -1;
    Vb_io::vb_io_connect(1, other);
    Vb_io::SetConnection(other);
    Vb_io::vb_io_setDirectory(other, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_open(Tbl::PL, modMain::UserId);
    Vb_io::ClearRecord(Tbl::PL);
    Vb_io::SetField(Fld::PL_UserId, "TESTER");
    Vb_io::SetField(Fld::PL_EntryType, "F");
    Vb_io::SetField(Fld::PL_Number, "F2");
    Vb_io::SetField(Fld::PL_Part, "0001");
    Vb_io::vb_io_read(Tbl::PL, 1, 1);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    Vb_io::SetConnection(mine);

    ui.AnswerMsgBox(ui::vbOK, "Click OK");
    ui.AnswerMsgBox(ui::vbOK,
                    "The User Picking List was not cleared: an entry could not be deleted (status 84). "
                    "No entry was deleted.");
    ui::test::Click(w.ClearPickListFile);
    EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbCritical);
    const std::vector<std::string> shown = Lines(w);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(w.Enabled());
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    EXPECT_EQ(Lines(w), shown);

    Vb_io::SetConnection(other);
    Vb_io::vb_io_close(Tbl::PL);
    Vb_io::vb_io_disconnect(1, other);
    Vb_io::SetConnection(mine);
}

// A clear whose second delete, or whose commit, the store fails: nothing is deleted, the list
// shows the picking list, and the message gives the database's reason.
TEST_F(MainWindow, AClearTheStoreFailsTakesNothingAndSaysWhy) {
    namespace sf = storefaults;
    struct Case {
        const char* name;
        sf::Plan plan;
        const char* told;
    };
    const Case cases[] = {
        {"a delete", {.kind = sf::Kind::kWrite, .mode = sf::Mode::kOnce, .nth = 2},
         "The User Picking List was not cleared: an entry could not be deleted (status 110: disk I/O error). "
         "No entry was deleted."},
        {"the commit", {.kind = sf::Kind::kCommit, .mode = sf::Mode::kOnce, .nth = 2, .reason = sf::kDiskFull},
         "The User Picking List was not cleared: the picking list did not take the deletes (status 110: "
         "database or disk is full). No entry was deleted."}};
    Pick("F", "F1", "0001");
    Pick("F", "F2", "0001");
    Pick("F", "F3", "0001");
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    const std::vector<std::string> whole = Lines(w);
    ASSERT_EQ(whole.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.AnswerMsgBox(ui::vbOK, "Click OK");
        ui.AnswerMsgBox(ui::vbOK, c.told);
        {
            sf::Armed failing(c.plan);
            ui::test::Click(w.ClearPickListFile);
            EXPECT_EQ(sf::Failed(), 1u);
        }
        EXPECT_EQ(ui.MsgBoxes().back().text, c.told);
        EXPECT_EQ(Lines(w), whole);
        ui::test::Click(w.OptB);
        ui::test::Click(w.OptF);
        EXPECT_EQ(Lines(w), whole) << "the picking list holds what the list shows";
        EXPECT_TRUE(w.Enabled());
    }
}

TEST_F(MainWindow, LineReadersAndDispositionCodes) {
    fx.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_Status, "archived"}});
    fx.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B2"}, {Fld::BOX_Status, "DESTROYED"}});
    fx.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B3"}, {Fld::BOX_Status, "FROZEN"}});
    fx.Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B4"}, {Fld::BOX_Status, "ACTIVE"}});
    fx.Add(Tbl::DOCS, {{Fld::DOCS_RegNo, "D1"}, {Fld::DOCS_Status, "FROZEN"}});
    for (const char* b : {"B1", "B2", "B3", "B4", "B9"})
        Pick("B", b);
    Pick("D", "D1");
    Pick("D", "D9");
    Pick("F", "F1", "0001");
    Archiving& w = Window();

    // No current line: the readers leave their outputs alone.
    w.List.SetListIndex(-1);
    std::string number = "kept", file = "kept", part = "kept";
    w.GetItemBoxNo(number, 0);
    w.GetCurrentFilePart(file, part);
    EXPECT_EQ(number + file + part, "keptkeptkept");
    w.List.SetListIndex(0);
    w.GetCurrentFilePart(file, part);
    EXPECT_EQ(file, Pad("F1", 20));
    EXPECT_EQ(part, "0001");
    EXPECT_EQ(w.GetItemDisposition(0), "\t\tD");  // the file is gone: no code at 27-29

    ui::test::Click(w.OptB);
    std::vector<std::string> codes;
    for (int i = 0; i < w.List.ListCount(); ++i)
        codes.push_back(w.GetItemDisposition(i));
    EXPECT_EQ(codes, (std::vector<std::string>{"003", "005", "007", "", ""}));
    w.GetItemBoxNo(number, 3);
    EXPECT_EQ(number, Pad("B4", 20));

    ui::test::Click(w.OptLD);
    EXPECT_EQ(w.GetItemDisposition(0), "007");
    EXPECT_EQ(w.GetItemDisposition(1), "");
    w.GetCurrentRegNo(number);
    EXPECT_EQ(number, Pad("D1", 10));
    ui::test::Click(w.OptOC);
    EXPECT_EQ(w.GetItemDisposition(0), "\"");
}

TEST_F(MainWindow, SelectionCheckDeselectsWhatCannotTakeTheCode) {
    // Lines of the file kind, their disposition codes at 27-29; `selected` marks the picked ones.
    struct Case {
        std::string code;
        std::vector<std::string> codes;
        std::vector<bool> selected;
        std::vector<bool> after;
        int current;
        std::string message;  // shown for a single selection only
    };
    const Case cases[] = {
        {"003", {"001", "007", "003", "005"}, {true, true, true, true}, {true, false, false, false}, 0, ""},
        {"003", {"007"}, {true}, {false}, -1, "The selected item is frozen and cannot be changed."},
        {"002", {"002"}, {true}, {false}, -1, "The selected item already has that disposition."},
        {"004", {"003"}, {true}, {false}, -1, "The selected item is archived and cannot be changed."},
        {"002", {"005"}, {true}, {false}, -1, "The selected item is destroyed and cannot be changed."},
        {"001", {"003", "005", "001"}, {true, true, false}, {true, true, false}, 1, ""},
        {"007", {"003", "001"}, {true, true}, {true, true}, 5, ""},  // a freeze leaves the current line
        {"Unfreeze", {"007", "001"}, {true, false}, {true, false}, 5, ""},
        {"unfreeze", {"001"}, {true}, {false}, 5, "The selected item is not frozen."},
    };
    Archiving& w = Window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " over " + std::to_string(c.codes.size()) + " lines");
        w.List.Clear();
        for (const std::string& d : c.codes)
            w.List.AddItem(Pad("F", 20) + "\t0001\t" + d + "\tL\t");
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            w.List.SetSelected(static_cast<int>(i), c.selected[i]);
        w.List.SetListIndex(-1);
        if (c.current == 5) w.List.SetListIndex(0);
        if (!c.message.empty()) ui.AnswerMsgBox(ui::vbOK, c.message);
        const std::size_t boxes = ui.MsgBoxes().size();
        const bool deselected = w.ValidateSelection(c.code);
        std::vector<bool> after;
        for (std::size_t i = 0; i < c.codes.size(); ++i)
            after.push_back(w.List.Selected(static_cast<int>(i)));
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(deselected, after != c.selected);
        EXPECT_EQ(w.List.ListIndex(), c.current == 5 ? 0 : c.current);
        EXPECT_EQ(ui.MsgBoxes().size(), boxes + (c.message.empty() ? 0 : 1));
    }
}

TEST_F(MainWindow, FreezeButtonsWorkOnTheWindowsSelection) {
    fx.Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_Disposition, "002"}});
    Pick("F", "F1", "0001");
    Archiving& w = Window();
    // Unfreeze on a file that is not frozen: the window's check drops it and says why.
    ui.AnswerMsgBox(ui::vbOK, "The selected item is not frozen.");
    ui::test::Click(w.unfreezeBtn);
    EXPECT_FALSE(w.List.Selected(0));
    // Nothing selected: the action says so.
    ui.AnswerMsgBox(ui::vbOK, "Please select an item from the list.");
    ui::test::Click(w.freezeBtn);
}

class FakeReports : public contracts::Reports {
  public:
    std::vector<bool> calls;
    bool stopped = false;
    void PrintDisposalList(bool programList) override { calls.push_back(programList); }
    bool ReportStopped() override { return stopped; }
};

TEST_F(MainWindow, PrintingAndTheReEnableTimer) {
    Archiving& w = Window();
    ui.AnswerMsgBox(ui::vbOK, "Picking List is empty.");
    w.Print_Btn_Click();
    EXPECT_FALSE(w.Timer1.TimerEnabled());

    Pick("F", "F1", "0001");
    ui::test::Click(w.OptB);
    ui::test::Click(w.OptF);
    // No report installed: its error is reported, the window usable again.
    neighbours_support::Install([](contracts::Neighbours& n) { n.reports = nullptr; });
    ui.AnswerMsgBox(ui::vbOK, "not available");
    w.SetEnabled(false);
    w.Print_Btn_Click();
    EXPECT_TRUE(w.Enabled());

    FakeReports reports;
    neighbours_support::Install([&](contracts::Neighbours& n) { n.reports = &reports; });
    w.SetEnabled(false);  // as the report does while it runs
    w.Print_Btn_Click();
    EXPECT_EQ(reports.calls, std::vector<bool>{false});
    EXPECT_TRUE(w.Timer1.TimerEnabled());
    ui::test::Wait(600);
    EXPECT_FALSE(w.Enabled());
    reports.stopped = true;
    ui::test::Wait(600);
    EXPECT_TRUE(w.Enabled());
    EXPECT_FALSE(w.Timer1.TimerEnabled());
}

TEST(MainWindowPerUser, FillsReadTheUsersOwnTable) {
    ui::test::TestUi ui;
    RecordFixture fx(RecordFixture::Options{.storageKind = 0});
    conffld::FunctionRights.assign(44, "Y");
    for (int t : {Tbl::PL, Tbl::FILE, Tbl::BXCT, Tbl::BOX})
        fx.Open(t);
    fx.Add(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}, {Fld::FILE_Disposition, "002"}});
    ASSERT_EQ(Uplstis::AddFileToPickList("F1", "0001", "L"), 0);
    ASSERT_EQ(Uplstis::AddBoxToPickList("B1"), 0);
    Archiving& w = ui::The<Archiving>();
    w.Show();
    ASSERT_EQ(w.List.ListCount(), 1);
    EXPECT_EQ(w.List.List(0), Pad("F1", 20) + "\t0001\t002\t\t" + std::string(20, ' '));
    ui::test::Click(w.OptB);
    ASSERT_EQ(w.List.ListCount(), 1);
    EXPECT_EQ(w.List.List(0), Pad("B1", 20) + "\t\tDeleted");
}

}  // namespace
