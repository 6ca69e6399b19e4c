#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "disposition/audit_support.h"
#include "disposition/disposition_support.h"
#include "fixtures/AtTheMessage.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "workbench/freeze_support.h"
#include "workbench/modFreeze.h"

namespace {

using audit_support::AddSystemConfig;
using audit_support::AuditRecords;
using Texts = std::vector<std::string>;

const std::string kQuestion =
    "For all Files with a Disposition Code of 002 to 006 and 008 to 009, do you wish to change them to 001 "
    "(Active) ?\r\n\r\nNote that you may be changing Files marked as Archived, Intermediate, Destroyed, and "
    "Missing back to an Active state. Files marked as Frozen will not have their Disposition changed.";

class MakeActiveTest : public freeze_support::FreezeTest {
  protected:
    void SetUp() override {
        FreezeTest::SetUp();
        sharedvalues::ipc_write(SharedKey::UserAoNo, "AO7", 3);
        fx().Open(Tbl::AUD);
        fx().Open(Tbl::CONF);
        AddSystemConfig(fx(), "000041");
    }
};

TEST_F(MakeActiveTest, ChangesWhatIsNeitherActiveNorFrozenAndAuditsIt) {
    AddFile("A1", "0001", 1, "002");
    AddFile("B1", "0001", 2, "007");
    AddFile("C1", "0001", 3, "007");
    window_.AddLine("A1", "0001", "002");
    window_.AddLine("B1", "0001", "007");  // dropped by the selection check
    window_.AddLine("C1", "0001", "003");  // frozen since the list was filled
    ui_.AnswerMsgBox(ui::vbYes, "do you wish to change them to 001");
    modFreeze::MakeSelectedActive(window_);

    ASSERT_EQ(ui_.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui_.MsgBoxes()[0].text, kQuestion);
    EXPECT_EQ(ui_.MsgBoxes()[0].style, ui::vbQuestion | ui::vbYesNo);
    EXPECT_EQ(ui_.MsgBoxes()[0].title, "Vurazeviv");
    EXPECT_EQ(window_.validations, Texts{"001"});
    EXPECT_EQ(window_.fileNos, (Texts{freeze_support::Pad("A1", 20), freeze_support::Pad("C1", 20)}));
    EXPECT_EQ(window_.partNos, (Texts{"0001", "0001"}));

    EXPECT_EQ(Codes("A1", "0001"), "001 001 001");
    EXPECT_EQ(Codes("C1", "0001"), "007 007 007");
    EXPECT_EQ(Codes("B1", "0001"), "007 007 007");
    EXPECT_EQ(AuditRecords(fx()), Texts{"000042|A1|0001|C|TESTER|AO7|0000"});
    EXPECT_EQ(audit_support::StoredCounter(fx()), "000042");
    EXPECT_EQ(window_.modeSwitches, 1);
    EXPECT_EQ(window_.listClicks, 1);
    // Nothing else of the file changed; the freeze history is SQL's business only.
    ASSERT_TRUE(fx().Read(Tbl::FILE, 0, {{Fld::FILE_FileNo, "A1"}, {Fld::FILE_PartNo, "0001"}}));
    EXPECT_EQ(Vb_io::GetText(Fld::FILE_Title), "Title of A1");
    EXPECT_EQ(History(), "");
    // The record store's key columns follow the record.
    EXPECT_EQ(Keys(1),
              "001A1                  0001|001A1                  0001|001 A1                  0001");
}

TEST_F(MakeActiveTest, NoChangesNothing) {
    AddFile("A1", "0001", 1, "005");
    window_.AddLine("A1", "0001", "005");
    ui_.AnswerMsgBox(ui::vbNo, "do you wish to change them to 001");
    modFreeze::MakeSelectedActive(window_);
    EXPECT_EQ(Codes("A1", "0001"), "005 005 005");
    EXPECT_EQ(AuditRecords(fx()), Texts{});
    EXPECT_EQ(window_.modeSwitches, 0);
}

TEST_F(MakeActiveTest, RecordsAlreadyActiveOrFrozenAskNothing) {
    AddFile("A1", "0001", 1, "001");
    AddFile("B1", "0001", 2, "007");
    window_.AddLine("A1", "0001", "002");  // the list shows older codes
    window_.AddLine("B1", "0001", "004");
    window_.AddLine("Z9", "0001", "004");  // no such file
    modFreeze::MakeSelectedActive(window_);
    EXPECT_TRUE(ui_.MsgBoxes().empty());
    EXPECT_EQ(AuditRecords(fx()), Texts{});
    EXPECT_EQ(window_.modeSwitches, 0);
}

TEST_F(MakeActiveTest, EveryCodeButActiveAndFrozenIsChanged) {
    const char* codes[] = {"002", "003", "004", "005", "006", "008", "009", "XYZ"};
    int n = 0;
    for (const char* code : codes) {
        AddFile(std::string("F") + code, "0001", ++n, code);
        window_.AddLine(std::string("F") + code, "0001", code);
    }
    ui_.AnswerMsgBox(ui::vbYes, "do you wish to change them to 001");
    modFreeze::MakeSelectedActive(window_);
    for (const char* code : codes)
        EXPECT_EQ(Codes(std::string("F") + code, "0001"), "001 001 001") << code;
    EXPECT_EQ(AuditRecords(fx()).size(), std::size(codes));
    EXPECT_EQ(AuditRecords(fx()).back(), "000049|FXYZ|0001|C|TESTER|AO7|0000");
}

// ---- A record held by another process -----------------------------------------------------------

// A child process that locks one FILE record of the database it is told, before the test connects
// anything (a database handle must not cross a fork).
class LockingChild {
  public:
    LockingChild() {
        int down[2], up[2];
        EXPECT_EQ(::pipe(down), 0);
        EXPECT_EQ(::pipe(up), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            ::_exit(Run(down[0], up[1]));
        }
        ::close(down[0]);
        ::close(up[1]);
        out_ = down[1];
        in_ = up[0];
    }
    ~LockingChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(in_);
        ::close(out_);
    }
    // Has the child lock file (fileNo, partNo) of data set "tst" in `database`; true once it holds it.
    bool Lock(const std::string& database, const std::string& fileNo, const std::string& partNo) {
        const std::string request = database + "\n" + fileNo + "\n" + partNo + "\n";
        EXPECT_EQ(::write(out_, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        char answer = 0;
        return ::read(in_, &answer, 1) == 1 && answer == 'L';
    }

  private:
    static std::string ReadLine(int fd) {
        std::string line;
        char c;
        while (::read(fd, &c, 1) == 1 && c != '\n')
            line.push_back(c);
        return line;
    }
    static int Run(int in, int out) {
        const std::string database = ReadLine(in), fileNo = ReadLine(in), partNo = ReadLine(in);
        recordio::InstallationSettings s;
        s.databaseFile = database;
        recordio::SetSettings(s);
        int16_t c = -1;
        std::string dir = "db1", prefix = "tst", path;
        if (recordio::io_connect(1, c) != recordio::kOk ||
            recordio::io_setDirectory(c, dir, prefix) != recordio::kOk)
            return 1;
        recordio::TableControlBlock file;
        std::memset(&file, 0, sizeof file);
        std::memcpy(file.Code, "FILE", 4);
        file.ConnectionNo = c;
        std::memset(file.Buffer, ' ', sizeof file.Buffer);
        std::memcpy(file.Buffer, fileNo.data(), fileNo.size());
        std::memcpy(file.Buffer + 1028, partNo.data(), partNo.size());
        if (recordio::io_open(file, path) != recordio::kOk || recordio::io_read(file, 0, 1) != recordio::kOk)
            return 2;
        char locked = 'L';
        if (::write(out, &locked, 1) != 1) return 3;
        char c2;
        while (::read(in, &c2, 1) == 1) {
        }
        return 0;  // the parent closed the pipe or killed us
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
};

class MakeActiveLockTest : public MakeActiveTest {
  protected:
    void SetUp() override {
        child_ = std::make_unique<LockingChild>();
        MakeActiveTest::SetUp();
    }
    void TearDown() override {
        child_.reset();
        MakeActiveTest::TearDown();
    }
    std::unique_ptr<LockingChild> child_;
};

TEST_F(MakeActiveLockTest, ARecordLockedByAnotherProcessIsPassedOver) {
    AddFile("A1", "0001", 1, "002");
    AddFile("B1", "0001", 2, "003");
    AddFile("C1", "0001", 3, "004");
    window_.AddLine("A1", "0001", "002");
    window_.AddLine("B1", "0001", "003");
    window_.AddLine("C1", "0001", "004");
    ASSERT_TRUE(child_->Lock(fx().DatabaseFile(), "B1", "0001"));

    ui_.AnswerMsgBox(ui::vbYes, "do you wish to change them to 001");
    modFreeze::MakeSelectedActive(window_);
    EXPECT_EQ(ui_.MsgBoxes().size(), 1u);  // the question only: a record in use is passed over silently
    EXPECT_EQ(Codes("A1", "0001"), "001 001 001");
    EXPECT_EQ(Codes("B1", "0001"), "003 003 003");
    EXPECT_EQ(Codes("C1", "0001"), "001 001 001");
    EXPECT_EQ(AuditRecords(fx()),
              (Texts{"000042|A1|0001|C|TESTER|AO7|0000", "000043|C1|0001|C|TESTER|AO7|0000"}));

    // Once the other process is gone, its lock is gone with it.
    child_.reset();
    window_.lines[1].selected = true;
    ui_.AnswerMsgBox(ui::vbYes, "do you wish to change them to 001");
    modFreeze::MakeSelectedActive(window_);
    EXPECT_EQ(Codes("B1", "0001"), "001 001 001");
    EXPECT_EQ(AuditRecords(fx()).back(), "000044|B1|0001|C|TESTER|AO7|0000");
}

// Another workstation freezes the file while the question is open: the item reads it again under its
// lock and leaves it frozen, on each engine (the freeze takes no record lock).
using MakeActiveOnEachEngine = disposition_support::OnEachEngine<MakeActiveTest>;

TEST_P(MakeActiveOnEachEngine, AFileFrozenWhileTheQuestionIsOpenStaysFrozen) {
    AddFile("A1", "0001", 1, "002");
    window_.AddLine("A1", "0001", "002");
    ui_.AnswerMsgBox(ui::vbYes, "do you wish to change them to 001");
    {
        fixtures::AtTheMessage meanwhile("do you wish to change them to 001", [] {
            EXPECT_EQ(modFreeze::FreezeOrUnfreezeFile("00000001", "F", "hold", frmFrzReason::Mode::kFreeze),
                      "");
        });
        modFreeze::MakeSelectedActive(window_);
        EXPECT_TRUE(meanwhile.Ran());
    }
    EXPECT_EQ(Codes("A1", "0001"), "007 007 007");
    EXPECT_EQ(AuditRecords(fx()), Texts{});
    EXPECT_EQ(Sql("select count(*) from tst_frz"), "1");
}

INSTANTIATE_TEST_SUITE_P(Engines, MakeActiveOnEachEngine, testing::ValuesIn(storetest::Engines()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
