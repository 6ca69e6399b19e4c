// Two programs writing disposition audit records at the same time, each record inside the
// transaction of its item: every record is written, under a number of its own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>

#include "disposition/Audit.h"
#include "disposition/audit_support.h"
#include "fixtures/RecordFixture.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "ui/gtest_ui.h"

extern char** environ;

namespace {

constexpr int kItems = 40;  // per process, two records each
constexpr const char* kWorkerDatabase = "BOXWELL_AUDIT_WORKER_DB";

TEST(AuditInTwoProcesses, EveryRecordIsWrittenUnderANumberOfItsOwn) {
    if (std::getenv(kWorkerDatabase)) GTEST_SKIP() << "the worker's own run";
    ui::test::TestUi ui;
    fixtures::RecordFixture fx;
    fx.Open(Tbl::AUD);
    fx.Open(Tbl::CONF);
    audit_support::AddSystemConfig(fx, "000100");

    const std::string env = std::string(kWorkerDatabase) + "=" + fx.DatabaseFile();
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(const_cast<char*>(env.c_str()));
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=AuditWorker.WritesItsItems";
    char* argv[] = {const_cast<char*>("disposition_tests"), filter.data(), nullptr};
    pid_t workers[2];
    for (pid_t& pid : workers)
        ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    for (pid_t pid : workers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a worker failed";
    }

    const std::vector<std::string> records = audit_support::AuditRecords(fx);
    ASSERT_EQ(records.size(), static_cast<size_t>(4 * kItems));
    std::set<int> numbers;
    for (const std::string& r : records)
        numbers.insert(std::stoi(r.substr(0, r.find('|'))));
    EXPECT_EQ(numbers.size(), records.size());
    EXPECT_EQ(*numbers.begin(), 101);
    EXPECT_EQ(*numbers.rbegin(), 100 + 4 * kItems);
    EXPECT_EQ(audit_support::StoredCounter(fx), std::to_string(1000000 + 100 + 4 * kItems).substr(1));
}

// Run by the test above in a process of its own, on its database.
TEST(AuditWorker, WritesItsItems) {
    const char* database = std::getenv(kWorkerDatabase);
    if (!database) GTEST_SKIP() << "run by AuditInTwoProcesses";
    ui::test::TestUi ui;
    recordio::InstallationSettings s;
    s.engine = "sqlite";
    s.databaseFile = database;
    recordio::SetSettings(s);
    int16_t connection = -1;
    Vb_io::vb_io_connect(1, connection);
    ASSERT_EQ(Vb_io::IoStatus, 0);
    Vb_io::vb_io_setDirectory(connection, "db1", "tst");
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
    Vb_io::vb_io_open(Tbl::AUD, "");
    Vb_io::vb_io_open(Tbl::CONF, "");
    for (int i = 0; i < kItems; ++i) {
        Audit::InTransaction scope;
        ASSERT_EQ(Vb_io::vb_io_begin(connection), 0);
        Vb_io::SetField(Fld::FILE_FileNo, "F" + std::to_string(i));
        Vb_io::SetField(Fld::FILE_PartNo, "0001");
        ASSERT_TRUE(Audit::AuditTrailEvent("44", ""));
        ASSERT_TRUE(Audit::AuditTrail("D", ""));
        ASSERT_EQ(Vb_io::vb_io_commit(connection), 0);
    }
    Vb_io::vb_io_disconnect(1, connection);
}

}  // namespace
