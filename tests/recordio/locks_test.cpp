// Record locks between connections and between processes, and transactions.
#include <chrono>
#include <functional>
#include <thread>

#include "child_process.h"
#include "small_disk.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using Locks = StoreTest;
STORE_TEST_SUITE(Locks);

TEST_P(Locks, AnotherConnectionsLockAnswers84ToLockingCallsOnly) {
    Block mine = Opened("BOX");
    ASSERT_EQ(BoxKey(mine, "B1").Add(), kOk);
    ASSERT_EQ(BoxKey(mine, "B2").Add(), kOk);
    Block theirs = Opened("BOX", Connect());

    ASSERT_EQ(BoxKey(mine, "B1").Read(0, 2), kOk);
    int32_t b1 = mine.Bookmark();

    EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 2), kRecordInUse);
    EXPECT_EQ(theirs.Text(0, 20), "B1") << "buffer left as it was";
    EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 1), kRecordInUse);
    EXPECT_EQ(io_readrec(theirs.b, b1, 1), kRecordInUse);
    ASSERT_EQ(BoxKey(theirs, "B1").Read(0, 0), kOk) << "a plain read ignores locks";
    theirs.Set(100, 5, "x");
    EXPECT_EQ(theirs.Rewrite(), kRecordInUse);
    EXPECT_EQ(io_rewrec(theirs.b, b1), kRecordInUse);
    EXPECT_EQ(theirs.Delete(), kRecordInUse);
    EXPECT_EQ(BoxKey(theirs, "B2").Read(0, 2), kOk) << "other records stay free";

    // A locking step onto the locked record fails and does not move: it meets the same one again.
    theirs.Clear();
    ASSERT_EQ(theirs.Start(0, 0, 1025), kOk);
    EXPECT_EQ(theirs.Next(1), kRecordInUse);
    EXPECT_EQ(theirs.Next(1), kRecordInUse);
    ASSERT_EQ(mine.Unlock(), kOk);
    ASSERT_EQ(theirs.Next(1), kOk);
    EXPECT_EQ(theirs.Text(0, 20), "B1");
    theirs.End();
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 2), kRecordInUse) << "now theirs";
}

TEST_P(Locks, AnOwnerLocksAgainHoldsManyAndUnlockFreesTheTable) {
    Block mine = Opened("BOX");
    Block myCodes = Opened("CODE");
    for (const char* no : {"B1", "B2"})
        ASSERT_EQ(BoxKey(mine, no).Add(), kOk);
    ASSERT_EQ(myCodes.Set(0, 1, "S").Set(1, 10, "C").Add(), kOk);
    int16_t other = Connect();
    Block theirs = Opened("BOX", other);
    Block theirCodes = Opened("CODE", other);

    ASSERT_EQ(BoxKey(mine, "B1").Read(0, 1), kOk);
    ASSERT_EQ(BoxKey(mine, "B1").Read(0, 2), kOk);
    ASSERT_EQ(BoxKey(mine, "B2").Read(0, 1), kOk);
    myCodes.Clear().Set(0, 1, "S").Set(1, 10, "C");
    ASSERT_EQ(myCodes.Read(0, 1), kOk);

    ASSERT_EQ(mine.Unlock(), kOk);
    EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 2), kOk);
    EXPECT_EQ(BoxKey(theirs, "B2").Read(0, 2), kOk);
    theirCodes.Clear().Set(0, 1, "S").Set(1, 10, "C");
    EXPECT_EQ(theirCodes.Read(0, 2), kRecordInUse) << "io_unlock of BOX leaves CODE locked";
}

TEST_P(Locks, RewriteKeepsAHeldLockAndTakesNoneOfItsOwn) {
    Block mine = Opened("BOX");
    ASSERT_EQ(BoxKey(mine, "B1").Add(), kOk);
    ASSERT_EQ(BoxKey(mine, "B2").Add(), kOk);
    Block theirs = Opened("BOX", Connect());

    ASSERT_EQ(BoxKey(mine, "B1").Read(0, 1), kOk);
    ASSERT_EQ(mine.Set(100, 3, "new").Rewrite(), kOk);
    EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 2), kRecordInUse) << "held until io_unlock";
    ASSERT_EQ(mine.Unlock(), kOk);
    EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 2), kOk);
    EXPECT_EQ(theirs.Text(100, 3), "new");

    // An update by bookmark after a plain read leaves no lock behind.
    ASSERT_EQ(BoxKey(mine, "B2").Read(0, 0), kOk);
    int32_t b2 = mine.Bookmark();
    ASSERT_EQ(io_rewrec(mine.Set(100, 3, "bm!").b, b2), kOk);
    EXPECT_EQ(BoxKey(theirs, "B2").Read(0, 2), kOk);
}

// Until a transaction ends, another owner would read what it changed as it was before, and write
// over the change once it is committed: a record the transaction changed keeps its lock to the end,
// even when given back (as a rewrite gives it back at once). What it only read goes when given back.
TEST_P(Locks, ARecordChangedInATransactionStaysLockedToItsEndThoughGivenBack) {
    Block mine = Opened("BOX");
    Block theirs = Opened("BOX", Connect());
    // What the other connection's locking read answers, the lock let go again.
    auto locked = [&](const std::string& no) {
        int16_t st = BoxKey(theirs, no).Read(0, 2);
        if (st == kOk) theirs.Unlock();
        return st;
    };
    for (bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        const std::string run = commit ? "C" : "R";
        const std::string read = run + "1", byNumber = run + "2", gone = run + "3", looked = run + "4",
                          kept = run + "5";
        for (const std::string& no : {read, byNumber, gone, looked, kept})
            ASSERT_EQ(BoxKey(mine, no).Add(), kOk);

        ASSERT_EQ(io_begin(conn_), kOk);
        ASSERT_EQ(BoxKey(mine, read).Read(0, 1), kOk);
        ASSERT_EQ(mine.Set(100, 3, "new").Rewrite(), kOk);
        ASSERT_EQ(mine.Unlock(), kOk);
        ASSERT_EQ(BoxKey(mine, byNumber).Read(0, 0), kOk);
        int32_t bookmark = mine.Bookmark();
        ASSERT_EQ(io_rewrec(mine.Set(100, 3, "bm!").b, bookmark), kOk) << "a lock taken for the write only";
        ASSERT_EQ(BoxKey(mine, gone).Read(0, 1), kOk);
        ASSERT_EQ(mine.Delete(), kOk);
        ASSERT_EQ(mine.Unlock(), kOk);
        ASSERT_EQ(BoxKey(mine, looked).Read(0, 1), kOk);
        ASSERT_EQ(mine.Unlock(), kOk) << "gives back what was only read";
        ASSERT_EQ(BoxKey(mine, kept).Read(0, 1), kOk);
        ASSERT_EQ(mine.Set(100, 3, "kep").Rewrite(), kOk);

        for (const std::string& no : {read, byNumber, gone, kept})
            EXPECT_EQ(locked(no), kRecordInUse) << no << " while the transaction is open";
        EXPECT_EQ(locked(looked), kOk) << "a record only read goes with io_unlock";

        ASSERT_EQ(commit ? io_commit(conn_) : io_rollback(conn_), kOk);
        EXPECT_EQ(locked(read), kOk);
        EXPECT_EQ(theirs.Text(100, 3), commit ? "new" : "");
        EXPECT_EQ(locked(byNumber), kOk);
        EXPECT_EQ(theirs.Text(100, 3), commit ? "bm!" : "");
        EXPECT_EQ(locked(gone), commit ? kNotFound : kOk);
        // A lock never given back stays the owner's after the end, as outside a transaction.
        EXPECT_EQ(locked(kept), kRecordInUse);
        ASSERT_EQ(mine.Unlock(), kOk);
        EXPECT_EQ(locked(kept), kOk);
    }
}

TEST_P(Locks, DisconnectFreesTheConnectionsLocks) {
    Block mine = Opened("BOX");
    ASSERT_EQ(BoxKey(mine, "B1").Add(), kOk);
    int16_t other = Connect();
    Block theirs = Opened("BOX", other);
    ASSERT_EQ(BoxKey(theirs, "B1").Read(0, 2), kOk);
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 2), kRecordInUse);
    Disconnect(other);
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 2), kOk);
    EXPECT_EQ(theirs.Read(0), kNoConnection);
}

TEST_P(Locks, TransactionsCommitTogetherOrNotAtAll) {
    Block box = Opened("BOX");
    Block mv = Opened("BXMV");
    ASSERT_EQ(io_begin(conn_), kOk);
    EXPECT_EQ(io_begin(conn_), kTransaction);
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    ASSERT_EQ(mv.Set(0, 20, "B1").Add(), kOk);
    ASSERT_EQ(io_rollback(conn_), kOk);
    EXPECT_EQ(BoxKey(box, "B1").Read(0), kNotFound);
    EXPECT_EQ(io_commit(conn_), kTransaction);
    EXPECT_EQ(io_rollback(conn_), kTransaction);

    ASSERT_EQ(io_begin(conn_), kOk);
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    ASSERT_EQ(mv.Clear().Set(0, 20, "B1").Add(), kOk);
    ASSERT_EQ(io_commit(conn_), kOk);
    Block seen = Opened("BOX", Connect());
    EXPECT_EQ(BoxKey(seen, "B1").Read(0), kOk);

    EXPECT_EQ(io_begin(999), kNoConnection);
}

TEST_P(Locks, ACommitThatFailsOnAFullDiskEndsTheTransaction) {
    if (OnServer()) GTEST_SKIP() << "a full disk is tried on the SQLite engine";
    Disconnect(conn_);
    const std::filesystem::path folder = dir_ / "small";
    // Each case: what goes into the transaction while the disk is full, then what the next steps
    // answer once it has room again. "fail" stands for any failure status.
    struct Case {
        const char* what;
        std::function<std::string(SmallDisk&, Block&, int16_t)> run;
        const char* answers;
    };
    auto status = [](int16_t st) {
        return st == kOk ? std::string("0") : st == kTransaction ? "112" : "fail";
    };
    auto found = [](Block& b, const char* no) { return BoxKey(b, no).Read(0) == kOk ? "yes" : "no"; };
    const Case cases[] = {
        {"the next transaction begins and commits",
         [&](SmallDisk& disk, Block& box, int16_t c) {
             std::string out = "begin " + status(io_begin(c));
             out += ", add " + status(BoxKey(box, "F1").Add());
             disk.Fill();
             out += ", commit " + status(io_commit(c));
             disk.Free();
             out += ", begin " + status(io_begin(c));
             out += ", add " + status(BoxKey(box, "B1").Add());
             out += ", commit " + status(io_commit(c));
             return out + ", F1 " + found(box, "F1") + ", B1 " + found(box, "B1");
         },
         "begin 0, add 0, commit fail, begin 0, add 0, commit 0, F1 no, B1 yes"},
        {"nothing is left to roll back",
         [&](SmallDisk& disk, Block& box, int16_t c) {
             std::string out = "begin " + status(io_begin(c));
             out += ", add " + status(BoxKey(box, "F2").Add());
             disk.Fill();
             out += ", commit " + status(io_commit(c));
             disk.Free();
             out += ", rollback " + status(io_rollback(c));
             return out + ", F2 " + found(box, "F2");
         },
         "begin 0, add 0, commit fail, rollback 112, F2 no"},
        {"a write outside a transaction fails and the next one lands",
         [&](SmallDisk& disk, Block& box, int16_t) {
             disk.Fill();
             std::string out = "add " + status(BoxKey(box, "F3").Add());
             disk.Free();
             out += ", add " + status(BoxKey(box, "F3").Add());
             return out + ", F3 " + found(box, "F3");
         },
         "add fail, add 0, F3 yes"},
    };
    for (const Case& c : cases) {
        Child child([&](Child& self) {
            SmallDisk disk(folder);
            if (!disk.MakeDatabase(settings_)) return 1;
            Block box("BOX", ChildConnection());
            if (box.Open() != kOk) return 2;
            self.SendLine(c.run(disk, box, box.b.ConnectionNo));
            return 0;
        });
        EXPECT_EQ(child.ReceiveLine(), c.answers) << c.what;
        EXPECT_EQ(child.Wait(), 0) << c.what;
    }
}

TEST_P(Locks, ADuplicateKeyInsideATransactionLeavesTheRestToCommit) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    ASSERT_EQ(io_begin(conn_), kOk);
    ASSERT_EQ(BoxKey(box, "B2").Add(), kOk);
    EXPECT_EQ(BoxKey(box, "B1").Add(), kDuplicateKey);
    ASSERT_EQ(BoxKey(box, "B2").Read(0, 1), kOk);
    EXPECT_EQ(box.Set(0, 20, "B1").Rewrite(), kDuplicateKey) << "re-keyed onto B1";
    EXPECT_EQ(box.Set(0, 20, "B2").Set(100, 3, "new").Rewrite(), kOk);
    ASSERT_EQ(BoxKey(box, "B3").Add(), kOk);
    ASSERT_EQ(io_commit(conn_), kOk);
    ASSERT_EQ(box.Unlock(), kOk);

    Block seen = Opened("BOX", Connect());
    EXPECT_EQ(BoxKey(seen, "B2").Read(0), kOk);
    EXPECT_EQ(seen.Text(100, 3), "new");
    EXPECT_EQ(BoxKey(seen, "B3").Read(0), kOk);
    EXPECT_EQ(BoxKey(seen, "B1").Read(0), kOk);
    EXPECT_EQ(seen.Text(100, 3), "") << "B1 as it was";
}

TEST_P(Locks, DisconnectRollsBackAnOpenTransaction) {
    int16_t other = Connect();
    Block box = Opened("BOX", other);
    ASSERT_EQ(io_begin(other), kOk);
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    Disconnect(other);
    Block seen = Opened("BOX");
    EXPECT_EQ(BoxKey(seen, "B1").Read(0), kNotFound);
}

TEST_P(Locks, LocksHeldToTheEndOfATransactionOutliveUnlockAndCloseAndGoWithIt) {
    Block conf = Opened("CONF");
    for (const char* id : {"C00", "C01"})
        ASSERT_EQ(conf.Clear().Set(0, 3, id).Add(), kOk);
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    int16_t outside = Connect();
    Block theirConf = Opened("CONF", outside);
    Block theirBox = Opened("BOX", outside);
    // What a connection outside the transaction gets when it locks the record (and lets it go).
    auto theirs = [](Block& b, std::function<void(Block&)> key) {
        key(b.Clear());
        int16_t st = b.Read(0, 1);
        if (st == kOk) b.Unlock();
        return st;
    };
    auto c00 = [](Block& b) { b.Set(0, 3, "C00"); };
    auto c01 = [](Block& b) { b.Set(0, 3, "C01"); };
    auto b1 = [](Block& b) { b.Set(0, 20, "B1"); };

    EXPECT_EQ(io_holdLocks(conf.b), kTransaction) << "outside a transaction";
    // The holder is the connection itself, or one that shares its session; the end comes on either.
    struct Case {
        const char* name;
        bool joined;
        std::function<int16_t(int16_t holder)> end;
    };
    const Case cases[] = {
        {"commit", false, [](int16_t holder) { return io_commit(holder); }},
        {"rollback", false, [](int16_t holder) { return io_rollback(holder); }},
        {"the shared transaction's commit", true, [this](int16_t) { return io_commit(conn_); }},
        {"the shared transaction's rollback", true, [this](int16_t) { return io_rollback(conn_); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t holder = c.joined ? Connect() : conn_;
        if (c.joined) {
            ASSERT_EQ(io_shareSession(holder, conn_), kOk);
        }
        Block held = Opened("CONF", holder);
        Block heldBox = Opened("BOX", holder);
        ASSERT_EQ(io_begin(conn_), kOk);
        c00(held.Clear());
        ASSERT_EQ(held.Read(0, 1), kOk);
        ASSERT_EQ(io_holdLocks(held.b), kOk);
        c01(held.Clear());
        ASSERT_EQ(held.Read(0, 1), kOk) << "taken after the hold";
        ASSERT_EQ(BoxKey(heldBox, "B1").Read(0, 1), kOk);
        held.Set(3, 6, "000084");
        ASSERT_EQ(held.Rewrite(), kOk);

        EXPECT_EQ(held.Unlock(), kOk);
        EXPECT_EQ(heldBox.Unlock(), kOk);
        EXPECT_EQ(theirs(theirBox, b1), kOk) << "another table's locks go with io_unlock";
        EXPECT_EQ(theirs(theirConf, c00), kRecordInUse) << "io_unlock leaves them";
        // Closed, opened in another data set, closed and opened again in its own.
        std::string data = "data", other = "oth", own = "tst";
        ASSERT_EQ(held.Close(), kOk);
        ASSERT_EQ(io_setDirectory(holder, data, other), kOk);
        ASSERT_EQ(held.Open(), kOk);
        EXPECT_EQ(held.Unlock(), kOk);
        ASSERT_EQ(held.Close(), kOk);
        EXPECT_EQ(theirs(theirConf, c00), kRecordInUse) << "while the table is closed";
        EXPECT_EQ(theirs(theirConf, c01), kRecordInUse);
        ASSERT_EQ(io_setDirectory(holder, data, own), kOk);
        ASSERT_EQ(held.Open(), kOk);
        EXPECT_EQ(theirs(theirConf, c00), kRecordInUse) << "opened again";

        ASSERT_EQ(c.end(holder), kOk);
        EXPECT_EQ(theirs(theirConf, c00), kOk) << "after the end";
        EXPECT_EQ(theirs(theirConf, c01), kOk);
        // The next transaction's locks are no longer held: io_unlock frees them again.
        c00(held.Clear());
        ASSERT_EQ(held.Read(0, 1), kOk);
        EXPECT_EQ(theirs(theirConf, c00), kRecordInUse);
        EXPECT_EQ(held.Unlock(), kOk);
        EXPECT_EQ(theirs(theirConf, c00), kOk);
        if (c.joined) Disconnect(holder);
    }
    // What the commit kept, and nothing of the rollbacks: the counter as the commits left it.
    Block seen = Opened("CONF", Connect());
    ASSERT_EQ(seen.Clear().Set(0, 3, "C01").Read(0), kOk);
    EXPECT_EQ(seen.Text(3, 6), "000084");
}

TEST_P(Locks, ADisconnectInsideATransactionFreesTheLocksItHeldToTheEnd) {
    Block conf = Opened("CONF");
    ASSERT_EQ(conf.Clear().Set(0, 3, "C00").Add(), kOk);
    int16_t holder = Connect();
    Block held = Opened("CONF", holder);
    ASSERT_EQ(io_begin(holder), kOk);
    ASSERT_EQ(held.Clear().Set(0, 3, "C00").Read(0, 1), kOk);
    ASSERT_EQ(io_holdLocks(held.b), kOk);
    EXPECT_EQ(conf.Clear().Set(0, 3, "C00").Read(0, 1), kRecordInUse);
    Disconnect(holder);
    EXPECT_EQ(conf.Clear().Set(0, 3, "C00").Read(0, 1), kOk);
}

// ---- Between processes -------------------------------------------------------------------------

using TwoProcesses = StoreTest;
STORE_TEST_SUITE(TwoProcesses);

TEST_P(TwoProcesses, ALockHeldInAnotherProcessAnswers84UntilItIsReleased) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    Disconnect(conn_);

    Child child([](Child& self) {
        Block b("BOX", ChildConnection());
        if (b.Open() != kOk || BoxKey(b, "B1").Read(0, 2) != kOk) return 1;
        self.Send('L');
        if (self.Receive() != 'U') return 2;
        if (b.Unlock() != kOk) return 3;
        self.Send('u');
        self.Receive();
        return 0;
    });
    ASSERT_EQ(child.Receive(), 'L');
    Block mine = Opened("BOX", Connect());
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 2), kRecordInUse);
    child.Send('U');
    ASSERT_EQ(child.Receive(), 'u');
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 2), kOk);
    child.Send('x');
    EXPECT_EQ(child.Wait(), 0);
}

// A server frees the session locks of a client that died or ended a moment after its exit: what
// `read` answers once it no longer answers "in use", or after five seconds.
template <class Read>
int16_t OnceFreed(Read read) {
    int16_t st = read();
    for (int i = 0; i < 500 && st == kRecordInUse; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        st = read();
    }
    return st;
}

TEST_P(TwoProcesses, TheLocksOfAProcessThatDiesAreFreed) {
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    Disconnect(conn_);

    Child child([](Child& self) {
        Block b("BOX", ChildConnection());
        if (b.Open() != kOk || BoxKey(b, "B1").Read(0, 1) != kOk) return 1;
        self.Send('L');
        self.Receive();  // until killed
        return 0;
    });
    ASSERT_EQ(child.Receive(), 'L');
    Block mine = Opened("BOX", Connect());
    EXPECT_EQ(BoxKey(mine, "B1").Read(0, 2), kRecordInUse);
    child.Kill();
    child.Wait();
    EXPECT_EQ(OnceFreed([&] { return BoxKey(mine, "B1").Read(0, 2); }), kOk);
}

TEST_P(TwoProcesses, ADeletedLockFileNeverHandsOutALockHeldElsewhere) {
    if (OnServer()) GTEST_SKIP() << "the lock file is the SQLite engine's";
    TraceStore();
    Block box = Opened("BOX");
    ASSERT_EQ(BoxKey(box, "B1").Add(), kOk);
    int16_t before = Connect();  // opened while the lock file is there
    Block held = Opened("BOX", before);
    Disconnect(conn_);

    Child child([](Child& self) {
        Block b("BOX", ChildConnection());
        if (b.Open() != kOk || BoxKey(b, "B1").Read(0, 2) != kOk) return 1;
        self.Send('L');
        self.Receive();
        return 0;
    });
    ASSERT_EQ(child.Receive(), 'L');
    const std::string lockFile = std::filesystem::canonical(settings_.databaseFile).string() + "-locks";
    ASSERT_TRUE(std::filesystem::remove(lockFile));

    int16_t after = -1;
    EXPECT_EQ(io_connect(1, after), kConnectFailed)
        << "a lock file made afresh would not see the child's lock";
    EXPECT_FALSE(std::filesystem::exists(lockFile)) << "connecting makes no lock file";
    EXPECT_NE(Trace().find("io_connect: the lock file " + lockFile + " is missing"), std::string::npos)
        << Trace();
    EXPECT_EQ(BoxKey(held, "B1").Read(0, 2), kRecordInUse)
        << "a connection made before still shares the locks";
    child.Send('x');
    EXPECT_EQ(child.Wait(), 0);
}

// Many records changed in one transaction of another process: each stays refused to the end,
// and nothing else is.
TEST_P(TwoProcesses, ARecordAnotherProcesssTransactionChangedIsRefusedExactlyUntilItEnds) {
    constexpr int kChanged = 3000;
    Block box = Opened("BOX");
    ASSERT_EQ(io_begin(conn_), kOk);
    auto no = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "B%05d", i);
        return std::string(text);
    };
    // Every other box is changed; the last four are deleted, held, only looked at, left alone.
    const int boxes = 2 * kChanged;
    for (int i = 0; i < boxes + 4; ++i)
        ASSERT_EQ(BoxKey(box, no(i)).Add(), kOk);
    ASSERT_EQ(io_commit(conn_), kOk);
    Disconnect(conn_);
    const std::string gone = no(boxes), held = no(boxes + 1), looked = no(boxes + 2), alone = no(boxes + 3);

    Child child([&](Child& self) {
        int16_t c = ChildConnection();
        Block b("BOX", c);
        if (b.Open() != kOk || io_begin(c) != kOk) return 1;
        for (int i = 0; i < boxes; i += 2) {
            if (BoxKey(b, no(i)).Read(0, 1) != kOk || b.Set(100, 3, "new").Rewrite() != kOk || b.Unlock() != kOk)
                return 2;
        }
        if (BoxKey(b, gone).Read(0, 1) != kOk || b.Delete() != kOk || b.Unlock() != kOk) return 3;
        if (BoxKey(b, looked).Read(0, 1) != kOk || b.Unlock() != kOk) return 4;
        if (BoxKey(b, held).Read(0, 1) != kOk) return 5;
        self.Send('T');
        if (self.Receive() != 'C') return 6;
        if (io_commit(c) != kOk) return 7;
        self.Send('c');
        self.Receive();
        return 0;
    });
    ASSERT_EQ(child.Receive(), 'T');
    Block mine = Opened("BOX", Connect());
    // What a locking read answers, its lock given back again.
    auto locked = [&](const std::string& n) {
        int16_t st = BoxKey(mine, n).Read(0, 2);
        if (st == kOk) mine.Unlock();
        return st;
    };
    int refused = 0, free = 0;
    for (int i = 0; i < boxes; ++i)
        (locked(no(i)) == kRecordInUse ? refused : free) += 1;
    EXPECT_EQ(refused, kChanged) << "the changed boxes, and only they, while the transaction is open";
    EXPECT_EQ(free, kChanged);
    EXPECT_EQ(locked(gone), kRecordInUse);
    EXPECT_EQ(locked(held), kRecordInUse);
    EXPECT_EQ(locked(looked), kOk);
    EXPECT_EQ(locked(alone), kOk);
    ASSERT_EQ(BoxKey(mine, no(0)).Read(0), kOk);
    EXPECT_EQ(mine.Set(100, 3, "old").Rewrite(), kRecordInUse) << "a write under a lock of its own";
    EXPECT_EQ(mine.Delete(), kRecordInUse);

    child.Send('C');
    ASSERT_EQ(child.Receive(), 'c');
    refused = 0;
    for (int i = 0; i < boxes; ++i)
        refused += locked(no(i)) == kRecordInUse;
    EXPECT_EQ(refused, 0) << "after the commit";
    EXPECT_EQ(locked(no(0)), kOk);
    EXPECT_EQ(mine.Text(100, 3), "new");
    EXPECT_EQ(locked(gone), kNotFound);
    EXPECT_EQ(locked(held), kRecordInUse) << "a lock never given back stays the child's";
    child.Send('x');
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(OnceFreed([&] { return locked(held); }), kOk);
}

// A process that dies inside its transaction leaves nothing kept: its records are free, and the
// next transaction keeps its own.
TEST_P(TwoProcesses, TheRecordsATransactionOfAProcessThatDiesKeptAreFreed) {
    Block box = Opened("BOX");
    for (const char* n : {"B1", "B2"})
        ASSERT_EQ(BoxKey(box, n).Add(), kOk);
    Disconnect(conn_);
    Child child([](Child& self) {
        int16_t c = ChildConnection();
        Block b("BOX", c);
        if (b.Open() != kOk || io_begin(c) != kOk) return 1;
        if (BoxKey(b, "B1").Read(0, 1) != kOk || b.Set(100, 3, "new").Rewrite() != kOk || b.Unlock() != kOk)
            return 2;
        self.Send('T');
        self.Receive();  // until killed
        return 0;
    });
    ASSERT_EQ(child.Receive(), 'T');
    int16_t mine = Connect();
    Block b = Opened("BOX", mine);
    EXPECT_EQ(BoxKey(b, "B1").Read(0, 1), kRecordInUse);
    child.Kill();
    child.Wait();
    ASSERT_EQ(OnceFreed([&] { return BoxKey(b, "B1").Read(0, 1); }), kOk);
    EXPECT_EQ(b.Text(100, 3), "") << "nothing of the transaction was kept";
    ASSERT_EQ(b.Unlock(), kOk);

    ASSERT_EQ(io_begin(mine), kOk);
    ASSERT_EQ(BoxKey(b, "B2").Read(0, 1), kOk);
    ASSERT_EQ(b.Set(100, 3, "two").Rewrite(), kOk);
    ASSERT_EQ(b.Unlock(), kOk);
    Block theirs = Opened("BOX", Connect());
    EXPECT_EQ(BoxKey(theirs, "B2").Read(0, 1), kRecordInUse);
    EXPECT_EQ(BoxKey(theirs, "B1").Read(0, 1), kOk);
    ASSERT_EQ(io_commit(mine), kOk);
    EXPECT_EQ(BoxKey(theirs, "B2").Read(0, 1), kOk);
}

TEST_P(TwoProcesses, ConcurrentAddsAndLockedUpdatesLoseNothing) {
    constexpr int kAdds = 300;
    constexpr int kIncrements = 100;
    Block conf = Opened("CONF");
    ASSERT_EQ(conf.Set(0, 3, "C00").Set(3, 6, "000000").Add(), kOk);
    Disconnect(conn_);

    auto worker = [](char tag) {
        return [tag](Child& self) {
            int16_t c = ChildConnection();
            Block aud("AUD", c), cf("CONF", c);
            if (aud.Open() != kOk || cf.Open() != kOk) return 1;
            self.Send('R');
            if (self.Receive() != 'G') return 2;
            for (int i = 0; i < kAdds; ++i) {
                char no[7];
                std::snprintf(no, sizeof no, "%c%05d", tag, i);
                if (aud.Clear().Set(20, 6, no).Add() != kOk) return 3;
            }
            // The audit counter pattern: read with a lock, count on, rewrite, unlock.
            for (int i = 0; i < kIncrements; ++i) {
                int16_t st;
                while ((st = cf.Clear().Set(0, 3, "C00").Read(0, 1)) == kRecordInUse) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                if (st != kOk) return 4;
                int n = std::stoi(cf.Get(3, 6)) + 1;
                char text[12];
                std::snprintf(text, sizeof text, "%06d", n);
                if (cf.Set(3, 6, text).Rewrite() != kOk || cf.Unlock() != kOk) return 5;
            }
            return 0;
        };
    };
    Child a(worker('A')), b(worker('B'));
    ASSERT_EQ(a.Receive(), 'R');
    ASSERT_EQ(b.Receive(), 'R');
    a.Send('G');
    b.Send('G');
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);

    int16_t c = Connect();
    Block aud = Opened("AUD", c);
    int n = 0;
    aud.Clear();
    ASSERT_EQ(aud.Start(0, 0, 1025), kOk);
    while (aud.Next() == kOk)
        ++n;
    EXPECT_EQ(n, 2 * kAdds);
    Block cf = Opened("CONF", c);
    ASSERT_EQ(cf.Clear().Set(0, 3, "C00").Read(0), kOk);
    EXPECT_EQ(cf.Get(3, 6), "000200");
}

}  // namespace
}  // namespace storetest
