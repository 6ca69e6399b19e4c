// The record store: the record-I/O call list that Boxwell's record access layer wraps.
//
// Tables live in one SQL database (SQLite file or PostgreSQL server, chosen by the installation
// settings). A table is named by the data set's prefix and its table code; every call on a table
// goes through that table's control block, whose record buffer carries key fields in and records
// out. Results are the numeric status codes the callers test (see Status below).
//
// Thread safety: the calls are meant for one thread (Boxwell's UI thread). Connections, open
// tables, browses and locks are process state kept inside the library; locks also work between
// processes and machines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace recordio {

constexpr int kCodeSize = 4;
constexpr int kBufferSize = 1536;
constexpr int kLibTextSize = 200;

// The block handed to every table call. Its layout is the 1752-byte image the callers expect:
// Code at 0, Buffer at 4, LibLong at 1540, LibInt at 1544, LibText at 1546, ConnectionNo at 1746,
// LibInt2 at 1748, SubType at 1750. Lib* members belong to the library and are left alone by it;
// callers set Code, ConnectionNo, SubType and the key fields in Buffer. The library finds the open
// table by (ConnectionNo, Code, SubType), so a block switched to another connection reaches the
// table opened there.
struct TableControlBlock {
    char Code[kCodeSize];      // table code, left-aligned, blank-filled ("FILE", "PL  ")
    char Buffer[kBufferSize];  // the record image (single-byte Windows-1252 text)
    int32_t LibLong;
    int16_t LibInt;
    char LibText[kLibTextSize];
    int16_t ConnectionNo;  // the connection the table's calls go to
    int16_t LibInt2;
    int16_t SubType;  // 0, or the pick-list sub-type
};
static_assert(sizeof(TableControlBlock) == 1752, "the control block must keep its image layout");

// Status codes. The first group is what callers test; the second is the library's own, each a
// failure that callers only compare with 0.
enum Status : int16_t {
    kOk = 0,
    kNotFound = 4,           // no record with the key; also the end of a browse
    kDuplicateKey = 5,       // add, write or re-key onto an existing unique key
    kRecordInUse = 84,       // another owner holds the lock on the record
    kOpenRefused = 88,       // io_open could not open the table
    kBadTable = 100,         // the block's table is not open on its connection
    kBadKey = 101,           // key number not defined for the table
    kBadArgument = 102,      // flag, mode, lock value or bookmark out of range
    kBadName = 103,          // prefix or user id that is not a plain name (ASCII letters, digits, '_')
    kNoConnection = 104,     // connection number not connected
    kNoCurrentRecord = 105,  // rewrite, delete or bookmark without a current record
    kNoBrowse = 107,         // next or prev without a started browse
    kEngineError = 110,      // the database failed (I/O, corruption, lost server)
    kConnectFailed = 111,    // io_connect could not open the database
    kTransaction = 112,      // begin inside a transaction, commit or rollback outside one, or
                             // io_endRead without a read scope
    kCreateFailed = 113,     // io_createDatabase could not make the database
};

// Lock values of io_read, io_next, io_prev and io_readrec: 0 reads without a lock; 1 and 2 both
// take the record's exclusive lock for the block's connection. A connection may lock a record
// again and hold many; another connection's locking read or write of a locked record answers
// kRecordInUse at once. Locks end with io_unlock, io_disconnect or the death of the process, and
// those held to the end of a transaction (io_holdLocks) with the transaction. Inside a transaction
// a record it rewrote or deleted stays locked to every other owner until the transaction ends,
// when its lock is given back too (io_unlock, or a lock taken for the write only): until then
// another owner would read the record as it was and write over the change. The connection itself
// and the other connections of the same transaction take it again freely, and no other owner can
// take it meanwhile. What the transaction only read goes when given back. Holding a record costs
// the same however many the transaction holds or changed.
//
// A locking read inside a transaction also keeps SQL statements of other connections, which take
// no record lock (sqlaccess.h: the freeze), from changing the record until the transaction ends:
// they wait for its end (or time out), so a rewrite replaces the record the read loaded. On
// PostgreSQL a locking read of a record that such a statement has changed in a transaction still
// open answers kRecordInUse.
//
// The current record of an open table is the one its last read, step or add loaded; rewrite,
// delete and get_bookmark act on it.

// ---- Connections and library-wide calls -------------------------------------------------------

// Makes the installation's database (beyond the original call list; tools and tests call it, the
// program never does). SQLite: the database file, which must not exist, mode 0600, and its lock
// file beside it with the file's group and mode. PostgreSQL: the store's schema objects in the
// existing database. kOk, or kCreateFailed with the reason in the trace and in `reason`.
int16_t io_createDatabase(std::string* reason = nullptr);

// Opens a connection to the installation's database and writes its number into `connection`.
// Never creates anything: kConnectFailed when the settings were refused, or the database (or on
// SQLite its lock file) is missing, cannot be opened or is not a database of the store (the
// reason goes to the trace).
int16_t io_connect(int16_t n, int16_t& connection);
// Closes the connection: its open tables, browses, locks and any open transaction (rolled back).
int16_t io_disconnect(int16_t n, int16_t connection);
// Prepares a fresh connection; called once right after io_connect.
int16_t io_setup(int16_t connection);
// The user id used for per-user tables; refused (kBadName) unless a plain name.
int16_t io_set_userid(const std::string& userId);
// Selects directory and table prefix for tables opened afterwards on the connection. The prefix
// is checked as a plain name (kBadName otherwise); "DATA"/"data" and "STD"/"std" name one set.
int16_t io_setDirectory(int16_t connection, std::string& directory, std::string& prefix);
// Hands back the connection's directory in `buffer` (150 characters, the first `length` of them
// meaningful) and its prefix in `code` (4 characters, blank-filled).
int16_t io_getDirectory(int16_t connection, std::string& buffer, int16_t& length, std::string& code);
int16_t io_setMainHwnd(int16_t connection, int32_t window);
// Switches the library's own call trace (channel 0 of the trace file).
void io_setTrace(int16_t on);
// Ends the library's use by the application; open connections stay until io_disconnect.
int16_t io_appTerminate();
// The storage kind of the installation: 4 = one shared pick-list table (the default).
int16_t io_db_type();
int16_t io_startClock();
int16_t io_stopClock();
// Releases the connection's database handle for the host; answers the handle's result.
int16_t io_release_handle(int16_t connection);
// The SQL text behind the last browse; the store answers an empty text.
int16_t io_getSqlCmd(std::string& buffer);
// The failures of the database this process has met (kEngineError answers; beyond the original
// call list): how many, and the database's reason for the last one ("commit: database or disk is
// full", "record lock: server closed the connection unexpectedly"), so that a caller can say why.
// The reason never holds a password or a record's bytes.
struct EngineFailures {
    uint64_t count = 0;
    std::string lastReason;
};
EngineFailures io_engineFailures();

// Transactions on a connection (beyond the original call list): the record changes between
// io_begin and io_commit land together or not at all. One transaction per connection.
// A commit that fails (a full disk) keeps nothing and ends the transaction all the same.
int16_t io_begin(int16_t connection);
int16_t io_commit(int16_t connection);
int16_t io_rollback(int16_t connection);

// Locks held to the end of a transaction (beyond the original call list): inside a transaction,
// io_holdLocks gives the connection's locks on the block's table, those it holds now and those it
// takes there later, to the transaction. io_unlock then leaves them, and they stay while the
// table is closed or opened again in another data set; the end of the transaction (io_commit, one
// that fails too, io_rollback, io_disconnect) frees them, on every connection of a shared session.
// So a counter read for update stays locked until the numbers taken from it are committed or
// rolled back. kTransaction outside a transaction.
int16_t io_holdLocks(TableControlBlock& block);

// Shared transaction sessions (beyond the original call list): after io_shareSession(connection,
// leader) the two connections' transactions are one: io_begin, io_commit and io_rollback on either
// begin or end one transaction spanning the changes made through both. Each keeps its own data set,
// tables, browses and locks, and the locks of the two still exclude each other. io_leaveSession
// ends the sharing; io_disconnect ends it too. Both answer kTransaction inside a transaction.
// Several connections may join one leader; joining a connection that joined another joins that
// one's leader. kBadArgument for a connection that shares or leads another session already, or
// one of another database. The leader's io_leaveSession or io_disconnect ends the sharing of every
// connection that joined it; io_disconnect of either inside the shared transaction rolls it back.
// Open tables, browses and read scopes carry over both ways.
int16_t io_shareSession(int16_t connection, int16_t leader);
int16_t io_leaveSession(int16_t connection);

// Read scopes on a connection (beyond the original call list): between io_beginRead and its
// io_endRead, the keyed reads and browse steps of the connection's tables see one snapshot of the
// database and share one read transaction, so that a fill, scan or report reads one state of the
// records, whatever other connections write meanwhile, and pays for one transaction. Scopes
// nest. A write inside a scope (add, rewrite, delete, io_begin ...) lands as it would outside one,
// and a locking read reads the record as it stands: the snapshot ends before them, and the reads
// after them see a fresh one. Inside a transaction a scope changes nothing. Other connections'
// writes never wait for a scope, but the database keeps the rows of its snapshot until it ends: no
// scope stays open while the user is asked something. io_endRead answers kTransaction without a
// scope open.
int16_t io_beginRead(int16_t connection);
int16_t io_endRead(int16_t connection);

// ---- Table calls -------------------------------------------------------------------------------

// Opens table block.Code of the block's connection under the connection's current directory and
// prefix; the table is created on first open. `path` is the pick-list user for table PL when the
// storage kind is not 4 (empty: the io_set_userid user). Opening an open table again reopens it
// under the current pair. Returns kOk; kOpenRefused for an unknown code, no prefix set yet or a
// database failure; kBadName for a pick-list user that is not a plain name; kNoConnection.
int16_t io_open(TableControlBlock& block, std::string& path);
// Closes the table; its browse ends. Locks stay with the connection (io_unlock after a reopen,
// or io_disconnect, frees them; those held to the end of a transaction go with it).
int16_t io_close(TableControlBlock& block);

// Keyed calls. The key fields of key `keyNo` are set in Buffer beforehand. On any non-zero result
// Buffer is left as it was. kBadKey for a key the table does not have.
// Reads the record (with a non-unique key, the first in record-number order); lock 1 or 2 locks it
// for this connection (kRecordInUse if another owner has it).
int16_t io_read(TableControlBlock& block, int16_t keyNo, int16_t lock);
// kOk when a record with the key exists; Buffer is left as it was either way.
int16_t io_find(TableControlBlock& block, int16_t keyNo);
// Adds Buffer as a new record; kDuplicateKey when a unique key exists already.
int16_t io_add(TableControlBlock& block);
// Same as io_add (used for a user's first column layout).
int16_t io_write(TableControlBlock& block);
// Replaces the current record by Buffer (key fields may change: the record is re-keyed;
// kDuplicateKey when that would duplicate a unique key). kRecordInUse when another owner has it
// locked; a lock this connection holds stays until io_unlock. kNotFound when the record is gone.
int16_t io_rewrite(TableControlBlock& block);
// Deletes the current record (kRecordInUse when another owner has it locked); this connection's
// lock on it goes with it. A browse positioned on it steps on to its neighbour.
int16_t io_delete(TableControlBlock& block);
// Releases every lock this connection holds on the block's table, unless they are held to the end
// of the transaction (io_holdLocks) or are those of records the open transaction changed.
int16_t io_unlock(TableControlBlock& block);
// The record number of the current record (growing, never reused; kNoCurrentRecord when none).
int16_t io_get_bookmark(TableControlBlock& block, int32_t& bookmark);
// Reads the record with that number, as io_read does.
int16_t io_readrec(TableControlBlock& block, int32_t& bookmark, int16_t lock);
// Replaces the record with that number by Buffer, as io_rewrite does, and makes it current.
int16_t io_rewrec(TableControlBlock& block, int32_t& bookmark);

// Browses: one per (connection, table), independent of keyed calls on the same table: a keyed read,
// add, rewrite or delete does not move it. Keys compare as their stored bytes (descending fields
// inverted); equal keys follow in record-number order.
// Records the key fields now in Buffer as the bound B of the next io_start. With S the start key
// and B' the bound with its trailing blank fields (spaces or NULs) raised to their highest value,
// a start on the same key covers min(B, S) .. max(B', S) and begins forward at min(S, B'),
// backward at max(S, B). The next io_start consumes the bound whatever its key; io_endstart drops it.
int16_t io_startRange(TableControlBlock& block, int16_t keyNo);
// Positions the browse at the key in Buffer; loads no record. flag 0 = at the key (the first of
// equal ones comes first), -1 = strictly beyond it (past all equal ones). Modes 1, 1025, 2049
// begin on the low side and step with io_next; 2, 1026, 2050 begin on the high side and step with
// io_prev. kOk even when no record follows; kBadArgument for another flag or mode.
int16_t io_start(TableControlBlock& block, int16_t keyNo, int16_t flag, int16_t mode);
// Loads the next (previous) record of the browse into Buffer; kNotFound past the end, kNoBrowse
// without a start. After the current record was deleted, io_next loads the one that followed it.
// A locking step (lock 1 or 2) on a record another owner holds answers kRecordInUse and does not
// move: the next step meets the same record.
int16_t io_next(TableControlBlock& block, int16_t lock);
int16_t io_prev(TableControlBlock& block, int16_t lock);
// Ends the browse and drops any bound left for the table.
int16_t io_endstart(TableControlBlock& block);
// Non-zero when the browse's current record is the first (last) of the whole table in the
// browse's key order. Safe to ask after a failed step.
int16_t io_is_first(TableControlBlock& block);
int16_t io_is_last(TableControlBlock& block);

// ---- Trace -------------------------------------------------------------------------------------

// Opens the trace file (mode 0600) named by the installation settings.
void TRACE_Init();
void TRACE_Enable(int16_t channel, int16_t on);
// One timestamped line on channel 6 (message boxes) or 8 (program trace), when enabled.
void TRACE_Msg6(std::string& text);
void TRACE_Msg8(std::string& text);

// ---- Hooks -------------------------------------------------------------------------------------

// The busy clock is drawn by the UI; the store only says when. Either callback may be empty.
void io_setClockCallbacks(std::function<void()> show, std::function<void()> hide);

}  // namespace recordio
