// Internal to the record store: opening an SQLite database the way every store connection does,
// and what the SQL functions need to know of its record tables.
#pragma once

#include <string>

struct sqlite3;

namespace recordio::internal {

// How long a statement waits for another connection's write lock before it fails.
constexpr int kBusyTimeoutMs = 10000;

// Opens the database file `path`, which must exist, in WAL mode with the busy timeout and the page
// cache of the installation settings (memory-mapped reads stay off: they turn an I/O error into a
// crash), checks that it is a database of the store and registers the SQL functions. Creates
// nothing. Null with `error` set on failure; nothing stays open then.
sqlite3* OpenSqliteHandle(const std::string& path, std::string* error);

// Whether record table `table` keeps its rows in key 0 order (it has no rowid). An SQLite result
// code; *clustered is set on SQLITE_OK.
int IsClusteredTable(sqlite3* db, const std::string& table, bool* clustered);

// The statement that takes the next record number of clustered table `table` (its counter is
// the row `<table>_seq` of boxwell_sequences): one row, the number. It never hands out a number
// at or below one the table holds.
std::string NextRecordNumberSql(const std::string& table);

}  // namespace recordio::internal
