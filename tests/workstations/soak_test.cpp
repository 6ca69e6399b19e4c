// The workstations soak: four workstations, each a process of its own with Boxwell's main window
// driven by a clerk at random actions (workstation.cpp), on one store, SQLite or PostgreSQL, in a
// records office small enough that they meet on the same records all the time. Afterwards the
// checker (checker.h) reads the database and what each was told.
//
// ctest runs a fixed set of seeds, about a minute of wall time on each engine.
// BOXWELL_SOAK_SECONDS=N runs each case N seconds with new seeds; BOXWELL_SOAK_SEED=S replays the
// seed S (the first case of each engine). A failure prints the seed, the last actions of each
// workstation and every invariant broken. The invariants hold for every order in which the
// workstations meet: a failure is a fault, never a flake.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "fixtures/RecordFixture.h"
#include "recordio/settings.h"
#include "recordio/store_fixture.h"
#include "workstations/checker.h"
#include "workstations/history.h"
#include "workstations/office_build.h"
#include "workstations/soak.h"

extern char** environ;

namespace {

using soak::History;
using Texts = std::vector<std::string>;

constexpr int kWorkstations = 4;
constexpr int kDefaultSeconds = 30;                    // per case: two cases on each engine
constexpr int kRoundSeconds = 3;                       // the workstations meet at a barrier after each round
constexpr auto kPatience = std::chrono::seconds(120);  // beyond a round's end, for a workstation
// The fixed seeds of the test run.
constexpr uint64_t kSeeds[] = {4701, 4702};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A workstation's seed, drawn from the run's seed.
uint64_t WorkstationSeed(uint64_t seed, int workstation) {
    std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32),
                      static_cast<uint32_t>(workstation)};
    uint32_t words[2];
    seq.generate(words, words + 2);
    return (uint64_t{words[0]} << 32) | words[1];
}

// One workstation's process.
class Process {
  public:
    Process(int workstation, const std::vector<std::string>& environment) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (std::string& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = SOAK_WORKSTATION_PROGRAM;
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
            ADD_FAILURE() << "workstation " << workstation << " did not start";
            pid_ = -1;
        }
    }
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // True while the process runs.
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        pid_ = -1;
        status_ = status;
        return false;
    }
    // How it ended: "" for a clean exit, else what happened.
    std::string Ending() const {
        if (!status_) return "still running";
        if (WIFEXITED(*status_))
            return WEXITSTATUS(*status_) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(*status_));
        return "signal " + std::to_string(WTERMSIG(*status_));
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

class Soak : public testing::TestWithParam<std::tuple<std::string, uint64_t>> {
  protected:
    std::string Engine() const { return std::get<0>(GetParam()); }

    void SetUp() override {
        if (Engine() == "postgres") {
            if (storetest::TestServer().empty())
                GTEST_SKIP() << "no PostgreSQL server given (BOXWELL_PG_CONNINFO)";
            std::string error;
            ASSERT_TRUE(server_.Create(&error)) << error;
        }
        fixtures::RecordFixture::Options options;
        options.engine = Engine();
        options.conninfo = server_.conninfo();
        fx_ = std::make_unique<fixtures::RecordFixture>(options);
        soak::BuildOffice(*fx_);
    }
    void TearDown() override {
        fx_.reset();
        server_.Drop();
    }

    // The run's seed: the case's own; a new one for a longer run; the one to replay.
    bool Seed(uint64_t& seed, int& seconds) {
        const bool first = std::get<1>(GetParam()) == kSeeds[0];
        seed = std::get<1>(GetParam());
        seconds = kDefaultSeconds;
        if (const std::string s = Env("BOXWELL_SOAK_SECONDS"); !s.empty()) {
            seconds = std::max(1, std::stoi(s));
            seed = std::random_device{}() | (uint64_t{std::random_device{}()} << 32);
        }
        if (const std::string s = Env("BOXWELL_SOAK_SEED"); !s.empty()) {
            if (!first) return false;
            seed = std::stoull(s);
        }
        return true;
    }

    // The settings file the workstations start with: this store.
    std::string WriteSettings() {
        recordio::InstallationSettings s = recordio::Settings();
        s.traceFile = fx_->Folder() + "/workstations.trace";
        const std::string path = fx_->Folder() + "/boxwell.ini";
        std::string error;
        EXPECT_TRUE(recordio::SaveSettingsFile(path, s, error)) << error;
        return path;
    }

    // Waits for `file` (or for every workstation to have ended); false after `until`.
    bool AwaitAll(const std::string& prefix, std::vector<std::unique_ptr<Process>>& ws,
                  std::chrono::steady_clock::time_point until) {
        for (;;) {
            bool all = true;
            for (int i = 0; i < kWorkstations; ++i) {
                const bool there = std::filesystem::exists(meeting_ + "/" + prefix + std::to_string(i));
                all = all && (there || !ws[static_cast<std::size_t>(i)]->Running());
            }
            if (all) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // The seed, the last actions of each workstation in the round that broke first, and every
    // invariant broken (the first 40).
    std::string Report(uint64_t seed, const std::vector<History>& round, const Texts& broken) const {
        std::ostringstream out;
        out << "seed " << seed << " on " << Engine() << " (BOXWELL_SOAK_SEED=" << seed << " replays it)\n";
        for (const History& h : round) {
            out << "W" << h.workstation + 1 << " (" << h.user << "), its last actions:\n";
            const std::size_t from = h.actions.size() > 5 ? h.actions.size() - 5 : 0;
            for (std::size_t i = from; i < h.actions.size(); ++i)
                out << "  " << soak::Describe(h.actions[i]) << "\n";
        }
        out << broken.size() << " invariants broken:\n";
        for (std::size_t i = 0; i < broken.size() && i < 40; ++i)
            out << "  " << broken[i] << "\n";
        return out.str();
    }

    storetest::ScratchDatabase server_;
    std::unique_ptr<fixtures::RecordFixture> fx_;
    std::string meeting_;
};

TEST_P(Soak, TheInvariantsHoldHoweverTheWorkstationsMeet) {
    uint64_t seed = 0;
    int seconds = 0;
    if (!Seed(seed, seconds)) GTEST_SKIP() << "one seed replayed, by the first case";
    const int rounds = std::max(1, seconds / kRoundSeconds);
    const int roundMs = seconds * 1000 / rounds;
    meeting_ = fx_->Folder() + "/meeting";
    std::filesystem::create_directories(meeting_);
    const std::string settings = WriteSettings();
    std::cout << "soak on " << Engine() << ": seed " << seed << ", " << kWorkstations << " workstations, "
              << rounds << " rounds of " << roundMs << " ms (BOXWELL_SOAK_SEED=" << seed << " replays it)"
              << std::endl;

    std::vector<std::unique_ptr<Process>> ws;
    for (int i = 0; i < kWorkstations; ++i)
        ws.push_back(std::make_unique<Process>(
            i, Texts{"BOXWELL_SETTINGS=" + settings,
                     std::string(soak::kWorkstationVariable) + "=" + std::to_string(i),
                     std::string(soak::kWorkstationSeedVariable) + "=" +
                         std::to_string(WorkstationSeed(seed, i)),
                     std::string(soak::kMeetingVariable) + "=" + meeting_,
                     std::string(soak::kMeetingSeedVariable) + "=" + std::to_string(seed),
                     std::string(soak::kRoundsVariable) + "=" + std::to_string(rounds),
                     std::string(soak::kRoundMillisecondsVariable) + "=" + std::to_string(roundMs)}));

    Texts broken;
    bool hung = false;
    soak::Figures figures;
    soak::Baseline baseline = soak::Counters(*fx_);
    std::vector<History> histories, firstBroken;  // the whole run's, the first broken round's
    auto readHistories = [&] {
        histories.clear();
        for (int i = 0; i < kWorkstations; ++i)
            histories.push_back(soak::ReadHistory(meeting_ + "/history-" + std::to_string(i), i));
    };
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        const std::string name = "round " + std::to_string(round) + ": ";
        const auto until = start + std::chrono::milliseconds(roundMs * (round + 1)) + kPatience;
        if (!AwaitAll("round" + std::to_string(round) + "-", ws, until)) {
            broken.push_back(name + "the workstations did not all reach its end in time (a hang)");
            hung = true;
            std::ofstream(meeting_ + "/stop");
            std::ofstream(meeting_ + "/go" + std::to_string(round));
            break;
        }
        // Between rounds nothing runs: no record may be held, and the round's work must hold.
        for (const std::string& held : soak::NoLockLeft(*fx_))
            broken.push_back(name + held);
        readHistories();
        std::vector<History> ofRound;
        for (const History& h : histories)
            ofRound.push_back(soak::RoundOf(h, round));
        for (const std::string& b : soak::Check(*fx_, ofRound, baseline))
            broken.push_back(name + b);
        if (!broken.empty() && firstBroken.empty()) firstBroken = ofRound;
        figures += soak::Count(ofRound);
        // The next round starts from the office as it starts, whatever broke in this one.
        if (round + 1 < rounds) {
            soak::RestockOffice(*fx_);
            baseline = soak::Counters(*fx_);
        }
        std::ofstream(meeting_ + "/go" + std::to_string(round));
    }
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (auto& w : ws)
        while (w->Running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < kWorkstations; ++i) {
        Process& w = *ws[static_cast<std::size_t>(i)];
        if (w.Running()) w.Kill();
        if (const std::string ending = w.Ending(); !ending.empty())
            broken.push_back("workstation W" + std::to_string(i + 1) + " ended with " + ending);
    }
    readHistories();
    for (const History& h : histories)
        if (!h.ended && !hung)
            broken.push_back("workstation W" + std::to_string(h.workstation + 1) +
                             " did not come to its end");
    if (const std::string keep = Env("BOXWELL_SOAK_KEEP"); !keep.empty()) {
        std::filesystem::create_directories(keep);
        for (int i = 0; i < kWorkstations; ++i)
            std::filesystem::copy_file(meeting_ + "/history-" + std::to_string(i),
                                       keep + "/history-" + std::to_string(i),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    std::cout << "soak on " << Engine() << ", seed " << seed << ": " << figures.actions << " actions run, "
              << figures.items << " items: " << figures.done << " told done, " << figures.refused
              << " refused, " << figures.notTold << " not told (freeze, unfreeze, make active)" << std::endl;
    if (broken.empty()) return;
    if (firstBroken.empty()) firstBroken = histories;
    ADD_FAILURE() << Report(seed, firstBroken, broken);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak,
                         testing::Combine(testing::ValuesIn(storetest::Engines()), testing::ValuesIn(kSeeds)),
                         [](const auto& info) {
                             return "seed" + std::to_string(std::get<1>(info.param)) + "_" +
                                    std::get<0>(info.param);
                         });

}  // namespace
