// The key catalogue of the record store: every table code with its table numbers, and per table
// the keys the store keeps (which fields of the record image form each key, in key order, and
// whether the key is unique) and the named SQL columns other code may read and write by SQL.
//
// The catalogue is constant data; everything here may be read from any thread.
#pragma once

#include <span>
#include <string_view>

namespace recordio::catalogue {

// One field of a key: bytes [offset, offset + length) of the 1536-byte record image. A descending
// field sorts its values from high to low (the store keeps it inverted, 255 - byte).
struct KeyField {
    std::string_view name;  // the data dictionary's name of the field, "FILE.FileNo"
    int offset;
    int length;
    bool descending;
};

// One key of a table. Duplicates of a non-unique key follow each other in record-number order.
struct KeyDef {
    int number;  // the key number callers pass (0, 1, 2, ...)
    bool unique;
    // True when the key's column is also read and written by SQL statements: its value is stored
    // as text, and on every read the column's bytes go back into the record image.
    bool sqlVisible;
    std::span<const KeyField> fields;

    // Total length of the key's bytes.
    int Length() const;
};

enum class ColumnKind {
    kText,  // the field's bytes as text
    kDate,  // a four-byte packed date (century, year, month, day) as 'YYYY-MM-DD', NULL for no date
};

// A named SQL column over one field of the image, beside the key columns. The column is the
// authority for the field's bytes: a read rebuilds them from it.
struct SqlColumn {
    std::string_view name;  // "file_internal_no"
    int offset;
    int length;
    ColumnKind kind;
    bool trimmed;  // stored without trailing blanks (padded again on read)
};

struct TableDef {
    std::string_view code;         // "FILE", "PL"
    std::span<const int> numbers;  // table numbers carrying the code (PL has three)
    std::span<const KeyDef> keys;  // in key-number order
    std::span<const SqlColumn> columns;

    // The key with that number, or nullptr when the table has none.
    const KeyDef* Key(int number) const;
};

// The table with that code (letter case and trailing blanks ignored), or nullptr. For "PL" this is
// the shared pick-list table of storage kind 4.
const TableDef* FindTable(std::string_view code);
// The table carrying table number `number` (1 to 79), or nullptr.
const TableDef* TableByNumber(int number);
// Every table, ordered by its first table number.
std::span<const TableDef> Tables();
// The pick list as one user's own table (storage kinds other than 4): its keys carry no user id.
const TableDef& PerUserPickList();

}  // namespace recordio::catalogue
