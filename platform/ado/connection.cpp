#include <strings.h>

#include "ado/ado.h"
#include "ado/internal/session.h"
#include "recordio/settings.h"

namespace ado {
namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsKey(std::string_view key, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (SameName(key, n)) return true;
    return false;
}

}  // namespace

Status ParseConnectionString(std::string_view text, ConnectionString& out) {
    ConnectionString parsed;
    while (!text.empty()) {
        const size_t end = text.find(';');
        std::string_view pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (Trimmed(pair).empty()) continue;
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos)
            return Status::Error(Code::kBadConnectionString,
                                 "the connection string holds a part without \"=\"");
        const std::string_view key = Trimmed(pair.substr(0, eq));
        const std::string_view value = pair.substr(eq + 1);
        if (IsKey(key, {"DSN", "Data Source"})) {
            parsed.dataSource = Trimmed(value);
        } else if (IsKey(key, {"UID", "User ID"})) {
            parsed.user = value;
        } else if (IsKey(key, {"PWD", "Password"})) {
            parsed.password = value;
        } else if (IsKey(key, {"Provider"})) {
            // Only the provider that speaks to ODBC data sources stands behind a data source name.
            const std::string_view provider = Trimmed(value);
            if (!SameName(provider.substr(0, 7), "MSDASQL") || (provider.size() > 7 && provider[7] != '.'))
                return Status::Error(Code::kBadConnectionString, "unknown provider in the connection string");
        }
    }
    if (parsed.dataSource.empty())
        return Status::Error(Code::kBadConnectionString, "the connection string names no data source");
    out = std::move(parsed);
    return Status::Ok();
}

namespace internal {

Status OpenSession(const ConnectionString& target, std::unique_ptr<Session>* out) {
    if (!SameName(target.dataSource, kDataSource))
        return Status::Error(Code::kUnknownDataSource, "data source not found: " + target.dataSource);
    const std::string& engine = recordio::Settings().engine;
    if (engine == "sqlite") return OpenSqliteSession(out);
    if (engine == "postgres") return OpenPostgresSession(out);
    return Status::Error(Code::kConnectFailed, "the record database's engine \"" + engine +
                                                   "\" cannot be reached through the data source");
}

}  // namespace internal

// ---- Connection ---------------------------------------------------------------------------------

Connection::Connection() = default;
Connection::~Connection() {
    Close();
}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        Close();
        session_ = std::move(other.session_);
        inTransaction_ = other.inTransaction_;
        other.inTransaction_ = false;
    }
    return *this;
}

Status Connection::Open(std::string_view connectionString, std::string_view user, std::string_view password) {
    Close();
    ConnectionString target;
    Status s = ParseConnectionString(connectionString, target);
    if (!s.ok()) return s;
    if (!user.empty()) target.user = user;
    if (!password.empty()) target.password = password;
    return internal::OpenSession(target, &session_);
}

void Connection::Close() {
    if (session_ && inTransaction_) session_->Rollback();
    inTransaction_ = false;
    session_.reset();
}

Status Connection::Execute(std::string_view sql, int64_t* rowsAffected) {
    if (!session_) return Status::Error(Code::kNotOpen, "the connection is not open");
    return session_->Run(sql, nullptr, rowsAffected);
}

Status Connection::BeginTrans() {
    if (!session_) return Status::Error(Code::kNotOpen, "the connection is not open");
    if (inTransaction_) return Status::Error(Code::kStatementFailed, "a transaction is open already");
    Status s = session_->Begin();
    inTransaction_ = s.ok();
    return s;
}

Status Connection::CommitTrans() {
    if (!session_) return Status::Error(Code::kNotOpen, "the connection is not open");
    if (!inTransaction_) return Status::Error(Code::kStatementFailed, "no transaction is open");
    Status s = session_->Commit();
    // A commit that fails leaves the transaction open; it is rolled back, so nothing half-done stays.
    if (!s.ok()) session_->Rollback();
    inTransaction_ = false;
    return s;
}

Status Connection::RollbackTrans() {
    if (!session_) return Status::Error(Code::kNotOpen, "the connection is not open");
    if (!inTransaction_) return Status::Error(Code::kStatementFailed, "no transaction is open");
    inTransaction_ = false;
    return session_->Rollback();
}

// ---- Recordset ----------------------------------------------------------------------------------

Status Recordset::Open(std::string_view sql, Connection& connection) {
    Close();
    if (!connection.session_) return Status::Error(Code::kNotOpen, "the connection is not open");
    internal::Rows rows;
    Status s = connection.session_->Run(sql, &rows, nullptr);
    if (!s.ok()) return s;
    names_ = std::move(rows.names);
    rows_ = std::move(rows.values);
    current_ = 0;
    open_ = true;
    return s;
}

void Recordset::Close() {
    open_ = false;
    names_.clear();
    rows_.clear();
    current_ = 0;
}

void Recordset::MoveNext() {
    if (current_ < rows_.size()) ++current_;
}

int Recordset::ColumnIndex(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (SameName(names_[i], name)) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> Recordset::Value(std::string_view name) const {
    const int i = ColumnIndex(name);
    if (i < 0 || Eof()) return std::nullopt;
    return rows_[current_][static_cast<size_t>(i)];
}

}  // namespace ado
