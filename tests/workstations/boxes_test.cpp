// Found by the soak: what one workstation's box moves leave behind for the others, and what a box
// destruction tells when another workstation holds the box's space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disposition/audit_support.h"
#include "disposition/disposition_support.h"
#include "disposition/offsite.h"
#include "workbench/window_support.h"

namespace {

using window_support::Pad;

class Boxes : public window_support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The real box move and audit writer; the views and pickers stand in. The box tables are
        // in the user's data set here, the audit records of its moves in the standard one.
        neighbours_support::Install([this](contracts::Neighbours& n) {
            n.views = &views;
            n.pickers = &pickers;
        });
        fx().InStandardSet([&] {
            audit_support::AddSystemConfig(fx(), "000500");
            fx().Open(Tbl::AUD);
        });
        OpenTables();
        for (int t : {Tbl::SPCE, Tbl::RPST, Tbl::BXMV})
            fx().Open(t);
        fx().Add(Tbl::RPST, {{Fld::RPST_RecordsCenter, "RC1"}});
        for (const char* space : {"S1", "S2", "S3"})
            fx().Add(Tbl::SPCE, {{Fld::SPCE_SpaceNo, space},
                                 {Fld::SPCE_RecordsCenter, "RC1"},
                                 {Fld::SPCE_Capacity, 5},
                                 {Fld::SPCE_SpaceLeft, std::string(space) == "S1" ? 4 : 5},
                                 {Fld::SPCE_BoxesPresent, std::string(space) == "S1" ? 1 : 0}});
        fx().Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}, {Fld::BOX_SpaceNo, "S1"}});
        Pick("B", "B1");
        offsite::BannerMilliseconds = 0;
    }
    void TearDown() override {
        ui::The<offsite>().Unload();
        WindowTest::TearDown();
    }

    // The main window's OffSite on the box list's first line; `script` acts in the dialog.
    void Move(const std::function<void(offsite&)>& script) {
        Archiving& w = Window();
        ui::test::Click(w.OptB);
        Select(w, {0}, 0);
        ui.OnModal<offsite>([&](offsite& d) {
            script(d);
            ui::test::Click(d.Cancel);
        });
        ui::test::Click(w.IntStoBtn);
    }
    static void To(offsite& d, const std::string& space) {
        ui::test::Type(d.RCCombo, "RC1");
        ui::test::Type(d.Space_No, space);
        ui::test::Click(d.Ok);
    }

    // The status of another workstation's locking read of each movement record of the box.
    std::vector<int> OthersLockMovements() {
        std::vector<int> statuses;
        int16_t other = -1;
        const int16_t own = modMain::DbHandle;
        Vb_io::vb_io_connect(1, other);
        EXPECT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_setup(other);
        Vb_io::vb_io_setDirectory(other, modMain::DatabaseDir, modMain::DbPrefix);
        Vb_io::SetConnection(other);
        Vb_io::vb_io_open(Tbl::BXMV, "");
        std::vector<int32_t> bookmarks;
        Vb_io::ClearRecord(Tbl::BXMV);
        Vb_io::vb_io_start(Tbl::BXMV, 0, 0, 1);
        for (Vb_io::vb_io_next(Tbl::BXMV, 0); Vb_io::IoStatus == 0; Vb_io::vb_io_next(Tbl::BXMV, 0)) {
            int32_t b = 0;
            Vb_io::vb_io_get_bookmark(Tbl::BXMV, b);
            bookmarks.push_back(b);
        }
        Vb_io::vb_io_endstart(Tbl::BXMV);
        for (int32_t b : bookmarks) {
            Vb_io::vb_io_readrec(Tbl::BXMV, b, 2);
            statuses.push_back(Vb_io::IoStatus);
        }
        Vb_io::vb_io_disconnect(1, other);
        Vb_io::SetConnection(own);
        return statuses;
    }

    disposition_support::FakePickers pickers;
};

// The box's space is another workstation's while it moves a box there: the destruction changes
// nothing and says that the space was in use, as every item says a record in use.
TEST_F(Boxes, ADestructionWhoseSpaceIsInUseSaysSo) {
    audit_support::OtherConnection other(fx());
    ASSERT_EQ(other.Lock("SPCE", {{0, Pad("S1", 20)}}), 0);
    Archiving& w = Window();
    ui::test::Click(w.OptB);
    Select(w, {0}, 0);
    ui.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
    ui.AnswerMsgBox(ui::vbOK, "Marking records as destroyed, are you sure?");
    ui.AnswerMsgBox(ui::vbOK, "Box B1 was not changed: the space's counts failed (status 84).");
    ui.OnModal<ArchDlg>([](ArchDlg& d) {
        ui::test::Click(d.Ok);
        ui::test::Click(d.Cancel);
    });
    ui::test::Click(w.DestroyBtn);
    EXPECT_EQ(MessageTexts().size(), 3u) << testing::PrintToString(MessageTexts());
    ASSERT_TRUE(fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, "B1"}}));
    EXPECT_EQ(Vb_io::GetText(Fld::BOX_Status), "");
    EXPECT_EQ(Vb_io::GetText(Fld::BOX_SpaceNo), "S1");
}

// Two moves of one box within one minute: the second takes over the first's movement record
// (one per minute), and that record is let go with the move, so that another workstation can move
// the box in that minute too.
TEST_F(Boxes, TwoInOneMinuteLeaveNoMovementRecordLocked) {
    Move([&](offsite& d) {
        To(d, "S2");
        To(d, "S3");
    });
    EXPECT_TRUE(MessageTexts().empty()) << testing::PrintToString(MessageTexts());
    ASSERT_TRUE(fx().Read(Tbl::BOX, 0, {{Fld::BOX_BoxNo, "B1"}}));
    EXPECT_EQ(Vb_io::GetText(Fld::BOX_SpaceNo), "S3");
    EXPECT_EQ(OthersLockMovements(), std::vector<int>{0});
}

}  // namespace
