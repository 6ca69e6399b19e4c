// Filling the main list from a picking list of 10,000 file folders (a large demo database), against
// the raw record-store browse of the same PL entries. The fill reads each entry's FILE record and
// its box in BXCT and appends a line; the raw browse only steps through the entries. Prints the
// time per entry of each and the ratio.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "common/ratio.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "session/modMain.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace {

constexpr int kPicked = 10000;

int g_entries = 0;  // the user's "F" entries, counted by the raw browse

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

// The same entries through the store's own calls: a range browse of PL on key 1, nothing else.
int RawBrowse() {
    recordio::TableControlBlock& pl = Vb_io::Tables[Tbl::PL];
    Vb_io::ClearRecord(Tbl::PL);
    Vb_io::SetField(Fld::PL_UserId, demodata::kUserId);
    Vb_io::SetField(Fld::PL_EntryType, "F");
    recordio::io_startRange(pl, 1);
    recordio::io_start(pl, 1, 0, 1025);
    int n = 0;
    while (recordio::io_next(pl, 0) == recordio::kOk && pl.Buffer[4] == 'F')
        ++n;
    recordio::io_endstart(pl);
    return n;
}

void Raw(benchmark::State& state) {
    for (auto _ : state) {
        if (RawBrowse() != g_entries) state.SkipWithError("the browse found another number of entries");
    }
    state.SetItemsProcessed(state.iterations() * g_entries);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InitializeApplication();

    std::string dir = (std::filesystem::temp_directory_path() / "bench-picklist-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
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

    // The session as start-up leaves it for the list: the user's tables and the standard set's.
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
    g_entries = RawBrowse();
    ui::The<Archiving>().Load();
    std::printf("bench_picklist: %d entries, %d lines\n", g_entries, ui::The<Archiving>().List.ListCount());

    benchmark::RegisterBenchmark("FillFilePickList", Fill)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    benchmark::RegisterBenchmark("RawBrowse", Raw)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto fill = reporter.perItem.find("FillFilePickList");
    const auto raw = reporter.perItem.find("RawBrowse");
    if (fill != reporter.perItem.end() && raw != reporter.perItem.end()) {
        std::printf("fill %8.1f ns/entry, raw browse %8.1f ns/entry: %.2fx of the raw browse\n", fill->second,
                    raw->second, fill->second / raw->second);
    }

    ui::ResetDefaultForms();
    Vb_io::vb_io_disconnect(1, modMain::DbHandle);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    benchmark::Shutdown();
    return 0;
}
