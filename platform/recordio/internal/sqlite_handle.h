// Internal to the record store: opening an SQLite database the way every store connection does.
#pragma once

#include <string>

struct sqlite3;

namespace recordio::internal {

// How long a statement waits for another connection's write lock before it fails.
constexpr int kBusyTimeoutMs = 10000;
// The page cache of a connection, in KiB: an eighth of the machine's memory, at least 32 MiB. It
// fills only as pages are read, so a connection holds at most the pages of its database it read.
// A cache that holds the table a walk reads spares a system call for each of its pages: a walk of
// 1,000,000 folders takes less than half the time it takes through 32 MiB.
int CacheKiB();

// Opens the database file `path`, which must exist, in WAL mode with the busy timeout and the
// page cache above (memory-mapped reads stay off: they turn an I/O error into a crash), checks
// that it is a database of the store and registers the SQL functions. Creates nothing. Null with
// `error` set on failure; nothing stays open then.
sqlite3* OpenSqliteHandle(const std::string& path, std::string* error);

}  // namespace recordio::internal
