// The SQLite engine behind the data source: the record store's own database file, opened the way
// the store opens it (recordio::OpenSqlConnection), with its SQL functions.
#include <sqlite3.h>

#include <cctype>

#include "ado/internal/session.h"
#include "recordio/sqlaccess.h"
#include "vb/text1252.h"

namespace ado::internal {
namespace {

bool OnlyBlanks(const char* p) {
    for (; *p != '\0'; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') return false;
    return true;
}

// A column value as program text. TEXT is UTF-8 (what HEXTOCHAR and character columns give),
// except in raw columns, which hold the single-byte bytes themselves: text that is not UTF-8 is
// taken as it stands. BLOBs are bytes.
std::optional<std::string> ColumnText(sqlite3_stmt* st, int i) {
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL) return std::nullopt;
    if (type == SQLITE_BLOB) {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, i));
        return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    std::string_view raw(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
    std::string text;
    if (!vb::Utf8To1252(raw, text)) text.assign(raw);
    return text;
}

class SqliteSession : public Session {
  public:
    explicit SqliteSession(sqlite3* db) : db_(db) {}
    ~SqliteSession() override { sqlite3_close_v2(db_); }

    Status Run(std::string_view sql, Rows* rows, int64_t* changes) override {
        const std::string text = vb::Utf8From1252(sql);
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &st, &tail) != SQLITE_OK)
            return Failed();
        if (st == nullptr) return Status::Error(Code::kStatementFailed, "the statement text is empty");
        if (tail != nullptr && !OnlyBlanks(tail)) {
            sqlite3_finalize(st);
            return Status::Error(Code::kStatementFailed, "the text holds more than one statement");
        }
        if (rows != nullptr) {
            rows->names.clear();
            rows->values.clear();
            for (int i = 0, n = sqlite3_column_count(st); i < n; ++i) {
                std::string name;
                if (!vb::Utf8To1252(sqlite3_column_name(st, i), name)) name = sqlite3_column_name(st, i);
                rows->names.push_back(std::move(name));
            }
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (rows == nullptr) continue;
            auto& row = rows->values.emplace_back();
            for (int i = 0, n = sqlite3_column_count(st); i < n; ++i)
                row.push_back(ColumnText(st, i));
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return Failed();
        if (changes != nullptr) *changes = sqlite3_changes64(db_);
        return Status::Ok();
    }

    Status Begin() override { return Exec("BEGIN IMMEDIATE"); }
    Status Commit() override { return Exec("COMMIT"); }
    Status Rollback() override { return Exec("ROLLBACK"); }

  private:
    Status Exec(const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? Status::Ok() : Failed();
    }
    Status Failed() const {
        std::string message;
        if (!vb::Utf8To1252(sqlite3_errmsg(db_), message)) message = sqlite3_errmsg(db_);
        return Status::Error(Code::kStatementFailed, message);
    }

    sqlite3* db_;
};

}  // namespace

Status OpenSqliteSession(std::unique_ptr<Session>* out) {
    std::string error;
    sqlite3* db = recordio::OpenSqlConnection(error);
    if (db == nullptr) return Status::Error(Code::kConnectFailed, error);
    *out = std::make_unique<SqliteSession>(db);
    return Status::Ok();
}

}  // namespace ado::internal
