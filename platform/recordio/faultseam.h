// The seam through which tests fail the calls of the record store and of the ADO stand-in as a
// failing disk fails them. The store's calls and ADO's ask it as they begin; only a test installs
// the judge that answers (tests/recordio/store_faults.h arms it, counts and fails), so the program
// never fails a call through it and pays one branch per call.
//
// The calls asked, by kind:
//   kRead    io_read, io_find, io_readrec, io_start, io_next, io_prev; ado::Recordset::Open
//   kWrite   io_add, io_write, io_rewrite, io_rewrec, io_delete; ado::Connection::Execute
//   kCommit  io_begin, io_commit; ado::Connection::BeginTrans, CommitTrans
// io_startRange, io_endstart, io_unlock and io_rollback touch no disk and are not asked.
//
// A call the judge fails answers as the engine answers a failure of the disk, with the judge's
// reason ("disk I/O error", "database or disk is full"): the store's calls kEngineError, traced
// and counted in io_engineFailures, having loaded, written and locked nothing; a failed commit
// leaves nothing of its transaction, as a failed commit of the engine does. ADO's calls answer a
// failed Status with the reason as its message, as they do when the engine fails them.
#pragma once

#include <cstdint>

namespace recordio::faultseam {

enum class Kind : uint8_t { kRead, kWrite, kCommit };

// Answers, for a call of `kind` about to begin, the reason it fails with, or null when it goes on.
using Judge = const char* (*)(Kind kind);

namespace internal {
// Installed by the tests' arming only.
inline Judge judge = nullptr;
}  // namespace internal

// Asked by each call above as it begins: the reason to fail with, or null.
inline const char* FailsNow(Kind kind) {
    return internal::judge == nullptr ? nullptr : internal::judge(kind);
}

}  // namespace recordio::faultseam
