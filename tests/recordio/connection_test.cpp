// Connections: the database file, directory and prefix, user ids and per-user tables, the
// library-wide calls, the busy clock and the trace file.
#include <sqlite3.h>
#include <sys/stat.h>

#include "recordio/sqlaccess.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using Connections = StoreTest;
STORE_TEST_SUITE(Connections);

TEST_P(Connections, AFileThatIsNoDatabaseFailsTheConnectWithoutHarm) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "a database file is the SQLite engine's";
    auto garbage = dir_ / "garbage.db";
    std::ofstream(garbage, std::ios::binary) << std::string(8192, '\x5A');
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"not a database", garbage.string()},
        {"a folder", dir_.string()},
        {"no file set", ""},
        {"a folder that does not exist", (dir_ / "none" / "x.db").string()},
    };
    for (const Case& c : cases) {
        ChangeSettings([&](InstallationSettings& s) { s.databaseFile = c.file; });
        int16_t conn = -7;
        EXPECT_EQ(io_connect(1, conn), kConnectFailed) << c.what;
        EXPECT_EQ(conn, -7) << c.what;
    }
    EXPECT_EQ(ReadFile(garbage), std::string(8192, '\x5A')) << "the file is left as it was";

    ChangeSettings([](InstallationSettings& s) { s.engine = "dbase"; });
    int16_t conn = -7;
    EXPECT_EQ(io_connect(1, conn), kConnectFailed) << "no such engine";
}

TEST_P(Connections, ConnectingCreatesNothingAndTracesWhyItFails) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "a database file is the SQLite engine's";
    TraceStore();
    const std::string missing = (dir_ / "typo.db").string();
    const std::string noLocks = (dir_ / "nolocks.db").string();
    const std::string foreign = (dir_ / "foreign.db").string();
    ChangeSettings([&](InstallationSettings& s) { s.databaseFile = noLocks; });
    ASSERT_EQ(io_createDatabase(), kOk);
    ASSERT_TRUE(std::filesystem::remove(noLocks + "-locks"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE accounts (id INTEGER)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    const std::string foreignBytes = ReadFile(foreign);

    struct Case {
        std::string file;
        std::string traced;
        bool sqlOpens;  // an SQL connection takes no record locks
    } cases[] = {
        {missing, "io_connect: the database file " + missing + " does not exist", false},
        {noLocks, "io_connect: the lock file " + noLocks + "-locks is missing", true},
        {foreign, "io_connect: " + foreign + " is a database of some other program", false},
    };
    for (const Case& c : cases) {
        ChangeSettings([&](InstallationSettings& s) { s.databaseFile = c.file; });
        int16_t conn = -7;
        EXPECT_EQ(io_connect(1, conn), kConnectFailed) << c.file;
        EXPECT_NE(Trace().find(c.traced), std::string::npos) << Trace();
        std::string error;
        sqlite3* sql = OpenSqlConnection(error);
        EXPECT_EQ(sql != nullptr, c.sqlOpens) << c.file;
        sqlite3_close(sql);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(missing + "-locks"));
    EXPECT_FALSE(std::filesystem::exists(noLocks + "-locks"));
    EXPECT_FALSE(std::filesystem::exists(foreign + "-locks"));
    EXPECT_TRUE(ReadFile(foreign) == foreignBytes) << "another program's database is left as it was";
}

TEST_P(Connections, ANewDatabaseIsTheOwnersAloneWithItsLockFileBeside) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "a database file is the SQLite engine's";
    // Made in a folder whose new files take its group (set-group-id), under a umask that keeps
    // nothing back: the files' modes come from the store, not from the umask.
    auto shared = dir_ / "shared";
    std::filesystem::create_directory(shared);
    const gid_t group = ::getgid() + 1;
    const bool regrouped = ::chown(shared.c_str(), static_cast<uid_t>(-1), group) == 0;
    ::chmod(shared.c_str(), 02775);
    const std::string file = (shared / "new.db").string();
    ChangeSettings([&](InstallationSettings& s) { s.databaseFile = file; });
    const mode_t umask = ::umask(0);
    std::string why;
    EXPECT_EQ(io_createDatabase(&why), kOk) << why;
    int16_t conn = Connect();
    Block box = Opened("BOX", conn);
    ASSERT_EQ(box.Set(0, 20, "B1").Add(), kOk);
    ::umask(umask);

    for (const std::string& f : {file, file + "-locks", file + "-wal"}) {
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << f;
        if (regrouped) {
            EXPECT_EQ(st.st_gid, group) << f;
        }
    }
    ChangeSettings([&](InstallationSettings& s) { s.databaseFile = file; });
    EXPECT_EQ(io_createDatabase(&why), kCreateFailed);
    EXPECT_NE(why.find("exists already"), std::string::npos) << why;
    EXPECT_EQ(box.Clear().Set(0, 20, "B1").Read(0), kOk) << "the database is left as it was";
}

TEST_P(Connections, ADamagedDatabaseAnswersFailuresNotCrashes) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "a database file is the SQLite engine's";
    Block f = Opened("FILE");
    ASSERT_EQ(io_begin(conn_), kOk);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(f.Clear().Set(0, 20, std::to_string(i)).Add(), kOk);
    ASSERT_EQ(io_commit(conn_), kOk);
    Disconnect(conn_);
    {
        // Scribble over the second half of the file, where the records are; the schema stays.
        auto size = std::filesystem::file_size(settings_.databaseFile);
        std::fstream db(settings_.databaseFile, std::ios::in | std::ios::out | std::ios::binary);
        db.seekp(size / 2);
        db << std::string(size / 2, '\xA5');
    }
    std::filesystem::remove(settings_.databaseFile + "-wal");
    std::filesystem::remove(settings_.databaseFile + "-shm");
    Block g = Opened("FILE", Connect());
    g.Set(0, 20, "150");
    EXPECT_EQ(g.Read(0), kEngineError);
    g.Clear();
    EXPECT_EQ(g.Start(0, 0, 1025), kOk);
    int16_t st;
    int steps = 0;
    while ((st = g.Next()) == kOk && steps < 1000)
        ++steps;
    EXPECT_EQ(st, kEngineError);
}

TEST_P(Connections, PrefixesAreCheckedAndNameOneSetWhateverTheirCase) {
    for (const char* bad : {"", "a-b", "x y", "t;DROP", "\xE9t\xE9", "../x"}) {
        std::string dir = "data", prefix = bad;
        EXPECT_EQ(io_setDirectory(conn_, dir, prefix), kBadName) << bad;
    }
    std::string dir = "data", prefix = "std";
    ASSERT_EQ(io_setDirectory(conn_, dir, prefix), kOk);
    Block uid = Opened("UID");
    ASSERT_EQ(uid.Set(0, 30, "JSMITH").Add(), kOk);

    int16_t other = Connect("STD");
    Block seen = Opened("UID", other);
    seen.Set(0, 30, "JSMITH");
    EXPECT_EQ(seen.Read(0), kOk) << "STD and std are one set";

    int16_t third = Connect("tst");
    Block apart = Opened("UID", third);
    apart.Set(0, 30, "JSMITH");
    EXPECT_EQ(apart.Read(0), kNotFound) << "another prefix is another set";
}

TEST_P(Connections, GetDirectoryHandsBackThePairAndEachTableKeepsItsOwn) {
    std::string dir = "/srv/records/DATA", prefix = "abc";
    ASSERT_EQ(io_setDirectory(conn_, dir, prefix), kOk);
    std::string buffer, code;
    int16_t length = -1;
    ASSERT_EQ(io_getDirectory(conn_, buffer, length, code), kOk);
    EXPECT_EQ(length, 17);
    EXPECT_EQ(buffer.size(), 150u);
    EXPECT_EQ(buffer.substr(0, length), dir);
    EXPECT_EQ(code, "abc ");

    Block conf = Opened("CONF");
    ASSERT_EQ(conf.Set(0, 3, "C00").Set(3, 5, "abc's").Add(), kOk);
    std::string std = "std", data = "data";
    ASSERT_EQ(io_setDirectory(conn_, data, std), kOk);
    conf.Clear().Set(0, 3, "C00");
    ASSERT_EQ(conf.Read(0), kOk) << "an open table keeps the pair it was opened under";
    EXPECT_EQ(conf.Text(3, 5), "abc's");
    ASSERT_EQ(conf.Close(), kOk);
    ASSERT_EQ(conf.Open(), kOk);
    conf.Clear().Set(0, 3, "C00");
    EXPECT_EQ(conf.Read(0), kNotFound) << "reopened under std";

    EXPECT_EQ(io_getDirectory(999, buffer, length, code), kNoConnection);
    EXPECT_EQ(io_setDirectory(999, dir, prefix), kNoConnection);
}

TEST_P(Connections, ABlockSwitchedToAnotherConnectionReachesTheTableOpenedThere) {
    Block box = Opened("BOX");
    ASSERT_EQ(box.Set(0, 20, "MAIN").Add(), kOk);
    int16_t further = Connect("oth");
    box.b.ConnectionNo = further;
    ASSERT_EQ(box.Open(), kOk);
    ASSERT_EQ(box.Clear().Set(0, 20, "OTHER").Add(), kOk);

    box.b.ConnectionNo = conn_;
    EXPECT_EQ(box.Clear().Set(0, 20, "MAIN").Read(0), kOk);
    EXPECT_EQ(box.Clear().Set(0, 20, "OTHER").Read(0), kNotFound);
    box.b.ConnectionNo = further;
    EXPECT_EQ(box.Clear().Set(0, 20, "OTHER").Read(0), kOk);
    Disconnect(further);
    EXPECT_EQ(box.Read(0), kNoConnection);
    box.b.ConnectionNo = conn_;
    EXPECT_EQ(box.Clear().Set(0, 20, "MAIN").Read(0), kOk) << "the main connection's table stays open";
}

TEST_P(Connections, PickListsPerUserWhenTheStorageKindSaysSo) {
    EXPECT_EQ(io_db_type(), 4);
    ChangeSettings([](InstallationSettings& s) { s.storageKind = 2; });
    EXPECT_EQ(io_db_type(), 2);

    Block anna("PL", conn_), bob("PL", conn_, 1);  // two blocks, two users' tables
    ASSERT_EQ(anna.Open("ANNA"), kOk);
    ASSERT_EQ(bob.Open("bob"), kOk);
    ASSERT_EQ(anna.Set(4, 1, "F").Set(5, 20, "N1").Add(), kOk);
    bob.Set(4, 1, "F").Set(5, 20, "N1");
    EXPECT_EQ(bob.Read(1), kNotFound);
    EXPECT_EQ(bob.Add(), kOk);

    for (const char* bad : {"a;b", "x y", "..", "\xC4nne"}) {
        Block pl("PL", conn_);
        EXPECT_EQ(pl.Open(bad), kBadName) << bad;
    }
    EXPECT_EQ(io_set_userid("bad id"), kBadName);
    EXPECT_EQ(io_set_userid(""), kBadName);
    ASSERT_EQ(io_set_userid("ANNA"), kOk);
    Block byUser("PL", conn_, 2);
    ASSERT_EQ(byUser.Open(""), kOk) << "the user id set before";
    byUser.Set(4, 1, "F").Set(5, 20, "N1");
    EXPECT_EQ(byUser.Read(1), kOk);
}

TEST_P(Connections, LibraryWideCalls) {
    EXPECT_EQ(io_setup(conn_), kOk);
    EXPECT_EQ(io_setMainHwnd(conn_, 0x1234), kOk);
    EXPECT_EQ(io_release_handle(conn_), kOk);
    std::string sql = "junk";
    EXPECT_EQ(io_getSqlCmd(sql), kOk);
    EXPECT_EQ(sql, "");
    EXPECT_EQ(io_appTerminate(), kOk);
    for (int16_t bad : {int16_t{0}, int16_t{-1}, int16_t{999}}) {
        EXPECT_EQ(io_setup(bad), kNoConnection);
        EXPECT_EQ(io_setMainHwnd(bad, 1), kNoConnection);
        EXPECT_EQ(io_release_handle(bad), kNoConnection);
        EXPECT_EQ(io_disconnect(1, bad), kNoConnection);
    }
    int16_t second = Connect();
    EXPECT_NE(second, conn_);
}

TEST_P(Connections, BusyClockCallsBackOncePerChange) {
    std::string calls;
    io_setClockCallbacks([&] { calls += "show "; }, [&] { calls += "hide "; });
    EXPECT_EQ(io_startClock(), kOk);
    EXPECT_EQ(io_startClock(), kOk);
    EXPECT_EQ(io_stopClock(), kOk);
    EXPECT_EQ(io_stopClock(), kOk);
    EXPECT_EQ(io_startClock(), kOk);
    io_stopClock();
    EXPECT_EQ(calls, "show hide show hide ");
    io_setClockCallbacks(nullptr, nullptr);
    EXPECT_EQ(io_startClock(), kOk) << "no callbacks: nothing to call";
    io_stopClock();
}

TEST_P(Connections, TraceFileIsTheOwnersAndHoldsNoRecordsOrPasswords) {
    ChangeSettings([](InstallationSettings& s) { s.defaultPassword = "pw-XYZZY"; });
    TRACE_Init();
    for (int16_t ch = 0; ch <= 8; ++ch)
        TRACE_Enable(ch, -1);
    io_setTrace(-1);
    std::string box = "MsgBox: Vellmor Message: line one\r\nline two";
    TRACE_Msg6(box);
    std::string line = "Starting BOXWELL module";
    TRACE_Msg8(line);
    Block f = Opened("FILE");
    ASSERT_EQ(f.Set(0, 20, "F-1").Set(400, 14, "SECRET-PAYLOAD").Add(), kOk);
    f.Clear().Set(0, 20, "F-1");
    ASSERT_EQ(f.Read(0, 1), kOk);
    TRACE_Enable(8, 0);
    std::string hidden = "not written";
    TRACE_Msg8(hidden);
    io_setTrace(0);
    f.Unlock();

    struct stat st {};
    ASSERT_EQ(::stat(settings_.traceFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string trace = ReadFile(settings_.traceFile);
    EXPECT_NE(trace.find(" 6 MsgBox: Vellmor Message: line one  line two\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" 8 Starting BOXWELL module\n"), std::string::npos);
    EXPECT_NE(trace.find(" 0 io_read FILE conn " + std::to_string(conn_) + " key 0 lock 1 -> 0\n"),
              std::string::npos);
    EXPECT_EQ(trace.find("io_unlock"), std::string::npos) << "call trace switched off";
    EXPECT_EQ(trace.find("not written"), std::string::npos);
    EXPECT_EQ(trace.find("SECRET-PAYLOAD"), std::string::npos);
    EXPECT_EQ(trace.find("F-1"), std::string::npos) << "no key values either";
    EXPECT_EQ(trace.find("pw-XYZZY"), std::string::npos);
    // Every line begins with its date and time.
    std::istringstream lines(trace);
    for (std::string l; std::getline(lines, l);) {
        EXPECT_TRUE(l.size() > 24 && l[4] == '-' && l[10] == ' ' && l[13] == ':' && l[19] == '.') << l;
    }
}

}  // namespace
}  // namespace storetest
