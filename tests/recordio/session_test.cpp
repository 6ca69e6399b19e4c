// Shared transaction sessions: connections of one process whose changes land in one transaction,
// each with its own data set, tables, browses and locks.
#include <chrono>
#include <cstdio>

#include "child_process.h"
#include "small_disk.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using SharedSessions = StoreTest;
STORE_TEST_SUITE(SharedSessions);

// "yes" when the block's data set holds box `no` as a connection outside the session sees it.
std::string Found(Block& b, const char* no) {
    return BoxKey(b, no).Read(0) == kOk ? "yes" : "no";
}

TEST_P(SharedSessions, OneTransactionSpansTheConnectionsAndEndsAsAWhole) {
    // The joined connection works on another data set or on the leader's own; the transaction is
    // begun and ended on either connection.
    struct Case {
        const char* dataSet;
        bool beginOnJoined;
        bool commit;
        bool endOnJoined;
    };
    const Case cases[] = {
        {"oth", true, true, false},
        {"oth", false, false, true},
        {"tst", false, true, true},
        {"tst", true, false, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dataSet) + (c.commit ? " commit" : " rollback") + " on " +
                     (c.endOnJoined ? "the joined connection" : "the leader"));
        const std::string mine = "L" + std::to_string(++round), theirs = "J" + std::to_string(round);
        int16_t joined = Connect(c.dataSet);
        Block leaderBox = Opened("BOX");
        Block joinedBox = Opened("BOX", joined);
        Block seenMine = Opened("BOX", Connect());
        Block seenTheirs = Opened("BOX", Connect(c.dataSet));
        ASSERT_EQ(io_shareSession(joined, conn_), kOk);

        ASSERT_EQ(io_begin(c.beginOnJoined ? joined : conn_), kOk);
        EXPECT_EQ(io_begin(c.beginOnJoined ? conn_ : joined), kTransaction) << "the same transaction";
        ASSERT_EQ(BoxKey(leaderBox, mine.c_str()).Add(), kOk);
        auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(BoxKey(joinedBox, theirs.c_str()).Set(100, 3, "new").Add(), kOk)
            << "the joined connection writes inside the leader's transaction";
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "without waiting";
        if (std::string(c.dataSet) == "tst") {
            EXPECT_EQ(Found(joinedBox, mine.c_str()), "yes") << "each sees the other's changes";
        }
        EXPECT_EQ(Found(seenMine, mine.c_str()) + " " + Found(seenTheirs, theirs.c_str()), "no no")
            << "others see nothing before the end";

        int16_t end = c.endOnJoined ? joined : conn_;
        ASSERT_EQ(c.commit ? io_commit(end) : io_rollback(end), kOk);
        EXPECT_EQ(io_commit(conn_), kTransaction);
        EXPECT_EQ(io_rollback(joined), kTransaction);
        const char* expected = c.commit ? "yes yes" : "no no";
        EXPECT_EQ(Found(seenMine, mine.c_str()) + " " + Found(seenTheirs, theirs.c_str()), expected);
        EXPECT_EQ(Found(leaderBox, mine.c_str()) + " " + Found(joinedBox, theirs.c_str()), expected);
        ASSERT_EQ(io_leaveSession(joined), kOk);
        Disconnect(joined);
    }
}

TEST_P(SharedSessions, TheJoinedConnectionRewritesWhatTheLeadersTransactionChangedWithoutWaiting) {
    // Outside one session the second update waits out the busy time-out (SQLite: the whole
    // database; PostgreSQL: the row) and fails.
    Block leaderBox = Opened("BOX");
    ASSERT_EQ(BoxKey(leaderBox, "B1").Add(), kOk);
    int16_t joined = Connect();
    Block joinedBox = Opened("BOX", joined);
    ASSERT_EQ(io_shareSession(joined, conn_), kOk);

    ASSERT_EQ(io_begin(conn_), kOk);
    ASSERT_EQ(BoxKey(leaderBox, "B1").Read(0), kOk);
    ASSERT_EQ(leaderBox.Set(100, 6, "leader").Rewrite(), kOk);
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(BoxKey(joinedBox, "B1").Read(0, 1), kOk);
    EXPECT_EQ(joinedBox.Text(100, 6), "leader");
    ASSERT_EQ(joinedBox.Set(106, 6, "joined").Rewrite(), kOk);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_EQ(io_commit(conn_), kOk);
    ASSERT_EQ(joinedBox.Unlock(), kOk);

    Block seen = Opened("BOX", Connect());
    ASSERT_EQ(BoxKey(seen, "B1").Read(0), kOk);
    EXPECT_EQ(seen.Text(100, 12), "leaderjoined");
}

// The lock of a record the shared transaction changed passes from one of its connections to the
// other, and stays out of every other owner's reach until the transaction ends.
TEST_P(SharedSessions, ARecordTheSharedTransactionChangedIsLockedToOthersUntilItEnds) {
    Block leaderBox = Opened("BOX");
    ASSERT_EQ(BoxKey(leaderBox, "B1").Add(), kOk);
    int16_t joined = Connect();
    Block joinedBox = Opened("BOX", joined);
    ASSERT_EQ(io_shareSession(joined, conn_), kOk);
    Block outside = Opened("BOX", Connect());

    ASSERT_EQ(io_begin(conn_), kOk);
    ASSERT_EQ(BoxKey(leaderBox, "B1").Read(0, 1), kOk);
    ASSERT_EQ(leaderBox.Set(100, 6, "leader").Rewrite(), kOk);
    ASSERT_EQ(leaderBox.Unlock(), kOk);
    EXPECT_EQ(BoxKey(outside, "B1").Read(0, 2), kRecordInUse) << "given back by the leader";
    ASSERT_EQ(BoxKey(joinedBox, "B1").Read(0, 1), kOk);
    ASSERT_EQ(joinedBox.Set(106, 6, "joined").Rewrite(), kOk);
    ASSERT_EQ(joinedBox.Unlock(), kOk);
    EXPECT_EQ(BoxKey(outside, "B1").Read(0, 2), kRecordInUse) << "given back by the joined connection";
    EXPECT_EQ(BoxKey(leaderBox, "B1").Read(0, 1), kOk) << "and back to the leader";
    ASSERT_EQ(leaderBox.Unlock(), kOk);
    ASSERT_EQ(io_commit(conn_), kOk);
    ASSERT_EQ(BoxKey(outside, "B1").Read(0, 2), kOk);
    EXPECT_EQ(outside.Text(100, 12), "leaderjoined");
}

// The record passes between the connections of the transaction inside the store: another process
// that tries it at every moment meanwhile never takes it, and the connections never find it taken.
TEST_P(SharedSessions, AnotherProcessNeverTakesARecordPassingBetweenTheConnectionsOfTheTransaction) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    Disconnect(conn_);
    Child child([](Child& self) {
        Block b("BOX", ChildConnection());
        if (b.Open() != kOk) return 1;
        self.Send('R');
        if (self.Receive() != 'G') return 2;
        // Tries the record's lock until told to stop: how many tries, and how many took it.
        int tries = 0, taken = 0;
        while (!self.Sent()) {
            ++tries;
            int16_t st = BoxKey(b, "B1").Read(0, 2);
            if (st == kOk) {
                ++taken;
                b.Unlock();
            } else if (st != kRecordInUse) {
                return 3;
            }
        }
        self.Receive();
        self.SendLine(std::to_string(tries) + " " + std::to_string(taken));
        return 0;
    });
    ASSERT_EQ(child.Receive(), 'R');

    int16_t leader = Connect();
    int16_t joined = Connect();
    Block leaderBox = Opened("BOX", leader);
    Block joinedBox = Opened("BOX", joined);
    ASSERT_EQ(io_shareSession(joined, leader), kOk);
    ASSERT_EQ(io_begin(leader), kOk);
    // Changed before the other process starts trying: from then on it is the transaction's.
    ASSERT_EQ(BoxKey(leaderBox, "B1").Read(0, 1), kOk);
    ASSERT_EQ(leaderBox.Set(100, 6, "first").Rewrite(), kOk);
    ASSERT_EQ(leaderBox.Unlock(), kOk);
    child.Send('G');
    const int rounds = OnServer() ? 300 : 3000;
    int refused = 0;
    for (int i = 0; i < rounds; ++i) {
        for (Block* b : {&leaderBox, &joinedBox}) {
            int16_t st = BoxKey(*b, "B1").Read(0, 1);
            if (st != kOk) {
                ++refused;
                continue;
            }
            ASSERT_EQ(b->Set(100, 6, std::to_string(i % 1000)).Rewrite(), kOk);
            ASSERT_EQ(b->Unlock(), kOk);
        }
    }
    child.Send('S');
    const std::string line = child.ReceiveLine();
    ASSERT_EQ(io_commit(leader), kOk);
    EXPECT_EQ(child.Wait(), 0);
    int tries = 0, taken = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &tries, &taken), 2) << line;
    EXPECT_GT(tries, 10) << "the other process tried while the record passed";
    EXPECT_EQ(taken, 0) << "the other process took the record inside the transaction";
    EXPECT_EQ(refused, 0) << "a connection of the transaction found the record taken";
    Block seen = Opened("BOX", leader);
    ASSERT_EQ(BoxKey(seen, "B1").Read(0, 2), kOk) << "free after the end";
    EXPECT_EQ(seen.Text(100, 6), std::to_string((rounds - 1) % 1000));
}

TEST_P(SharedSessions, TheLocksOfTheConnectionsStillExcludeEachOtherAndOtherProcesses) {
    Block box = Opened("BOX");
    for (const char* no : {"B1", "B2", "B3"})
        ASSERT_EQ(BoxKey(box, no).Add(), kOk);
    Disconnect(conn_);
    Child child([](Child& self) {
        Block b("BOX", ChildConnection());
        if (b.Open() != kOk || BoxKey(b, "B3").Read(0, 2) != kOk) return 1;
        self.Send('L');
        self.Receive();
        return 0;
    });
    ASSERT_EQ(child.Receive(), 'L');

    int16_t leader = Connect();
    int16_t joined = Connect();
    Block leaderBox = Opened("BOX", leader);
    Block joinedBox = Opened("BOX", joined);
    ASSERT_EQ(io_shareSession(joined, leader), kOk);
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside the transaction" : "outside a transaction");
        if (inTransaction) {
            ASSERT_EQ(io_begin(leader), kOk);
        }
        ASSERT_EQ(BoxKey(leaderBox, "B1").Read(0, 1), kOk);
        ASSERT_EQ(BoxKey(joinedBox, "B2").Read(0, 1), kOk);
        EXPECT_EQ(BoxKey(joinedBox, "B1").Read(0, 1), kRecordInUse);
        ASSERT_EQ(BoxKey(joinedBox, "B1").Read(0), kOk) << "a plain read";
        EXPECT_EQ(joinedBox.Set(100, 3, "x").Rewrite(), kRecordInUse);
        EXPECT_EQ(BoxKey(leaderBox, "B2").Read(0, 2), kRecordInUse);
        EXPECT_EQ(BoxKey(leaderBox, "B3").Read(0, 1), kRecordInUse) << "the other process's lock";
        EXPECT_EQ(BoxKey(joinedBox, "B3").Read(0, 1), kRecordInUse) << "the other process's lock";
        ASSERT_EQ(joinedBox.Unlock(), kOk);
        EXPECT_EQ(BoxKey(joinedBox, "B1").Read(0, 1), kRecordInUse) << "io_unlock frees only its own";
        EXPECT_EQ(BoxKey(leaderBox, "B2").Read(0, 1), kOk);
        ASSERT_EQ(leaderBox.Unlock(), kOk);
        if (inTransaction) {
            ASSERT_EQ(io_commit(leader), kOk);
        }
    }
    ASSERT_EQ(BoxKey(joinedBox, "B1").Read(0, 1), kOk);
    Disconnect(joined);
    EXPECT_EQ(BoxKey(leaderBox, "B1").Read(0, 1), kOk) << "the joined connection's locks go with it";
    child.Send('x');
    EXPECT_EQ(child.Wait(), 0);
}

TEST_P(SharedSessions, ACommitThatFailsKeepsNothingOfEitherConnection) {
    // The joined connection's change is the one the database refuses at the commit: on SQLite
    // the disk fills up; on the server a deferred check refuses its row.
    auto run = [](int16_t leader, int16_t joined, const std::function<void()>& refuse,
                  const std::function<void()>& allow) {
        std::string out;
        // One step at a time, each answer appended in the order of the steps.
        auto step = [&](const char* what, int16_t st) {
            out += std::string(out.empty() ? "" : ", ") + what + " " + std::to_string(st);
        };
        Block leaderBox("BOX", leader), joinedBox("BOX", joined);
        if (leaderBox.Open() != kOk || joinedBox.Open() != kOk) return std::string("open failed");
        step("share", io_shareSession(joined, leader));
        step("begin", io_begin(leader));
        step("add", BoxKey(leaderBox, "L1").Add());
        step("add", BoxKey(joinedBox, "J1").Add());
        refuse();
        out += std::string(", commit ") + (io_commit(joined) == kOk ? "0" : "fail");
        allow();
        step("rollback", io_rollback(leader));
        out += ", found " + Found(leaderBox, "L1") + " " + Found(joinedBox, "J1");
        // The session serves the next transaction.
        step("begin", io_begin(joined));
        step("add", BoxKey(leaderBox, "L2").Add());
        step("add", BoxKey(joinedBox, "J2").Add());
        step("commit", io_commit(leader));
        out += ", found " + Found(leaderBox, "L2") + " " + Found(joinedBox, "J2");
        return out;
    };
    const std::string expected =
        "share 0, begin 0, add 0, add 0, commit fail, rollback 112, found no no, begin 0, add 0, add 0, "
        "commit 0, found yes yes";
    if (!OnServer()) {
        Disconnect(conn_);
        Child child([&](Child& self) {
            SmallDisk disk(dir_ / "small");
            if (!disk.MakeDatabase(settings_)) return 1;
            int16_t leader = ChildConnection(), joined = -1;
            std::string dir = "data", prefix = "oth";
            if (io_connect(1, joined) != kOk || io_setDirectory(joined, dir, prefix) != kOk) return 2;
            self.SendLine(run(
                leader, joined, [&] { disk.Fill(); }, [&] { disk.Free(); }));
            return 0;
        });
        EXPECT_EQ(child.ReceiveLine(), expected);
        EXPECT_EQ(child.Wait(), 0);
        return;
    }
    // The check goes on the joined connection's table; the leader's session runs it.
    Block made = Opened("BOX", Connect("oth"));
    PGconn* sql = PQconnectdb(server_.conninfo().c_str());
    for (const char* text :
         {"CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
          "IF substring(NEW.image FROM 1 FOR 2) = 'J1'::bytea THEN RAISE EXCEPTION 'refused'; END IF; "
          "RETURN NULL; END$$",
          "CREATE CONSTRAINT TRIGGER refuse AFTER INSERT ON oth_box DEFERRABLE INITIALLY DEFERRED "
          "FOR EACH ROW EXECUTE FUNCTION refuse()"}) {
        PGresult* r = PQexec(sql, text);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(sql);
        PQclear(r);
    }
    PQfinish(sql);
    EXPECT_EQ(run(
                  conn_, made.b.ConnectionNo, [] {}, [] {}),
              expected);
}

TEST_P(SharedSessions, TablesBrowsesAndReadScopesCarryOverBothWays) {
    int16_t joined = Connect("oth");
    Block box = Opened("BOX", joined);
    for (const char* no : {"O1", "O2", "O3", "O4"})
        ASSERT_EQ(BoxKey(box, no).Add(), kOk);
    Block other = Opened("BOX", Connect("oth"));

    box.Clear();
    ASSERT_EQ(box.Start(0, 0, 1025), kOk);
    ASSERT_EQ(box.Next(), kOk);
    ASSERT_EQ(io_beginRead(joined), kOk);
    ASSERT_EQ(io_shareSession(joined, conn_), kOk);
    ASSERT_EQ(box.Next(), kOk);
    EXPECT_EQ(box.Text(0, 20), "O2") << "the browse goes on where it was";
    ASSERT_EQ(box.Set(100, 3, "new").Rewrite(), kOk) << "on the record it loaded";
    ASSERT_EQ(io_endRead(joined), kOk) << "the scope begun before sharing ends in the session";
    EXPECT_EQ(io_endRead(joined), kTransaction);
    ASSERT_EQ(BoxKey(other, "O5").Add(), kOk);
    EXPECT_EQ(Found(box, "O5"), "yes") << "no read transaction of the scope is left open";

    ASSERT_EQ(io_beginRead(joined), kOk);
    ASSERT_EQ(io_leaveSession(joined), kOk);
    box.Clear();
    ASSERT_EQ(box.Start(0, 0, 1025), kOk);
    ASSERT_EQ(box.Next(), kOk);
    ASSERT_EQ(io_shareSession(joined, conn_), kOk);
    ASSERT_EQ(io_leaveSession(joined), kOk);
    ASSERT_EQ(box.Next(), kOk);
    EXPECT_EQ(box.Text(0, 20) + box.Text(100, 3), "O2new");
    ASSERT_EQ(io_endRead(joined), kOk);

    // A connection that goes with a read scope open leaves none behind in the session.
    ASSERT_EQ(io_shareSession(joined, conn_), kOk);
    ASSERT_EQ(io_beginRead(joined), kOk);
    EXPECT_EQ(Found(box, "O1"), "yes");
    Disconnect(joined);
    ASSERT_EQ(BoxKey(other, "O6").Add(), kOk);
    std::string dir = "data", prefix = "oth";
    ASSERT_EQ(io_setDirectory(conn_, dir, prefix), kOk);
    Block seen = Opened("BOX");
    EXPECT_EQ(Found(seen, "O6"), "yes");
}

TEST_P(SharedSessions, LeavingOrDisconnectingEndsTheSharing) {
    // How the sharing ends: after the commit, or inside the transaction by a disconnect, which
    // takes the whole transaction with it.
    enum class Ending { kLeaveJoined, kLeaveLeader, kDisconnectJoined, kDisconnectLeader };
    struct Case {
        const char* what;
        Ending ending;
        bool insideTransaction;
        const char* kept;
    };
    const Case cases[] = {
        {"the joined connection leaves", Ending::kLeaveJoined, false, "yes yes"},
        {"the leader leaves", Ending::kLeaveLeader, false, "yes yes"},
        {"the joined connection disconnects", Ending::kDisconnectJoined, false, "yes yes"},
        {"the leader disconnects", Ending::kDisconnectLeader, false, "yes yes"},
        {"the joined connection disconnects inside", Ending::kDisconnectJoined, true, "no no"},
        {"the leader disconnects inside", Ending::kDisconnectLeader, true, "no no"},
    };
    Block seenMine = Opened("BOX");
    Block seenTheirs = Opened("BOX", Connect("oth"));
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string mine = "L" + std::to_string(++round), theirs = "J" + std::to_string(round);
        int16_t leader = Connect(), joined = Connect("oth"), third = Connect();
        Block leaderBox = Opened("BOX", leader), joinedBox = Opened("BOX", joined);
        ASSERT_EQ(io_shareSession(joined, leader), kOk);
        ASSERT_EQ(io_begin(leader), kOk);
        ASSERT_EQ(BoxKey(leaderBox, mine).Add(), kOk);
        ASSERT_EQ(BoxKey(joinedBox, theirs).Add(), kOk);
        EXPECT_EQ(io_leaveSession(joined), kTransaction);
        EXPECT_EQ(io_leaveSession(leader), kTransaction);
        EXPECT_EQ(io_shareSession(third, leader), kTransaction);
        EXPECT_EQ(io_shareSession(leader, third), kBadArgument) << "it leads a session";
        if (!c.insideTransaction) {
            ASSERT_EQ(io_commit(joined), kOk);
        }
        switch (c.ending) {
            case Ending::kLeaveJoined:
                ASSERT_EQ(io_leaveSession(joined), kOk);
                break;
            case Ending::kLeaveLeader:
                ASSERT_EQ(io_leaveSession(leader), kOk);
                break;
            case Ending::kDisconnectJoined:
                Disconnect(joined);
                joined = -1;
                break;
            case Ending::kDisconnectLeader:
                Disconnect(leader);
                leader = -1;
                break;
        }
        EXPECT_EQ(Found(seenMine, mine.c_str()) + " " + Found(seenTheirs, theirs.c_str()), c.kept);
        // Who is left has a transaction of its own, and its tables.
        for (int16_t left : {leader, joined}) {
            if (left < 0) continue;
            Block& b = left == leader ? leaderBox : joinedBox;
            EXPECT_EQ(io_commit(left), kTransaction);
            ASSERT_EQ(io_begin(left), kOk);
            ASSERT_EQ(BoxKey(b, mine + "+").Add(), kOk);
            const int16_t other = left == leader ? joined : leader;
            EXPECT_EQ(io_commit(other), other < 0 ? kNoConnection : kTransaction) << "not the other's";
            ASSERT_EQ(io_commit(left), kOk);
            EXPECT_EQ(io_leaveSession(left), kOk);
        }
        for (int16_t left : {leader, joined, third})
            if (left >= 0) Disconnect(left);
    }
}

TEST_P(SharedSessions, WhoMayShareWithWhom) {
    int16_t joined = Connect("oth"), second = Connect("oth"), loose = Connect();
    EXPECT_EQ(io_shareSession(999, conn_), kNoConnection);
    EXPECT_EQ(io_shareSession(joined, 999), kNoConnection);
    EXPECT_EQ(io_leaveSession(999), kNoConnection);
    EXPECT_EQ(io_leaveSession(joined), kOk) << "nothing to leave";
    EXPECT_EQ(io_shareSession(conn_, conn_), kOk);
    EXPECT_EQ(io_leaveSession(conn_), kOk);

    ASSERT_EQ(io_shareSession(joined, conn_), kOk);
    EXPECT_EQ(io_shareSession(joined, conn_), kOk) << "again";
    ASSERT_EQ(io_shareSession(second, joined), kOk) << "joins the session that connection shares";
    EXPECT_EQ(io_shareSession(joined, loose), kBadArgument) << "shares another session";
    EXPECT_EQ(io_shareSession(conn_, loose), kBadArgument) << "leads a session";
    ASSERT_EQ(io_begin(second), kOk);
    EXPECT_EQ(io_begin(conn_), kTransaction) << "one transaction for the three";
    EXPECT_EQ(io_begin(joined), kTransaction);
    EXPECT_EQ(io_commit(loose), kTransaction) << "not in it";
    ASSERT_EQ(io_commit(joined), kOk);

    // A connection to another database.
    ScratchDatabase elsewhere;
    ChangeSettings([&](InstallationSettings& s) {
        s.databaseFile = (dir_ / "elsewhere.db").string();
        if (OnServer()) {
            std::string error;
            ASSERT_TRUE(elsewhere.Create(&error)) << error;
            s.postgresConnInfo = elsewhere.conninfo();
        }
    });
    ASSERT_EQ(io_createDatabase(), kOk);
    int16_t foreign = Connect();
    ChangeSettings([&](InstallationSettings& s) {
        s.databaseFile = (dir_ / "store.db").string();
        s.postgresConnInfo = server_.conninfo();
    });
    TraceStore();
    Block foreignBox = Opened("BOX", foreign);
    EXPECT_EQ(io_shareSession(foreign, loose), kBadArgument);
    EXPECT_NE(Trace().find("io_shareSession: connections to two databases cannot share a transaction"),
              std::string::npos);
    ASSERT_EQ(BoxKey(foreignBox, "F1").Add(), kOk) << "it goes on on its own";
    Disconnect(foreign);
    elsewhere.Drop();
}

}  // namespace
}  // namespace storetest
