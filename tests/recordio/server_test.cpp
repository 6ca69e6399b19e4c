// What only a database server brings: connections that get lost and come back, logins from the
// installation settings, and the server's limits on names.
#include "recordio/sqlaccess.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using ServerSessions = StoreTest;
INSTANTIATE_TEST_SUITE_P(Engines, ServerSessions, ::testing::Values("postgres"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST_P(ServerSessions, ALostConnectionFailsOneCallAndTheNextConnectsAgain) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    Block code("CODE", conn_);
    int added = 0;
    struct Case {
        const char* what;
        std::function<int16_t()> call;
        int16_t failure;
    } cases[] = {
        {"keyed read", [&] { return BoxKey(box, "B1").Read(0); }, kEngineError},
        {"locking read", [&] { return BoxKey(box, "B1").Read(0, 1); }, kEngineError},
        {"rewrite of the locked record", [&] { return box.Set(100, 3, "new").Rewrite(); }, kEngineError},
        {"add", [&] { return BoxKey(box, "B-" + std::to_string(++added)).Add(); }, kEngineError},
        {"open", [&] { return code.Close(), code.Open(); }, kOpenRefused},
        {"begin",
         [&] {
             int16_t st = io_begin(conn_);
             return st == kOk ? io_commit(conn_) : st;
         },
         kEngineError},
    };
    for (const Case& c : cases) {
        server_.EndSessions();
        EXPECT_EQ(c.call(), c.failure) << c.what;
        EXPECT_EQ(c.call(), kOk) << c.what << ", once connected again";
    }
    ASSERT_EQ(box.Unlock(), kOk);
    EXPECT_EQ(BoxKey(box, "B1").Read(0), kOk);
    EXPECT_EQ(box.Text(100, 3), "new");
}

TEST_P(ServerSessions, ABrowseGoesOnWhereItWasOnceTheConnectionIsBack) {
    Block box = Opened("BOX");
    char no[8];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(no, sizeof no, "B%02d", i);
        ASSERT_EQ(BoxKey(box, no).Add(), kOk);
    }
    box.Clear();
    ASSERT_EQ(box.Start(0, 0, 1025), kOk);
    ASSERT_EQ(box.Next(), kOk);
    std::string met = box.Text(0, 20);
    server_.EndSessions();
    int failures = 0;
    for (int16_t st; (st = box.Next()) != kNotFound && failures < 3;) {
        if (st == kOk) {
            met += " " + box.Text(0, 20);
        } else {
            EXPECT_EQ(st, kEngineError);
            ++failures;
        }
    }
    EXPECT_EQ(failures, 1) << "the step that met the loss";
    std::string want = "B00";
    for (int i = 1; i < 40; ++i) {
        std::snprintf(no, sizeof no, " B%02d", i);
        want += no;
    }
    EXPECT_EQ(met, want);
}

TEST_P(ServerSessions, ATransactionCutOffByALostConnectionKeepsNothingOfIt) {
    Block box = Opened("BOX");
    ASSERT_EQ(io_begin(conn_), kOk);
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    server_.EndSessions();
    EXPECT_EQ(BoxKey(box, "B2").Add(), kEngineError);
    // No call connects again inside the transaction: a later change would land without the first.
    EXPECT_EQ(BoxKey(box, "B3").Add(), kEngineError);
    EXPECT_EQ(BoxKey(box, "B1").Read(0), kEngineError);
    EXPECT_EQ(io_commit(conn_), kEngineError) << "nothing of it was committed";
    for (const char* no : {"B1", "B2", "B3"})
        EXPECT_EQ(BoxKey(box, no).Read(0), kNotFound) << no;

    // Rolled back by the caller instead: the connection serves again at once.
    ASSERT_EQ(io_begin(conn_), kOk);
    ASSERT_EQ(BoxKey(box, "B4").Add(), kOk);
    server_.EndSessions();
    EXPECT_EQ(BoxKey(box, "B5").Add(), kEngineError);
    EXPECT_EQ(io_rollback(conn_), kOk);
    EXPECT_EQ(BoxKey(box, "B6").Add(), kOk);
    EXPECT_EQ(BoxKey(box, "B4").Read(0), kNotFound);
    EXPECT_EQ(io_rollback(conn_), kTransaction);
}

TEST_P(ServerSessions, LocksDieWithTheLostSession) {
    Block mine = Opened("BOX");
    ASSERT_EQ(BoxKey(mine, "B1").Add(), kOk);
    Block theirs = Opened("BOX", Connect());
    ASSERT_EQ(BoxKey(mine, "B1").Read(0, 2), kOk);
    ASSERT_EQ(BoxKey(theirs, "B1").Read(0, 2), kRecordInUse);

    server_.EndSessions();
    EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 2), kEngineError);
    EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 2), kOk) << "the lock died with its session";
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 2), kEngineError);
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 2), kRecordInUse) << "the old lock is not believed held";
    EXPECT_EQ(mine.Set(100, 3, "new").Rewrite(), kRecordInUse);
    ASSERT_EQ(theirs.Unlock(), kOk);
    EXPECT_EQ(mine.Rewrite(), kOk);
}

TEST_P(ServerSessions, ACommitAfterAStatementTheServerRefusedAnswersFailure) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    std::string error;
    PGconn* sql = OpenPostgresConnection(error);
    ASSERT_NE(sql, nullptr) << error;
    PQclear(PQexec(sql, "DROP TABLE tst_box"));
    PQfinish(sql);

    ASSERT_EQ(io_begin(conn_), kOk);
    EXPECT_EQ(BoxKey(box, "B2").Add(), kEngineError);
    EXPECT_EQ(io_commit(conn_), kEngineError) << "the server rolled the transaction back";
    EXPECT_EQ(io_begin(conn_), kOk);
    EXPECT_EQ(io_commit(conn_), kOk);
}

// A transaction the server aborted (a deadlock, a dropped table) runs nothing more until it ends,
// not even the release of a record lock: every lock given back in it is free once it has ended.
TEST_P(ServerSessions, LocksGivenBackInATransactionTheServerAbortedAreFreeOnceItEnds) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    ASSERT_EQ(BoxKey(box, "B2").Add(), kOk);
    Block code = Opened("CODE");
    ASSERT_EQ(code.Set(0, 1, "S").Set(1, 10, "C").Add(), kOk);
    int32_t codeRecord = code.Bookmark();
    std::string error;
    PGconn* sql = OpenPostgresConnection(error);
    ASSERT_NE(sql, nullptr) << error;
    auto advisoryLocks = [&] {
        PGresult* r = PQexec(sql,
                             "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                             "(SELECT oid FROM pg_database WHERE datname = current_database())");
        std::string n = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : PQerrorMessage(sql);
        PQclear(r);
        return n;
    };
    PQclear(PQexec(sql, "DROP TABLE tst_code"));
    Block theirs = Opened("BOX", Connect());

    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "asked to commit" : "rolled back");
        ASSERT_EQ(io_begin(conn_), kOk);
        ASSERT_EQ(BoxKey(box, "B1").Read(0, 1), kOk);
        ASSERT_EQ(box.Set(100, 3, "new").Rewrite(), kOk);
        ASSERT_EQ(box.Unlock(), kOk);
        ASSERT_EQ(BoxKey(box, "B2").Read(0, 1), kOk);
        EXPECT_EQ(io_readrec(code.b, codeRecord, 1), kEngineError) << "its table is gone";
        EXPECT_EQ(code.Unlock(), kOk);
        EXPECT_EQ(box.Unlock(), kOk);
        EXPECT_EQ(commit ? io_commit(conn_) : io_rollback(conn_), commit ? kEngineError : kOk);
        EXPECT_EQ(advisoryLocks(), "0");
        EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 2), kOk);
        EXPECT_EQ(theirs.Text(100, 3), "") << "nothing of the transaction was kept";
        EXPECT_EQ(BoxKey(theirs, "B2").Read(0, 2), kOk);
        ASSERT_EQ(theirs.Unlock(), kOk);
    }
    PQfinish(sql);
}

// The server has room for some thousands of advisory locks in all: a transaction that changes
// more records than that keeps them by the row locks of its changes, with none of its own.
TEST_P(ServerSessions, ATransactionKeepsWhatItChangedWithoutAServerLockARecord) {
    constexpr int kChanged = 30000;
    Block box = Opened("BOX");
    ASSERT_EQ(io_begin(conn_), kOk);
    for (int i = 0; i < kChanged; ++i)
        ASSERT_EQ(BoxKey(box, "B" + std::to_string(i)).Add(), kOk);
    ASSERT_EQ(io_commit(conn_), kOk);
    std::string error;
    PGconn* sql = OpenPostgresConnection(error);
    ASSERT_NE(sql, nullptr) << error;
    auto advisoryLocks = [&] {
        PGresult* r = PQexec(sql,
                             "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND database = "
                             "(SELECT oid FROM pg_database WHERE datname = current_database())");
        std::string n = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : PQerrorMessage(sql);
        PQclear(r);
        return n;
    };

    ASSERT_EQ(io_begin(conn_), kOk);
    ASSERT_EQ(box.Clear().Start(0, 0, 1025), kOk);
    for (int i = 0; i < kChanged; ++i) {
        ASSERT_EQ(box.Next(1), kOk) << i;
        ASSERT_EQ(box.Set(100, 3, "new").Rewrite(), kOk) << i;
        ASSERT_EQ(box.Unlock(), kOk);
    }
    box.End();
    EXPECT_EQ(advisoryLocks(), "0");
    Block theirs = Opened("BOX", Connect());
    EXPECT_EQ(BoxKey(theirs, "B0").Read(0, 2), kRecordInUse);
    EXPECT_EQ(BoxKey(theirs, "B" + std::to_string(kChanged - 1)).Read(0, 2), kRecordInUse);
    ASSERT_EQ(io_commit(conn_), kOk);
    ASSERT_EQ(BoxKey(theirs, "B0").Read(0, 2), kOk);
    EXPECT_EQ(theirs.Text(100, 3), "new");
    PQfinish(sql);
}

TEST_P(ServerSessions, TheLoginComesFromTheSettingsWhereTheConnectionStringNamesNone) {
    struct Case {
        const char* what;
        std::string conninfo, user, password;
        std::string wantUser, wantPassword;
    };
    std::string user = ConnOption(settings_.postgresConnInfo, "user");
    std::string bare = WithConnOption(settings_.postgresConnInfo, "user", "");
    std::vector<Case> cases = {
        {"settings' password", settings_.postgresConnInfo, "", "pw-SETTINGS", "", "pw-SETTINGS"},
        {"connection string's password", WithConnOption(settings_.postgresConnInfo, "password", "pw-OWN"), "",
         "pw-SETTINGS", "", "pw-OWN"},
    };
    if (!user.empty()) cases.push_back({"settings' user", bare, user, "", user, ""});
    for (const Case& c : cases) {
        ChangeSettings([&](InstallationSettings& s) {
            s.postgresConnInfo = c.conninfo;
            s.databaseUser = c.user;
            s.defaultPassword = c.password;
        });
        std::string error;
        PGconn* conn = OpenPostgresConnection(error);
        ASSERT_NE(conn, nullptr) << c.what << ": " << error;
        if (!c.wantUser.empty()) {
            EXPECT_EQ(std::string(PQuser(conn)), c.wantUser) << c.what;
        }
        EXPECT_EQ(std::string(PQpass(conn) ? PQpass(conn) : ""), c.wantPassword) << c.what;
        PQfinish(conn);
        int16_t store = -1;
        EXPECT_EQ(io_connect(1, store), kOk) << c.what;
        io_disconnect(1, store);
    }
}

TEST_P(ServerSessions, NamesTheServerCannotHoldAreRefusedNotMixedUp) {
    ChangeSettings([](InstallationSettings& s) { s.storageKind = 2; });
    std::string longUser(60, 'u');
    Block pl("PL", conn_);
    EXPECT_EQ(pl.Open(longUser), kOpenRefused) << "the server would cut the name short";
    EXPECT_EQ(pl.Open("x"), kOk);
    Block other("PL", conn_, 1);
    EXPECT_EQ(other.Open("x_seq"), kOpenRefused) << "the name of x's record numbers";
}

// ---- Without a server --------------------------------------------------------------------------

TEST(ServerSettings, AServerThatCannotBeReachedFailsTheConnectAndNoSecretIsTraced) {
    auto dir = MakeTempDir();
    InstallationSettings s;
    s.engine = "postgres";
    s.defaultPassword = "pw-DEFAULT";
    s.traceFile = (dir / "boxwell.trace").string();
    struct Case {
        const char* what;
        std::string conninfo;
    } cases[] = {
        {"no server there", "host=" + (dir / "none").string() + " dbname=x password=pw-CONNINFO"},
        {"a string libpq cannot read", "host=/tmp password pw-CONNINFO"},
        {"an option libpq does not know", "host=/tmp pw-CONNINFO=1"},
    };
    SetSettings(s);
    TRACE_Init();
    TRACE_Enable(0, -1);
    io_setTrace(-1);
    for (const Case& c : cases) {
        s.postgresConnInfo = c.conninfo;
        SetSettings(s);
        int16_t conn = -7;
        EXPECT_EQ(io_connect(1, conn), kConnectFailed) << c.what;
        EXPECT_EQ(conn, -7) << c.what;
        std::string error;
        EXPECT_EQ(OpenPostgresConnection(error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(error.find("pw-"), std::string::npos) << c.what << ": " << error;
    }
    io_setTrace(0);
    std::string trace = ReadFile(s.traceFile);
    EXPECT_NE(trace.find("io_connect: cannot connect to the database server"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("pw-"), std::string::npos) << trace;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace storetest
