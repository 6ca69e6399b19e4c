#include "session/ModADO.h"

#include <langinfo.h>

#include <QString>
#include <cctype>
#include <cstdio>
#include <exception>
#include <optional>

#include "ado/ado.h"
#include "recordio/settings.h"
#include "session/ErrorReport.h"
#include "session/SharedValues.h"
#include "session/TextUtils.h"
#include "session/modMain.h"
#include "sharedvalues/sharedvalues.h"
#include "ui/text1252.h"
#include "vb/error.h"
#include "vb/text1252.h"

namespace General {

std::string GetDbEngine() {
    // Read through the store itself, traced as ipcReadString does, to tell a missing value from a
    // store that cannot be read.
    TraceMsg("ipcReadString:  Before io_read");
    std::string code;
    const int16_t status = sharedvalues::ipc_read(SharedKey::DbEngine, code);
    if (status == sharedvalues::kOk) return vb::Upper1252(Trim(code));
    const std::string fallback(1, ModADO::DefaultDbEngine);
    // Only a store that answers "no such value" gets the default; a store that cannot be read
    // at this moment may hold a code of its own, which must not be overwritten.
    if (status == sharedvalues::kNotFound) sharedvalues::ipc_write(SharedKey::DbEngine, fallback, 1);
    return fallback;
}

}  // namespace General

namespace ModADO {
namespace {

PasswordReader& Reader() {
    static PasswordReader reader;
    return reader;
}

bool IsSqlServer() {
    return General::GetDbEngine() == "S";
}

void PadInPlace(std::string& text, int16_t width) {
    if (width != 0) text = PadRight(text, width);
}

// The stored password, or nothing when the record cannot be had.
std::optional<std::string> StoredPassword() {
    ado::StoredPasswordRecord record;
    int16_t result = 0;
    try {
        result = Reader() ? Reader()(record) : ado::ReadStoredPasswordRecord(record);
    } catch (const std::exception&) {
        result = 0;  // a library that cannot be called leaves the default in force
    }
    if (result <= 0) return std::nullopt;
    return General::Trim(record.PasswordField());
}

// The locale's abbreviation of month m (1..12), as program text.
std::string MonthAbbreviation(int m) {
    const char* name = nl_langinfo(static_cast<nl_item>(ABMON_1 + m - 1));
    return ui::FromQString(QString::fromLocal8Bit(name != nullptr ? name : ""));
}

}  // namespace

PasswordReader SetPasswordReader(PasswordReader reader) {
    PasswordReader previous = std::move(Reader());
    Reader() = std::move(reader);
    return previous;
}

std::string GetConnectString() {
    const recordio::InstallationSettings& settings = recordio::Settings();
    const std::string password = StoredPassword().value_or(settings.defaultPassword);
    bool sqlServer = false;
    try {
        sqlServer = IsSqlServer();
    } catch (const std::exception&) {
        // passed over: the string is still built, for the raw dialect
    }
    // Quoted where need be, so that a ";" in them cannot end the value.
    const std::string user = ado::QuoteConnectionValue(settings.databaseUser);
    const std::string pwd = ado::QuoteConnectionValue(password);
    if (sqlServer) {
        return "Provider=MSDASQL.1;Persist Security Info=False;User ID=" + user + ";Password=" + pwd +
               ";Data Source=" + ado::kDataSource;
    }
    return std::string("DSN=") + ado::kDataSource + ";UID=" + user + ";PWD=" + pwd;
}

std::string PadRight(const std::string& text, int16_t width) {
    return width <= 0 ? text : General::PadOnly(text, static_cast<std::size_t>(width));
}

std::string ToHexText(std::string& text, int16_t width) {
    PadInPlace(text, width);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(2 * text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 15]);
    }
    return hex;
}

std::string QuoteSql(std::string& text, int16_t width) {
    PadInPlace(text, width);
    std::string quoted;
    quoted.reserve(text.size() + 2);
    for (char c : text) {
        quoted.push_back(c);
        if (c == '\'') quoted.push_back('\'');
    }
    return quoted;
}

std::string BinaryLiteral(std::string& text, int16_t width) {
    PadInPlace(text, width);
    const std::string hex = ToHexText(text, 0);
    return IsSqlServer() ? "0x" + hex + " " : "'" + hex + "' ";
}

std::string KeyLiteral(std::string& text, int16_t width) {
    PadInPlace(text, width);
    if (IsSqlServer()) return "'" + QuoteSql(text, 0) + "' ";
    return BinaryLiteral(text, 0);
}

std::string DateLiteral(const Vb_io::FieldValue& date) {
    const std::optional<vbdate::Date> d = date.ToDate();
    if (!d) vb::Raise(vb::kTypeMismatch);
    char text[64];
    if (IsSqlServer()) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d->Year(), d->Month(), d->Day());
        return std::string("convert(datetime, '") + text + "') ";
    }
    std::snprintf(text, sizeof text, "%02d-%s-%04d", d->Day(), MonthAbbreviation(d->Month()).c_str(),
                  d->Year());
    return std::string("to_date('") + text + "') ";
}

std::string SqlTableName(const std::string& name) {
    const std::string prefix = General::Trim(modMain::DbPrefix);
    bool plain = !prefix.empty();
    for (char c : prefix) {
        const auto u = static_cast<unsigned char>(c);
        plain = plain && u < 0x80 && (std::isalnum(u) || c == '_');
    }
    if (!plain) vb::Raise(vb::kInvalidProcedureCall, "The database prefix is not a valid table name prefix");
    return prefix + "_" + name;
}

}  // namespace ModADO
