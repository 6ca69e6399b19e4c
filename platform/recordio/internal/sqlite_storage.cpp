// The SQLite engine of the record store.
//
// One database file holds every data set. A record table with a key 0 keeps its rows in that
// key's order, so that a walk in key 0 order reads the table's pages one after the other and a
// read by key 0 is one descent:
//   bookmark INTEGER NOT NULL, <code>_key0 NOT NULL, <code>_key<N> ..., <named columns> ...,
//   image BLOB, PRIMARY KEY (<code>_key0), or (<code>_key0, bookmark) when key 0 has duplicates,
//   WITHOUT ROWID
// with a unique index on bookmark (the reads and rewrites by record number) and one index per
// further key: on (key) when it is unique, else on (key, bookmark). Its record numbers come from
// the counter `<table>_seq` in boxwell_sequences. Where columns are the authority for bytes of the
// image (FILE), such a table also has `set_by_sql`: the store writes a row's image with those bytes
// in place and the column 0 or -1 (another value than before), and a trigger sets it to 1 when
// an SQL statement changes the image or one of those columns without it; a browse reads the
// columns only for the rows marked so (a keyed read always reads them). A table without a key 0 is
//   bookmark INTEGER PRIMARY KEY AUTOINCREMENT, <code>_key<N> ..., <named columns> ..., image BLOB
// with one index per key (UNIQUE for unique keys). Either way a key's entries are ordered by
// (key, bookmark), which is the order browses walk. Key columns are BLOBs, except those SQL
// statements touch, which are TEXT like the named columns (sqlaccess.h says why).
//
// A database made before record tables were kept in key 0 order (user_version 0) is read as it
// is: its tables, and those it gains later, all have the second form. A new database has 16 KiB
// pages (see kPageSize).
// boxwell_tables registers every record table with the number its record locks use and the key
// layout it was created with; boxwell_sequences holds the free-standing sequences and the record
// counters. Images are stored without their trailing blanks.
//
// A database is made once, by CreateSqlite, with its lock file beside it; a connection creates
// neither.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "recordio/internal/batch_cursor.h"
#include "recordio/internal/lock_file.h"
#include "recordio/internal/sqlite_handle.h"
#include "recordio/internal/storage.h"
#include "recordio/recordio.h"
#include "recordio/settings.h"
#include "recordio/sqlaccess.h"

namespace recordio {
namespace internal {

namespace {

// The store's bookkeeping tables, made with a new database.
constexpr const char* kBookkeeping =
    "CREATE TABLE boxwell_tables ("
    "  id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, layout TEXT NOT NULL);"
    "CREATE TABLE boxwell_sequences (name TEXT PRIMARY KEY, value INTEGER NOT NULL);";

// user_version of a database whose record tables keep their rows in key 0 order.
constexpr int kClusteredLayout = 1;
// The column of a clustered table that says an SQL statement changed its image or its columns.
constexpr const char* kSetBySql = "set_by_sql";
// The page size of a new database. A table kept in key order keeps whole rows in its inner pages
// as well as its leaves, and moves the part of a row beyond about a quarter of a page to overflow
// pages: with 16 KiB a record of 1,536 bytes and its columns stay in place, an inner page leads to
// about ten others, and a walk reads its table with half the reads of 8 KiB pages.
constexpr int kPageSize = 16384;

}  // namespace

int IsClusteredTable(sqlite3* db, const std::string& table, bool* clustered) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_index_list(?1) WHERE origin = 'pk'", -1, &st,
                                nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            *clustered = sqlite3_column_int(st, 0) > 0;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

std::string NextRecordNumberSql(const std::string& table) {
    const std::string top = "(SELECT coalesce(max(bookmark), 0) FROM \"" + table + "\")";
    return "INSERT INTO boxwell_sequences (name, value) VALUES ('" + table + "_seq', " + top +
           " + 1) ON CONFLICT (name) DO UPDATE SET value = max(value, " + top + ") + 1 RETURNING value";
}

sqlite3* OpenSqliteHandle(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "no database file is set in the installation settings";
        return nullptr;
    }
    // Opening never creates: a missing file is a typo or an unmounted share, not a new database.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        *error = "the database file " + path + " does not exist (a new database is made by tools/demodata)";
        return nullptr;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const std::string& what) {
        *error = what + " " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail("cannot open");
    // Lookaside slots that hold a whole record image: a read's column values then need no malloc.
    sqlite3_db_config(db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 2048, 128);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Asked before anything is set: a file of another program is left as it is, and a file that
    // is no database fails here.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'boxwell_tables'", -1, &check,
        nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    const bool ours = rc == SQLITE_ROW && sqlite3_column_int(check, 0) == 1;
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail("cannot use");
    if (!ours) {
        *error = path + " is a database of some other program, not of the record store";
        sqlite3_close(db);
        return nullptr;
    }
    const std::string setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-" +
                              std::to_string(Settings().pageCacheMiB * 1024) + ";";
    rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail("cannot use");
    std::string fnError;
    if (!RegisterSqlFunctions(db, fnError)) {
        *error = fnError;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace internal

namespace storage {
namespace {

using catalogue::KeyDef;
using catalogue::TableDef;

// Browse batches: in-process reads cost little per query.
constexpr int kLargestBatch = 512;

// A prepared statement, finalized with its owner.
class Stmt {
  public:
    Stmt() = default;
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    bool prepared() const { return st_ != nullptr; }
    int Prepare(sqlite3* db, const std::string& sql) {
        return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &st_, nullptr);
    }
    sqlite3_stmt* get() const { return st_; }

  private:
    sqlite3_stmt* st_ = nullptr;
};

// Resets a statement when it goes out of scope, so no read stays open between calls.
class Use {
  public:
    explicit Use(sqlite3_stmt* st) : st_(st) {}
    ~Use() { sqlite3_reset(st_); }

  private:
    sqlite3_stmt* st_;
};

std::string Quote(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

Status EngineError(sqlite3* db, const char* what) {
    return Status::Error(Code::kError, std::string(what) + ": " + sqlite3_errmsg(db));
}

Status FromStepResult(sqlite3* db, int rc, const char* what) {
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return Status::Ok();
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return Status::Error(Code::kDuplicate);
    return EngineError(db, what);
}

// What a connection has open with the engine: the caller's write transaction, and the read
// transaction of a read scope. Tables ask before each statement (Reading, Writing).
class TransactionState {
  public:
    explicit TransactionState(sqlite3* db) : db_(db) {}

    Status Begin() {
        Status s = Writing();
        if (!s.ok()) return s;
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return EngineError(db_, "BEGIN IMMEDIATE");
        inTransaction_ = true;
        return Status::Ok();
    }
    // A commit that fails leaves no transaction behind: SQLite may have rolled it back itself
    // (a full disk), else it is rolled back here.
    Status Commit() {
        inTransaction_ = false;
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return Status::Ok();
        Status s = EngineError(db_, "COMMIT");
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return s;
    }
    Status Rollback() {
        inTransaction_ = false;
        if (sqlite3_get_autocommit(db_)) return Status::Ok();  // SQLite rolled it back after a failure
        if (sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
            return EngineError(db_, "ROLLBACK");
        return Status::Ok();
    }
    bool InTransaction() const { return inTransaction_; }

    void BeginRead() { ++readDepth_; }
    void EndRead() {
        if (readDepth_ > 0 && --readDepth_ == 0) EndReadTransaction();
    }

    // Before a read: inside a read scope, the read transaction is opened if need be.
    Status Reading() {
        if (readDepth_ == 0 || readOpen_ || inTransaction_ || !sqlite3_get_autocommit(db_))
            return Status::Ok();
        if (!begin_) {
            if (sqlite3_prepare_v3(db_, "BEGIN", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr) !=
                    SQLITE_OK ||
                sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &end_, nullptr) != SQLITE_OK)
                return EngineError(db_, "prepare read transaction");
        }
        int rc = sqlite3_step(begin_);
        sqlite3_reset(begin_);
        if (rc != SQLITE_DONE) return EngineError(db_, "BEGIN");
        readOpen_ = true;
        return Status::Ok();
    }
    // Before a write: the read transaction ends, so the write lands as outside a scope. Inside a
    // write transaction that SQLite has rolled back itself after a failure, writes are refused
    // until the caller ends it: they would land outside any transaction.
    Status Writing() {
        if (inTransaction_ && sqlite3_get_autocommit(db_))
            return Status::Error(Code::kError,
                                 "the database rolled the transaction back after a failure: end it");
        EndReadTransaction();
        return Status::Ok();
    }

    ~TransactionState() {
        sqlite3_finalize(begin_);
        sqlite3_finalize(end_);
    }

  private:
    void EndReadTransaction() {
        if (!readOpen_) return;
        readOpen_ = false;
        sqlite3_step(end_);
        sqlite3_reset(end_);
    }

    sqlite3* db_;
    bool inTransaction_ = false;
    int readDepth_ = 0;
    bool readOpen_ = false;  // the read scope's transaction is open
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* end_ = nullptr;
};

class SqliteTable final : public BatchScanTable {
  public:
    // `clustered`: the table keeps its rows in key 0 order; `marked`: it has set_by_sql (see above).
    SqliteTable(sqlite3* db, TransactionState* txn, internal::LockFile* locks, const TableDef& def,
                std::string name, uint32_t lockId, bool clustered, bool marked)
        : BatchScanTable(kLargestBatch),
          db_(db),
          txn_(txn),
          locks_(locks),
          def_(def),
          name_(std::move(name)),
          lockId_(lockId),
          clustered_(clustered),
          marked_(marked),
          perSlot_(def.keys.size()) {
        // The columns a read needs: image, then every column that is the authority for some bytes.
        select_ = "bookmark, image";
        for (const KeyDef& k : def_.keys) {
            if (!k.sqlVisible) continue;
            select_ += ", " + Quote(internal::KeyColumnName(def_, k));
            authorities_ = true;
        }
        for (const auto& c : def_.columns) {
            select_ += ", " + Quote(c.name);
            authorities_ = true;
        }
    }

    Status Find(int slot, std::string_view key, int64_t* bookmark, char* image) override {
        const bool read = image != nullptr;
        Stmt& st = read ? perSlot_[slot].find : perSlot_[slot].exists;
        if (!st.prepared()) {
            std::string sql =
                read ? "SELECT " + select_ + " FROM " + Quote(name_) + " WHERE " + KeyColumn(slot) + " = ?1" +
                           (def_.keys[slot].unique ? "" : " ORDER BY bookmark LIMIT 1")
                     : "SELECT 1 FROM " + Quote(name_) + " WHERE " + KeyColumn(slot) + " = ?1 LIMIT 1";
            if (st.Prepare(db_, sql) != SQLITE_OK) return EngineError(db_, "prepare find");
        }
        if (Status s = txn_->Reading(); !s.ok()) return s;
        Use use(st.get());
        BindKey(st.get(), 1, slot, key);
        return StepOne(st.get(), bookmark, image, "find");
    }

    Status Get(int64_t bookmark, Record* out) override {
        if (!get_.prepared() && get_.Prepare(db_, "SELECT " + select_ + " FROM " + Quote(name_) +
                                                      " WHERE bookmark = ?1") != SQLITE_OK) {
            return EngineError(db_, "prepare get");
        }
        if (Status s = txn_->Reading(); !s.ok()) return s;
        Use use(get_.get());
        sqlite3_bind_int64(get_.get(), 1, bookmark);
        out->image.resize(kBufferSize);
        return StepOne(get_.get(), &out->bookmark, out->image.data(), "get");
    }

    Status GetForUpdate(int64_t bookmark, Record* out) override {
        Status s = CheckFree(bookmark);
        return s.ok() ? Get(bookmark, out) : s;
    }

    Status CheckFree(int64_t bookmark) override {
        bool kept = false;
        if (!locks_->KeptElsewhere(lockId_, bookmark, &kept))
            return Status::Error(Code::kError, std::string("record lock: ") + std::strerror(errno));
        return kept ? Status::Error(Code::kInUse) : Status::Ok();
    }

    Status Keep(int64_t bookmark) override {
        if (locks_->Keep(lockId_, bookmark)) return Status::Ok();
        return Status::Error(Code::kError, std::string("record lock: ") + std::strerror(errno));
    }

    Status Insert(const char* image, const internal::RowValues& values, int64_t* bookmark) override {
        if (!insert_.prepared()) {
            std::string cols, params;
            int n = 0;
            for (const std::string& c : internal::StoredColumns(def_)) {
                cols += (n ? ", " : "") + Quote(c);
                params += (n ? ", ?" : "?") + std::to_string(n + 1);
                ++n;
            }
            // A clustered table is given its record number, after the row's values.
            if (clustered_) {
                cols += ", bookmark";
                params += ", ?" + std::to_string(n + 1);
            }
            if (marked_) {
                cols += ", " + std::string(internal::kSetBySql);
                params += ", 0";
            }
            if (insert_.Prepare(db_, "INSERT INTO " + Quote(name_) + " (" + cols + ") VALUES (" + params +
                                         ")") != SQLITE_OK) {
                return EngineError(db_, "prepare insert");
            }
        }
        if (Status s = txn_->Writing(); !s.ok()) return s;
        if (!clustered_) {
            Use use(insert_.get());
            BindRow(insert_.get(), image, values);
            Status s = FromStepResult(db_, sqlite3_step(insert_.get()), "insert");
            if (s.ok()) *bookmark = sqlite3_last_insert_rowid(db_);
            return s;
        }
        // The number and the row land together: in the caller's transaction, else in one of their own.
        const bool own = sqlite3_get_autocommit(db_) != 0;
        if (own && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return EngineError(db_, "BEGIN IMMEDIATE");
        int64_t number = 0;
        Status s = NextRecordNumber(&number);
        if (s.ok()) {
            Use use(insert_.get());
            const int n = BindRow(insert_.get(), image, values);
            sqlite3_bind_int64(insert_.get(), n + 1, number);
            s = FromStepResult(db_, sqlite3_step(insert_.get()), "insert");
        }
        if (own && s.ok() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            s = EngineError(db_, "COMMIT");
        if (own && !s.ok() && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (s.ok()) *bookmark = number;
        return s;
    }

    Status Update(int64_t bookmark, const char* image, const internal::RowValues& values) override {
        if (!update_.prepared()) {
            std::string sets;
            int n = 0;
            for (const std::string& c : internal::StoredColumns(def_)) {
                sets += (n ? ", " : "") + Quote(c) + " = ?" + std::to_string(n + 1);
                ++n;
            }
            // Another value than before: the trigger then knows the store wrote the row.
            const std::string mark = internal::kSetBySql;
            if (marked_) sets += ", " + mark + " = CASE " + mark + " WHEN 0 THEN -1 ELSE 0 END";
            if (update_.Prepare(db_, "UPDATE " + Quote(name_) + " SET " + sets + " WHERE bookmark = ?" +
                                         std::to_string(n + 1)) != SQLITE_OK) {
                return EngineError(db_, "prepare update");
            }
        }
        if (Status s = txn_->Writing(); !s.ok()) return s;
        Use use(update_.get());
        int n = BindRow(update_.get(), image, values);
        sqlite3_bind_int64(update_.get(), n + 1, bookmark);
        Status s = FromStepResult(db_, sqlite3_step(update_.get()), "update");
        if (s.ok() && sqlite3_changes(db_) == 0) return Status::Error(Code::kNotFound);
        return s;
    }

    Status Delete(int64_t bookmark) override {
        if (!delete_.prepared() &&
            delete_.Prepare(db_, "DELETE FROM " + Quote(name_) + " WHERE bookmark = ?1") != SQLITE_OK) {
            return EngineError(db_, "prepare delete");
        }
        if (Status s = txn_->Writing(); !s.ok()) return s;
        Use use(delete_.get());
        sqlite3_bind_int64(delete_.get(), 1, bookmark);
        Status s = FromStepResult(db_, sqlite3_step(delete_.get()), "delete");
        if (s.ok() && sqlite3_changes(db_) == 0) return Status::Error(Code::kNotFound);
        return s;
    }

    Status HasEntryBeyond(int slot, const Position& at, bool after, bool* yes) override {
        Stmt& st = after ? perSlot_[slot].after : perSlot_[slot].before;
        if (!st.prepared()) {
            std::string sql = "SELECT 1 FROM " + Quote(name_) + " WHERE (" + KeyColumn(slot) +
                              ", bookmark) " + (after ? ">" : "<") + " (?1, ?2) LIMIT 1";
            if (st.Prepare(db_, sql) != SQLITE_OK) return EngineError(db_, "prepare edge");
        }
        if (Status s = txn_->Reading(); !s.ok()) return s;
        Use use(st.get());
        BindKey(st.get(), 1, slot, at.key);
        sqlite3_bind_int64(st.get(), 2, at.bookmark);
        int rc = sqlite3_step(st.get());
        *yes = rc == SQLITE_ROW;
        return FromStepResult(db_, rc, "edge");
    }

    uint32_t lock_id() const override { return lockId_; }

  private:
    struct PerSlot {
        Stmt find, exists, after, before;
        Stmt scan[2][2];  // [forward][bounded]
    };

    Status Scan(int slot, bool forward, const Position& at, const Range& range, int limit,
                Batch& out) override {
        const std::optional<std::string>& end = forward ? range.high : range.low;
        Stmt& st = perSlot_[slot].scan[forward][end.has_value()];
        if (!st.prepared()) {
            std::string k = KeyColumn(slot);
            // A marked table's rows hold their columns' bytes in the image unless marked.
            const std::string what =
                marked_ ? "bookmark, image, " + std::string(internal::kSetBySql) : select_;
            std::string sql = "SELECT " + k + ", " + what + " FROM " + Quote(name_) + " WHERE (" + k +
                              ", bookmark) " + (forward ? ">" : "<") + " (?1, ?2)";
            if (end) sql += " AND " + k + (forward ? " <= ?3" : " >= ?3");
            // A unique key orders its entries alone; a further term would make SQLite sort the rows
            // of a clustered table, whose index on the key holds key 0 after it, not the number.
            const char* desc = forward ? "" : " DESC";
            sql += " ORDER BY " + k + desc;
            if (!def_.keys[slot].unique) sql += ", bookmark" + std::string(desc);
            sql += " LIMIT ?4";
            if (st.Prepare(db_, sql) != SQLITE_OK) return EngineError(db_, "prepare scan");
        }
        if (Status r = txn_->Reading(); !r.ok()) return r;
        sqlite3_stmt* s = st.get();
        Use use(s);
        BindKey(s, 1, slot, at.key);
        sqlite3_bind_int64(s, 2, at.bookmark);
        if (end) BindKey(s, 3, slot, *end);
        sqlite3_bind_int(s, 4, limit);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const int64_t bookmark = sqlite3_column_int64(s, 1);
            // The stored image is the record: no column holds bytes of it, or none has changed.
            if (!authorities_ || (marked_ && sqlite3_column_type(s, 3) == SQLITE_INTEGER &&
                                  (sqlite3_column_int64(s, 3) == 0 || sqlite3_column_int64(s, 3) == -1))) {
                out.AddStored(ColumnText(s, 0), bookmark, ColumnText(s, 2));
                continue;
            }
            char* image = out.Add(ColumnText(s, 0), bookmark);
            if (!marked_) {
                out.Bound(ReadImage(s, 2, image));
                continue;
            }
            // Marked by SQL: the row read again by number, with its columns.
            Record row;
            Status got = Get(bookmark, &row);
            if (!got.ok()) return got;
            std::memcpy(image, row.image.data(), kBufferSize);
        }
        return FromStepResult(db_, rc, "scan");
    }

    // Builds the image of the current row of `st` from its image column `first` on; returns where
    // its blanks begin at the latest.
    size_t ReadImage(sqlite3_stmt* st, int first, char* image) const {
        return internal::RebuildImage(
            def_, Value(st, first), [&](int i) { return Value(st, first + 1 + i); }, image);
    }

    static std::optional<std::string_view> Value(sqlite3_stmt* st, int col) {
        // A value with bytes is no NULL: its type need not be asked.
        const void* p = sqlite3_column_blob(st, col);
        if (p != nullptr) return std::string_view(static_cast<const char*>(p), sqlite3_column_bytes(st, col));
        if (sqlite3_column_type(st, col) == SQLITE_NULL) return std::nullopt;
        return std::string_view();
    }

    void BindKey(sqlite3_stmt* st, int index, int slot, std::string_view key) const {
        if (def_.keys[slot].sqlVisible) {
            sqlite3_bind_text(st, index, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_blob(st, index, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        }
    }

    static std::string_view ColumnText(sqlite3_stmt* st, int col) {
        const void* p = sqlite3_column_blob(st, col);
        return p ? std::string_view(static_cast<const char*>(p), sqlite3_column_bytes(st, col))
                 : std::string_view();
    }

    std::string KeyColumn(int slot) const { return Quote(internal::KeyColumnName(def_, def_.keys[slot])); }

    // Binds keys, columns and image from ?1 on; returns the number bound.
    int BindRow(sqlite3_stmt* st, const char* image, const internal::RowValues& v) const {
        int n = 0;
        for (size_t i = 0; i < v.keys.size(); ++i)
            BindKey(st, ++n, static_cast<int>(i), v.keys[i]);
        for (const auto& c : v.columns) {
            ++n;
            if (c) {
                sqlite3_bind_text(st, n, c->data(), static_cast<int>(c->size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_null(st, n);
            }
        }
        sqlite3_bind_blob(st, ++n, image, static_cast<int>(internal::StoredImageLength(image)),
                          SQLITE_STATIC);
        return n;
    }

    // The next record number of a clustered table, from its counter.
    Status NextRecordNumber(int64_t* number) {
        if (!next_.prepared() && next_.Prepare(db_, internal::NextRecordNumberSql(name_)) != SQLITE_OK)
            return EngineError(db_, "prepare record number");
        Use use(next_.get());
        if (sqlite3_step(next_.get()) != SQLITE_ROW) return EngineError(db_, "record number");
        *number = sqlite3_column_int64(next_.get(), 0);
        // The statement ends here: its change lands before the row's.
        if (sqlite3_step(next_.get()) != SQLITE_DONE) return EngineError(db_, "record number");
        return Status::Ok();
    }

    // Steps `st` to its one row and writes the row's record number and image (when asked).
    Status StepOne(sqlite3_stmt* st, int64_t* bookmark, char* image, const char* what) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) return Status::Error(Code::kNotFound);
        if (rc != SQLITE_ROW) return EngineError(db_, what);
        if (bookmark) *bookmark = sqlite3_column_int64(st, 0);
        if (image) ReadImage(st, 1, image);
        return Status::Ok();
    }

    sqlite3* db_;
    TransactionState* txn_;
    internal::LockFile* locks_;
    const TableDef& def_;
    std::string name_;
    uint32_t lockId_;
    bool clustered_;
    bool marked_;
    bool authorities_ = false;  // some column is the authority for bytes of the image
    std::string select_;
    std::vector<PerSlot> perSlot_;
    Stmt get_, insert_, update_, delete_, next_;
};

class SqliteDatabase final : public Database {
  public:
    // `clustered`: tables made here keep their rows in key 0 order (the database's layout).
    SqliteDatabase(sqlite3* db, std::string identity, bool clustered)
        : db_(db),
          identity_(std::move(identity)),
          clustered_(clustered),
          txn_(std::make_unique<TransactionState>(db)) {}
    ~SqliteDatabase() override {
        if (txn_->InTransaction()) txn_->Rollback();
        txn_.reset();
        sqlite3_close_v2(db_);
    }

    bool OpenLocks(const std::string& path, std::string* error) { return locks_.Open(path, error); }

    Status OpenTable(const TableDef& def, const std::string& name, std::unique_ptr<Table>* out) override {
        uint32_t id = 0;
        Status s = EnsureTable(def, name, &id);
        if (!s.ok()) return s;
        auto shape = shapes_.find(name);
        if (shape == shapes_.end()) {
            Shape found;
            if (internal::IsClusteredTable(db_, name, &found.clustered) != SQLITE_OK ||
                HasColumn(name, internal::kSetBySql, &found.marked) != SQLITE_OK)
                return EngineError(db_, "table layout");
            shape = shapes_.emplace(name, found).first;
        }
        *out = std::make_unique<SqliteTable>(db_, txn_.get(), &locks_, def, name, id,
                                             shape->second.clustered, shape->second.marked);
        return Status::Ok();
    }

    Status Begin() override { return txn_->Begin(); }
    // The records the transaction kept are free once it has ended, also when its commit failed.
    Status Commit() override {
        Status s = txn_->Commit();
        locks_.EndKept();
        return s;
    }
    Status Rollback() override {
        Status s = txn_->Rollback();
        locks_.EndKept();
        return s;
    }
    bool InTransaction() const override { return txn_->InTransaction(); }
    void BeginRead() override { txn_->BeginRead(); }
    void EndRead() override { txn_->EndRead(); }
    void Refresh() override { txn_->Writing(); }  // ends the read transaction, as a write does

    Status Lock(uint32_t table, int64_t bookmark, bool* taken) override {
        *taken = locks_.TryLock(table, bookmark);
        if (*taken || errno == EAGAIN || errno == EACCES) return Status::Ok();
        return Status::Error(Code::kError, std::string("record lock: ") + std::strerror(errno));
    }
    void Unlock(uint32_t table, int64_t bookmark) override { locks_.Unlock(table, bookmark); }
    void UnlockTable(uint32_t table) override { locks_.UnlockTable(table); }

    Status NextValue(std::string_view name, int64_t* value) override {
        if (Status s = txn_->Writing(); !s.ok()) return s;
        Stmt st;
        if (st.Prepare(db_, "SELECT nextval(?1)") != SQLITE_OK) return EngineError(db_, "prepare nextval");
        sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        int rc = sqlite3_step(st.get());
        if (rc != SQLITE_ROW) return EngineError(db_, "nextval");
        *value = sqlite3_column_int64(st.get(), 0);
        return Status::Ok();
    }

    const std::string& identity() const override { return identity_; }
    uint64_t session() const override { return 0; }  // a database file is never lost

  private:
    // How a table's rows are stored (see above).
    struct Shape {
        bool clustered = false;
        bool marked = false;
    };

    int HasColumn(const std::string& table, const char* column, bool* has) {
        Stmt st;
        int rc = st.Prepare(db_, "SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2");
        if (rc != SQLITE_OK) return rc;
        sqlite3_bind_text(st.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
        sqlite3_bind_text(st.get(), 2, column, -1, SQLITE_STATIC);
        rc = sqlite3_step(st.get());
        if (rc != SQLITE_ROW) return rc;
        *has = sqlite3_column_int(st.get(), 0) > 0;
        return SQLITE_OK;
    }

    // Finds the table in the registry, or creates it with its indexes and registers it.
    Status EnsureTable(const TableDef& def, const std::string& name, uint32_t* id) {
        std::string layout = internal::KeyLayout(def);
        std::string stored;
        Status s = Registered(name, id, &stored);
        // A table created before the catalogue gave it keys gets them now.
        if (s.ok() && stored.empty() && !layout.empty()) s = AddKeys(def, name, layout, *id, &stored);
        if (s.code() == Code::kNotFound) s = Create(def, name, layout, id);
        if (!s.ok()) return s;
        if (!stored.empty() && stored != layout) {
            return Status::Error(Code::kError,
                                 "table " + name + " was created with other keys than the store keeps now");
        }
        return Status::Ok();
    }

    Status Registered(const std::string& name, uint32_t* id, std::string* layout) {
        Stmt st;
        if (st.Prepare(db_, "SELECT id, layout FROM boxwell_tables WHERE name = ?1") != SQLITE_OK) {
            return EngineError(db_, "prepare registry");
        }
        sqlite3_bind_text(st.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        int rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE) return Status::Error(Code::kNotFound);
        if (rc != SQLITE_ROW) return EngineError(db_, "registry");
        *id = static_cast<uint32_t>(sqlite3_column_int64(st.get(), 0));
        *layout = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        return Status::Ok();
    }

    Status Create(const TableDef& def, const std::string& name, const std::string& layout, uint32_t* id) {
        if (Status s = txn_->Writing(); !s.ok()) return s;
        // Outside a transaction the write lock is taken at once, so that two processes creating the
        // same table one after the other both succeed.
        const bool inTransaction = txn_->InTransaction();
        std::string begin = inTransaction ? "SAVEPOINT create_table;" : "BEGIN IMMEDIATE;";
        std::string end = inTransaction ? "RELEASE create_table;" : "COMMIT;";
        std::string undo = inTransaction ? "ROLLBACK TO create_table; RELEASE create_table;" : "ROLLBACK;";
        const KeyDef* first = clustered_ ? def.Key(0) : nullptr;
        std::string sql =
            begin + "CREATE TABLE IF NOT EXISTS " + Quote(name) +
            (first ? " (bookmark INTEGER NOT NULL" : " (bookmark INTEGER PRIMARY KEY AUTOINCREMENT");
        for (const KeyDef& k : def.keys) {
            sql += ", " + Quote(internal::KeyColumnName(def, k)) + (k.sqlVisible ? " TEXT" : " BLOB");
            if (&k == first) sql += " NOT NULL";
        }
        for (const auto& c : def.columns)
            sql += ", " + Quote(c.name) + " TEXT";
        sql += ", image BLOB";
        // The columns that are the authority for bytes of the image, with the image itself.
        std::string authorities;
        for (const KeyDef& k : def.keys) {
            if (k.sqlVisible) authorities += Quote(internal::KeyColumnName(def, k)) + ", ";
        }
        for (const auto& c : def.columns)
            authorities += Quote(c.name) + ", ";
        const bool marked = first && !authorities.empty();
        // A row that SQL inserted is marked: its image may lack its columns' bytes.
        if (marked) sql += ", " + std::string(internal::kSetBySql) + " INTEGER DEFAULT 1";
        if (first) {
            const std::string key0 = Quote(internal::KeyColumnName(def, *first));
            sql += ", PRIMARY KEY (" + key0 + (first->unique ? "" : ", bookmark") + ")) WITHOUT ROWID;";
            sql += "CREATE UNIQUE INDEX IF NOT EXISTS " + Quote(name + "_bookmark") + " ON " + Quote(name) +
                   " (bookmark);";
        } else {
            sql += ");";
        }
        for (const KeyDef& k : def.keys) {
            if (&k == first) continue;
            // In a clustered table an index entry ends with key 0, not the number: a key with
            // duplicates names it, so that they follow in record-number order.
            const bool byNumber = first && !k.unique;
            sql += std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
                   Quote(name + "_key" + std::to_string(k.number)) + " ON " + Quote(name) + " (" +
                   Quote(internal::KeyColumnName(def, k)) + (byNumber ? ", bookmark" : "") + ");";
        }
        if (marked) {
            // An update that leaves the mark as it was is none of the store's.
            const std::string mark = internal::kSetBySql;
            sql += "CREATE TRIGGER IF NOT EXISTS " + Quote(name + "_" + mark) + " AFTER UPDATE OF " +
                   authorities + "image ON " + Quote(name) + " WHEN new." + mark + " IS old." + mark +
                   " BEGIN UPDATE " + Quote(name) + " SET " + mark +
                   " = 1 WHERE bookmark = new.bookmark; END;";
        }
        sql +=
            "INSERT OR IGNORE INTO boxwell_tables (name, layout) VALUES ('" + name + "', '" + layout + "');";
        sql += end;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            Status s = EngineError(db_, "create table");
            if (!sqlite3_get_autocommit(db_) || inTransaction)
                sqlite3_exec(db_, undo.c_str(), nullptr, nullptr, nullptr);
            return s;
        }
        std::string ignored;
        return Registered(name, id, &ignored);
    }

    // Gives a table that was created without keys the catalogue's key columns and SQL columns,
    // filled from each record's image, with their indexes, in one transaction. Two records sharing
    // a unique key refuse it and leave the table as it was.
    Status AddKeys(const TableDef& def, const std::string& name, const std::string& layout, uint32_t id,
                   std::string* stored) {
        if (Status s = txn_->Writing(); !s.ok()) return s;
        const bool inTransaction = txn_->InTransaction();
        std::string begin = inTransaction ? "SAVEPOINT add_keys;" : "BEGIN IMMEDIATE;";
        std::string end = inTransaction ? "RELEASE add_keys;" : "COMMIT;";
        std::string undo = inTransaction ? "ROLLBACK TO add_keys; RELEASE add_keys;" : "ROLLBACK;";
        auto fail = [&](Status s) {
            sqlite3_exec(db_, undo.c_str(), nullptr, nullptr, nullptr);
            return s;
        };
        std::string sql = begin;
        for (const KeyDef& k : def.keys) {
            sql += "ALTER TABLE " + Quote(name) + " ADD COLUMN " + Quote(internal::KeyColumnName(def, k)) +
                   (k.sqlVisible ? " TEXT;" : " BLOB;");
        }
        for (const auto& c : def.columns)
            sql += "ALTER TABLE " + Quote(name) + " ADD COLUMN " + Quote(c.name) + " TEXT;";
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(EngineError(db_, "add keys"));

        std::vector<std::pair<int64_t, std::string>> rows;
        {
            Stmt st;
            if (st.Prepare(db_, "SELECT bookmark, image FROM " + Quote(name)) != SQLITE_OK)
                return fail(EngineError(db_, "add keys"));
            int rc;
            while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
                std::string image(kBufferSize, ' ');
                const void* p = sqlite3_column_blob(st.get(), 1);
                int n = std::min(sqlite3_column_bytes(st.get(), 1), kBufferSize);
                if (p != nullptr) std::memcpy(image.data(), p, n);
                rows.emplace_back(sqlite3_column_int64(st.get(), 0), std::move(image));
            }
            if (rc != SQLITE_DONE) return fail(EngineError(db_, "add keys"));
        }
        SqliteTable table(db_, txn_.get(), &locks_, def, name, id, false, false);
        for (const auto& [bookmark, image] : rows) {
            Status s = table.Update(bookmark, image.data(), internal::MakeRowValues(def, image.data()));
            if (!s.ok()) return fail(s);
        }
        sql.clear();
        for (const KeyDef& k : def.keys) {
            sql += std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS " +
                   Quote(name + "_key" + std::to_string(k.number)) + " ON " + Quote(name) + " (" +
                   Quote(internal::KeyColumnName(def, k)) + ");";
        }
        sql += "UPDATE boxwell_tables SET layout = '" + layout + "' WHERE name = '" + name + "';" + end;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(EngineError(db_, "add keys"));
        *stored = layout;
        return Status::Ok();
    }

    sqlite3* db_;
    std::string identity_;
    bool clustered_;
    std::unordered_map<std::string, Shape> shapes_;  // by table name
    std::unique_ptr<TransactionState> txn_;          // goes before db_ closes: it holds statements
    internal::LockFile locks_;
};

// The database's real path and, beside it, its lock file.
std::string RealPath(const std::string& file) {
    char* real = ::realpath(file.c_str(), nullptr);
    std::string path = real ? real : file;
    std::free(real);
    return path;
}

std::string LockFilePath(const std::string& databaseFile) {
    return RealPath(databaseFile) + "-locks";
}

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path, std::string* error) {
    sqlite3* db = internal::OpenSqliteHandle(path, error);
    if (db == nullptr) return nullptr;
    sqlite3_stmt* st = nullptr;
    int layout = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        layout = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (layout < 0) {
        *error = "cannot use " + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    auto database =
        std::make_unique<SqliteDatabase>(db, RealPath(path), layout >= internal::kClusteredLayout);
    if (!database->OpenLocks(LockFilePath(path), error)) return nullptr;
    return database;
}

bool CreateSqlite(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "no database file is set in the installation settings";
        return false;
    }
    // The file is made here rather than by SQLite, so that its mode does not hang on the umask.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno == EEXIST ? "the database file " + path + " exists already"
                                 : "cannot make the database file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fchmod(fd, 0600) == 0 && ::fstat(fd, &st) == 0;
    if (!ok) *error = "cannot make the database file " + path + ": " + std::strerror(errno);
    ::close(fd);
    const std::string locks = LockFilePath(path);
    ok = ok && internal::LockFile::Create(locks, st.st_mode & 07777, st.st_gid, error);
    if (ok) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, internal::kBusyTimeoutMs);
            const std::string sql = "PRAGMA page_size=" + std::to_string(internal::kPageSize) +
                                    "; PRAGMA journal_mode=WAL; BEGIN;" + internal::kBookkeeping +
                                    "PRAGMA user_version=" + std::to_string(internal::kClusteredLayout) +
                                    "; COMMIT;";
            rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            *error =
                "cannot make the database " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            ok = false;
        }
        sqlite3_close(db);
        if (!ok) ::unlink(locks.c_str());
    }
    if (!ok) {
        for (const char* suffix : {"", "-wal", "-shm"})
            ::unlink((path + suffix).c_str());
    }
    return ok;
}

}  // namespace storage
}  // namespace recordio
