// The record access layer: the only part of Boxwell that calls the record store.
//
// One control block per table number (Tables), one status word (IoStatus) that every caller tests
// right after a call, and a wrapper vb_io_xxx for each store call io_xxx. Callers name tables by
// number (Tbl::FILE), set and read fields through the codec (FieldCodec.h) and never touch a block.
//
// Table wrappers raise run-time error 9 for a table number outside 0..82 and call nothing. A wrapper
// marked "sets" stores the store's answer in IoStatus; the others hand their answer back and leave
// IoStatus alone. After a non-zero status the buffer holds whatever the store left there.
//
// The two access sequences everybody follows:
//
//   Range browse                                       Locked update
//   ClearRecord(t); SetField(key fields = first);      SetField(key fields);
//   [SetField(bound); vb_io_startRange(t, k);          vb_io_read(t, k, 1 or 2);
//    SetField(key fields = first);]                    if (IoStatus != 0) give up;
//   vb_io_start(t, k, flag, mode);                     SetField(changed fields);
//   for (;;) { vb_io_next(t, lock);                    vb_io_rewrite(t)   (or vb_io_unlock(t)
//     if (IoStatus != 0 || key differs) break; ...}     on every other way out)
//   vb_io_endstart(t);   (on every way out)
//
// One thread: the blocks and IoStatus are shared by every form of the program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "recordio/recordio.h"
#include "records/Dictionary.h"
#include "records/FieldCodec.h"
#include "vb/error.h"

namespace Vb_io {

// Called before each table call that sets IoStatus, with the table's number; for tests (the
// workstations soak pauses there, so that other programs' changes land between any two calls).
inline std::function<void(int t)> BeforeCall;

// Result values callers test (IoStatus). Any other non-zero value is the store's own failure code.
enum IoStatusCode : int16_t {
    Ok = 0,
    NotFound = 4,          // no record with the key; also the end of a browse
    DuplicateKey = 5,      // add of an existing unique key
    EndOfScan = 9,         // stored by a caller to leave its scan loop
    RecordInUse = 84,      // locked by another user
    OpenFailed = 85,       // vb_io_open: the store refused the open (its 88)
    ConnectFailed = 5001,  // vb_io_connect failed
};

using TableControlBlock = recordio::TableControlBlock;

// Highest block number; blocks 0 and 80..82 have no code and are never used.
inline constexpr int kLastBlock = 82;

// The control blocks, indexed by table number 0..82.
inline std::array<TableControlBlock, kLastBlock + 1> Tables{};

// The result of the last call that sets it.
inline int16_t IoStatus = 0;

// The block of table t. Raises run-time error 9 when t lies outside 0..82.
inline TableControlBlock& Block(int t) {
    if (t < 0 || t > kLastBlock) vb::Raise(vb::kSubscriptOutOfRange);
    return Tables[t];
}

// ---- Table calls (all "set" IoStatus, except is_first and is_last) ----------------------------

// Opens table t; path is empty, except the user id for the pick list (table 18). 88 becomes 85.
void vb_io_open(int t, const std::string& path);
void vb_io_close(int t);
// Reads the record whose key keyNo was set in the buffer; lock 1 or 2 keeps it locked until rewrite,
// rewrec, delete plus unlock, or unlock.
void vb_io_read(int t, int16_t keyNo, int16_t lock);
// 0 when a record with the key exists; loads nothing.
void vb_io_find(int t, int16_t keyNo);
// The key fields now in the buffer bound the next browse of t on keyNo.
void vb_io_startRange(int t, int16_t keyNo);
// Positions a browse at the key in the buffer (flag 0 at it, -1 beyond it); loads nothing.
void vb_io_start(int t, int16_t keyNo, int16_t flag, int16_t mode);
void vb_io_next(int t, int16_t lock);
void vb_io_prev(int t, int16_t lock);
// Ends the browse (after every browse, also one left early).
void vb_io_endstart(int t);
// True when the browse's current record is the first (last) of the table.
bool vb_io_is_first(int t);
bool vb_io_is_last(int t);
void vb_io_add(int t);
void vb_io_write(int t);
// Replaces the record last read with a lock and releases the lock; IoStatus is the rewrite's.
void vb_io_rewrite(int t);
void vb_io_delete(int t);
void vb_io_unlock(int t);
void vb_io_get_bookmark(int t, int32_t& bookmark);
void vb_io_rewrec(int t, int32_t bookmark);
void vb_io_readrec(int t, int32_t bookmark, int16_t lock);

// ---- Connection and library-wide calls ---------------------------------------------------------

// Connects; on success writes the connection into blocks 1..82 and IoStatus = 0. Any failure,
// also a run-time error inside the call, gives IoStatus = 5001 and leaves the blocks alone.
void vb_io_connect(int16_t n, int16_t& connection);
void vb_io_disconnect(int16_t n, int16_t connection);
void vb_io_setup(int16_t connection);
void vb_io_set_userid(const std::string& userId);
// Directory and table prefix for the tables opened afterwards; open tables keep theirs.
void vb_io_setDirectory(int16_t connection, const std::string& directory, const std::string& prefix);
// The connection's directory and prefix (3 characters).
void vb_io_getDirectory(int16_t connection, std::string& directory, std::string& prefix);
void vb_io_setMainHwnd(int16_t connection, int32_t window);
void vb_io_appTerminate();
// How many times the database has failed in this process (the store's status 110), with its
// reason for the last time in `lastReason` (recordio.h, io_engineFailures). Leaves IoStatus alone.
uint64_t vb_io_engineFailures(std::string* lastReason = nullptr);
// Neither sets IoStatus:
void vb_io_setTrace(bool on);
int16_t vb_io_db_type();
int16_t vb_io_startClock();
int16_t vb_io_stopClock();
// Transactions on a connection (beyond the original call list): the record changes between begin
// and commit land together or not at all. Each answers the store's status and leaves IoStatus
// alone.
int16_t vb_io_begin(int16_t connection);
int16_t vb_io_commit(int16_t connection);
int16_t vb_io_rollback(int16_t connection);
// Inside a transaction the locks on table t stay until it ends, whatever unlocks or closes t
// meanwhile (recordio.h, io_holdLocks). Sets IoStatus.
void vb_io_holdLocks(int t);
// The connections of one process sharing one transaction (recordio.h, io_shareSession).
int16_t vb_io_shareSession(int16_t connection, int16_t leader);
int16_t vb_io_leaveSession(int16_t connection);

// Read scopes (recordio.h): between begin and end the reads and browse steps on `connection` see
// one snapshot of the database; writes keep their meaning. Scopes nest. Neither sets IoStatus:
// each answers the store's result. Callers use Vb_io::ReadScope (RecordScope.h).
int16_t vb_io_beginRead(int16_t connection);
int16_t vb_io_endRead(int16_t connection);

// The connection the table calls use now (block 1's).
void GetConnection(int16_t& connection);
// Sends every later table call (blocks 1..82) to connection.
void SetConnection(int16_t connection);

// Codes and sub-types of the blocks; run once at start-up before any table call.
void InitTableCodes();
// Starts the store's trace on every channel; run by start-up when tracing is on.
void InitTrace();

// Starts a keyword-index run (keywordindex/keywordindex.h) on the blocks of MATR and WORD, which
// must be open on `connection`; 0 = success. Leaves IoStatus alone.
int16_t vb_index_begin(int16_t n, int16_t connection);

}  // namespace Vb_io
