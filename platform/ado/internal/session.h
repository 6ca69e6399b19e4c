// Internal to the ADO stand-in: what every database engine behind the data source provides.
//
// A Session is one connection to the installation's database. It takes statement text in
// Windows-1252 and hands values back in Windows-1252, whatever its engine's own encoding is.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/ado.h"

namespace ado::internal {

struct Rows {
    std::vector<std::string> names;
    std::vector<std::vector<std::optional<std::string>>> values;  // nullopt: NULL
};

class Session {
  public:
    virtual ~Session() = default;
    // Runs one statement. Its rows go to `rows` and the number of rows it changed to `changes`
    // (either may be null). Text holding more than one statement is refused.
    virtual Status Run(std::string_view sql, Rows* rows, int64_t* changes) = 0;
    // A transaction runs as if alone (Connection::BeginTrans): SQLite takes its write lock at once.
    virtual Status Begin() = 0;
    virtual Status Commit() = 0;
    virtual Status Rollback() = 0;
};

// A session on the installation's database. It logs in as the record store does (the settings'
// user and default password where their connection string names none): the user and password
// of `target` are not used.
Status OpenSession(const ConnectionString& target, std::unique_ptr<Session>* out);

// The engines: the installation settings name the one in use.
Status OpenSqliteSession(std::unique_ptr<Session>* out);
Status OpenPostgresSession(std::unique_ptr<Session>* out);

}  // namespace ado::internal
