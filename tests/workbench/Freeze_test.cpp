#include <gtest/gtest.h>

#include "fixtures/FailingReads.h"
#include "recordio/settings.h"
#include "session/modMain.h"
#include "workbench/freeze_support.h"
#include "workbench/modFreeze.h"

namespace {

using freeze_support::FreezeTest;
using Texts = std::vector<std::string>;

const std::string kF1Key = "F1                  0001";  // file number and part as the keys hold them

TEST_F(FreezeTest, FreezeUnfreezeFreezeAgainAndUnfreezeOnTheEmbeddedDatabase) {
    AddFile("F1", "0001", 17, "003");  // archived: may be frozen
    window_.AddLine("F1", "0001", "003");

    AnswerReason("water damage");
    modFreeze::FreezeSelected(window_);
    EXPECT_EQ(Codes("F1", "0001"), "007 007 007");
    EXPECT_EQ(Keys(17), "007" + kF1Key + "|007" + kF1Key + "|007 " + kF1Key);
    EXPECT_EQ(History(), "F F 00000017 2024-03-05 0907 tester|water damage|003");
    EXPECT_EQ(window_.validations, Texts{"007"});
    EXPECT_EQ(window_.modeSwitches, 1);
    EXPECT_EQ(window_.listClicks, 1);
    EXPECT_EQ(ui_.ScreenPointer(), ui::vbDefault);
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_Title), "Title of F1");  // the rest of the record stays

    window_.lines[0].text.replace(26, 3, "007");  // as the refilled list shows it
    window_.lines[0].selected = true;
    AnswerReason("dried");
    modFreeze::UnfreezeSelected(window_);
    EXPECT_EQ(Codes("F1", "0001"), "003 003 003");
    EXPECT_EQ(Keys(17), "003" + kF1Key + "|003" + kF1Key + "|003 " + kF1Key);

    // The code changes in between; the second freeze records it, and the unfreeze after it brings
    // back that code, from the freeze row with the greatest bookmark.
    ASSERT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}}));
    Vb_io::vb_io_read(Tbl::FILE, 0, 1);
    Vb_io::SetField(Fld::FILE_Disposition, "002");
    Vb_io::SetField(Fld::FILE_Disposition2, "002");
    Vb_io::SetField(Fld::FILE_Disposition3, "002");
    Vb_io::vb_io_rewrite(Tbl::FILE);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    window_.lines[0] = {freeze_support::Pad("F1", 20) + "\t0001\t002", true};
    AnswerReason("audit hold");
    modFreeze::FreezeSelected(window_);
    EXPECT_EQ(Codes("F1", "0001"), "007 007 007");
    window_.lines[0] = {freeze_support::Pad("F1", 20) + "\t0001\t007", true};
    AnswerReason("released");
    modFreeze::UnfreezeSelected(window_);
    EXPECT_EQ(Codes("F1", "0001"), "002 002 002");

    EXPECT_EQ(History(),
              "F F 00000017 2024-03-05 0907 tester|water damage|003;"
              "U F 00000017 2024-03-05 0907 tester|dried|007;"
              "F F 00000017 2024-03-05 0907 tester|audit hold|002;"
              "U F 00000017 2024-03-05 0907 tester|released|007");
    EXPECT_EQ(Sql("select group_concat(bookmark) from tst_frz"), "1,2,3,4");
    EXPECT_TRUE(ui_.MsgBoxes().empty());
}

TEST_F(FreezeTest, AFileNumberAndAReasonWithAQuoteAndAPercentSign) {
    AddFile("O'B%1", "0001", 21, "001");
    AddFile("O'B%2", "0001", 22, "001");
    window_.AddLine("O'B%1", "0001", "001");
    // Set, not typed: the UI layer's typing drops characters that have no key code of their own.
    ui_.OnModal<frmFrzReason>([](frmFrzReason& f) {
        f.frzReason.SetText("it's 100% wet");
        ui::test::Click(f.Ok);
    });
    modFreeze::FreezeSelected(window_);
    EXPECT_EQ(Codes("O'B%1", "0001"), "007 007 007");
    EXPECT_EQ(Codes("O'B%2", "0001"), "001 001 001");
    // Stored as typed: one quote, the percent sign kept.
    EXPECT_EQ(History(), "F F 00000021 2024-03-05 0907 tester|it's 100% wet|001");
}

TEST_F(FreezeTest, AFailureBetweenTheKeyChangeAndTheHistoryRowChangesNothing) {
    AddFile("F1", "0001", 17, "003");
    AddFile("F2", "0001", 18, "007");
    Exec(
        "create trigger refuse_history before insert on tst_frz begin select raise(abort, 'disk full'); end");

    window_.AddLine("F1", "0001", "003");
    AnswerReason("water damage");
    modFreeze::FreezeSelected(window_);
    EXPECT_EQ(Codes("F1", "0001"), "003 003 003");
    EXPECT_EQ(Keys(17), "003" + kF1Key + "|003" + kF1Key + "|003 " + kF1Key);

    window_.lines = {};
    window_.AddLine("F2", "0001", "007");
    AnswerReason("dried");
    modFreeze::UnfreezeSelected(window_);
    EXPECT_EQ(Codes("F2", "0001"), "007 007 007");

    EXPECT_EQ(History(), "");
    EXPECT_TRUE(ui_.MsgBoxes().empty());  // as before: the worker stops without a message
    Exec("drop trigger refuse_history");
    window_.lines[0].selected = true;
    AnswerReason("dried");
    modFreeze::UnfreezeSelected(window_);
    EXPECT_EQ(Codes("F2", "0001"), "001 001 001");  // no freeze row: active
    EXPECT_EQ(History(), "U F 00000018 2024-03-05 0907 tester|dried|007");
}

TEST_F(FreezeTest, AFileFrozenMeanwhileIsNotFrozenTwice) {
    AddFile("F1", "0001", 17, "007");
    window_.AddLine("F1", "0001", "002");  // the list shows an older code
    AnswerReason("again");
    ui_.AnswerMsgBox(ui::vbOK, "File F1 is already frozen");
    modFreeze::FreezeSelected(window_);
    // The worker checks again itself.
    ui_.AnswerMsgBox(ui::vbOK, "The record is already Frozen.");
    modFreeze::FreezeOrUnfreezeFile("00000017", "F", "again", frmFrzReason::Mode::kFreeze);
    EXPECT_EQ(MessageTexts(), (Texts{"File F1 is already frozen", "The record is already Frozen."}));
    EXPECT_EQ(ui_.MsgBoxes()[1].title, "Vurazeviv");
    EXPECT_EQ(History(), "");
}

// The state of a file whose rows cannot be read is never "not frozen": the question raises, with
// the database's reason.
TEST_F(FreezeTest, AFreezeStateThatCannotBeReadIsNeverNotFrozen) {
    AddFile("F1", "0001", 17, "007");
    AddFile("F2", "0001", 18, "001");
    EXPECT_TRUE(modFreeze::IsFileFrozen("00000017"));
    EXPECT_FALSE(modFreeze::IsFileFrozen("00000018"));
    EXPECT_FALSE(modFreeze::IsFileFrozen("00000099"));  // no such file
    fixtures::FailingReads reads(fx().DatabaseFile());
    reads.Fail("tst_file");
    for (const char* internalNo : {"00000017", "00000018"}) {
        SCOPED_TRACE(internalNo);
        std::string why = "(not raised)";
        try {
            modFreeze::IsFileFrozen(internalNo);
        } catch (const vb::RuntimeError& e) {
            why = e.Description();
        }
        EXPECT_NE(why, "(not raised)");
        EXPECT_FALSE(why.empty());
    }
    EXPECT_GT(reads.Failures(), 0);
}

TEST_F(FreezeTest, UnfreezeOfAFileNotFrozenDoesNothing) {
    AddFile("F1", "0001", 17, "002");
    window_.AddLine("F1", "0001", "007");  // stale list
    AnswerReason("dried");
    modFreeze::UnfreezeSelected(window_);
    EXPECT_EQ(Codes("F1", "0001"), "002 002 002");
    EXPECT_EQ(History(), "");
    EXPECT_TRUE(ui_.MsgBoxes().empty());
}

TEST_F(FreezeTest, ABlankReasonOrCancelWritesNothing) {
    AddFile("F1", "0001", 17, "001");
    window_.AddLine("F1", "0001", "001");
    ui_.OnModal<frmFrzReason>([this](frmFrzReason& f) {
        EXPECT_EQ(f.Caption(), "Freeze File: ");
        EXPECT_EQ(f.Label1.Caption(), "Freeze Reason: ");
        ui::test::Type(f.frzReason, "   ");
        ui_.AnswerMsgBox(ui::vbOK, "Please enter a freeze reason");
        ui::test::Click(f.Ok);
        EXPECT_TRUE(f.IsShown());  // stays open
        ui::test::Click(f.Cancel);
    });
    modFreeze::FreezeSelected(window_);
    ASSERT_EQ(ui_.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui_.MsgBoxes()[0].title, "Freeze");

    window_.lines[0].text.replace(26, 3, "007");
    window_.lines[0].selected = true;
    ui_.OnModal<frmFrzReason>([this](frmFrzReason& f) {
        EXPECT_EQ(f.Caption(), "Unfreeze File: ");
        EXPECT_EQ(f.frzReason.Text(), "");
        ui_.AnswerMsgBox(ui::vbOK, "Please enter an unfreeze reason");
        ui::test::Click(f.Ok);
        ui::test::CloseBox(f);
    });
    modFreeze::UnfreezeSelected(window_);
    EXPECT_EQ(ui_.MsgBoxes().at(1).title, "UnFreeze");

    EXPECT_EQ(Codes("F1", "0001"), "001 001 001");
    EXPECT_EQ(History(), "");
    EXPECT_EQ(ui_.ScreenPointer(), ui::vbDefault);
    EXPECT_EQ(window_.modeSwitches, 0);
}

TEST_F(FreezeTest, TheDialogKeepsItsTextAfterOkAndTellsHowItEnded) {
    frmFrzReason& dialog = ui::The<frmFrzReason>();
    ui_.OnModal<frmFrzReason>([](frmFrzReason& f) {
        EXPECT_EQ(f.ActiveControl(), &f.frzReason);
        ui::test::Type(f.frzReason, "kept");
        ui::test::Click(f.Ok);
    });
    EXPECT_EQ(dialog.Ask(frmFrzReason::Mode::kUnfreeze), "kept");
    EXPECT_EQ(dialog.LastResult(), frmFrzReason::Result::kOk);
    EXPECT_EQ(dialog.CurrentMode(), frmFrzReason::Mode::kUnfreeze);
    EXPECT_TRUE(dialog.IsLoaded());
    EXPECT_EQ(dialog.frzReason.Text(), "kept");
    EXPECT_TRUE(ui::FocusHelper::Instance().IsRegistered(dialog));

    ui_.OnModal<frmFrzReason>([](frmFrzReason& f) { ui::test::Click(f.Cancel); });
    EXPECT_EQ(dialog.Ask(frmFrzReason::Mode::kFreeze), std::nullopt);
    EXPECT_EQ(dialog.LastResult(), frmFrzReason::Result::kCancelled);
    EXPECT_FALSE(dialog.IsLoaded());
    EXPECT_FALSE(ui::FocusHelper::Instance().IsRegistered(dialog));
}

TEST_F(FreezeTest, NothingToWorkOnIsSaid) {
    struct Case {
        std::vector<std::pair<const char*, bool>> lines;  // shown code, selected
        Texts messages;
    } cases[] = {
        {{}, {"There are no items in the list."}},
        {{{"001", false}}, {"Please select an item from the list."}},
        {{{"007", true}, {"007", true}}, {"No records were valid for this operation."}},
        {{{"007", true}, {"001", false}}, {}},  // one line, dropped: the check has said why
    };
    for (const Case& c : cases) {
        window_.lines.clear();
        for (const auto& [code, selected] : c.lines)
            window_.AddLine("F1", "0001", code, selected);
        const size_t before = ui_.MsgBoxes().size();
        for (const std::string& m : c.messages)
            ui_.AnswerMsgBox(ui::vbOK, m);
        modFreeze::FreezeSelected(window_);
        Texts said;
        for (size_t i = before; i < ui_.MsgBoxes().size(); ++i) {
            said.push_back(ui_.MsgBoxes()[i].text);
            EXPECT_EQ(ui_.MsgBoxes()[i].style, ui::vbInformation);
            EXPECT_EQ(ui_.MsgBoxes()[i].title, "Vurazeviv");
        }
        EXPECT_EQ(said, c.messages) << c.lines.size() << " lines";
    }
    EXPECT_EQ(window_.modeSwitches, 0);  // no dialog was shown: an unscripted one fails the test
}

TEST_F(FreezeTest, OnlyFileFoldersAreProcessedAndAMissingFileIsSaid) {
    AddFile("F1", "0001", 17, "001");
    window_.AddLine("F9", "0001", "001");
    window_.AddLine("F1", "0001", "001");
    ui_.AnswerMsgBox(ui::vbOK, "Record not found");
    AnswerReason("water damage");
    modFreeze::FreezeSelected(window_);
    EXPECT_EQ(Codes("F1", "0001"), "007 007 007");

    window_.objectKind = 1;
    window_.lines = {};
    window_.AddLine("F1", "0001", "007");
    AnswerReason("dried");
    modFreeze::UnfreezeSelected(window_);
    EXPECT_EQ(Codes("F1", "0001"), "007 007 007");
    EXPECT_EQ(MessageTexts(), Texts{"Record not found"});
}

TEST_F(FreezeTest, ADatabaseThatCannotBeReachedIsSaid) {
    AddFile("F1", "0001", 17, "001");
    window_.AddLine("F1", "0001", "001");
    recordio::InstallationSettings s = recordio::Settings();
    const recordio::InstallationSettings saved = s;
    s.databaseFile = fx().Folder();  // a folder, no database
    recordio::SetSettings(s);
    ui_.AnswerMsgBox(ui::vbOK, "the database cannot be reached");
    modFreeze::FreezeSelected(window_);
    recordio::SetSettings(saved);
    EXPECT_EQ(ui_.MsgBoxes().at(0).style, ui::vbExclamation);
    EXPECT_TRUE(window_.validations.empty());
    EXPECT_EQ(Codes("F1", "0001"), "001 001 001");
}

TEST_F(FreezeTest, AFileThatCannotBeLookedUpIsSaidAndEndsTheRun) {
    AddFile("F1", "0001", 17, "001");
    AddFile("F2", "0001", 18, "001");
    window_.AddLine("F1", "0001", "001");
    window_.AddLine("F2", "0001", "001");
    // SQL Server text: no such engine stands behind the record database, so statement A fails.
    sharedvalues::ipc_write(SharedKey::DbEngine, "S", 1);
    AnswerReason("water damage");
    ui_.AnswerMsgBox(ui::vbOK, "File F1 cannot be looked up in the database.");
    modFreeze::FreezeSelected(window_);
    EXPECT_EQ(ui_.MsgBoxes().size(), 1u);

    // A prefix that is no plain name never reaches the statement.
    sharedvalues::ipc_write(SharedKey::DbEngine, "O", 1);
    modMain::DbPrefix = "tst_file where 1=1 --";
    for (auto& line : window_.lines)
        line.selected = true;
    AnswerReason("water damage");
    ui_.AnswerMsgBox(ui::vbOK, "File F1 cannot be looked up in the database.");
    modFreeze::FreezeSelected(window_);
    modMain::DbPrefix = "tst";
    EXPECT_EQ(Codes("F1", "0001"), "001 001 001");
    EXPECT_EQ(Codes("F2", "0001"), "001 001 001");
    EXPECT_EQ(window_.modeSwitches, 2);  // the list is refilled all the same
    EXPECT_EQ(ui_.ScreenPointer(), ui::vbDefault);
}

}  // namespace
