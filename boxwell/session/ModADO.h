// The SQL dialect of the statements sent through ADO (freezing files, the freeze history), the
// connection string, and the literal builders every such statement is made with.
//
// Two dialects. Engine code "S" builds SQL Server text. Every other code, the character with
// code 0 included, builds the raw-column dialect: key and text columns hold raw bytes, written as
// hexadecimal text and read back through RAWTOHEX and HEXTOCHAR. The record database runs the raw
// dialect; SQL Server text is built the same way, but no SQL Server stands behind the data source.
//
// Values reach statement text only through these builders. Each builder asks the shared-value
// store for the engine code anew. The builders that take a width pad the caller's own variable to
// it first (ModADO::PadRight), so the caller sees the padded text afterwards; width 0 pads nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ado/password.h"
#include "records/FieldCodec.h"

namespace General {

// The engine code: the shared value DB_ENGINE upper-cased, without the blanks around it. When the
// store holds no DB_ENGINE, the default code (one character of code 0) is published under it and
// answered; when the store cannot be read at all, the default is answered and nothing is written.
std::string GetDbEngine();

}  // namespace General

namespace ModADO {

// What the program publishes when the store holds no engine code: the raw-column dialect.
inline constexpr char DefaultDbEngine = '\0';

// Reads the stored database password record; greater than 0 when the record was filled.
using PasswordReader = std::function<int16_t(ado::StoredPasswordRecord&)>;
// Replaces the reader (tests); an empty one puts back the installation's. Returns the one in force.
PasswordReader SetPasswordReader(PasswordReader reader);

// The connection string of the records database, for the engine code in force: the database user
// of the installation settings and the stored password (blanks around it removed), else the
// settings' default password. Never traced or shown. A failing password reader counts as no record.
std::string GetConnectString();

// The text followed by blanks up to `width`; a text as long or longer comes back unchanged.
std::string PadRight(const std::string& text, int16_t width);
// Every character as its two upper-case hexadecimal digits ("A%" gives "4125"); the same on both
// dialects.
std::string ToHexText(std::string& text, int16_t width = 0);
// The text with every single quote doubled, without surrounding quotes; the same on both dialects.
std::string QuoteSql(std::string& text, int16_t width = 0);
// SQL Server: 0x<hex> and a blank. Raw dialect: '<hex>' and a blank.
std::string BinaryLiteral(std::string& text, int16_t width = 0);
// A literal to compare with or store into a key column. SQL Server: '<text, quotes doubled>' and a
// blank. Raw dialect: the binary literal of the (padded) text.
std::string KeyLiteral(std::string& text, int16_t width = 0);
// A date literal: SQL Server "convert(datetime, 'YYYY-MM-DD') ", raw dialect "to_date('DD-MMM-YYYY') "
// with the locale's month abbreviation. `date` is anything that reads as a date, a date text
// included; anything else raises run-time error 13.
std::string DateLiteral(const Vb_io::FieldValue& date);

// The SQL name of the user's table `name` ("file", "frz"): the database prefix (modMain::DbPrefix,
// blanks around it removed), "_" and the name. Raises run-time error 5 when the prefix is not a
// plain name (ASCII letters, digits and "_"), so that nothing else reaches the statement text.
std::string SqlTableName(const std::string& name);

}  // namespace ModADO
