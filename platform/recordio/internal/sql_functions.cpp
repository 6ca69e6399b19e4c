// The SQL functions the raw-column statements rely on, and the public SQL access.
#include <langinfo.h>
#include <sqlite3.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "recordio/internal/row_codec.h"
#include "recordio/internal/sqlite_handle.h"
#include "recordio/settings.h"
#include "recordio/sqlaccess.h"
#include "vb/text1252.h"

namespace recordio {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool DecodeHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

std::string_view TextArg(sqlite3_value* v) {
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, sqlite3_value_bytes(v)) : std::string_view();
}

void RawToHex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
    int n = sqlite3_value_bytes(argv[0]);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * n);
    for (int i = 0; i < n; ++i) {
        hex.push_back(kDigits[p[i] >> 4]);
        hex.push_back(kDigits[p[i] & 15]);
    }
    sqlite3_result_text(ctx, hex.data(), static_cast<int>(hex.size()), SQLITE_TRANSIENT);
}

void HexToRaw(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string bytes;
    if (!DecodeHex(TextArg(argv[0]), bytes))
        return sqlite3_result_error(ctx, "HEXTORAW: not hexadecimal text", -1);
    sqlite3_result_text(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void HexToChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string bytes;
    if (!DecodeHex(TextArg(argv[0]), bytes))
        return sqlite3_result_error(ctx, "HEXTOCHAR: not hexadecimal text", -1);
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        vb::AppendUtf8(vb::Cp1252CodePoint(b), text);
    }
    sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Month number of a three-letter abbreviation: English, or the locale's; 0 when neither.
int MonthOf(std::string_view abbrev) {
    static constexpr const char* kEnglish[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::string a(abbrev);
    for (int m = 0; m < 12; ++m) {
        if (strcasecmp(a.c_str(), kEnglish[m]) == 0) return m + 1;
        const char* local = nl_langinfo(static_cast<nl_item>(ABMON_1 + m));
        if (local != nullptr && *local != '\0' && strcasecmp(a.c_str(), local) == 0) return m + 1;
    }
    return 0;
}

void ToDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string text(TextArg(argv[0]));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    int y = 0, m = 0, d = 0;
    char mon[32] = {};
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) == 3 &&
        used == static_cast<int>(text.size())) {
        // ISO already
    } else if (std::sscanf(text.c_str(), "%2d-%31[^-]-%4d%n", &d, mon, &y, &used) == 3 &&
               used == static_cast<int>(text.size())) {
        m = MonthOf(mon);
    } else {
        m = 0;
    }
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, m, d);
    std::string packed(4, '\0');
    catalogue::SqlColumn probe{"", 0, 4, catalogue::ColumnKind::kDate, false};
    internal::PutColumnValue(probe, std::string_view(iso), false, packed.data());
    if (m == 0 || !internal::ColumnValue(probe, packed.data())) {
        return sqlite3_result_error(ctx, "to_date: not a date", -1);
    }
    sqlite3_result_text(ctx, iso, -1, SQLITE_TRANSIENT);
}

// Runs `sql` with text parameter ?1 = `name`; the first column of the first row into *value.
int StepValue(sqlite3* db, const char* sql, const std::string& name, int64_t* value, bool* row) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    rc = sqlite3_step(st);
    *row = rc == SQLITE_ROW;
    if (*row) *value = sqlite3_column_int64(st, 0);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void NextVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string name(TextArg(argv[0]));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!internal::IsPlainName(name)) return sqlite3_result_error(ctx, "nextval: not a sequence name", -1);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    int64_t value = 0;
    bool row = false;
    int rc = SQLITE_OK;
    std::string table = name.size() > 4 && name.ends_with("_seq") ? name.substr(0, name.size() - 4) : "";
    bool recordTable = false;
    if (!table.empty()) {
        int64_t one = 0;
        rc = StepValue(db, "SELECT 1 FROM boxwell_tables WHERE name = ?1", table, &one, &recordTable);
    }
    bool clustered = false;
    if (rc == SQLITE_OK && recordTable) rc = internal::IsClusteredTable(db, table, &clustered);
    if (rc == SQLITE_OK && clustered) {
        // The counter the table's adds take their numbers from.
        rc = StepValue(db, internal::NextRecordNumberSql(table).c_str(), table, &value, &row);
    } else if (rc == SQLITE_OK && recordTable) {
        // The table's own counter, so that its adds and this sequence never hand out one number twice.
        int64_t seq = 0, top = 0;
        bool has = false;
        rc = StepValue(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1", table, &seq, &has);
        if (rc == SQLITE_OK) {
            std::string sql = "SELECT coalesce(max(bookmark), 0) FROM \"" + table + "\" WHERE ?1 IS NOT NULL";
            rc = StepValue(db, sql.c_str(), table, &top, &row);
        }
        value = std::max(seq, top) + 1;
        if (rc == SQLITE_OK) {
            std::string sql =
                has ? "UPDATE sqlite_sequence SET seq = " + std::to_string(value) + " WHERE name = ?1"
                    : "INSERT INTO sqlite_sequence(name, seq) VALUES (?1, " + std::to_string(value) + ")";
            int64_t unused = 0;
            rc = StepValue(db, sql.c_str(), table, &unused, &row);
        }
    } else if (rc == SQLITE_OK) {
        rc = StepValue(db,
                       "INSERT INTO boxwell_sequences(name, value) VALUES (?1, 1) "
                       "ON CONFLICT(name) DO UPDATE SET value = value + 1 RETURNING value",
                       name, &value, &row);
    }
    if (rc != SQLITE_OK) return sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    sqlite3_result_int64(ctx, value);
}

}  // namespace

bool RegisterSqlFunctions(sqlite3* db, std::string& error) {
    struct Fn {
        const char* name;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        int flags;
    };
    constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const Fn fns[] = {{"RAWTOHEX", RawToHex, kPure},
                      {"HEXTORAW", HexToRaw, kPure},
                      {"HEXTOCHAR", HexToChar, kPure},
                      {"to_date", ToDate, SQLITE_UTF8},
                      {"nextval", NextVal, SQLITE_UTF8}};
    for (const Fn& f : fns) {
        if (sqlite3_create_function_v2(db, f.name, 1, f.flags, nullptr, f.fn, nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            error = std::string("cannot register ") + f.name + ": " + sqlite3_errmsg(db);
            return false;
        }
    }
    return true;
}

sqlite3* OpenSqlConnection(std::string& error) {
    const InstallationSettings& s = Settings();
    if (s.engine != "sqlite") {
        error = "the record store's database is not an SQLite file";
        return nullptr;
    }
    return internal::OpenSqliteHandle(s.databaseFile, &error);
}

}  // namespace recordio
