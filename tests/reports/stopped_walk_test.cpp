// A store that fails while a disposal-action report is made: the report stops as Cancel stops it
// (nothing written, the document discarded) and the user is told once what could not be read,
// on SQLite (the database file's disk fails) and on PostgreSQL (the server ends the sessions).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "disposal_support.h"
#include "recordio/store_fixture.h"

namespace {

using namespace disposal_support;
using report_support::Options;

// Every descriptor of this process open on one of `files`, made to fail each read and write (as
// a disk that failed would) until Restore. The store's lock file and shared memory stay.
class FailedDisk {
  public:
    void Fail(const std::vector<std::string>& files) {
        const int broken = ::open("/dev/null", O_WRONLY);  // reads from it fail
        ASSERT_GE(broken, 0);
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const auto target = std::filesystem::read_symlink(entry.path(), ec);
            if (ec) continue;
            for (const std::string& file : files) {
                if (target != std::filesystem::path(file)) continue;
                const int fd = std::stoi(entry.path().filename().string());
                kept_.push_back({fd, ::dup(fd)});
                ::dup2(broken, fd);
            }
        }
        ::close(broken);
        ASSERT_FALSE(kept_.empty()) << "no descriptor on the database file";
    }
    void Restore() {
        for (auto [fd, copy] : kept_) {
            ::dup2(copy, fd);
            ::close(copy);
        }
        kept_.clear();
    }
    ~FailedDisk() { Restore(); }

  private:
    std::vector<std::pair<int, int>> kept_;
};

// When the store fails: after the third box is printed (the box walk yields after each box), or
// before the file-folder report begins (that walk does not yield).
struct When {
    const char* name;
    const char* type;  // of the picking list's entries
    bool midWalk;
};
const When kWhen[] = {{"boxes_mid_walk", "B", true}, {"files_at_the_start", "F", false}};
void PrintTo(const When& w, std::ostream* os) {
    *os << w.name;
}

class StoppedWalk : public DisposalTest,
                    public ::testing::WithParamInterface<std::tuple<std::string, When>> {
  protected:
    const std::string& StoreEngine() const { return std::get<0>(GetParam()); }
    const When& Moment() const { return std::get<1>(GetParam()); }
    bool OnServer() const { return StoreEngine() == "postgres"; }

    void SetUp() override {
        DisposalTest::SetUp();
        if (OnServer()) {
            if (storetest::TestServer().empty())
                GTEST_SKIP() << "no PostgreSQL server given (BOXWELL_PG_CONNINFO)";
            std::string error;
            ASSERT_TRUE(server_.Create(&error)) << error;
        }
        fx_.reset();
        fixtures::RecordFixture::Options options;
        options.engine = StoreEngine();
        options.conninfo = server_.conninfo();
        fx_ = std::make_unique<fixtures::RecordFixture>(options);
        OpenTables();
        audit_support::AddSystemConfig(fx(), "000100");
    }
    void TearDown() override {
        Recover();
        DisposalTest::TearDown();
        server_.Drop();
    }

    // A picking list longer than the store reads ahead in one go: `entries` entries of `type`, the
    // first five with their records.
    void LongList(const char* type, int entries) {
        ASSERT_EQ(Vb_io::vb_io_begin(modMain::DbHandle), 0);
        for (int i = 1; i <= entries; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "%c%05d", type[0], i);
            if (type[0] == 'F') {
                if (i <= 5) AddFile(number, "0001", "002");  // and its entry
                else Pick(type, number, "0001");
            } else {
                if (i <= 5) Box(number, i, 0, {}, 0, false);
                Pick(type, number);
            }
        }
        ASSERT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0);
    }

    // Another connection writes: on SQLite the next read transaction then finds its cached pages
    // out of date and must read the disk.
    void ChangeElsewhere() {
        int16_t other = -1;
        ASSERT_EQ(recordio::io_connect(1, other), recordio::kOk);
        std::string directory = "db1", prefix = "tst";
        ASSERT_EQ(recordio::io_setDirectory(other, directory, prefix), recordio::kOk);
        storetest::Block dept("DEPT", other);
        ASSERT_EQ(dept.Open(), recordio::kOk);
        ASSERT_EQ(dept.Set(0, 4, "ZZZZ").Add(), recordio::kOk);
        dept.Close();
        recordio::io_disconnect(1, other);
    }
    // The store fails until Recover: the server ends every session and takes no new one (as a
    // stopped server), or the database file's disk fails.
    void FailStore() {
        if (OnServer()) {
            AllowConnections(false);
            server_.EndSessions();
        } else {
            disk_.Fail({fx().DatabaseFile(), fx().DatabaseFile() + "-wal"});
        }
    }
    void Recover() {
        if (OnServer() && !server_.conninfo().empty()) AllowConnections(true);
        disk_.Restore();
    }
    void AllowConnections(bool allow) {
        std::string error;
        EXPECT_TRUE(storetest::ScratchDatabase::Admin(
            "ALTER DATABASE \"" + storetest::ConnOption(server_.conninfo(), "dbname") + "\" ALLOW_CONNECTIONS " +
                (allow ? "true" : "false"),
            &error))
            << error;
    }

    storetest::ScratchDatabase server_;
    FailedDisk disk_;
};

INSTANTIATE_TEST_SUITE_P(Engines, StoppedWalk,
                         ::testing::Combine(::testing::ValuesIn(storetest::Engines()), ::testing::ValuesIn(kWhen)),
                         [](const auto& i) {
                             return std::get<1>(i.param).name + std::string("_") + std::get<0>(i.param);
                         });

// The report is stopped, no file is written, the document is discarded, one message says what
// could not be read, and the main window is usable again.
TEST_P(StoppedWalk, AStoreFailureStopsTheReportAndSaysWhatFailed) {
    const When& c = Moment();
    {
        LongList(c.type, 2500);
        StartUp();
        Archiving& w = Window();
        ui::OptionButton& option = c.type[0] == 'B' ? w.OptB : w.OptF;
        ui::test::Click(option);
        ChangeElsewhere();
        bool failed = false;
        std::function<void()> watch = [&] {
            if (!failed && modvsPrinter::ReportTableOpen && modvsPrinter::ReportRows == 3) {
                failed = true;
                FailStore();
            }
            if (!modvsPrinter::ReportStopped && !w.Enabled())
                QMetaObject::invokeMethod(qApp, watch, Qt::QueuedConnection);
        };
        if (c.midWalk) {
            QMetaObject::invokeMethod(qApp, watch, Qt::QueuedConnection);
        } else {
            FailStore();
            failed = true;
        }
        AnswerOptions({.toFile = true});
        ui.AnswerFileDialog(dir.File("report.pdf"));
        ui.AnswerMsgBox(ui::vbOK, "The report was stopped: ");
        Print();
        Recover();

        EXPECT_TRUE(failed);
        const std::vector<std::string> told = MessageTexts();
        ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        EXPECT_EQ(told[0].rfind("The report was stopped: ", 0), 0u) << told[0];
        EXPECT_NE(told[0].find(" could not be read (status "), std::string::npos) << told[0];
        EXPECT_TRUE(modvsPrinter::ReportStopped);
        EXPECT_EQ(Engine().State(), printing::kDocEmpty) << "the document is discarded";
        EXPECT_FALSE(Browser().IsLoaded());
        EXPECT_FALSE(Progress().IsLoaded());
        EXPECT_TRUE(dir.Files().empty()) << "no report file";
        ui::test::Wait(600);
        EXPECT_TRUE(w.Enabled());
    }
}

}  // namespace
