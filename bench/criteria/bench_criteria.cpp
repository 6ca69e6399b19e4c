// The file criteria dialog over a large records office, as a user meets it: "*ALL" with a
// department that 1% of the file parts carry, from the main window's Select through the scripted
// UI services, with the demo user signed on.
//
// - The first scan of a session: the program signed on afresh before each (its connection's page
//   cache empty, the database file in the system's cache), against a walk of the FILE table in its
//   stored order on a fresh sqlite3 connection (goals: under 5 s, within 2x).
// - Later scans of the same session, Replace and Append, against a hand-written SQL select that
//   gives the same rows (checked: the same file parts as the dialog's list), on a connection that
//   has run it before (goal: within 2x); and the store's own forward browse of FILE against the
//   same select.
// - The resident memory before the scans and at their peak (goal: under 512 MiB), and the program's
//   peak, which building the database in the program raises.
// Each pair is timed in turns, the order alternating from round to round; medians are printed.
//
// BENCH_CRITERIA_FOLDERS sets the number of file folders (default 1,000,000; the demo data
// generator makes at most demodata::kMaxFolders), BENCH_CRITERIA_ROUNDS the rounds (default 3).
// BOXWELL_BENCH_KEEP names a folder where the database is kept (criteria-<folders>.db): a later run
// with the same setting uses it instead of building it again. The installation settings in force
// (BOXWELL_SETTINGS) give the page cache. With BOXWELL_BENCH_SCALING set, the scaling check instead
// (common/scaling.h): a later Replace scan over 5,000 and 40,000 file folders.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DemoDatabase.h"
#include "DemoSite.h"
#include "common/memory.h"
#include "common/scaling.h"
#include "common/ratio.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "recordio/sqlaccess.h"
#include "records/Vb_io.h"
#include "selection/FileSelect.h"
#include "session/ModUserSec.h"
#include "session/RecordSecurity.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "startup/Install.h"
#include "startup/Startup.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "workbench/Archiving.h"

namespace {

constexpr int kDefaultFolders = 1000000;
constexpr int kDefaultRounds = 3;
constexpr int kEvery = 100;  // one file part in this many gets the department
constexpr char kDepartment[] = "BNCH";

int g_records = 0;  // FILE records, counted by the store's browse
int g_matches = 0;  // the parts of the department the demo user may see

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    const int n = text && *text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

std::string FileTable() {
    std::string name = std::string(demodata::kDbPrefix) + "_file";
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Every FILE record through the store's own calls, nothing else.
int StoreBrowse() {
    recordio::TableControlBlock& file = Vb_io::Tables[Tbl::FILE];
    Vb_io::ClearRecord(Tbl::FILE);
    recordio::io_start(file, 0, 0, 1025);
    int n = 0;
    while (recordio::io_next(file, 0) == recordio::kOk)
        ++n;
    recordio::io_endstart(file);
    return n;
}

// Gives every kEvery-th file part the department, in one transaction; false when a step failed.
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
    }
    Vb_io::vb_io_endstart(Tbl::FILE);
    return recordio::io_commit(modMain::DbHandle) == 0;
}

bool DepartmentMarked() {
    Vb_io::ClearRecord(Tbl::DEPT);
    Vb_io::SetField(Fld::DEPT_DeptCode, kDepartment);
    Vb_io::vb_io_read(Tbl::DEPT, 0, 0);
    return Vb_io::IoStatus == 0;
}

// The parts of the department the user may see, by the store's browse and the program's check.
int CountMatches() {
    int n = 0;
    Vb_io::ClearRecord(Tbl::FILE);
    Vb_io::vb_io_start(Tbl::FILE, 0, 0, 1025);
    for (;;) {
        Vb_io::vb_io_next(Tbl::FILE, 0);
        if (Vb_io::IoStatus != 0) break;
        if (Vb_io::GetText(Fld::FILE_DeptCode) == kDepartment && !General::FileIsDenied()) ++n;
    }
    Vb_io::vb_io_endstart(Tbl::FILE);
    return n;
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

// The file parts of the main list's lines: number and part, as "number|part".
std::vector<std::string> ListedParts() {
    ui::ListBox& list = ui::The<Archiving>().List;
    std::vector<std::string> parts;
    for (int i = 0; i < list.ListCount(); ++i) {
        const std::string line = list.List(i);
        parts.push_back(General::RTrim(line.substr(0, 20)) + "|" + line.substr(21, 4));
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The hand-written select of the same file parts: the department's bytes and a security level
// the user holds (0 or less for an open record), read from the stored image.
class SqlSelect {
  public:
    bool Open(std::string& error) {
        db_ = recordio::OpenSqlConnection(error);
        if (db_ == nullptr) return false;
        const Vb_io::FieldDescriptor& dept = Vb_io::Descriptor(Fld::FILE_DeptCode);
        const Vb_io::FieldDescriptor& level = Vb_io::Descriptor(Fld::FILE_SecurityLevel);
        const std::string levelSql = "CAST(substr(image, " + std::to_string(level.Offset + 1) + ", " +
                                     std::to_string(level.Length) + ") AS INTEGER)";
        std::string groups;
        for (int32_t g : ModUserSec::UserGroups)
            groups += (groups.empty() ? "" : ", ") + std::to_string(g);
        const std::string sql = "SELECT file_no, file_part_no FROM " + FileTable() + " WHERE substr(image, " +
                                std::to_string(dept.Offset + 1) + ", " + std::to_string(dept.Length) +
                                ") = CAST('" + kDepartment + "' AS BLOB) AND (" + levelSql + " <= 0 OR " +
                                levelSql + " IN (" + groups + "))";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &select_, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        return true;
    }
    ~SqlSelect() {
        sqlite3_finalize(select_);
        sqlite3_close(db_);
    }
    // The rows as "number|part" (sorted), or only their number.
    std::vector<std::string> Rows(int* count = nullptr) {
        std::vector<std::string> rows;
        int n = 0;
        while (sqlite3_step(select_) == SQLITE_ROW) {
            ++n;
            if (count) continue;
            auto text = [&](int col) {
                return std::string(static_cast<const char*>(sqlite3_column_blob(select_, col)),
                                   sqlite3_column_bytes(select_, col));
            };
            rows.push_back(General::RTrim(text(0)) + "|" + text(1));
        }
        sqlite3_reset(select_);
        if (count) *count = n;
        std::sort(rows.begin(), rows.end());
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

// A walk of FILE in its stored order, each image copied, on a fresh connection of the sqlite3
// library as the shell opens one.
int ColdWalk(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int n = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, ("SELECT image FROM " + FileTable()).c_str(), -1, &st, nullptr) == SQLITE_OK) {
        char buffer[recordio::kBufferSize];
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int length = std::min(sqlite3_column_bytes(st, 0), recordio::kBufferSize);
            std::memcpy(buffer, sqlite3_column_blob(st, 0), length);
            ++n;
        }
        benchmark::DoNotOptimize(buffer);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// The demo user signed on in a session of shared values, as the suite host does it.
std::string g_session;
bool SignOn(const std::string& dir) {
    if (sharedvalues::CreateSession(dir, g_session) != sharedvalues::kOk) return false;
    ::setenv(sharedvalues::kSessionVariable, g_session.c_str(), 1);
    const sharedvalues::Store store(g_session);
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

void SignOff() {
    if (modMain::IsIdle) modMain::TerminateModule();
    ui::ResetDefaultForms();
    ::unsetenv(sharedvalues::kSessionVariable);
    if (!g_session.empty()) sharedvalues::RemoveSession(g_session);
    g_session.clear();
}

double Seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The scaling check: a database of each size, a later scan of a session on each in turns.
int CheckScaling(const std::string& dir, recordio::InstallationSettings settings) {
    constexpr int kSmall = 5000;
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
            std::fprintf(stderr, "bench_criteria: %s\n", error.c_str());
            return 1;
        }
    }
    ui::test::ScriptedServices ui;
    const bool ok = bench::CheckScaling(
        "bench_criteria", "a later Replace scan of the file criteria (a folder per item)", kSmall, [&](int folders) {
            settings.databaseFile = files[folders];
            recordio::SetSettings(settings);
            bool ran = SignOn(dir) && (DepartmentMarked() || MarkDepartment());
            g_matches = ran ? CountMatches() : 0;
            ran = ran && RunFileSelect(ui, false);
            const double seconds = bench::Seconds([&] { ran = ran && RunFileSelect(ui, false); });
            SignOff();
            return ran ? seconds : -1;
        });
    for (const auto& [folders, file] : files)
        demodata::RemoveDatabase(file);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InitializeApplication();

    int folders = FromEnvironment("BENCH_CRITERIA_FOLDERS", kDefaultFolders);
    const int rounds = FromEnvironment("BENCH_CRITERIA_ROUNDS", kDefaultRounds);
    if (folders > demodata::kMaxFolders) {
        std::printf("bench_criteria: the demo data generator makes at most %d file folders; %d asked\n",
                    demodata::kMaxFolders, folders);
        folders = demodata::kMaxFolders;
    }
    std::string dir = (std::filesystem::temp_directory_path() / "bench-criteria-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    if (bench::ScalingMode()) {
        recordio::InstallationSettings settings = recordio::Settings();
        settings.engine = "sqlite";
        settings.traceFile = dir + "/trace";
        const int status = CheckScaling(dir, settings);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return status;
    }
    const char* keep = std::getenv("BOXWELL_BENCH_KEEP");
    const bool kept = keep != nullptr && *keep != '\0';
    const std::string database =
        kept ? (std::filesystem::path(keep) / ("criteria-" + std::to_string(folders) + ".db")).string()
             : dir + "/boxwell.db";
    // The installation settings in force (BOXWELL_SETTINGS names a file of them: a page cache of
    // another size, say), pointed at the benchmark's database.
    recordio::InstallationSettings settings = recordio::Settings();
    settings.engine = "sqlite";
    settings.databaseFile = database;
    if (kept && std::filesystem::exists(database)) {
        std::printf("bench_criteria: %s, kept by an earlier run\n", database.c_str());
    } else {
        demodata::Options options;
        options.folders = folders;
        options.lean = true;
        options.pickFiles = 0;
        demodata::Summary summary;
        std::string error;
        if (!demodata::BuildDatabase(database, options, summary, error)) {
            std::fprintf(stderr, "bench_criteria: %s\n", error.c_str());
            return 1;
        }
        std::printf("bench_criteria: %d file folders, %d parts (built in %.0f s)\n", summary.folders,
                    summary.parts, summary.seconds);
    }
    settings.traceFile = dir + "/trace";
    recordio::SetSettings(settings);

    int status = 1;
    {
        ui::test::ScriptedServices ui;
        std::string error;
        SqlSelect select;
        if (!SignOn(dir)) {
            std::fprintf(stderr, "bench_criteria: the demo user could not start the program\n");
        } else if (!DepartmentMarked() && !MarkDepartment()) {
            std::fprintf(stderr, "bench_criteria: could not give the files their department\n");
        } else if (!select.Open(error)) {
            std::fprintf(stderr, "bench_criteria: the hand-written select: %s\n", error.c_str());
        } else {
            g_records = StoreBrowse();
            g_matches = CountMatches();
            std::printf(
                "bench_criteria: %d FILE records, %d of department %s that the user may see; page cache "
                "%d MiB a connection\n",
                g_records, g_matches, kDepartment, recordio::Settings().pageCacheMiB);
            // The select gives the dialog's file parts.
            const bool same = RunFileSelect(ui, false) && ListedParts() == select.Rows();
            if (!same) std::fprintf(stderr, "bench_criteria: the hand-written select gives other rows\n");

            // First scans, each in a session of its own.
            std::vector<double> first, cold, firstRatio, firstPeak;
            double before = 0;
            bool ok = same;
            for (int i = 0; ok && i < rounds; ++i) {
                double scan = 0, walk = 0;
                auto runScan = [&] {
                    SignOff();
                    if (!SignOn(dir)) {
                        ok = false;
                        return;
                    }
                    before = bench::ResidentMiB();
                    bench::RestartPeak();
                    scan = Seconds([&] { ok = RunFileSelect(ui, false) && ok; });
                    firstPeak.push_back(bench::PeakResidentMiB());
                };
                auto runWalk = [&] { walk = Seconds([&] { ok = ColdWalk(database) == g_records && ok; }); };
                if (i % 2 == 0) {
                    runScan();
                    runWalk();
                } else {
                    runWalk();
                    runScan();
                }
                first.push_back(scan);
                cold.push_back(walk);
                firstRatio.push_back(scan / walk);
            }
            // Later scans of the last session, against the select on a warm connection.
            select.Rows();
            bench::RestartPeak();
            const double laterBefore = bench::ResidentMiB();
            int rows = 0;
            auto sql = [&] {
                select.Rows(&rows);
                ok = ok && rows == g_matches;
            };
            const bench::Paired replace =
                bench::TimePaired([&] { ok = RunFileSelect(ui, false) && ok; }, sql, rounds);
            const bench::Paired append =
                bench::TimePaired([&] { ok = RunFileSelect(ui, true) && ok; }, sql, rounds);
            const bench::Paired browse =
                bench::TimePaired([&] { ok = StoreBrowse() == g_records && ok; }, sql, rounds);
            const double laterPeak = bench::PeakResidentMiB();
            if (!ok) {
                std::fprintf(stderr, "bench_criteria: a run met other records than it should\n");
            } else {
                std::printf(
                    "first scan %6.2f s, walk of the table in its stored order on a fresh connection "
                    "%5.2f s: %.2fx (median of %d sessions in turns; goals under 5 s, within 2x)\n",
                    Median(first), Median(cold), Median(firstRatio), rounds);
                for (const auto& [name, p] : {std::pair{"Replace", replace}, std::pair{"Append", append},
                                              std::pair{"store browse", browse}})
                    std::printf(
                        "later %-12s %6.2f s, the hand-written select %5.2f s: %.2fx (median of %d rounds "
                        "in turns; goal within 2x)\n",
                        name, p.ours, p.raw, p.ratio, rounds);
                std::printf(
                    "resident memory: %.0f MiB before the last first scan, %.0f MiB at the first scans' "
                    "peak; %.0f MiB before the later scans, %.0f MiB at their peak (goal under 512 MiB)\n",
                    before, *std::max_element(firstPeak.begin(), firstPeak.end()), laterBefore, laterPeak);
                status = 0;
            }
        }
        SignOff();
    }
    bench::PrintPeakResident("bench_criteria");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
