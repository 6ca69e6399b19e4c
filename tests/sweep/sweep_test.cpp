// The sweep, one test per row, sweep and engine ("FailedWrites.FileArchive/postgres"), so that ctest
// runs them side by side, each in a process of its own. A test passes when no run of its sweep
// breaks an invariant.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "sweep/harness.h"
#include "sweep/office.h"
#include "ui/testing.h"

namespace {

class SweepTest : public testing::Test {
  public:
    SweepTest(const sweep::Row* row, sweep::Sweep sweep, std::string engine)
        : row_(row), sweep_(sweep), engine_(std::move(engine)) {}
    void TestBody() override {
        ui::test::EnsureApplication();
        const auto t0 = std::chrono::steady_clock::now();
        sweep::Office office(engine_);
        if (!office.Error().empty()) {
            if (engine_ == "postgres" && office.Error().find("no PostgreSQL server") != std::string::npos)
                GTEST_SKIP() << office.Error();
            FAIL() << office.Error();
        }
        office.Snapshot();
        ASSERT_EQ(office.Error(), "");
        if (std::getenv("SWEEP_TIMING"))
            std::fprintf(stderr, "office %.0f ms\n",
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e3);
        const sweep::Findings found = sweep::SweepRow(*row_, office, sweep_);
        const std::string what = row_->name + " on " + engine_ + ", " + sweep::SweepName(sweep_);
        ASSERT_EQ(found.error, "") << what;
        std::string report;
        for (const std::string& b : found.broken)
            report += "\n  " + b;
        EXPECT_TRUE(found.broken.empty()) << what << ", " << found.calls << " swept:" << report;
        std::printf("%s: %llu swept, %llu runs%s\n", what.c_str(), static_cast<unsigned long long>(found.calls),
                    static_cast<unsigned long long>(found.runs), found.broken.empty() ? ", every run sound" : "");
    }

  private:
    const sweep::Row* row_;
    sweep::Sweep sweep_;
    std::string engine_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (sweep::Sweep sweep :
         {sweep::Sweep::kReads, sweep::Sweep::kWrites, sweep::Sweep::kCommits, sweep::Sweep::kDamage}) {
        for (const sweep::Row& row : sweep::Rows()) {
            for (const char* engine : {"sqlite", "postgres"}) {
                const std::string name = row.name + "/" + engine;
                testing::RegisterTest(sweep::SweepName(sweep), name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                      [r = &row, sweep, e = std::string(engine)]() -> testing::Test* {
                                          return new SweepTest(r, sweep, e);
                                      });
            }
        }
    }
    return RUN_ALL_TESTS();
}
