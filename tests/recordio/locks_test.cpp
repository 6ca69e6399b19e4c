// Record locks between connections and between processes, and transactions.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "store_fixture.h"

namespace storetest {
namespace {

using Locks = StoreTest;
STORE_TEST_SUITE(Locks);

Block& BoxKey(Block& b, const char* no) {
    return b.Clear().Set(0, 20, no);
}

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

// ---- Between processes -------------------------------------------------------------------------

// A child process with a connection of its own. The parent holds no connection while it forks
// (a database handle must not cross a fork), and talks to the child over two pipes.
class Child {
  public:
    template <typename Body>
    explicit Child(Body body) {
        int down[2], up[2];
        EXPECT_EQ(::pipe(down), 0);
        EXPECT_EQ(::pipe(up), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            in_ = down[0];
            out_ = up[1];
            int code = body(*this);
            ::_exit(code);
        }
        ::close(down[0]);
        ::close(up[1]);
        out_ = down[1];
        in_ = up[0];
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        ::close(in_);
        ::close(out_);
    }
    void Send(char c) { EXPECT_EQ(::write(out_, &c, 1), 1); }
    // The next character from the other side, 0 when it is gone.
    char Receive() {
        char c = 0;
        return ::read(in_, &c, 1) == 1 ? c : 0;
    }
    void Kill() { ::kill(pid_, SIGKILL); }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool reaped_ = false;
};

// Child side: a connection on "tst" and the BOX table.
int16_t ChildConnection() {
    int16_t c = -1;
    std::string dir = "data", prefix = "tst";
    if (io_connect(1, c) != kOk || io_setDirectory(c, dir, prefix) != kOk) ::_exit(90);
    return c;
}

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
    // A server notices the dead client's closed socket a moment later.
    int16_t st = kRecordInUse;
    for (int i = 0; i < 500 && st == kRecordInUse; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        st = BoxKey(mine, "B1").Read(0, 2);
    }
    EXPECT_EQ(st, kOk);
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
