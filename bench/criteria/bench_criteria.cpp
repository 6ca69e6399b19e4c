// The file criteria dialog over a large records office: "*ALL" with a department that keeps 1% of
// the file folders (Replace), then Append of the same run onto its result, against the record
// store's raw forward browse of FILE. The program runs as the demo user signs on to it; the dialog
// is driven from the main window's Select through the scripted UI services. Prints the time per FILE
// record of each and the ratios.
//
// BENCH_CRITERIA_FOLDERS sets the number of file folders (default 1,000,000); the demo data
// generator makes at most demodata::kMaxFolders, and a larger number is cut to that.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "common/ratio.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "records/Vb_io.h"
#include "selection/FileSelect.h"
#include "session/RecordSecurity.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "startup/Install.h"
#include "startup/Startup.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace {

constexpr int kDefaultFolders = 1000000;
constexpr int kEvery = 100;  // one file part in this many gets the department
constexpr char kDepartment[] = "BNCH";

int g_records = 0;  // FILE records, counted by the raw browse
int g_matches = 0;  // the parts of the department the demo user may see

int FoldersAsked() {
    const char* text = std::getenv("BENCH_CRITERIA_FOLDERS");
    return text && *text ? std::atoi(text) : kDefaultFolders;
}

// Every FILE record through the store's own calls, nothing else.
int RawBrowse() {
    recordio::TableControlBlock& file = Vb_io::Tables[Tbl::FILE];
    Vb_io::ClearRecord(Tbl::FILE);
    recordio::io_start(file, 0, 0, 1025);
    int n = 0;
    while (recordio::io_next(file, 0) == recordio::kOk)
        ++n;
    recordio::io_endstart(file);
    return n;
}

// Gives every kEvery-th file part the department, in one transaction, and counts the ones the
// user may see.
bool MarkDepartment() {
    Vb_io::ClearRecord(Tbl::DEPT);
    Vb_io::SetField(Fld::DEPT_DeptCode, kDepartment);
    Vb_io::SetField(Fld::DEPT_Name, "Benchmark");
    Vb_io::vb_io_add(Tbl::DEPT);
    if (Vb_io::IoStatus != 0 || recordio::io_begin(modMain::DbHandle) != 0) return false;
    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::vb_io_start(Tbl::FILE, 0, 0, 1025);
    for (int i = 0;; ++i) {
        Vb_io::vb_io_next(Tbl::FILE, 0);
        if (Vb_io::IoStatus != 0) break;
        if (i % kEvery != 0) continue;
        Vb_io::SetField(Fld::FILE_DeptCode, kDepartment);
        Vb_io::vb_io_rewrite(Tbl::FILE);
        if (Vb_io::IoStatus != 0) return false;
        if (!General::FileIsDenied()) ++g_matches;
    }
    Vb_io::vb_io_endstart(Tbl::FILE);
    return recordio::io_commit(modMain::DbHandle) == 0;
}

// One run of the dialog from the main window; false when it did not add what it should.
bool RunFileSelect(ui::test::ScriptedServices& ui, bool append) {
    ui.OnModal<FileSelect>([append](FileSelect& f) {
        ui::test::Type(f.FileNumberFrom, "*ALL");
        for (int i = 0; i < f.DeptCombo.ListCount(); ++i)
            if (f.DeptCombo.List(i).starts_with(kDepartment)) ui::test::ChooseItem(f.DeptCombo, i);
        if (append) ui::test::Click(f.Item(1));
        ui::test::Click(f.OkButton);
    });
    const std::string expected = std::to_string(g_matches) + " records were added.";
    ui.AnswerMsgBox(ui::vbOK, "WARNING");
    ui.AnswerMsgBox(ui::vbOK, expected);
    ui::The<Archiving>().SelectBtn_Click();
    return ui.MsgBoxes().back().text == expected && ui::The<Archiving>().List.ListCount() == g_matches;
}

void Raw(benchmark::State& state) {
    for (auto _ : state)
        if (RawBrowse() != g_records) state.SkipWithError("the browse met another number of records");
    state.SetItemsProcessed(state.iterations() * g_records);
}

void Replace(benchmark::State& state, ui::test::ScriptedServices* ui) {
    for (auto _ : state)
        if (!RunFileSelect(*ui, false)) state.SkipWithError("the run added another number of files");
    state.SetItemsProcessed(state.iterations() * g_records);
}

void Append(benchmark::State& state, ui::test::ScriptedServices* ui) {
    RunFileSelect(*ui, false);  // the result the runs append to
    for (auto _ : state)
        if (!RunFileSelect(*ui, true)) state.SkipWithError("the run added another number of files");
    state.SetItemsProcessed(state.iterations() * g_records);
}

// The demo user signed on in a session of shared values, as the suite host does it.
bool SignOn(const std::string& dir, std::string& session) {
    recordio::InstallationSettings s = recordio::Settings();
    s.traceFile = dir + "/trace";
    recordio::SetSettings(s);
    if (sharedvalues::CreateSession(dir, session) != sharedvalues::kOk) return false;
    ::setenv(sharedvalues::kSessionVariable, session.c_str(), 1);
    const sharedvalues::Store store(session);
    const std::pair<const char*, std::string> values[] = {{"USER_ID", demodata::kUserId},
                                                          {"USER_PASSWORD", "*"},
                                                          {"USER_SLEVEL", demodata::kSecurityLevel},
                                                          {"USER_AONO", demodata::kActionOfficer},
                                                          {"DATABASEDIR", demodata::kDatabaseDir},
                                                          {"DB_PREFIX", demodata::kDbPrefix},
                                                          {"DATABASENAME", demodata::kDatabaseName}};
    for (const auto& [name, value] : values)
        store.Write(name, value);
    startup::InstallNeighbours();
    startup::Main();
    return modMain::IsIdle;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InitializeApplication();

    int folders = FoldersAsked();
    if (folders > demodata::kMaxFolders) {
        std::printf("bench_criteria: the demo data generator makes at most %d file folders; %d asked\n",
                    demodata::kMaxFolders, folders);
        folders = demodata::kMaxFolders;
    }
    std::string dir = (std::filesystem::temp_directory_path() / "bench-criteria-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    demodata::Options options;
    options.folders = folders;
    options.lean = true;
    options.pickFiles = 0;
    demodata::Summary summary;
    std::string error;
    if (!demodata::BuildDatabase(dir + "/boxwell.db", options, summary, error)) {
        std::fprintf(stderr, "bench_criteria: %s\n", error.c_str());
        return 1;
    }
    std::printf("bench_criteria: %d file folders, %d parts (built in %.0f s)\n", summary.folders,
                summary.parts, summary.seconds);

    int status = 1;
    std::string session;
    {
        ui::test::ScriptedServices ui;
        if (!SignOn(dir, session)) {
            std::fprintf(stderr, "bench_criteria: the demo user could not start the program\n");
        } else if (!MarkDepartment()) {
            std::fprintf(stderr, "bench_criteria: could not give the files their department\n");
        } else {
            g_records = RawBrowse();
            std::printf("bench_criteria: %d FILE records, %d of department %s that the user may see\n",
                        g_records, g_matches, kDepartment);
            benchmark::RegisterBenchmark("RawBrowse", Raw)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(3);
            benchmark::RegisterBenchmark("FileSelectReplace", Replace, &ui)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(3);
            benchmark::RegisterBenchmark("FileSelectAppend", Append, &ui)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(3);
            bench::RatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            const auto raw = reporter.perItem.find("RawBrowse");
            for (const char* name : {"FileSelectReplace", "FileSelectAppend"}) {
                const auto run = reporter.perItem.find(name);
                if (raw == reporter.perItem.end() || run == reporter.perItem.end()) continue;
                std::printf(
                    "%-18s %7.0f ns/record, %5.2f s; raw browse %7.0f ns/record, %5.2f s: %.2fx of the raw "
                    "browse (goal: within 3x, under 5 s)\n",
                    name, run->second, run->second * g_records / 1e9, raw->second,
                    raw->second * g_records / 1e9, run->second / raw->second);
            }
            status = 0;
        }
        if (modMain::IsIdle) modMain::TerminateModule();
        ui::ResetDefaultForms();
    }
    ::unsetenv(sharedvalues::kSessionVariable);
    if (!session.empty()) sharedvalues::RemoveSession(session);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    benchmark::Shutdown();
    return status;
}
