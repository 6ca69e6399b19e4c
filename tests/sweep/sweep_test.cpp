// The failed-read sweep, one test per row and engine ("Sweep.FileArchive/postgres"), so that ctest
// runs them side by side. A row passes when no run breaks an invariant.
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
    SweepTest(const sweep::Row* row, std::string engine) : row_(row), engine_(std::move(engine)) {}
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
        const sweep::Findings found = sweep::SweepRow(*row_, office);
        ASSERT_EQ(found.error, "") << row_->name << " on " << engine_;
        std::string report;
        for (const std::string& b : found.broken)
            report += "\n  " + b;
        EXPECT_TRUE(found.broken.empty())
            << row_->name << " on " << engine_ << ", " << found.reads << " reads:" << report;
        std::printf("%s on %s: %zu reads, every run sound\n", row_->name.c_str(), engine_.c_str(),
                    static_cast<size_t>(found.reads));
    }

  private:
    const sweep::Row* row_;
    std::string engine_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (const sweep::Row& row : sweep::Rows()) {
        for (const char* engine : {"sqlite", "postgres"}) {
            const std::string name = row.name + "/" + engine;
            testing::RegisterTest(
                "Sweep", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                [r = &row, e = std::string(engine)]() -> testing::Test* { return new SweepTest(r, e); });
        }
    }
    return RUN_ALL_TESTS();
}
