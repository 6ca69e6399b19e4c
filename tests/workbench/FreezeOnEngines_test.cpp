// Freeze and unfreeze on each engine the record store runs on: the raw-column statements on the
// store's own SQLite file and on its PostgreSQL server (with a server only).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDateTime>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "recordio/settings.h"
#include "recordio/store_fixture.h"
#include "records/Vb_io.h"
#include "session/modMain.h"
#include "sharedvalues/session_fixture.h"
#include "ui/gtest_ui.h"
#include "workbench/FreezeSql.h"
#include "workbench/freeze_support.h"
#include "workbench/modFreeze.h"

namespace {

namespace fs = std::filesystem;

class FreezeOnEngineTest : public testing_support::SessionTest,
                           public ::testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        ::setenv("BOXWELL_SETTINGS", (Folder() + "/no-settings.ini").c_str(), 1);
        sharedvalues::ipc_write(SharedKey::UserId, "tester", 6);
        ui_.SetNow(QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
        dir_ = storetest::MakeTempDir();
        recordio::InstallationSettings s;
        s.engine = GetParam();
        s.databaseFile = (dir_ / "records.db").string();
        s.traceFile = (dir_ / "trace.log").string();
        if (GetParam() == "postgres") {
            if (storetest::TestServer().empty())
                GTEST_SKIP() << "no PostgreSQL server given (BOXWELL_PG_CONNINFO)";
            std::string error;
            ASSERT_TRUE(server_.Create(&error)) << error;
            s.postgresConnInfo = server_.conninfo();
        }
        recordio::SetSettings(s);
        std::string why;
        ASSERT_EQ(recordio::io_createDatabase(&why), recordio::kOk) << why;
        Vb_io::vb_io_connect(1, modMain::DbHandle);
        ASSERT_EQ(Vb_io::IoStatus, 0);
        modMain::DatabaseDir = "db1";
        modMain::DbPrefix = "tst";
        Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
        Vb_io::InitTableCodes();
        Vb_io::InitFieldInfo();
        Vb_io::vb_io_open(Tbl::FILE, "");
        ASSERT_EQ(Vb_io::IoStatus, 0);
        connected_ = true;
    }
    void TearDown() override {
        if (connected_) {
            Vb_io::vb_io_close(Tbl::FILE);
            Vb_io::vb_io_disconnect(1, modMain::DbHandle);
        }
        server_.Drop();
        fs::remove_all(dir_);
        ::unsetenv("BOXWELL_SETTINGS");
        SessionTest::TearDown();
    }

    void AddFile(const std::string& fileNo, int internalNo, const std::string& code) {
        Vb_io::ClearRecord(Tbl::FILE);
        Vb_io::SetField(Fld::FILE_FileNo, fileNo);
        Vb_io::SetField(Fld::FILE_PartNo, "0001");
        Vb_io::SetField(Fld::FILE_Field84, internalNo);
        for (Fld::FieldId f : {Fld::FILE_Disposition, Fld::FILE_Disposition2, Fld::FILE_Disposition3})
            Vb_io::SetField(f, code);
        Vb_io::vb_io_add(Tbl::FILE);
        ASSERT_EQ(Vb_io::IoStatus, 0);
    }
    std::string Codes(const std::string& fileNo) {
        Vb_io::SetField(Fld::FILE_FileNo, fileNo);
        Vb_io::SetField(Fld::FILE_PartNo, "0001");
        Vb_io::vb_io_read(Tbl::FILE, 0, 0);
        if (Vb_io::IoStatus != 0) return "missing";
        return Vb_io::GetText(Fld::FILE_Disposition) + " " + Vb_io::GetText(Fld::FILE_Disposition2) + " " +
               Vb_io::GetText(Fld::FILE_Disposition3);
    }
    // The freeze history through the raw dialect's own functions, oldest first.
    std::string History() {
        ado::Connection cn;
        ado::Recordset rs;
        ado::Status s = cn.Open("DSN=inhqsbl6;UID=;PWD=");
        if (s.ok())
            s = rs.Open(
                "select HEXTOCHAR(RAWTOHEX(frz_type)) as t, HEXTOCHAR(RAWTOHEX(frz_internal_no)) as i, "
                "frz_date as d, HEXTOCHAR(RAWTOHEX(frz_user_id)) as u, HEXTOCHAR(RAWTOHEX(frz_reason)) as r, "
                "HEXTOCHAR(RAWTOHEX(frz_prev_disposition)) as p from tst_frz order by bookmark",
                cn);
        if (!s.ok()) return "error: " + s.message();
        std::string out;
        for (; !rs.Eof(); rs.MoveNext()) {
            out += out.empty() ? "" : ";";
            for (const char* c : {"t", "i", "d", "u", "r", "p"})
                out += std::string(*c == 't' ? "" : "|") + rs.Value(c).value_or("NULL");
        }
        return out;
    }

    ui::test::TestUi ui_;
    freeze_support::FakeWindow window_;
    fs::path dir_;
    storetest::ScratchDatabase server_;
    bool connected_ = false;
};

INSTANTIATE_TEST_SUITE_P(Engines, FreezeOnEngineTest, ::testing::ValuesIn(storetest::Engines()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST_P(FreezeOnEngineTest, FreezeAndUnfreezeWithQuotesAndPercentSigns) {
    AddFile("O'B%1", 21, "003");
    AddFile("F2", 22, "001");
    window_.AddLine("O'B%1", "0001", "003");
    window_.AddLine("F2", "0001", "001", /*selected=*/false);
    ui_.OnModal<frmFrzReason>([](frmFrzReason& f) {
        f.frzReason.SetText("it's 100% wet \xE9t\xE9");  // Windows-1252 letters too
        ui::test::Click(f.Ok);
    });
    modFreeze::FreezeSelected(window_);
    EXPECT_EQ(Codes("O'B%1"), "007 007 007");
    EXPECT_EQ(Codes("F2"), "001 001 001");
    EXPECT_TRUE(modFreeze::IsFileFrozen("00000021"));
    EXPECT_FALSE(modFreeze::IsFileFrozen("00000022"));

    window_.lines[0] = {freeze_support::Pad("O'B%1", 20) + "\t0001\t007", true};
    ui_.OnModal<frmFrzReason>([](frmFrzReason& f) {
        f.frzReason.SetText("dried");
        ui::test::Click(f.Ok);
    });
    modFreeze::UnfreezeSelected(window_);
    EXPECT_EQ(Codes("O'B%1"), "003 003 003");
    EXPECT_EQ(History(),
              "F|00000021|2024-03-05|tester|it's 100% wet \xE9t\xE9|003;"
              "U|00000021|2024-03-05|tester|dried|007");
    EXPECT_TRUE(ui_.MsgBoxes().empty());
}

// Another workstation changes the file while the freeze's transaction runs: on PostgreSQL the
// freeze's write waits for that change and its transaction fails whole as it commits, on SQLite the
// freeze waits to begin. Either way the freeze is done on the file as the change left it, and
// nothing is said.
TEST_P(FreezeOnEngineTest, AFreezeThatMeetsAnotherWorkstationsChangeIsDoneOnWhatThatChangeLeft) {
    AddFile("F1", 17, "003");
    window_.AddLine("F1", "0001", "003");
    const std::string rest = freeze_support::Pad("F1", 20) + "0001";
    const std::string change = FreezeSql::UpdateKeys("00000017", "004" + rest, "004 " + rest);
    std::promise<void> holding, released;
    std::future<void> release = released.get_future();
    std::thread other([&] {
        ado::Connection cn;
        if (!cn.Open("DSN=inhqsbl6;UID=;PWD=").ok() || !cn.BeginTrans().ok() || !cn.Execute(change).ok()) {
            holding.set_value();
            return;
        }
        holding.set_value();
        release.wait_for(std::chrono::seconds(10));
        cn.CommitTrans();
    });
    holding.get_future().wait();
    ui_.OnModal<frmFrzReason>([&](frmFrzReason& f) {
        f.frzReason.SetText("hold");
        // The freeze's transaction has read the file when the other one lets go.
        std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            released.set_value();
        }).detach();
        ui::test::Click(f.Ok);
    });
    modFreeze::FreezeSelected(window_);
    other.join();
    EXPECT_EQ(Codes("F1"), "007 007 007");
    EXPECT_EQ(History(), "F|00000017|2024-03-05|tester|hold|004");
    EXPECT_TRUE(ui_.MsgBoxes().empty()) << ui_.MsgBoxes()[0].text;
}

}  // namespace
