// The file-folder disposal report over a large demo database (100,000 file folders, 10,000 parts
// on the picking list): written to PDF, in pages per second; and the walk alone, into a document
// that discards what it is given, against the raw record-store calls that make the same picking-
// list browse and keyed reads. Both figures come from one run, side by side.
// Goals: at least 50 pages a second; the walk within 3x of the raw calls. With BOXWELL_BENCH_SCALING
// set, the scaling check instead (common/scaling.h): the report to PDF from picking lists of 500
// and 4,000 entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "common/memory.h"
#include "common/ratio.h"
#include "common/scaling.h"
#include "printing/document.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "reports/modPickListArchive.h"
#include "reports/modvsPrinter.h"
#include "session/ModUserSec.h"
#include "session/modMain.h"
#include "ui/ui.h"

namespace {

constexpr int kFolders = 100000;
constexpr int kPicked = 10000;

std::string g_pdf;
int g_entries = 0;

// A report document as StartReport makes one: the header on every page, the styles, page 1.
void Begin(printing::Document& doc) {
    doc.OnNewPage = [&doc](int) { modvsPrinter::DisplayHeader(doc); };
    modvsPrinter::ReportTitle = "FILE FOLDERS REQUIRING DISPOSAL ACTION - FILE NUMBER ORDER";
    modvsPrinter::ReportPage = 1;
    modvsPrinter::ReportStopped = false;
    modvsPrinter::AuthorityBlockDone = false;
    modvsPrinter::SavePageMetrics(doc);
    modvsPrinter::DefineReportStyles(doc);
    doc.StartDoc();
}

void ReportToPdf(benchmark::State& state) {
    int pages = 0;
    for (auto _ : state) {
        printing::Document doc;
        doc.SetExportFormat(printing::kExportPdf);
        doc.SetExportFile(g_pdf);
        Begin(doc);
        modPickListArchive::PrintFileList(doc);
        doc.EndDoc();
        pages = doc.PageCount();
    }
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages"] = pages;
}

void WalkOnly(benchmark::State& state) {
    for (auto _ : state) {
        printing::Document doc;
        Begin(doc);
        doc.KillDoc();  // every write from here on is dropped
        modPickListArchive::PrintFileList(doc);
    }
    state.SetItemsProcessed(state.iterations() * g_entries);
}

// The walk's record work through the store alone: the PL browse and, per entry, FILE found and
// read, the newest MOVE, the box in BXCT, and AO for a holder or BXMV for a box; inside one read
// scope, as the walk reads.
int RawCalls() {
    using recordio::TableControlBlock;
    recordio::io_beginRead(modMain::DbHandle);
    TableControlBlock& pl = Vb_io::Tables[Tbl::PL];
    Vb_io::ClearRecord(Tbl::PL);
    Vb_io::SetField(Fld::PL_UserId, modMain::UserId);
    Vb_io::SetField(Fld::PL_EntryType, "F");
    recordio::io_start(pl, 1, 0, 1);
    int n = 0;
    while (recordio::io_next(pl, 0) == recordio::kOk && pl.Buffer[4] == 'F') {
        ++n;
        const std::string number = Vb_io::GetText(Fld::PL_Number);
        const std::string part = Vb_io::GetText(Fld::PL_Part);
        Vb_io::ClearRecord(Tbl::FILE);
        Vb_io::SetField(Fld::FILE_FileNo, number);
        Vb_io::SetField(Fld::FILE_PartNo, part);
        TableControlBlock& file = Vb_io::Tables[Tbl::FILE];
        if (recordio::io_find(file, 0) == recordio::kOk) recordio::io_read(file, 0, 0);

        TableControlBlock& move = Vb_io::Tables[Tbl::MOVE];
        Vb_io::SetField(Fld::MOVE_FileNo, number);
        Vb_io::SetField(Fld::MOVE_PartNo, part);
        Vb_io::SetField(Fld::MOVE_Date, Vb_io::MaxDate);
        Vb_io::SetField(Fld::MOVE_Time, "9999");
        recordio::io_start(move, 0, 0, 1);
        const bool moved =
            recordio::io_next(move, 0) == recordio::kOk && Vb_io::GetText(Fld::MOVE_FileNo) == number;
        recordio::io_endstart(move);

        TableControlBlock& content = Vb_io::Tables[Tbl::BXCT];
        Vb_io::SetField(Fld::BXCT_FileNo, number);
        Vb_io::SetField(Fld::BXCT_PartNo, part);
        Vb_io::SetField(Fld::BXCT_RegNo, "");
        Vb_io::SetField(Fld::BXCT_DatabaseName, "");
        recordio::io_start(content, 0, 0, 1);
        const bool boxed =
            recordio::io_next(content, 0) == recordio::kOk && Vb_io::GetText(Fld::BXCT_FileNo) == number;
        recordio::io_endstart(content);

        if (moved) {
            Vb_io::SetField(Fld::AO_AONo, Vb_io::GetText(Fld::MOVE_Holder));
            recordio::io_read(Vb_io::Tables[Tbl::AO], 0, 0);
        } else if (boxed) {
            TableControlBlock& boxMoves = Vb_io::Tables[Tbl::BXMV];
            Vb_io::SetField(Fld::BXMV_BoxNo, Vb_io::GetText(Fld::BXCT_BoxNo));
            Vb_io::SetField(Fld::BXMV_Date, Vb_io::MaxDate);
            Vb_io::SetField(Fld::BXMV_Time, "9999");
            recordio::io_start(boxMoves, 0, -1, 1025);
            recordio::io_next(boxMoves, 0);
            recordio::io_endstart(boxMoves);
        }
    }
    recordio::io_endstart(pl);
    recordio::io_endRead(modMain::DbHandle);
    return n;
}

void Raw(benchmark::State& state) {
    for (auto _ : state) {
        if (RawCalls() != g_entries) state.SkipWithError("the raw calls met another number of entries");
    }
    state.SetItemsProcessed(state.iterations() * g_entries);
}

// The session as start-up leaves it: the user's tables and the standard set's.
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
    ModUserSec::Unrestricted = true;  // the walk's security checks answer at once
    Vb_io::vb_io_setDirectory(modMain::DbHandle, demodata::kStandardDir, demodata::kStandardPrefix);
    for (int t : {Tbl::BXCT, Tbl::BXMV, Tbl::BOX})
        Vb_io::vb_io_open(t, "");
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    for (int t : {Tbl::FILE, Tbl::MOVE, Tbl::AO, Tbl::LOCN, Tbl::CONF})
        Vb_io::vb_io_open(t, "");
    Vb_io::vb_io_open(Tbl::PL, modMain::UserId);
}

// The scaling check: a database of each size, the report on each in turns.
int CheckScaling(const std::string& dir) {
    constexpr int kSmall = 500;
    std::map<int, std::string> files;
    for (int picked : {kSmall, kSmall * bench::kScaleFactor}) {
        demodata::Options options;
        options.folders = picked * 10;
        options.lean = true;
        options.pickFiles = picked;
        demodata::Summary summary;
        std::string error;
        files[picked] = dir + "/scaling-" + std::to_string(picked) + ".db";
        if (!demodata::BuildDatabase(files[picked], options, summary, error)) {
            std::fprintf(stderr, "bench_reports: %s\n", error.c_str());
            return 1;
        }
    }
    const bool ok = bench::CheckScaling(
        "bench_reports", "the file report written to PDF (an entry on the picking list per item)", kSmall,
        [&](int picked) {
            recordio::InstallationSettings settings;
            settings.engine = "sqlite";
            settings.databaseFile = files[picked];
            settings.storageKind = 4;
            recordio::SetSettings(settings);
            OpenSession();
            const bool listed = RawCalls() == picked;
            const double seconds = bench::Seconds([&] {
                printing::Document doc;
                doc.SetExportFormat(printing::kExportPdf);
                doc.SetExportFile(g_pdf);
                Begin(doc);
                modPickListArchive::PrintFileList(doc);
                doc.EndDoc();
            });
            ui::ResetDefaultForms();
            Vb_io::vb_io_disconnect(1, modMain::DbHandle);
            return listed ? seconds : -1;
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

    std::string dir = (std::filesystem::temp_directory_path() / "bench-reports-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    g_pdf = dir + "/files.pdf";
    if (bench::ScalingMode()) {
        const int status = CheckScaling(dir);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return status;
    }
    demodata::Options options;
    options.folders = kFolders;
    options.lean = true;
    options.pickFiles = kPicked;
    demodata::Summary summary;
    std::string error;
    if (!demodata::BuildDatabase(dir + "/boxwell.db", options, summary, error)) {
        std::fprintf(stderr, "bench_reports: %s\n", error.c_str());
        return 1;
    }

    OpenSession();
    g_entries = RawCalls();
    std::printf("bench_reports: %d file folders, %d parts, %d entries on the picking list\n", summary.folders,
                summary.parts, g_entries);
    if (g_entries == 0 || g_entries != summary.pickedFiles) {
        // The session's tables did not open, or the store met other entries: nothing to time.
        std::fprintf(stderr, "bench_reports: the store met %d of the %d entries on the picking list\n",
                     g_entries, summary.pickedFiles);
        Vb_io::vb_io_disconnect(1, modMain::DbHandle);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return 1;
    }

    benchmark::RegisterBenchmark("FileReportToPdf", ReportToPdf)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("FileWalkDiscarded", WalkOnly)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("RawStoreCalls", Raw)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double report = reporter.perItem["FileReportToPdf"];
    const double walk = reporter.perItem["FileWalkDiscarded"];
    const double raw = reporter.perItem["RawStoreCalls"];
    if (report > 0) std::printf("\nfile report to PDF: %.0f pages/s (goal 50)\n", 1e9 / report);
    if (walk > 0 && raw > 0)
        std::printf("walk %.1f us/entry, raw store calls %.1f us/entry: %.2fx of the raw calls (goal 3x)\n",
                    walk / 1000, raw / 1000, walk / raw);

    ui::ResetDefaultForms();
    Vb_io::vb_io_disconnect(1, modMain::DbHandle);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    benchmark::Shutdown();
    bench::PrintPeakResident("bench_reports");
    return 0;
}
