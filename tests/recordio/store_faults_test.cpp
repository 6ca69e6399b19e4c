// The tests' seam that fails the Nth read, write or commit of the process: what it counts, what a
// call it fails answers and leaves behind, and that nothing else changes.
#include "recordio/store_faults.h"

#include "store_fixture.h"

namespace storetest {
namespace {

namespace sf = storefaults;

sf::Plan Failing(sf::Kind kind, sf::Mode mode, uint64_t nth, const char* reason = sf::kIoError) {
    return {.kind = kind, .mode = mode, .nth = nth, .reason = reason};
}

class StoreFaults : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        box_ = std::make_unique<Block>(Opened("BOX"));
        for (const char* no : {"B1", "B2", "B3"})
            ASSERT_EQ(BoxKey(*box_, no).Set(40, 10, std::string("of ") + no).Add(), kOk);
    }
    void TearDown() override {
        sf::Disarm();
        box_.reset();
        StoreTest::TearDown();
    }
    Block& box() { return *box_; }
    // The numbers of a whole forward walk of BOX, with the status that ended it.
    std::string Walk() {
        std::string out;
        box().Clear();
        int16_t st = box().Start(0, 0, 1);
        while (st == kOk) {
            st = box().Next();
            if (st == kOk) out += box().Text(0, 20) + " ";
        }
        box().End();
        return out + "-> " + std::to_string(st);
    }

    std::unique_ptr<Block> box_;
};
STORE_TEST_SUITE(StoreFaults);

// Each call counts once in its kind; a bound, the end of a browse, an unlock and a rollback count
// nothing.
TEST_P(StoreFaults, CountsEachCallOfTheProcessInItsKind) {
    const int16_t conn = box().b.ConnectionNo;
    sf::Arm({});
    const struct {
        const char* call;
        std::function<int16_t()> run;
        int read, write, commit;
    } calls[] = {
        {"io_read", [&] { return BoxKey(box(), "B1").Read(0); }, 1, 0, 0},
        {"io_read locked", [&] { return BoxKey(box(), "B1").Read(0, 1); }, 1, 0, 0},
        {"io_find", [&] { return BoxKey(box(), "B9").Find(0); }, 1, 0, 0},
        {"io_readrec",
         [&] {
             int32_t bookmark = box().Bookmark();
             return io_readrec(box().b, bookmark, 0);
         },
         1, 0, 0},
        {"io_startRange", [&] { return BoxKey(box(), "B2").Range(0); }, 0, 0, 0},
        {"io_start", [&] { return BoxKey(box(), "B1").Start(0, 0, 1); }, 1, 0, 0},
        {"io_next", [&] { return box().Next(); }, 1, 0, 0},
        {"io_prev", [&] { return box().Prev(); }, 1, 0, 0},
        {"io_endstart", [&] { return box().End(); }, 0, 0, 0},
        {"io_unlock", [&] { return box().Unlock(); }, 0, 0, 0},
        {"io_add", [&] { return BoxKey(box(), "B4").Add(); }, 0, 1, 0},
        {"io_write", [&] { return io_write(BoxKey(box(), "B5").b); }, 0, 1, 0},
        {"io_rewrite", [&] { return box().Set(40, 10, "again").Rewrite(); }, 0, 1, 0},
        {"io_rewrec",
         [&] {
             int32_t bookmark = box().Bookmark();
             return io_rewrec(box().b, bookmark);
         },
         0, 1, 0},
        {"io_delete", [&] { return box().Delete(); }, 0, 1, 0},
        {"io_begin", [&] { return io_begin(conn); }, 0, 0, 1},
        {"io_rollback", [&] { return io_rollback(conn); }, 0, 0, 0},
        {"io_begin again", [&] { return io_begin(conn); }, 0, 0, 1},
        {"io_commit", [&] { return io_commit(conn); }, 0, 0, 1},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        const uint64_t reads = sf::Counted(sf::Kind::kRead), writes = sf::Counted(sf::Kind::kWrite),
                       commits = sf::Counted(sf::Kind::kCommit);
        const int16_t st = c.run();
        EXPECT_TRUE(st == kOk || st == kNotFound) << st;
        EXPECT_EQ(sf::Counted(sf::Kind::kRead) - reads, c.read);
        EXPECT_EQ(sf::Counted(sf::Kind::kWrite) - writes, c.write);
        EXPECT_EQ(sf::Counted(sf::Kind::kCommit) - commits, c.commit);
    }
    EXPECT_EQ(sf::Failed(), 0u);
    sf::Disarm();
    const uint64_t counted = sf::Counted(sf::Kind::kRead);
    EXPECT_EQ(BoxKey(box(), "B1").Read(0), kOk);
    EXPECT_EQ(sf::Counted(sf::Kind::kRead), counted) << "nothing is counted while disarmed";
}

// The read that fails answers 110 with the disk's reason, counted as a failure of the database,
// and leaves the buffer as it was; the next read reads.
TEST_P(StoreFaults, AFailedKeyedReadAnswersTheDisksFailureAndLoadsNothing) {
    for (int lock : {0, 1}) {
        SCOPED_TRACE(lock);
        const uint64_t failures = io_engineFailures().count;
        sf::Armed first(Failing(sf::Kind::kRead, sf::Mode::kOnce, 1));
        BoxKey(box(), "B2");
        const std::string set = box().Image();
        EXPECT_EQ(box().Read(0, lock), kEngineError);
        EXPECT_EQ(box().Image(), set);
        EXPECT_EQ(io_engineFailures().count, failures + 1);
        EXPECT_EQ(io_engineFailures().lastReason, "disk I/O error");
        EXPECT_EQ(sf::Failed(), 1u);
        // No lock was taken: another connection locks the record.
        Block other = Opened("BOX", Connect());
        EXPECT_EQ(BoxKey(other, "B2").Read(0, 1), kOk);
        EXPECT_EQ(other.Unlock(), kOk);
        EXPECT_EQ(BoxKey(box(), "B2").Read(0), kOk);
        EXPECT_EQ(box().Text(40, 10), "of B2");
    }
}

// Once: the Nth of a walk fails and the walk can go on from where it stood. From the Nth on: every
// read from there fails.
TEST_P(StoreFaults, FailsTheNthReadOnceOrFromThenOn) {
    const struct {
        sf::Mode mode;
        uint64_t nth;
        const char* walk;  // start is read 1, the steps 2, 3, ...
    } cases[] = {
        {sf::Mode::kOnce, 1, "-> 110"},
        {sf::Mode::kOnce, 3, "B1 -> 110"},
        {sf::Mode::kOnce, 6, "B1 B2 B3 -> 4"},  // a read that never comes fails nothing
        {sf::Mode::kFromNth, 2, "-> 110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nth) + (c.mode == sf::Mode::kOnce ? " once" : " on"));
        sf::Armed failing(Failing(sf::Kind::kRead, c.mode, c.nth));
        EXPECT_EQ(Walk(), c.walk);
        EXPECT_EQ(sf::Failed(), std::string(c.walk).ends_with("110") ? 1u : 0u);
    }
    sf::Armed fromSecond(Failing(sf::Kind::kRead, sf::Mode::kFromNth, 2));
    EXPECT_EQ(BoxKey(box(), "B1").Read(0), kOk);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(BoxKey(box(), "B1").Find(0), kEngineError);
    EXPECT_EQ(sf::Failed(), 3u);
}

// A failed step does not move the browse: the step after it meets the record it would have met.
// A failed start leaves no browse behind, not even the one before it.
TEST_P(StoreFaults, AFailedStepStaysWhereItWasAndAFailedStartEndsTheBrowse) {
    for (int lock : {0, 2}) {
        SCOPED_TRACE(lock);
        box().Clear();
        ASSERT_EQ(box().Start(0, 0, 1), kOk);
        ASSERT_EQ(box().Next(lock), kOk);
        sf::Arm(Failing(sf::Kind::kRead, sf::Mode::kOnce, 1));
        EXPECT_EQ(box().Next(lock), kEngineError);
        EXPECT_EQ(box().Text(0, 20), "B1");
        EXPECT_EQ(box().Next(lock), kOk);
        EXPECT_EQ(box().Text(0, 20), "B2");
        EXPECT_EQ(box().Unlock(), kOk);
        box().End();
    }
    box().Clear();
    ASSERT_EQ(box().Start(0, 0, 1), kOk);
    ASSERT_EQ(box().Next(), kOk);
    sf::Arm(Failing(sf::Kind::kRead, sf::Mode::kOnce, 1));
    EXPECT_EQ(BoxKey(box(), "B2").Start(0, 0, 1), kEngineError);
    EXPECT_EQ(box().Next(), kNoBrowse);
    EXPECT_EQ(BoxKey(box(), "B2").Start(0, 0, 1), kOk);
    EXPECT_EQ(box().Next(), kOk);
    EXPECT_EQ(box().Text(0, 20), "B2");
}

// A write that fails answers 110 with the disk's reason, counted as a failure of the database, and
// changes nothing: no record added, rewritten or deleted, no lock taken; the next write writes.
TEST_P(StoreFaults, AFailedWriteAnswersTheDisksFailureAndChangesNothing) {
    const struct {
        const char* call;
        std::function<int16_t()> run;
        const char* reason;
    } writes[] = {
        {"io_add", [&] { return BoxKey(box(), "B4").Set(40, 10, "of B4").Add(); }, sf::kDiskFull},
        {"io_write", [&] { return io_write(BoxKey(box(), "B4").Set(40, 10, "of B4").b); }, sf::kIoError},
        {"io_rewrite",
         [&] {
             EXPECT_EQ(BoxKey(box(), "B2").Read(0, 1), kOk);
             return box().Set(40, 10, "changed").Rewrite();
         },
         sf::kIoError},
        {"io_rewrec",
         [&] {
             EXPECT_EQ(BoxKey(box(), "B2").Read(0, 1), kOk);
             int32_t bookmark = box().Bookmark();
             return io_rewrec(box().Set(40, 10, "changed").b, bookmark);
         },
         sf::kDiskFull},
        {"io_delete",
         [&] {
             EXPECT_EQ(BoxKey(box(), "B2").Read(0, 1), kOk);
             return box().Delete();
         },
         sf::kIoError},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.call);
        const std::string before = Walk();
        const uint64_t failures = io_engineFailures().count;
        {
            sf::Armed first(Failing(sf::Kind::kWrite, sf::Mode::kOnce, 1, w.reason));
            EXPECT_EQ(w.run(), kEngineError);
            EXPECT_EQ(sf::Failed(), 1u);
        }
        EXPECT_EQ(box().Unlock(), kOk);
        EXPECT_EQ(io_engineFailures().count, failures + 1);
        EXPECT_EQ(io_engineFailures().lastReason, w.reason);
        EXPECT_EQ(Walk(), before);
        EXPECT_EQ(BoxKey(box(), "B2").Read(0), kOk);
        EXPECT_EQ(box().Text(40, 10), "of B2");
        // The write failed before it locked anything: another connection locks the record.
        Block other = Opened("BOX", Connect());
        EXPECT_EQ(BoxKey(other, "B2").Read(0, 1), kOk);
        EXPECT_EQ(other.Unlock(), kOk);
    }
    // Once: the write after the failed one writes.
    sf::Armed second(Failing(sf::Kind::kWrite, sf::Mode::kOnce, 2));
    EXPECT_EQ(BoxKey(box(), "B4").Add(), kOk);
    EXPECT_EQ(BoxKey(box(), "B5").Add(), kEngineError);
    EXPECT_EQ(BoxKey(box(), "B6").Add(), kOk);
    EXPECT_EQ(Walk(), "B1 B2 B3 B4 B6 -> 4");
}

// A commit that fails answers 110 with the disk's reason and leaves nothing of its transaction:
// its changes are gone, the locks it held to its end freed, and no transaction is open. A begin that fails opens
// none.
TEST_P(StoreFaults, AFailedCommitLeavesNothingOfItsTransaction) {
    const int16_t conn = box().b.ConnectionNo;
    for (const char* reason : {sf::kDiskFull, sf::kIoError}) {
        SCOPED_TRACE(reason);
        const uint64_t failures = io_engineFailures().count;
        {
            sf::Armed commit(Failing(sf::Kind::kCommit, sf::Mode::kOnce, 2, reason));
            ASSERT_EQ(io_begin(conn), kOk);
            ASSERT_EQ(BoxKey(box(), "B4").Add(), kOk);
            ASSERT_EQ(BoxKey(box(), "B1").Read(0, 1), kOk);
            ASSERT_EQ(box().Set(40, 10, "changed").Rewrite(), kOk);
            // Given back, the changed record stays locked to the transaction's end.
            ASSERT_EQ(box().Unlock(), kOk);
            EXPECT_EQ(io_commit(conn), kEngineError);
            EXPECT_EQ(sf::Failed(), 1u);
        }
        EXPECT_EQ(io_engineFailures().count, failures + 1);
        EXPECT_EQ(io_engineFailures().lastReason, reason);
        EXPECT_EQ(Walk(), "B1 B2 B3 -> 4");
        EXPECT_EQ(BoxKey(box(), "B1").Read(0), kOk);
        EXPECT_EQ(box().Text(40, 10), "of B1");
        Block other = Opened("BOX", Connect());
        EXPECT_EQ(BoxKey(other, "B1").Read(0, 1), kOk) << "the failed commit's locks are gone";
        EXPECT_EQ(other.Unlock(), kOk);
        EXPECT_EQ(io_rollback(conn), kTransaction) << "no transaction is left open";
    }
    {
        sf::Armed begin(Failing(sf::Kind::kCommit, sf::Mode::kOnce, 1));
        EXPECT_EQ(io_begin(conn), kEngineError);
        EXPECT_EQ(io_commit(conn), kTransaction);
    }
    ASSERT_EQ(io_begin(conn), kOk);
    ASSERT_EQ(BoxKey(box(), "B4").Add(), kOk);
    ASSERT_EQ(io_commit(conn), kOk);
    EXPECT_EQ(Walk(), "B1 B2 B3 B4 -> 4");
}

}  // namespace
}  // namespace storetest
