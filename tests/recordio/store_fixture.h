// Shared test support for the record store suites: a fresh database per test, run over every
// engine, and a block wrapper that reads like the callers' field code.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/recordio.h"
#include "recordio/settings.h"

namespace storetest {

using namespace recordio;

// The engines every store test runs over. The PostgreSQL cases need a server (TestServer) and
// skip without one.
inline std::vector<std::string> Engines() {
    return {"sqlite", "postgres"};
}

// The PostgreSQL server the tests may use: a libpq connection string, for a user that may create
// databases, from BOXWELL_PG_CONNINFO (./dev test starts a throw-away server and sets it). Empty
// when none is given.
inline std::string TestServer() {
    const char* conninfo = std::getenv("BOXWELL_PG_CONNINFO");
    return conninfo ? conninfo : "";
}

// `conninfo` with `keyword` set to `value`, or left out when `value` is empty.
inline std::string WithConnOption(const std::string& conninfo, std::string_view keyword,
                                  std::string_view value) {
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
    std::string out;
    auto add = [&](std::string_view k, std::string_view v) {
        out += std::string(k) + "='";
        for (char c : v) {
            if (c == '\\' || c == '\'') out.push_back('\\');
            out.push_back(c);
        }
        out += "' ";
    };
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (o->val != nullptr && o->keyword != keyword) add(o->keyword, o->val);
    }
    PQconninfoFree(options);
    if (!value.empty()) add(keyword, value);
    return out;
}
// The value `conninfo` gives `keyword`, empty when none.
inline std::string ConnOption(const std::string& conninfo, std::string_view keyword) {
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
    std::string value;
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (o->val != nullptr && o->keyword == keyword) value = o->val;
    }
    PQconninfoFree(options);
    return value;
}

// A database of its own on the test server for one test, dropped after it. No connection stays
// open between calls, so a test may fork.
class ScratchDatabase {
  public:
    // Creates the database; false with `error` set.
    bool Create(std::string* error) {
        static int made = 0;
        name_ = "boxwell_test_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
        conninfo_ = WithConnOption(TestServer(), "dbname", name_);
        return Admin("CREATE DATABASE \"" + name_ + "\" TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C'",
                     error);
    }
    void Drop() {
        std::string error;
        if (!name_.empty()) Admin("DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)", &error);
        name_.clear();
    }
    // Ends every server session on the database, as a server restart or a broken network would.
    void EndSessions() {
        std::string error;
        EXPECT_TRUE(Admin(
            "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = '" + name_ + "'",
            &error))
            << error;
    }
    const std::string& conninfo() const { return conninfo_; }

    // Runs `sql` on the server's own database; false with `error` set when it fails.
    static bool Admin(const std::string& sql, std::string* error) {
        PGconn* conn = PQconnectdb(TestServer().c_str());
        PGresult* r = PQstatus(conn) == CONNECTION_OK ? PQexec(conn, sql.c_str()) : nullptr;
        ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        if (!ok) *error = PQerrorMessage(conn);
        PQclear(r);
        PQfinish(conn);
        return ok;
    }

  private:
    std::string name_, conninfo_;
};

inline std::filesystem::path MakeTempDir() {
    const char* base = std::getenv("BOXWELL_TEST_TMP");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(root);
    std::string pattern = (root / "store-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : root;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Four bytes of a packed date; NoDate is four NULs.
inline std::string Date(int year, int month, int day) {
    return {static_cast<char>(year / 100), static_cast<char>(year % 100), static_cast<char>(month),
            static_cast<char>(day)};
}
inline const std::string kNoDate(4, '\0');
inline const std::string kMaxDate = Date(9999, 12, 31);

// A table control block with field helpers. Fields are set blank-padded (or cut) to their length.
class Block {
  public:
    Block(std::string_view code, int16_t connection, int16_t subType = 0) {
        std::memset(&b, 0, sizeof b);
        std::memset(b.Code, ' ', kCodeSize);
        std::memcpy(b.Code, code.data(), std::min<size_t>(code.size(), kCodeSize));
        b.ConnectionNo = connection;
        b.SubType = subType;
        Clear();
    }
    Block& Clear() {
        std::memset(b.Buffer, ' ', kBufferSize);
        return *this;
    }
    Block& Set(int offset, int length, std::string_view value) {
        std::memset(b.Buffer + offset, ' ', length);
        std::memcpy(b.Buffer + offset, value.data(), std::min<size_t>(value.size(), length));
        return *this;
    }
    std::string Get(int offset, int length) const { return std::string(b.Buffer + offset, length); }
    // The field without trailing blanks.
    std::string Text(int offset, int length) const {
        std::string s = Get(offset, length);
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    std::string Image() const { return std::string(b.Buffer, kBufferSize); }

    int16_t Open(std::string path = "") { return io_open(b, path); }
    int16_t Close() { return io_close(b); }
    int16_t Add() { return io_add(b); }
    int16_t Read(int key, int lock = 0) { return io_read(b, key, lock); }
    int16_t Find(int key) { return io_find(b, key); }
    int16_t Rewrite() { return io_rewrite(b); }
    int16_t Delete() { return io_delete(b); }
    int16_t Unlock() { return io_unlock(b); }
    int16_t Range(int key) { return io_startRange(b, key); }
    int16_t Start(int key, int flag, int mode) { return io_start(b, key, flag, mode); }
    int16_t Next(int lock = 0) { return io_next(b, lock); }
    int16_t Prev(int lock = 0) { return io_prev(b, lock); }
    int16_t End() { return io_endstart(b); }
    int32_t Bookmark() {
        int32_t bm = 0;
        EXPECT_EQ(io_get_bookmark(b, bm), kOk);
        return bm;
    }

    TableControlBlock b;
};

// The block cleared with BOX's key (the box number) set: the record most tests work on.
inline Block& BoxKey(Block& b, std::string_view no) {
    return b.Clear().Set(0, 20, no);
}

// A fresh database (made by io_createDatabase) and one connection with data set "tst" for every
// test. A subclass's SetUp returns at once when this one skipped or failed (IsSkipped(),
// HasFatalFailure()).
class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        settings_.engine = GetParam();
        settings_.databaseFile = (dir_ / "store.db").string();
        if (GetParam() == "postgres") {
            if (TestServer().empty()) GTEST_SKIP() << "no PostgreSQL server given (BOXWELL_PG_CONNINFO)";
            std::string error;
            ASSERT_TRUE(server_.Create(&error)) << error;
            settings_.postgresConnInfo = server_.conninfo();
        }
        settings_.traceFile = (dir_ / "boxwell.trace").string();
        settings_.storageKind = 4;
        SetSettings(settings_);
        std::string why;
        ASSERT_EQ(io_createDatabase(&why), kOk) << why;
        conn_ = Connect("tst");
    }
    void TearDown() override {
        for (int16_t c : connections_)
            io_disconnect(1, c);
        server_.Drop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A further connection on data set `prefix`.
    int16_t Connect(std::string prefix = "tst") {
        int16_t c = -1;
        EXPECT_EQ(io_connect(1, c), kOk);
        std::string dir = "data";
        EXPECT_EQ(io_setDirectory(c, dir, prefix), kOk);
        connections_.push_back(c);
        return c;
    }
    void Disconnect(int16_t c) {
        EXPECT_EQ(io_disconnect(1, c), kOk);
        std::erase(connections_, c);
    }
    void ChangeSettings(const std::function<void(InstallationSettings&)>& change) {
        change(settings_);
        SetSettings(settings_);
    }
    // An open block of `code` on the test's connection.
    Block Opened(std::string_view code, int16_t connection = -1) {
        Block t(code, connection < 0 ? conn_ : connection);
        EXPECT_EQ(t.Open(), kOk) << code;
        return t;
    }

    bool OnServer() const { return GetParam() == "postgres"; }

    // Turns the store's own trace lines (channel 0) on, into the test's trace file.
    static void TraceStore() {
        TRACE_Init();
        TRACE_Enable(0, -1);
    }
    std::string Trace() const { return ReadFile(settings_.traceFile); }

    std::filesystem::path dir_;
    ScratchDatabase server_;  // the test's database on the PostgreSQL server
    InstallationSettings settings_;
    int16_t conn_ = -1;
    std::vector<int16_t> connections_;
};

#define STORE_TEST_SUITE(Suite)                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(::storetest::Engines()), \
                             [](const ::testing::TestParamInfo<std::string>& i) { return i.param; })

}  // namespace storetest
