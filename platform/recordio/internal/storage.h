// Internal to the record store: the storage interface every database engine implements.
//
// A Database is one connection to the engine. It opens Tables (creating them on first use), runs
// one write transaction at a time, keeps read scopes (below), hands out record locks that exclude
// every other connection (in this process or another) and die with the connection, and numbers
// sequences. A server engine may lose its connection: the call that meets the loss fails, a later
// call connects again, and the locks held before are gone (session() tells).
//
// A read scope (BeginRead .. EndRead, nesting) makes the reads of the connection share one read
// transaction, opened by the first read: they see one snapshot of the database. A write (or
// Begin) ends that read transaction first and lands as it would outside the scope; the next read
// opens a fresh one. Inside a write transaction a scope changes nothing.
//
// A Table stores records of one catalogue table: the 1536-byte image without its trailing blanks
// (a shorter stored image reads padded with blanks), one column per key and the table's SQL
// columns. Records are named by their bookmark (record number: growing, never reused).
// Entries of a key are ordered by (stored key bytes, bookmark).
//
// A Cursor walks one key of a table in either direction from a position, within a range, and may
// read ahead; Forget() drops what it read ahead, after which it reads the table afresh.
//
// Nothing here is thread-safe: a Database and everything it opened belong to one thread.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "recordio/catalogue.h"
#include "recordio/internal/row_codec.h"
#include "vb/status.h"

namespace recordio::storage {

enum class Code {
    kOk,
    kNotFound,   // no such record; end of a cursor's range
    kDuplicate,  // a unique key would occur twice
    kInUse,      // another connection's open transaction changed the record
    kError,      // the engine failed; message says why
};

using Status = vb::Status<Code>;

struct Record {
    int64_t bookmark = 0;
    std::string image;  // always 1536 bytes, SQL columns already applied
};

// A point in a key's order: between entries when bookmark is kBefore/kAfter, else at one entry.
struct Position {
    static constexpr int64_t kBefore = 0;                                   // before every duplicate
    static constexpr int64_t kAfter = std::numeric_limits<int64_t>::max();  // after every duplicate
    std::string key;
    int64_t bookmark = kBefore;
};

// Inclusive ends on stored key bytes; an absent end leaves that side open.
struct Range {
    std::optional<std::string> low;
    std::optional<std::string> high;
};

class Cursor {
  public:
    virtual ~Cursor() = default;
    // Places the cursor at `at`; steps stay within `range`.
    virtual void Seek(const Position& at, const Range& range) = 0;
    // Moves to the nearest entry beyond the position (after it when forward, before it otherwise)
    // and writes its record number and 1536-byte image. kNotFound at the end of the range: the
    // position stays and nothing is written.
    virtual Status Step(bool forward, int64_t* bookmark, char* image) = 0;
    // The current position: the last entry stepped to, or where Seek placed it.
    virtual const Position& position() const = 0;
    // Drops entries read ahead (the table changed under the cursor).
    virtual void Forget() = 0;
};

class Table {
  public:
    virtual ~Table() = default;
    // The first record (lowest bookmark) whose key `slot` (index into the catalogue's keys) has the
    // stored bytes `key`: its number into *bookmark and its 1536-byte image into `image`, both
    // written only when found. Both null: asks only whether one exists.
    virtual Status Find(int slot, std::string_view key, int64_t* bookmark, char* image) = 0;
    virtual Status Get(int64_t bookmark, Record* out) = 0;
    // Get for a locking read, made once the caller holds the record's lock. kInUse when another
    // connection's transaction changed the record and has not ended (it keeps the record to its
    // end, its lock given back or not: see Keep). Inside a write transaction no other connection
    // changes the row from then until the transaction ends, also by SQL that takes no record lock
    // (a freeze): what the caller read is what its rewrite replaces. SQLite's write transaction
    // holds the database's write lock from its begin, so there Get does that.
    virtual Status GetForUpdate(int64_t bookmark, Record* out) = 0;
    // Asked before a write under a lock taken for the write only: kInUse as GetForUpdate answers
    // it, else kOk (also when the record is gone).
    virtual Status CheckFree(int64_t bookmark) = 0;
    // The open transaction changed the record, whose lock one of its connections holds: until the
    // transaction ends every other connection's GetForUpdate and CheckFree answer kInUse for it,
    // whether the lock is given back meanwhile or not. Costs the same however many the transaction
    // keeps. PostgreSQL's row lock of the change does it; SQLite's lock file keeps a table of them.
    virtual Status Keep(int64_t bookmark) = 0;
    // kDuplicate when a unique key exists already.
    virtual Status Insert(const char* image, const internal::RowValues& values, int64_t* bookmark) = 0;
    // kNotFound when the record is gone; kDuplicate as for Insert.
    virtual Status Update(int64_t bookmark, const char* image, const internal::RowValues& values) = 0;
    virtual Status Delete(int64_t bookmark) = 0;
    // Whether an entry of key `slot` lies after (or before) `at` anywhere in the table.
    virtual Status HasEntryBeyond(int slot, const Position& at, bool after, bool* yes) = 0;
    virtual std::unique_ptr<Cursor> NewCursor(int slot) = 0;
    // Number that identifies the table for record locks, the same for every connection.
    virtual uint32_t lock_id() const = 0;
};

class Database {
  public:
    virtual ~Database() = default;
    // Opens (and on first use creates) SQL table `name` holding records of `def`.
    virtual Status OpenTable(const catalogue::TableDef& def, const std::string& name,
                             std::unique_ptr<Table>* out) = 0;

    virtual Status Begin() = 0;
    virtual Status Commit() = 0;
    virtual Status Rollback() = 0;
    virtual bool InTransaction() const = 0;

    virtual void BeginRead() = 0;
    virtual void EndRead() = 0;
    // Ends the snapshot of an open read scope: the next read sees the database as it is now. A
    // read that takes a lock asks for it, so that an update starts from the record as it stands.
    virtual void Refresh() = 0;

    // Takes the lock on (table, bookmark) for this connection. *taken is false when another
    // connection holds it. Taking a lock this connection holds again succeeds.
    virtual Status Lock(uint32_t table, int64_t bookmark, bool* taken) = 0;
    virtual void Unlock(uint32_t table, int64_t bookmark) = 0;
    virtual void UnlockTable(uint32_t table) = 0;

    // The next value of sequence `name` (1 for a new sequence), shared by every connection.
    virtual Status NextValue(std::string_view name, int64_t* value) = 0;

    // A text that is the same for every connection to the same database.
    virtual const std::string& identity() const = 0;

    // Numbers the connection's sessions with the engine: it changes when the connection is lost,
    // which releases every lock the connection held.
    virtual uint64_t session() const = 0;
};

// Opens a connection to the SQLite database file `path`, which CreateSqlite made. Null with
// `error` set when the file or its lock file is missing, cannot be opened or is not a database of
// the store; nothing is created then.
std::unique_ptr<Database> OpenSqlite(const std::string& path, std::string* error);

// Creates the SQLite database file `path` (mode 0600) with the store's bookkeeping tables, and
// its lock file beside it with the database file's group and mode. False with `error` set when
// `path` exists already or anything fails; nothing is left behind then.
bool CreateSqlite(const std::string& path, std::string* error);

// Opens a connection to a PostgreSQL database: libpq connection string `conninfo`, with `user` and
// `password` where it names none. Null with `error` set (never holding the password) when the
// server cannot be reached or refuses.
std::unique_ptr<Database> OpenPostgres(const std::string& conninfo, const std::string& user,
                                       const std::string& password, std::string* error);

}  // namespace recordio::storage
