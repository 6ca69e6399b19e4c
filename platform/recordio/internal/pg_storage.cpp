// The PostgreSQL engine of the record store.
//
// One database holds every data set. A record table is
//   bookmark bigint PRIMARY KEY DEFAULT nextval('<table>_seq'), <code>_key<N> bytea ...,
//   <named columns> bytea | date ..., image bytea
// with one index per key: UNIQUE (key) for a unique key, (key, bookmark) for the others, so an
// index walk meets a key's entries in (key, bookmark) order. The sequence <table>_seq numbers the
// table's records for the store's adds and for SQL inserts alike. boxwell_tables registers every
// record table with the number its record locks use and the key layout it was created with.
//
// Record locks are session advisory locks on (table number, record number). Statements are
// prepared once per server session and answer in binary. A lost connection fails the call that
// meets it; the next call connects again, unless a transaction was open then: until the caller
// ends that transaction every call fails, so that no later change lands without the earlier ones.
#include <endian.h>
#include <libpq-fe.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "recordio/internal/batch_cursor.h"
#include "recordio/internal/pg_handle.h"
#include "recordio/internal/storage.h"
#include "recordio/recordio.h"

namespace recordio::storage {
namespace {

using catalogue::ColumnKind;
using catalogue::KeyDef;
using catalogue::TableDef;

// The server's longest name; a longer one would be cut short and could name another table.
constexpr size_t kMaxNameLength = 63;
// Browse batches: every query is a round trip to the server, so a long walk takes large ones;
// not larger, as their rows are held by the client until stepped to (on a large table whose rows
// the server reads from all over its files, batches of 8,192 rows walk at half the speed).
constexpr int kLargestBatch = 4096;

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string Quote(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// The parameters of one statement call. Values are not copied: they must outlive the call.
class Params {
  public:
    Params() = default;
    Params(const Params&) = delete;  // values point into the object
    Params& operator=(const Params&) = delete;

    Params& Bytes(std::string_view v) { return Add(v.data() ? v.data() : "", static_cast<int>(v.size()), 1); }
    // Text must end in a NUL, as libpq reads text parameters up to it.
    Params& Text(const std::string& v) { return Add(v.c_str(), 0, 0); }
    Params& Null() { return Add(nullptr, 0, 0); }
    Params& Int8(int64_t v) {
        uint64_t be = htobe64(static_cast<uint64_t>(v));
        return Add(Number(&be, sizeof be), sizeof be, 1);
    }
    Params& Int4(int32_t v) {
        uint32_t be = htobe32(static_cast<uint32_t>(v));
        return Add(Number(&be, sizeof be), sizeof be, 1);
    }

    int size() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return values_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

  private:
    static constexpr int kNumbers = 8;
    const char* Number(const void* be, size_t n) {
        char* slot = numbers_[used_++];
        std::memcpy(slot, be, n);
        return slot;
    }
    Params& Add(const char* value, int length, int format) {
        values_.push_back(value);
        lengths_.push_back(length);
        formats_.push_back(format);
        return *this;
    }

    std::vector<const char*> values_;
    std::vector<int> lengths_, formats_;
    char numbers_[kNumbers][8];
    int used_ = 0;
};

int64_t Int8At(const PGresult* r, int row, int col) {
    uint64_t be = 0;
    std::memcpy(&be, PQgetvalue(r, row, col), sizeof be);
    return static_cast<int64_t>(be64toh(be));
}

std::optional<std::string_view> ValueAt(const PGresult* r, int row, int col) {
    if (PQgetisnull(r, row, col)) return std::nullopt;
    return std::string_view(PQgetvalue(r, row, col), PQgetlength(r, row, col));
}

// A statement prepared on the server under `name`, in session `session` (0: not yet).
struct Prepared {
    std::string name;
    std::string sql;
    uint64_t session = 0;
};

class PgTable;

class PgDatabase final : public Database {
  public:
    PgDatabase(PGconn* conn, std::string identity) : conn_(conn), identity_(std::move(identity)) {}
    ~PgDatabase() override {
        // Ended here rather than by the server noticing the closed socket, so that another
        // connection finds the locks free the moment this one is gone.
        bool up = !broken_ && PQstatus(conn_) == CONNECTION_OK;
        if (up && transaction_ == Txn::kOpen) Command("ROLLBACK", "rollback");
        if (up && (!held_.empty() || !deferred_.empty())) Command("SELECT pg_advisory_unlock_all()", "unlock");
        PQfinish(conn_);
    }

    Status OpenTable(const TableDef& def, const std::string& name, std::unique_ptr<Table>* out) override;

    Status Begin() override {
        Status s = Writing();
        if (s.ok()) s = Command("BEGIN", "begin");
        if (s.ok()) transaction_ = Txn::kOpen;
        return s;
    }

    Status Commit() override {
        if (transaction_ == Txn::kLost) {
            transaction_ = Txn::kNone;
            return Status::Error(
                Code::kError, "the connection to the server was lost in the transaction: none of it is kept");
        }
        Result r;
        Status s = Command("COMMIT", "commit", &r);
        transaction_ = Txn::kNone;
        UnlockDeferred();
        // A transaction the server aborted ends with a rollback even when asked to commit.
        if (s.ok() && std::strcmp(PQcmdStatus(r.get()), "COMMIT") != 0) {
            return Status::Error(Code::kError,
                                 "a statement of the transaction failed: the server rolled it back");
        }
        return s;
    }

    Status Rollback() override {
        bool lost = transaction_ == Txn::kLost;
        transaction_ = Txn::kNone;
        if (lost) return Status::Ok();  // the server dropped it with the session
        Status s = Command("ROLLBACK", "rollback");
        UnlockDeferred();
        return broken_ ? Status::Ok() : s;
    }

    bool InTransaction() const override { return transaction_ != Txn::kNone; }

    void BeginRead() override { ++readDepth_; }
    void EndRead() override {
        if (readDepth_ > 0 && --readDepth_ == 0) EndReadTransaction();
    }
    void Refresh() override { EndReadTransaction(); }

    // Before a read: inside a read scope, the read transaction is opened if need be. Repeatable
    // read gives every statement of it the snapshot of its first.
    Status Reading() {
        if (readDepth_ == 0 || readOpen_ || transaction_ != Txn::kNone) return Status::Ok();
        Status s = Command("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", "read scope");
        readOpen_ = s.ok();
        return s;
    }
    // Before a write: the read transaction ends, so that the write lands as outside a scope.
    Status Writing() {
        EndReadTransaction();
        return Status::Ok();
    }
    Status Read(Prepared& st, const Params& params, Result* out, const char* what) {
        Status s = Reading();
        return s.ok() ? Run(st, params, out, what) : s;
    }
    Status Write(Prepared& st, const Params& params, Result* out, const char* what) {
        Status s = Writing();
        return s.ok() ? Run(st, params, out, what) : s;
    }

    Status Lock(uint32_t table, int64_t bookmark, bool* taken) override {
        *taken = false;
        if (bookmark <= 0 || bookmark > INT32_MAX || table > INT32_MAX) {
            return Status::Error(Code::kError, "record number beyond the range of record locks");
        }
        if (held_[table].count(bookmark)) {
            *taken = true;
            return Status::Ok();
        }
        Result r;
        Status s = Run(lock_, Params().Int4(static_cast<int32_t>(table)).Int4(static_cast<int32_t>(bookmark)),
                       &r, "record lock");
        if (!s.ok()) return s;
        *taken = PQgetvalue(r.get(), 0, 0)[0] != 0;
        if (*taken) held_[table].insert(bookmark);
        return Status::Ok();
    }

    void Unlock(uint32_t table, int64_t bookmark) override {
        auto it = held_.find(table);
        if (it == held_.end() || it->second.erase(bookmark) == 0) return;
        if (Aborted()) {
            deferred_.emplace_back(table, bookmark);
            return;
        }
        Result r;
        Run(unlock_, Params().Int4(static_cast<int32_t>(table)).Int4(static_cast<int32_t>(bookmark)), &r,
            "record unlock");
    }

    void UnlockTable(uint32_t table) override {
        auto it = held_.find(table);
        if (it == held_.end() || it->second.empty()) return;
        if (Aborted()) {
            for (int64_t b : it->second)
                deferred_.emplace_back(table, b);
            held_.erase(it);
            return;
        }
        std::string list = "{";
        for (int64_t b : it->second)
            list += (list.size() > 1 ? "," : "") + std::to_string(b);
        list += "}";
        held_.erase(it);
        Result r;
        Run(unlockTable_, Params().Int4(static_cast<int32_t>(table)).Text(list), &r, "table unlock");
    }

    Status NextValue(std::string_view name, int64_t* value) override {
        std::string seq(name);
        for (char& c : seq)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!internal::IsPlainName(seq) || seq.size() > kMaxNameLength) {
            return Status::Error(Code::kError, "not a sequence name: " + seq);
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            Result r;
            Status s = Write(nextval_, Params().Text(seq), &r, "nextval");
            if (!s.ok()) return s;
            if (!PQgetisnull(r.get(), 0, 0)) {
                *value = Int8At(r.get(), 0, 0);
                return Status::Ok();
            }
            // No such sequence yet.
            s = UnderSchemaLock(
                [&] { return Command("CREATE SEQUENCE IF NOT EXISTS " + Quote(seq), "create sequence"); });
            if (!s.ok()) return s;
        }
        return Status::Error(Code::kError, "sequence " + seq + " cannot be created");
    }

    const std::string& identity() const override { return identity_; }
    uint64_t session() const override { return session_; }

    // Runs prepared statement `st` with `params`, results in binary into *out.
    Status Run(Prepared& st, const Params& params, Result* out, const char* what) {
        Status s = Ready(st, what);
        if (!s.ok()) return s;
        out->reset(PQexecPrepared(conn_, st.name.c_str(), params.size(), params.values(), params.lengths(),
                                  params.formats(), /*resultFormat=*/1));
        ExecStatusType rs = *out ? PQresultStatus(out->get()) : PGRES_FATAL_ERROR;
        if (rs == PGRES_TUPLES_OK || rs == PGRES_COMMAND_OK) return Status::Ok();
        return Failure(out->get(), what);
    }

    // Runs the reading statement `st` inside a read scope's snapshot as Read does, handing each
    // row to `row` as it arrives (a result of one row each): a batch of many large rows is never
    // held in one result, whose memory would be had afresh from the system for every batch.
    template <typename Row>
    Status ReadRows(Prepared& st, const Params& params, Row row, const char* what) {
        Status s = Reading();
        if (s.ok()) s = Ready(st, what);
        if (!s.ok()) return s;
        if (!PQsendQueryPrepared(conn_, st.name.c_str(), params.size(), params.values(), params.lengths(),
                                 params.formats(), /*resultFormat=*/1) ||
            !PQsetSingleRowMode(conn_)) {
            return Failure(nullptr, what);
        }
        // Every result is taken, also after a failure, so that the connection is free again
        // before the failure is looked at.
        Result failed;
        while (PGresult* raw = PQgetResult(conn_)) {
            Result r(raw);
            ExecStatusType rs = PQresultStatus(raw);
            if (rs == PGRES_SINGLE_TUPLE) {
                if (!failed) row(raw);
            } else if (rs != PGRES_TUPLES_OK && !failed) {
                failed = std::move(r);
            }
        }
        return failed ? Failure(failed.get(), what) : Status::Ok();
    }

    // A statement of this connection for `sql`, prepared on first use in each session.
    Prepared& Statement(const std::string& sql) {
        auto [it, fresh] = statements_.try_emplace(sql);
        if (fresh) {
            it->second.name = "bw" + std::to_string(statements_.size());
            it->second.sql = sql;
        }
        return it->second;
    }

    // Runs a command without parameters (text results into *out when given).
    Status Command(const std::string& sql, const char* what, Result* out = nullptr) {
        Status s = Usable();
        if (!s.ok()) return s;
        Result r(PQexec(conn_, sql.c_str()));
        ExecStatusType rs = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (rs != PGRES_COMMAND_OK && rs != PGRES_TUPLES_OK) return Failure(r.get(), what);
        if (out) *out = std::move(r);
        return Status::Ok();
    }

    // Runs `body` in a transaction (a savepoint inside the caller's) holding the schema lock, so
    // that connections creating the same objects take turns. Undone when `body` fails.
    template <typename Body>
    Status UnderSchemaLock(Body body) {
        Status s = Writing();
        if (!s.ok()) return s;
        bool nested = transaction_ == Txn::kOpen;
        s = Command(nested ? "SAVEPOINT boxwell_schema" : "BEGIN", "schema change");
        if (!s.ok()) return s;
        s = Command("SELECT pg_advisory_xact_lock(" + std::to_string(internal::kPgSchemaLock) + ")",
                    "schema lock");
        if (s.ok()) s = body();
        if (s.ok()) s = Command(nested ? "RELEASE SAVEPOINT boxwell_schema" : "COMMIT", "schema change");
        if (!s.ok() && !broken_) {
            PQclear(PQexec(conn_,
                           nested ? "ROLLBACK TO SAVEPOINT boxwell_schema; RELEASE SAVEPOINT boxwell_schema"
                                  : "ROLLBACK"));
        }
        return s;
    }

    bool InOpenTransaction() const { return transaction_ == Txn::kOpen; }

  private:
    enum class Txn { kNone, kOpen, kLost };

    // The connection usable and `st` prepared in its session.
    Status Ready(Prepared& st, const char* what) {
        Status s = Usable();
        if (!s.ok()) return s;
        if (st.session != session_) {
            Result p(PQprepare(conn_, st.name.c_str(), st.sql.c_str(), 0, nullptr));
            if (!p || PQresultStatus(p.get()) != PGRES_COMMAND_OK) return Failure(p.get(), what);
            st.session = session_;
        }
        return Status::Ok();
    }

    // A transaction the server aborted runs no statement until it ends: a lock given back in it
    // is released once it has ended (UnlockDeferred), else it would stay held for good.
    bool Aborted() const { return !broken_ && PQtransactionStatus(conn_) == PQTRANS_INERROR; }
    void UnlockDeferred() {
        std::vector<std::pair<uint32_t, int64_t>> locks;
        locks.swap(deferred_);
        if (broken_) return;  // the session, and its locks, are gone
        for (const auto& [table, bookmark] : locks) {
            Result r;
            Run(unlock_, Params().Int4(static_cast<int32_t>(table)).Int4(static_cast<int32_t>(bookmark)), &r,
                "record unlock");
        }
    }

    void EndReadTransaction() {
        if (!readOpen_) return;
        readOpen_ = false;
        if (!broken_) Command("COMMIT", "end of read scope");
    }

    // Ready for a statement: connected again after a loss, unless the loss took a transaction.
    Status Usable() {
        if (!broken_ && PQstatus(conn_) != CONNECTION_OK) Lose();
        if (transaction_ == Txn::kLost) {
            return Status::Error(Code::kError,
                                 "the connection to the server was lost in a transaction: roll it back");
        }
        if (!broken_) return Status::Ok();
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) {
            return Status::Error(Code::kError,
                                 "cannot reach the database server: " + internal::PgConnectionError(conn_));
        }
        std::string error;
        if (!internal::SetUpPgSession(conn_, &error)) return Status::Error(Code::kError, error);
        broken_ = false;
        return Status::Ok();
    }

    // The connection is gone, and with its server session the locks, the prepared statements and
    // any open transaction.
    void Lose() {
        broken_ = true;
        ++session_;
        held_.clear();
        deferred_.clear();
        readOpen_ = false;
        if (transaction_ == Txn::kOpen) transaction_ = Txn::kLost;
    }

    // The status of a failed statement; notes a lost connection, which took the locks with it.
    Status Failure(PGresult* r, const char* what) {
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        if (state != nullptr && std::strcmp(state, "23505") == 0) return Status::Error(Code::kDuplicate);
        // The primary message only: the detail may quote a row's values.
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        std::string message = primary ? primary : internal::PgConnectionError(conn_);
        if (!broken_ && PQstatus(conn_) != CONNECTION_OK) Lose();
        if (readOpen_) {
            // The failure aborted the read transaction: the next read opens another.
            readOpen_ = false;
            PQclear(PQexec(conn_, "ROLLBACK"));
        }
        return Status::Error(Code::kError, std::string(what) + ": " + message);
    }

    Status Registered(const std::string& name, uint32_t* id, std::string* layout);
    // Creates the table unless another connection did meanwhile; *stored is the layout it has.
    Status Create(const TableDef& def, const std::string& name, const std::string& layout, uint32_t* id,
                  std::string* stored);
    // Gives a table created without keys the catalogue's keys, as the SQLite engine does.
    Status AddKeys(const TableDef& def, const std::string& name, const std::string& layout, uint32_t id,
                   std::string* stored);

    PGconn* conn_;
    std::string identity_;
    uint64_t session_ = 1;
    bool broken_ = false;  // the connection was lost; the next statement connects again
    Txn transaction_ = Txn::kNone;
    int readDepth_ = 0;
    bool readOpen_ = false;                                           // the read scope's transaction is open
    std::unordered_map<uint32_t, std::unordered_set<int64_t>> held_;  // record locks, per table
    std::vector<std::pair<uint32_t, int64_t>> deferred_;              // given back while aborted
    std::unordered_map<std::string, Prepared> statements_;            // by SQL text
    Prepared& lock_ = Statement("SELECT pg_try_advisory_lock($1::int4, $2::int4)");
    Prepared& unlock_ = Statement("SELECT pg_advisory_unlock($1::int4, $2::int4)");
    Prepared& unlockTable_ = Statement("SELECT pg_advisory_unlock($1::int4, b) FROM unnest($2::int4[]) AS b");
    Prepared& nextval_ = Statement("SELECT nextval(to_regclass($1::text))");
    Prepared& registered_ = Statement("SELECT id, layout FROM boxwell_tables WHERE name = $1::text");
    Prepared& register_ =
        Statement("INSERT INTO boxwell_tables (name, layout) VALUES ($1::text, $2::text) RETURNING id");
};

class PgTable final : public BatchScanTable {
  public:
    PgTable(PgDatabase* db, const TableDef& def, std::string name, uint32_t lockId)
        : BatchScanTable(kLargestBatch),
          db_(db),
          def_(def),
          name_(std::move(name)),
          lockId_(lockId),
          perSlot_(def.keys.size()) {
        // The columns a read needs: image, then every column that is the authority for some bytes.
        select_ = "bookmark, image";
        for (const KeyDef& k : def_.keys) {
            if (k.sqlVisible) select_ += ", " + Quote(internal::KeyColumnName(def_, k));
        }
        for (const auto& c : def_.columns) {
            select_ += ", " + (c.kind == ColumnKind::kDate ? "to_char(" + Quote(c.name) + ", 'YYYY-MM-DD')"
                                                           : Quote(c.name));
        }
    }

    Status Find(int slot, std::string_view key, int64_t* bookmark, char* image) override {
        const bool read = image != nullptr;
        Prepared*& st = read ? perSlot_[slot].find : perSlot_[slot].exists;
        if (st == nullptr) {
            std::string where = " FROM " + Quote(name_) + " WHERE " + KeyColumn(slot) + " = $1::bytea";
            st = &db_->Statement(read ? "SELECT " + select_ + where +
                                            (def_.keys[slot].unique ? "" : " ORDER BY bookmark") + " LIMIT 1"
                                      : "SELECT 1" + where + " LIMIT 1");
        }
        Result r;
        Status s = db_->Read(*st, Params().Bytes(key), &r, "find");
        return s.ok() ? OneRecord(r.get(), bookmark, image) : s;
    }

    Status Get(int64_t bookmark, Record* out) override {
        if (get_ == nullptr)
            get_ =
                &db_->Statement("SELECT " + select_ + " FROM " + Quote(name_) + " WHERE bookmark = $1::int8");
        Result r;
        Status s = db_->Read(*get_, Params().Int8(bookmark), &r, "get");
        out->image.resize(kBufferSize);
        return s.ok() ? OneRecord(r.get(), &out->bookmark, out->image.data()) : s;
    }

    // FOR SHARE: inside a transaction an SQL writer of the row (a freeze, at its serializable
    // level) waits for the transaction's end, or fails, instead of landing between this read and
    // the rewrite that follows it; outside one the row lock ends with the statement. SKIP LOCKED
    // passes over a row another open transaction changed (its update or delete holds the row's
    // lock to its end, which no share lock waits for): kInUse then. A share lock of another
    // transaction's locking read that changed nothing does not stand in the way.
    Status GetForUpdate(int64_t bookmark, Record* out) override {
        if (getForUpdate_ == nullptr)
            getForUpdate_ = &db_->Statement("SELECT " + select_ + " FROM " + Quote(name_) +
                                            " WHERE bookmark = $1::int8 FOR SHARE SKIP LOCKED");
        Result r;
        Status s = db_->Write(*getForUpdate_, Params().Int8(bookmark), &r, "get for update");
        if (!s.ok()) return s;
        if (PQntuples(r.get()) == 0) return Gone(bookmark);
        out->image.resize(kBufferSize);
        return OneRecord(r.get(), &out->bookmark, out->image.data());
    }

    Status CheckFree(int64_t bookmark) override {
        if (checkFree_ == nullptr)
            checkFree_ = &db_->Statement("SELECT 1 FROM " + Quote(name_) +
                                         " WHERE bookmark = $1::int8 FOR SHARE SKIP LOCKED");
        Result r;
        Status s = db_->Write(*checkFree_, Params().Int8(bookmark), &r, "check for update");
        if (!s.ok() || PQntuples(r.get()) > 0) return s;
        s = Gone(bookmark);
        return s.code() == Code::kNotFound ? Status::Ok() : s;
    }

    // The update or delete that changed the row holds its lock to the transaction's end.
    Status Keep(int64_t) override { return Status::Ok(); }

    Status Insert(const char* image, const internal::RowValues& values, int64_t* bookmark) override {
        if (insert_ == nullptr) {
            std::string cols, params;
            int n = 0;
            for (const std::string& c : internal::StoredColumns(def_)) {
                cols += (n ? ", " : "") + Quote(c);
                params += (n ? ", " : "") + Param(n);
                ++n;
            }
            // A duplicate of a unique key answers no row rather than an error, which would
            // abort the caller's transaction.
            insert_ = &db_->Statement("INSERT INTO " + Quote(name_) + " (" + cols + ") VALUES (" + params +
                                      ") ON CONFLICT DO NOTHING RETURNING bookmark");
        }
        Params p;
        BindRow(p, image, values);
        Result r;
        Status s = db_->Write(*insert_, p, &r, "insert");
        if (!s.ok()) return s;
        if (PQntuples(r.get()) == 0) return Status::Error(Code::kDuplicate);
        *bookmark = Int8At(r.get(), 0, 0);
        return Status::Ok();
    }

    Status Update(int64_t bookmark, const char* image, const internal::RowValues& values) override {
        if (update_ == nullptr) {
            std::string sets;
            int n = 0;
            for (const std::string& c : internal::StoredColumns(def_)) {
                sets += (n ? ", " : "") + Quote(c) + " = " + Param(n);
                ++n;
            }
            update_ = &db_->Statement("UPDATE " + Quote(name_) + " SET " + sets + " WHERE bookmark = $" +
                                      std::to_string(n + 1) + "::int8");
        }
        Params p;
        BindRow(p, image, values);
        p.Int8(bookmark);
        // Re-keying onto a unique key fails the statement; inside a transaction a savepoint keeps
        // that failure from aborting the rest of it.
        Status s = db_->Writing();
        if (!s.ok()) return s;
        bool guard = db_->InOpenTransaction() && HasUniqueKey();
        Result r;
        s = guard ? db_->Command("SAVEPOINT boxwell_rekey", "update") : Status::Ok();
        if (!s.ok()) return s;
        s = db_->Run(*update_, p, &r, "update");
        if (guard && db_->InOpenTransaction()) {
            Status end =
                db_->Command(s.ok() ? "RELEASE SAVEPOINT boxwell_rekey"
                                    : "ROLLBACK TO SAVEPOINT boxwell_rekey; RELEASE SAVEPOINT boxwell_rekey",
                             "update");
            if (s.ok()) s = end;
        }
        if (!s.ok()) return s;
        return std::strcmp(PQcmdTuples(r.get()), "0") == 0 ? Status::Error(Code::kNotFound) : Status::Ok();
    }

    Status Delete(int64_t bookmark) override {
        if (delete_ == nullptr)
            delete_ = &db_->Statement("DELETE FROM " + Quote(name_) + " WHERE bookmark = $1::int8");
        Result r;
        Status s = db_->Write(*delete_, Params().Int8(bookmark), &r, "delete");
        if (!s.ok()) return s;
        return std::strcmp(PQcmdTuples(r.get()), "0") == 0 ? Status::Error(Code::kNotFound) : Status::Ok();
    }

    Status HasEntryBeyond(int slot, const Position& at, bool after, bool* yes) override {
        Prepared*& st = after ? perSlot_[slot].after : perSlot_[slot].before;
        if (st == nullptr) {
            st = &db_->Statement("SELECT 1 FROM " + Quote(name_) + " WHERE " + Beyond(slot, after) +
                                 " LIMIT 1");
        }
        Result r;
        Status s = db_->Read(*st, Params().Bytes(at.key).Int8(at.bookmark), &r, "edge");
        *yes = s.ok() && PQntuples(r.get()) > 0;
        return s;
    }

    uint32_t lock_id() const override { return lockId_; }

  private:
    struct PerSlot {
        Prepared *find = nullptr, *exists = nullptr, *after = nullptr, *before = nullptr;
        Prepared* scan[2][2] = {};  // [forward][bounded]
    };

    Status Scan(int slot, bool forward, const Position& at, const Range& range, int limit,
                Batch& out) override {
        const std::optional<std::string>& end = forward ? range.high : range.low;
        Prepared*& st = perSlot_[slot].scan[forward][end.has_value()];
        if (st == nullptr) {
            std::string k = KeyColumn(slot);
            std::string sql =
                "SELECT " + k + ", " + select_ + " FROM " + Quote(name_) + " WHERE " + Beyond(slot, forward);
            if (end) sql += " AND " + k + (forward ? " <= $3::bytea" : " >= $3::bytea");
            // A unique key orders its entries alone.
            std::string desc = forward ? "" : " DESC";
            sql += " ORDER BY " + k + desc + (def_.keys[slot].unique ? "" : ", bookmark" + desc);
            sql += end ? " LIMIT $4::int8" : " LIMIT $3::int8";
            st = &db_->Statement(sql);
        }
        Params p;
        p.Bytes(at.key).Int8(at.bookmark);
        if (end) p.Bytes(*end);
        p.Int8(limit);
        return db_->ReadRows(
            *st, p,
            [&](const PGresult* res) {
                char* image = out.Add(std::string_view(PQgetvalue(res, 0, 0), PQgetlength(res, 0, 0)),
                                      Int8At(res, 0, 1));
                out.Bound(ReadImage(res, 0, 2, image));
            },
            "scan");
    }

    // Rows of key `slot` beyond the point ($1 key, $2 bookmark) in (key, bookmark) order. The
    // key's own bound comes first, so that the index meets it.
    std::string Beyond(int slot, bool after) const {
        std::string k = KeyColumn(slot), op = after ? ">" : "<";
        return k + " " + op + "= $1::bytea AND (" + k + ", bookmark) " + op + " ($1::bytea, $2::int8)";
    }

    // Builds the image of row `row` of `r` from its image column `first` on; returns where its
    // blanks begin at the latest.
    size_t ReadImage(const PGresult* r, int row, int first, char* image) const {
        return internal::RebuildImage(
            def_, ValueAt(r, row, first), [&](int i) { return ValueAt(r, row, first + 1 + i); }, image);
    }

    // Why a locking read found no row: kInUse when it is there, locked by another transaction's
    // change, else kNotFound.
    Status Gone(int64_t bookmark) {
        if (exists_ == nullptr)
            exists_ = &db_->Statement("SELECT 1 FROM " + Quote(name_) + " WHERE bookmark = $1::int8");
        Result r;
        Status s = db_->Run(*exists_, Params().Int8(bookmark), &r, "get for update");
        if (!s.ok()) return s;
        return Status::Error(PQntuples(r.get()) > 0 ? Code::kInUse : Code::kNotFound);
    }

    // The record number and image (when asked) of the result's one row.
    Status OneRecord(const PGresult* r, int64_t* bookmark, char* image) const {
        if (PQntuples(r) == 0) return Status::Error(Code::kNotFound);
        if (bookmark) *bookmark = Int8At(r, 0, 0);
        if (image) ReadImage(r, 0, 1, image);
        return Status::Ok();
    }

    // The placeholder of stored column n (StoredColumns order) with its type.
    std::string Param(int n) const {
        size_t keys = def_.keys.size();
        bool date = n >= static_cast<int>(keys) && n < static_cast<int>(keys + def_.columns.size()) &&
                    def_.columns[n - keys].kind == ColumnKind::kDate;
        return "$" + std::to_string(n + 1) + (date ? "::date" : "::bytea");
    }

    // Binds keys, columns and image, in StoredColumns order.
    void BindRow(Params& p, const char* image, const internal::RowValues& v) const {
        for (const std::string& key : v.keys)
            p.Bytes(key);
        for (size_t i = 0; i < v.columns.size(); ++i) {
            const auto& c = v.columns[i];
            if (!c) {
                p.Null();
            } else if (def_.columns[i].kind == ColumnKind::kDate) {
                p.Text(*c);
            } else {
                p.Bytes(*c);
            }
        }
        p.Bytes(std::string_view(image, internal::StoredImageLength(image)));
    }

    bool HasUniqueKey() const {
        for (const KeyDef& k : def_.keys) {
            if (k.unique) return true;
        }
        return false;
    }

    std::string KeyColumn(int slot) const { return Quote(internal::KeyColumnName(def_, def_.keys[slot])); }

    PgDatabase* db_;
    const TableDef& def_;
    std::string name_;
    uint32_t lockId_;
    std::string select_;
    std::vector<PerSlot> perSlot_;
    Prepared *get_ = nullptr, *getForUpdate_ = nullptr, *checkFree_ = nullptr, *exists_ = nullptr,
             *insert_ = nullptr, *update_ = nullptr,
             *delete_ = nullptr;
};

Status PgDatabase::Registered(const std::string& name, uint32_t* id, std::string* layout) {
    Result r;
    Status s = Run(registered_, Params().Text(name), &r, "registry");
    if (!s.ok()) return s;
    if (PQntuples(r.get()) == 0) return Status::Error(Code::kNotFound);
    uint32_t be = 0;
    std::memcpy(&be, PQgetvalue(r.get(), 0, 0), sizeof be);
    *id = be32toh(be);
    layout->assign(PQgetvalue(r.get(), 0, 1), PQgetlength(r.get(), 0, 1));
    return Status::Ok();
}

Status PgDatabase::Create(const TableDef& def, const std::string& name, const std::string& layout,
                          uint32_t* id, std::string* stored) {
    return UnderSchemaLock([&] {
        Status s = Registered(name, id, stored);
        if (s.code() != Code::kNotFound) return s;
        *stored = layout;
        std::string t = Quote(name), seq = Quote(name + "_seq");
        std::string sql = "CREATE SEQUENCE " + seq + "; CREATE TABLE " + t +
                          " (bookmark bigint PRIMARY KEY DEFAULT nextval('" + seq + "')";
        for (const KeyDef& k : def.keys)
            sql += ", " + Quote(internal::KeyColumnName(def, k)) + " bytea";
        for (const auto& c : def.columns)
            sql += ", " + Quote(c.name) + (c.kind == ColumnKind::kDate ? " date" : " bytea");
        // The image is read on every call: kept in the row, never compressed.
        sql += ", image bytea); ALTER TABLE " + t + " ALTER COLUMN image SET STORAGE PLAIN; ALTER SEQUENCE " +
               seq + " OWNED BY " + t + ".bookmark;";
        for (const KeyDef& k : def.keys) {
            std::string col = Quote(internal::KeyColumnName(def, k));
            sql += std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX " +
                   Quote(name + "_key" + std::to_string(k.number)) + " ON " + t + " (" + col +
                   (k.unique ? "" : ", bookmark") + ");";
        }
        s = Command(sql, "create table");
        if (!s.ok()) return s;
        Result r;
        s = Run(register_, Params().Text(name).Text(layout), &r, "register table");
        if (!s.ok()) return s;
        uint32_t be = 0;
        std::memcpy(&be, PQgetvalue(r.get(), 0, 0), sizeof be);
        *id = be32toh(be);
        return Status::Ok();
    });
}

Status PgDatabase::AddKeys(const TableDef& def, const std::string& name, const std::string& layout,
                           uint32_t id, std::string* stored) {
    return UnderSchemaLock([&] {
        uint32_t ignored = 0;
        Status s = Registered(name, &ignored, stored);
        if (!s.ok() || !stored->empty()) return s;  // another connection gave it its keys
        std::string t = Quote(name), sql;
        for (const KeyDef& k : def.keys)
            sql += "ALTER TABLE " + t + " ADD COLUMN " + Quote(internal::KeyColumnName(def, k)) + " bytea;";
        for (const auto& c : def.columns) {
            sql += "ALTER TABLE " + t + " ADD COLUMN " + Quote(c.name) +
                   (c.kind == ColumnKind::kDate ? " date;" : " bytea;");
        }
        s = Command(sql, "add keys");
        if (!s.ok()) return s;
        Result rows;
        s = Run(Statement("SELECT bookmark, image FROM " + t), Params(), &rows, "add keys");
        if (!s.ok()) return s;
        PgTable table(this, def, name, id);
        for (int i = 0, n = PQntuples(rows.get()); i < n; ++i) {
            std::string image(kBufferSize, ' ');
            if (!PQgetisnull(rows.get(), i, 1)) {
                std::memcpy(image.data(), PQgetvalue(rows.get(), i, 1),
                            std::min(PQgetlength(rows.get(), i, 1), kBufferSize));
            }
            s = table.Update(Int8At(rows.get(), i, 0), image.data(),
                             internal::MakeRowValues(def, image.data()));
            if (!s.ok()) return s;
        }
        sql.clear();
        for (const KeyDef& k : def.keys) {
            sql += std::string("CREATE ") + (k.unique ? "UNIQUE " : "") + "INDEX " +
                   Quote(name + "_key" + std::to_string(k.number)) + " ON " + t + " (" +
                   Quote(internal::KeyColumnName(def, k)) + (k.unique ? "" : ", bookmark") + ");";
        }
        s = Command(sql, "add keys");
        if (!s.ok()) return s;
        Result r;
        s = Run(Statement("UPDATE boxwell_tables SET layout = $1::text WHERE name = $2::text"),
                Params().Text(layout).Text(name), &r, "add keys");
        if (s.ok()) *stored = layout;
        return s;
    });
}

Status PgDatabase::OpenTable(const TableDef& def, const std::string& name, std::unique_ptr<Table>* out) {
    if (name.size() + std::string_view("_key00").size() > kMaxNameLength) {
        return Status::Error(Code::kError, "table name " + name + " is too long for the server");
    }
    std::string layout = internal::KeyLayout(def);
    std::string stored;
    uint32_t id = 0;
    Status s = Registered(name, &id, &stored);
    // A table created before the catalogue gave it keys gets them now.
    if (s.ok() && stored.empty() && !layout.empty()) s = AddKeys(def, name, layout, id, &stored);
    if (s.code() == Code::kNotFound) s = Create(def, name, layout, &id, &stored);
    if (!s.ok()) return s;
    if (stored != layout) {
        return Status::Error(Code::kError,
                             "table " + name + " was created with other keys than the store keeps now");
    }
    *out = std::make_unique<PgTable>(this, def, name, id);
    return Status::Ok();
}

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& conninfo, const std::string& user,
                                       const std::string& password, std::string* error) {
    PGconn* conn = internal::OpenPgHandle(conninfo, user, password, error);
    if (conn == nullptr) return nullptr;
    const char* host = PQhost(conn);
    const char* port = PQport(conn);
    std::string identity =
        std::string("postgres ") + (host ? host : "") + ":" + (port ? port : "") + "/" + PQdb(conn);
    return std::make_unique<PgDatabase>(conn, identity);
}

}  // namespace recordio::storage
