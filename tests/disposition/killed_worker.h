// A process killed at a chosen moment of a dialog's work, and what its database holds afterwards.
//
// The worker is this test program run again with one of its tests, in a process and a scratch
// folder of its own: the test builds its records office, reports the database's file and works
// the dialog from the main window as the user does, with a banner that waits for minutes. The
// parent reads the database on a connection of its own until the moment it waits for has come
// (the item committed), then kills the worker with SIGKILL, as a power cut or kill -9 would.
//
//   TEST_F(BoxMove, KilledWorker) {                       // the worker
//       if (!killed_worker::ReportDatabase(fx().DatabaseFile())) GTEST_SKIP();
//       ... the dialog, whose banner waits ...
//   }
//   TEST(BoxMoveKilled, ...) {                            // the parent
//       killed_worker::Worker w("BoxMove.KilledWorker");
//       killed_worker::Store store(w.Database(), {Tbl::BOX, Tbl::PL});
//       ASSERT_TRUE(w.KillWhen([&] { return ...store shows the item changed...; }));
//       ... what the store holds ...
//   }
//
// A worker may also be left to end by itself (Passed), as the workstations of a test of two at
// once are.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "session/modMain.h"

extern char** environ;

namespace killed_worker {

inline constexpr const char* kReport = "BOXWELL_KILLED_WORKER_REPORT";
inline constexpr auto kPatience = std::chrono::seconds(60);

// In a worker's run: writes the database's file where the parent looks for it and answers true;
// in any other run answers false (the test is then the worker of another test).
inline bool ReportDatabase(const std::string& database) {
    const char* report = std::getenv(kReport);
    if (report == nullptr) return false;
    const std::string part = std::string(report) + ".part";
    std::ofstream(part) << database;
    std::filesystem::rename(part, report);
    return true;
}

// True in a worker's run, where the parent tests skip.
inline bool InWorker() {
    return std::getenv(kReport) != nullptr;
}

class Worker {
  public:
    // Starts the test `test` (suite.name) of this program as a worker, with `environment`
    // ("NAME=value" each) beside its own.
    explicit Worker(const std::string& test, const std::vector<std::string>& environment = {}) {
        std::string base = std::filesystem::temp_directory_path().string();
        if (const char* tmp = std::getenv("BOXWELL_TEST_TMP"); tmp && *tmp) base = tmp;
        std::filesystem::create_directories(base);
        std::string pattern = base + "/killed-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            ADD_FAILURE() << "no scratch folder under " << base;
            return;
        }
        folder_ = pattern;
        report_ = folder_ + "/database";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("BOXWELL_TEST_TMP=", 0) != 0) env.push_back(v);
        }
        env.push_back("BOXWELL_TEST_TMP=" + folder_);
        env.push_back(std::string(kReport) + "=" + report_);
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (std::string& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string filter = "--gtest_filter=" + test;
        char* argv[] = {const_cast<char*>("worker"), filter.data(), nullptr};
        if (posix_spawn(&pid_, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) {
            ADD_FAILURE() << "the worker did not start";
            pid_ = -1;
        }
    }
    ~Worker() {
        Kill();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The worker's database once it has reported it; empty when it ended first or took too long.
    std::string Database() {
        if (!WaitFor([&] { return std::filesystem::exists(report_); })) return {};
        std::string database;
        std::getline(std::ifstream(report_), database);
        return database;
    }
    // Polls `moment` until it answers true, then kills the worker; false when the worker ended
    // first or the moment did not come in time (the worker is killed then too).
    bool KillWhen(const std::function<bool()>& moment) {
        const bool came = WaitFor(moment);
        Kill();
        return came;
    }
    // Waits for the worker to end by itself: true when it passed (exit status 0). One that takes
    // longer than kPatience is killed and fails.
    bool Passed() {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Kill();
        return false;
    }

  private:
    bool WaitFor(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            if (pid_ < 0 || ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                ADD_FAILURE() << "the worker ended by itself";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the worker took too long";
        return false;
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string folder_, report_;
};

// The worker's database through Vb_io, on a connection of this process, in the user's data set
// (db1/tst) of user TESTER with `tables` open; Standard() switches to the standard set and back.
class Store {
  public:
    Store(const std::string& database, std::initializer_list<int> tables) : tables_(tables) {
        recordio::InstallationSettings s;
        s.engine = "sqlite";
        s.databaseFile = database;
        recordio::SetSettings(s);
        Vb_io::vb_io_connect(1, connection_);
        EXPECT_EQ(Vb_io::IoStatus, 0);
        Vb_io::vb_io_setup(connection_);
        modMain::UserId = "TESTER";
        Vb_io::vb_io_set_userid(modMain::UserId);
        Vb_io::InitTableCodes();
        Vb_io::InitFieldInfo();
        OpenIn("db1", "tst");
    }
    ~Store() {
        for (int t : tables_)
            Vb_io::vb_io_close(t);
        Vb_io::vb_io_disconnect(1, connection_);
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // How many records of table t `counted` answers true for, each in t's buffer when asked.
    static int Count(
        int t, const std::function<bool()>& counted = [] { return true; }) {
        int n = 0;
        Vb_io::ClearRecord(t);
        Vb_io::vb_io_start(t, 0, 0, 1);
        for (Vb_io::vb_io_next(t, 0); Vb_io::IoStatus == Vb_io::Ok; Vb_io::vb_io_next(t, 0))
            n += counted() ? 1 : 0;
        Vb_io::vb_io_endstart(t);
        return n;
    }
    // The user's picking-list entries of `type` for `number`.
    static int Entries(const std::string& type, const std::string& number) {
        return Count(Tbl::PL, [&] {
            return Vb_io::GetText(Fld::PL_EntryType) == type && Vb_io::GetText(Fld::PL_Number) == number;
        });
    }
    // Runs body with `t` open in the standard data set ("data", "std").
    void Standard(int t, const std::function<void()>& body) {
        for (int open : tables_)
            Vb_io::vb_io_close(open);
        Vb_io::vb_io_setDirectory(connection_, "data", "std");
        Vb_io::vb_io_open(t, "");
        body();
        Vb_io::vb_io_close(t);
        OpenIn("db1", "tst");
    }

  private:
    void OpenIn(const char* directory, const char* prefix) {
        Vb_io::SetConnection(connection_);
        Vb_io::vb_io_setDirectory(connection_, directory, prefix);
        for (int t : tables_)
            Vb_io::vb_io_open(t, t == Tbl::PL ? modMain::UserId : "");
    }

    int16_t connection_ = -1;
    std::vector<int> tables_;
};

}  // namespace killed_worker
