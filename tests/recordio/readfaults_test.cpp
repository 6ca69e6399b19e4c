// The tests' seam that fails the Nth read of the process: what it counts, what a read it fails
// answers and leaves behind, and that nothing else changes.
#include "recordio/readfaults.h"

#include "store_fixture.h"

namespace storetest {
namespace {

namespace rf = recordio::readfaults;

class ReadFaults : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        box_ = std::make_unique<Block>(Opened("BOX"));
        for (const char* no : {"B1", "B2", "B3"})
            ASSERT_EQ(BoxKey(*box_, no).Set(40, 10, std::string("of ") + no).Add(), kOk);
    }
    void TearDown() override {
        rf::Disarm();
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
STORE_TEST_SUITE(ReadFaults);

// Each kind of read counts once; a bound, the end of a browse and every write count nothing.
TEST_P(ReadFaults, CountsEachReadStartAndStepOfTheProcess) {
    rf::Arm(rf::Mode::kCount);
    const struct {
        const char* call;
        std::function<int16_t()> run;
        uint64_t counted;
    } calls[] = {
        {"io_read", [&] { return BoxKey(box(), "B1").Read(0); }, 1},
        {"io_read locked", [&] { return BoxKey(box(), "B1").Read(0, 1); }, 1},
        {"io_find", [&] { return BoxKey(box(), "B9").Find(0); }, 1},
        {"io_readrec",
         [&] {
             int32_t bookmark = box().Bookmark();
             return io_readrec(box().b, bookmark, 0);
         },
         1},
        {"io_startRange", [&] { return BoxKey(box(), "B2").Range(0); }, 0},
        {"io_start", [&] { return BoxKey(box(), "B1").Start(0, 0, 1); }, 1},
        {"io_next", [&] { return box().Next(); }, 1},
        {"io_prev", [&] { return box().Prev(); }, 1},
        {"io_endstart", [&] { return box().End(); }, 0},
        {"io_unlock", [&] { return box().Unlock(); }, 0},
        {"io_add", [&] { return BoxKey(box(), "B4").Add(); }, 0},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.call);
        const uint64_t before = rf::Reads();
        const int16_t st = c.run();
        EXPECT_TRUE(st == kOk || st == kNotFound) << st;
        EXPECT_EQ(rf::Reads() - before, c.counted);
    }
    EXPECT_EQ(rf::Failed(), 0u);
    rf::Disarm();
    const uint64_t counted = rf::Reads();
    EXPECT_EQ(BoxKey(box(), "B1").Read(0), kOk);
    EXPECT_EQ(rf::Reads(), counted) << "nothing is counted while disarmed";
}

// The read that fails answers 110 with the disk's reason, counted as a failure of the database,
// and leaves the buffer as it was; the next read reads.
TEST_P(ReadFaults, AFailedKeyedReadAnswersTheDisksFailureAndLoadsNothing) {
    for (int lock : {0, 1}) {
        SCOPED_TRACE(lock);
        const uint64_t failures = io_engineFailures().count;
        rf::Arm(rf::Mode::kOnce, 1);
        BoxKey(box(), "B2");
        const std::string set = box().Image();
        EXPECT_EQ(box().Read(0, lock), kEngineError);
        EXPECT_EQ(box().Image(), set);
        EXPECT_EQ(io_engineFailures().count, failures + 1);
        EXPECT_EQ(io_engineFailures().lastReason, "disk I/O error");
        EXPECT_EQ(rf::Failed(), 1u);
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
TEST_P(ReadFaults, FailsTheNthReadOnceOrFromThenOn) {
    const struct {
        rf::Mode mode;
        uint64_t nth;
        const char* walk;  // start is read 1, the steps 2, 3, ...
    } cases[] = {
        {rf::Mode::kOnce, 1, "-> 110"},
        {rf::Mode::kOnce, 3, "B1 -> 110"},
        {rf::Mode::kOnce, 6, "B1 B2 B3 -> 4"},  // a read that never comes fails nothing
        {rf::Mode::kFromNth, 2, "-> 110"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nth) + (c.mode == rf::Mode::kOnce ? " once" : " on"));
        rf::Arm(c.mode, c.nth);
        EXPECT_EQ(Walk(), c.walk);
        EXPECT_EQ(rf::Failed(), std::string(c.walk).ends_with("110") ? 1u : 0u);
    }
    rf::Arm(rf::Mode::kFromNth, 2);
    EXPECT_EQ(BoxKey(box(), "B1").Read(0), kOk);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(BoxKey(box(), "B1").Find(0), kEngineError);
    EXPECT_EQ(rf::Failed(), 3u);
}

// A failed step does not move the browse: the step after it meets the record it would have met.
// A failed start leaves no browse behind, not even the one before it.
TEST_P(ReadFaults, AFailedStepStaysWhereItWasAndAFailedStartEndsTheBrowse) {
    for (int lock : {0, 2}) {
        SCOPED_TRACE(lock);
        box().Clear();
        ASSERT_EQ(box().Start(0, 0, 1), kOk);
        ASSERT_EQ(box().Next(lock), kOk);
        rf::Arm(rf::Mode::kOnce, 1);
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
    rf::Arm(rf::Mode::kOnce, 1);
    EXPECT_EQ(BoxKey(box(), "B2").Start(0, 0, 1), kEngineError);
    EXPECT_EQ(box().Next(), kNoBrowse);
    EXPECT_EQ(BoxKey(box(), "B2").Start(0, 0, 1), kOk);
    EXPECT_EQ(box().Next(), kOk);
    EXPECT_EQ(box().Text(0, 20), "B2");
}

}  // namespace
}  // namespace storetest
