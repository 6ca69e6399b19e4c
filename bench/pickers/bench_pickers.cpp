// Paging the file-folder picker over a large FILE table of which the user may see 1 record in
// 100: the first page, 50 pages on, 50 pages back, and a typed number with nothing visible after
// it. Each is timed per page against a raw store scan of as many records as its fills read,
// from the same keys (goal: 3x at most), and against hand-written SQL selects of the same rows
// (each fill's visible records from its key, checked to be the page the picker shows); the ratios
// and the program's peak resident memory are printed.
//
//   bench_pickers [RECORDS] [benchmark options]     RECORDS: FILE records, default 1,000,000
//
// With BOXWELL_BENCH_SCALING set, the scaling check instead (common/scaling.h): the set-up's
// transaction over every FILE record and the first page's fill, at 4,000 and 32,000 folders, in
// processor time (the SQLite engine works in the process).
//
// The generator makes up to its limit of file folders; where they hold fewer FILE records than
// RECORDS, further parts of the same folders fill the table up, each right after its folder's
// parts in key order.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "common/fills.h"
#include "common/memory.h"
#include "common/ratio.h"
#include "common/scaling.h"
#include "pickers/Common.h"
#include "pickers/FileNumberList.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "session/ModUserSec.h"
#include "session/RecordSecurity.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "ui/ui.h"

namespace {

constexpr int kDefaultRecords = 1000000;
constexpr int kEvery = 100;        // one record in this many is visible
constexpr int kHeldGroup = 1;      // the user's group
constexpr int kWithheldGroup = 9;  // a group the user does not hold
constexpr int kSteps = 50;

using bench::Operation;
using bench::Scan;

FileNumberList* g_picker = nullptr;
std::vector<Scan>* g_recording = nullptr;
int g_files = 0;

Paging::Pager& Pager() {
    return g_picker->Pager();
}

void Record(const std::string& key, Paging::Direction d, bool atKey) {
    const Paging::Fill& f = Pager().LastFill();
    if (g_recording) g_recording->push_back({key, d, atKey, f.reads - f.readsBefore, f.readsBefore, f.taken});
}

void Forward(const std::string& key, int n) {
    const bool atKey = Pager().navigationActive;
    Pager().FillForward(key, n);
    Record(key, Paging::Direction::Forward, atKey);
}

void Backward(const std::string& key, int n) {
    Pager().FillBackward(key, n);
    Record(key, Paging::Direction::Backward, false);
}

// The type-ahead's refill: a page from the key on; when nothing, the one row before it.
void Refill(const std::string& key) {
    Pager().page().Clear();
    Pager().navigationActive = true;
    Forward(key, Pager().PageSize());
    if (Pager().Count() == 0) Backward(key, 1);
}

void Next() {
    Forward(Pager().page().LastKey(), Pager().PageSize());
}

void Previous() {
    Backward(Pager().page().FirstKey(), Pager().PageSize());
}

// `reads` records from `key` on in one direction, by the store alone.
void RawBrowse(const std::string& key, Paging::Direction d, bool atKey, int reads) {
    recordio::TableControlBlock& file = Vb_io::Tables[Tbl::FILE];
    Pager().page().policy().setKey(key, d);
    const bool forward = d == Paging::Direction::Forward;
    recordio::io_start(file, 0, atKey ? Paging::kAtKey : Paging::kBeyondKey,
                       forward ? Paging::kForwardMode : Paging::kBackwardMode);
    for (int i = 0; i < reads; ++i) {
        if ((forward ? recordio::io_next(file, 0) : recordio::io_prev(file, 0)) != recordio::kOk) break;
    }
    recordio::io_endstart(file);
}

// The same records read by the store alone, from the same keys in the same directions.
void RawScans(const std::vector<Scan>& scans) {
    bench::RawScans(scans, RawBrowse);
}

// FILE records in key order from the start: their keys (number in 20, part in 4).
std::vector<std::string> FileKeys() {
    std::vector<std::string> keys;
    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::vb_io_start(Tbl::FILE, 0, 0, Paging::kForwardMode);
    for (;;) {
        Vb_io::vb_io_next(Tbl::FILE, 0);
        if (Vb_io::IoStatus != 0) break;
        keys.push_back(Grid::MakeFileKey(Vb_io::GetText(Fld::FILE_FileNo), Vb_io::GetText(Fld::FILE_PartNo)));
    }
    Vb_io::vb_io_endstart(Tbl::FILE);
    return keys;
}

// Adds parts "X001", "X002", ... to the folders in key order until FILE holds `records`, each
// with a title. One transaction; false with IoStatus when one could not be added.
bool TopUp(int records) {
    const std::vector<std::string> keys = FileKeys();
    if (keys.empty() || static_cast<int>(keys.size()) >= records) return true;
    std::vector<std::string> folders;  // the folder numbers, each once
    for (const std::string& key : keys)
        if (folders.empty() || folders.back() != key.substr(0, 20)) folders.push_back(key.substr(0, 20));
    if (recordio::io_begin(modMain::DbHandle) != 0) return false;
    const int extra = records - static_cast<int>(keys.size());
    for (int i = 0; i < extra; ++i) {
        char part[12];  // "X" and up to three digits in practice
        std::snprintf(part, sizeof part, "X%03d", static_cast<int>(i / folders.size()) + 1);
        Vb_io::ClearRecord(Tbl::FILE);
        Vb_io::SetField(Fld::FILE_FileNo, folders[i % folders.size()]);
        Vb_io::SetField(Fld::FILE_PartNo, part);
        Vb_io::SetField(Fld::FILE_Title, "Further part " + std::string(part));
        Vb_io::vb_io_add(Tbl::FILE);
        if (Vb_io::IoStatus != 0) return false;
    }
    return recordio::io_commit(modMain::DbHandle) == 0;
}

// Every FILE record withheld from the user but one in kEvery, in key order. One transaction.
bool MakeOneInAHundredVisible(int& files, int& visible) {
    files = visible = 0;
    if (recordio::io_begin(modMain::DbHandle) != 0) return false;
    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::vb_io_start(Tbl::FILE, 0, 0, Paging::kForwardMode);
    for (;;) {
        Vb_io::vb_io_next(Tbl::FILE, 0);
        if (Vb_io::IoStatus != 0) break;
        const bool shown = files % kEvery == 0;
        Vb_io::vb_io_read(Tbl::FILE, 0, 1);
        if (Vb_io::IoStatus != 0) return false;
        Vb_io::SetField(Fld::FILE_SecurityLevel, shown ? 0 : kWithheldGroup);
        Vb_io::vb_io_rewrite(Tbl::FILE);
        if (Vb_io::IoStatus != 0) return false;
        ++files;
        if (shown) ++visible;
    }
    Vb_io::vb_io_endstart(Tbl::FILE);
    return recordio::io_commit(modMain::DbHandle) == 0;
}

std::string KeyBytes(const std::string& key) {
    return General::CutOrPad(key, 24);
}

// The hand-written selects: a visible record is one whose security level the user holds (0 or
// less for an open record), read from the stored image.
bool OpenSql(bench::SqlFills& sql, std::string& error) {
    const Vb_io::FieldDescriptor& level = Vb_io::Descriptor(Fld::FILE_SecurityLevel);
    const std::string value = "CAST(substr(image, " + std::to_string(level.Offset + 1) + ", " +
                              std::to_string(level.Length) + ") AS INTEGER)";
    std::string table = std::string(demodata::kDbPrefix) + "_file";
    for (char& c : table)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return sql.Open({.name = table,
                     .key = "file_key0",
                     .listed = value + " <= 0 OR " + value + " = " + std::to_string(kHeldGroup),
                     .probesSkipHidden = true,
                     .low = {},
                     .high = {},
                     .keyBytes = KeyBytes},
                    error);
}

// A key just after the last visible record: nothing visible lies after it.
std::string KeyAfterTheLastVisible() {
    Refill(std::string(20, '\xFF'));
    const Paging::Row r = Pager().RowAt(1);
    std::string key = Grid::MakeFileKey(r[1], r[2]);
    ++key.back();
    return key;
}

// Connects to the demo database `file` as the user, its FILE and UCFG tables open.
void ConnectTo(const std::string& file) {
    recordio::InstallationSettings settings;
    settings.engine = "sqlite";
    settings.databaseFile = file;
    settings.storageKind = 4;
    recordio::SetSettings(settings);
    Vb_io::vb_io_connect(1, modMain::DbHandle);
    Vb_io::vb_io_setup(modMain::DbHandle);
    modMain::UserId = demodata::kUserId;
    modMain::DatabaseName = demodata::kDatabaseName;
    modMain::DatabaseDir = demodata::kDatabaseDir;
    modMain::DbPrefix = demodata::kDbPrefix;
    Vb_io::vb_io_set_userid(modMain::UserId);
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_open(Tbl::FILE, "");
    Vb_io::vb_io_open(Tbl::UCFG, "");
    ModUserSec::Unrestricted = false;
    ModUserSec::UserGroups = {kHeldGroup};
    General::CodeSecuritySwitch.clear();
}

// The scaling check: a database of each size, the work on each in turns.
int CheckScaling(const std::string& dir) {
    constexpr int kSmall = 4000;
    std::map<int, std::string> files;
    for (int folders : {kSmall, kSmall * bench::kScaleFactor}) {
        demodata::Options options;
        options.folders = folders;
        options.lean = true;
        options.pickFiles = 0;
        demodata::Summary summary;
        std::string error;
        files[folders] = dir + "/scaling-" + std::to_string(folders) + ".db";
        if (!demodata::BuildDatabase(files[folders], options, summary, error)) {
            std::fprintf(stderr, "bench_pickers: %s\n", error.c_str());
            return 1;
        }
    }
    // `work` timed on the database of `folders`; its count of items into *items.
    auto on = [&](int folders, const std::function<double()>& work) {
        ConnectTo(files[folders]);
        const double seconds = work();
        ui::ResetDefaultForms();
        g_picker = nullptr;
        Vb_io::vb_io_disconnect(1, modMain::DbHandle);
        return seconds;
    };
    bool ok = true;
    ok = bench::CheckScaling("bench_pickers", "the set-up's transaction over every FILE record", kSmall,
                             [&](int folders) {
                                 return on(folders, [&] {
                                     int files = 0, visible = 0;
                                     const double s =
                                         bench::ProcessorSeconds([&] { MakeOneInAHundredVisible(files, visible); });
                                     // A folder has a part or more: as many records a folder at each size.
                                     return files >= folders ? s : -1;
                                 });
                             }) &&
         ok;
    for (const auto& [folders, file] : files) {
        // Every record withheld but one in a hundred, as the paging below expects.
        on(folders, [&] {
            int n = 0, visible = 0;
            MakeOneInAHundredVisible(n, visible);
            return 0.0;
        });
    }
    ok = bench::CheckScaling("bench_pickers", "the first page, filled afresh (a fill per item)", kSmall,
                             [&](int folders) {
                                 return on(folders, [&] {
                                     FileNumberList& picker = ui::The<FileNumberList>();
                                     picker.Show();
                                     g_picker = &picker;
                                     Refill("");
                                     // A fill costs the same whatever the table's size: as many
                                     // times more fills are timed as the table is larger.
                                     const int fills = 20 * folders / kSmall;
                                     return bench::ProcessorSeconds([&] {
                                         for (int i = 0; i < fills; ++i)
                                             Refill("");
                                     });
                                 });
                             }) &&
         ok;
    for (const auto& [folders, file] : files)
        demodata::RemoveDatabase(file);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int records = kDefaultRecords;
    if (argc > 1) records = std::atoi(argv[1]);
    if (records < 1) records = kDefaultRecords;
    const int folders = std::min(records, demodata::kMaxFolders);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InitializeApplication();

    std::string dir = (std::filesystem::temp_directory_path() / "bench-pickers-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    if (bench::ScalingMode()) {
        const int status = CheckScaling(dir);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return status;
    }
    demodata::Options options;
    options.folders = folders;
    options.lean = true;
    options.pickFiles = 0;
    demodata::Summary summary;
    std::string error;
    if (!demodata::BuildDatabase(dir + "/boxwell.db", options, summary, error)) {
        std::fprintf(stderr, "bench_pickers: %s\n", error.c_str());
        return 1;
    }

    Vb_io::vb_io_connect(1, modMain::DbHandle);
    Vb_io::vb_io_setup(modMain::DbHandle);
    modMain::UserId = demodata::kUserId;
    modMain::DatabaseName = demodata::kDatabaseName;
    modMain::DatabaseDir = demodata::kDatabaseDir;
    modMain::DbPrefix = demodata::kDbPrefix;
    Vb_io::vb_io_set_userid(modMain::UserId);
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    Vb_io::vb_io_open(Tbl::FILE, "");
    Vb_io::vb_io_open(Tbl::UCFG, "");
    ModUserSec::Unrestricted = false;
    ModUserSec::UserGroups = {kHeldGroup};
    General::CodeSecuritySwitch.clear();
    if (!TopUp(records)) {
        std::fprintf(stderr, "bench_pickers: could not add the further parts (status %d)\n", Vb_io::IoStatus);
        return 1;
    }
    int visible = 0;
    if (!MakeOneInAHundredVisible(g_files, visible)) {
        std::fprintf(stderr, "bench_pickers: could not set the records' security\n");
        return 1;
    }
    std::printf("bench_pickers: %d file folders, %d FILE records, %d of them visible\n", summary.folders,
                g_files, visible);

    FileNumberList& picker = ui::The<FileNumberList>();
    picker.Show();
    g_picker = &picker;
    std::printf("bench_pickers: %d rows a page\n", Pager().PageSize());
    const std::string last = KeyAfterTheLastVisible();

    std::vector<Operation> ops = {
        {"FirstPage", [] {}, [] { Refill(""); }, 1, {}},
        {"NextPage",
         [] { Refill(""); },
         [] {
             for (int i = 0; i < kSteps; ++i)
                 Next();
         },
         kSteps,
         {}},
        {"PreviousPage",
         [] {
             Refill("");
             for (int i = 0; i < kSteps; ++i)
                 Next();
         },
         [] {
             for (int i = 0; i < kSteps; ++i)
                 Previous();
         },
         kSteps,
         {}},
        {"NothingVisibleAfter", [] {}, [last] { Refill(last); }, 1, {}},
    };
    bench::SqlFills sql;
    if (std::string error; !OpenSql(sql, error)) {
        std::fprintf(stderr, "bench_pickers: the hand-written selects: %s\n", error.c_str());
        return 1;
    }
    for (Operation& op : ops) {
        op.prepare();
        g_recording = &op.scans;
        op.run();
        g_recording = nullptr;
        std::printf("bench_pickers: %-20s %d fills, %d records read a page\n", op.name.c_str(),
                    static_cast<int>(op.scans.size()), bench::Reads(op.scans) / op.pages);
        std::vector<std::string> selected = sql.Run(op.scans);
        selected.resize(std::min(selected.size(), static_cast<size_t>(op.scans.back().rows)));
        if (selected != bench::LastFillRows(Pager(), op.scans, KeyBytes)) {
            std::fprintf(stderr,
                         "bench_pickers: %s: the hand-written selects give other rows than the page\n",
                         op.name.c_str());
            return 1;
        }
    }

    for (Operation& op : ops) {
        benchmark::RegisterBenchmark(("Picker/" + op.name).c_str(),
                                     [&op](benchmark::State& state) {
                                         for (auto _ : state) {
                                             state.PauseTiming();
                                             op.prepare();
                                             state.ResumeTiming();
                                             op.run();
                                         }
                                         state.SetItemsProcessed(state.iterations() * op.pages);
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(3);
        benchmark::RegisterBenchmark(("Raw/" + op.name).c_str(),
                                     [&op](benchmark::State& state) {
                                         for (auto _ : state)
                                             RawScans(op.scans);
                                         state.SetItemsProcessed(state.iterations() * op.pages);
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(3);
        benchmark::RegisterBenchmark(("Sql/" + op.name).c_str(),
                                     [&op, &sql](benchmark::State& state) {
                                         for (auto _ : state)
                                             sql.Run(op.scans);
                                         state.SetItemsProcessed(state.iterations() * op.pages);
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->Repetitions(3);
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Operation& op : ops) {
        const auto p = reporter.perItem.find("Picker/" + op.name);
        const auto r = reporter.perItem.find("Raw/" + op.name);
        const auto q = reporter.perItem.find("Sql/" + op.name);
        if (p == reporter.perItem.end() || r == reporter.perItem.end() || q == reporter.perItem.end())
            continue;
        std::printf(
            "%-20s picker %10.1f us/page, raw scan %10.1f us/page: %.2fx of the raw scan; hand-written "
            "SQL %10.1f us/page: %.2fx\n",
            op.name.c_str(), p->second / 1000, r->second / 1000, p->second / r->second, q->second / 1000,
            p->second / q->second);
    }

    ui::ResetDefaultForms();
    Vb_io::vb_io_disconnect(1, modMain::DbHandle);
    demodata::RemoveDatabase(dir + "/boxwell.db");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    benchmark::Shutdown();
    bench::PrintPeakResident("bench_pickers");
    return 0;
}
