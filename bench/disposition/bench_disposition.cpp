// Archiving 1,000 file parts with five attached documents each, picked together, through the
// disposition dialog's entry loop (checks, locks, one transaction per item, the banner on a clock
// that moves 0.7 s a reading), against the same record changes made directly through Vb_io.
// Prints the time per item of each, the longest transaction (first change to last) and the ratio;
// then the same through the dialog with the banner's wait left out, which leaves the dialog's own
// work beside the direct changes. Each side's changes are counted afterwards: a side that missed
// any ends the run with no figures. With BOXWELL_BENCH_SCALING set, the scaling check instead
// (common/scaling.h): sets of 64 and 512 parts through the dialog, the banner's wait left out.
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/dialog_stand_ins.h"
#include "common/memory.h"
#include "common/scaling.h"
#include "disposition/Disposition.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/SharedState.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "startup/Install.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace {

constexpr int kParts = 1000;
constexpr int kDocs = 5;
using Clock = std::chrono::steady_clock;

using bench::Baskets;
using bench::MovingClock;

// A store call of the set-up or of the direct side that did not answer 0 ends the run: a fixture
// that silently lacks its records would time the refusals.
void Expect(const char* call, int t = -1) {
    if (Vb_io::IoStatus == 0) return;
    throw std::runtime_error(std::string(call) + (t >= 0 ? " of " + Vb_io::TableCode(t) : std::string()) +
                             " answered " + std::to_string(Vb_io::IoStatus));
}

std::string FileNo(char set, int i) {
    char s[16];
    std::snprintf(s, sizeof s, "%c%05d", set, i);
    return s;
}

void Add(int t, std::initializer_list<std::pair<Fld::FieldId, Vb_io::FieldValue>> fields) {
    Vb_io::ClearRecord(t);
    for (const auto& [f, v] : fields)
        Vb_io::SetField(f, v);
    Vb_io::vb_io_add(t);
    Expect("add", t);
}

void AddParts(char set, int parts = kParts) {
    for (int i = 0; i < parts; ++i) {
        Add(Tbl::FILE, {{Fld::FILE_FileNo, FileNo(set, i)},
                        {Fld::FILE_PartNo, "0001"},
                        {Fld::FILE_Disposition, "002"},
                        {Fld::FILE_LocationCode, "L1"}});
        for (int d = 1; d <= kDocs; ++d)
            Add(Tbl::DOCS, {{Fld::DOCS_RegNo, FileNo(set, i) + std::to_string(d)},
                            {Fld::DOCS_FileNo, FileNo(set, i)},
                            {Fld::DOCS_PartNo, "0001"},
                            {Fld::DOCS_SeqInFile, "000" + std::to_string(d)},
                            {Fld::DOCS_Attached, "Y"}});
    }
}

// One audit record numbered from C00, as the writer does it.
void Audit(const vbdate::Date& today, const char* code, const char* action) {
    Vb_io::SetField(Fld::SystemConfig_RecordId, "C00");
    Vb_io::vb_io_read(Tbl::CONF, 0, 1);
    Expect("read", Tbl::CONF);
    const int64_t n = Vb_io::GetNumber(Fld::SystemConfig_AuditCounter) + 1;
    Vb_io::ClearRecord(Tbl::AUD);
    Vb_io::SetField(Fld::AUD_SeqNo, n);
    Vb_io::SetField(Fld::AUD_Date, today);
    Vb_io::SetField(Fld::AUD_EventCode, code);
    Vb_io::SetField(Fld::AUD_EventAction, action);
    Vb_io::vb_io_add(Tbl::AUD);
    Vb_io::SetField(Fld::SystemConfig_AuditCounter, n);
    Vb_io::vb_io_rewrite(Tbl::CONF);
    Expect("rewrite", Tbl::CONF);
}

// The archive of one file part as bare record changes: lock, FILE, documents, BXCT, audit, PL,
// MOVE, audit, in one transaction.
void Direct(const std::string& file, const vbdate::Date& today, int minute) {
    Vb_io::vb_io_begin(modMain::DbHandle);
    Expect("begin");
    Vb_io::SetField(Fld::FILE_FileNo, file);
    Vb_io::SetField(Fld::FILE_PartNo, "0001");
    Vb_io::vb_io_read(Tbl::FILE, 0, 2);
    Expect("read", Tbl::FILE);
    int32_t bookmark = 0;
    Vb_io::vb_io_get_bookmark(Tbl::FILE, bookmark);
    for (Fld::FieldId f : {Fld::FILE_Disposition, Fld::FILE_Disposition2, Fld::FILE_Disposition3})
        Vb_io::SetField(f, "003");
    Vb_io::SetField(Fld::FILE_DateClosed, today);
    Vb_io::SetField(Fld::FILE_ArchDesDate, today);
    Vb_io::SetField(Fld::FILE_ActiveUntil, today);
    Vb_io::vb_io_rewrec(Tbl::FILE, bookmark);
    Expect("rewrite", Tbl::FILE);
    std::vector<int32_t> docs;
    {
        Vb_io::ClearRecord(Tbl::DOCS);
        Vb_io::SetField(Fld::DOCS_FileNo, file);
        Vb_io::SetField(Fld::DOCS_PartNo, "0001");
        Vb_io::SetField(Fld::DOCS_SeqInFile, "0001");
        Vb_io::vb_io_start(Tbl::DOCS, 0, 0, 1);
        Vb_io::EndBrowse end(Tbl::DOCS);
        while (true) {
            Vb_io::vb_io_next(Tbl::DOCS, 2);
            if (Vb_io::IoStatus != 0 || Vb_io::GetText(Fld::DOCS_FileNo) != file) break;
            Vb_io::vb_io_get_bookmark(Tbl::DOCS, docs.emplace_back());
        }
    }
    for (int32_t d : docs) {
        Vb_io::vb_io_readrec(Tbl::DOCS, d, 0);
        Expect("read", Tbl::DOCS);
        Vb_io::SetField(Fld::DOCS_Status, "ARCHIVED");
        Vb_io::SetField(Fld::DOCS_ArchDesDate, today);
        Vb_io::SetField(Fld::DOCS_ActiveUntil, today);
        Vb_io::vb_io_rewrec(Tbl::DOCS, d);
        Expect("rewrite", Tbl::DOCS);
    }
    Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, "B1"}, {Fld::BXCT_FileNo, file}, {Fld::BXCT_PartNo, "0001"}});
    Audit(today, "4", "4");
    Add(Tbl::PL, {{Fld::PL_UserId, "BENCH"},
                  {Fld::PL_EntryType, "F"},
                  {Fld::PL_Number, file},
                  {Fld::PL_Part, "0001"}});
    char time[8];
    std::snprintf(time, sizeof time, "%02d%02d", minute / 60 % 24, minute % 60);
    Add(Tbl::MOVE, {{Fld::MOVE_FileNo, file},
                    {Fld::MOVE_PartNo, "0001"},
                    {Fld::MOVE_Date, today},
                    {Fld::MOVE_Time, time},
                    {Fld::MOVE_Field38, "A"}});
    Audit(today, "D", "");
    Vb_io::vb_io_commit(modMain::DbHandle);
    Expect("commit");
    for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::CONF})
        Vb_io::vb_io_unlock(t);
}

// What one side wrote for the file parts of a set: parts archived, documents archived, box
// contents in B1, archive movements and picking-list entries.
struct Written {
    int parts = 0, docs = 0, contents = 0, movements = 0, picks = 0;
    bool operator==(const Written&) const = default;
};

// Counts the records of table t, browsed in key 0 order, that `counts` accepts.
int Count(int t, const std::function<bool()>& counts) {
    int n = 0;
    Vb_io::ClearRecord(t);
    Vb_io::vb_io_start(t, 0, 0, 1);
    Vb_io::EndBrowse end(t);
    for (;;) {
        Vb_io::vb_io_next(t, 0);
        if (Vb_io::IoStatus != 0) break;
        n += counts();
    }
    return n;
}

Written WrittenFor(char set) {
    auto of = [set](Fld::FieldId f) { return Vb_io::GetText(f).substr(0, 1) == std::string(1, set); };
    using Vb_io::GetText;
    Written w;
    w.parts = Count(Tbl::FILE, [&] {
        return of(Fld::FILE_FileNo) && GetText(Fld::FILE_Disposition) == "003" &&
               GetText(Fld::FILE_Disposition2) == "003" && GetText(Fld::FILE_Disposition3) == "003";
    });
    w.docs = Count(Tbl::DOCS, [&] {
        return of(Fld::DOCS_FileNo) && General::RTrim(GetText(Fld::DOCS_Status)) == "ARCHIVED";
    });
    w.contents = Count(
        Tbl::BXCT, [&] { return of(Fld::BXCT_FileNo) && General::RTrim(GetText(Fld::BXCT_BoxNo)) == "B1"; });
    w.movements = Count(Tbl::MOVE, [&] { return of(Fld::MOVE_FileNo) && GetText(Fld::MOVE_Field38) == "A"; });
    w.picks = Count(Tbl::PL, [&] { return of(Fld::PL_Number) && GetText(Fld::PL_EntryType) == "F"; });
    return w;
}

void Print(const char* side, const Written& w) {
    std::printf(
        "  %-24s %4d parts, %4d documents, %4d box contents, %4d movements, %4d picking-list entries\n", side,
        w.parts, w.docs, w.contents, w.movements, w.picks);
}

// Archives the kParts file parts of a set picked together through the dialog's OK; the time per
// item (us) and the longest transaction, from its first change to its last.
double ThroughDialog(char set, Clock::duration& longest, int parts = kParts) {
    ArchDlg& d = ui::The<ArchDlg>();
    modMain::ObjectKind = ObjectKinds::Files;
    modMain::OperationCode = Operations::Archive;
    modMain::TargetDisposition = "003";
    modMain::TargetStatusWord = "ARCHIVED";
    modMain::SelectedFileNos.clear();
    modMain::SelectedPartNos.clear();
    for (int i = 0; i < parts; ++i) {
        modMain::SelectedFileNos.push_back(FileNo(set, i) + std::string(14, ' '));
        modMain::SelectedPartNos.push_back("0001");
    }
    d.PresetNumber(modMain::MultipleSelectionMarker);
    d.BoxNumber.SetText("B1");
    d.LocCombo.SetText("L1");
    d.EffectiveDate.SetText(General::DateToMaskText(General::Today()));

    Clock::time_point first;
    Disposition::BeforeChange = [&](std::string_view change) -> int16_t {
        if (change == "FILE rewrite") first = Clock::now();
        if (change == "AUD add") longest = std::max(longest, Clock::now() - first);
        return 0;
    };
    const auto start = Clock::now();
    contracts::Installed().archDlg->Ok_Click(d);
    const auto took = Clock::now() - start;
    Disposition::BeforeChange = nullptr;
    return std::chrono::duration<double, std::micro>(took).count() / parts;
}

int Run(const std::string& dir) {
    recordio::InstallationSettings s;
    s.engine = "sqlite";
    s.databaseFile = dir + "/records.db";
    s.shortDateOrder = "DMY";
    recordio::SetSettings(s);
    std::string why;
    if (recordio::io_createDatabase(&why) != recordio::kOk) throw std::runtime_error(why);
    Vb_io::vb_io_connect(1, modMain::DbHandle);
    Expect("connect");
    Vb_io::vb_io_setup(modMain::DbHandle);
    Expect("setup");
    modMain::UserId = "BENCH";
    modMain::DatabaseName = "DB1";
    modMain::DatabaseDir = "db1";
    modMain::DbPrefix = "bnc";
    Vb_io::vb_io_set_userid(modMain::UserId);
    Expect("set user");
    Vb_io::vb_io_setDirectory(modMain::DbHandle, modMain::DatabaseDir, modMain::DbPrefix);
    Expect("set directory");
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
    for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::BXCT, Tbl::BOX, Tbl::MOVE, Tbl::AUD, Tbl::CONF, Tbl::LOCN,
                  Tbl::BUP, Tbl::FACT, Tbl::CODE, Tbl::CIDI, Tbl::CIT, Tbl::DOMV, Tbl::DEPT}) {
        Vb_io::vb_io_open(t, "");
        Expect("open", t);
    }
    Vb_io::vb_io_open(Tbl::PL, modMain::UserId);
    Expect("open", Tbl::PL);

    Vb_io::vb_io_begin(modMain::DbHandle);
    Expect("begin");
    Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"},
                    {Fld::SystemConfig_AuditCounter, "000000"},
                    {Fld::SystemConfig_AuditLimit, "999999"},
                    {Fld::SystemConfig_AuditSwitch, "Y"}});
    Add(Tbl::LOCN, {{Fld::LOCN_LocationCode, "L1"}});
    Add(Tbl::BOX, {{Fld::BOX_BoxNo, "B1"}});
    // The scaling check archives three sets of each of its two sizes through the dialog.
    constexpr int kSmall = 64;
    const bool scaling = bench::ScalingMode();
    for (char set : std::string(scaling ? "JKL" : "FGH"))
        AddParts(set, scaling ? kSmall : kParts);
    for (char set : std::string(scaling ? "MNO" : ""))
        AddParts(set, kSmall * bench::kScaleFactor);
    Vb_io::vb_io_commit(modMain::DbHandle);
    Expect("commit");

    startup::InstallNeighbours();
    Baskets baskets;
    contracts::Neighbours n = contracts::Installed();
    n.pickers = &baskets;
    contracts::Install(n);
    ui::The<Archiving>().Load();
    if (scaling) {
        std::string small = "JKL", large = "MNO";
        Disposition::BannerWait = [] {};
        const bool ok = bench::CheckScaling(
            "bench_disposition", "file parts archived through the dialog, no banner wait (a part per item)",
            kSmall, [&](int parts) {
                std::string& sets = parts == kSmall ? small : large;
                const char set = sets.front();
                sets.erase(0, 1);
                ui::The<Archiving>().List.Clear();
                Clock::duration longest{};
                const double us = ThroughDialog(set, longest, parts);
                return WrittenFor(set).parts == parts ? us * parts / 1e6 : -1;
            });
        Disposition::BannerWait = nullptr;
        return ok ? 0 : 1;
    }

    Clock::duration longest{};
    const double viaDialog = ThroughDialog('F', longest);

    const vbdate::Date today = General::Today();
    const auto directStart = Clock::now();
    for (int i = 0; i < kParts; ++i)
        Direct(FileNo('G', i), today, i);
    const double direct =
        std::chrono::duration<double, std::micro>(Clock::now() - directStart).count() / kParts;

    // The second dialog run starts from the empty list the first found.
    ui::The<Archiving>().List.Clear();
    Disposition::BannerWait = [] {};
    Clock::duration longestUnwaited{};
    const double unwaited = ThroughDialog('H', longestUnwaited);
    Disposition::BannerWait = nullptr;

    // Every side made the same changes, all of them, or the times compare nothing.
    const Written all{kParts, kParts * kDocs, kParts, kParts, kParts};
    const Written dialog = WrittenFor('F'), raw = WrittenFor('G'), dialogUnwaited = WrittenFor('H');
    const int audits = Count(Tbl::AUD, [] { return true; });
    std::printf("bench_disposition: %d file parts archived on each side, %d documents each\n", kParts, kDocs);
    Print("dialog", dialog);
    Print("direct", raw);
    Print("dialog, no banner wait", dialogUnwaited);
    std::printf("  %d audit records (2 an item)\n", audits);
    if (dialog != all || raw != all || dialogUnwaited != all || audits != 6 * kParts) {
        std::fprintf(stderr, "bench_disposition: a side did not make every change\n");
        return 1;
    }
    auto us = [](Clock::duration t) { return std::chrono::duration<double, std::micro>(t).count(); };
    std::printf("dialog %8.1f us/item, longest transaction %8.1f us; direct %8.1f us/item: %.2fx of direct\n",
                viaDialog, us(longest), direct, viaDialog / direct);
    std::printf("dialog, no banner wait %8.1f us/item, longest transaction %8.1f us: %.2fx of direct\n",
                unwaited, us(longestUnwaited), unwaited / direct);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InitializeApplication();
    MovingClock services;

    std::string dir = (std::filesystem::temp_directory_path() / "bench-disposition-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    int status = 1;
    try {
        status = Run(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_disposition: %s\n", e.what());
    }
    ui::ResetDefaultForms();
    Vb_io::vb_io_disconnect(1, modMain::DbHandle);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    bench::PrintPeakResident("bench_disposition");
    return status;
}
