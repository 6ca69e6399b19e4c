// The io_* calls: connections, open tables, keyed calls, browses and locks over the storage
// interface. Engine-neutral; storage::Database is the only way down to a database.
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "recordio/catalogue.h"
#include "recordio/faultseam.h"
#include "recordio/internal/row_codec.h"
#include "recordio/internal/storage.h"
#include "recordio/internal/trace.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"

namespace recordio {
namespace {

using catalogue::KeyDef;
using catalogue::TableDef;
using storage::Code;
using storage::Position;

constexpr int kPickListSharedKind = 4;

// Per-process state of one SQL table, shared by every connection that has it open: a browse
// drops what it read ahead when the table changed since.
struct SharedTable {
    uint64_t changes = 0;
};

struct Browse {
    bool started = false;
    int slot = -1;
    storage::Range range;
    std::unique_ptr<storage::Cursor> cursor;  // for key `slot`
    bool hasCurrent = false;                  // a step has loaded a record
    uint64_t seenChanges = 0;
};

// The bound io_startRange left for the next io_start.
struct Bound {
    bool set = false;
    int keyNo = 0;
    std::string low;     // the bound's key bytes
    std::string raised;  // the same with trailing blank fields at their highest
};

struct OpenTable {
    const TableDef* def = nullptr;
    std::string directory, prefix, name;  // as opened
    std::unique_ptr<storage::Table> table;
    std::shared_ptr<SharedTable> shared;
    int64_t current = 0;  // bookmark of the record last loaded, 0 when none
    Browse browse;
    Bound bound;
    storage::Record scratch;
    std::string key;  // the key bytes of the last keyed call
};

// A set of record numbers: a bit a record, 64 neighbours a word, so that the records a long
// transaction changes take a few bytes each. Cleared, it gives its memory back.
class RecordSet {
  public:
    bool contains(int64_t record) const {
        const auto it = words_.find(record >> 6);
        return it != words_.end() && (it->second & Bit(record)) != 0;
    }
    void insert(int64_t record) { words_[record >> 6] |= Bit(record); }
    // True when it held the record.
    bool erase(int64_t record) {
        const auto it = words_.find(record >> 6);
        if (it == words_.end() || (it->second & Bit(record)) == 0) return false;
        it->second &= ~Bit(record);
        if (it->second == 0) words_.erase(it);
        return true;
    }
    bool empty() const { return words_.empty(); }
    void clear() {
        if (words_.bucket_count() > kSmall) {
            std::unordered_map<int64_t, uint64_t>().swap(words_);
        } else {
            words_.clear();
        }
    }

  private:
    static constexpr size_t kSmall = 64;
    static uint64_t Bit(int64_t record) { return uint64_t{1} << (record & 63); }
    std::unordered_map<int64_t, uint64_t> words_;
};

struct Connection {
    int16_t number = 0;
    // The connection's own engine session: its record locks are taken there, whatever session
    // its tables run on.
    std::unique_ptr<storage::Database> own;
    // Where its tables, read scopes and transactions run: `own`, or the session of the connection
    // it shares (io_shareSession).
    storage::Database* db = nullptr;
    Connection* leader = nullptr;  // the connection whose session it shares, or null
    std::string directory, prefix;
    int32_t window = 0;
    int readScopes = 0;  // io_beginRead not yet ended
    // Records this connection has locked, per table lock id, in database session `heldSession`.
    std::unordered_map<uint32_t, RecordSet> held;
    // The lock ids whose locks the transaction holds until it ends (io_holdLocks).
    std::unordered_set<uint32_t> heldToEnd;
    // On the connection whose own session runs the transaction: the records the open transaction
    // changed, per lock id. The engine keeps them from other owners to its end (storage::Table::
    // Keep), their locks given back or not; a connection of the transaction takes them freely.
    std::unordered_map<uint32_t, RecordSet> kept;
    uint64_t heldSession = 0;
    // Declared after own: tables (and their statements) go before the database closes.
    std::unordered_map<uint64_t, std::unique_ptr<OpenTable>> tables;
};

struct StoreState {
    std::map<int16_t, std::unique_ptr<Connection>> connections;
    int16_t lastConnection = 0;
    std::string userId;
    std::map<std::string, std::weak_ptr<SharedTable>> shared;
    std::function<void()> showClock, hideClock;
    bool clockShown = false;
};

StoreState& Store() {
    static StoreState state;
    return state;
}

EngineFailures& Failures() {
    static EngineFailures failures;
    return failures;
}

std::string Trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return std::string(s);
}

std::string CodeOf(const TableControlBlock& b) {
    return Trimmed(std::string_view(b.Code, kCodeSize));
}

// An open table is found by its connection, code and sub-type: a block moved to another
// connection finds the table opened there. Codes match as the catalogue matches them (letter
// case, and blanks or NULs at the end, do not count).
uint64_t TableSlot(const TableControlBlock& b) {
    uint64_t slot = static_cast<uint16_t>(b.SubType);
    for (char c : b.Code) {
        // Table codes are ASCII: upper case without the locale.
        unsigned char u = c == '\0' ? ' ' : static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z') u -= 'a' - 'A';
        slot = slot << 8 | u;
    }
    return slot;
}

Connection* FindConnection(int16_t number) {
    auto& cs = Store().connections;
    auto it = cs.find(number);
    return it == cs.end() ? nullptr : it->second.get();
}

struct Detail {
    const char* name;
    long value;
};

// One call-trace line: the call, the table and connection, the arguments that matter, the status.
// Never a record image: only names and numbers.
void TraceCall(const char* call, const TableControlBlock* b, int16_t status,
               std::initializer_list<Detail> details = {}) {
    if (!internal::CallTraceOn()) return;
    std::string line = call;
    if (b != nullptr) line += " " + CodeOf(*b) + " conn " + std::to_string(b->ConnectionNo);
    for (const Detail& d : details)
        line += std::string(" ") + d.name + " " + std::to_string(d.value);
    line += " -> " + std::to_string(status);
    internal::TraceLine(0, line);
}

int16_t Mapped(const storage::Status& s, const char* call) {
    switch (s.code()) {
        case Code::kOk:
            return kOk;
        case Code::kNotFound:
            return kNotFound;
        case Code::kDuplicate:
            return kDuplicateKey;
        case Code::kInUse:
            return kRecordInUse;
        case Code::kError:
            break;
    }
    internal::TraceLine(0, std::string(call) + ": " + s.message());
    ++Failures().count;
    Failures().lastReason = s.message();
    return kEngineError;
}

using FaultKind = faultseam::Kind;

// A call that the tests' seam fails (faultseam.h), answered as the database answers a failure of
// the disk, with `reason`.
int16_t InjectedFailure(const char* reason, const char* call) {
    return Mapped(storage::Status::Error(Code::kError, reason), call);
}

// Resolves a table call's block; `status` says why when null.
OpenTable* Resolve(const TableControlBlock& b, Connection** conn, int16_t* status) {
    *conn = FindConnection(b.ConnectionNo);
    if (*conn == nullptr) {
        *status = kNoConnection;
        return nullptr;
    }
    auto it = (*conn)->tables.find(TableSlot(b));
    if (it == (*conn)->tables.end()) {
        *status = kBadTable;
        return nullptr;
    }
    return it->second.get();
}

// The catalogue slot of key `keyNo`, or -1.
int KeySlot(const OpenTable& t, int keyNo) {
    for (size_t i = 0; i < t.def->keys.size(); ++i) {
        if (t.def->keys[i].number == keyNo) return static_cast<int>(i);
    }
    return -1;
}

bool ValidLock(int16_t lock) {
    return lock >= 0 && lock <= 2;
}

void Changed(OpenTable& t) {
    ++t.shared->changes;
}

// Forgets the locks of a database session the connection has lost: a connection made again
// after a loss holds none of the old ones.
void ForgetLostLocks(Connection& c) {
    if (c.heldSession == c.own->session()) return;
    c.held.clear();
    c.heldToEnd.clear();
    c.kept.clear();
    c.heldSession = c.own->session();
}

// The records the connection holds locked on the table.
RecordSet& Held(Connection& c, const OpenTable& t) {
    ForgetLostLocks(c);
    return c.held[t.table->lock_id()];
}

// The connection whose own session runs `c`'s tables and transactions.
Connection& SessionOwner(Connection& c) {
    return c.leader != nullptr ? *c.leader : c;
}

// The records the open transaction of `c`'s session changed, per lock id.
std::unordered_map<uint32_t, RecordSet>& Kept(Connection& c) {
    Connection& owner = SessionOwner(c);
    ForgetLostLocks(owner);
    return owner.kept;
}

// Frees the locks held to the end of the transaction of session `db`, on every connection of it;
// the engine has freed the records it kept.
void EndHeldLocks(const storage::Database* db) {
    for (auto& [number, k] : Store().connections) {
        if (k->db != db) continue;
        ForgetLostLocks(*k);
        for (uint32_t id : k->heldToEnd) {
            auto& held = k->held[id];
            if (!held.empty()) k->own->UnlockTable(id);
            held.clear();
        }
        k->heldToEnd.clear();
        if (k->own.get() == db) k->kept.clear();
    }
}

// True when the transaction of `c`'s session changed the record and none of its other
// connections holds the lock now: it is the transaction's, and `c` takes it freely.
bool FreeInTheTransaction(Connection& c, uint32_t id, int64_t bookmark) {
    if (!c.db->InTransaction()) return false;
    const auto& kept = Kept(c);
    const auto it = kept.find(id);
    if (it == kept.end() || !it->second.contains(bookmark)) return false;
    for (auto& [number, k] : Store().connections) {
        if (k.get() == &c || k->db != c.db) continue;
        ForgetLostLocks(*k);
        const auto held = k->held.find(id);
        if (held != k->held.end() && held->second.contains(bookmark)) return false;
    }
    return true;
}

// Takes the lock of a record the transaction keeps. Another owner that tries it meanwhile finds
// it kept and lets go at once: the lock is waited for that long.
storage::Status TakeOver(Connection& c, uint32_t id, int64_t bookmark, bool* taken) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    storage::Status s;
    do {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        s = c.own->Lock(id, bookmark, taken);
    } while (s.ok() && !*taken && std::chrono::steady_clock::now() < until);
    return s;
}

// Takes the record's lock for the connection (again, if it has it). kRecordInUse when another
// owner holds it, or when `check` and another connection's open transaction changed it (for a
// write under a lock taken for the write only; a locking read learns that from its read).
int16_t TakeLock(Connection& c, OpenTable& t, int64_t bookmark, const char* call, bool check) {
    auto& held = Held(c, t);
    if (held.contains(bookmark)) return kOk;
    const uint32_t id = t.table->lock_id();
    bool taken = false;
    storage::Status s = c.own->Lock(id, bookmark, &taken);
    if (s.ok() && !taken && FreeInTheTransaction(c, id, bookmark)) s = TakeOver(c, id, bookmark, &taken);
    if (!s.ok()) return Mapped(s, call);
    if (!taken) return kRecordInUse;
    if (check) {
        s = t.table->CheckFree(bookmark);
        if (!s.ok()) {
            c.own->Unlock(id, bookmark);
            return Mapped(s, call);
        }
    }
    held.insert(bookmark);
    return kOk;
}

void DropLock(Connection& c, OpenTable& t, int64_t bookmark) {
    auto& held = Held(c, t);
    if (held.erase(bookmark)) c.own->Unlock(t.table->lock_id(), bookmark);
}

// Gives the record's lock back. One the open transaction changed stays kept to its end.
void GiveBack(Connection& c, OpenTable& t, int64_t bookmark) {
    DropLock(c, t, bookmark);
}

// Loads `bookmark` afresh under its lock (lock > 0) into t.scratch, as it stands now (also inside
// a read scope); inside a transaction no SQL writer changes it from then until the end
// (GetForUpdate). kNotFound when the record went away meanwhile; the lock taken for it is then
// given back.
int16_t LockAndReload(Connection& c, OpenTable& t, int64_t bookmark, const char* call) {
    bool had = Held(c, t).contains(bookmark);
    int16_t st = TakeLock(c, t, bookmark, call, false);
    if (st != kOk) return st;
    c.db->Refresh();
    storage::Status s = t.table->GetForUpdate(bookmark, &t.scratch);
    if (!s.ok() && !had) GiveBack(c, t, bookmark);
    return Mapped(s, call);
}

int16_t Deliver(OpenTable& t, TableControlBlock& b) {
    std::memcpy(b.Buffer, t.scratch.image.data(), kBufferSize);
    t.current = t.scratch.bookmark;
    return kOk;
}

// Runs a write of record `bookmark` that another owner's lock forbids. A lock the connection did
// not hold before is taken for the write only.
template <typename Write>
int16_t Guarded(Connection& c, OpenTable& t, int64_t bookmark, const char* call, Write write) {
    bool had = Held(c, t).contains(bookmark);
    int16_t st = TakeLock(c, t, bookmark, call, true);
    if (st != kOk) return st;
    int16_t result = Mapped(write(), call);
    if (result == kOk) {
        Changed(t);
        if (c.db->InTransaction()) {
            const uint32_t id = t.table->lock_id();
            storage::Status kept = t.table->Keep(bookmark);
            if (!kept.ok()) {
                // Kept by nothing else: the table's locks stay to the end instead.
                c.heldToEnd.insert(id);
                return Mapped(kept, call);
            }
            Kept(c)[id].insert(bookmark);
        }
    }
    if (!had) GiveBack(c, t, bookmark);
    return result;
}

std::shared_ptr<SharedTable> SharedFor(const std::string& identity, const std::string& name) {
    auto& map = Store().shared;
    std::string key = identity + '\n' + name;
    auto& weak = map[key];
    auto shared = weak.lock();
    if (!shared) {
        shared = std::make_shared<SharedTable>();
        weak = shared;
    }
    return shared;
}

// Runs a table call: finds the block's open table, runs `body` on it and traces the result.
template <typename Body>
int16_t TableCall(const char* call, TableControlBlock& b, std::initializer_list<Detail> details, Body body) {
    Connection* c = nullptr;
    int16_t st = kOk;
    if (OpenTable* t = Resolve(b, &c, &st)) st = body(*c, *t);
    TraceCall(call, &b, st, details);
    return st;
}

// Runs a keyed call: `body` gets the catalogue slot of key `keyNo`.
template <typename Body>
int16_t KeyedCall(const char* call, TableControlBlock& b, int16_t keyNo,
                  std::initializer_list<Detail> details, Body body) {
    return TableCall(call, b, details, [&](Connection& c, OpenTable& t) -> int16_t {
        int slot = KeySlot(t, keyNo);
        if (slot < 0) return kBadKey;
        return body(c, t, slot);
    });
}

// One browse step. The cursor reads ahead; what it read ahead is dropped when this process
// changed the table since (another process's change shows with the next read-ahead), and a
// locking step reads its record afresh once it holds the lock.
int16_t Step(Connection& c, OpenTable& t, TableControlBlock& b, int16_t lock, bool forward,
             const char* call) {
    Browse& br = t.browse;
    if (!br.started) return kNoBrowse;
    if (!ValidLock(lock)) return kBadArgument;
    if (const char* injected = faultseam::FailsNow(FaultKind::kRead)) return InjectedFailure(injected, call);
    if (br.seenChanges != t.shared->changes) {
        br.cursor->Forget();
        br.seenChanges = t.shared->changes;
    }
    if (lock == 0) {
        // The hot path: straight from the read-ahead into the buffer.
        int64_t bookmark = 0;
        storage::Status s = br.cursor->Step(forward, &bookmark, b.Buffer);
        if (!s.ok()) return Mapped(s, call);
        t.current = bookmark;
        br.hasCurrent = true;
        return kOk;
    }
    Position before = br.cursor->position();
    t.scratch.image.resize(kBufferSize);
    for (;;) {
        storage::Status s = br.cursor->Step(forward, &t.scratch.bookmark, t.scratch.image.data());
        if (!s.ok()) return Mapped(s, call);
        int16_t st = LockAndReload(c, t, t.scratch.bookmark, call);
        if (st == kOk) break;
        if (st != kNotFound) {
            // The step did not happen: the same record comes again next time.
            br.cursor->Seek(before, br.range);
            return st;
        }
        // Deleted since it was read ahead: go on with the one beyond it.
    }
    br.hasCurrent = true;
    return Deliver(t, b);
}

// 1 when the browse's current record is the first (last) of the whole table in its key order.
// Answers 0 when there is no current record and never fails.
int16_t Edge(TableControlBlock& b, bool last) {
    Connection* c = nullptr;
    int16_t st = kOk;
    OpenTable* t = Resolve(b, &c, &st);
    if (t == nullptr || !t->browse.started || !t->browse.hasCurrent) return 0;
    bool beyond = true;
    storage::Status s = t->table->HasEntryBeyond(t->browse.slot, t->browse.cursor->position(), last, &beyond);
    if (!s.ok()) {
        Mapped(s, last ? "io_is_last" : "io_is_first");
        return 0;
    }
    return beyond ? 0 : 1;
}

int16_t AddRecord(OpenTable& t, TableControlBlock& b, const char* call) {
    int64_t bookmark = 0;
    int16_t st =
        Mapped(t.table->Insert(b.Buffer, internal::MakeRowValues(*t.def, b.Buffer), &bookmark), call);
    if (st == kOk) {
        t.current = bookmark;
        Changed(t);
    }
    return st;
}

int16_t Rewrite(Connection& c, OpenTable& t, TableControlBlock& b, int64_t bookmark, const char* call) {
    return Guarded(c, t, bookmark, call, [&] {
        return t.table->Update(bookmark, b.Buffer, internal::MakeRowValues(*t.def, b.Buffer));
    });
}

enum class TransactionStep { kBegin, kCommit, kRollback };

int16_t Transaction(int16_t connection, TransactionStep step) {
    Connection* c = FindConnection(connection);
    if (c == nullptr) return kNoConnection;
    bool begin = step == TransactionStep::kBegin;
    if (c->db->InTransaction() == begin) return kTransaction;
    storage::Status s;
    switch (step) {
        case TransactionStep::kBegin:
            if (const char* injected = faultseam::FailsNow(FaultKind::kCommit))
                return InjectedFailure(injected, "io_begin");
            return Mapped(c->db->Begin(), "io_begin");
        case TransactionStep::kCommit:
            if (const char* injected = faultseam::FailsNow(FaultKind::kCommit)) {
                // As the engine's failed commit: nothing of the transaction stays.
                c->db->Rollback();
                s = storage::Status::Error(Code::kError, injected);
                break;
            }
            s = c->db->Commit();
            if (s.ok()) {
                EndHeldLocks(c->db);
                return kOk;
            }
            break;  // a failed commit leaves nothing of the transaction
        case TransactionStep::kRollback:
            s = c->db->Rollback();
            break;
    }
    // The transaction has ended, also when its commit failed: its locks go.
    EndHeldLocks(c->db);
    // Rolled-back changes may sit in a browse's read-ahead, of every connection of the session.
    for (auto& [number, k] : Store().connections) {
        if (k->db != c->db) continue;
        for (auto& [slot, t] : k->tables)
            Changed(*t);
    }
    return Mapped(s, step == TransactionStep::kCommit ? "io_commit" : "io_rollback");
}

// ---- Shared transaction sessions ---------------------------------------------------------------

// The connections that joined `leader`'s session.
std::vector<Connection*> Members(const Connection& leader) {
    std::vector<Connection*> out;
    for (auto& [number, c] : Store().connections) {
        if (c->leader == &leader) out.push_back(c.get());
    }
    return out;
}

// Moves the connection's tables onto session `to`: each is opened there again and keeps its
// current record, browse position and bound; its read scopes go with them. A table that cannot
// be opened there leaves everything as it was, unless `forced` (the session the tables ran on is
// going away): that table is closed then, and later calls on it answer kBadTable.
int16_t MoveTo(Connection& c, storage::Database& to, bool forced, const char* call) {
    int16_t st = kOk;
    std::vector<std::pair<OpenTable*, std::unique_ptr<storage::Table>>> moved;
    for (auto it = c.tables.begin(); it != c.tables.end();) {
        std::unique_ptr<storage::Table> table;
        storage::Status s = to.OpenTable(*it->second->def, it->second->name, &table);
        if (s.ok()) {
            moved.emplace_back(it->second.get(), std::move(table));
            ++it;
            continue;
        }
        st = Mapped(s, call);
        if (!forced) return st;
        it = c.tables.erase(it);
    }
    for (auto& [t, table] : moved) {
        Browse& br = t->browse;
        if (br.cursor) {
            std::unique_ptr<storage::Cursor> cursor = table->NewCursor(br.slot);
            cursor->Seek(br.cursor->position(), br.range);
            br.cursor = std::move(cursor);
        }
        t->table = std::move(table);
    }
    for (int i = 0; i < c.readScopes; ++i)
        c.db->EndRead();
    for (int i = 0; i < c.readScopes; ++i)
        to.BeginRead();
    c.db = &to;
    return st;
}

// Sends a connection that joined another's session back to its own.
int16_t Leave(Connection& c, bool forced, const char* call) {
    int16_t st = MoveTo(c, *c.own, forced, call);
    if (st == kOk || forced) c.leader = nullptr;
    return st;
}

// Why the installation's database cannot be reached as the settings stand, or empty.
std::string SettingsProblem(const InstallationSettings& settings) {
    if (!SettingsError().empty()) return SettingsError();
    if (settings.engine != "sqlite" && settings.engine != "postgres")
        return "database engine '" + settings.engine + "' is not available";
    return {};
}

}  // namespace

// ---- Connections and library-wide calls -------------------------------------------------------

int16_t io_createDatabase(std::string* reason) {
    const InstallationSettings& settings = Settings();
    std::string error = SettingsProblem(settings);
    if (error.empty()) {
        if (settings.engine == "sqlite") {
            storage::CreateSqlite(settings.databaseFile, &error);
        } else {
            // The server's database is made by its administrator; a connection makes the store's
            // schema objects in it.
            storage::OpenPostgres(settings.postgresConnInfo, settings.databaseUser, settings.defaultPassword,
                                  &error);
        }
    }
    int16_t st = error.empty() ? kOk : kCreateFailed;
    if (st != kOk) internal::TraceLine(0, "io_createDatabase: " + error);
    TraceCall("io_createDatabase", nullptr, st);
    if (reason != nullptr) *reason = error;
    return st;
}

int16_t io_connect(int16_t n, int16_t& connection) {
    const InstallationSettings& settings = Settings();
    std::string error = SettingsProblem(settings);
    std::unique_ptr<storage::Database> db;
    if (!error.empty()) {
        // the settings say why
    } else if (settings.engine == "sqlite") {
        db = storage::OpenSqlite(settings.databaseFile, &error);
    } else {
        db = storage::OpenPostgres(settings.postgresConnInfo, settings.databaseUser, settings.defaultPassword,
                                   &error);
    }
    if (!db) {
        internal::TraceLine(0, "io_connect: " + error);
        TraceCall("io_connect", nullptr, kConnectFailed);
        return kConnectFailed;
    }
    StoreState& s = Store();
    int16_t number = s.lastConnection;
    do {
        number = number >= 32767 ? 1 : number + 1;
    } while (s.connections.count(number));
    auto c = std::make_unique<Connection>();
    c->number = number;
    c->own = std::move(db);
    c->db = c->own.get();
    s.connections[number] = std::move(c);
    s.lastConnection = number;
    connection = number;
    TraceCall("io_connect", nullptr, kOk, {{"conn", number}});
    return kOk;
}

int16_t io_disconnect(int16_t n, int16_t connection) {
    auto& cs = Store().connections;
    auto it = cs.find(connection);
    int16_t st = kNoConnection;
    if (it != cs.end()) {
        Connection& c = *it->second;
        std::vector<Connection*> members = Members(c);
        // A shared transaction goes as a whole: the changes made under this connection's locks,
        // which go now, are never committed by another.
        if ((c.leader != nullptr || !members.empty()) && c.db->InTransaction())
            Transaction(connection, TransactionStep::kRollback);
        for (Connection* m : members)
            Leave(*m, true, "io_disconnect");
        if (c.leader != nullptr) {
            for (int i = 0; i < c.readScopes; ++i)
                c.db->EndRead();
        }
        cs.erase(it);  // rolls back, closes tables, and its lock file frees the locks
        st = kOk;
    }
    TraceCall("io_disconnect", nullptr, st, {{"conn", connection}});
    return st;
}

int16_t io_setup(int16_t connection) {
    return FindConnection(connection) ? kOk : kNoConnection;
}

int16_t io_set_userid(const std::string& userId) {
    std::string id = Trimmed(userId);
    if (!internal::IsPlainName(id)) return kBadName;
    Store().userId = id;
    return kOk;
}

int16_t io_setDirectory(int16_t connection, std::string& directory, std::string& prefix) {
    Connection* c = FindConnection(connection);
    if (c == nullptr) return kNoConnection;
    std::string p = Trimmed(prefix);
    if (!internal::IsPlainName(p)) return kBadName;
    c->directory = Trimmed(directory);
    c->prefix = p;
    TraceCall("io_setDirectory", nullptr, kOk, {{"conn", connection}});
    return kOk;
}

int16_t io_getDirectory(int16_t connection, std::string& buffer, int16_t& length, std::string& code) {
    Connection* c = FindConnection(connection);
    if (c == nullptr) return kNoConnection;
    constexpr size_t kDirectorySize = 150;
    buffer = c->directory.substr(0, kDirectorySize);
    length = static_cast<int16_t>(buffer.size());
    buffer.resize(kDirectorySize, ' ');
    code = c->prefix.substr(0, kCodeSize);
    code.resize(kCodeSize, ' ');
    return kOk;
}

int16_t io_setMainHwnd(int16_t connection, int32_t window) {
    Connection* c = FindConnection(connection);
    if (c == nullptr) return kNoConnection;
    c->window = window;
    return kOk;
}

int16_t io_appTerminate() {
    return kOk;
}

int16_t io_db_type() {
    return static_cast<int16_t>(Settings().storageKind);
}

int16_t io_startClock() {
    StoreState& s = Store();
    if (!s.clockShown && s.showClock) s.showClock();
    s.clockShown = true;
    return kOk;
}

int16_t io_stopClock() {
    StoreState& s = Store();
    if (s.clockShown && s.hideClock) s.hideClock();
    s.clockShown = false;
    return kOk;
}

void io_setClockCallbacks(std::function<void()> show, std::function<void()> hide) {
    Store().showClock = std::move(show);
    Store().hideClock = std::move(hide);
}

int16_t io_release_handle(int16_t connection) {
    return FindConnection(connection) ? kOk : kNoConnection;
}

int16_t io_getSqlCmd(std::string& buffer) {
    buffer.clear();
    return kOk;
}

EngineFailures io_engineFailures() {
    return Failures();
}

int16_t io_begin(int16_t connection) {
    return Transaction(connection, TransactionStep::kBegin);
}
int16_t io_commit(int16_t connection) {
    return Transaction(connection, TransactionStep::kCommit);
}
int16_t io_rollback(int16_t connection) {
    return Transaction(connection, TransactionStep::kRollback);
}

int16_t io_shareSession(int16_t connection, int16_t leader) {
    auto done = [&](int16_t st) {
        TraceCall("io_shareSession", nullptr, st, {{"conn", connection}, {"leader", leader}});
        return st;
    };
    Connection* c = FindConnection(connection);
    Connection* l = FindConnection(leader);
    if (c == nullptr || l == nullptr) return done(kNoConnection);
    // Joining a connection that shares a session joins that session.
    Connection* root = l->leader != nullptr ? l->leader : l;
    if (c == root || c->leader == root) return done(kOk);
    if (c->leader != nullptr || !Members(*c).empty()) return done(kBadArgument);
    if (c->db->InTransaction() || root->db->InTransaction()) return done(kTransaction);
    if (c->own->identity() != root->own->identity()) {
        internal::TraceLine(0, "io_shareSession: connections to two databases cannot share a transaction");
        return done(kBadArgument);
    }
    int16_t st = MoveTo(*c, *root->db, false, "io_shareSession");
    if (st == kOk) c->leader = root;
    return done(st);
}

int16_t io_leaveSession(int16_t connection) {
    auto done = [&](int16_t st) {
        TraceCall("io_leaveSession", nullptr, st, {{"conn", connection}});
        return st;
    };
    Connection* c = FindConnection(connection);
    if (c == nullptr) return done(kNoConnection);
    std::vector<Connection*> members = Members(*c);
    if (c->leader == nullptr && members.empty()) return done(kOk);
    if (c->db->InTransaction()) return done(kTransaction);
    if (c->leader != nullptr) return done(Leave(*c, false, "io_leaveSession"));
    // The leader leaving ends the sharing of every connection that joined it.
    int16_t st = kOk;
    for (Connection* m : members) {
        int16_t left = Leave(*m, false, "io_leaveSession");
        if (st == kOk) st = left;
    }
    return done(st);
}

int16_t io_beginRead(int16_t connection) {
    Connection* c = FindConnection(connection);
    if (c == nullptr) return kNoConnection;
    ++c->readScopes;
    c->db->BeginRead();
    return kOk;
}

int16_t io_endRead(int16_t connection) {
    Connection* c = FindConnection(connection);
    if (c == nullptr) return kNoConnection;
    if (c->readScopes == 0) return kTransaction;
    --c->readScopes;
    c->db->EndRead();
    return kOk;
}

// ---- Table calls -------------------------------------------------------------------------------

int16_t io_open(TableControlBlock& block, std::string& path) {
    auto done = [&](int16_t st) {
        TraceCall("io_open", &block, st);
        return st;
    };
    Connection* c = FindConnection(block.ConnectionNo);
    if (c == nullptr) return done(kNoConnection);
    std::string code = CodeOf(block);
    const TableDef* def = catalogue::FindTable(code);
    if (def == nullptr || c->prefix.empty()) return done(kOpenRefused);
    std::string name;
    if (def->code == "PL" && io_db_type() != kPickListSharedKind) {
        // One table per user: the user named by the open, else the one io_set_userid gave.
        std::string user = Trimmed(path);
        if (user.empty()) user = Store().userId;
        if (!internal::IsPlainName(user)) return done(kBadName);
        def = &catalogue::PerUserPickList();
        name = internal::SqlTableName(c->prefix, def->code, user);
    } else {
        name = internal::SqlTableName(c->prefix, def->code);
    }
    auto t = std::make_unique<OpenTable>();
    storage::Status s = c->db->OpenTable(*def, name, &t->table);
    if (s.ok() && def->code == "FILE") {
        // The freeze history goes with the files: SQL statements write it beside FILE.
        std::unique_ptr<storage::Table> history;
        const TableDef* frz = catalogue::FindTable("FRZ");
        s = c->db->OpenTable(*frz, internal::SqlTableName(c->prefix, frz->code), &history);
    }
    if (!s.ok()) {
        Mapped(s, "io_open");
        return done(kOpenRefused);
    }
    t->def = def;
    t->directory = c->directory;
    t->prefix = c->prefix;
    t->name = name;
    t->shared = SharedFor(c->db->identity(), name);
    c->tables[TableSlot(block)] = std::move(t);
    return done(kOk);
}

int16_t io_close(TableControlBlock& block) {
    return TableCall("io_close", block, {}, [&](Connection& c, OpenTable&) {
        c.tables.erase(TableSlot(block));
        return kOk;
    });
}

int16_t io_read(TableControlBlock& block, int16_t keyNo, int16_t lock) {
    return KeyedCall(
        "io_read", block, keyNo, {{"key", keyNo}, {"lock", lock}},
        [&](Connection& c, OpenTable& t, int slot) -> int16_t {
            if (!ValidLock(lock)) return kBadArgument;
            if (const char* injected = faultseam::FailsNow(FaultKind::kRead))
                return InjectedFailure(injected, "io_read");
            internal::KeyBytesInto(t.def->keys[slot], block.Buffer, t.key);
            if (lock == 0) {
                // Straight into the buffer, which a miss leaves as it was.
                int64_t bookmark = 0;
                int16_t st = Mapped(t.table->Find(slot, t.key, &bookmark, block.Buffer), "io_read");
                if (st == kOk) t.current = bookmark;
                return st;
            }
            // A locking read begins an update: it finds the record as it stands now.
            c.db->Refresh();
            t.scratch.image.resize(kBufferSize);
            int16_t st =
                Mapped(t.table->Find(slot, t.key, &t.scratch.bookmark, t.scratch.image.data()), "io_read");
            if (st == kOk) st = LockAndReload(c, t, t.scratch.bookmark, "io_read");
            return st == kOk ? Deliver(t, block) : st;
        });
}

int16_t io_find(TableControlBlock& block, int16_t keyNo) {
    return KeyedCall("io_find", block, keyNo, {{"key", keyNo}}, [&](Connection&, OpenTable& t, int slot) {
        if (const char* injected = faultseam::FailsNow(FaultKind::kRead))
            return InjectedFailure(injected, "io_find");
        internal::KeyBytesInto(t.def->keys[slot], block.Buffer, t.key);
        return Mapped(t.table->Find(slot, t.key, nullptr, nullptr), "io_find");
    });
}

int16_t io_add(TableControlBlock& block) {
    return TableCall("io_add", block, {}, [&](Connection&, OpenTable& t) -> int16_t {
        if (const char* injected = faultseam::FailsNow(FaultKind::kWrite))
            return InjectedFailure(injected, "io_add");
        return AddRecord(t, block, "io_add");
    });
}

int16_t io_write(TableControlBlock& block) {
    return TableCall("io_write", block, {}, [&](Connection&, OpenTable& t) -> int16_t {
        if (const char* injected = faultseam::FailsNow(FaultKind::kWrite))
            return InjectedFailure(injected, "io_write");
        return AddRecord(t, block, "io_write");
    });
}

int16_t io_rewrite(TableControlBlock& block) {
    return TableCall("io_rewrite", block, {}, [&](Connection& c, OpenTable& t) -> int16_t {
        if (t.current == 0) return kNoCurrentRecord;
        if (const char* injected = faultseam::FailsNow(FaultKind::kWrite))
            return InjectedFailure(injected, "io_rewrite");
        return Rewrite(c, t, block, t.current, "io_rewrite");
    });
}

int16_t io_delete(TableControlBlock& block) {
    return TableCall("io_delete", block, {}, [&](Connection& c, OpenTable& t) -> int16_t {
        int64_t bookmark = t.current;
        if (bookmark == 0) return kNoCurrentRecord;
        if (const char* injected = faultseam::FailsNow(FaultKind::kWrite))
            return InjectedFailure(injected, "io_delete");
        int16_t st = Guarded(c, t, bookmark, "io_delete", [&] { return t.table->Delete(bookmark); });
        if (st == kOk || st == kNotFound) {
            GiveBack(c, t, bookmark);
            t.current = 0;
        }
        return st;
    });
}

int16_t io_unlock(TableControlBlock& block) {
    return TableCall("io_unlock", block, {}, [&](Connection& c, OpenTable& t) {
        auto& held = Held(c, t);
        // Locks held to the end of the transaction go with it, not before. What the transaction
        // changed stays kept to its end all the same.
        if (c.heldToEnd.count(t.table->lock_id())) return kOk;
        if (!held.empty()) c.own->UnlockTable(t.table->lock_id());
        held.clear();
        return kOk;
    });
}

int16_t io_holdLocks(TableControlBlock& block) {
    return TableCall("io_holdLocks", block, {}, [&](Connection& c, OpenTable& t) -> int16_t {
        if (!c.db->InTransaction()) return kTransaction;
        ForgetLostLocks(c);
        c.heldToEnd.insert(t.table->lock_id());
        return kOk;
    });
}

int16_t io_get_bookmark(TableControlBlock& block, int32_t& bookmark) {
    return TableCall("io_get_bookmark", block, {}, [&](Connection&, OpenTable& t) -> int16_t {
        if (t.current == 0) return kNoCurrentRecord;
        bookmark = static_cast<int32_t>(t.current);
        return kOk;
    });
}

int16_t io_readrec(TableControlBlock& block, int32_t& bookmark, int16_t lock) {
    return TableCall("io_readrec", block, {{"record", bookmark}, {"lock", lock}},
                     [&](Connection& c, OpenTable& t) -> int16_t {
                         if (!ValidLock(lock) || bookmark <= 0) return kBadArgument;
                         if (const char* injected = faultseam::FailsNow(FaultKind::kRead))
                             return InjectedFailure(injected, "io_readrec");
                         int16_t st = lock != 0 ? LockAndReload(c, t, bookmark, "io_readrec")
                                                : Mapped(t.table->Get(bookmark, &t.scratch), "io_readrec");
                         return st == kOk ? Deliver(t, block) : st;
                     });
}

int16_t io_rewrec(TableControlBlock& block, int32_t& bookmark) {
    return TableCall("io_rewrec", block, {{"record", bookmark}}, [&](Connection& c, OpenTable& t) -> int16_t {
        if (bookmark <= 0) return kBadArgument;
        if (const char* injected = faultseam::FailsNow(FaultKind::kWrite))
            return InjectedFailure(injected, "io_rewrec");
        int16_t st = Rewrite(c, t, block, bookmark, "io_rewrec");
        if (st == kOk) t.current = bookmark;
        return st;
    });
}

// ---- Browses -----------------------------------------------------------------------------------

int16_t io_startRange(TableControlBlock& block, int16_t keyNo) {
    return KeyedCall("io_startRange", block, keyNo, {{"key", keyNo}},
                     [&](Connection&, OpenTable& t, int slot) {
                         const KeyDef& key = t.def->keys[slot];
                         t.bound = {true, keyNo, internal::KeyBytes(key, block.Buffer),
                                    internal::RaisedKeyBytes(key, block.Buffer)};
                         return kOk;
                     });
}

int16_t io_start(TableControlBlock& block, int16_t keyNo, int16_t flag, int16_t mode) {
    return KeyedCall("io_start", block, keyNo, {{"key", keyNo}, {"flag", flag}, {"mode", mode}},
                     [&](Connection&, OpenTable& t, int slot) -> int16_t {
                         bool forward = mode == 1 || mode == 1025 || mode == 2049;
                         bool backward = mode == 2 || mode == 1026 || mode == 2050;
                         if ((flag != 0 && flag != -1) || (!forward && !backward)) return kBadArgument;

                         // The bound serves this start only, whatever its key.
                         Bound bound = std::move(t.bound);
                         t.bound = {};
                         if (const char* injected = faultseam::FailsNow(FaultKind::kRead)) {
                             // A start that fails leaves no browse: a step after it answers kNoBrowse.
                             t.browse.started = false;
                             t.browse.hasCurrent = false;
                             return InjectedFailure(injected, "io_start");
                         }
                         std::string start = internal::KeyBytes(t.def->keys[slot], block.Buffer);
                         storage::Range range;
                         Position at;
                         at.key = start;
                         if (bound.set && bound.keyNo == keyNo) {
                             // Covers min(B, S) .. max(B raised, S); forward from min(S, B raised), backward
                             // from max(S, B).
                             range.low = std::min(bound.low, start);
                             range.high = std::max(bound.raised, start);
                             at.key = forward ? std::min(start, bound.raised) : std::max(start, bound.low);
                         }
                         // Flag 0 takes the records equal to the start point; -1 passes them.
                         bool atKey = flag == 0;
                         at.bookmark = forward == atKey ? Position::kBefore : Position::kAfter;

                         Browse& br = t.browse;
                         if (!br.cursor || br.slot != slot) br.cursor = t.table->NewCursor(slot);
                         br.slot = slot;
                         br.range = range;
                         br.cursor->Seek(at, range);
                         br.started = true;
                         br.hasCurrent = false;
                         br.seenChanges = t.shared->changes;
                         return kOk;
                     });
}

int16_t io_next(TableControlBlock& block, int16_t lock) {
    return TableCall("io_next", block, {{"lock", lock}},
                     [&](Connection& c, OpenTable& t) { return Step(c, t, block, lock, true, "io_next"); });
}

int16_t io_prev(TableControlBlock& block, int16_t lock) {
    return TableCall("io_prev", block, {{"lock", lock}},
                     [&](Connection& c, OpenTable& t) { return Step(c, t, block, lock, false, "io_prev"); });
}

int16_t io_endstart(TableControlBlock& block) {
    return TableCall("io_endstart", block, {}, [&](Connection&, OpenTable& t) {
        t.browse.started = false;
        t.browse.hasCurrent = false;
        t.bound = {};
        return kOk;
    });
}

int16_t io_is_first(TableControlBlock& block) {
    return Edge(block, false);
}
int16_t io_is_last(TableControlBlock& block) {
    return Edge(block, true);
}

}  // namespace recordio
