// The sweep, one test per row and engine, so that ctest runs them side by side, each in a process
// of its own: the failed reads ("FailedReads.FileArchive/postgres"), the longest sweep, alone; the
// failed writes, the failed commits and the damaged values ("WritesCommitsDamage.FileArchive/
// postgres") one after the other in one process, on one office built once. A test passes when no
// run of its sweeps breaks an invariant; what a run broke is named with its sweep.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "sweep/harness.h"
#include "sweep/office.h"
#include "ui/testing.h"

namespace {

class SweepTest : public testing::Test {
  public:
    SweepTest(const sweep::Row* row, std::vector<sweep::Sweep> sweeps, std::string engine)
        : row_(row), sweeps_(std::move(sweeps)), engine_(std::move(engine)) {}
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
        const char* only = std::getenv("SWEEP_ONLY");
        for (sweep::Sweep sweep : sweeps_) {
            if (only != nullptr && sweep::SweepName(sweep) != std::string(only)) continue;
            const sweep::Findings found = sweep::SweepRow(*row_, office, sweep);
            const std::string what = row_->name + " on " + engine_ + ", " + sweep::SweepName(sweep);
            EXPECT_EQ(found.error, "") << what;
            std::string report;
            for (const std::string& b : found.broken)
                report += "\n  " + b;
            EXPECT_TRUE(found.broken.empty()) << what << ", " << found.calls << " swept:" << report;
            std::printf("%s: %llu swept, %llu runs%s\n", what.c_str(),
                        static_cast<unsigned long long>(found.calls), static_cast<unsigned long long>(found.runs),
                        found.broken.empty() ? ", every run sound" : "");
        }
    }

  private:
    const sweep::Row* row_;
    std::vector<sweep::Sweep> sweeps_;
    std::string engine_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    using sweep::Sweep;
    const std::pair<const char*, std::vector<Sweep>> tests[] = {
        {"FailedReads", {Sweep::kReads}},
        {"WritesCommitsDamage", {Sweep::kWrites, Sweep::kCommits, Sweep::kDamage}}};
    for (const auto& [suite, sweeps] : tests) {
        for (const sweep::Row& row : sweep::Rows()) {
            for (const char* engine : {"sqlite", "postgres"}) {
                const std::string name = row.name + "/" + engine;
                testing::RegisterTest(suite, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                      [r = &row, s = sweeps, e = std::string(engine)]() -> testing::Test* {
                                          return new SweepTest(r, s, e);
                                      });
            }
        }
    }
    return RUN_ALL_TESTS();
}
