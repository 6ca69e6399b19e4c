// The record store against its raw engine on the same rows, on each engine: a forward browse of
// 100,000 FILE records with io_next against one SQL select, and keyed reads by key 0 against
// point selects (sqlite3 for SQLite, libpq for PostgreSQL). Both engines get the same records.
// Prints the time per record of each and the ratios (goal: both within 2x of raw).
//
// PostgreSQL is measured when BOXWELL_PG_CONNINFO names a server (a keyword=value connection
// string for a user that may create databases; ./dev bench starts a throw-away one): the
// benchmark makes a database of its own there and drops it afterwards.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/ratio.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "recordio/sqlaccess.h"

namespace {

using namespace recordio;

constexpr int kRecords = 100000;

// One engine's side: the store's connection and open FILE table, and the raw connection.
struct Engine {
    std::string name;
    InstallationSettings settings;
    int16_t conn = -1;
    TableControlBlock file{};
    sqlite3* sqlite = nullptr;
    PGconn* pg = nullptr;
};

std::filesystem::path g_dir;
std::string g_pgDatabase;         // made on the server, dropped at the end
std::vector<std::string> g_keys;  // key 0 bytes (file number + part) in a shuffled order

std::string FileNo(int i) {
    char no[32];
    std::snprintf(no, sizeof no, "%08d-F", i);
    return no;
}

void Fill(char* buffer, int offset, int length, const std::string& value) {
    std::memset(buffer + offset, ' ', length);
    std::memcpy(buffer + offset, value.data(), std::min<size_t>(value.size(), length));
}

// Runs `sql` on the server named by BOXWELL_PG_CONNINFO.
bool ServerCommand(const std::string& sql) {
    PGconn* admin = PQconnectdb(std::getenv("BOXWELL_PG_CONNINFO"));
    PGresult* r = PQstatus(admin) == CONNECTION_OK ? PQexec(admin, sql.c_str()) : nullptr;
    bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) std::fprintf(stderr, "bench_recordio: %s", PQerrorMessage(admin));
    PQclear(r);
    PQfinish(admin);
    return ok;
}

// Adds the same 100,000 file parts, in the same shuffled order, through the store.
bool AddRecords(Engine& e) {
    std::mt19937 random(42);
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    bool keys = g_keys.empty();
    char* b = e.file.Buffer;
    if (io_begin(e.conn) != kOk) return false;
    for (int i : order) {
        std::memset(b, ' ', kBufferSize);
        Fill(b, 0, 20, FileNo(i));
        Fill(b, 1028, 4, "0001");
        Fill(b, 20, 3, "001");
        Fill(b, 92, 3, "001");
        Fill(b, 1041, 3, "001");
        Fill(b, 84, 8, std::to_string(10000000 + i));
        for (int at = 100; at < 1000; at += 50)
            Fill(b, at, 40, "some text of the file part " + FileNo(i));
        if (io_add(e.file) != kOk) return false;
        if (keys) g_keys.push_back(std::string(b, 20) + std::string(b + 1028, 4));
    }
    return io_commit(e.conn) == kOk;
}

bool Setup(Engine& e) {
    SetSettings(e.settings);
    std::string dir = "data", prefix = "bch";
    if (io_connect(1, e.conn) != kOk || io_setDirectory(e.conn, dir, prefix) != kOk) return false;
    std::memcpy(e.file.Code, "FILE", 4);
    e.file.ConnectionNo = e.conn;
    std::string path;
    if (io_open(e.file, path) != kOk || !AddRecords(e)) return false;
    // Both sides read the settled table: the database file itself, not the log of the adds; on
    // the server, the table vacuumed and analysed.
    if (e.name == "sqlite") {
        std::string error;
        e.sqlite = OpenSqlConnection(error);
        return e.sqlite != nullptr && sqlite3_exec(e.sqlite, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr,
                                                   nullptr, nullptr) == SQLITE_OK;
    }
    e.pg = PQconnectdb(e.settings.postgresConnInfo.c_str());
    PGresult* r = PQexec(e.pg, "VACUUM ANALYZE bch_file");
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

void Teardown(Engine& e) {
    sqlite3_close(e.sqlite);
    PQfinish(e.pg);
    io_disconnect(1, e.conn);
}

void StoreBrowse(benchmark::State& state, Engine* e) {
    for (auto _ : state) {
        std::memset(e->file.Buffer, ' ', kBufferSize);
        io_start(e->file, 0, 0, 1025);
        int n = 0;
        while (io_next(e->file, 0) == kOk)
            ++n;
        io_endstart(e->file);
        if (n != kRecords) state.SkipWithError("browse missed records");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void StoreRead(benchmark::State& state, Engine* e) {
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = g_keys[i++ % g_keys.size()];
        std::memcpy(e->file.Buffer, key.data(), 20);
        std::memcpy(e->file.Buffer + 1028, key.data() + 20, 4);
        if (io_read(e->file, 0, 0) != kOk) state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawSqliteBrowse(benchmark::State& state, Engine* e) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(e->sqlite, "SELECT image FROM bch_file ORDER BY file_key0", -1, &st, nullptr);
    char buffer[kBufferSize];
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::memcpy(buffer, sqlite3_column_blob(st, 0), kBufferSize);
            ++n;
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(buffer);
        if (n != kRecords) state.SkipWithError("select missed records");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void RawSqliteRead(benchmark::State& state, Engine* e) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(e->sqlite, "SELECT image FROM bch_file WHERE file_key0 = ?1", -1, &st, nullptr);
    char buffer[kBufferSize];
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = g_keys[i++ % g_keys.size()];
        sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("select failed");
        std::memcpy(buffer, sqlite3_column_blob(st, 0), kBufferSize);
        sqlite3_reset(st);
        benchmark::DoNotOptimize(buffer);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations());
}

// One query, its rows streamed as they come (single-row mode): the fastest way libpq reads the
// whole table (one result of 150 MB is slower).
void RawPgBrowse(benchmark::State& state, Engine* e) {
    PQclear(PQprepare(e->pg, "browse", "SELECT image FROM bch_file ORDER BY file_key0", 0, nullptr));
    char buffer[kBufferSize];
    for (auto _ : state) {
        int n = 0;
        PQsendQueryPrepared(e->pg, "browse", 0, nullptr, nullptr, nullptr, 1);
        PQsetSingleRowMode(e->pg);
        while (PGresult* r = PQgetResult(e->pg)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                std::memcpy(buffer, PQgetvalue(r, 0, 0), kBufferSize);
                ++n;
            }
            PQclear(r);
        }
        benchmark::DoNotOptimize(buffer);
        if (n != kRecords) state.SkipWithError("select missed records");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void RawPgRead(benchmark::State& state, Engine* e) {
    PQclear(PQprepare(e->pg, "read", "SELECT image FROM bch_file WHERE file_key0 = $1::bytea", 0, nullptr));
    char buffer[kBufferSize];
    size_t i = 0;
    const int binary = 1;
    for (auto _ : state) {
        const std::string& key = g_keys[i++ % g_keys.size()];
        const char* value = key.data();
        int length = static_cast<int>(key.size());
        PGresult* r = PQexecPrepared(e->pg, "read", 1, &value, &length, &binary, 1);
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1) state.SkipWithError("select failed");
        std::memcpy(buffer, PQgetvalue(r, 0, 0), kBufferSize);
        PQclear(r);
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-recordio-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    g_dir = pattern;

    std::vector<std::unique_ptr<Engine>> engines;
    auto sqlite = std::make_unique<Engine>();
    sqlite->name = "sqlite";
    sqlite->settings.databaseFile = (g_dir / "bench.db").string();
    sqlite->settings.traceFile = (g_dir / "bench.trace").string();
    engines.push_back(std::move(sqlite));
    const char* server = std::getenv("BOXWELL_PG_CONNINFO");
    if (server != nullptr && *server != '\0') {
        g_pgDatabase = "boxwell_bench_" + std::to_string(::getpid());
        if (!ServerCommand("CREATE DATABASE " + g_pgDatabase +
                           " TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C'")) {
            return 1;
        }
        auto pg = std::make_unique<Engine>();
        pg->name = "postgres";
        pg->settings = engines[0]->settings;
        pg->settings.engine = "postgres";
        pg->settings.postgresConnInfo = std::string(server) + " dbname=" + g_pgDatabase;
        engines.push_back(std::move(pg));
    } else {
        std::printf("bench_recordio: BOXWELL_PG_CONNINFO names no PostgreSQL server: SQLite only\n");
    }

    bool ready = true;
    for (auto& e : engines) {
        if (!Setup(*e)) {
            std::fprintf(stderr, "bench_recordio: cannot build the %s benchmark database\n", e->name.c_str());
            ready = false;
            break;
        }
        bool pg = e->name == "postgres";
        // A shared machine is noisy: each side runs five times and the best run counts. Times are
        // wall-clock: on a server most of the work is not this process's.
        benchmark::RegisterBenchmark((e->name + "/StoreBrowse").c_str(), StoreBrowse, e.get())
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5);
        benchmark::RegisterBenchmark((e->name + "/RawBrowse").c_str(), pg ? RawPgBrowse : RawSqliteBrowse,
                                     e.get())
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5);
        benchmark::RegisterBenchmark((e->name + "/StoreRead").c_str(), StoreRead, e.get())
            ->UseRealTime()
            ->Repetitions(5);
        benchmark::RegisterBenchmark((e->name + "/RawRead").c_str(), pg ? RawPgRead : RawSqliteRead, e.get())
            ->UseRealTime()
            ->Repetitions(5);
    }
    if (ready) {
        bench::RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (auto& e : engines) {
            for (const char* what : {"Browse", "Read"}) {
                auto ours = reporter.perItem.find(e->name + "/Store" + what);
                auto raw = reporter.perItem.find(e->name + "/Raw" + what);
                if (ours == reporter.perItem.end() || raw == reporter.perItem.end()) continue;
                std::printf("%-9s %-6s %8.1f ns/record, raw %8.1f ns/record: %.2fx of raw (goal within 2x)\n",
                            e->name.c_str(), what, ours->second, raw->second, ours->second / raw->second);
            }
        }
    }
    for (auto& e : engines)
        Teardown(*e);
    if (!g_pgDatabase.empty()) ServerCommand("DROP DATABASE IF EXISTS " + g_pgDatabase + " WITH (FORCE)");
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    benchmark::Shutdown();
    return ready ? 0 : 1;
}
