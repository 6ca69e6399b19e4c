// Internal to the record store: how a record image becomes stored column values and back.
// Engine-neutral; every engine stores what these functions produce.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/catalogue.h"

namespace recordio::internal {

using catalogue::KeyDef;
using catalogue::SqlColumn;
using catalogue::TableDef;

// The stored bytes of `key` for `image`: its fields in key order, descending ones inverted, so
// that byte order is key order.
std::string KeyBytes(const KeyDef& key, const char* image);
// The same with the trailing key fields that are blank (spaces or NULs) raised to the highest
// stored value: the upper end a range bound stands for.
std::string RaisedKeyBytes(const KeyDef& key, const char* image);
// Writes stored key bytes back into the fields of `image` (a short value is padded with blanks).
void PutKeyBytes(const KeyDef& key, std::string_view stored, char* image);

// A named SQL column's value for `image`: the field's bytes (trailing blanks cut when the column is
// trimmed), or for a date 'YYYY-MM-DD'; nullopt for no date or a date that does not exist.
std::optional<std::string> ColumnValue(const SqlColumn& column, const char* image);
// Writes a column's value into its field. A null date leaves the field's bytes as they are when
// `keepOnNull`, else writes no date.
void PutColumnValue(const SqlColumn& column, std::optional<std::string_view> value, bool keepOnNull,
                    char* image);

// Everything an engine stores for one record besides the image.
struct RowValues {
    std::vector<std::string> keys;                    // one per key of the table, in catalogue order
    std::vector<std::optional<std::string>> columns;  // one per SQL column
};
RowValues MakeRowValues(const TableDef& def, const char* image);

// SQL names: the table of code `code` in data set `prefix` (and of one user's pick list), and the
// column of a key. Names are lower case.
std::string SqlTableName(std::string_view prefix, std::string_view code, std::string_view user = {});
std::string KeyColumnName(const TableDef& def, const KeyDef& key);

// True when `name` is a plain name: ASCII letters, digits and '_', not empty.
bool IsPlainName(std::string_view name);

}  // namespace recordio::internal
