// Filling the main list from a picking list of 10,000 file folders (a large demo database), against
// one hand-written SQL statement that produces the same lines: the user's PL entries of type "F"
// joined to FILE by key 0 and, for each file, its first BXCT row. Both sides add their lines to a
// list box of the same kind. The lines are checked to be the same before anything is timed.
// Prints the time per entry of each and the ratio (goal: within 1.5x of the raw join). With
// BOXWELL_BENCH_SCALING set, the scaling check instead (common/scaling.h): the fill from picking
// lists of 1,000 and 8,000 entries.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "common/memory.h"
#include "common/ratio.h"
#include "common/scaling.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "recordio/sqlaccess.h"
#include "records/Vb_io.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace {

constexpr int kPicked = 10000;

int g_entries = 0;  // the user's "F" entries
sqlite3* g_sql = nullptr;
sqlite3_stmt* g_join = nullptr;

// The statement: PL key 1 is UserId (10), EntryType (1), Number (20), Part (4); FILE key 0 is
// Number and Part; BXCT key 0 is FileNo, PartNo, RegNo (10) and DatabaseName (10). The
// disposition comes from file_key2, which is the authority for those bytes.
constexpr const char* kJoin =
    "SELECT substr(pl.image, 6, 20), substr(pl.image, 26, 4), substr(pl.image, 1, 4), f.bookmark, "
    "       substr(f.file_key2, 1, 3), substr(f.image, 353, 4), "
    "       (SELECT substr(b.image, 1, 20) FROM std_bxct b "
    "         WHERE b.bxct_key0 = CAST(f.file_key0 || ?3 AS BLOB) ORDER BY b.bookmark LIMIT 1) "
    "  FROM dmo_pl pl LEFT JOIN dmo_file f ON f.file_key0 = substr(pl.pl_key1, 12, 24) "
    " WHERE pl.pl_key1 >= ?1 AND pl.pl_key1 <= ?2 "
    " ORDER BY pl.pl_key1, pl.bookmark";

// A column's bytes as the fill reads a text field: blanks at the end cut, NULs dropped.
std::string Text(sqlite3_stmt* st, int col) {
    std::string s(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
    std::erase(s, '\0');
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string Fixed(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// The lines of the statement, in the list given.
void RawJoin(ui::ListBox& list) {
    const std::string user = Fixed(demodata::kUserId, 10);
    const std::string low = user + "F", high = low + std::string(24, '\xFF');
    const std::string bxctTail = std::string(10, ' ') + Fixed(demodata::kDatabaseName, 10);
    sqlite3_bind_blob(g_join, 1, low.data(), static_cast<int>(low.size()), SQLITE_STATIC);
    sqlite3_bind_blob(g_join, 2, high.data(), static_cast<int>(high.size()), SQLITE_STATIC);
    sqlite3_bind_text(g_join, 3, bxctTail.data(), static_cast<int>(bxctTail.size()), SQLITE_STATIC);
    while (sqlite3_step(g_join) == SQLITE_ROW) {
        const std::string number = Fixed(Text(g_join, 0), 20), part = Fixed(Text(g_join, 1), 4);
        std::string line = number + "\t" + part + "\t";
        if (sqlite3_column_type(g_join, 3) == SQLITE_NULL) {
            line += "\t" + Text(g_join, 2) + "\t" + Fixed("Deleted", 20);
        } else {
            const bool boxed = sqlite3_column_type(g_join, 6) != SQLITE_NULL;
            line += Text(g_join, 4) + "\t" + Text(g_join, 5) + "\t" + Fixed(boxed ? Text(g_join, 6) : "", 20);
        }
        list.AddItem(line);
    }
    sqlite3_reset(g_join);
}

// Archiving.FillFilePickList over the whole list, as a kind switch runs it.
void Fill(benchmark::State& state) {
    Archiving& w = ui::The<Archiving>();
    for (auto _ : state) {
        w.List.Clear();
        w.FillFilePickList();
        if (w.List.ListCount() != g_entries) state.SkipWithError("the fill listed another number of entries");
    }
    state.SetItemsProcessed(state.iterations() * g_entries);
}

void Raw(benchmark::State& state) {
    Archiving& w = ui::The<Archiving>();
    for (auto _ : state) {
        w.List.Clear();
        RawJoin(w.List);
        if (w.List.ListCount() != g_entries) state.SkipWithError("the join listed another number of entries");
    }
    state.SetItemsProcessed(state.iterations() * g_entries);
}

std::vector<std::string> Lines(ui::ListBox& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.ListCount(); ++i)
        lines.push_back(list.List(i));
    return lines;
}

// The session as start-up leaves it for the list: the user's tables and the standard set's.
void OpenSession() {
    Vb_io::vb_io_connect(1, modMain::DbHandle);
    Vb_io::vb_io_setup(modMain::DbHandle);
    modMain::UserId = demodata::kUserId;
    modMain::DatabaseName = demodata::kDatabaseName;
    modMain::DatabaseDir = demodata::kDatabaseDir;
    modMain::DbPrefix = demodata::kDbPrefix;
    Vb_io::vb_io_set_userid(modMain::UserId);
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
    Vb_io::vb_io_setDirectory(modMain::DbHandle, demodata::kStandardDir, demodata::kStandardPrefix);
    Vb_io::vb_io_open(Tbl::BXCT, "");
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_open(Tbl::FILE, "");
    Vb_io::vb_io_open(Tbl::PL, modMain::UserId);
}

// The scaling check: a database of each size, the fill on each in turns.
int CheckScaling(const std::string& dir) {
    constexpr int kSmall = 1000;
    std::map<int, std::string> files;
    for (int picked : {kSmall, kSmall * bench::kScaleFactor}) {
        demodata::Options options;
        options.folders = picked + picked / 5;
        options.lean = true;
        options.pickFiles = picked;
        demodata::Summary summary;
        std::string error;
        files[picked] = dir + "/scaling-" + std::to_string(picked) + ".db";
        if (!demodata::BuildDatabase(files[picked], options, summary, error)) {
            std::fprintf(stderr, "bench_picklist: %s\n", error.c_str());
            return 1;
        }
    }
    const bool ok = bench::CheckScaling(
        "bench_picklist", "the main list filled from the picking list (an entry per item)", kSmall,
        [&](int picked) {
            recordio::InstallationSettings settings;
            settings.engine = "sqlite";
            settings.databaseFile = files[picked];
            settings.storageKind = 4;
            recordio::SetSettings(settings);
            OpenSession();
            Archiving& w = ui::The<Archiving>();
            w.Load();
            w.List.Clear();
            const double seconds = bench::Seconds([&] { w.FillFilePickList(); });
            const int lines = w.List.ListCount();
            ui::ResetDefaultForms();
            Vb_io::vb_io_disconnect(1, modMain::DbHandle);
            return lines == picked ? seconds : -1;
        });
    for (const auto& [picked, file] : files)
        demodata::RemoveDatabase(file);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InitializeApplication();

    std::string dir = (std::filesystem::temp_directory_path() / "bench-picklist-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    if (bench::ScalingMode()) {
        const int status = CheckScaling(dir);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return status;
    }
    demodata::Options options;
    options.folders = 12000;
    options.lean = true;
    options.pickFiles = kPicked;
    demodata::Summary summary;
    std::string error;
    if (!demodata::BuildDatabase(dir + "/boxwell.db", options, summary, error)) {
        std::fprintf(stderr, "bench_picklist: %s\n", error.c_str());
        return 1;
    }
    std::printf("bench_picklist: %d file folders, %d parts, %d on the picking list\n", summary.folders,
                summary.parts, summary.pickedFiles);

    OpenSession();
    g_sql = recordio::OpenSqlConnection(error);
    if (g_sql == nullptr || sqlite3_prepare_v2(g_sql, kJoin, -1, &g_join, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bench_picklist: %s\n", g_sql ? sqlite3_errmsg(g_sql) : error.c_str());
        return 1;
    }

    // Both sides give the same lines, or nothing is timed.
    Archiving& w = ui::The<Archiving>();
    w.Load();
    w.List.Clear();
    w.FillFilePickList();
    const std::vector<std::string> filled = Lines(w.List);
    w.List.Clear();
    RawJoin(w.List);
    const std::vector<std::string> joined = Lines(w.List);
    g_entries = static_cast<int>(filled.size());
    if (filled != joined || filled.empty()) {
        std::fprintf(stderr, "bench_picklist: the join gives other lines than the fill (%zu and %zu lines)\n",
                     joined.size(), filled.size());
        for (size_t i = 0; i < std::min(filled.size(), joined.size()); ++i) {
            if (filled[i] != joined[i]) {
                std::fprintf(stderr, "  fill: [%s]\n  join: [%s]\n", filled[i].c_str(), joined[i].c_str());
                break;
            }
        }
        return 1;
    }
    std::printf("bench_picklist: %d entries, the same lines from the fill and the join\n", g_entries);

    benchmark::RegisterBenchmark("FillFilePickList", Fill)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark("RawJoin", Raw)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    constexpr int kRounds = 21;
    const bench::Paired p = bench::TimePaired(
        [&] {
            w.List.Clear();
            w.FillFilePickList();
        },
        [&] {
            w.List.Clear();
            RawJoin(w.List);
        },
        kRounds);
    std::printf(
        "fill %8.1f ns/entry, raw join %8.1f ns/entry: %.2fx of the raw join (median of %d rounds in "
        "turns; goal within 1.5x)\n",
        p.ours * 1e9 / g_entries, p.raw * 1e9 / g_entries, p.ratio, kRounds);

    sqlite3_finalize(g_join);
    sqlite3_close(g_sql);
    ui::ResetDefaultForms();
    Vb_io::vb_io_disconnect(1, modMain::DbHandle);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    benchmark::Shutdown();
    bench::PrintPeakResident("bench_picklist");
    return 0;
}
