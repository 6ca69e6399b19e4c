// Internal to the record store: opening an SQLite database the way every store connection does.
#pragma once

#include <string>

struct sqlite3;

namespace recordio::internal {

// How long a statement waits for another connection's write lock before it fails.
constexpr int kBusyTimeoutMs = 10000;

// Opens `path` (created when missing) in WAL mode with the busy timeout, checks that it is a
// database, creates the store's own bookkeeping tables and registers the SQL functions.
// Null with `error` set on failure; nothing stays open then.
sqlite3* OpenSqliteHandle(const std::string& path, std::string* error);

}  // namespace recordio::internal
