// Internal to the record store: how a record image becomes stored column values and back.
// Engine-neutral; every engine stores what these functions produce.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recordio/catalogue.h"
#include "recordio/recordio.h"

namespace recordio::internal {

using catalogue::KeyDef;
using catalogue::SqlColumn;
using catalogue::TableDef;

// The stored bytes of `key` for `image`: its fields in key order, descending ones inverted, so
// that byte order is key order.
std::string KeyBytes(const KeyDef& key, const char* image);
// The same into `out`, whose storage is reused.
void KeyBytesInto(const KeyDef& key, const char* image, std::string& out);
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

// The columns an engine writes for a record, in RowValues order: the keys, the SQL columns, then
// `image`.
std::vector<std::string> StoredColumns(const TableDef& def);

// How much of `image` an engine stores: all but its trailing blanks (a read pads them again).
// `extent`, when known, is where the blanks begin at the latest. Records are mostly blanks at the
// end: they are passed over 32 bytes at a time, as four words.
inline size_t StoredImageLength(const char* image, size_t extent = kBufferSize) {
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    size_t n = std::min(extent, static_cast<size_t>(kBufferSize));
    while (n >= 32) {
        uint64_t w[4];
        std::memcpy(w, image + n - 32, sizeof w);
        if (((w[0] ^ kBlanks) | (w[1] ^ kBlanks) | (w[2] ^ kBlanks) | (w[3] ^ kBlanks)) != 0) break;
        n -= 32;
    }
    while (n > 0 && image[n - 1] == ' ')
        --n;
    return n;
}

// Builds a record's image from what an engine stored: the stored image (nullopt for a row that SQL
// inserted without one: its bytes read as blanks), then the bytes each authoritative column holds.
// `valueAt(i)` gives the i-th such column's value, nullopt for NULL: first the SQL-visible keys in
// catalogue order, then the SQL columns. Returns where the image's blanks begin at the latest.
template <typename ValueAt>
size_t RebuildImage(const TableDef& def, std::optional<std::string_view> stored, ValueAt valueAt,
                    char* image) {
    size_t n = stored ? std::min(stored->size(), static_cast<size_t>(kBufferSize)) : 0;
    if (n > 0) std::memcpy(image, stored->data(), n);
    std::memset(image + n, ' ', kBufferSize - n);
    size_t extent = n;
    int i = 0;
    for (const KeyDef& k : def.keys) {
        if (!k.sqlVisible) continue;
        if (std::optional<std::string_view> v = valueAt(i++)) {
            PutKeyBytes(k, *v, image);
            for (const auto& f : k.fields)
                extent = std::max(extent, static_cast<size_t>(f.offset + f.length));
        }
    }
    for (const SqlColumn& c : def.columns) {
        PutColumnValue(c, valueAt(i++), stored.has_value(), image);
        extent = std::max(extent, static_cast<size_t>(c.offset + c.length));
    }
    return extent;
}

// The key layout a table is created with, as the store's registry keeps it: a stored table whose
// layout differs was made for other keys and is refused.
std::string KeyLayout(const TableDef& def);

// SQL names: the table of code `code` in data set `prefix` (and of one user's pick list), and the
// column of a key. Names are lower case.
std::string SqlTableName(std::string_view prefix, std::string_view code, std::string_view user = {});
std::string KeyColumnName(const TableDef& def, const KeyDef& key);

// True when `name` is a plain name: ASCII letters, digits and '_', not empty.
bool IsPlainName(std::string_view name);

}  // namespace recordio::internal
