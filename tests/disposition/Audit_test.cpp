#include "disposition/Audit.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

#include "disposition/Disposition.h"
#include "disposition/audit_support.h"
#include "recordio/child_process.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "session/SharedValues.h"
#include "session/modMain.h"
#include "sharedvalues/session_fixture.h"
#include "ui/gtest_ui.h"

namespace {

using audit_support::AddSystemConfig;
using audit_support::AuditRecords;
using audit_support::StoredCounter;
using Records = std::vector<std::string>;

class AuditTest : public testing_support::SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        sharedvalues::ipc_write(SharedKey::UserId, "tester", 6);
        sharedvalues::ipc_write(SharedKey::UserAoNo, "AO7", 3);
        ui_.SetNow(QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
        fx_ = std::make_unique<fixtures::RecordFixture>();
        fx_->Open(Tbl::AUD);
        fx_->Open(Tbl::CONF);
        fx_->Set(Tbl::FILE, {{Fld::FILE_FileNo, "F1"}, {Fld::FILE_PartNo, "0001"}});
    }
    void TearDown() override {
        fx_.reset();
        SessionTest::TearDown();
    }
    fixtures::RecordFixture& fx() { return *fx_; }
    void AddAudit(int number) {
        fx().Add(Tbl::AUD, {{Fld::AUD_SeqNo, number}, {Fld::AUD_RecordNo, "OTHER"}});
    }
    // A writer that does not go through the counter took these numbers.
    void AddAudits(int first, int last) {
        ASSERT_EQ(recordio::io_begin(modMain::DbHandle), recordio::kOk);
        for (int n = first; n <= last; ++n)
            AddAudit(n);
        ASSERT_EQ(recordio::io_commit(modMain::DbHandle), recordio::kOk);
    }
    // The records written since the ones named "OTHER".
    Records Written() {
        Records out;
        for (const std::string& r : AuditRecords(fx()))
            if (r.find("|OTHER|") == std::string::npos) out.push_back(r);
        return out;
    }

    ui::test::TestUi ui_;
    std::unique_ptr<fixtures::RecordFixture> fx_;
};

TEST_F(AuditTest, FileEventIsNumberedFromTheCounterOfC00) {
    AddSystemConfig(fx(), "000041");
    EXPECT_TRUE(Audit::AuditTrail("c", ""));
    fx().Set(Tbl::FILE, {{Fld::FILE_FileNo, "F2"}, {Fld::FILE_PartNo, "0002"}});
    EXPECT_TRUE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(AuditRecords(fx()),
              (Records{"000042|F1|0001|C|TESTER|AO7|0000", "000043|F2|0002|C|TESTER|AO7|0000"}));
    EXPECT_EQ(StoredCounter(fx()), "000043");

    ASSERT_TRUE(fx().Read(Tbl::AUD, 0, {{Fld::AUD_SeqNo, 42}}));
    EXPECT_EQ(Vb_io::GetDate(Fld::AUD_Date), vbdate::Date::Serial(2024, 3, 5));
    EXPECT_EQ(Vb_io::GetText(Fld::AUD_Time), "0907");
    EXPECT_TRUE(ui_.MsgBoxes().empty());
}

TEST_F(AuditTest, BlankOrGarbledCounterStartsAtOne) {
    for (const auto& [counter, prefix] : {std::pair{"", "tsb"}, std::pair{"12ab", "tsc"}}) {
        fx().InDataSet("db2", prefix, [&] {
            AddSystemConfig(fx(), counter);
            fx().Open(Tbl::AUD);
            EXPECT_TRUE(Audit::AuditTrail("C", ""));
            EXPECT_EQ(AuditRecords(fx()), Records{"000001|F1|0001|C|TESTER|AO7|0000"}) << counter;
        });
    }
}

TEST_F(AuditTest, TakenNumbersAreSteppedOverAndTheLastOneUsedIsStored) {
    AddSystemConfig(fx(), "000041");
    AddAudit(42);
    AddAudit(43);
    EXPECT_TRUE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(Written(), Records{"000044|F1|0001|C|TESTER|AO7|0000"});
    EXPECT_EQ(StoredCounter(fx()), "000044");
}

TEST_F(AuditTest, TheSearchForAFreeNumberIsBounded) {
    AddSystemConfig(fx(), "000000");
    AddAudits(1, Audit::kMaxAttempts);
    EXPECT_FALSE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(Written(), Records{});
    EXPECT_EQ(StoredCounter(fx()), "000000");
}

TEST_F(AuditTest, AFreeNumberAtTheLastAttemptIsFound) {
    AddSystemConfig(fx(), "000000");
    AddAudits(1, Audit::kMaxAttempts - 1);
    EXPECT_TRUE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(Written(), Records{"001000|F1|0001|C|TESTER|AO7|0000"});
    EXPECT_EQ(StoredCounter(fx()), "001000");
}

TEST_F(AuditTest, ASeventhDigitFailsInsteadOfLooping) {
    AddSystemConfig(fx(), "999998", "999999");
    AddAudit(999999);
    ui_.AnswerMsgBox(ui::vbOK, "Audit trail is nearly full!");
    EXPECT_FALSE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(Written(), Records{});
    EXPECT_EQ(StoredCounter(fx()), "999998");
    ASSERT_EQ(ui_.MsgBoxes().size(), 1u);
    EXPECT_EQ(ui_.MsgBoxes()[0].title, "Vurazeviv");
}

TEST_F(AuditTest, SwitchedOffWritesNothingAndSucceeds) {
    AddSystemConfig(fx(), "000041", "000000", "n");
    EXPECT_TRUE(Audit::AuditTrail("C", ""));
    EXPECT_TRUE(Audit::AuditTrailEvent("4V", ""));
    EXPECT_EQ(AuditRecords(fx()), Records{});
    EXPECT_EQ(StoredCounter(fx()), "000041");
    EXPECT_TRUE(ui_.MsgBoxes().empty());  // no number taken, no warning
}

TEST_F(AuditTest, WithoutC00NothingIsWritten) {
    EXPECT_FALSE(Audit::AuditTrail("C", ""));
    EXPECT_FALSE(Audit::AuditTrailEvent("4V", ""));
    EXPECT_EQ(AuditRecords(fx()), Records{});
}

TEST_F(AuditTest, AnAddThatFailsOtherwiseWritesNothingAndAnswersFalse) {
    AddSystemConfig(fx(), "000041");
    Vb_io::vb_io_close(Tbl::AUD);
    EXPECT_FALSE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(StoredCounter(fx()), "000041");
    Vb_io::vb_io_open(Tbl::AUD, "");

    // A pair whose second record fails leaves neither: the writer's own transaction goes back.
    int adds = 0;
    Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
        return change == "AUD add" && ++adds == 2 ? recordio::kEngineError : 0;
    };
    EXPECT_FALSE(Audit::AuditTrail("N", "F9                  0009"));
    Disposition::BeforeChange = nullptr;
    EXPECT_EQ(adds, 2);
    EXPECT_EQ(AuditRecords(fx()), Records{});
    EXPECT_EQ(StoredCounter(fx()), "000041");
    // Nothing stays locked or open: the next writer numbers on.
    EXPECT_TRUE(Audit::AuditTrailEvent("4V", ""));
    EXPECT_EQ(AuditRecords(fx()), Records{"000042|F1|0001|4V|TESTER|AO7|"});
    audit_support::OtherConnection other(fx());
    EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kOk);
    EXPECT_EQ(recordio::io_rollback(modMain::DbHandle), recordio::kTransaction);
}

// "C00" held by a writer of another process, which lets it go a moment after this one has begun
// to wait for it.
class AuditWaitTest : public AuditTest {
  protected:
    void SetUp() override {
        // Forked before the test connects anything: a database handle must not cross a fork.
        holder_ = std::make_unique<storetest::Child>(&HoldCounter);
        AuditTest::SetUp();
    }
    void TearDown() override {
        holder_.reset();
        AuditTest::TearDown();
    }
    // The child: on the database and data set the parent names, takes the database's write lock,
    // then "C00" (the order of every writer), and says 'L'; on 'G' waits a moment, moves the
    // counter on to 000050 and commits, which lets "C00" go.
    static int HoldCounter(storetest::Child& self) {
        recordio::InstallationSettings settings;
        settings.databaseFile = self.ReceiveLine();
        std::string directory = self.ReceiveLine(), prefix = self.ReceiveLine(), path;
        recordio::SetSettings(settings);
        int16_t c = -1;
        if (recordio::io_connect(1, c) != recordio::kOk ||
            recordio::io_setDirectory(c, directory, prefix) != recordio::kOk)
            return 1;
        recordio::TableControlBlock conf;
        std::memset(&conf, 0, sizeof conf);
        std::memcpy(conf.Code, "CONF", 4);
        std::memset(conf.Buffer, ' ', sizeof conf.Buffer);
        std::memcpy(conf.Buffer, "C00", 3);
        conf.ConnectionNo = c;
        if (recordio::io_open(conf, path) != recordio::kOk || recordio::io_begin(c) != recordio::kOk ||
            recordio::io_read(conf, 0, 1) != recordio::kOk || recordio::io_holdLocks(conf) != recordio::kOk)
            return 2;
        self.Send('L');
        if (self.Receive() != 'G') return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::memcpy(conf.Buffer + 378, "000050", 6);
        if (recordio::io_rewrite(conf) != recordio::kOk || recordio::io_commit(c) != recordio::kOk) return 4;
        return 0;
    }
    std::unique_ptr<storetest::Child> holder_;
};

TEST_F(AuditWaitTest, AWriterWaitsItsTurnAndNumbersOnFromTheCounterAsTheOtherLeftIt) {
    AddSystemConfig(fx(), "000041");
    holder_->SendLine(fx().DatabaseFile());
    holder_->SendLine(fx().options().directory);
    holder_->SendLine(fx().options().prefix);
    ASSERT_EQ(holder_->Receive(), 'L');
    holder_->Send('G');
    EXPECT_TRUE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(AuditRecords(fx()), Records{"000051|F1|0001|C|TESTER|AO7|0000"});
    EXPECT_EQ(StoredCounter(fx()), "000051");
    EXPECT_EQ(holder_->Wait(), 0);
}

TEST_F(AuditTest, TheLimitWarnsAfterEveryCallAboveIt) {
    AddSystemConfig(fx(), "000041", "000042");
    EXPECT_TRUE(Audit::AuditTrail("C", ""));  // 42: not above
    EXPECT_TRUE(ui_.MsgBoxes().empty());
    ui_.AnswerMsgBox(ui::vbOK, "Audit trail is nearly full!");
    EXPECT_TRUE(Audit::AuditTrail("C", ""));  // 43
    ui_.AnswerMsgBox(ui::vbOK, "Audit trail is nearly full!");
    EXPECT_TRUE(Audit::AuditTrailEvent("4V", ""));  // 44
    EXPECT_EQ(ui_.MsgBoxes().size(), 2u);
    EXPECT_EQ(AuditRecords(fx()).size(), 3u);
}

TEST_F(AuditTest, InsideATransactionTheWarningWaitsAndAFailedAddAnswersFalse) {
    AddSystemConfig(fx(), "000041", "000041");
    {
        Audit::InTransaction scope;
        EXPECT_TRUE(Audit::AuditTrail("C", ""));
        EXPECT_TRUE(Audit::AuditTrailEvent("4V", ""));
        EXPECT_TRUE(ui_.MsgBoxes().empty());  // kept for after the commit
        ui_.AnswerMsgBox(ui::vbOK, "Audit trail is nearly full!");
        scope.ShowWarning();
        scope.ShowWarning();  // once
        EXPECT_EQ(ui_.MsgBoxes().size(), 1u);

        Vb_io::vb_io_close(Tbl::AUD);
        EXPECT_FALSE(Audit::AuditTrail("C", ""));
    }
    // Outside a transaction a failed add answers false too, and the warning shows at once.
    ui_.AnswerMsgBox(ui::vbOK, "Audit trail is nearly full!");
    EXPECT_FALSE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(ui_.MsgBoxes().size(), 2u);
}

TEST_F(AuditTest, TheCounterStaysLockedUntilTheTransactionEnds) {
    AddSystemConfig(fx(), "000041");
    audit_support::OtherConnection other(fx());
    {
        Audit::InTransaction scope;
        ASSERT_EQ(Vb_io::vb_io_begin(modMain::DbHandle), 0);
        EXPECT_TRUE(Audit::AuditTrailEvent("44", ""));
        EXPECT_TRUE(Audit::AuditTrail("D", ""));  // the counter kept is read again at once
        // Unlocking CONF, or pointing it at another data set and back, lets nothing go.
        Vb_io::vb_io_unlock(Tbl::CONF);
        fx().InDataSet("db2", "tsb", [&] { fx().Open(Tbl::CONF); });
        fx().Open(Tbl::AUD);
        fx().Open(Tbl::CONF);
        EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kRecordInUse) << "before the commit";
        ASSERT_EQ(Vb_io::vb_io_commit(modMain::DbHandle), 0);
        EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kOk) << "after the commit";
        other.UnlockAll();
        // A rolled-back item's counter goes with its rollback.
        ASSERT_EQ(Vb_io::vb_io_begin(modMain::DbHandle), 0);
        EXPECT_TRUE(Audit::AuditTrail("D", ""));
        EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kRecordInUse);
        ASSERT_EQ(Vb_io::vb_io_rollback(modMain::DbHandle), 0);
        EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kOk);
        other.UnlockAll();
    }
    EXPECT_EQ(StoredCounter(fx()), "000043");

    // A caller's transaction without the scope takes the record as well, and keeps the counter.
    ASSERT_EQ(Vb_io::vb_io_begin(modMain::DbHandle), 0);
    EXPECT_TRUE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kRecordInUse);
    ASSERT_EQ(Vb_io::vb_io_rollback(modMain::DbHandle), 0);
    EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kOk);
    EXPECT_EQ(StoredCounter(fx()), "000043");
    EXPECT_EQ(AuditRecords(fx()).size(), 2u);
}

TEST_F(AuditTest, PairedCodesWriteTwoConsecutiveRecords) {
    AddSystemConfig(fx(), "000000");
    EXPECT_TRUE(Audit::AuditTrail("N", "F9                  0009 moved"));
    fx().Set(Tbl::BOX, {{Fld::BOX_BoxNo, "B7"}});
    EXPECT_TRUE(Audit::AuditTrail("s", "B9"));
    EXPECT_EQ(AuditRecords(fx()), (Records{
                                      "000001|F1|0001|NN|TESTER|AO7|0000",
                                      "000002|F9|0009|NO|TESTER|AO7|0000",
                                      "000003|B7||SS|TESTER|AO7|0000",
                                      "000004|B9||ST|TESTER|AO7|0000",
                                  }));
    EXPECT_EQ(StoredCounter(fx()), "000004");
}

TEST_F(AuditTest, DocumentCodesKeyByTheDocument) {
    AddSystemConfig(fx(), "000000");
    auto doc = [&](const char* attached) {
        fx().Set(Tbl::DOCS, {{Fld::DOCS_FileNo, "F5"},
                             {Fld::DOCS_PartNo, "0002"},
                             {Fld::DOCS_SeqInFile, "0003"},
                             {Fld::DOCS_RegNo, "R123"},
                             {Fld::DOCS_OtherFileNo, "F4"},
                             {Fld::DOCS_Attached, attached}});
    };
    doc("N");
    EXPECT_TRUE(Audit::AuditTrail("l", ""));         // a loose document
    EXPECT_TRUE(Audit::AuditTrail("K", "officer"));  // "K" always by file: the previous one
    doc("y");
    EXPECT_TRUE(Audit::AuditTrail("E", "x"));
    doc("");
    EXPECT_TRUE(Audit::AuditTrail("L", "AO9"));
    EXPECT_EQ(AuditRecords(fx()), (Records{
                                      "000001|L.D. Reg# R123||L|TESTER||0000",
                                      "000002|F4|0002|K|TESTER|AO7|0003",
                                      "000003|F5|0002|E|TESTER|AO7|0003",
                                      "000004|F5|0002|L|TESTER|AO9|0003",
                                  }));
}

TEST_F(AuditTest, TwoCharacterCodesTakeTheirKeyFromTheCodeTable) {
    AddSystemConfig(fx(), "000000");
    fx().Set(Tbl::DOCS, {{Fld::DOCS_RegNo, "R123"}, {Fld::DOCS_SeqInFile, "0003"}});
    fx().Set(Tbl::BOX, {{Fld::BOX_BoxNo, "B7"}});
    fx().Set(Tbl::DOMV, {{Fld::DOMV_RegNo, "R55"}});
    Vb_io::ClearRecord(Tbl::FACT);
    std::memcpy(Vb_io::Block(Tbl::FACT).Buffer + 133, "ACT-9", 5);
    Vb_io::ClearRecord(Tbl::BUP);
    std::memcpy(Vb_io::Block(Tbl::BUP).Buffer, "F8", 2);
    std::memcpy(Vb_io::Block(Tbl::BUP).Buffer + 42, "0008", 4);
    for (const char* code : {"4V", "4W", "4Y", "4x", "4Z", "39", "4D", "2A", "C", "4VX"})
        EXPECT_TRUE(Audit::AuditTrailEvent(code, "ignored")) << code;
    fx().Set(Tbl::DOCS, {{Fld::DOCS_SeqInFile, "0004"}});  // no registration number: the file's key
    EXPECT_TRUE(Audit::AuditTrailEvent("4X", ""));
    EXPECT_EQ(AuditRecords(fx()), (Records{
                                      "000001|F1|0001|4V|TESTER|AO7|",
                                      "000002|L.D. Reg# R123|0001|4W|TESTER|AO7|0003",
                                      "000003|||4Y|TESTER|AO7|",
                                      "000004|||4x|TESTER|AO7|",
                                      "000005|B7||4Z|TESTER|AO7|",
                                      "000006|F8|0008|39|TESTER|AO7|",
                                      "000007|R55||4D|TESTER|AO7|",
                                      "000008|ACT-9||2A|TESTER|AO7|",
                                      "000009|||C|TESTER|AO7|",
                                      "000010|||4V|TESTER|AO7|",
                                      "000011|F1|0001|4X|TESTER|AO7|0004",
                                  }));
}

TEST(AuditCodeTableTest, HoldsEveryCodeOnceInItsSixGroups) {
    const std::vector<std::string> codes = Audit::EventCodes();
    EXPECT_EQ(codes.size(), 149u);
    const std::set<std::string> distinct(codes.begin(), codes.end());
    EXPECT_EQ(distinct.size(), codes.size());

    auto group = [&](const std::string& cls, const std::string& actions) {
        std::set<std::string> expected;
        for (char a : actions)
            expected.insert(cls + a);
        std::set<std::string> found;
        for (const std::string& c : distinct)
            if (c.size() == 2 && c.substr(0, 1) == cls) found.insert(c);
        EXPECT_EQ(found, expected) << "class " << cls;
    };
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", digits = "0123456789";
    group("1", letters + "123456789");
    group("2", "ABCDEFGHIJKLMPQRUVWXYZ" + digits);
    group("3", letters + digits);
    group("4", letters + digits);
    group("5", "ABCD");
    std::set<std::string> single;
    for (const std::string& c : distinct)
        if (c.size() == 1) single.insert(c);
    EXPECT_EQ(single, (std::set<std::string>{"0", "U", "V", "W", "X", "Z"}));

    EXPECT_EQ(Audit::KeySourceOf("4v").kind, Audit::KeySource::kNone);
    EXPECT_EQ(Audit::KeySourceOf("4V").kind, Audit::KeySource::kFile);
    EXPECT_EQ(Audit::KeySourceOf("5A").kind, Audit::KeySource::kDocument);
    EXPECT_EQ(Audit::KeySourceOf("0").kind, Audit::KeySource::kBox);
}

TEST_F(AuditTest, ARunTimeErrorIsReportedAndC00Released) {
    AddSystemConfig(fx(), "000041");
    ui_.SetNow(QDateTime(QDate(10000, 1, 1), QTime(0, 0)));  // a date past the year 9999
    ui_.AnswerMsgBox(ui::vbOK, "in AUDIT-AuditTrail");
    EXPECT_FALSE(Audit::AuditTrail("C", ""));
    EXPECT_EQ(AuditRecords(fx()), Records{});
    audit_support::OtherConnection other(fx());
    EXPECT_EQ(other.Lock("CONF", {{0, "C00"}}), recordio::kOk);
}

}  // namespace
