// Connections and recordsets for SQL statements on the record store's own database, shaped as the
// program uses ADO:
//
//   ado::Connection cn;
//   ado::Status s = cn.Open(connectString);            // "DSN=inhqsbl6;UID=...;PWD=..."
//   ado::Recordset rs;
//   if (s.ok()) s = rs.Open("select ... from tst_file where ...", cn);
//   if (s.ok() && !rs.Eof()) internalNo = rs.Value("file_internal_no").value_or("");
//   rs.Close();
//   cn.Close();
//
// The data source "inhqsbl6" is the installation's record database (recordio/settings.h says
// where it is and which engine holds it); no other data source exists. Statement text and every
// value are single-byte Windows-1252 text, as all program text; each engine turns them into its own
// encoding and back.
//
// A recordset is static, read-only and client side: all its rows are fetched when it opens, so it
// needs its connection no longer. A statement that returns no rows opens an empty recordset.
//
// Nothing here is thread-safe: a connection and its recordsets belong to one thread. Error
// messages name what failed, never a password.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vb/status.h"

namespace ado {

// The one data source name there is.
inline constexpr const char* kDataSource = "inhqsbl6";

enum class Code {
    kOk,
    kBadConnectionString,  // not key=value pairs, an unknown provider, or no data source named
    kUnknownDataSource,    // a data source other than kDataSource
    kConnectFailed,        // the installation's database cannot be opened
    kNotOpen,              // the connection is closed (or was never opened)
    kStatementFailed,      // the engine refused or failed the statement
    kConflict,             // the transaction met another one's change and was rolled back: run it again
};

// Every call's result: ok, or a case of Code and a message that says what failed.
using Status = vb::Status<Code>;

// The parts of a connection string that matter here. Both forms the program builds are read:
//   Provider=MSDASQL.1;Persist Security Info=False;User ID=<u>;Password=<p>;Data Source=<dsn>
//   DSN=<dsn>;UID=<u>;PWD=<p>
// Keys ignore letter case and surrounding blanks; values are taken as they stand, up to the next
// ";", or, when they begin with "{", up to the matching "}" ("}}" inside stands for "}"), so that a
// quoted value may hold ";". A key given twice keeps its first value, as ODBC does. Other keys are
// passed over. No error message holds any part of a value.
struct ConnectionString {
    std::string dataSource;
    std::string user;
    std::string password;
};
Status ParseConnectionString(std::string_view text, ConnectionString& out);

// `value` as a connection string value: unchanged, unless it holds ";", "{" or "}", which make it
// "{value}" with each "}" doubled.
std::string QuoteConnectionValue(std::string_view value);

namespace internal {
class Session;
}

class Connection {
  public:
    Connection();
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;

    // Opens the data source the connection string names. A non-empty user or password given here
    // takes the place of the string's. Closes the connection first when it is open.
    Status Open(std::string_view connectionString, std::string_view user = {},
                std::string_view password = {});
    bool IsOpen() const { return session_ != nullptr; }
    // Rolls back an open transaction and closes. Closing a closed connection does nothing.
    void Close();

    // Runs one statement. rowsAffected, when given, receives the number of rows it changed.
    Status Execute(std::string_view sql, int64_t* rowsAffected = nullptr);

    // One transaction at a time. A transaction runs as if alone: what it reads stays as it read it
    // until it ends, or its commit fails and nothing of it lands (SQLite: BeginTrans takes the
    // database's write lock at once).
    Status BeginTrans();
    Status CommitTrans();
    Status RollbackTrans();
    bool InTransaction() const { return inTransaction_; }

  private:
    friend class Recordset;
    std::unique_ptr<internal::Session> session_;
    bool inTransaction_ = false;
};

class Recordset {
  public:
    // Runs one statement on the connection and fetches every row it returns. On failure the
    // recordset stays closed.
    Status Open(std::string_view sql, Connection& connection);
    bool IsOpen() const { return open_; }
    void Close();

    // True when there is no current row: no rows, past the last, or closed.
    bool Eof() const { return !open_ || current_ >= rows_.size(); }
    void MoveNext();
    void MoveFirst() { current_ = 0; }
    int64_t RecordCount() const { return open_ ? static_cast<int64_t>(rows_.size()) : 0; }

    // The column names of the result, in order.
    const std::vector<std::string>& FieldNames() const { return names_; }
    // The value of the current row's column `name` (letter case ignored). Nothing when the column
    // does not exist, there is no current row, or the value is NULL.
    std::optional<std::string> Value(std::string_view name) const;
    // Whether the result has a column `name`.
    bool HasField(std::string_view name) const { return ColumnIndex(name) >= 0; }

  private:
    int ColumnIndex(std::string_view name) const;

    bool open_ = false;
    std::vector<std::string> names_;
    std::vector<std::vector<std::optional<std::string>>> rows_;
    size_t current_ = 0;
};

}  // namespace ado
