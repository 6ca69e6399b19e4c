// The record store against its raw engine on the same rows, on each engine and at two sizes
// (100,000 and 1,000,000 FILE records): a forward browse with io_next against one SQL select, and
// keyed reads by key 0, in a random order of their own, against point selects (sqlite3 for
// SQLite, libpq for PostgreSQL). Both engines get the same records. Prints the time per record
// of each side and the ratios (goals: within 1.3x of raw on SQLite, 1.5x on PostgreSQL; the
// store's time per record about the same at both sizes, the two sizes read in turns, beside the raw
// side's, which is the engine's own), the cache each engine reads through and the size of the
// SQLite database. Then long transactions on the largest table: one that reads with a lock and
// rewrites N records, at N = 10,000, 100,000 and 1,000,000, the cost per record at each and the
// largest against the smallest (goal within 1.3x: a record kept to the transaction's end costs the
// same however many it keeps); and a Replace scan's transaction over a picking list of 100,000
// entries, each deleted and as many added.
//
// With BOXWELL_BENCH_SCALING set, the scaling check instead (common/scaling.h): the transaction at
// 8,000 and 64,000 records and the Replace scan at 4,000 and 32,000 entries on SQLite (processor
// time), both at 1,000 and 8,000 on PostgreSQL (the clock's).
//
// PostgreSQL is measured when BOXWELL_PG_CONNINFO names a server (a keyword=value connection
// string for a user that may create databases; ./dev bench starts a throw-away one): the
// benchmark makes a database of its own there and drops it afterwards.
//
// BOXWELL_BENCH_SIZES (comma-separated record counts) replaces the two sizes. BOXWELL_BENCH_KEEP
// names a folder where the SQLite databases are kept, and makes the server's databases stay too
// (boxwell_bench_keep_<size>): a later run with the same setting reads them instead of adding
// 1,000,000 records again.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/memory.h"
#include "common/ratio.h"
#include "common/scaling.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "recordio/sqlaccess.h"

namespace {

using namespace recordio;

// One engine's side at one size: the store's connection and open FILE table, and the raw
// connection.
struct Engine {
    std::string name;
    InstallationSettings settings;
    int records = 0;
    int16_t conn = -1;
    TableControlBlock file{};
    sqlite3* sqlite = nullptr;
    PGconn* pg = nullptr;
    std::string database;           // made on the server, dropped at the end unless kept
    std::vector<std::string> keys;  // key 0 bytes (file number + part) in the order of the reads
    bool kept = false;              // kept between runs (BOXWELL_BENCH_KEEP)
    bool reused = false;            // kept by an earlier run: its records are there already
};

const char* KeepFolder() {
    const char* keep = std::getenv("BOXWELL_BENCH_KEEP");
    return keep != nullptr && *keep != '\0' ? keep : nullptr;
}

std::filesystem::path g_dir;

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

// The keys of `records` file parts: added in one shuffled order, read in another.
std::vector<std::string> MakeKeys(int records) {
    std::vector<std::string> keys;
    for (int i = 0; i < records; ++i)
        keys.push_back(FileNo(i) + std::string(20 - FileNo(i).size(), ' ') + "0001");
    std::mt19937 random(7);
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

// Adds the file parts in a shuffled order of their own, through the store.
bool AddRecords(Engine& e) {
    std::vector<int> order(e.records);
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(42);
    std::shuffle(order.begin(), order.end(), random);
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
    }
    return io_commit(e.conn) == kOk;
}

bool Setup(Engine& e) {
    SetSettings(e.settings);
    std::string why, dir = "data", prefix = "bch";
    if (!e.reused && io_createDatabase(&why) != kOk) {
        std::fprintf(stderr, "bench_recordio: %s\n", why.c_str());
        return false;
    }
    if (io_connect(1, e.conn) != kOk || io_setDirectory(e.conn, dir, prefix) != kOk) return false;
    std::memcpy(e.file.Code, "FILE", 4);
    e.file.ConnectionNo = e.conn;
    std::string path;
    if (io_open(e.file, path) != kOk || (!e.reused && !AddRecords(e))) return false;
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

// The records the store's browse of FILE by key 0 meets.
int StoreBrowseOnce(Engine* e) {
    std::memset(e->file.Buffer, ' ', kBufferSize);
    io_start(e->file, 0, 0, 1025);
    int n = 0;
    while (io_next(e->file, 0) == kOk)
        ++n;
    io_endstart(e->file);
    return n;
}

// Reads the record of key `i` (of the read order) by key 0; false when it is not found.
bool StoreReadOne(Engine* e, size_t i) {
    const std::string& key = e->keys[i % e->keys.size()];
    std::memcpy(e->file.Buffer, key.data(), 20);
    std::memcpy(e->file.Buffer + 1028, key.data() + 20, 4);
    return io_read(e->file, 0, 0) == kOk;
}

void StoreBrowse(benchmark::State& state, Engine* e) {
    for (auto _ : state) {
        if (StoreBrowseOnce(e) != e->records) state.SkipWithError("browse missed records");
    }
    state.SetItemsProcessed(state.iterations() * e->records);
}

void StoreRead(benchmark::State& state, Engine* e) {
    size_t i = 0;
    for (auto _ : state) {
        if (!StoreReadOne(e, i++)) state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations());
}

// The raw sides copy each image into a record buffer, padded as the store pads it.
void CopyImage(char* buffer, const void* image, int length) {
    std::memcpy(buffer, image, length);
    std::memset(buffer + length, ' ', kBufferSize - length);
}

// The raw sides: the same walk and reads through the engine's own API, on statements prepared
// once per engine.
struct Raw {
    sqlite3_stmt* browse = nullptr;
    sqlite3_stmt* read = nullptr;
};
std::map<Engine*, Raw> g_raw;

void PrepareRaw(Engine* e) {
    if (e->sqlite) {
        Raw& r = g_raw[e];
        sqlite3_prepare_v2(e->sqlite, "SELECT image FROM bch_file ORDER BY file_key0", -1, &r.browse,
                           nullptr);
        sqlite3_prepare_v2(e->sqlite, "SELECT image FROM bch_file WHERE file_key0 = ?1", -1, &r.read,
                           nullptr);
    } else {
        PQclear(PQprepare(e->pg, "browse", "SELECT image FROM bch_file ORDER BY file_key0", 0, nullptr));
        PQclear(
            PQprepare(e->pg, "read", "SELECT image FROM bch_file WHERE file_key0 = $1::bytea", 0, nullptr));
    }
}

void FinishRaw(Engine* e) {
    auto it = g_raw.find(e);
    if (it == g_raw.end()) return;
    sqlite3_finalize(it->second.browse);
    sqlite3_finalize(it->second.read);
    g_raw.erase(it);
}

// The cache the engine reads its pages through: the connection's page cache on SQLite (the store's
// connections have the same), the server's buffer cache on PostgreSQL.
std::string CacheSize(Engine& e) {
    if (e.sqlite) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(e.sqlite, "PRAGMA cache_size", -1, &st, nullptr);
        const long long size = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return std::to_string(size < 0 ? -size / 1024 : size * 4096 / (1024 * 1024)) +
               " MiB a connection (the page cache)";
    }
    PGresult* r = PQexec(e.pg, "SHOW shared_buffers");
    std::string size = PQresultStatus(r) == PGRES_TUPLES_OK ? PQgetvalue(r, 0, 0) : "?";
    PQclear(r);
    return size + " (the server's shared_buffers)";
}

int RawBrowseOnce(Engine* e) {
    char buffer[kBufferSize];
    int n = 0;
    if (e->sqlite) {
        sqlite3_stmt* st = g_raw[e].browse;
        while (sqlite3_step(st) == SQLITE_ROW) {
            CopyImage(buffer, sqlite3_column_blob(st, 0), sqlite3_column_bytes(st, 0));
            ++n;
        }
        sqlite3_reset(st);
    } else {
        // One query, its rows streamed as they come (single-row mode): the fastest way libpq reads
        // the whole table (one result of 150 MB is slower).
        PQsendQueryPrepared(e->pg, "browse", 0, nullptr, nullptr, nullptr, 1);
        PQsetSingleRowMode(e->pg);
        while (PGresult* r = PQgetResult(e->pg)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                CopyImage(buffer, PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
                ++n;
            }
            PQclear(r);
        }
    }
    benchmark::DoNotOptimize(buffer);
    return n;
}

bool RawReadOne(Engine* e, size_t i) {
    const std::string& key = e->keys[i % e->keys.size()];
    char buffer[kBufferSize];
    bool found = false;
    if (e->sqlite) {
        sqlite3_stmt* st = g_raw[e].read;
        sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
        if (found) CopyImage(buffer, sqlite3_column_blob(st, 0), sqlite3_column_bytes(st, 0));
        sqlite3_reset(st);
    } else {
        const char* value = key.data();
        const int length = static_cast<int>(key.size());
        const int binary = 1;
        PGresult* r = PQexecPrepared(e->pg, "read", 1, &value, &length, &binary, 1);
        found = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
        if (found) CopyImage(buffer, PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
        PQclear(r);
    }
    benchmark::DoNotOptimize(buffer);
    return found;
}

// `count` reads with `read` from read number `from` on; answers the number after them.
size_t Reads(bool (*read)(Engine*, size_t), Engine* e, size_t from, int count) {
    for (int i = 0; i < count; ++i)
        read(e, from + i);
    return from + count;
}

void RawBrowse(benchmark::State& state, Engine* e) {
    for (auto _ : state) {
        if (RawBrowseOnce(e) != e->records) state.SkipWithError("select missed records");
    }
    state.SetItemsProcessed(state.iterations() * e->records);
}

void RawRead(benchmark::State& state, Engine* e) {
    size_t i = 0;
    for (auto _ : state) {
        if (!RawReadOne(e, i++)) state.SkipWithError("select failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void Teardown(Engine& e) {
    FinishRaw(&e);
    sqlite3_close(e.sqlite);
    PQfinish(e.pg);
    io_disconnect(1, e.conn);
    if (e.kept) return;
    if (!e.database.empty()) ServerCommand("DROP DATABASE IF EXISTS " + e.database + " WITH (FORCE)");
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-locks"})
        std::filesystem::remove(e.settings.databaseFile + suffix, ec);
}

// ---- Long transactions --------------------------------------------------------------------------

// One transaction that reads the first `n` FILE records in key order with a lock and rewrites
// each, as the program's record layer does (the rewrite's lock given back at once). Seconds, or
// -1 when a call failed. The scaling check rewrites only the records of odd numbers (`odd`), so
// that no two of the locks a fault would keep lie side by side, where the kernel would merge them
// into one, and on SQLite counts the process's processor time: the engine works in the process.
double LockedRewrites(Engine* e, int n, bool processor = false, bool odd = false) {
    static int round = 0;
    const std::string text = "rewritten " + std::to_string(++round % 10);
    char* b = e->file.Buffer;
    return (processor ? bench::ProcessorSeconds : bench::Seconds)([&] {
        if (io_begin(e->conn) != kOk) n = -1;
        std::memset(b, ' ', kBufferSize);
        io_start(e->file, 0, 0, 1025);
        for (int i = 0; i < n; ++i) {
            if (io_next(e->file, 1) != kOk) {
                n = -1;
                break;
            }
            int32_t bookmark = 1;
            if (odd && io_get_bookmark(e->file, bookmark) == kOk && bookmark % 2 == 0) {
                io_unlock(e->file);
                continue;
            }
            Fill(b, 100, 12, text);
            if (io_rewrite(e->file) != kOk || io_unlock(e->file) != kOk) {
                n = -1;
                break;
            }
        }
        io_endstart(e->file);
        if (io_commit(e->conn) != kOk) n = -1;
    }) * (n < 0 ? -1 : 1);
}

// Entry `i` of a picking list of `n` file parts, in the shared table: the list of a user of its
// own (B<n>), so that lists of several lengths lie side by side.
void SetPickEntry(TableControlBlock& pl, int n, int i) {
    char* b = pl.Buffer;
    std::memset(b, ' ', kBufferSize);
    Fill(b, 4, 1, "F");
    Fill(b, 5, 20, FileNo(i));
    Fill(b, 25, 4, "0001");
    Fill(b, 29, 10, "B" + std::to_string(n));
}

bool FillPickList(Engine* e, TableControlBlock& pl, int n) {
    if (io_begin(e->conn) != kOk) return false;
    for (int i = 0; i < n; ++i) {
        SetPickEntry(pl, n, i);
        if (io_add(pl) != kOk) return false;
    }
    return io_commit(e->conn) == kOk;
}

// A Replace scan's transaction over the picking list of `n` entries: every entry read with a lock
// and deleted, then as many matches added, each add followed by io_unlock as the program's adds
// are. Seconds, or -1 when a call failed or the list did not hold `n`.
double ReplaceScan(Engine* e, TableControlBlock& pl, int n, bool processor = false) {
    int deleted = 0;
    bool ok = true;
    const double seconds = (processor ? bench::ProcessorSeconds : bench::Seconds)([&] {
        ok = io_begin(e->conn) == kOk;
        std::memset(pl.Buffer, ' ', kBufferSize);
        Fill(pl.Buffer, 29, 10, "B" + std::to_string(n));
        io_startRange(pl, 1);
        io_start(pl, 1, 0, 1025);
        while (ok && io_next(pl, 1) == kOk) {
            ok = io_delete(pl) == kOk;
            ++deleted;
        }
        io_endstart(pl);
        for (int i = 0; ok && i < n; ++i) {
            SetPickEntry(pl, n, i);
            ok = io_add(pl) == kOk && io_unlock(pl) == kOk;
        }
        ok = io_commit(e->conn) == kOk && ok;
    });
    return ok && deleted == n ? seconds : -1;
}

// The picking list of the engine, opened on its connection.
bool OpenPickList(Engine* e, TableControlBlock& pl) {
    std::memset(&pl, 0, sizeof pl);
    std::memcpy(pl.Code, "PL  ", 4);
    pl.ConnectionNo = e->conn;
    std::string path;
    return io_open(pl, path) == kOk;
}

// The scaling check: the long transaction and the Replace scan at two sizes, on each engine.
int CheckScaling(bool withServer, const char* server) {
    std::vector<std::unique_ptr<Engine>> engines;
    for (const char* name : {"sqlite", "postgres"}) {
        if (std::string(name) == "postgres" && !withServer) continue;
        auto e = std::make_unique<Engine>();
        e->name = name;
        // The sizes: the server's round trips take longer than what the store adds to them.
        e->records = (e->name == "sqlite" ? 8000 : 1000) * bench::kScaleFactor;
        e->settings.databaseFile = (g_dir / "scaling.db").string();
        e->settings.traceFile = (g_dir / "bench.trace").string();
        if (e->name == "postgres") {
            e->database = "boxwell_bench_" + std::to_string(::getpid()) + "_scaling";
            e->settings.engine = "postgres";
            e->settings.postgresConnInfo = std::string(server) + " dbname=" + e->database;
            if (!ServerCommand("CREATE DATABASE " + e->database + " TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C'"))
                return 1;
        }
        engines.push_back(std::move(e));
    }
    bool ok = true;
    for (auto& e : engines) {
        const int transaction = e->records / bench::kScaleFactor;
        const bool inProcess = e->name == "sqlite";
        const int listed = std::min(transaction, 4000);
        TableControlBlock pl;
        if (!Setup(*e) || !OpenPickList(e.get(), pl) || !FillPickList(e.get(), pl, listed) ||
            !FillPickList(e.get(), pl, listed * bench::kScaleFactor)) {
            std::fprintf(stderr, "bench_recordio: cannot build the %s database\n", e->name.c_str());
            ok = false;
            break;
        }
        ok = bench::CheckScaling("bench_recordio", e->name + " transaction of locked reads, the odd rewritten",
                                 transaction,
                                 [&](int n) { return LockedRewrites(e.get(), n, inProcess, true); }) &&
             ok;
        ok = bench::CheckScaling("bench_recordio", e->name + " Replace scan over a picking list", listed,
                                 [&](int n) { return ReplaceScan(e.get(), pl, n, inProcess); }) &&
             ok;
        Teardown(*e);
    }
    return ok ? 0 : 1;
}

std::vector<int> Sizes() {
    std::vector<int> sizes;
    if (const char* text = std::getenv("BOXWELL_BENCH_SIZES"); text != nullptr && *text != '\0') {
        std::stringstream s(text);
        for (std::string item; std::getline(s, item, ',');)
            if (int n = std::atoi(item.c_str()); n > 0) sizes.push_back(n);
    }
    if (sizes.empty()) sizes = {100000, 1000000};
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-recordio-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    g_dir = pattern;
    const char* server = std::getenv("BOXWELL_PG_CONNINFO");
    const bool withServer = server != nullptr && *server != '\0';
    if (!withServer)
        std::printf("bench_recordio: BOXWELL_PG_CONNINFO names no PostgreSQL server: SQLite only\n");
    if (bench::ScalingMode()) {
        const int status = CheckScaling(withServer, server);
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
        return status;
    }

    bench::RatioReporter reporter;
    std::vector<std::string> summary;
    std::vector<std::unique_ptr<Engine>> done;  // every size's engines, kept to the end
    bool ready = true;
    const std::vector<int> sizes = Sizes();
    for (int size : sizes) {
        const std::vector<std::string> keys = MakeKeys(size);
        std::vector<std::unique_ptr<Engine>> engines;
        auto sqlite = std::make_unique<Engine>();
        sqlite->name = "sqlite";
        sqlite->records = size;
        const std::filesystem::path folder = KeepFolder() ? std::filesystem::path(KeepFolder()) : g_dir;
        sqlite->settings.databaseFile = (folder / ("bench-" + std::to_string(size) + ".db")).string();
        sqlite->kept = KeepFolder() != nullptr;
        sqlite->reused = sqlite->kept && std::filesystem::exists(sqlite->settings.databaseFile);
        sqlite->settings.traceFile = (g_dir / "bench.trace").string();
        engines.push_back(std::move(sqlite));
        if (withServer) {
            auto pg = std::make_unique<Engine>();
            pg->name = "postgres";
            pg->records = size;
            pg->kept = KeepFolder() != nullptr;
            pg->database = pg->kept
                               ? "boxwell_bench_keep_" + std::to_string(size)
                               : "boxwell_bench_" + std::to_string(::getpid()) + "_" + std::to_string(size);
            pg->settings = engines[0]->settings;
            pg->settings.engine = "postgres";
            pg->settings.postgresConnInfo = std::string(server) + " dbname=" + pg->database;
            if (pg->kept) {
                PGconn* probe = PQconnectdb(pg->settings.postgresConnInfo.c_str());
                pg->reused = PQstatus(probe) == CONNECTION_OK;
                PQfinish(probe);
            }
            if (!pg->reused && !ServerCommand("CREATE DATABASE " + pg->database +
                                              " TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C'"))
                return 1;
            engines.push_back(std::move(pg));
        }
        for (auto& e : engines) {
            e->keys = keys;
            if (!Setup(*e)) {
                std::fprintf(stderr, "bench_recordio: cannot build the %s benchmark database\n",
                             e->name.c_str());
                ready = false;
                break;
            }
            PrepareRaw(e.get());
            const std::string at = e->name + "/" + std::to_string(size) + "/";
            // Times are wall-clock: on a server most of the work is not this process's.
            const int browses = std::max(1, 300000 / size);
            benchmark::RegisterBenchmark((at + "StoreBrowse").c_str(), StoreBrowse, e.get())
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(browses);
            benchmark::RegisterBenchmark((at + "RawBrowse").c_str(), RawBrowse, e.get())
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(browses);
            benchmark::RegisterBenchmark((at + "StoreRead").c_str(), StoreRead, e.get())->UseRealTime();
            benchmark::RegisterBenchmark((at + "RawRead").c_str(), RawRead, e.get())->UseRealTime();
        }
        if (ready) {
            benchmark::RunSpecifiedBenchmarks(&reporter);
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(engines[0]->settings.databaseFile, ec);
            char line[240];
            std::snprintf(line, sizeof line, "sqlite    %7d records: database %.1f MB, %.0f bytes per record",
                          size, bytes / 1e6, static_cast<double>(bytes) / size);
            summary.push_back(line);
            for (auto& e : engines)
                summary.push_back(e->name + std::string(10 - e->name.size(), ' ') + std::to_string(size) +
                                  " records read through a cache of " + CacheSize(*e));
            // The ratios: both sides in turns, so that a busy spell of the shared machine falls on
            // both. A browse round walks the whole table; a read round reads 20,000 records.
            constexpr int kReads = 20000;
            for (auto& e : engines) {
                Engine* x = e.get();
                const double goal = e->name == "sqlite" ? 1.3 : 1.5;
                const int browseRounds = size > 300000 ? 5 : 9;
                size_t next = 0;
                const bench::Paired browse =
                    bench::TimePaired([&] { StoreBrowseOnce(x); }, [&] { RawBrowseOnce(x); }, browseRounds);
                const bench::Paired read =
                    bench::TimePaired([&] { Reads(StoreReadOne, x, next, kReads); },
                                      [&] { next = Reads(RawReadOne, x, next, kReads); }, 9);
                for (const auto& [what, p, items, rounds] : {std::tuple{"Browse", browse, size, browseRounds},
                                                             std::tuple{"Read", read, kReads, 9}}) {
                    std::snprintf(
                        line, sizeof line,
                        "%-9s %7d %-6s %9.1f ns/record, raw %9.1f ns/record: %.2fx of raw (median of %d "
                        "rounds in turns; goal within %.1fx)",
                        e->name.c_str(), size, what, p.ours * 1e9 / items, p.raw * 1e9 / items, p.ratio,
                        rounds, goal);
                    summary.push_back(line);
                }
            }
        }
        for (auto& e : engines)
            done.push_back(std::move(e));
        benchmark::ClearRegisteredBenchmarks();
        if (!ready) break;
    }
    // The cost per record at the largest size against the smallest, the store's and the raw side's:
    // each side's two tables read in turns, as the ratios above, so that the machine's busy spells
    // fall on both. What the raw side shows is the engine's own (a larger table, fewer cache hits);
    // what the store adds to it is the store's.
    auto find = [&](const std::string& name, int size) -> Engine* {
        for (auto& e : done)
            if (e->name == name && e->records == size) return e.get();
        return nullptr;
    };
    if (ready && sizes.size() > 1) {
        for (const char* engine : {"sqlite", "postgres"}) {
            Engine* small = find(engine, sizes.front());
            Engine* large = find(engine, sizes.back());
            if (small == nullptr || large == nullptr) continue;
            constexpr int kReads = 20000;
            const double perRecord = static_cast<double>(small->records) / large->records;
            auto growth = [&](int (*browse)(Engine*), bool (*read)(Engine*, size_t)) {
                size_t nextLarge = 0, nextSmall = 0;
                const bench::Paired b =
                    bench::TimePaired([&] { browse(large); }, [&] { browse(small); }, 5);
                const bench::Paired r =
                    bench::TimePaired([&] { nextLarge = Reads(read, large, nextLarge, kReads); },
                                      [&] { nextSmall = Reads(read, small, nextSmall, kReads); }, 9);
                return std::pair{b.ratio * perRecord, r.ratio};
            };
            const auto [storeBrowse, storeRead] = growth(StoreBrowseOnce, StoreReadOne);
            const auto [rawBrowse, rawRead] = growth(RawBrowseOnce, RawReadOne);
            for (const auto& [what, store, raw] :
                 {std::tuple{"Browse", storeBrowse, rawBrowse}, std::tuple{"Read", storeRead, rawRead}}) {
                char line[200];
                std::snprintf(line, sizeof line,
                              "%-9s %-6s per record at %d against %d records: store %.2fx, raw %.2fx (in turns)",
                              engine, what, large->records, small->records, store, raw);
                summary.push_back(line);
            }
        }
    }
    // Long transactions on the largest table: one that reads with a lock and rewrites N records,
    // at three sizes, the smallest run first and last (the better of the two taken); and a Replace
    // scan over a picking list of 100,000 entries.
    for (const char* engine : {"sqlite", "postgres"}) {
        Engine* large = ready ? find(engine, sizes.back()) : nullptr;
        if (large == nullptr) continue;
        std::vector<int> counts;
        for (int n : {10000, 100000, 1000000})
            if (n <= large->records) counts.push_back(n);
        if (counts.empty()) counts.push_back(large->records);
        std::vector<double> seconds(counts.size());
        seconds[0] = LockedRewrites(large, counts[0]);
        for (size_t i = 1; i < counts.size(); ++i)
            seconds[i] = LockedRewrites(large, counts[i]);
        const double again = LockedRewrites(large, counts[0]);
        if (again >= 0 && (seconds[0] < 0 || again < seconds[0])) seconds[0] = again;
        char line[240];
        bool failed = false;
        for (size_t i = 0; i < counts.size(); ++i) {
            failed = failed || seconds[i] < 0;
            std::snprintf(line, sizeof line, "%-9s Transaction of %7d locked rewrites: %8.2f us/record%s",
                          engine, counts[i], seconds[i] * 1e6 / counts[i], seconds[i] < 0 ? " (FAILED)" : "");
            summary.push_back(line);
        }
        if (!failed && counts.size() > 1) {
            std::snprintf(line, sizeof line,
                          "%-9s Transaction per record at %d against %d locked rewrites: %.2fx (goal within 1.3x)",
                          engine, counts.back(), counts.front(),
                          seconds.back() / counts.back() / (seconds.front() / counts.front()));
            summary.push_back(line);
        }
        constexpr int kListed = 100000;
        TableControlBlock pl;
        const double scan = OpenPickList(large, pl) && FillPickList(large, pl, kListed)
                                ? ReplaceScan(large, pl, kListed)
                                : -1;
        std::snprintf(line, sizeof line,
                      "%-9s Replace scan over a picking list of %d entries: %.2f us/entry (deleted, and "
                      "as many added, in one transaction)%s",
                      engine, kListed, scan * 1e6 / kListed, scan < 0 ? " (FAILED)" : "");
        summary.push_back(line);
        io_close(pl);
    }
    for (auto& e : done)
        Teardown(*e);
    for (const std::string& line : summary)
        std::printf("%s\n", line.c_str());
    std::error_code ec;
    std::filesystem::remove_all(g_dir, ec);
    benchmark::Shutdown();
    bench::PrintPeakResident("bench_recordio");
    return ready ? 0 : 1;
}
