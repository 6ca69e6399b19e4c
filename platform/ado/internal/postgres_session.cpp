// The PostgreSQL engine behind the data source: the record store's server database, opened the way
// the store opens it (recordio::OpenPostgresConnection): UTF-8 text, ISO dates, the store's lock
// timeout and SQL functions.
#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "ado/internal/session.h"
#include "recordio/sqlaccess.h"
#include "vb/text1252.h"

namespace ado::internal {
namespace {

constexpr Oid kByteaOid = 17;

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string ProgramText(const char* utf8) {
    std::string text;
    if (!vb::Utf8To1252(utf8, text)) text = utf8;
    return text;
}

// A value as program text: bytea as its bytes, text turned from UTF-8.
std::string ValueText(PGresult* r, int row, int column) {
    const char* value = PQgetvalue(r, row, column);
    if (PQftype(r, column) != kByteaOid) return ProgramText(value);
    size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
    std::string out(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
    PQfreemem(bytes);
    return out;
}

class PostgresSession : public Session {
  public:
    explicit PostgresSession(PGconn* conn) : conn_(conn) {}
    ~PostgresSession() override { PQfinish(conn_); }

    Status Run(std::string_view sql, Rows* rows, int64_t* changes) override {
        // The extended protocol takes one statement only.
        Result r(
            PQexecParams(conn_, vb::Utf8From1252(sql).c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
        const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) return Failed(r.get());
        if (rows != nullptr) {
            rows->names.clear();
            rows->values.clear();
            const int columns = PQnfields(r.get());
            for (int c = 0; c < columns; ++c)
                rows->names.push_back(ProgramText(PQfname(r.get(), c)));
            for (int i = 0, n = PQntuples(r.get()); i < n; ++i) {
                auto& row = rows->values.emplace_back();
                for (int c = 0; c < columns; ++c) {
                    if (PQgetisnull(r.get(), i, c)) {
                        row.emplace_back();
                    } else {
                        row.emplace_back(ValueText(r.get(), i, c));
                    }
                }
            }
        }
        if (changes != nullptr) *changes = std::atoll(PQcmdTuples(r.get()));
        return Status::Ok();
    }

    // Serializable: a transaction that another one changed the data under fails, whole.
    Status Begin() override { return Exec("BEGIN ISOLATION LEVEL SERIALIZABLE"); }
    Status Commit() override {
        Result r(PQexec(conn_, "COMMIT"));
        if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) return Failed(r.get());
        // The server answers the commit of a failed transaction with a rollback.
        if (std::string_view(PQcmdStatus(r.get())) != "COMMIT")
            return Status::Error(Code::kStatementFailed, "the transaction failed and was rolled back");
        return Status::Ok();
    }
    Status Rollback() override { return Exec("ROLLBACK"); }

  private:
    Status Exec(const char* sql) {
        Result r(PQexec(conn_, sql));
        if (r && PQresultStatus(r.get()) == PGRES_COMMAND_OK) return Status::Ok();
        return Failed(r.get());
    }
    Status Failed(PGresult* r) const {
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        std::string message = primary ? primary : PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        // A serialization failure or a deadlock: the transaction is lost whole and may run again.
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const bool conflict =
            state && (std::string_view(state) == "40001" || std::string_view(state) == "40P01");
        return Status::Error(conflict ? Code::kConflict : Code::kStatementFailed,
                             ProgramText(message.c_str()));
    }

    PGconn* conn_;
};

}  // namespace

Status OpenPostgresSession(std::unique_ptr<Session>* out) {
    std::string error;
    PGconn* conn = recordio::OpenPostgresConnection(error);
    if (conn == nullptr) return Status::Error(Code::kConnectFailed, error);
    *out = std::make_unique<PostgresSession>(conn);
    return Status::Ok();
}

}  // namespace ado::internal
