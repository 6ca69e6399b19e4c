#include "DemoDatabase.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include "DemoSite.h"
#include "Holdings.h"
#include "RecordWriter.h"
#include "Reference.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "session/modMain.h"
#include "vb/error.h"

namespace demodata {

namespace {

// ---- Picking list ------------------------------------------------------------------------------

// The groups the demo user holds: open records, the general and the records management groups.
bool DemoUserSees(int security) {
    return security == kOpen || security == kGeneral || security == kRecordsManagement;
}

struct PickList {
    const Holdings& h;
    std::set<int> parts, boxes, docs;

    // Up to n of the candidates, spread over them; those with documents first when `documented`.
    template <class Pred>
    void Take(std::set<int>& into, int total, int n, Pred pred, std::function<bool(int)> preferred = {}) {
        for (int pass = preferred ? 0 : 1; pass < 2 && n > 0; ++pass) {
            std::vector<int> candidates;
            for (int i = 0; i < total; ++i) {
                if (!into.count(i) && pred(i) && (pass == 1 || preferred(i))) candidates.push_back(i);
            }
            const int take = std::min<int>(n, static_cast<int>(candidates.size()));
            for (int k = 0; k < take; ++k)
                into.insert(candidates[static_cast<size_t>(k) * candidates.size() / take]);
            n -= take;
        }
    }
    template <class Pred>
    void Parts(int n, Pred pred) {
        Take(
            parts, static_cast<int>(h.parts.size()), n,
            [&](int i) { return DemoUserSees(h.parts[i].security) && pred(h.parts[i]); },
            [&](int i) { return h.parts[i].docCount > 0; });
    }
    template <class Pred>
    void Boxes(int n, Pred pred) {
        Take(
            boxes, static_cast<int>(h.boxes.size()), n,
            [&](int i) { return h.boxes[i].series->security == kOpen && pred(h.boxes[i]); },
            [&](int i) { return !h.boxes[i].otherContent.empty(); });
    }
    template <class Pred>
    void Docs(int n, Pred pred) {
        Take(docs, static_cast<int>(h.docs.size()), n, [&](int i) {
            return h.docs[i].part < 0 && DemoUserSees(h.docs[i].security) && pred(h.docs[i]);
        });
    }
};

// A mix a records manager would have picked: parts due for disposal, a few in every other state,
// one folder with all its parts; boxes due, archived and held; loose documents of each status.
void HandPickParts(PickList& pl) {
    auto is = [](const char* disposition) {
        return [=](const Part& p) { return p.disposition == disposition; };
    };
    pl.Parts(6, [](const Part& p) { return p.disposition == kClosed && p.due; });
    pl.Parts(3, [](const Part& p) { return p.disposition == kIntermediate && p.due; });
    pl.Parts(2, [](const Part& p) { return p.disposition == kClosed && !p.due; });
    pl.Parts(3, is(kActive));
    pl.Parts(2, is(kFrozen));
    pl.Parts(3, is(kArchived));
    // Every part of one folder of three parts or more, none of them destroyed.
    const auto& parts = pl.h.parts;
    for (size_t i = 0; i + 2 < parts.size(); ++i) {
        if (parts[i].partNo != "0001" || parts[i + 2].folder != parts[i].folder ||
            !DemoUserSees(parts[i].security))
            continue;
        size_t end = i;
        bool kept = true;
        for (; end < parts.size() && parts[end].folder == parts[i].folder; ++end)
            kept = kept && parts[end].disposition != kDestroyed;
        if (!kept) continue;
        for (size_t k = i; k < end; ++k)
            pl.parts.insert(static_cast<int>(k));
        break;
    }
}

void EvenParts(PickList& pl, int n) {
    pl.Take(pl.parts, static_cast<int>(pl.h.parts.size()), n,
            [&](int i) { return DemoUserSees(pl.h.parts[i].security); });
}

void PickBoxesAndDocs(PickList& pl) {
    pl.Boxes(3, [](const Box& b) { return b.status.empty() && b.due; });
    pl.Boxes(3, [](const Box& b) { return b.status == "ARCHIVED"; });
    pl.Boxes(1, [](const Box& b) { return b.status == "FROZEN"; });
    // The box with the most other content.
    int longest = -1;
    for (int b = 0; b < static_cast<int>(pl.h.boxes.size()); ++b) {
        if (pl.h.boxes[b].series->security == kOpen &&
            (longest < 0 || pl.h.boxes[b].otherContent.size() > pl.h.boxes[longest].otherContent.size()))
            longest = b;
    }
    if (longest >= 0) pl.boxes.insert(longest);
    pl.Boxes(1, [](const Box& b) { return b.status.empty() && !b.due; });

    pl.Docs(3, [](const Document& d) { return d.status.empty(); });
    pl.Docs(3, [](const Document& d) { return d.status == "ARCHIVED" && d.box >= 0; });
    pl.Docs(1, [](const Document& d) { return d.status == "ARCHIVED" && d.box < 0; });
    pl.Docs(1, [](const Document& d) { return d.status == "DESTROYED"; });
}

void WriteEntry(RecordWriter& w, const char* user, const char* type, const std::string& number,
                const std::string& part, const std::string& extra) {
    w.Add(Tbl::PL, {{Fld::PL_Extra, extra},
                    {Fld::PL_EntryType, type},
                    {Fld::PL_Number, number},
                    {Fld::PL_Part, part},
                    {Fld::PL_UserId, user}});
}

void WriteList(RecordWriter& w, const PickList& pl, const char* user) {
    for (int i : pl.parts)
        WriteEntry(w, user, "F", pl.h.parts[i].fileNo, pl.h.parts[i].partNo, pl.h.parts[i].location);
    for (int i : pl.boxes)
        WriteEntry(w, user, "B", pl.h.boxes[i].boxNo, "", "");
    for (int i : pl.docs)
        WriteEntry(w, user, "D", pl.h.docs[i].regNo, "", "");
}

// The demo user's list, and the clerk's, in the one shared table. Returns the user's file parts.
int WritePickLists(RecordWriter& w, const Holdings& h, const Options& options) {
    w.UseDataSet(kDatabaseDir, kDbPrefix);
    PickList mine{h, {}, {}, {}};
    if (options.pickFiles)
        EvenParts(mine, *options.pickFiles);
    else
        HandPickParts(mine);
    PickBoxesAndDocs(mine);
    WriteList(w, mine, kUserId);

    PickList clerks{h, {}, {}, {}};
    clerks.Parts(4, [](const Part& p) { return p.disposition == kClosed && p.due; });
    clerks.Docs(2, [](const Document& d) { return d.status.empty(); });
    WriteList(w, clerks, kClerkUserId);
    return static_cast<int>(mine.parts.size());
}

}  // namespace

void RemoveDatabase(const std::string& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal", "-locks"})
        std::filesystem::remove(file + suffix, ignored);
}

namespace {

constexpr char kBuilding[] = ".building-";

// The name a build of `databaseFile` by this process writes to until it is done.
std::string BuildName(const std::string& databaseFile) {
    return databaseFile + kBuilding + std::to_string(::getpid());
}

// Removes what builds of `databaseFile` left behind when their process was killed.
void RemoveAbandonedBuilds(const std::string& databaseFile) {
    namespace fs = std::filesystem;
    const fs::path target(databaseFile);
    const std::string stem = target.filename().string() + kBuilding;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(target.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.compare(0, stem.size(), stem) != 0) continue;
        const std::string rest = name.substr(stem.size());
        const size_t digits = rest.find_first_not_of("0123456789");
        if (digits == 0 || (digits != std::string::npos && rest[digits] != '-')) continue;
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove(e.path(), ec);
    }
}

// Puts the finished build in place of `databaseFile`: the lock file first, the database last, so
// that the database is never there without its lock file. A log left by a database replaced would
// be read into the new one: it goes first.
bool PutInPlace(const std::string& built, const std::string& databaseFile, std::string& error) {
    std::error_code ec;
    if (std::filesystem::exists(built + "-wal", ec)) {
        error = "the database " + built + " was not closed cleanly";
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        std::filesystem::remove(databaseFile + suffix, ec);
    for (const char* suffix : {"-locks", ""}) {
        if (std::rename((built + suffix).c_str(), (databaseFile + suffix).c_str()) != 0) {
            error = "cannot rename " + built + suffix + " to " + databaseFile + suffix + ": " +
                    std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace

vbdate::Date Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return vbdate::Date::Serial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool BuildDatabase(const std::string& databaseFile, const Options& options, Summary& summary,
                   std::string& error) {
    if (options.folders < 1 || options.folders > kMaxFolders) {
        error = "the number of file folders must be from 1 to " + std::to_string(kMaxFolders);
        return false;
    }
    if (options.pickFiles && *options.pickFiles < 0) {
        error = "the number of picked file parts cannot be negative";
        return false;
    }
    std::error_code ec;
    if (!options.replace && (std::filesystem::exists(databaseFile, ec) || ec)) {
        error = databaseFile + " already exists";
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    // Built under a name of its own and renamed at the end: a build that is killed leaves no
    // database that a later run would take for one, and replaces nothing.
    RemoveAbandonedBuilds(databaseFile);
    const std::string built = BuildName(databaseFile);
    RemoveDatabase(built);

    recordio::InstallationSettings settings;
    settings.engine = "sqlite";
    settings.databaseFile = built;
    settings.storageKind = 4;
    recordio::SetSettings(settings);

    std::string why;
    if (recordio::io_createDatabase(&why) != recordio::kOk) {
        error = "cannot create the database " + databaseFile + ": " + why;
        return false;
    }
    Vb_io::vb_io_connect(1, modMain::DbHandle);
    if (Vb_io::IoStatus != 0) {
        error = "cannot open the new database " + built;
        RemoveDatabase(built);
        return false;
    }
    bool ok = false;
    bool inTransaction = false;
    try {
        Vb_io::vb_io_setup(modMain::DbHandle);
        modMain::UserId = kUserId;
        Vb_io::vb_io_set_userid(modMain::UserId);
        Vb_io::InitTableCodes();
        Vb_io::InitFieldInfo();
        if (recordio::io_begin(modMain::DbHandle) != 0) throw BuildError("cannot begin a transaction");
        inTransaction = true;
        const vbdate::Date today = options.today ? *options.today : Today();
        {
            RecordWriter w(modMain::DbHandle);
            WriteReference(w);
            const Holdings h = PlanHoldings(options.folders, options.lean, today);
            WriteHoldings(w, h, options.lean);
            summary.pickedFiles = WritePickLists(w, h, options);
            summary.folders = h.folders;
            summary.parts = static_cast<int>(h.parts.size());
            w.CloseAll();
            summary.records = w.Counts();
        }
        if (recordio::io_commit(modMain::DbHandle) != 0)
            throw BuildError("the database did not take the records");
        inTransaction = false;
        ok = true;
    } catch (const BuildError& e) {
        error = e.what();
    } catch (...) {
        const vb::RuntimeError e = vb::CurrentError();
        error = "run-time error " + std::to_string(e.Number()) + ": " + e.Description();
    }
    if (inTransaction) recordio::io_rollback(modMain::DbHandle);
    Vb_io::vb_io_disconnect(1, modMain::DbHandle);
    modMain::DbHandle = -1;
    ok = ok && PutInPlace(built, databaseFile, error);
    if (!ok) {
        RemoveDatabase(built);
        return false;
    }
    settings.databaseFile = databaseFile;
    recordio::SetSettings(settings);
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

bool WriteSettings(const std::string& settingsFile, const std::string& databaseFile,
                   const std::string& traceFile, std::string& error) {
    recordio::InstallationSettings s;
    s.engine = "sqlite";
    s.databaseFile = databaseFile;
    s.databaseUser = "boxwell";
    s.storageKind = 4;
    s.traceFile = traceFile;
    return recordio::SaveSettingsFile(settingsFile, s, error);
}

}  // namespace demodata
