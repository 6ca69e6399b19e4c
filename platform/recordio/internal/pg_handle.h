// Internal to the record store: opening a PostgreSQL connection the way every store connection
// does, and the schema objects the store keeps in the database besides its record tables.
#pragma once

#include <cstdint>
#include <string>

typedef struct pg_conn PGconn;

namespace recordio::internal {

// How long a statement waits for a row or table lock another connection holds before it fails.
constexpr int kPgLockTimeoutMs = 10000;
// How long a connection attempt may take when the connection string says nothing about it.
constexpr int kPgConnectTimeoutSeconds = 10;
// The transaction-level advisory lock that serialises changes of the store's schema.
constexpr int64_t kPgSchemaLock = 0x426f7877656c6c;

// Connects with libpq connection string `conninfo`; `user` and `password` apply where it names
// none. Sets the session up (SetUpPgSession) and creates the store's schema objects when missing
// (CreatePgSchema). Null with `error` set on failure; the error never holds the password, nor
// any part of a connection string that cannot be read.
PGconn* OpenPgHandle(const std::string& conninfo, const std::string& user, const std::string& password,
                     std::string* error);

// Sets up a new or re-established session: UTF-8 client encoding, ISO dates, prepared statements
// planned once, the lock timeout, and notices kept off the standard error. False with `error` set
// on failure.
bool SetUpPgSession(PGconn* conn, std::string* error);

// Creates what is missing of the registry of record tables and the SQL functions, under the
// schema lock. False with `error` set on failure.
bool CreatePgSchema(PGconn* conn, std::string* error);

// The first line of the connection's last error.
std::string PgConnectionError(PGconn* conn);

}  // namespace recordio::internal
