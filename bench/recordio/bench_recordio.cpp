// The record store against the raw engine on the same rows: a forward browse of 100,000 FILE
// records with io_next against one SQL select, and keyed reads by key 0 against point selects.
// Prints the time per record of each and the ratios (goal: both within 2x of raw).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "recordio/sqlaccess.h"

namespace {

using namespace recordio;

constexpr int kRecords = 100000;

struct Data {
    std::filesystem::path dir;
    int16_t conn = -1;
    TableControlBlock file{};
    sqlite3* raw = nullptr;
    std::vector<std::string> keys;  // key 0 bytes (file number + part) in a shuffled order
};
Data g;

std::string FileNo(int i) {
    char no[32];
    std::snprintf(no, sizeof no, "%08d-F", i);
    return no;
}

void Fill(char* buffer, int offset, int length, const std::string& value) {
    std::memset(buffer + offset, ' ', length);
    std::memcpy(buffer + offset, value.data(), std::min<size_t>(value.size(), length));
}

bool Setup() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-recordio-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    g.dir = pattern;
    InstallationSettings s;
    s.databaseFile = (g.dir / "bench.db").string();
    s.traceFile = (g.dir / "bench.trace").string();
    SetSettings(s);
    std::string dir = "data", prefix = "bch";
    if (io_connect(1, g.conn) != kOk || io_setDirectory(g.conn, dir, prefix) != kOk) return false;
    std::memcpy(g.file.Code, "FILE", 4);
    g.file.ConnectionNo = g.conn;
    std::string path;
    if (io_open(g.file, path) != kOk) return false;

    std::mt19937 random(42);
    std::vector<int> order(kRecords);
    for (int i = 0; i < kRecords; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    io_begin(g.conn);
    for (int i : order) {
        std::memset(g.file.Buffer, ' ', kBufferSize);
        Fill(g.file.Buffer, 0, 20, FileNo(i));
        Fill(g.file.Buffer, 1028, 4, "0001");
        Fill(g.file.Buffer, 20, 3, "001");
        Fill(g.file.Buffer, 92, 3, "001");
        Fill(g.file.Buffer, 1041, 3, "001");
        Fill(g.file.Buffer, 84, 8, std::to_string(10000000 + i));
        for (int at = 100; at < 1000; at += 50) Fill(g.file.Buffer, at, 40, "some text of the file part " + FileNo(i));
        if (io_add(g.file) != kOk) return false;
        std::string key(g.file.Buffer, 20);
        key.append(g.file.Buffer + 1028, 4);
        g.keys.push_back(key);
    }
    io_commit(g.conn);
    std::string error;
    g.raw = OpenSqlConnection(error);
    // Both sides read the database file itself, not the log of the adds.
    return g.raw != nullptr && sqlite3_exec(g.raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Teardown() {
    sqlite3_close(g.raw);
    io_disconnect(1, g.conn);
    std::error_code ec;
    std::filesystem::remove_all(g.dir, ec);
}

void StoreBrowse(benchmark::State& state) {
    for (auto _ : state) {
        std::memset(g.file.Buffer, ' ', kBufferSize);
        io_start(g.file, 0, 0, 1025);
        int n = 0;
        while (io_next(g.file, 0) == kOk) ++n;
        io_endstart(g.file);
        if (n != kRecords) state.SkipWithError("browse missed records");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void RawBrowse(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g.raw, "SELECT image FROM bch_file ORDER BY file_key0", -1, &st, nullptr);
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

void StoreRead(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = g.keys[i++ % g.keys.size()];
        std::memcpy(g.file.Buffer, key.data(), 20);
        std::memcpy(g.file.Buffer + 1028, key.data() + 20, 4);
        if (io_read(g.file, 0, 0) != kOk) state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void RawRead(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g.raw, "SELECT image FROM bch_file WHERE file_key0 = ?1", -1, &st, nullptr);
    char buffer[kBufferSize];
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = g.keys[i++ % g.keys.size()];
        sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("select failed");
        std::memcpy(buffer, sqlite3_column_blob(st, 0), kBufferSize);
        sqlite3_reset(st);
        benchmark::DoNotOptimize(buffer);
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations());
}

// Keeps the time per item of every run beside the console output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            auto items = r.counters.find("items_per_second");
            if (r.run_type != Run::RT_Iteration || items == r.counters.end() || items->second.value <= 0) continue;
            double ns = 1e9 / items->second.value;
            auto [it, fresh] = perItem.emplace(r.run_name.function_name, ns);
            if (!fresh) it->second = std::min(it->second, ns);  // the best of the repetitions
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perItem;  // nanoseconds
};

}  // namespace

// A shared machine is noisy: each side runs five times and the best run counts.
BENCHMARK(StoreBrowse)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(RawBrowse)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(StoreRead)->Repetitions(5);
BENCHMARK(RawRead)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "bench_recordio: cannot build the benchmark database\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* ours, const char* raw) {
        auto a = reporter.perItem.find(ours), b = reporter.perItem.find(raw);
        if (a == reporter.perItem.end() || b == reporter.perItem.end()) return;
        std::printf("%-12s %8.1f ns/record, raw %8.1f ns/record: %.2fx of raw (goal within 2x)\n", ours, a->second,
                    b->second, a->second / b->second);
    };
    ratio("StoreBrowse", "RawBrowse");
    ratio("StoreRead", "RawRead");
    Teardown();
    benchmark::Shutdown();
    return 0;
}
