#include <strings.h>

#include <utility>

#include "ado/ado.h"
#include "ado/internal/session.h"
#include "recordio/faultseam.h"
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

// The failure the tests' seam (faultseam.h) gives a call of `kind`, as the engine's failure of the
// disk: false when the call goes on.
bool Injected(recordio::faultseam::Kind kind, Status* failure) {
    const char* reason = recordio::faultseam::FailsNow(kind);
    if (reason == nullptr) return false;
    *failure = Status::Error(Code::kStatementFailed, reason);
    return true;
}

bool IsKey(std::string_view key, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (SameName(key, n)) return true;
    return false;
}

}  // namespace

Status ParseConnectionString(std::string_view text, ConnectionString& out) {
    ConnectionString parsed;
    bool seenSource = false, seenUser = false, seenPassword = false;
    auto bad = [](const char* why) { return Status::Error(Code::kBadConnectionString, why); };
    while (!text.empty()) {
        const size_t eq = text.find('=');
        const size_t semicolon = text.find(';');
        if (eq == std::string_view::npos || semicolon < eq) {
            // A part without "=": blanks between two ";" are allowed.
            if (!Trimmed(text.substr(0, semicolon)).empty())
                return bad("the connection string holds a part without \"=\"");
            text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
            continue;
        }
        const std::string_view key = Trimmed(text.substr(0, eq));
        text.remove_prefix(eq + 1);
        std::string value;
        if (const std::string_view lead = Trimmed(text); !lead.empty() && lead.front() == '{') {
            // A quoted value: up to the "}" that is not doubled, then only blanks before ";".
            std::string_view rest = lead.substr(1);
            for (;;) {
                const size_t close = rest.find('}');
                if (close == std::string_view::npos)
                    return bad("a value of the connection string lacks its closing \"}\"");
                value.append(rest.substr(0, close));
                rest.remove_prefix(close + 1);
                if (rest.empty() || rest.front() != '}') break;
                value.push_back('}');
                rest.remove_prefix(1);
            }
            const size_t end = rest.find(';');
            if (!Trimmed(rest.substr(0, end)).empty())
                return bad("a quoted value of the connection string is followed by more than blanks");
            text = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        } else {
            const size_t end = text.find(';');
            value = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        }
        // The first value of a key counts.
        if (IsKey(key, {"DSN", "Data Source"})) {
            if (!std::exchange(seenSource, true)) parsed.dataSource = Trimmed(value);
        } else if (IsKey(key, {"UID", "User ID"})) {
            if (!std::exchange(seenUser, true)) parsed.user = value;
        } else if (IsKey(key, {"PWD", "Password"})) {
            if (!std::exchange(seenPassword, true)) parsed.password = value;
        } else if (IsKey(key, {"Provider"})) {
            // Only the provider that speaks to ODBC data sources stands behind a data source name.
            const std::string_view provider = Trimmed(value);
            if (!SameName(provider.substr(0, 7), "MSDASQL") || (provider.size() > 7 && provider[7] != '.'))
                return bad("unknown provider in the connection string");
        }
    }
    if (parsed.dataSource.empty()) return bad("the connection string names no data source");
    out = std::move(parsed);
    return Status::Ok();
}

std::string QuoteConnectionValue(std::string_view value) {
    if (value.find_first_of(";{}") == std::string_view::npos) return std::string(value);
    std::string quoted = "{";
    for (char c : value) {
        quoted.push_back(c);
        if (c == '}') quoted.push_back('}');
    }
    return quoted + "}";
}

namespace internal {

Status OpenSession(const ConnectionString& target, std::unique_ptr<Session>* out) {
    if (!SameName(target.dataSource, kDataSource))
        return Status::Error(Code::kUnknownDataSource, "the data source named is not this installation's");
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
    if (Status failed; Injected(recordio::faultseam::Kind::kWrite, &failed)) return failed;
    return session_->Run(sql, nullptr, rowsAffected);
}

Status Connection::BeginTrans() {
    if (!session_) return Status::Error(Code::kNotOpen, "the connection is not open");
    if (inTransaction_) return Status::Error(Code::kStatementFailed, "a transaction is open already");
    if (Status failed; Injected(recordio::faultseam::Kind::kCommit, &failed)) return failed;
    Status s = session_->Begin();
    inTransaction_ = s.ok();
    return s;
}

Status Connection::CommitTrans() {
    if (!session_) return Status::Error(Code::kNotOpen, "the connection is not open");
    if (!inTransaction_) return Status::Error(Code::kStatementFailed, "no transaction is open");
    Status s;
    if (!Injected(recordio::faultseam::Kind::kCommit, &s)) s = session_->Commit();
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
    if (Status failed; Injected(recordio::faultseam::Kind::kRead, &failed)) return failed;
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
