// Destroying one box of 1,000 contents spread over three databases (half file parts, half loose
// documents) through the disposition dialog's OK: checks and locks of every content in its own
// database, then one transaction over the three connections. Against the same record changes
// made directly through Vb_io on another box of the same kind, in one transaction as well; three
// boxes each way, in turns.
// Prints the time per content of each, the length of the dialog's transaction (first change to
// last: the time other workstations' writes to these records wait) and the ratio. With
// BOXWELL_BENCH_SCALING set, the scaling check instead (common/scaling.h): boxes of 125 and 1,000
// contents through the dialog.
#include <stdlib.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/dialog_stand_ins.h"
#include "common/memory.h"
#include "common/scaling.h"
#include "disposition/Disposition.h"
#include "recordio/settings.h"
#include "records/RecordScope.h"
#include "records/Vb_io.h"
#include "session/DateUtils.h"
#include "session/SharedState.h"
#include "session/modMain.h"
#include "startup/Install.h"
#include "ui/testing.h"
#include "ui/ui.h"
#include "workbench/ArchDlg.h"
#include "workbench/Archiving.h"
#include "workbench/Neighbours.h"

namespace {

constexpr int kContents = 1000;
using Clock = std::chrono::steady_clock;

// The longest of the direct changes' transactions, begin to commit.
Clock::duration directLongest{};

using bench::Baskets;
using bench::MovingClock;

struct Set {
    const char* name;
    const char* directory;
    const char* prefix;
};
const Set kSets[] = {{"DB1", "db1", "bnc"}, {"DB2", "db2", "bn2"}, {"DB3", "db3", "bn3"}};
const int kSetTables[] = {Tbl::FACT, Tbl::AUD,  Tbl::BUP,  Tbl::CONF,
                          Tbl::DOMV, Tbl::DOCS, Tbl::FILE, Tbl::MOVE};

void Add(int t, std::initializer_list<std::pair<Fld::FieldId, Vb_io::FieldValue>> fields) {
    Vb_io::ClearRecord(t);
    for (const auto& [f, v] : fields)
        Vb_io::SetField(f, v);
    Vb_io::vb_io_add(t);
}

std::string Number(char box, int i) {
    char s[16];
    std::snprintf(s, sizeof s, "%c%05d", box, i);
    return s;
}

// A further connection to one data set with its content tables open, sharing the leader's
// transactions.
int16_t Connect(const Set& set) {
    int16_t c = -1;
    Vb_io::vb_io_connect(1, c);
    Vb_io::vb_io_setup(c);
    Vb_io::vb_io_setDirectory(c, set.directory, set.prefix);
    for (int t : kSetTables)
        Vb_io::vb_io_open(t, "");
    Vb_io::vb_io_shareSession(c, modMain::DbHandle);
    Vb_io::SetConnection(modMain::DbHandle);
    return c;
}

void Disconnect(int16_t c) {
    Vb_io::SetConnection(c);
    for (int t : kSetTables)
        Vb_io::vb_io_close(t);
    Vb_io::vb_io_leaveSession(c);
    Vb_io::vb_io_disconnect(1, c);
    Vb_io::SetConnection(modMain::DbHandle);
}

// Content i of a box: its database, and whether it is a file part.
int SetOf(int i) {
    return i % 3;
}
bool IsFile(int i) {
    return i % 2 == 0;
}

// The box `box` with its `contents`, every record in its database.
void AddBox(char box, const std::vector<int16_t>& connections, int contents = kContents) {
    Add(Tbl::BOX, {{Fld::BOX_BoxNo, std::string(1, box)}});
    for (int i = 0; i < contents; ++i) {
        const std::string number = Number(box, i);
        Add(Tbl::BXCT, {{Fld::BXCT_BoxNo, std::string(1, box)},
                        {Fld::BXCT_FileNo, IsFile(i) ? number : ""},
                        {Fld::BXCT_PartNo, IsFile(i) ? "0001" : ""},
                        {Fld::BXCT_RegNo, IsFile(i) ? "" : number},
                        {Fld::BXCT_DatabaseName, kSets[SetOf(i)].name}});
        Vb_io::UseConnection there(connections[SetOf(i)]);
        if (IsFile(i)) {
            Add(Tbl::FILE, {{Fld::FILE_FileNo, number},
                            {Fld::FILE_PartNo, "0001"},
                            {Fld::FILE_Disposition, "002"},
                            {Fld::FILE_LocationCode, "L1"}});
        } else {
            Add(Tbl::DOCS,
                {{Fld::DOCS_RegNo, number}, {Fld::DOCS_InternalNo, i + 1}, {Fld::DOCS_Attached, "N"}});
        }
    }
}

// One audit record numbered from C00, as the writer does it.
void Audit(const vbdate::Date& today, const char* code, const char* action, const std::string& key) {
    Vb_io::SetField(Fld::SystemConfig_RecordId, "C00");
    Vb_io::vb_io_read(Tbl::CONF, 0, 1);
    const int64_t n = Vb_io::GetNumber(Fld::SystemConfig_AuditCounter) + 1;
    Vb_io::ClearRecord(Tbl::AUD);
    Vb_io::SetField(Fld::AUD_SeqNo, n);
    Vb_io::SetField(Fld::AUD_Date, today);
    Vb_io::SetField(Fld::AUD_EventCode, code);
    Vb_io::SetField(Fld::AUD_EventAction, action);
    Vb_io::SetField(Fld::AUD_RecordNo, key);
    Vb_io::vb_io_add(Tbl::AUD);
    Vb_io::SetField(Fld::SystemConfig_AuditCounter, n);
    Vb_io::vb_io_rewrite(Tbl::CONF);
}

// The destruction of box C as bare record changes: the box and every content locked, then in one
// transaction each content's record, movement and audit records (documents out of the box), the
// box, its picking-list entry, its movement and its two audit records.
void Direct(char boxNo, const std::vector<int16_t>& connections, const vbdate::Date& today) {
    const std::string box(1, boxNo);
    const int16_t main = modMain::DbHandle;
    Vb_io::SetField(Fld::BOX_BoxNo, box);
    Vb_io::vb_io_read(Tbl::BOX, 0, 2);
    std::vector<int32_t> entries;
    {
        Vb_io::ClearRecord(Tbl::BXCT);
        Vb_io::SetField(Fld::BXCT_BoxNo, box);
        Vb_io::vb_io_start(Tbl::BXCT, 1, 0, 1);
        Vb_io::EndBrowse end(Tbl::BXCT);
        for (;;) {
            Vb_io::vb_io_next(Tbl::BXCT, 0);
            if (Vb_io::IoStatus != 0 || Vb_io::GetText(Fld::BXCT_BoxNo) != box) break;
            Vb_io::vb_io_get_bookmark(Tbl::BXCT, entries.emplace_back());
        }
    }
    std::vector<int32_t> records(kContents);
    for (int i = 0; i < kContents; ++i) {
        Vb_io::UseConnection there(connections[SetOf(i)]);
        if (IsFile(i)) {
            Vb_io::SetField(Fld::FILE_FileNo, Number(boxNo, i));
            Vb_io::SetField(Fld::FILE_PartNo, "0001");
            Vb_io::vb_io_read(Tbl::FILE, 0, 2);
            Vb_io::vb_io_get_bookmark(Tbl::FILE, records[i]);
        } else {
            Vb_io::SetField(Fld::DOCS_RegNo, Number(boxNo, i));
            Vb_io::vb_io_read(Tbl::DOCS, 2, 2);
            Vb_io::vb_io_get_bookmark(Tbl::DOCS, records[i]);
        }
    }
    const auto begun = Clock::now();
    Vb_io::vb_io_begin(main);
    for (int i = 0; i < kContents; ++i) {
        const std::string number = Number(boxNo, i);
        Vb_io::SetConnection(connections[SetOf(i)]);
        if (IsFile(i)) {
            Vb_io::vb_io_readrec(Tbl::FILE, records[i], 0);
            for (Fld::FieldId f : {Fld::FILE_Disposition, Fld::FILE_Disposition2, Fld::FILE_Disposition3})
                Vb_io::SetField(f, "005");
            Vb_io::SetField(Fld::FILE_DateClosed, today);
            Vb_io::SetField(Fld::FILE_ArchDesDate, today);
            Vb_io::SetField(Fld::FILE_ActiveUntil, today);
            Vb_io::vb_io_rewrec(Tbl::FILE, records[i]);
            Audit(today, "4", "8", number);
            Add(Tbl::MOVE, {{Fld::MOVE_FileNo, number},
                            {Fld::MOVE_PartNo, "0001"},
                            {Fld::MOVE_Date, today},
                            {Fld::MOVE_Time, "0900"},
                            {Fld::MOVE_Field38, "M"}});
            Audit(today, "D", "", number);
        } else {
            Vb_io::vb_io_readrec(Tbl::DOCS, records[i], 0);
            Vb_io::SetField(Fld::DOCS_Status, "DESTROYED");
            Vb_io::SetField(Fld::DOCS_ArchDesDate, today);
            Vb_io::SetField(Fld::DOCS_ActiveUntil, today);
            Vb_io::vb_io_rewrec(Tbl::DOCS, records[i]);
            {
                Vb_io::UseConnection back(main);
                Vb_io::vb_io_readrec(Tbl::BXCT, entries[i], 1);
                Vb_io::vb_io_delete(Tbl::BXCT);
            }
            Audit(today, "5", "A", number);
            Add(Tbl::DOMV, {{Fld::DOMV_DocInternalNo, i + 1},
                            {Fld::DOMV_Date, today},
                            {Fld::DOMV_Time, "0900"},
                            {Fld::DOMV_RegNo, number},
                            {Fld::DOMV_Field26, "M"},
                            {Fld::DOMV_Field75, "D"}});
        }
    }
    Vb_io::SetConnection(main);
    Vb_io::SetField(Fld::BOX_BoxNo, box);
    Vb_io::vb_io_read(Tbl::BOX, 0, 0);
    int32_t boxRecord = 0;
    Vb_io::vb_io_get_bookmark(Tbl::BOX, boxRecord);
    Vb_io::SetField(Fld::BOX_Status, "DESTROYED");
    Vb_io::SetField(Fld::BOX_Available, "N");
    Vb_io::SetField(Fld::BOX_ArchDesDate, today);
    Vb_io::SetField(Fld::BOX_ActiveUntil, today);
    Vb_io::vb_io_rewrec(Tbl::BOX, boxRecord);
    Audit(today, "5", "B", box);
    Add(Tbl::PL, {{Fld::PL_UserId, "BENCH"}, {Fld::PL_EntryType, "B"}, {Fld::PL_Number, box}});
    Add(Tbl::BXMV, {{Fld::BXMV_BoxNo, box},
                    {Fld::BXMV_Date, today},
                    {Fld::BXMV_Time, "0900"},
                    {Fld::BXMV_PlaceKind, "D"}});
    for (const auto& [dir, prefix] : {std::pair{"data", "std"}, std::pair{"db1", "bnc"}}) {
        Vb_io::vb_io_close(Tbl::AUD);
        Vb_io::vb_io_close(Tbl::CONF);
        Vb_io::vb_io_setDirectory(main, dir, prefix);
        Vb_io::vb_io_open(Tbl::AUD, "");
        Vb_io::vb_io_open(Tbl::CONF, "");
        if (std::string(prefix) == "std") Audit(today, "R", "", box);
    }
    Vb_io::vb_io_commit(main);
    directLongest = std::max(directLongest, Clock::now() - begun);
    for (int16_t c : connections) {
        Vb_io::SetConnection(c);
        for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::CONF, Tbl::BOX, Tbl::BXCT})
            Vb_io::vb_io_unlock(t);
    }
    Vb_io::SetConnection(main);
}

// How many contents of `box` are destroyed in their databases.
int Destroyed(char box, const std::vector<int16_t>& connections, int contents = kContents) {
    int n = 0;
    for (int i = 0; i < contents; ++i) {
        Vb_io::UseConnection there(connections[SetOf(i)]);
        if (IsFile(i)) {
            Vb_io::SetField(Fld::FILE_FileNo, Number(box, i));
            Vb_io::SetField(Fld::FILE_PartNo, "0001");
            Vb_io::vb_io_read(Tbl::FILE, 0, 0);
            n += Vb_io::IoStatus == 0 && Vb_io::GetText(Fld::FILE_Disposition) == "005";
        } else {
            Vb_io::SetField(Fld::DOCS_RegNo, Number(box, i));
            Vb_io::vb_io_read(Tbl::DOCS, 2, 0);
            n += Vb_io::IoStatus == 0 && Vb_io::GetText(Fld::DOCS_Status) == "DESTROYED";
        }
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InitializeApplication();
    MovingClock services;

    std::string dir = (std::filesystem::temp_directory_path() / "bench-boxes-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) return 1;
    recordio::InstallationSettings s;
    s.engine = "sqlite";
    s.databaseFile = dir + "/records.db";
    s.shortDateOrder = "DMY";
    recordio::SetSettings(s);
    if (recordio::io_createDatabase() != 0) return 1;
    Vb_io::vb_io_connect(1, modMain::DbHandle);
    Vb_io::vb_io_setup(modMain::DbHandle);
    modMain::UserId = "BENCH";
    modMain::DatabaseName = kSets[0].name;
    modMain::DatabaseDir = kSets[0].directory;
    modMain::DbPrefix = kSets[0].prefix;
    Vb_io::vb_io_set_userid(modMain::UserId);
    Vb_io::InitTableCodes();
    Vb_io::InitFieldInfo();
    const int16_t main = modMain::DbHandle;
    // The box tables in the standard set, the others in the user's, as start-up opens them.
    Vb_io::vb_io_setDirectory(main, "data", "std");
    for (int t : {Tbl::BOX, Tbl::BXCT, Tbl::BXMV, Tbl::SPCE, Tbl::DB, Tbl::AUD, Tbl::CONF})
        Vb_io::vb_io_open(t, "");
    Vb_io::vb_io_begin(main);
    for (const Set& set : kSets)
        Add(Tbl::DB, {{Fld::DB_DatabaseName, set.name},
                      {Fld::DB_DataDirectory, set.directory},
                      {Fld::DB_Prefix, set.prefix}});
    auto config = [] {
        Add(Tbl::CONF, {{Fld::SystemConfig_RecordId, "C00"},
                        {Fld::SystemConfig_AuditCounter, "000000"},
                        {Fld::SystemConfig_AuditLimit, "999999"},
                        {Fld::SystemConfig_AuditSwitch, "Y"}});
    };
    config();
    Vb_io::vb_io_commit(main);
    Vb_io::vb_io_close(Tbl::AUD);
    Vb_io::vb_io_close(Tbl::CONF);
    Vb_io::vb_io_setDirectory(main, modMain::DatabaseDir, modMain::DbPrefix);
    for (int t : {Tbl::FILE, Tbl::DOCS, Tbl::MOVE, Tbl::AUD, Tbl::CONF, Tbl::LOCN, Tbl::BUP, Tbl::FACT,
                  Tbl::CODE, Tbl::CIDI, Tbl::CIT, Tbl::DOMV, Tbl::DEPT})
        Vb_io::vb_io_open(t, "");
    Vb_io::vb_io_open(Tbl::PL, modMain::UserId);

    std::vector<int16_t> connections{main, Connect(kSets[1]), Connect(kSets[2])};
    Vb_io::vb_io_begin(main);
    for (int16_t c : connections) {
        Vb_io::UseConnection there(c);
        config();
    }
    // The scaling check destroys three boxes of each of its two sizes through the dialog.
    constexpr int kSmall = 125;
    const bool scaling = bench::ScalingMode();
    for (char box : std::string(scaling ? "HIJ" : "BCDEFG"))
        AddBox(box, connections, scaling ? kSmall : kContents);
    for (char box : std::string(scaling ? "KLM" : ""))
        AddBox(box, connections, kSmall * bench::kScaleFactor);
    Vb_io::vb_io_commit(main);

    startup::InstallNeighbours();
    Baskets baskets;
    contracts::Neighbours n = contracts::Installed();
    n.pickers = &baskets;
    contracts::Install(n);
    ui::The<Archiving>().Load();
    ArchDlg& d = ui::The<ArchDlg>();

    modMain::ObjectKind = ObjectKinds::Boxes;
    modMain::OperationCode = Operations::Destroy;
    modMain::TargetDisposition = "005";
    modMain::TargetStatusWord = "DESTROYED";
    Clock::time_point first{}, last{};
    Clock::duration longest{};
    Disposition::BeforeChange = [&](std::string_view) -> int16_t {
        last = Clock::now();
        if (first == Clock::time_point{}) first = last;
        return 0;
    };
    // One box through the dialog's OK.
    auto viaDialog = [&](char box) {
        modMain::SelectedBoxNos.assign(1, std::string(1, box) + std::string(19, ' '));
        d.PresetBox(std::string(1, box));
        d.EffectiveDate.SetText(General::DateToMaskText(General::Today()));
        services.AnswerMsgBox(ui::vbOK, "Destruction Requires Authority");
        services.AnswerMsgBox(ui::vbOK, "are you sure");
        first = {};
        const auto start = Clock::now();
        contracts::Installed().archDlg->Ok_Click(d);
        const auto took = Clock::now() - start;
        longest = std::max(longest, last - first);
        return took;
    };
    const vbdate::Date today = General::Today();
    auto directly = [&](char box) {
        const auto start = Clock::now();
        Direct(box, connections, today);
        return Clock::now() - start;
    };
    if (scaling) {
        std::string small = "HIJ", large = "KLM";
        const bool ok = bench::CheckScaling("bench_boxes", "a box destroyed through the dialog (a content per item)",
                                            kSmall, [&](int n) {
                                                std::string& boxes = n == kSmall ? small : large;
                                                const char box = boxes.front();
                                                boxes.erase(0, 1);
                                                const double s =
                                                    std::chrono::duration<double>(viaDialog(box)).count();
                                                return Destroyed(box, connections, n) == n ? s : -1;
                                            });
        Disposition::BeforeChange = nullptr;
        ui::ResetDefaultForms();
        Disconnect(connections[2]);
        Disconnect(connections[1]);
        Vb_io::vb_io_disconnect(1, main);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        return ok ? 0 : 1;
    }
    // In turns, so that a busy spell of the shared machine falls on both sides.
    Clock::duration dialogTime{}, directTime{};
    dialogTime += viaDialog('B');
    directTime += directly('C');
    directTime += directly('D');
    dialogTime += viaDialog('E');
    dialogTime += viaDialog('F');
    directTime += directly('G');
    Disposition::BeforeChange = nullptr;
    int destroyed = 0, directDestroyed = 0;
    for (char box : {'B', 'E', 'F'})
        destroyed += Destroyed(box, connections);
    for (char box : {'C', 'D', 'G'})
        directDestroyed += Destroyed(box, connections);
    auto perContent = [](Clock::duration t) {
        return std::chrono::duration<double, std::micro>(t).count() / (3 * kContents);
    };
    const double dialog = perContent(dialogTime), direct = perContent(directTime);

    std::printf(
        "bench_boxes: %d of %d contents destroyed through the dialog, %d directly; 3 boxes of %d "
        "contents each side, over 3 databases\n",
        destroyed, 3 * kContents, directDestroyed, kContents);
    auto ms = [](Clock::duration t) { return std::chrono::duration<double, std::milli>(t).count(); };
    std::printf(
        "dialog %8.1f us/content, longest transaction %6.1f ms; direct %8.1f us/content, longest "
        "transaction %6.1f ms: %.2fx of direct\n",
        dialog, ms(longest), direct, ms(directLongest), dialog / direct);
    for (const auto& m : services.MsgBoxes())
        if (m.text.find("Destruction Requires") == std::string::npos &&
            m.text.find("are you sure") == std::string::npos)
            std::printf("message: %s\n", m.text.c_str());
    ui::ResetDefaultForms();
    Disconnect(connections[2]);
    Disconnect(connections[1]);
    Vb_io::vb_io_disconnect(1, main);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    bench::PrintPeakResident("bench_boxes");
    return destroyed == 3 * kContents && directDestroyed == 3 * kContents ? 0 : 1;
}
