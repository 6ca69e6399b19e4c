// The other-content dialog, opened from the main window as the user does: the lines in CONT,
// the box record, the keyword index, the picking list and the list line after each OK.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>

#include "disposition/Disposition.h"
#include "disposition/OtherContDlg.h"
#include "disposition/audit_support.h"
#include "disposition/disposition_support.h"
#include "disposition/killed_worker.h"
#include "fixtures/AtTheMessage.h"
#include "fixtures/FailingReads.h"
#include "keywordindex/keywordindex.h"
#include "session/TextUtils.h"
#include "workbench/window_support.h"

namespace {

using window_support::Pad;
using Texts = std::vector<std::string>;

class OtherContent : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The real dialogs, with the views still faked.
        neighbours_support::Install([this](contracts::Neighbours& n) { n.views = &views; });
        for (int t : {Tbl::MATR, Tbl::WORD})
            fx().Open(t);
        OtherContDlg::BannerMilliseconds = 0;
        wait_ = OtherContDlg::WaitForIndexRecords;
        ornstop::clear_noise();
        ornidx::clear_important();
    }
    void TearDown() override {
        ui::The<OtherContDlg>().Unload();
        OtherContDlg::WaitForIndexRecords = wait_;
        WindowTest::TearDown();
    }

    void AddBox(const std::string& boxNo, int32_t internalNo, const std::string& status = "", int lines = 0,
                bool picked = true) {
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, boxNo},
                            {Fld::BOX_InternalNo, internalNo},
                            {Fld::BOX_Status, status},
                            {Fld::BOX_ContentCount, lines}});
        if (picked) Pick("B", boxNo);
    }

    // A record of table `code` ("CONT", "WORD") whose key 0 begins with `key`, locked by another
    // connection for as long as it lives.
    class HeldRecord {
      public:
        HeldRecord(const char* code, const std::string& key) {
            std::string dir, prefix, path;
            Vb_io::vb_io_getDirectory(modMain::DbHandle, dir, prefix);
            EXPECT_EQ(recordio::io_connect(1, connection_), recordio::kOk);
            EXPECT_EQ(recordio::io_setDirectory(connection_, dir, prefix), recordio::kOk);
            std::memset(&block_, 0, sizeof block_);
            std::memcpy(block_.Code, code, 4);
            block_.ConnectionNo = connection_;
            std::memset(block_.Buffer, ' ', sizeof block_.Buffer);
            std::memcpy(block_.Buffer, key.data(), key.size());
            EXPECT_EQ(recordio::io_open(block_, path), recordio::kOk);
            EXPECT_EQ(recordio::io_read(block_, 0, 2), recordio::kOk);
        }
        ~HeldRecord() { recordio::io_disconnect(1, connection_); }

      private:
        int16_t connection_ = -1;
        recordio::TableControlBlock block_;
    };
    // The CONT line `line` of `owner`, held so.
    static std::unique_ptr<HeldRecord> HeldLine(int32_t owner, int line) {
        char key[12];
        std::snprintf(key, sizeof key, "%08d%03d", owner, line);
        return std::make_unique<HeldRecord>("CONT", key);
    }
    void AddLine(int32_t owner, int line, const std::string& text) {
        fx().Add(Tbl::CONT,
                 {{Fld::CONT_BoxInternalNo, owner}, {Fld::CONT_SeqNo, line}, {Fld::CONT_Text, text}});
    }

    // The CONT lines of one owner, by line number, without trailing blanks (an all-blank line is "").
    std::map<int, std::string> Lines(int32_t owner) {
        std::map<int, std::string> lines;
        for (int k = 1; k <= 45; ++k) {
            Vb_io::ClearRecord(Tbl::CONT);
            Vb_io::SetField(Fld::CONT_BoxInternalNo, owner);
            Vb_io::SetField(Fld::CONT_SeqNo, k);
            Vb_io::vb_io_read(Tbl::CONT, 0, 0);
            if (Vb_io::IoStatus == Vb_io::Ok) lines[k] = Vb_io::GetText(Fld::CONT_Text);
        }
        return lines;
    }
    int ContentLines(const std::string& boxNo) {
        Vb_io::SetField(Fld::BOX_BoxNo, boxNo);
        Vb_io::vb_io_read(Tbl::BOX, 0, 0);
        return Vb_io::GetNumber(Fld::BOX_ContentCount);
    }
    // The words the index holds for a document.
    Texts IndexedWords(int32_t doc) {
        Texts words;
        char key[9];
        std::snprintf(key, sizeof key, "%08d", doc);
        recordio::TableControlBlock& m = Vb_io::Block(Tbl::MATR);
        std::memset(m.Buffer, ' ', sizeof m.Buffer);
        Vb_io::vb_io_start(Tbl::MATR, 0, 0, 1);
        while (true) {
            Vb_io::vb_io_next(Tbl::MATR, 0);
            if (Vb_io::IoStatus != Vb_io::Ok) break;
            if (std::string(m.Buffer, 8) == key)
                words.push_back(General::RTrim(std::string(m.Buffer + 8, 20)));
        }
        Vb_io::vb_io_endstart(Tbl::MATR);
        return words;
    }
    Texts PickedBoxes() {
        Texts boxes;
        Vb_io::ClearRecord(Tbl::PL);
        Vb_io::vb_io_start(Tbl::PL, 1, 0, 1);
        while (true) {
            Vb_io::vb_io_next(Tbl::PL, 0);
            if (Vb_io::IoStatus != Vb_io::Ok) break;
            if (Vb_io::GetText(Fld::PL_EntryType) == "B") boxes.push_back(Vb_io::GetText(Fld::PL_Number));
        }
        Vb_io::vb_io_endstart(Tbl::PL);
        return boxes;
    }

    // Opens the dialog from the main window's intermediate-storage button on the given lines of
    // the other-content list; `script` acts in it, then Cancel closes it.
    void Edit(const std::vector<int>& lines, const std::function<void(OtherContDlg&)>& script) {
        Archiving& w = Window();
        ui::test::Click(w.OptOC);
        Select(w, lines, lines.empty() ? -1 : lines.front());
        w.IntStoBtn.SetEnabled(true);
        ui.OnModal<OtherContDlg>([&](OtherContDlg& d) {
            script(d);
            ui::test::Click(d.Cancel);
        });
        ui::test::Click(w.IntStoBtn);
    }
    static void Type(OtherContDlg& d, const std::string& text) {
        d.Content.SetText(text);
        ui::test::Click(d.Ok);
    }

    std::function<void()> wait_;
};

TEST_F(OtherContent, ATextIsSavedAsNumberedLinesIndexedAndPicked) {
    AddBox("B1", 11);
    std::string text(500, 'a');  // exactly one full line: a blank second line follows
    text.replace(0, 13, "Minutes 1999 ");
    Edit({0}, [&](OtherContDlg& d) {
        EXPECT_EQ(d.Caption(), "Other Content");
        EXPECT_EQ(d.BoxNumber.Text(), Pad("B1", 20));
        EXPECT_EQ(d.Content.Text(), "");
        Type(d, text);
        EXPECT_TRUE(d.Ok.Enabled());
    });
    EXPECT_EQ(Lines(11), (std::map<int, std::string>{{1, text}, {2, ""}}));
    EXPECT_EQ(ContentLines("B1"), 2);
    EXPECT_EQ(IndexedWords(11), (Texts{"1999", "AAAAAAAAAAAAAAAAAAAA", "MINUTES"}));
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), Pad("B1", 20));
    EXPECT_EQ(ui.MsgBoxes().size(), 0u);
    const Archiving& w = ui::The<Archiving>();
    EXPECT_EQ(const_cast<Archiving&>(w).List.List(0).substr(0, 20), Pad("B1", 20));
    EXPECT_NE(const_cast<Archiving&>(w).List.List(0).find("Minutes 1999"), std::string::npos);

    // The saved text is loaded when the dialog opens again.
    Edit({0}, [&](OtherContDlg& d) { EXPECT_EQ(d.Content.Text(), text.substr(0, 500)); });
}

TEST_F(OtherContent, ShorteningRewritesAndDeletesLinesAndNeverTouchesAnotherBox) {
    // B1's record counts two lines though it has four; B2's lines follow in the table.
    AddBox("B1", 21, "", 2);
    AddBox("B2", 22, "", 1);
    for (int k = 1; k <= 4; ++k)
        AddLine(21, k, std::string(500, static_cast<char>('0' + k)));
    AddLine(22, 1, "neighbour");
    Edit({0}, [&](OtherContDlg& d) {
        EXPECT_EQ(d.Content.Text().size(), 2000u);
        Type(d, std::string(500, 'x') + "yz");
    });
    EXPECT_EQ(Lines(21), (std::map<int, std::string>{{1, std::string(500, 'x')}, {2, "yz"}}));
    EXPECT_EQ(ContentLines("B1"), 2);
    EXPECT_EQ(Lines(22), (std::map<int, std::string>{{1, "neighbour"}}));
    EXPECT_EQ(ContentLines("B2"), 1);
}

TEST_F(OtherContent, EmptyingTheTextRemovesItsLinesAndItsIndexEntries) {
    AddBox("B1", 31);
    Edit({0}, [&](OtherContDlg& d) { Type(d, "budget report"); });
    ASSERT_EQ(IndexedWords(31), (Texts{"BUDGET", "REPORT"}));
    Edit({0}, [&](OtherContDlg& d) {
        EXPECT_EQ(d.Content.Text(), "budget report");
        Type(d, "");
    });
    EXPECT_TRUE(Lines(31).empty());
    EXPECT_EQ(ContentLines("B1"), 0);
    EXPECT_TRUE(IndexedWords(31).empty());
}

TEST_F(OtherContent, SeveralBoxesTakeATypedTextButNotAnEmptyOne) {
    AddBox("B1", 41);
    AddBox("B2", 42);
    AddBox("B3", 43);
    AddLine(42, 1, "old");
    Edit({0, 1}, [&](OtherContDlg& d) {
        EXPECT_EQ(d.BoxNumber.Text(), "");
        EXPECT_EQ(d.Content.Text(), "");
        ui.AnswerMsgBox(ui::vbOK, "Please enter the other content for the selected boxes.");
        Type(d, "");
        Type(d, "shared text");
    });
    EXPECT_EQ(Lines(41), (std::map<int, std::string>{{1, "shared text"}}));
    EXPECT_EQ(Lines(42), (std::map<int, std::string>{{1, "shared text"}}));
    EXPECT_TRUE(Lines(43).empty());
    EXPECT_EQ(IndexedWords(42), (Texts{"SHARED", "TEXT"}));
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), std::string(20, ' '));
    EXPECT_EQ(ui.MsgBoxes().size(), 1u);
}

TEST_F(OtherContent, ABoxTypedOverTheSelectionIsTheOneSaved) {
    AddBox("B1", 51);
    AddBox("B2", 52);
    AddLine(52, 1, "second box");
    Edit({0}, [&](OtherContDlg& d) {
        d.BoxNumber.SetText("B2");
        EXPECT_EQ(d.Content.Text(), "second box");
        Type(d, "second box, changed");
    });
    EXPECT_TRUE(Lines(51).empty());
    EXPECT_EQ(Lines(52), (std::map<int, std::string>{{1, "second box, changed"}}));
    EXPECT_EQ(PickedBoxes(), (Texts{"B1", "B2"}));
}

TEST_F(OtherContent, RefusedBoxesAreSaidAndTheNextOneIsStillSaved) {
    AddBox("B1", 61, "ARCHIVED");
    AddBox("B2", 62, "DESTROYED");
    AddBox("B3", 0);
    Pick("B", "B4");  // picked, but no box record
    AddBox("B5", 65);
    Edit({0, 1, 2, 3, 4}, [&](OtherContDlg& d) {
        ui.AnswerMsgBox(ui::vbOK, "Box already archived!");
        ui.AnswerMsgBox(ui::vbOK, "Box already destroyed!");
        ui.AnswerMsgBox(ui::vbOK, "no internal number");
        ui.AnswerMsgBox(ui::vbOK, "Invalid Box number");
        Type(d, "text");
        EXPECT_TRUE(modMain::IsIdle);
    });
    EXPECT_EQ(ui.MsgBoxes().size(), 4u);
    EXPECT_TRUE(Lines(61).empty());
    EXPECT_TRUE(Lines(62).empty());
    EXPECT_TRUE(Lines(0).empty());
    EXPECT_EQ(Lines(65), (std::map<int, std::string>{{1, "text"}}));
}

// The dialog's window closed from its title bar while OK runs: the close is refused, and the run
// goes on to the next box over the dialog, which is still up afterwards.
TEST_F(OtherContent, AClosedWindowWhileOkRunsStaysAndTheRunGoesOn) {
    AddBox("B1", 61, "ARCHIVED");
    AddBox("B2", 62);
    fixtures::AtTheMessage atTheRefusal("Box already archived!", [] {
        QCloseEvent event;
        QCoreApplication::sendEvent(ui::The<OtherContDlg>().Window(), &event);
    });
    Edit({0, 1}, [&](OtherContDlg& d) {
        ui.AnswerMsgBox(ui::vbOK, "Box already archived!");
        Type(d, "text");
        EXPECT_TRUE(d.IsShown());
        EXPECT_TRUE(d.Ok.Enabled());
    });
    EXPECT_TRUE(atTheRefusal.Ran());
    EXPECT_EQ(MessageTexts(), (Texts{"Box already archived!"}));
    EXPECT_TRUE(Lines(61).empty());
    EXPECT_EQ(Lines(62), (std::map<int, std::string>{{1, "text"}}));
}

// Another workstation indexing a text of the same words holds their index records for a moment:
// the text is indexed once they are free, and nothing is said; words held for good are said once,
// the text saved all the same.
TEST_F(OtherContent, AWordAnotherUsersIndexHoldsIsIndexedOnceItIsFree) {
    AddBox("B1", 11);
    AddBox("B2", 12);
    Edit({0}, [&](OtherContDlg& d) { Type(d, "minutes"); });
    ASSERT_EQ(IndexedWords(11), Texts{"MINUTES"});

    auto held = std::make_unique<HeldRecord>("WORD", Pad("MINUTES", 20));
    int waits = 0;
    OtherContDlg::WaitForIndexRecords = [&] {
        if (++waits == 2) held.reset();
    };
    Edit({1}, [&](OtherContDlg& d) { Type(d, "minutes"); });
    EXPECT_EQ(waits, 2);
    EXPECT_EQ(IndexedWords(12), Texts{"MINUTES"});
    EXPECT_EQ(ui.MsgBoxes().size(), 0u);

    held = std::make_unique<HeldRecord>("WORD", Pad("MINUTES", 20));
    waits = 0;
    OtherContDlg::WaitForIndexRecords = [&] { ++waits; };
    ui.AnswerMsgBox(ui::vbOK, "Error during indexing. Erc=-5");
    // A text without the word takes B2 out of its record, which stays held.
    Edit({1}, [&](OtherContDlg& d) { Type(d, "letters"); });
    EXPECT_EQ(waits, 39);
    EXPECT_EQ(Lines(12), (std::map<int, std::string>{{1, "letters"}}));
    EXPECT_EQ(IndexedWords(12), Texts{"MINUTES"});
    EXPECT_EQ(ui.MsgBoxes().size(), 1u);
}

TEST_F(OtherContent, ABoxLockedElsewhereIsSaidAndLeftAlone) {
    AddBox("B1", 71);
    AddLine(71, 1, "kept");
    const auto held = HeldLine(71, 1);
    Edit({0}, [&](OtherContDlg& d) {
        ui.AnswerMsgBox(ui::vbOK, "Box Content Record in Use (locked)");
        Type(d, "changed");
    });
    EXPECT_EQ(Lines(71), (std::map<int, std::string>{{1, "kept"}}));
    EXPECT_EQ(ui.MsgBoxes().size(), 1u);
}

TEST_F(OtherContent, AFailedSaveChangesNothingAddsNoEntryAndIsSaidOnce) {
    AddBox("B1", 81, "", 2, false);
    AddLine(81, 1, "first");
    AddLine(81, 2, "second");
    // Another user holds line 2, which the lock step does not take: the writing fails there.
    const auto held = HeldLine(81, 2);
    // Shown as the main window shows it, for a box not yet on the picking list.
    modMain::SelectedContentBoxNos = {Pad("B1", 20)};
    ui.OnModal<OtherContDlg>([&](OtherContDlg& d) {
        ui.AnswerMsgBox(ui::vbOK, "Can't save other box content");
        Type(d, std::string(500, 'n') + "ew");
        ui::test::Click(d.Cancel);
    });
    contracts::Disposition().ShowOtherContent();
    EXPECT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(Lines(81), (std::map<int, std::string>{{1, "first"}, {2, "second"}}));
    EXPECT_EQ(ContentLines("B1"), 2);
    EXPECT_TRUE(PickedBoxes().empty());
    EXPECT_TRUE(IndexedWords(81).empty());
}

// The store fails while the second of three boxes takes the text: the run ends there, said once,
// and the box left keeps its own text.
class OtherContentStoreFails : public disposition_support::FailingStore<OtherContent> {
  protected:
    void TearDown() override {
        Disposition::BeforeChange = nullptr;
        FailingStore::TearDown();
    }
};

TEST_P(OtherContentStoreFails, TheRunStopsAtTheBoxAndSaysWhy) {
    AddBox("B1", 41);
    AddBox("B2", 42);
    AddBox("B3", 43);
    AddLine(43, 1, "own");
    int rewrites = 0;
    Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
        if (change == "BOX rewrite" && ++rewrites == 2) Fail();
        return 0;
    };
    ui.AnswerMsgBox(ui::vbOK, "The run was stopped: 1 of 3 items were done.");
    Edit({0, 1, 2}, [&](OtherContDlg& d) { Type(d, "shared text"); });
    Recover();
    const Texts told = MessageTexts();
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
    EXPECT_EQ(told[0].rfind("Box B2's other content was not changed: the database failed (", 0), 0u)
        << told[0];
    EXPECT_NE(told[0].find(Reason()), std::string::npos) << told[0];
    EXPECT_EQ(Lines(41), (std::map<int, std::string>{{1, "shared text"}}));
    EXPECT_TRUE(Lines(42).empty());
    EXPECT_EQ(Lines(43), (std::map<int, std::string>{{1, "own"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, OtherContentStoreFails, testing::ValuesIn(storetest::Engines()),
                         disposition_support::EngineName);

// A box's text that the store cannot read is neither shown nor offered for saving: OK replaces
// the box's whole text, and the lines not read would be lost with it. The dialog says so once;
// OK comes back when a box's text is loaded, typed or on the next opening. The box keeps its lines.
TEST_F(OtherContent, ATextThatCannotBeReadIsNotOfferedForSaving) {
    AddBox("B1", 51, "", 2);
    AddLine(51, 1, "first");
    AddLine(51, 2, "second");
    AddBox("B2", 52);
    AddLine(52, 1, "other box");
    fixtures::FailingReads reads(fx().DatabaseFile());
    const std::string unread = "The other content of box B1 could not be read (status 110: ";
    Archiving& w = Window();
    ui::test::Click(w.OptOC);
    Select(w, {0}, 0);
    w.IntStoBtn.SetEnabled(true);
    ui.OnModal<OtherContDlg>([&](OtherContDlg& d) {
        EXPECT_EQ(d.Content.Text(), "");
        EXPECT_FALSE(d.Ok.Enabled());
        reads.Restore();
        // The disk sound again: what is typed is still not saved over the lines not read.
        d.Content.SetText("edited");
        EXPECT_FALSE(ui::test::Click(d.Ok));
        ui::test::Type(d.BoxNumber, "");
        EXPECT_FALSE(d.Ok.Enabled()) << "a blank box field saves into the selected box";
        // Another box loads and may be saved; B1 typed while its lines cannot be read may not.
        ui::test::Type(d.BoxNumber, "B2");
        EXPECT_EQ(d.Content.Text(), "other box");
        EXPECT_TRUE(d.Ok.Enabled());
        reads.Fail("tst_cont");
        ui.AnswerMsgBox(ui::vbOK, unread);
        ui::test::Type(d.BoxNumber, "B1");
        EXPECT_EQ(d.Content.Text(), "");
        EXPECT_FALSE(d.Ok.Enabled());
        reads.Restore();
        ui::test::Click(d.Cancel);
    });
    reads.Fail("tst_cont");
    ui.AnswerMsgBox(ui::vbOK, unread);
    ui::test::Click(w.IntStoBtn);
    reads.Restore();
    EXPECT_EQ(Lines(51), (std::map<int, std::string>{{1, "first"}, {2, "second"}}));
    EXPECT_EQ(Lines(52), (std::map<int, std::string>{{1, "other box"}}));
    EXPECT_EQ(ContentLines("B1"), 2);
    const Texts told = MessageTexts();
    ASSERT_EQ(told.size(), 2u) << testing::PrintToString(told);
    EXPECT_TRUE(told[0].ends_with("). The box keeps its other content: it cannot be changed now."))
        << told[0];

    // Opened again on a sound disk: the whole text, and OK.
    Edit({0}, [&](OtherContDlg& d) {
        EXPECT_EQ(d.Content.Text(), "firstsecond");
        EXPECT_TRUE(d.Ok.Enabled());
    });
    EXPECT_EQ(MessageTexts().size(), 2u);
}

TEST_F(OtherContent, IndexProgressMovesTheMeter) {
    OtherContDlg& d = ui::The<OtherContDlg>();
    d.oUM_UserMsg(1280, 0, 0);
    EXPECT_TRUE(d.Picture1.Visible());
    struct Case {
        int32_t done, total;
        int shown;
    } cases[] = {{50, 200, 25}, {1, 8, 12}, {3, 8, 38}, {5, 10, 50}, {7, 0, 0}, {200, 200, 100}};
    for (const Case& c : cases) {
        d.oUM_UserMsg(1279, c.done, c.total);
        EXPECT_EQ(d.CSMeter1.Value(), c.shown) << c.done << "/" << c.total;
    }
}

TEST_F(OtherContent, DetailsShowsTheTextReadOnlyAndPutsTheDialogBack) {
    AddBox("B1", 91);
    AddLine(91, 1, "shown only");
    Archiving& w = Window();
    ui::test::Click(w.OptOC);
    Select(w, {0}, 0);
    ui.OnModal<OtherContDlg>([&](OtherContDlg& d) {
        EXPECT_EQ(d.Caption(), "Other Contents of Box " + Pad("B1", 20));
        EXPECT_EQ(d.Content.Text(), "shown only");
        EXPECT_TRUE(d.Content.Locked());
        EXPECT_FALSE(d.Ok.Visible());
        EXPECT_FALSE(d.Box_button.Enabled());
        EXPECT_EQ(d.Cancel.Top(), d.Ok.Top());
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.DetailsBtn);
    OtherContDlg& d = ui::The<OtherContDlg>();
    EXPECT_TRUE(d.Ok.Visible());
    EXPECT_FALSE(d.Content.Locked());
    EXPECT_EQ(d.Cancel.Top(), 480);
}

}  // namespace

namespace {

// Box numbers are keys, compared as bytes: a box stored in lower case is locked and saved as it is.
// The store fails after a box's text was saved, as the main list's line is read again: the line
// shows the text saved, and the run, stopped, says the box was changed.
TEST_F(OtherContent, ALineThatCannotBeReadAfterTheSaveShowsTheTextSaved) {
    AddBox("B1", 61, "", 1);
    AddLine(61, 1, "old");
    fixtures::FailingReads reads(fx().DatabaseFile());
    // The index cannot begin (its table closed): its message comes once the box is saved.
    class FailAtTheIndexMessage : public ui::ForwardingServices {
      public:
        explicit FailAtTheIndexMessage(fixtures::FailingReads& reads) : reads_(reads) {}
        int MsgBox(const std::string& text, int style, const std::string& title) override {
            if (text.starts_with("Can't initialize index module.")) reads_.Fail("tst_cont");
            return ForwardingServices::MsgBox(text, style, title);
        }

      private:
        fixtures::FailingReads& reads_;
    } failing(reads);
    Vb_io::vb_io_close(Tbl::WORD);
    ui.AnswerMsgBox(ui::vbOK, "Can't initialize index module. Erc=-4");
    ui.AnswerMsgBox(ui::vbOK,
                    ") after Box B1's other content was changed. The run was stopped: 1 of 1 item was done.");
    Edit({0}, [&](OtherContDlg& d) { Type(d, "new text"); });
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    fx().Open(Tbl::WORD);
    EXPECT_EQ(MessageTexts().size(), 2u);
    EXPECT_EQ(Lines(61), (std::map<int, std::string>{{1, "new text"}}));
    EXPECT_EQ(Window().List.List(0), Pad("B1", 20) + "\tnew text...");
}

// Details on a box whose text the store cannot read: the view shows no text, and says why once
// (the box preset into the dialog before it shows is read when it shows).
TEST_F(OtherContent, DetailsOfATextThatCannotBeReadShowsNoneAndSaysWhyOnce) {
    AddBox("B1", 91);
    AddLine(91, 1, "shown only");
    Archiving& w = Window();
    ui::test::Click(w.OptOC);
    Select(w, {0}, 0);
    fixtures::FailingReads reads(fx().DatabaseFile());
    reads.Fail("tst_cont");
    ui.AnswerMsgBox(ui::vbOK, "The other content of box B1 could not be read (status 110: ");
    ui.OnModal<OtherContDlg>([&](OtherContDlg& d) {
        EXPECT_EQ(d.Content.Text(), "");
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.DetailsBtn);
    EXPECT_GT(reads.Failures(), 0);
    reads.Restore();
    EXPECT_EQ(MessageTexts().size(), 1u);
}

TEST_F(OtherContent, ABoxStoredInLowerCaseIsSavedUnderItsOwnNumber) {
    AddBox("b2", 12);
    AddBox("B2", 13);
    Edit({1}, [&](OtherContDlg& d) {
        EXPECT_EQ(d.BoxNumber.Text(), Pad("b2", 20));
        Type(d, "ledgers 1990");
    });
    EXPECT_EQ(ui.MsgBoxes().size(), 0u);
    EXPECT_EQ(Lines(12), (std::map<int, std::string>{{1, "ledgers 1990"}}));
    EXPECT_EQ(ContentLines("b2"), 1);
    EXPECT_TRUE(Lines(13).empty());
    EXPECT_EQ(IndexedWords(12), (Texts{"1990", "LEDGERS"}));
    EXPECT_EQ(PickedBoxes(), (Texts{"B2", "b2"}));
    Archiving& w = ui::The<Archiving>();
    EXPECT_EQ(w.List.List(1), Pad("b2", 20) + "\tledgers 1990...");
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), Pad("b2", 20));
}

// The box picker's button looks as the disposition dialog's does.
TEST_F(OtherContent, TheBoxPickerButtonShowsTheDispositionDialogsDots) {
    AddBox("B1", 121);
    const std::string dots = ui::The<ArchDlg>().Box_button.Caption();
    ASSERT_EQ(dots, "...");
    Edit({0}, [&](OtherContDlg& d) { EXPECT_EQ(d.Box_button.Caption(), dots); });
}

// The box's picking-list entry is part of its saved text: when it cannot be written, the text is
// not saved either, and that is said once.
TEST_F(OtherContent, AnEntryThatCannotBeWrittenLeavesTheTextUnsaved) {
    AddBox("B1", 101, "", 1, false);
    AddLine(101, 1, "old");
    Disposition::BeforeChange = [](std::string_view change) -> int16_t {
        return change == "PL add" ? 110 : 0;
    };
    modMain::SelectedContentBoxNos = {Pad("B1", 20)};
    ui.OnModal<OtherContDlg>([&](OtherContDlg& d) {
        ui.AnswerMsgBox(ui::vbOK, "was not saved");
        Type(d, "new text");
        ui::test::Click(d.Cancel);
    });
    contracts::Disposition().ShowOtherContent();
    Disposition::BeforeChange = nullptr;
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(
        ui.MsgBoxes()[0].text,
        "The other content of box B1 was not saved: its picking-list entry could not be written (status "
        "110).");
    EXPECT_EQ(Lines(101), (std::map<int, std::string>{{1, "old"}}));
    EXPECT_EQ(ContentLines("B1"), 1);
    EXPECT_TRUE(PickedBoxes().empty());
    EXPECT_TRUE(IndexedWords(101).empty());
}

// Run by OtherContentKilled below in a process of its own, which is killed in the banner.
TEST_F(OtherContent, KilledInTheBannerWorker) {
    AddBox("B1", 111, "", 0, false);
    if (!killed_worker::ReportDatabase(fx().DatabaseFile())) GTEST_SKIP() << "run by OtherContentKilled";
    OtherContDlg::BannerMilliseconds = 10 * 60 * 1000;
    modMain::SelectedContentBoxNos = {Pad("B1", 20)};
    ui.OnModal<OtherContDlg>([&](OtherContDlg& d) { Type(d, "minutes"); });
    contracts::Disposition().ShowOtherContent();
    ADD_FAILURE() << "not killed in the banner";
}

// A workstation killed once a box's text is committed, while its banner shows: the box is on the
// picking list with it.
TEST(OtherContentKilled, ASavedTextHasItsPickingListEntry) {
    if (killed_worker::InWorker()) GTEST_SKIP() << "the worker's own run";
    ui::test::TestUi ui;
    killed_worker::Worker worker("OtherContent.KilledInTheBannerWorker");
    const std::string database = worker.Database();
    ASSERT_FALSE(database.empty());
    killed_worker::Store store(database, {Tbl::BOX, Tbl::CONT, Tbl::PL});
    ASSERT_TRUE(worker.KillWhen([] {
        Vb_io::ClearRecord(Tbl::CONT);
        Vb_io::SetField(Fld::CONT_BoxInternalNo, 111);
        Vb_io::SetField(Fld::CONT_SeqNo, 1);
        Vb_io::vb_io_read(Tbl::CONT, 0, 0);
        return Vb_io::IoStatus == Vb_io::Ok;
    }));
    EXPECT_EQ(store.Entries("B", "B1"), 1);
    EXPECT_EQ(store.Count(Tbl::CONT), 1);
}

// What goes wrong when a text is saved, and what then stays: the text (with its entry) or nothing.
enum class Fault { IndexNotReady, WordHeldElsewhere, BoxNotRewritten, TextTooLong };

struct SaveCase {
    const char* name;
    Fault fault;
    const char* told;
    bool saved;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class OtherContentSaved : public OtherContent, public testing::WithParamInterface<SaveCase> {};

TEST_P(OtherContentSaved, SaysWhatWentWrongAndKeepsTheTextWithItsEntryOrNothing) {
    const SaveCase& c = GetParam();
    AddBox("B1", 131, "", 1, false);
    AddLine(131, 1, "old");
    // MINUTES is a word of the index already, in another box's text.
    Vb_io::ClearRecord(Tbl::WORD);
    Vb_io::SetField(Fld::WORD_Word, "MINUTES");
    Vb_io::SetField(Fld::WORD_DocumentCount, 1);
    Vb_io::vb_io_add(Tbl::WORD);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    std::string text = "board minutes";
    audit_support::OtherConnection other(fx());
    switch (c.fault) {
        case Fault::IndexNotReady:
            Vb_io::vb_io_close(Tbl::WORD);
            break;
        case Fault::WordHeldElsewhere:
            ASSERT_EQ(other.Lock("WORD", {{0, Pad("MINUTES", 20)}}), 0);
            break;
        case Fault::BoxNotRewritten:
            Disposition::BeforeChange = [](std::string_view change) -> int16_t {
                return change == "BOX rewrite" ? 110 : 0;
            };
            break;
        case Fault::TextTooLong:
            text = std::string(20001, 'x');
            break;
    }
    modMain::SelectedContentBoxNos = {Pad("B1", 20)};
    ui.OnModal<OtherContDlg>([&](OtherContDlg& d) {
        ui.AnswerMsgBox(ui::vbOK, c.told);
        Type(d, text);
        EXPECT_TRUE(d.Ok.Enabled());
        ui::test::Click(d.Cancel);
    });
    contracts::Disposition().ShowOtherContent();
    Disposition::BeforeChange = nullptr;
    other.UnlockAll();
    if (c.fault == Fault::IndexNotReady) fx().Open(Tbl::WORD);

    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].text, c.told);
    EXPECT_TRUE(modMain::IsIdle);
    if (c.saved) {
        EXPECT_EQ(Lines(131), (std::map<int, std::string>{{1, text}}));
        EXPECT_EQ(PickedBoxes(), Texts{"B1"});
    } else {
        EXPECT_EQ(Lines(131), (std::map<int, std::string>{{1, "old"}}));
        EXPECT_TRUE(PickedBoxes().empty());
    }
    EXPECT_EQ(ContentLines("B1"), 1);
    // Nothing of the box reached the index.
    EXPECT_TRUE(IndexedWords(131).empty());
    EXPECT_FALSE(ui::The<OtherContDlg>().Picture1.Visible());
}

const SaveCase kSaveCases[] = {
    {"IndexNotReady", Fault::IndexNotReady, "Can't initialize index module. Erc=-4", true},
    {"WordHeldElsewhere", Fault::WordHeldElsewhere, "Error during indexing. Erc=-5", true},
    {"BoxNotRewritten", Fault::BoxNotRewritten, "Error writing to Box file - 0 (status 110)", false},
    {"TextTooLong", Fault::TextTooLong,
     "The other content is 20001 characters long: at most 20000 can be saved. Nothing was saved.", false},
};

INSTANTIATE_TEST_SUITE_P(EachFault, OtherContentSaved, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// Four boxes, the third archived: the other three take the text as it stood when OK was pressed,
// though the refusal's message lets the events waiting run, and with them the dialog's activation,
// which empties its fields for several boxes.
TEST_F(OtherContent, EveryBoxThatMayChangeTakesTheTextOfOkThoughOneIsRefused) {
    AddBox("B1", 141);
    AddBox("B2", 142);
    AddBox("B3", 143, "ARCHIVED", 1);
    AddLine(143, 1, "archived text");
    AddBox("B4", 144);
    Edit({0, 1, 2, 3}, [&](OtherContDlg& d) {
        EXPECT_EQ(d.BoxNumber.Text(), "");
        ui.AnswerMsgBox(ui::vbOK, "Box already archived!");
        Type(d, "tax returns 1987");
    });
    ASSERT_EQ(ui.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui.MsgBoxes()[0].text, "Box already archived!");
    for (int32_t owner : {141, 142, 144}) {
        SCOPED_TRACE(owner);
        EXPECT_EQ(Lines(owner), (std::map<int, std::string>{{1, "tax returns 1987"}}));
        EXPECT_EQ(IndexedWords(owner), (Texts{"1987", "RETURNS", "TAX"}));
    }
    EXPECT_EQ(Lines(143), (std::map<int, std::string>{{1, "archived text"}}));
    EXPECT_EQ(ContentLines("B3"), 1);
    EXPECT_TRUE(IndexedWords(143).empty());
    EXPECT_EQ(ContentLines("B4"), 1);
}

// A box typed into the box field: found as typed and, when no box has that number, upper-cased;
// its text is loaded, saved and listed under the number as the box stores it.
struct TypedBox {
    const char* name;
    const char* typed;
    const char* loaded;  // the text the field shows once the box is typed
    int32_t saved;       // the owner whose lines take the new text; 0: none, refused
};

void PrintTo(const TypedBox& c, std::ostream* os) {
    *os << c.name;
}

class OtherContentTyped : public OtherContent, public testing::WithParamInterface<TypedBox> {};

TEST_P(OtherContentTyped, IsFoundAsTypedOrUpperCasedAndSavedAsStored) {
    const TypedBox& c = GetParam();
    AddBox("B1", 151);
    AddBox("B2019-0004", 152, "", 1, false);
    AddLine(152, 1, "old ledgers");
    AddBox("b7", 153, "", 1, false);
    AddLine(153, 1, "lower");
    if (c.saved == 0) ui.AnswerMsgBox(ui::vbOK, "Invalid Box number");
    Edit({0}, [&](OtherContDlg& d) {
        d.BoxNumber.SetText(c.typed);
        EXPECT_EQ(d.Content.Text(), c.loaded);
        Type(d, "new ledgers");
    });
    for (int32_t owner : {151, 152, 153}) {
        SCOPED_TRACE(owner);
        if (owner == c.saved) {
            EXPECT_EQ(Lines(owner), (std::map<int, std::string>{{1, "new ledgers"}}));
        } else {
            EXPECT_NE(Lines(owner), (std::map<int, std::string>{{1, "new ledgers"}}));
        }
    }
    const std::string stored = c.saved == 152 ? "B2019-0004" : c.saved == 153 ? "b7" : "";
    if (stored.empty()) {
        EXPECT_EQ(ui.MsgBoxes().size(), 1u);
        EXPECT_EQ(PickedBoxes(), Texts{"B1"});
        return;
    }
    EXPECT_EQ(ui.MsgBoxes().size(), 0u);
    EXPECT_EQ(PickedBoxes(), (Texts{"B1", stored}));
    Archiving& w = ui::The<Archiving>();
    EXPECT_EQ(w.List.List(w.List.ListCount() - 1), Pad(stored, 20) + "\tnew ledgers...");
}

const TypedBox kTypedBoxes[] = {
    {"LowerCaseOfAnUpperCaseBox", "b2019-0004", "old ledgers", 152},
    {"AsStoredInLowerCase", "b7", "lower", 153},
    {"UpperCaseOfALowerCaseBox", "B7", "", 0},
};

INSTANTIATE_TEST_SUITE_P(EachWay, OtherContentTyped, testing::ValuesIn(kTypedBoxes),
                         [](const testing::TestParamInfo<TypedBox>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
