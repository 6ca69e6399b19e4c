// The box move dialog, opened from the main window's intermediate-storage button on the box list
// as the user does: the counts of the spaces, the box records, the movement records, the audit
// records in the standard data set, the picking list and the list lines after each OK.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <cstring>

#include "disposition/disposition_support.h"
#include "disposition/killed_worker.h"
#include "disposition/offsite.h"
#include "fixtures/AtTheMessage.h"
#include "pickers/SpaceNoList2.h"
#include "session/ModUserSec.h"
#include "session/TextUtils.h"
#include "workbench/SpaceChange.h"
#include "workbench/window_support.h"

namespace {

using window_support::Pad;
using Texts = std::vector<std::string>;

class BoxMove : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The real dialogs and audit writer, with the views still faked.
        neighbours_support::Install([this](contracts::Neighbours& n) {
            n.views = &views;
            n.pickers = &pickers;
        });
        // The box events' audit records go to the standard data set, numbered from its own "C00".
        fx().InStandardSet([&] {
            audit_support::AddSystemConfig(fx(), "000500");
            fx().Open(Tbl::AUD);
        });
        OpenAll();
        fx().Add(Tbl::RPST, {{Fld::RPST_RecordsCenter, "RC1"}});
        fx().Add(Tbl::RPST, {{Fld::RPST_RecordsCenter, "RC2"}});
        offsite::BannerMilliseconds = 0;
    }
    void TearDown() override {
        Archive::BeforeSpaceWrite = nullptr;
        other_.reset();
        ui::The<offsite>().Unload();
        WindowTest::TearDown();
    }
    void OpenAll() {
        OpenTables();
        for (int t : {Tbl::SPCE, Tbl::RPST, Tbl::BXMV})
            fx().Open(t);
    }

    void AddSpace(const std::string& space, const std::string& centre, int capacity, int left, int present,
                  const std::string& type = "") {
        fx().Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, space},
                             {Fld::SPCE_RecordsCenter, centre},
                             {Fld::SPCE_Capacity, capacity},
                             {Fld::SPCE_SpaceLeft, left},
                             {Fld::SPCE_BoxesPresent, present},
                             {Fld::SPCE_BoxType, type}});
    }
    // A box on the picking list (so on the box list), in a space or none.
    void AddBoxIn(const std::string& box, const std::string& space, const std::string& type = "",
                  const std::string& status = "ACTIVE") {
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, box},
                            {Fld::BOX_SpaceNo, space},
                            {Fld::BOX_BoxType, type},
                            {Fld::BOX_Status, status}});
        Pick("B", box);
    }

    // "left/present" of a space (centre blank: the first of the number).
    std::string Counts(const std::string& space, const std::string& centre = "") {
        const bool found =
            centre.empty()
                ? fx().Read(Tbl::SPCE, 0, {{Fld::SPCE_SpaceNo, space}})
                : fx().Read(Tbl::SPCE, 1, {{Fld::SPCE_SpaceNo, space}, {Fld::SPCE_RecordsCenter, centre}});
        if (!found) return "(none)";
        return std::to_string(Vb_io::GetNumber(Fld::SPCE_SpaceLeft)) + "/" +
               std::to_string(Vb_io::GetNumber(Fld::SPCE_BoxesPresent));
    }
    std::string SpaceOf(const std::string& box) {
        return fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, box}}) ? Vb_io::GetText(Fld::BOX_SpaceNo) : "(none)";
    }
    // Every BXMV record as "box|type|place|time|holder".
    Texts Movements() {
        Texts out;
        Vb_io::ClearRecord(Tbl::BXMV);
        Vb_io::vb_io_start(Tbl::BXMV, 0, 0, 1);
        for (;;) {
            Vb_io::vb_io_next(Tbl::BXMV, 0);
            if (Vb_io::IoStatus != 0) break;
            out.push_back(Vb_io::GetText(Fld::BXMV_BoxNo) + "|" + Vb_io::GetText(Fld::BXMV_PlaceKind) + "|" +
                          Vb_io::GetText(Fld::BXMV_Place) + "|" + Vb_io::GetText(Fld::BXMV_Time) + "|" +
                          std::string(Vb_io::Block(Tbl::BXMV).Buffer + 28, 10));
        }
        Vb_io::vb_io_endstart(Tbl::BXMV);
        return out;
    }
    // The audit records and the counter of the standard set, then the user's counter: the user's
    // set takes no box event.
    struct Audits {
        Texts standard;
        std::string standardCounter, userCounter;
    };
    Audits AuditState() {
        Audits a;
        a.userCounter = audit_support::StoredCounter(fx());
        EXPECT_TRUE(audit_support::AuditRecords(fx()).empty());
        fx().InStandardSet([&] {
            a.standard = audit_support::AuditRecords(fx());
            a.standardCounter = audit_support::StoredCounter(fx());
        });
        OpenAll();
        return a;
    }
    Texts PickedBoxes() {
        Texts boxes;
        Vb_io::ClearRecord(Tbl::PL);
        Vb_io::vb_io_start(Tbl::PL, 1, 0, 1);
        for (;;) {
            Vb_io::vb_io_next(Tbl::PL, 0);
            if (Vb_io::IoStatus != Vb_io::Ok) break;
            if (Vb_io::GetText(Fld::PL_EntryType) == "B") boxes.push_back(Vb_io::GetText(Fld::PL_Number));
        }
        Vb_io::vb_io_endstart(Tbl::PL);
        return boxes;
    }
    // Where the audit tables' calls go now.
    std::string AuditDataSet() {
        std::string dir, prefix;
        Vb_io::vb_io_getDirectory(modMain::DbHandle, dir, prefix);
        return dir + "/" + prefix + " C00 " + audit_support::StoredCounter(fx());
    }
    int16_t OtherLocks(const char* code, const std::string& key) {
        if (!other_) other_ = std::make_unique<audit_support::OtherConnection>(fx());
        return other_->Lock(code, {{0, Pad(key, 20)}});
    }

    // Opens the dialog from the main window's intermediate-storage button on the given lines of the
    // box list; `script` acts in it, then Cancel closes it.
    void Open(const std::vector<int>& lines, const std::function<void(offsite&)>& script) {
        Archiving& w = Window();
        ui::test::Click(w.OptB);
        Select(w, lines, lines.empty() ? -1 : lines.front());
        w.IntStoBtn.SetEnabled(true);
        ui.OnModal<offsite>([&](offsite& d) {
            script(d);
            ui::test::Click(d.Cancel);
        });
        ui::test::Click(w.IntStoBtn);
    }
    // Fills the target in as the user does and presses OK.
    void MoveTo(offsite& d, const std::string& centre, const std::string& space) {
        TypeOrClear(d.RCCombo, centre);
        TypeOrClear(d.Space_No, space);
        ui::test::Click(d.Ok);
    }
    static void TypeOrClear(ui::TextControl& field, const std::string& text) {
        if (text.empty()) {
            field.SetText("");
        } else {
            ui::test::Type(field, text);
        }
    }
    std::string Line(const std::string& box) {
        ui::ListBox& list = ui::The<Archiving>().List;
        for (int i = 0; i < list.ListCount(); ++i)
            if (list.List(i).substr(0, 20) == Pad(box, 20)) return list.List(i);
        return "(none)";
    }

    std::unique_ptr<audit_support::OtherConnection> other_;
    disposition_support::FakePickers pickers;
};

TEST_F(BoxMove, TwoBoxesGoIntoOneSpace) {
    AddSpace("OLD", "RC1", 10, 3, 7);
    AddSpace("NEW", "RC1", 10, 5, 5);
    AddBoxIn("B1", "OLD");
    AddBoxIn("B2", "");
    Publish(SharedKey::DefaultBoxNo, Pad("EARLIER", 20));
    Open({0, 1}, [&](offsite& d) {
        EXPECT_EQ(d.Caption(), "Move Box to a new Space No");
        EXPECT_EQ(d.BoxNumber.Text(), "MULTIPLE SELECTION");
        EXPECT_EQ(d.BoxNumber.Tag(), "MULTIPLE SELECTION");
        EXPECT_TRUE(d.BoxNumber.Visible());
        EXPECT_EQ(d.BoxNumber.Top(), 120);
        EXPECT_EQ(d.Space_No.Text(), "");
        ASSERT_EQ(d.RCCombo.ListCount(), 2);
        EXPECT_EQ(d.RCCombo.List(0), "RC1");
        MoveTo(d, "RC1", "NEW");
        EXPECT_TRUE(d.Visible());  // stays open
        EXPECT_TRUE(d.Ok.Enabled());
        EXPECT_TRUE(modMain::IsIdle);
        ui::test::Wait(20);
        EXPECT_EQ(d.RecCentre.Text(), "RC1");
    });
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(Counts("NEW"), "3/7");
    EXPECT_EQ(Counts("OLD"), "4/6");
    EXPECT_EQ(SpaceOf("B1"), "NEW");
    EXPECT_EQ(SpaceOf("B2"), "NEW");
    EXPECT_EQ(Movements(),
              (Texts{"B1|S|NEW|0907|" + std::string(10, ' '), "B2|S|NEW|0907|" + std::string(10, ' ')}));
    const Audits a = AuditState();
    EXPECT_EQ(a.standard, (Texts{"000501|B1||R|TESTER|NEW|0000", "000502|B2||R|TESTER|NEW|0000"}));
    EXPECT_EQ(a.standardCounter, "000502");
    EXPECT_EQ(a.userCounter, "000100");
    EXPECT_EQ(AuditDataSet(), "db1/tst C00 000100");
    EXPECT_EQ(PickedBoxes(), (Texts{"B1", "B2"}));
    EXPECT_EQ(Line("B1").substr(0, 27), Pad("B1", 20) + "\tACTIVE");
    EXPECT_EQ(Window().List.ListCount(), 2);
    // The marker is never published.
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), Pad("EARLIER", 20));
}

TEST_F(BoxMove, ABoxGoesToARecordsCentreAlone) {
    AddSpace("OLD", "RC1", 10, 3, 7);
    AddBoxIn("B1", "OLD");
    AddBoxIn("B2", "");
    Open({0}, [&](offsite& d) {
        EXPECT_EQ(d.BoxNumber.Text(), Pad("B1", 20));
        EXPECT_EQ(d.BoxNumber.Tag(), "");
        EXPECT_EQ(d.Space_No.Text(), Pad("OLD", 20));
        MoveTo(d, "RC2", "");
        // A box in no space sent to no space: nothing to count, the move is recorded all the same.
        ui::test::Type(d.BoxNumber, "B2");
        EXPECT_EQ(d.Space_No.Text(), std::string(20, ' '));
        ui::test::Click(d.Ok);
    });
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(Counts("OLD"), "4/6");
    EXPECT_EQ(SpaceOf("B1"), "");
    EXPECT_EQ(SpaceOf("B2"), "");
    EXPECT_EQ(Movements(),
              (Texts{"B1|R|RC2|0907|" + std::string(10, ' '), "B2|R|RC2|0907|" + std::string(10, ' ')}));
    EXPECT_EQ(AuditState().standard, (Texts{"000501|B1||R|TESTER|RC2|0000", "000502|B2||R|TESTER|RC2|0000"}));
    EXPECT_EQ(SharedText(SharedKey::DefaultBoxNo), Pad("B2", 20));
    EXPECT_EQ(PickedBoxes(), (Texts{"B1", "B2"}));
}

TEST_F(BoxMove, RefusedMovesChangeNothing) {
    AddSpace("S1", "RC1", 10, 3, 7, "SMALL");
    AddSpace("TYPED", "RC1", 10, 3, 7, "LARGE");
    AddSpace("S2", "RC2", 10, 3, 7, "SMALL");
    AddBoxIn("B1", "S1", "SMALL");
    AddBoxIn("B9", "", "", "DESTROYED");
    // A box of a security group the user does not hold.
    fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "SECRET"}, {Fld::BOX_SecurityLevel, 7}});
    ModUserSec::Unrestricted = false;
    ModUserSec::AllDbGroups = {3};
    struct Case {
        const char* centre;
        const char* space;
        const char* box;
        const char* said;
    };
    const Case cases[] = {
        {"RC1", "S1", "B1",
         "Movement aborted - Box No. B1\rThe old Space No. is the same as the new Space No."},
        {"RC1", "NOWHERE", "B1", "Invalid Space No"},
        {"RC1", "TYPED", "B1", "Space No has different box type"},
        {"RC1", "S2", "B1",
         "This Space No is from different Records Center. Please select Space No from Records Center you've "
         "specified or leave it blank."},
        {"RC7", "S2", "B1", "Records Center is invalid."},
        {"RC2", "S2", "B9", "'B9' - Box already destroyed!"},
        {"RC2", "S2", "NOBOX", "Invalid Box number"},
        {"RC2", "S2", "SECRET", "Invalid Box number"},
    };
    Open({0}, [&](offsite& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.said);
            TypeOrClear(d.BoxNumber, c.box);
            ui.AnswerMsgBox(ui::vbOK, c.said);
            MoveTo(d, c.centre, c.space);
            ASSERT_FALSE(ui.MsgBoxes().empty());
            EXPECT_EQ(ui.MsgBoxes().back().text, c.said);
            EXPECT_EQ(ui.MsgBoxes().back().title, "Vurazeviv");
        }
        d.BoxNumber.SetText("");
        ui.AnswerMsgBox(ui::vbOK, "Box number is mandatory");
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(ui.MsgBoxes().size(), std::size(cases) + 1);
    EXPECT_EQ(ui.MsgBoxes().at(1).style & ui::vbInformation, ui::vbInformation);
    EXPECT_EQ(Counts("S1"), "3/7");
    EXPECT_EQ(Counts("S2"), "3/7");
    EXPECT_EQ(SpaceOf("B1"), "S1");
    EXPECT_TRUE(Movements().empty());
    EXPECT_TRUE(AuditState().standard.empty());
    EXPECT_EQ(SpaceOf("SECRET"), "");
    EXPECT_EQ(PickedBoxes(), (Texts{"B1", "B9"}));
    ModUserSec::AllDbGroups.clear();
}

// A box whose record cannot be read is not an invalid number: the move says what it could not read
// (here the box's table has lost its connection) and changes nothing.
TEST_F(BoxMove, ABoxThatCannotBeReadIsNotCalledInvalid) {
    AddSpace("S1", "RC1", 10, 3, 7);
    AddSpace("S2", "RC1", 10, 3, 7);
    AddBoxIn("B1", "S1");
    Open({0}, [&](offsite& d) {
        TypeOrClear(d.RCCombo, "RC1");
        TypeOrClear(d.Space_No, "S2");
        const int16_t connection = Vb_io::Block(Tbl::BOX).ConnectionNo;
        Vb_io::Block(Tbl::BOX).ConnectionNo = 99;
        ui.AnswerMsgBox(ui::vbOK, "The box B1 could not be read (status 104).");
        ui::test::Click(d.Ok);
        Vb_io::Block(Tbl::BOX).ConnectionNo = connection;
    });
    EXPECT_EQ(MessageTexts(), Texts{"The box B1 could not be read (status 104)."});
    EXPECT_EQ(SpaceOf("B1"), "S1");
    EXPECT_EQ(Counts("S2"), "3/7");
    EXPECT_TRUE(Movements().empty());
}

TEST_F(BoxMove, AFullSpaceIsTakenOnlyOnYesAndAnOverFullOneGetsNoPlaceBack) {
    AddSpace("OVER", "RC1", 5, 0, 6);
    AddSpace("FULL", "RC1", 10, 0, 10);
    AddBoxIn("B1", "OVER");
    Open({0}, [&](offsite& d) {
        ui.AnswerMsgBox(ui::vbNo, "already full");
        MoveTo(d, "RC1", "FULL");
        EXPECT_EQ(ui.MsgBoxes().back().style, ui::vbYesNo | ui::vbQuestion);
        EXPECT_EQ(d.ActiveControl(), &d.Space_No);
        EXPECT_EQ(Counts("FULL"), "0/10");
        EXPECT_EQ(SpaceOf("B1"), "OVER");
        ui.AnswerMsgBox(ui::vbYes, "already full");
        ui::test::Click(d.Ok);
    });
    EXPECT_EQ(MessageTexts(), (Texts(2, "SpaceNo specified is already full. Do you want to proceed?")));
    EXPECT_EQ(Counts("FULL"), "0/11");
    EXPECT_EQ(Counts("OVER"), "0/5");
    EXPECT_EQ(SpaceOf("B1"), "FULL");
    EXPECT_EQ(Movements().size(), 1u);
}

// The dialog's window closed from its title bar while OK runs, at the first box's question: the
// close is refused, and both boxes are moved over the dialog, which is still up afterwards.
TEST_F(BoxMove, AClosedWindowWhileOkRunsStaysAndTheRunGoesOn) {
    AddSpace("OLD", "RC1", 10, 8, 2);
    AddSpace("FULL", "RC1", 10, 0, 10);
    AddBoxIn("B1", "OLD");
    AddBoxIn("B2", "OLD");
    fixtures::AtTheMessage atTheQuestion("already full", [] {
        QCloseEvent event;
        QCoreApplication::sendEvent(ui::The<offsite>().Window(), &event);
    });
    Open({0, 1}, [&](offsite& d) {
        ui.AnswerMsgBox(ui::vbYes, "already full");
        ui.AnswerMsgBox(ui::vbYes, "already full");
        MoveTo(d, "RC1", "FULL");
        EXPECT_TRUE(d.IsShown());
        EXPECT_TRUE(d.Ok.Enabled());
    });
    EXPECT_TRUE(atTheQuestion.Ran());
    EXPECT_EQ(MessageTexts(), (Texts(2, "SpaceNo specified is already full. Do you want to proceed?")));
    EXPECT_EQ(Counts("FULL"), "0/12");
    EXPECT_EQ(Counts("OLD"), "10/0");
    EXPECT_EQ(SpaceOf("B1") + SpaceOf("B2"), "FULLFULL");
}

TEST_F(BoxMove, ABoxOfAnyTypeOrACentreLeftEmptyIsAccepted) {
    AddSpace("TYPED", "RC1", 10, 3, 7, "LARGE");
    AddSpace("ELSEWHERE", "RC2", 10, 3, 7, "small");
    AddBoxIn("B1", "");
    AddBoxIn("B2", "", "SMALL");
    Open({0}, [&](offsite& d) {
        MoveTo(d, "RC1", "TYPED");  // a box with no type fits any space
        ui::test::Type(d.BoxNumber, "B2");
        MoveTo(d, "", "ELSEWHERE");  // letter case of the type ignored; no centre, any centre
    });
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(SpaceOf("B1"), "TYPED");
    EXPECT_EQ(SpaceOf("B2"), "ELSEWHERE");
    EXPECT_EQ(Counts("ELSEWHERE"), "2/8");
}

TEST_F(BoxMove, TheSecondOfThreeLockedElsewhereIsTheOnlyOneLeft) {
    AddSpace("NEW", "RC1", 10, 5, 5);
    for (const char* b : {"B1", "B2", "B3"})
        AddBoxIn(b, "");
    ASSERT_EQ(OtherLocks("BOX", "B2"), 0);
    Open({0, 1, 2}, [&](offsite& d) {
        ui.AnswerMsgBox(ui::vbOK, "Box Record in Use (locked)");
        MoveTo(d, "RC1", "NEW");
    });
    EXPECT_EQ(MessageTexts(), Texts{"Box Record in Use (locked)"});
    EXPECT_EQ(SpaceOf("B1"), "NEW");
    EXPECT_EQ(SpaceOf("B2"), "");
    EXPECT_EQ(SpaceOf("B3"), "NEW");
    EXPECT_EQ(Counts("NEW"), "3/7");
    EXPECT_EQ(Movements().size(), 2u);
    EXPECT_EQ(AuditState().standard.size(), 2u);
}

TEST_F(BoxMove, ASpaceLockedElsewhereStopsTheBox) {
    AddSpace("OLD", "RC1", 10, 3, 7);
    AddSpace("NEW", "RC1", 10, 5, 5);
    AddBoxIn("B1", "OLD");
    ASSERT_EQ(OtherLocks("SPCE", "OLD"), 0);
    Open({0}, [&](offsite& d) {
        ui.AnswerMsgBox(ui::vbOK, "Space Record in Use (locked)");
        MoveTo(d, "RC1", "NEW");
    });
    EXPECT_EQ(MessageTexts(), Texts{"Space Record in Use (locked)"});
    EXPECT_EQ(Counts("NEW"), "5/5");
    EXPECT_EQ(SpaceOf("B1"), "OLD");
    // Our lock on the new space went with the box.
    EXPECT_EQ(OtherLocks("SPCE", "NEW"), 0);
}

TEST_F(BoxMove, AFailedWriteUndoesTheWholeMoveAndIsSaidOnce) {
    AddSpace("OLD", "RC1", 10, 3, 7);
    AddSpace("NEW", "RC1", 10, 5, 5);
    AddBoxIn("B1", "OLD");
    for (const char* failing : {"BOX", "SPCE old"}) {
        SCOPED_TRACE(failing);
        Archive::BeforeSpaceWrite = [&](std::string_view w) -> int16_t { return w == failing ? 110 : 0; };
        const std::size_t before = ui.MsgBoxes().size();
        Open({0}, [&](offsite& d) {
            ui.AnswerMsgBox(ui::vbOK, "could not be written (status 110)");
            MoveTo(d, "RC1", "NEW");
        });
        EXPECT_EQ(ui.MsgBoxes().size(), before + 1);
        EXPECT_EQ(Counts("OLD"), "3/7");
        EXPECT_EQ(Counts("NEW"), "5/5");
        EXPECT_EQ(SpaceOf("B1"), "OLD");
        EXPECT_TRUE(Movements().empty());
        const Audits a = AuditState();
        EXPECT_TRUE(a.standard.empty());
        EXPECT_EQ(a.standardCounter, "000500");
        EXPECT_EQ(AuditDataSet(), "db1/tst C00 000100");
        EXPECT_EQ(PickedBoxes(), Texts{"B1"});
    }
    EXPECT_EQ(ui.MsgBoxes().back().text,
              "Movement aborted - Box No. B1\rThe old space's record could not be written (status 110).");
}

TEST_F(BoxMove, AFailedAuditRecordUndoesTheMove) {
    AddSpace("NEW", "RC1", 10, 5, 5);
    AddBoxIn("B1", "");
    // "C00" of the standard set held by another writer for longer than the writer waits.
    int16_t writer = -1;
    ASSERT_EQ(recordio::io_connect(1, writer), recordio::kOk);
    std::string dir = "data", prefix = "std", path;
    ASSERT_EQ(recordio::io_setDirectory(writer, dir, prefix), recordio::kOk);
    recordio::TableControlBlock conf;
    std::memset(&conf, 0, sizeof conf);
    std::memcpy(conf.Code, "CONF", 4);
    std::memset(conf.Buffer, ' ', sizeof conf.Buffer);
    std::memcpy(conf.Buffer, "C00", 3);
    conf.ConnectionNo = writer;
    ASSERT_EQ(recordio::io_open(conf, path), recordio::kOk);
    ASSERT_EQ(recordio::io_read(conf, 0, 1), recordio::kOk);
    Open({0}, [&](offsite& d) {
        ui.AnswerMsgBox(ui::vbOK, "The audit record could not be written.");
        MoveTo(d, "RC1", "NEW");
    });
    recordio::io_disconnect(1, writer);
    EXPECT_EQ(MessageTexts(), Texts{"Movement aborted - Box No. B1\rThe audit record could not be written."});
    EXPECT_EQ(Counts("NEW"), "5/5");
    EXPECT_EQ(SpaceOf("B1"), "");
    EXPECT_TRUE(Movements().empty());
    EXPECT_EQ(AuditDataSet(), "db1/tst C00 000100");
    EXPECT_EQ(PickedBoxes(), Texts{"B1"});
}

TEST_F(BoxMove, ASecondMoveInTheSameMinuteRewritesItsMovementAndIsAudited) {
    AddSpace("S1", "RC1", 10, 5, 5);
    AddSpace("S2", "RC1", 10, 5, 5);
    AddBoxIn("B1", "");
    Open({0}, [&](offsite& d) {
        MoveTo(d, "RC1", "S1");
        ui::test::Type(d.Space_No, "S2");
        ui::test::Click(d.Ok);
    });
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(Counts("S1"), "5/5");
    EXPECT_EQ(Counts("S2"), "4/6");
    EXPECT_EQ(Movements(), Texts{"B1|S|S2|0907|" + std::string(10, ' ')});
    EXPECT_EQ(AuditState().standard, (Texts{"000501|B1||R|TESTER|S1|0000", "000502|B1||R|TESTER|S2|0000"}));
}

TEST_F(BoxMove, ABoxTypedOverTheSelectionIsTheOneMoved) {
    AddSpace("NEW", "RC1", 10, 5, 5);
    for (const char* b : {"B1", "B2", "B3"})
        AddBoxIn(b, "");
    Open({0, 1}, [&](offsite& d) {
        ui::test::Type(d.BoxNumber, "B3");
        MoveTo(d, "RC1", "NEW");
    });
    EXPECT_EQ(SpaceOf("B1"), "");
    EXPECT_EQ(SpaceOf("B2"), "");
    EXPECT_EQ(SpaceOf("B3"), "NEW");
    EXPECT_EQ(modMain::SelectedBoxNos, (Texts{"B3", ""}));
}

TEST_F(BoxMove, ABoxPickedInTheDialogIsMoved) {
    AddSpace("NEW", "RC1", 10, 5, 5);
    AddBoxIn("B1", "");
    pickers.answers = {{true, {}, Pad("B1", 20) + "whatever follows"}};
    Open({}, [&](offsite& d) {
        EXPECT_EQ(d.BoxNumber.Text(), "");
        ui::test::Click(d.Box_button);
        EXPECT_EQ(d.BoxNumber.Text(), Pad("B1", 20));
        MoveTo(d, "RC1", "NEW");
    });
    EXPECT_EQ(pickers.calls, Texts{"BoxNumberList multi"});
    EXPECT_EQ(SpaceOf("B1"), "NEW");
}

TEST_F(BoxMove, TheSpacePickerOffersTheCentresSpacesOfTheBoxesType) {
    // RC2's S2 comes first by record number: a read by number alone would find it.
    AddSpace("S2", "RC2", 10, 5, 5, "SMALL");
    AddSpace("S1", "RC1", 10, 5, 5, "BIG");
    AddSpace("S2", "RC1", 10, 5, 5, "SMALL");
    AddSpace("S3", "RC1", 10, 5, 5, "SMALL");
    AddBoxIn("B1", "", "SMALL");
    Open({0}, [&](offsite& d) {
        ui::test::Type(d.RCCombo, "RC1");
        ui.OnModal<SpaceNoList2>([&](SpaceNoList2& f) {
            ASSERT_EQ(f.Table1.ItemCount(), 2);  // RC1's spaces of type SMALL
            ui::test::ClickItem(f.Table1, 1);
            ui::test::Click(f.Ok);
        });
        ui::test::Click(d.cmdSpaceNo);
        EXPECT_EQ(General::RTrim(d.Space_No.Text()), "S2");
        EXPECT_EQ(d.ActiveControl(), &d.Space_No);
        ui::test::Click(d.Ok);
    });
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(SpaceOf("B1"), "S2");
    EXPECT_EQ(Counts("S2", "RC1"), "4/6");
    EXPECT_EQ(Counts("S2", "RC2"), "5/5");
}

TEST_F(BoxMove, TheSpacePickerWantsAKnownRecordsCentre) {
    Open({}, [&](offsite& d) {
        ui.AnswerMsgBox(ui::vbOK, "No Records Center is specified.");
        ui::test::Click(d.cmdSpaceNo);
        ui::test::Type(d.RCCombo, "RC9");
        ui.AnswerMsgBox(ui::vbOK, "Records Center is invalid.");
        ui::test::Click(d.cmdSpaceNo);
    });
    EXPECT_EQ(MessageTexts(), (Texts{"No Records Center is specified.", "Records Center is invalid."}));
}

// The picker buttons look as the disposition dialog's do.
TEST_F(BoxMove, ThePickerButtonsShowTheDispositionDialogsDots) {
    AddBoxIn("B1", "");
    const std::string dots = ui::The<ArchDlg>().Box_button.Caption();
    ASSERT_EQ(dots, "...");
    Open({0}, [&](offsite& d) {
        EXPECT_TRUE(d.Box_button.Visible());
        EXPECT_EQ(d.Box_button.Caption(), dots);
        EXPECT_EQ(d.cmdSpaceNo.Caption(), dots);
    });
}

// The box's picking-list entry is part of its move: when it cannot be written, nothing of the
// move stays, and that is said once.
TEST_F(BoxMove, AnEntryThatCannotBeWrittenUndoesTheMove) {
    AddSpace("OLD", "RC1", 10, 3, 7);
    AddSpace("NEW", "RC1", 10, 5, 5);
    fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_SpaceNo, "OLD"}});  // not on the list
    Disposition::BeforeChange = [](std::string_view change) -> int16_t {
        return change == "PL add" ? 110 : 0;
    };
    Open({}, [&](offsite& d) {
        ui.AnswerMsgBox(ui::vbOK, "Movement aborted");
        ui::test::Type(d.BoxNumber, "B1");
        MoveTo(d, "RC1", "NEW");
    });
    Disposition::BeforeChange = nullptr;
    EXPECT_EQ(
        MessageTexts(),
        Texts{"Movement aborted - Box No. B1\rThe picking-list entry could not be written (status 110)."});
    EXPECT_EQ(SpaceOf("B1"), "OLD");
    EXPECT_EQ(Counts("OLD"), "3/7");
    EXPECT_EQ(Counts("NEW"), "5/5");
    EXPECT_TRUE(Movements().empty());
    const Audits a = AuditState();
    EXPECT_TRUE(a.standard.empty());
    EXPECT_EQ(a.standardCounter, "000500");
    EXPECT_EQ(PickedBoxes(), Texts{});
    EXPECT_EQ(AuditDataSet(), "db1/tst C00 000100");
}

// A key the user presses while the move is written and its banner stands waits in the queue: it
// is dropped once the run is over, and never moves the box again.
TEST_F(BoxMove, AnEnterQueuedDuringTheMoveIsDropped) {
    AddSpace("OLD", "RC1", 10, 3, 7);
    AddSpace("NEW", "RC1", 10, 5, 5);
    AddBoxIn("B1", "OLD");
    Open({0}, [&](offsite& d) {
        Archive::BeforeSpaceWrite = [&d](std::string_view) -> int16_t {
            Archive::BeforeSpaceWrite = nullptr;
            disposition_support::QueueEnter(d);
            return 0;
        };
        MoveTo(d, "RC1", "NEW");
        ui::test::Wait(50);  // the dialog is back to listening
    });
    EXPECT_EQ(MessageTexts(), Texts{});
    EXPECT_EQ(SpaceOf("B1"), "NEW");
    EXPECT_EQ(Counts("NEW"), "4/6");
    EXPECT_EQ(AuditState().standard, (Texts{"000501|B1||R|TESTER|NEW|0000"}));
}

// The store fails while the second of three boxes is moved: the run ends there, said once, and
// the boxes left stay where they were.
class BoxMoveStoreFails : public disposition_support::FailingStore<BoxMove> {};

TEST_P(BoxMoveStoreFails, TheRunStopsAtTheBoxAndSaysWhy) {
    AddSpace("OLD", "RC1", 10, 7, 3);
    AddSpace("NEW", "RC1", 10, 10, 0);
    for (const char* box : {"B1", "B2", "B3"})
        AddBoxIn(box, "OLD");
    int arrivals = 0;
    Archive::BeforeSpaceWrite = [&](std::string_view write) -> int16_t {
        if (write == "SPCE new" && ++arrivals == 2) Fail();
        return 0;
    };
    ui.AnswerMsgBox(ui::vbOK, "The run was stopped: 1 of 3 items were done.");
    Open({0, 1, 2}, [&](offsite& d) { MoveTo(d, "RC1", "NEW"); });
    Recover();
    const Texts told = MessageTexts();
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
    EXPECT_EQ(told[0].rfind("Box B2 was not changed: the database failed (", 0), 0u) << told[0];
    EXPECT_NE(told[0].find(Reason()), std::string::npos) << told[0];
    EXPECT_EQ(SpaceOf("B1"), "NEW");
    EXPECT_EQ(SpaceOf("B2"), "OLD");
    EXPECT_EQ(SpaceOf("B3"), "OLD");
    EXPECT_EQ(Counts("NEW"), "9/1");
    EXPECT_EQ(Counts("OLD"), "8/2");
}

INSTANTIATE_TEST_SUITE_P(Engines, BoxMoveStoreFails, testing::ValuesIn(storetest::Engines()),
                         disposition_support::EngineName);

// Another workstation that reads the standard set's "C00" for update while a move runs finds it
// held by the move until the move has committed, also once the audit tables have gone back to
// the user's data set; then it reads the counter the move left, never the old one.
class BoxMoveCounter : public disposition_support::OnEachEngine<BoxMove> {
  protected:
    void TearDown() override {
        Disposition::BeforeChange = nullptr;
        OnEachEngine<BoxMove>::TearDown();
    }
};

TEST_P(BoxMoveCounter, TheStandardSetsCounterStaysHeldUntilTheMoveIsCommitted) {
    AddSpace("NEW", "RC1", 10, 5, 5);
    AddBoxIn("B1", "");
    audit_support::OtherConnection standard("data", "std");
    std::string seen;
    // The picking-list entry, the move's last change: its audit record is written.
    Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
        if (change == "PL add") seen = standard.Counter();
        return 0;
    };
    Open({0}, [&](offsite& d) { MoveTo(d, "RC1", "NEW"); });
    EXPECT_EQ(seen, "84");
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(SpaceOf("B1"), "NEW");
    EXPECT_EQ(standard.Counter(), "000501");
    EXPECT_EQ(AuditState().standard, (Texts{"000501|B1||R|TESTER|NEW|0000"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, BoxMoveCounter, testing::ValuesIn(storetest::Engines()),
                         disposition_support::EngineName);

// Run by BoxMoveKilled below in a process of its own, which is killed in the banner.
TEST_F(BoxMove, KilledInTheBannerWorker) {
    AddSpace("OLD", "RC1", 10, 3, 7);
    AddSpace("NEW", "RC1", 10, 5, 5);
    fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_SpaceNo, "OLD"}});  // not on the list
    if (!killed_worker::ReportDatabase(fx().DatabaseFile())) GTEST_SKIP() << "run by BoxMoveKilled";
    offsite::BannerMilliseconds = 10 * 60 * 1000;
    Open({}, [&](offsite& d) {
        ui::test::Type(d.BoxNumber, "B1");
        MoveTo(d, "RC1", "NEW");
    });
    ADD_FAILURE() << "not killed in the banner";
}

// A workstation killed once a box's move is committed, while its banner shows: the box has moved
// with everything of the move, its picking-list entry included.
TEST(BoxMoveKilled, AMovedBoxHasItsPickingListEntry) {
    if (killed_worker::InWorker()) GTEST_SKIP() << "the worker's own run";
    ui::test::TestUi ui;
    killed_worker::Worker worker("BoxMove.KilledInTheBannerWorker");
    const std::string database = worker.Database();
    ASSERT_FALSE(database.empty());
    killed_worker::Store store(database, {Tbl::BOX, Tbl::SPCE, Tbl::BXMV, Tbl::PL});
    auto read = [](int t, Fld::FieldId key, const std::string& value) {
        Vb_io::ClearRecord(t);
        Vb_io::SetField(key, value);
        Vb_io::vb_io_read(t, 0, 0);
        return Vb_io::IoStatus == Vb_io::Ok;
    };
    ASSERT_TRUE(worker.KillWhen(
        [&] { return read(Tbl::BOX, Fld::BOX_BoxNo, "B1") && Vb_io::GetText(Fld::BOX_SpaceNo) == "NEW"; }));

    EXPECT_EQ(store.Entries("B", "B1"), 1);
    EXPECT_EQ(store.Count(Tbl::BXMV), 1);
    for (const char* space : {"OLD", "NEW"}) {
        ASSERT_TRUE(read(Tbl::SPCE, Fld::SPCE_SpaceNo, space)) << space;
        EXPECT_EQ(Vb_io::GetNumber(Fld::SPCE_SpaceLeft), 4) << space;
        EXPECT_EQ(Vb_io::GetNumber(Fld::SPCE_BoxesPresent), 6) << space;
    }
    store.Standard(Tbl::AUD, [&] { EXPECT_EQ(store.Count(Tbl::AUD), 1); });
}

}  // namespace
